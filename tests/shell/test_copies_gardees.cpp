// The files the program keeps aside: what their names tell, and which of them go once
// newer ones of their kind vouch for them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/fichiers.h"
#include "shell/copies_gardees.h"
#include "tests/commun/dossier_temporaire.h"

namespace {

namespace fs = std::filesystem;
using shell::Sorte_gardee;

// Each name read as the lists and the reports give it, in both languages: an archive by
// its day, a kept file by its day and time (two of one second apart by their number), a
// kept copy with its kind; any other name by position, as the lists always read it.
TEST(Noms_gardes, Each_name_tells_its_kind_day_and_time) {
    const struct {
        const char* nom;
        Sorte_gardee sorte;
        const char *date, *francais, *arabe;
    } cas[] = {
        {"20250305.ZEM", Sorte_gardee::Archive, "05/03/2025", "05/03/2025", "05/03/2025"},
        {"20231231.zem", Sorte_gardee::Archive, "31/12/2023", "31/12/2023", "31/12/2023"},
        {"20250305_235959_COPIE.ZEM", Sorte_gardee::Copie, "05/03/2025 23:59:59", "05/03/2025 23:59:59 copie",
         "\u206605/03/2025 23:59:59\u2069 نسخة"},
        {"20250305_080102_2_copie.zem", Sorte_gardee::Copie, "05/03/2025 08:01:02 (2)", "05/03/2025 08:01:02 (2) copie",
         "\u206605/03/2025 08:01:02 (2)\u2069 نسخة"},
        {"ZEM_BASE_REMPLACEE_20240101_000000.MDB", Sorte_gardee::Remplacee, "01/01/2024 00:00:00", "", ""},
        {"ZEM_BASE_AVANT_REPARATION_20240102_101010_3.MDB", Sorte_gardee::Avant_reparation,
         "02/01/2024 10:10:10 (3)", "", ""},
        {"archive1.ZEM", Sorte_gardee::Aucune, "e1/iv/arch", "e1/iv/arch", "e1/iv/arch"},
        {"ab.ZEM", Sorte_gardee::Aucune, "ab.ZEM", "ab.ZEM", "ab.ZEM"},
        {"20250305_2359_COPIE.ZEM", Sorte_gardee::Aucune, "05/03/2025", "05/03/2025", "05/03/2025"},
        {"ZEM_BASE_REMPLACEE_20240101_000000.MDB-journal", Sorte_gardee::Aucune, "SE/BA/ZEM_", "", ""},
        // Journal files set aside alone, beside the book's name or the last copy's.
        {"ZEM_BASE_ECARTE_20240103_040506.MDB-journal", Sorte_gardee::Ecartee, "03/01/2024 04:05:06", "", ""},
        {"zem_base_ecarte_20240103_040506_2.mdb-wal", Sorte_gardee::Ecartee, "03/01/2024 04:05:06 (2)", "", ""},
        {"ZEM_BASE_ECARTE_20240103_040506.MDB-shm", Sorte_gardee::Ecartee, "03/01/2024 04:05:06", "", ""},
        {"ZEM_BASE_ECARTE_20240103_040506.MDB", Sorte_gardee::Aucune, "SE/BA/ZEM_", "", ""},
        {"ZEM_BASE_ECARTE_20240103_040506.MDB-journal.bak", Sorte_gardee::Aucune, "SE/BA/ZEM_", "", ""},
        {"ZEM_BASE_ECARTE_20240103_0405.MDB-journal", Sorte_gardee::Aucune, "SE/BA/ZEM_", "", ""},
        {"_ECARTE_20240103_040506.MDB-journal", Sorte_gardee::Aucune, "E_/RT/_ECA", "", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(shell::Lire_nom_garde(c.nom).sorte, c.sorte);
        EXPECT_EQ(shell::Date_gardee(c.nom), c.date);
        if (*c.francais) EXPECT_EQ(shell::Ligne_archive(c.nom, false), c.francais);
        if (*c.arabe) EXPECT_EQ(shell::Ligne_archive(c.nom, true), c.arabe);
    }
    // Newer sorts after older, within one second by number.
    EXPECT_LT(shell::Lire_nom_garde("20250305_235959_COPIE.ZEM").cle,
              shell::Lire_nom_garde("20250305_235959_2_COPIE.ZEM").cle);
    EXPECT_LT(shell::Lire_nom_garde("20250305_235959_9_COPIE.ZEM").cle,
              shell::Lire_nom_garde("20250305_235959_10_COPIE.ZEM").cle);
    EXPECT_LT(shell::Lire_nom_garde("20250305_235959_10_COPIE.ZEM").cle,
              shell::Lire_nom_garde("20250306_000000_COPIE.ZEM").cle);
}

class Copies_gardees : public test_commun::Dossier_temporaire {
protected:
    void SetUp() override {
        Dossier_temporaire::SetUp();
        fs::create_directories(dossier_ / "ARCHIVES");
    }
    fs::path Fichier(const std::string& nom, const std::string& octets = "x") {
        const fs::path p = dossier_ / nom;
        std::ofstream(p, std::ios::binary) << octets;
        return p;
    }
    std::set<std::string> Restent() const {
        std::set<std::string> r;
        for (const auto& e : fs::recursive_directory_iterator(dossier_))
            if (e.is_regular_file() && e.path().filename() != shell::Fichier_copies_gardees)
                r.insert(e.path().lexically_relative(dossier_).generic_string());
        return r;
    }
};

// Of each kind, the oldest go once three newer ones of their kind are vouched for; never
// one the record does not know as it stands (the clerk's own, one written since), never
// one the repair's report named; a book set aside goes with its journal files. Unsure
// newer ones do not count.
TEST_F(Copies_gardees, The_oldest_of_a_kind_go_once_three_newer_ones_vouch_for_them) {
    const struct {
        const char* nom;
        bool note, sure, nommee;
        bool reste;
    } fichiers[] = {
        // Kept copies, oldest first: the two oldest have three sure ones after them.
        {"ARCHIVES/20240101_000000_COPIE.ZEM", true, true, false, false},
        {"ARCHIVES/20240102_000000_COPIE.ZEM", true, true, true, true},  // named by a repair's report
        {"ARCHIVES/20240103_000000_COPIE.ZEM", false, false, false, true},  // the clerk's, not noted
        {"ARCHIVES/20240104_000000_COPIE.ZEM", true, false, false, false},
        {"ARCHIVES/20240105_000000_COPIE.ZEM", true, true, false, true},
        {"ARCHIVES/20240105_000000_2_COPIE.ZEM", true, false, false, true},
        {"ARCHIVES/20240106_000000_COPIE.ZEM", true, true, false, true},
        {"ARCHIVES/20240107_000000_COPIE.ZEM", true, true, false, true},
        // Books set aside: three sure ones after the first.
        {"ZEM_BASE_REMPLACEE_20240101_000000.MDB", true, true, false, false},
        {"ZEM_BASE_REMPLACEE_20240201_000000.MDB", true, true, false, true},
        {"ZEM_BASE_REMPLACEE_20240301_000000.MDB", true, true, false, true},
        {"ZEM_BASE_REMPLACEE_20240401_000000.MDB", true, true, false, true},
        // Never three sure ones after them: all stay.
        {"ZEM_BASE_AVANT_REPARATION_20240101_000000.MDB", true, false, true, true},
        {"ZEM_BASE_AVANT_REPARATION_20240201_000000.MDB", true, false, true, true},
        {"ZEM_BASE_AVANT_REPARATION_20240301_000000.MDB", true, true, false, true},
        {"ZEM_BASE_AVANT_REPARATION_20240401_000000.MDB", true, true, false, true},
        // An archive is the clerk's: never removed, whatever the record says.
        {"ARCHIVES/20230101.ZEM", true, true, false, true},
    };
    std::set<std::string> attendus;
    for (const auto& f : fichiers) {
        const fs::path p = Fichier(f.nom);
        if (f.note) shell::Noter_copie_gardee(dossier_, p, f.sure, f.nommee);
        if (f.reste) attendus.insert(f.nom);
    }
    // A set-aside book's journal goes with it.
    Fichier("ZEM_BASE_REMPLACEE_20240101_000000.MDB-journal");
    // One written since it was noted is no longer the file kept.
    const fs::path reecrite = Fichier("ARCHIVES/20231231_000000_COPIE.ZEM");
    shell::Noter_copie_gardee(dossier_, reecrite, true, false);
    std::ofstream(reecrite, std::ios::binary | std::ios::app) << "ecrite par le commis";
    attendus.insert("ARCHIVES/20231231_000000_COPIE.ZEM");

    const std::vector<fs::path> retires = shell::Elaguer_copies_gardees(dossier_);
    EXPECT_EQ(retires.size(), 3u);
    EXPECT_EQ(Restent(), attendus);
    // Noted again, a named copy stays named; nothing more goes.
    shell::Noter_copie_gardee(dossier_, dossier_ / "ARCHIVES/20240102_000000_COPIE.ZEM", true, false);
    EXPECT_TRUE(shell::Copie_nommee(dossier_, dossier_ / "ARCHIVES/20240102_000000_COPIE.ZEM"));
    EXPECT_TRUE(shell::Elaguer_copies_gardees(dossier_).empty());
    EXPECT_EQ(Restent(), attendus);
    // A file outside the program folder is never noted.
    shell::Noter_copie_gardee(dossier_ / "ARCHIVES", dossier_ / "ZEM_BASE_REMPLACEE_20240201_000000.MDB", true, true);
    EXPECT_FALSE(shell::Copie_nommee(dossier_ / "ARCHIVES", dossier_ / "ZEM_BASE_REMPLACEE_20240201_000000.MDB"));
}


// The journal files a placement set aside alone are a kind of their own, beside the book
// or the last copy: those set aside together (one time, one folder) are one, which goes
// whole once three newer ones are noted; two of one time in two folders are two.
TEST_F(Copies_gardees, The_journals_set_aside_together_go_together_beyond_their_bound) {
    const struct {
        const char* nom;
        bool reste;
    } fichiers[] = {
        {"ZEM_BASE_ECARTE_20240101_000000.MDB-journal", false},
        {"ZEM_BASE_ECARTE_20240101_000000.MDB-wal", false},
        {"ZEM_BASE_ECARTE_20240101_000000.MDB-shm", false},
        {"ZEM_BASE_ECARTE_20240201_000000.MDB-journal", true},
        {"ARCHIVES/ZEM_BASE_ECARTE_20240201_000000.MDB-journal", true},
        {"ARCHIVES/ZEM_BASE_ECARTE_20240301_000000_2.MDB-wal", true},
    };
    std::vector<std::string> ecartes;
    std::set<std::string> attendus;
    for (const auto& f : fichiers) {
        ecartes.push_back(Fichier(f.nom).string());
        if (f.reste) attendus.insert(f.nom);
    }
    // The clerk's own file of such a name, never noted, stays.
    Fichier("ZEM_BASE_ECARTE_20230101_000000.MDB-journal");
    attendus.insert("ZEM_BASE_ECARTE_20230101_000000.MDB-journal");
    shell::Noter_ecartes(dossier_, ecartes);
    EXPECT_EQ(shell::Elaguer_copies_gardees(dossier_).size(), 3u);
    EXPECT_EQ(Restent(), attendus);
}

// The copy the quit has just kept and told the clerk of stays, even where its name sorts
// before three newer ones vouched for (a name of an earlier time, the copy's own): it was
// kept after them, and goes only once three kept after it vouch for it.
TEST_F(Copies_gardees, The_copy_just_told_to_the_clerk_never_goes) {
    for (const char* nom : {"ARCHIVES/20240105_000000_COPIE.ZEM", "ARCHIVES/20240106_000000_COPIE.ZEM",
                            "ARCHIVES/20240107_000000_COPIE.ZEM"})
        shell::Noter_copie_gardee(dossier_, Fichier(nom), true, false);
    const fs::path dite = Fichier("ARCHIVES/20240101_000000_COPIE.ZEM");
    shell::Noter_copie_gardee(dossier_, dite, false, false);
    EXPECT_TRUE(shell::Elaguer_copies_gardees(dossier_, dite).empty());
    EXPECT_TRUE(fs::exists(dite));
    // At a later quit it is the last kept: it stays while fewer than three were kept after it.
    EXPECT_TRUE(shell::Elaguer_copies_gardees(dossier_).empty());
    for (const char* nom : {"ARCHIVES/20240108_000000_COPIE.ZEM", "ARCHIVES/20240109_000000_COPIE.ZEM"})
        shell::Noter_copie_gardee(dossier_, Fichier(nom), true, false);
    const std::vector<fs::path> retires = shell::Elaguer_copies_gardees(dossier_);
    EXPECT_EQ(std::set<fs::path>(retires.begin(), retires.end()),
              (std::set<fs::path>{dossier_ / "ARCHIVES/20240105_000000_COPIE.ZEM",
                                  dossier_ / "ARCHIVES/20240106_000000_COPIE.ZEM"}));
    EXPECT_TRUE(fs::exists(dite));
    shell::Noter_copie_gardee(dossier_, Fichier("ARCHIVES/20240110_000000_COPIE.ZEM"), true, false);
    const std::vector<fs::path> ensuite = shell::Elaguer_copies_gardees(dossier_);
    EXPECT_EQ(std::set<fs::path>(ensuite.begin(), ensuite.end()),
              (std::set<fs::path>{dossier_ / "ARCHIVES/20240107_000000_COPIE.ZEM", dite}));
}

// The disks are as they are again, whatever a test made of them.
struct Remontages {
    ~Remontages() { rt::Simuler_remontages(0); }
};

// A disk that numbers its files afresh at each mount (exFAT through its user-space driver,
// after each mount or a flush of its cache): the record knows the files it kept across
// mounts, and the bound holds; the oldest go once three kept after them are vouched for.
TEST_F(Copies_gardees, Le_nombre_garde_tient_sur_un_disque_qui_renumerote_ses_fichiers) {
    Remontages remontages;
    const char* noms[] = {"ARCHIVES/20240101_000000_COPIE.ZEM", "ARCHIVES/20240102_000000_COPIE.ZEM",
                          "ARCHIVES/20240103_000000_COPIE.ZEM", "ARCHIVES/20240104_000000_COPIE.ZEM",
                          "ARCHIVES/20240105_000000_COPIE.ZEM", "ARCHIVES/20240106_000000_COPIE.ZEM"};
    // Each copy kept on a mount of its own, the quit that follows on the next.
    for (unsigned k = 0; k < std::size(noms); ++k) {
        SCOPED_TRACE(noms[k]);
        rt::Simuler_remontages(2 * k + 1);
        shell::Noter_copie_gardee(dossier_, Fichier(noms[k], noms[k]), true, false);
        rt::Simuler_remontages(2 * k + 2);
        const std::vector<fs::path> attendu = k < 3 ? std::vector<fs::path>{} : std::vector<fs::path>{dossier_ / noms[k - 3]};
        EXPECT_EQ(shell::Elaguer_copies_gardees(dossier_), attendu);
    }
    EXPECT_EQ(Restent(), std::set<std::string>(std::begin(noms) + 3, std::end(noms)));
}

// A clock set back (a flat battery) names the copies kept since with an earlier date than
// those before: the oldest are the first kept, never the ones just kept.
TEST_F(Copies_gardees, Une_horloge_reculee_ne_fait_pas_des_dernieres_copies_les_plus_anciennes) {
    const char* gardes_dans_l_ordre[] = {
        "ARCHIVES/20250101_000000_COPIE.ZEM", "ARCHIVES/20250102_000000_COPIE.ZEM",
        "ARCHIVES/20250103_000000_COPIE.ZEM",
        // The clock set back a year.
        "ARCHIVES/20240101_000000_COPIE.ZEM", "ARCHIVES/20240102_000000_COPIE.ZEM"};
    for (const char* nom : gardes_dans_l_ordre) shell::Noter_copie_gardee(dossier_, Fichier(nom, nom), true, false);
    const fs::path dite = dossier_ / gardes_dans_l_ordre[4];
    const std::vector<fs::path> retires = shell::Elaguer_copies_gardees(dossier_, dite);
    EXPECT_EQ(std::set<fs::path>(retires.begin(), retires.end()),
              (std::set<fs::path>{dossier_ / gardes_dans_l_ordre[0], dossier_ / gardes_dans_l_ordre[1]}));
    EXPECT_EQ(Restent(), (std::set<std::string>{gardes_dans_l_ordre[2], gardes_dans_l_ordre[3], gardes_dans_l_ordre[4]}));
    // The same of the books a put-back set aside, and of the journals set aside.
    const char* remplacees[] = {"ZEM_BASE_REMPLACEE_20250101_000000.MDB", "ZEM_BASE_REMPLACEE_20250102_000000.MDB",
                                "ZEM_BASE_REMPLACEE_20250103_000000.MDB", "ZEM_BASE_REMPLACEE_20240101_000000.MDB"};
    for (const char* nom : remplacees) shell::Noter_copie_gardee(dossier_, Fichier(nom, nom), true, false);
    EXPECT_EQ(shell::Elaguer_copies_gardees(dossier_), std::vector<fs::path>{dossier_ / remplacees[0]});
}

// A kept file whose bytes changed under the same size and last write (its times put back)
// is no longer the file kept: it stays.
TEST_F(Copies_gardees, Une_copie_dont_les_octets_ont_change_reste) {
    const fs::path changee = Fichier("ARCHIVES/20240101_000000_COPIE.ZEM", "octets du programme");
    shell::Noter_copie_gardee(dossier_, changee, true, false);
    struct stat avant {};
    ASSERT_EQ(::stat(changee.c_str(), &avant), 0);
    std::ofstream(changee, std::ios::binary) << "octets du commis...";
    const struct timespec temps[2] = {avant.st_atim, avant.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, changee.c_str(), temps, 0), 0);
    for (const char* nom : {"ARCHIVES/20240102_000000_COPIE.ZEM", "ARCHIVES/20240103_000000_COPIE.ZEM",
                            "ARCHIVES/20240104_000000_COPIE.ZEM"})
        shell::Noter_copie_gardee(dossier_, Fichier(nom), true, false);
    EXPECT_TRUE(shell::Elaguer_copies_gardees(dossier_).empty());
    EXPECT_TRUE(fs::exists(changee));
}

// The record of an earlier release (a file known by its device, inode, size and last
// write) is read: its files are the oldest, and go once three kept since vouch for them;
// a file it named that changed since stays.
TEST_F(Copies_gardees, Le_registre_d_une_version_anterieure_est_lu) {
    const fs::path ancienne = Fichier("ARCHIVES/20260101_000000_COPIE.ZEM", "ancienne");
    const fs::path changee = Fichier("ARCHIVES/20260102_000000_COPIE.ZEM", "changée");
    auto identite = [](const fs::path& p, int64_t decalage) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size + decalage) +
               ":" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    };
    std::ofstream(dossier_ / shell::Fichier_copies_gardees)
        << "10 " << identite(ancienne, 0) << " ARCHIVES/20260101_000000_COPIE.ZEM\n"
        << "10 " << identite(changee, 1) << " ARCHIVES/20260102_000000_COPIE.ZEM\n";
    EXPECT_TRUE(shell::Elaguer_copies_gardees(dossier_).empty());
    for (const char* nom : {"ARCHIVES/20200101_000000_COPIE.ZEM", "ARCHIVES/20200102_000000_COPIE.ZEM"})
        shell::Noter_copie_gardee(dossier_, Fichier(nom), true, false);
    EXPECT_TRUE(shell::Elaguer_copies_gardees(dossier_).empty());
    shell::Noter_copie_gardee(dossier_, Fichier("ARCHIVES/20200103_000000_COPIE.ZEM"), true, false);
    EXPECT_EQ(shell::Elaguer_copies_gardees(dossier_), std::vector<fs::path>{ancienne});
    EXPECT_TRUE(fs::exists(changee));
}

}  // namespace
