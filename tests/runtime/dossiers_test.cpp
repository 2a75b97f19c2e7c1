#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>
#include <vector>
#include <string>

#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "tests/commun/dossier_temporaire.h"

namespace fs = std::filesystem;

namespace {

class Dossiers : public test_commun::Dossier_temporaire {
protected:
    std::set<std::string> noms() const {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dossier_)) n.insert(e.path().filename().string());
        return n;
    }
    void ecrire(const std::string& nom, const std::string& octets = "x") {
        std::ofstream(dossier_ / nom, std::ios::binary) << octets;
    }
};

constexpr fs::perms Proprietaire = fs::perms::owner_read | fs::perms::owner_write;

// A dated name is free and sorts after every name of its time taken before it: the number
// after the highest taken, whatever the case, whether the name itself or only a journal of
// it is there; a name freed meanwhile is not taken again. Other beginnings and endings,
// and other times, take nothing from it.
TEST_F(Dossiers, A_dated_name_comes_after_every_name_of_its_time) {
    const std::time_t quand = 1700000000;
    std::tm local{};
    localtime_r(&quand, &local);
    char t[32];
    std::strftime(t, sizeof t, "%Y%m%d_%H%M%S", &local);
    const std::string h = t;
    auto nom = [&] { return rt::Nom_horodate(dossier_, "ZEM_BASE_REMPLACEE_", ".MDB", quand).filename().string(); };
    ecrire("ZEM_BASE_REMPLACEE_" + h + "_9.XYZ");
    ecrire("AUTRE_" + h + "_9.MDB");
    ecrire("ZEM_BASE_REMPLACEE_20000101_000000_9.MDB");
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + ".MDB");
    ecrire("zem_base_remplacee_" + h + ".mdb-wal");
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + "_2.MDB");
    ecrire("ZEM_BASE_REMPLACEE_" + h + "_2.MDB");
    ecrire("ZEM_BASE_REMPLACEE_" + h + "_3.MDB-journal");
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + "_4.MDB");
    fs::remove(dossier_ / ("ZEM_BASE_REMPLACEE_" + h + "_2.MDB"));
    EXPECT_EQ(nom(), "ZEM_BASE_REMPLACEE_" + h + "_4.MDB");
    // A kept copy's form: the time first.
    ecrire(h + "_COPIE.ZEM");
    EXPECT_EQ(rt::Nom_horodate(dossier_, "", "_COPIE.ZEM", quand).filename().string(), h + "_2_COPIE.ZEM");
}

TEST_F(Dossiers, Only_the_programs_own_leftovers_are_removed_and_never_one_in_use) {
    // What interrupted operations leave: a temporary file and the engine's side files.
    ecrire(".tamervila-a1B2c3.tmp", std::string(100000, 'b'));
    ecrire(".tamervila-a1B2c3.tmp-journal");
    ecrire(".tamervila-zz9zz9.tmp-wal");  // its file is gone already
    // Names of another form, whoever made them.
    const std::set<std::string> autres = {".tamervila-abc.tmp", "tamervila-a1B2c3.tmp", ".tamervila-a1B2c3.tmp.bak",
                                          ".ZEM_BASE.MDB.import", "prov.mdb", "notes.tmp", ".tamervila.verrou",
                                          "ZEM_BASE.MDB-journal"};
    for (const std::string& n : autres) ecrire(n);
    fs::create_directory(dossier_ / ".tamervila-dddddd.tmp");

    rt::Fichier_provisoire en_cours(dossier_);
    const std::string nom_en_cours = en_cours.Chemin().filename().string();
    EXPECT_TRUE(rt::Est_provisoire(nom_en_cours)) << nom_en_cours;
    EXPECT_EQ(en_cours.Chemin().parent_path(), dossier_);
    EXPECT_EQ(fs::status(en_cours.Chemin()).permissions() & fs::perms::all, Proprietaire);

    EXPECT_EQ(rt::Supprimer_provisoires(dossier_), 3);
    std::set<std::string> attendus = autres;
    attendus.insert(".tamervila-dddddd.tmp");
    attendus.insert(nom_en_cours);
    EXPECT_EQ(noms(), attendus);
    EXPECT_EQ(rt::Supprimer_provisoires(dossier_ / "absent"), 0);
}

TEST_F(Dossiers, A_temporary_file_takes_its_targets_place_or_goes) {
    ecrire("cible", "ancien");
    {
        rt::Fichier_provisoire p(dossier_);
        ASSERT_EQ(::write(p.Descripteur(), "neuf", 4), 4);
        p.Mettre_en_place(dossier_ / "cible");
    }
    EXPECT_EQ(noms(), (std::set<std::string>{"cible"}));
    std::ifstream lu(dossier_ / "cible");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lu), {}), "neuf");

    // A folder that is not empty stands where the file should go: nothing changes.
    fs::create_directories(dossier_ / "dossier" / "dedans");
    {
        rt::Fichier_provisoire p(dossier_);
        try {
            p.Mettre_en_place(dossier_ / "dossier");
            ADD_FAILURE();
        } catch (const rt::Erreur_fichier& e) {
            EXPECT_NE(e.Number, 0);
        }
        EXPECT_TRUE(fs::exists(p.Chemin()));
    }
    EXPECT_EQ(noms(), (std::set<std::string>{"cible", "dossier"}));
    EXPECT_TRUE(fs::is_directory(dossier_ / "dossier" / "dedans"));

    try {
        rt::Fichier_provisoire p(dossier_ / "absent");
        ADD_FAILURE();
    } catch (const rt::Erreur_fichier& e) {
        EXPECT_EQ(e.Number, 76);
    }
}

TEST_F(Dossiers, A_folder_lock_is_held_by_one_process_until_it_dies) {
    const fs::path verrou = dossier_ / "verrou";
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        ::close(tube[0]);
        const bool pris = rt::Verrouiller(verrou) == rt::Verrou::Pris;
        const char c = pris ? 'p' : 'n';
        (void)!::write(tube[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(tube[1]);
    char c = 0;
    ASSERT_EQ(::read(tube[0], &c, 1), 1);
    ::close(tube[0]);
    EXPECT_EQ(c, 'p');
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Deja_pris_ailleurs);
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Deja_pris_ailleurs);

    // Killed, the holder leaves the lock free; the file is kept, never written.
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Pris);
    EXPECT_EQ(rt::Verrouiller(verrou), rt::Verrou::Pris);  // held already by this process
    EXPECT_EQ(fs::file_size(verrou), 0u);
    EXPECT_EQ(fs::status(verrou).permissions() & fs::perms::all, Proprietaire);

    try {
        rt::Verrouiller(dossier_ / "absent" / "verrou");
        ADD_FAILURE();
    } catch (const rt::Erreur_fichier& e) {
        EXPECT_EQ(e.Number, 76);
    }
}

// Two accounts: in a's folder, the lock file b made (b's own, which a cannot open) keeps
// a out while b's process holds it, and no longer once nothing holds it: a's lock then
// takes its place.
TEST_F(Dossiers, A_lock_file_of_another_account_keeps_the_owner_out_only_while_it_is_held) {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by the administrator only";
    const uid_t a = 60001, b = 60002;
    const fs::path dossier = dossier_ / "de_a", verrou = dossier / "verrou";
    fs::create_directory(dossier);
    ASSERT_EQ(::chown(dossier.c_str(), a, a), 0);
    fs::permissions(dossier, fs::perms::all);
    // `action` run in a child process as `compte`; its exit status.
    auto en_tant_que = [](uid_t compte, const std::function<int()>& action) {
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(compte) != 0 || ::setuid(compte) != 0) ::_exit(100);
            try {
                ::_exit(action());
            } catch (...) {
                ::_exit(99);
            }
        }
        return enfant;
    };
    auto statut = [](pid_t enfant) {
        int s = 0;
        ::waitpid(enfant, &s, 0);
        return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    };
    auto prendre = [&] { return rt::Verrouiller(verrou) == rt::Verrou::Pris ? 0 : 3; };
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t de_b = en_tant_que(b, [&] {
        ::close(tube[0]);
        const char c = prendre() == 0 ? 'p' : 'n';
        (void)!::write(tube[1], &c, 1);
        ::pause();
        return 0;
    });
    ::close(tube[1]);
    char c = 0;
    ASSERT_EQ(::read(tube[0], &c, 1), 1);
    ::close(tube[0]);
    ASSERT_EQ(c, 'p');
    struct stat st {};
    ASSERT_EQ(::stat(verrou.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, b);
    EXPECT_EQ(statut(en_tant_que(a, prendre)), 3);  // b's copy runs: a waits for it

    ::kill(de_b, SIGKILL);
    ::waitpid(de_b, nullptr, 0);
    EXPECT_EQ(statut(en_tant_que(a, prendre)), 0);
    ASSERT_EQ(::stat(verrou.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, a);
}

// Given back, a lock file this process made goes, one that was there stays; the lock
// can then be taken again.
TEST_F(Dossiers, A_lock_given_back_removes_only_the_file_it_made) {
    const fs::path neuf = dossier_ / "neuf.verrou", ancien = dossier_ / "ancien.verrou";
    std::ofstream(ancien).close();
    for (const fs::path& v : {neuf, ancien}) EXPECT_EQ(rt::Verrouiller(v), rt::Verrou::Pris);
    for (const fs::path& v : {neuf, ancien}) rt::Rendre_verrou(v);
    EXPECT_FALSE(fs::exists(neuf));
    EXPECT_TRUE(fs::exists(ancien));
    rt::Rendre_verrou(neuf);  // not held: nothing
    EXPECT_EQ(rt::Verrouiller(neuf), rt::Verrou::Pris);
    EXPECT_TRUE(fs::exists(neuf));
}

TEST_F(Dossiers, Names_are_found_without_regard_to_case_and_new_folders_are_private) {
    fs::create_directory(dossier_ / "archives");
    EXPECT_EQ(rt::Fichier_du_dossier(dossier_, "ARCHIVES"), dossier_ / "archives");
    EXPECT_FALSE(rt::Fichier_present(dossier_, "ARCHIVES"));  // a folder, not a file
    EXPECT_EQ(rt::Fichier_du_dossier(dossier_, "../x"), dossier_ / "?");

    EXPECT_TRUE(rt::Creer_dossier_prive(dossier_ / "neuf"));
    EXPECT_EQ(fs::status(dossier_ / "neuf").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(rt::Creer_dossier_prive(dossier_ / "neuf"));
}

}  // namespace

// The owner takes a folder back: every folder 0700, every file its owner's only (one
// that runs keeping its execute bit, one read-only staying so), links never followed,
// nothing touched that is already so; and it tells whether another account could have
// written there.
TEST_F(Dossiers, A_folder_is_made_its_owners_only_again) {
    const fs::path dossier = dossier_ / "programme";
    auto mode = [](const fs::path& p) -> mode_t {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    // Each entry: its bytes (none for a folder), its mode before, by case, and after.
    struct Entree {
        const char* nom;
        const char* octets;
        mode_t ouvert, umask_022, prive;  // before: chmod -R 777, made under umask 022, owner-only
        mode_t apres;
    };
    const Entree entrees[] = {
        {"", nullptr, 0777, 0755, 0700, 0700},
        {"ARCHIVES", nullptr, 0777, 0755, 0700, 0700},
        {"ARCHIVES/20250101.ZEM", "SQLite format 3", 0777, 0644, 0600, 0600},
        {"images", nullptr, 0777, 0755, 0700, 0700},
        {"images/recettes.png", "png", 0777, 0644, 0600, 0600},
        {"ZEM_BASE.MDB", "SQLite format 3", 0777, 0644, 0600, 0600},
        {"Lu_seulement.RPT", "modele", 0555, 0444, 0400, 0400},
        {"script", "#!/bin/sh\n", 0777, 0755, 0700, 0700},
        {"tamervila", "\x7f" "ELF", 0777, 0755, 0700, 0700},
    };
    // What the links point at, outside the folder, stays as it is.
    const fs::path dehors = dossier_ / "dehors";
    fs::create_directory(dehors);
    std::ofstream(dehors / "notes.txt") << "x";
    struct Cas {
        const char* nom;
        mode_t Entree::*avant;
        bool ouvert;
    };
    for (const Cas& c : {Cas{"chmod -R 777", &Entree::ouvert, true}, Cas{"umask 022", &Entree::umask_022, false},
                         Cas{"owner-only", &Entree::prive, false}}) {
        SCOPED_TRACE(c.nom);
        fs::remove_all(dossier);
        for (const Entree& e : entrees) {
            if (!e.octets)
                fs::create_directories(dossier / e.nom);
            else
                std::ofstream(dossier / e.nom, std::ios::binary) << e.octets;
        }
        for (const Entree& e : entrees) ASSERT_EQ(::chmod((dossier / e.nom).c_str(), e.*c.avant), 0) << e.nom;
        fs::create_symlink(dehors / "notes.txt", dossier / "lien");
        fs::create_directory_symlink(dehors, dossier / "ARCHIVES" / "ailleurs");
        for (const fs::path& p : {dehors, dehors / "notes.txt"}) ASSERT_EQ(::chmod(p.c_str(), 0777), 0);
        struct stat base {};
        ASSERT_EQ(::stat((dossier / "ZEM_BASE.MDB").c_str(), &base), 0);

        EXPECT_EQ(!rt::Rendre_prive(dossier).empty(), c.ouvert);
        for (const Entree& e : entrees) EXPECT_EQ(mode(dossier / e.nom), e.apres) << e.nom;
        for (const fs::path& p : {dehors, dehors / "notes.txt"}) EXPECT_EQ(mode(p), 0777u) << p;
        // A file already its owner's only is not touched (its time of change tells).
        struct stat apres {};
        ASSERT_EQ(::stat((dossier / "ZEM_BASE.MDB").c_str(), &apres), 0);
        if (c.avant == &Entree::prive) {
            EXPECT_TRUE(apres.st_ctim.tv_sec == base.st_ctim.tv_sec && apres.st_ctim.tv_nsec == base.st_ctim.tv_nsec);
        }
    }

    // One file that its group may write is enough to tell.
    ASSERT_EQ(::chmod((dossier / "ARCHIVES" / "20250101.ZEM").c_str(), 0620), 0);
    EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
    EXPECT_EQ(mode(dossier / "ARCHIVES" / "20250101.ZEM"), 0600u);
    EXPECT_TRUE(rt::Rendre_prive(dossier).empty());
    EXPECT_TRUE(rt::Rendre_prive(dossier_ / "absent").empty());

    // A file of the folder that is also a file outside it (a hard link, which another may
    // have made) is left as it is there, and told, for as long as it has two names.
    const fs::path lie = dossier / "ARCHIVES" / "20250102.ZEM";
    for (const mode_t avant : {mode_t(0666), mode_t(0600)}) {
        SCOPED_TRACE(avant);
        ASSERT_EQ(::chmod((dehors / "notes.txt").c_str(), avant), 0);
        fs::create_hard_link(dehors / "notes.txt", lie);
        EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
        EXPECT_EQ(mode(dehors / "notes.txt"), avant);
        EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
        fs::remove(lie);
    }
    EXPECT_TRUE(rt::Rendre_prive(dossier).empty());

    // A file another account put there is left to it, and told.
    if (::geteuid() != 0) return;
    const fs::path etranger = dossier / "ARCHIVES" / "etranger.ZEM";
    std::ofstream(etranger) << "x";
    ASSERT_EQ(::chown(etranger.c_str(), 60002, 60002), 0);
    ASSERT_EQ(::chmod(etranger.c_str(), 0644), 0);
    EXPECT_FALSE(rt::Rendre_prive(dossier).empty());
    EXPECT_EQ(mode(etranger), 0644u);
}

// What the take-back finds, each entry once with why: a file open to others made private;
// a file whose names all lie in the folder (a kept copy beside the last copy) made
// private as any other, and never told for its names; one with a name outside left and
// told; another account's left and told; on a disk that keeps no modes, the folder alone,
// nothing in it changed or gone through.
TEST_F(Dossiers, The_take_back_tells_what_it_found_and_why) {
    using S = rt::Entree_ouverte::Sorte;
    const fs::path dossier = dossier_ / "programme", archives = dossier / "ARCHIVES", dehors = dossier_ / "dehors";
    auto mode = [](const fs::path& p) -> mode_t {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    auto fichier = [](const fs::path& p, mode_t m) {
        std::ofstream(p) << "x";
        ASSERT_EQ(::chmod(p.c_str(), m), 0);
    };
    fs::create_directories(archives);
    fs::create_directories(dehors);
    ASSERT_EQ(::chmod(dossier.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(archives.c_str(), 0700), 0);
    fichier(dossier / "ZEM_BASE.MDB", 0600);
    fichier(archives / "ZEM_BASE.MDB", 0666);
    fs::create_hard_link(archives / "ZEM_BASE.MDB", archives / "20250101_101010_COPIE.ZEM");
    fs::create_hard_link(archives / "ZEM_BASE.MDB", dossier / "lien_dedans");
    fichier(dehors / "modele.RPT", 0600);
    fs::create_hard_link(dehors / "modele.RPT", dossier / "A.RPT");
    fichier(dossier / "B.RPT", 0620);

    std::vector<rt::Entree_ouverte> attendu{{"B.RPT", S::Ouverte, true}};
    std::vector<rt::Entree_ouverte> trouve = rt::Rendre_prive(dossier);
    // The kept copy with its three names, all in the folder, is told once, wherever met first.
    ASSERT_EQ(std::count_if(trouve.begin(), trouve.end(), [](const auto& e) { return e.sorte == S::Ouverte; }), 2);
    std::erase_if(trouve, [&](const auto& e) {
        return e.sorte == S::Ouverte && e.ecrite_par_d_autres &&
               (e.chemin == "ARCHIVES/ZEM_BASE.MDB" || e.chemin == "ARCHIVES/20250101_101010_COPIE.ZEM" ||
                e.chemin == "lien_dedans");
    });
    attendu.push_back({"A.RPT", S::Nom_au_dehors, false});
    std::sort(trouve.begin(), trouve.end(), [](const auto& a, const auto& b) { return a.chemin < b.chemin; });
    std::sort(attendu.begin(), attendu.end(), [](const auto& a, const auto& b) { return a.chemin < b.chemin; });
    EXPECT_EQ(trouve, attendu);
    EXPECT_EQ(mode(archives / "20250101_101010_COPIE.ZEM"), 0600u);
    EXPECT_EQ(mode(dossier / "B.RPT"), 0600u);
    EXPECT_EQ(mode(dehors / "modele.RPT"), 0600u);
    // Once private, only the name outside is left to tell, at every take-back.
    EXPECT_EQ(rt::Rendre_prive(dossier), (std::vector<rt::Entree_ouverte>{{"A.RPT", S::Nom_au_dehors, false}}));
    fs::remove(dossier / "A.RPT");

    if (::geteuid() == 0) {
        const fs::path etranger = dossier / "ZEM_00.MDB";
        fichier(etranger, 0644);
        ASSERT_EQ(::chown(etranger.c_str(), 60002, 60002), 0);
        EXPECT_EQ(rt::Rendre_prive(dossier), (std::vector<rt::Entree_ouverte>{{"ZEM_00.MDB", S::Autre_compte, false}}));
        fs::remove(etranger);
    }

    // A disk that keeps no modes: every entry shows 0777 and keeps it.
    ASSERT_EQ(std::system(("chmod -R 777 '" + dossier.string() + "'").c_str()), 0);
    rt::Simuler_disque_sans_modes(true);
    trouve = rt::Rendre_prive(dossier);
    rt::Simuler_disque_sans_modes(false);
    EXPECT_EQ(trouve, (std::vector<rt::Entree_ouverte>{{"", S::Modes_du_disque, true}}));
    EXPECT_EQ(mode(dossier), 0777u);
    EXPECT_EQ(mode(archives / "ZEM_BASE.MDB"), 0777u);
    // The same folder on a disk that keeps them: every entry made private, each told.
    trouve = rt::Rendre_prive(dossier);
    EXPECT_EQ(trouve.size(), 5u);  // the folder, ARCHIVES, the book, B.RPT, the last copy with its names
    EXPECT_TRUE(std::all_of(trouve.begin(), trouve.end(), [](const auto& e) { return e.sorte == S::Ouverte; }));
    EXPECT_EQ(mode(dossier), 0700u);
    EXPECT_EQ(mode(archives / "ZEM_BASE.MDB"), 0600u);
}
