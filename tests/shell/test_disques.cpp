// The ways back on every disk and beside every leftover file, driven as a clerk drives
// them: a disk whose files have one name only (a link refused as vfat and exFAT refuse
// it), journal files another writer left beside a missing book or beside the last copy, a
// disk full at the start, a rename or a sync of the folder that fails; and each way on a
// real exFAT or vfat disk where this machine can mount one.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dao/panne_fichier.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "shell/copies_gardees.h"
#include "shell/maintenance.h"
#include "shell/mecano.h"
#include "store/etat.h"
#include "tests/commun/base_abimee.h"
#include "tests/shell/maintenance_test.h"

namespace test_shell {
namespace {

class Disques : public Maintenance {
protected:
    fs::path Copie() const { return Archives() / "ZEM_BASE.MDB"; }
    static nlink_t Noms(const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_nlink : 0;
    }
    // The files of the folder whose name begins so, in name order.
    std::vector<fs::path> Commencant(const fs::path& ou, const std::string& debut) const {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(ou))
            if (e.path().filename().string().starts_with(debut)) v.push_back(e.path());
        std::sort(v.begin(), v.end());
        return v;
    }
    // 400 chapters more than the fixture's one, then a quit whose copy holds them.
    void Livre_de_400_chapitres() { Ajouter_chapitres(401); }
    bool Quitter_et_oublier() {
        const bool fin = Quitter();
        Messages();
        return fin;
    }
    // The book's header damaged, the start offers the last copy, Yes puts it back: the
    // session goes on from its 401 chapters. The damaged book's bytes.
    std::string Remettre_la_copie_au_depart() {
        test_commun::Ecrire_dans_le_fichier(Base().string(), 0, "pas un livre....");
        const std::string abime = Contenu(Base());
        h.answer(forms::vbYes);
        EXPECT_TRUE(Redemarrer());
        const std::vector<std::string> m = Messages();
        EXPECT_EQ(m.size(), 2u);
        EXPECT_TRUE(m.size() == 2u && m[1].find("a été remise à la place de la base") != std::string::npos)
            << m.back();
        EXPECT_EQ(Chapitres(), 401);
        return abime;
    }
    // A writer of another program's stopped midway on the last copy (its journal beside it
    // holds a transaction), the book `sain` copied in by hand, then a start: the copy's bytes
    // and its journal's.
    std::pair<std::string, std::string> Journal_a_cote_de_la_copie(const std::string& sain) {
        test_commun::Laisser_un_ecrivain_arrete(Copie().string(), "DELETE FROM Chapitres WHERE num > 100");
        std::pair<std::string, std::string> r{Contenu(Copie()), Contenu(Copie().string() + "-journal")};
        EXPECT_FALSE(r.second.empty());
        Ecrire(Base(), sain);
        EXPECT_TRUE(Redemarrer());
        Messages();
        return r;
    }
    // A start on a disk that takes no file past 64 KiB (the process may write none larger):
    // what Redemarrer gives.
    bool Redemarrer_sur_un_disque_presque_plein() {
        rlimit avant{};
        if (::getrlimit(RLIMIT_FSIZE, &avant) != 0) throw std::runtime_error("getrlimit");
        const auto signal_avant = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = avant;
        limite.rlim_cur = 64 * 1024;
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) throw std::runtime_error("setrlimit");
        bool demarre = false;
        try {
            demarre = Redemarrer();
        } catch (...) {
            ::setrlimit(RLIMIT_FSIZE, &avant);
            ::signal(SIGXFSZ, signal_avant);
            throw;
        }
        ::setrlimit(RLIMIT_FSIZE, &avant);
        ::signal(SIGXFSZ, signal_avant);
        return demarre;
    }
    void Sans_reste() const {
        for (const fs::path& ou : {dossier, Archives()})
            for (const auto& e : fs::directory_iterator(ou)) {
                const std::string nom = e.path().filename().string();
                EXPECT_FALSE(rt::Est_provisoire(nom)) << e.path();
                EXPECT_FALSE(nom.starts_with(".tamervila.mise_en_place")) << e.path();
            }
    }
};

// On a disk whose files have one name only, each way works as on any other and keeps the
// same promises: the put-back of the last copy keeps the damaged book beside it, byte for
// byte; the quit keeps the last copy of a book that is not its continuation under a dated
// name; the repair that lost rows keeps the original and the last copy as an archive; an
// empty book is made where the folder keeps nothing. Every file has one name.
TEST_F(Disques, Chaque_voie_marche_sur_un_disque_sans_liens) {
    dao::Disque_sans_liens sans_liens;
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string derniere = Contenu(Copie());

    // The put-back, the book's header damaged.
    const std::string abime = Remettre_la_copie_au_depart();
    const std::vector<fs::path> remplacees = Commencant(dossier, "ZEM_BASE_REMPLACEE_");
    ASSERT_EQ(remplacees.size(), 1u);
    EXPECT_TRUE(Contenu(remplacees[0]) == abime);
    EXPECT_EQ(Noms(remplacees[0]), 1u);
    EXPECT_EQ(Noms(Base()), 1u);

    // Its quit keeps the last copy (the book put back is not its continuation).
    ASSERT_TRUE(Quitter_et_oublier());
    std::vector<fs::path> gardees = Commencant(Archives(), "2");
    ASSERT_EQ(gardees.size(), 1u);
    EXPECT_TRUE(Contenu(gardees[0]) == derniere);
    EXPECT_EQ(Noms(gardees[0]), 1u);
    EXPECT_EQ(Noms(Copie()), 1u);

    // The repair that loses rows: No to the offer, then the repair.
    fs::remove(gardees[0]);
    ASSERT_TRUE(Redemarrer());
    Messages();
    ASSERT_TRUE(Quitter_et_oublier());
    test_commun::Abimer_page(Base().string(), "Chapitres", 3);
    const std::string avant = Contenu(Base());
    h.answer(forms::vbNo);
    h.on_show<shell::Mecano>([](shell::Mecano& w) { w.SSCommand2(0).User_click(); });
    EXPECT_FALSE(Redemarrer());
    const std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    EXPECT_NE(m.back().find("gardée comme archive"), std::string::npos) << m.back();
    const std::vector<fs::path> originaux = Commencant(dossier, "ZEM_BASE_AVANT_REPARATION_");
    ASSERT_EQ(originaux.size(), 1u);
    EXPECT_TRUE(Contenu(originaux[0]) == avant);
    gardees = Commencant(Archives(), "2");
    ASSERT_EQ(gardees.size(), 1u);
    EXPECT_TRUE(Contenu(gardees[0]) == Contenu(Copie()));
    EXPECT_EQ(Noms(gardees[0]), 1u);

    // An empty book where the folder keeps nothing of earlier books.
    for (const fs::path& f : Commencant(dossier, "ZEM_BASE")) fs::remove(f);
    fs::remove_all(Archives());
    ASSERT_TRUE(Redemarrer());
    EXPECT_EQ(Chapitres(), 0);
    EXPECT_EQ(Noms(Base()), 1u);
    Sans_reste();
}

// Journal files left beside the book's name where no book stands (the clerk moved the book
// out, as the refusal advises), by a writer of that book that stopped midway: a rollback
// journal, a write-ahead log with its shared memory. The last copy put back, or an empty
// book, takes the name without them: it is what it was, they are set aside as they were,
// and the clerk is told where, in the session's language.
TEST_F(Disques, Les_journaux_laisses_a_cote_du_livre_absent_sont_ecartes_et_dits) {
    const struct {
        const char* nom;
        bool wal;
        std::vector<std::string> journaux;
        int langue;
        bool remise;
        std::string dit;
    } cas[] = {
        {"journal", false, {"-journal"}, -1, true,
         "\nLes journaux laissés à côté du nom de la base, qui ne sont pas ceux de la copie, ont été mis de côté : "
         "ZEM_BASE_ECARTE_"},
        {"wal", true, {"-wal", "-shm"}, 1, true, "\nوُضعت جانبا ملفات يومية تُركت بجانب اسم القاعدة وليست للنسخة : "},
        {"empty book", false, {"-journal"}, -1, false,
         "Une base vide a été créée. Les journaux laissés à côté du nom de la base, qui ne sont pas les siens, ont été "
         "mis de côté : ZEM_BASE_ECARTE_"},
        {"empty book wal", true, {"-wal", "-shm"}, 1, false,
         "أُنشئت قاعدة فارغة. وُضعت جانبا ملفات يومية تُركت بجانب اسم القاعدة وليست لها : "},
    };
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string sain = Contenu(Base());
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Ecrire_config(c.langue);
        Ecrire(Base(), sain);
        ASSERT_TRUE(Redemarrer());
        Messages();
        ASSERT_TRUE(Quitter_et_oublier());
        const std::string derniere = Contenu(Copie());
        test_commun::Laisser_un_ecrivain_arrete(
            Base().string(), "UPDATE Chapitres SET libelle = hex(randomblob(20)) || libelle, code = 'X' || num", c.wal);
        std::vector<std::string> laisses;
        for (const std::string& j : c.journaux) laisses.push_back(Contenu(Base().string() + j));
        const fs::path dehors = dossier.string() + "_dehors.MDB";
        fs::rename(Base(), dehors);
        if (!c.remise) fs::rename(Copie(), Archives() / "ailleurs");

        h.answer(forms::vbYes);  // the copy offered, or an empty book beside the copies kept
        ASSERT_TRUE(Redemarrer());
        const std::vector<std::string> m = Messages();
        ASSERT_FALSE(m.empty());
        const std::string& dit = m.back();
        EXPECT_NE(dit.find(c.dit), std::string::npos) << dit;
        for (size_t i = 0; i < c.journaux.size(); ++i) {
            EXPECT_FALSE(fs::exists(Base().string() + c.journaux[i]));
            const std::vector<fs::path> ecartes = Commencant(dossier, "ZEM_BASE_ECARTE_");
            bool trouve = false;
            for (const fs::path& e : ecartes)
                if (e.string().ends_with(c.journaux[i])) {
                    trouve = true;
                    EXPECT_TRUE(Contenu(e) == laisses[i]);
                    EXPECT_NE(dit.find(e.filename().string()), std::string::npos) << dit;
                    // Noted among the files the program keeps aside, which bounds them.
                    const std::string registre = Contenu(dossier / shell::Fichier_copies_gardees);
                    EXPECT_NE(registre.find(" " + e.filename().string() + "\n"), std::string::npos) << registre;
                }
            EXPECT_TRUE(trouve) << c.journaux[i];
        }
        // The book is the copy, or the template, whole: none of the other writer's pages.
        EXPECT_EQ(Chapitres(), c.remise ? 401 : 0);
        EXPECT_EQ(Valeur("SELECT count(*) FROM Chapitres WHERE code LIKE 'X%'").to_long(), 0);
        EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
        if (!c.remise) fs::rename(Archives() / "ailleurs", Copie());
        EXPECT_TRUE(Contenu(Copie()) == derniere);
        // The folder as it was, for the next case.
        ASSERT_TRUE(Quitter_et_oublier());
        for (const fs::path& e : Commencant(dossier, "ZEM_BASE_")) fs::remove(e);
        fs::remove(dehors);
    }
}

// A last copy beside which a journal stands that holds what the file alone is not (another
// program wrote to it and stopped) is never put back as it lies: the start does not offer
// it and says why, and leaves it as it is. A journal that holds nothing (its header
// cleared) does not stop the put-back; the next quit keeps that copy under a dated name
// with the journal beside it, and leaves none beside the new copy.
TEST_F(Disques, Une_derniere_copie_a_cote_d_un_journal_n_est_jamais_remise_telle_quelle) {
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string sain = Contenu(Base());
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        Ecrire_config(langue);
        test_commun::Laisser_un_ecrivain_arrete(Copie().string(), "DELETE FROM Chapitres WHERE num > 100");
        const std::string copie_ecrite = Contenu(Copie()), journal = Contenu(Copie().string() + "-journal");
        ASSERT_FALSE(journal.empty());
        test_commun::Ecrire_dans_le_fichier(Base().string(), 0, "pas un livre....");
        const std::string abime = Contenu(Base());

        EXPECT_FALSE(Redemarrer());
        for (const forms::Boite& b : h.boxes()) EXPECT_EQ(b.flags & forms::vbYesNo, 0) << b.text;
        const std::vector<std::string> m = Messages();
        ASSERT_GE(m.size(), 2u);
        const std::string attendu = langue == 1 ? "لم تُقترح آخر نسخة احتياطية (\u2066ARCHIVES/ZEM_BASE.MDB\u2069"
                                                : "La dernière copie de sauvegarde (ARCHIVES/ZEM_BASE.MDB, faite le ";
        EXPECT_EQ(m[0].rfind(attendu, 0), 0u) << m[0];
        EXPECT_NE(m[0].find("ZEM_BASE.MDB-journal"), std::string::npos) << m[0];
        EXPECT_TRUE(Contenu(Base()) == abime);
        EXPECT_TRUE(Contenu(Copie()) == copie_ecrite);
        EXPECT_TRUE(Contenu(Copie().string() + "-journal") == journal);
        Ecrire(Base(), sain);
        fs::remove(Copie().string() + "-journal");
        Ecrire(Copie(), sain);
    }

    // A journal that holds nothing: the copy put back, then kept by the quit with it.
    Ecrire_config(-1);
    Ecrire(Copie().string() + "-journal", std::string(512, '\0'));
    Remettre_la_copie_au_depart();
    ASSERT_TRUE(Quitter_et_oublier());
    std::vector<fs::path> gardees;
    for (const fs::path& p : Commencant(Archives(), "2"))
        if (p.string().ends_with("_COPIE.ZEM")) gardees.push_back(p);
    ASSERT_EQ(gardees.size(), 1u);
    EXPECT_TRUE(Contenu(gardees[0]) == sain);
    EXPECT_EQ(Contenu(gardees[0].string() + "-journal"), std::string(512, '\0'));
    EXPECT_FALSE(fs::exists(Copie().string() + "-journal"));

    // A journal holding a transaction beside the last copy, the book sound but copied in by
    // hand: the quit keeps that copy as it lies under a dated name, the journal beside it,
    // and none stays beside its own copy.
    const auto [ecrite, journal] = Journal_a_cote_de_la_copie(sain);
    ASSERT_TRUE(Quitter_et_oublier());
    std::vector<fs::path> nouvelles;
    for (const fs::path& p : Commencant(Archives(), "2"))
        if (p.string().ends_with("_COPIE.ZEM") && p != gardees[0]) nouvelles.push_back(p);
    ASSERT_EQ(nouvelles.size(), 1u);
    EXPECT_TRUE(Contenu(nouvelles[0]) == ecrite);
    EXPECT_TRUE(Contenu(nouvelles[0].string() + "-journal") == journal);
    EXPECT_FALSE(fs::exists(Copie().string() + "-journal"));
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Copie().string()));
    Sans_reste();
}

// A quit that fails once it has kept the last copy (the rename of its own copy refused by a
// full disk): the journal that went with the last copy to its kept name comes back beside
// it, and no journal stays beside a name that holds nothing.
TEST_F(Disques, Une_sortie_qui_echoue_apres_avoir_garde_la_copie_y_remet_son_journal) {
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string sain = Contenu(Base());
    // A journal of another program's beside the last copy, the book copied in by hand: the
    // quit keeps that copy with its journal before its own copy takes the place.
    const auto [ecrite, journal] = Journal_a_cote_de_la_copie(sain);
    std::optional<dao::Panne_fichier_injectee> panne;
    shell::Etape_maintenance = [&](std::string_view e) {
        // The copy kept (its second name, its journal moved), then the copy's own rename.
        if (e == "copie" && !panne) panne.emplace(3, dao::Operation_fichier::Renommage, dao::Panne::Disque_plein);
    };
    Quitter();
    shell::Etape_maintenance = nullptr;
    ASSERT_TRUE(panne.has_value());
    EXPECT_FALSE(dao::Panne_fichier_en_attente());
    panne.reset();
    Messages();
    EXPECT_TRUE(Contenu(Copie()) == ecrite);
    EXPECT_TRUE(Contenu(Copie().string() + "-journal") == journal);
    for (const auto& e : fs::directory_iterator(Archives())) {
        const std::string nom = e.path().string();
        for (const char* j : {"-journal", "-wal", "-shm"})
            if (nom.ends_with(j)) EXPECT_TRUE(fs::exists(nom.substr(0, nom.size() - std::strlen(j)))) << nom;
    }
    EXPECT_TRUE(Commencant(Archives(), "2").empty());
    Sans_reste();
}

// A placement stopped midway whose journal cannot come back at the next start (the disk
// refusing the rename): that start tells which journal, in the session's language, and
// keeps the note for the next (which the database layer's own test follows).
TEST_F(Disques, Un_journal_qui_ne_peut_revenir_au_depart_est_dit_et_sa_note_gardee) {
    ASSERT_TRUE(Quitter_et_oublier());
    const fs::path note = dossier / ".tamervila.mise_en_place";
    const fs::path ailleurs = dossier / "ZEM_BASE_REMPLACEE_20240101_000000.MDB-journal";
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        Ecrire_config(langue);
        // The note as a put-back leaves it once it moved the book's journal beside the kept name.
        Ecrire(ailleurs, std::string(512, '\0'));
        Ecrire(note, "livre\tZEM_BASE.MDB\netat\t" + rt::Etat_du_fichier(Base()).Texte() +
                         "\ndeplace\tZEM_BASE.MDB-journal\t" + ailleurs.filename().string() + "\n");
        {
            dao::Panne_fichier_injectee panne(1, dao::Operation_fichier::Renommage, dao::Panne::Entree_sortie,
                                              dao::Duree::Durable);
            ASSERT_TRUE(Redemarrer());
        }
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_NE(m[0].find("'" + ailleurs.string() + "'"), std::string::npos) << m[0];
        EXPECT_NE(m[0].find(langue == 1 ? "لا تحذفه" : "ne le supprimez pas"), std::string::npos) << m[0];
        EXPECT_TRUE(fs::exists(note));
        EXPECT_TRUE(fs::exists(ailleurs));
        ASSERT_TRUE(Quitter_et_oublier());
        fs::remove(note);
        fs::remove(ailleurs);
    }
}

// Only a log beside the last copy that would change what is read of it stops the offer:
// one that holds a committed change (another program wrote to the copy in write-ahead mode
// and never copied it back) stops it, and the start says why; one that holds its header
// alone (no frame) is read as the copy alone is, and the copy is offered and put back.
TEST_F(Disques, Seul_un_journal_qui_change_la_derniere_copie_arrete_l_offre) {
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string sain = Contenu(Base()), derniere = Contenu(Copie());
    const std::string wal = Copie().string() + "-wal";
    const struct {
        const char* nom;
        bool entete_seule;
    } cas[] = {{"a committed change", false}, {"its header alone", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Ecrire(Base(), sain);
        for (const char* j : {"-wal", "-shm"}) fs::remove(Copie().string() + j);
        Ecrire(Copie(), derniere);
        test_commun::Laisser_un_ecrivain_arrete(Copie().string(), "DELETE FROM Chapitres WHERE num > 100", true);
        if (c.entete_seule) fs::resize_file(wal, 32);
        ASSERT_EQ(fs::file_size(wal) == 32, c.entete_seule);
        test_commun::Ecrire_dans_le_fichier(Base().string(), 0, "pas un livre....");
        if (!c.entete_seule) {
            EXPECT_FALSE(Redemarrer());
            for (const forms::Boite& b : h.boxes()) EXPECT_EQ(b.flags & forms::vbYesNo, 0) << b.text;
            const std::vector<std::string> m = Messages();
            ASSERT_FALSE(m.empty());
            EXPECT_EQ(m[0].rfind("La dernière copie de sauvegarde (ARCHIVES/ZEM_BASE.MDB, faite le ", 0), 0u) << m[0];
            EXPECT_NE(m[0].find("ZEM_BASE.MDB-wal"), std::string::npos) << m[0];
            continue;
        }
        h.answer(forms::vbYes);
        ASSERT_TRUE(Redemarrer());
        bool offerte = false;
        for (const forms::Boite& b : h.boxes()) offerte = offerte || (b.flags & forms::vbYesNo) != 0;
        EXPECT_TRUE(offerte);
        const std::vector<std::string> m = Messages();
        ASSERT_FALSE(m.empty());
        EXPECT_NE(m.back().find("a été remise à la place de la base"), std::string::npos) << m.back();
        EXPECT_EQ(Chapitres(), 401);
        EXPECT_EQ(Contenu(wal).size(), 32u);
    }
    ASSERT_TRUE(Quitter_et_oublier());
    Sans_reste();
}

// The book's own journal, left by a write killed before its commit, on a disk too full for
// the copy on which the start plays it back (the disk full at the copy's first write, or no
// file past 64 KiB): told as a full disk, with what to do, in the session's language; the
// book neither called damaged nor the last copy offered in its place, nothing changed.
// Room freed, the next start plays it back and the book is what was committed.
TEST_F(Disques, Le_journal_du_livre_sur_un_disque_presque_plein_est_dit_puis_joue) {
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string derniere = Contenu(Copie());
    test_commun::Laisser_un_ecrivain_arrete(Base().string(), "DELETE FROM Chapitres WHERE num > 100");
    const std::string livre = Contenu(Base()), journal = Contenu(Base().string() + "-journal");
    ASSERT_FALSE(journal.empty());
    ASSERT_GT(livre.size(), 64u * 1024u);
    for (const bool limite : {false, true})
        for (const int langue : {-1, 1}) {
            SCOPED_TRACE(std::to_string(langue) + (limite ? " 64 KiB" : " first write"));
            Ecrire_config(langue);
            bool demarre = true;
            if (limite) {
                demarre = Redemarrer_sur_un_disque_presque_plein();
            } else {
                dao::Panne_fichier_injectee panne(1, dao::Operation_fichier::Ecriture, dao::Panne::Disque_plein);
                demarre = Redemarrer();
            }
            EXPECT_FALSE(demarre);
            EXPECT_EQ(code_fin, store::Code_fin_erreur);
            const std::vector<forms::Boite> b = h.boxes();
            ASSERT_EQ(b.size(), 1u);
            EXPECT_EQ(b[0].flags & forms::vbYesNo, 0);
            const std::string attendu = langue == 1 ? "تعذر فتح قاعدة الـمـعـطـيات (\u2066ZEM_BASE.MDB\u2069) : القرص ممتلئ. "
                                                      "بقيت كما هي، ولم يتغير شيء.\nحرر مكانا على القرص"
                                                    : "La base de données (ZEM_BASE.MDB) n'a pas pu être ouverte : le "
                                                      "disque est plein. Elle reste telle quelle, et rien n'a été "
                                                      "changé.\nLibérez de la place sur le disque";
            EXPECT_NE(b[0].text.find(attendu), std::string::npos) << b[0].text;
            EXPECT_NE(b[0].text.find(langue == 1 ? "القرص ممتلئ." : "Disque plein : "), std::string::npos) << b[0].text;
            EXPECT_EQ(b[0].text.find("3043"), std::string::npos) << b[0].text;
            Messages();
            EXPECT_TRUE(Contenu(Base()) == livre);
            EXPECT_TRUE(Contenu(Base().string() + "-journal") == journal);
            EXPECT_TRUE(Contenu(Copie()) == derniere);
            Sans_reste();
        }
    ASSERT_TRUE(Redemarrer());
    Messages();
    EXPECT_EQ(Chapitres(), 401);
    EXPECT_FALSE(fs::exists(Base().string() + "-journal"));
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
}

// The quit whose copy takes the place of a last copy beside which another program left a
// journal sets that journal aside (ARCHIVES/ZEM_BASE_ECARTE_…) and says where, in the
// session's language, as the put-back, the repair and the empty book say theirs.
TEST_F(Disques, La_sortie_dit_le_journal_qu_elle_met_de_cote) {
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const struct {
        int langue;
        const char* dit;
    } cas[] = {
        {-1, "La nouvelle copie de sauvegarde de la base a pris la place de la précédente. Les journaux laissés à "
             "côté de la dernière copie de sauvegarde, qui ne sont pas ceux de la nouvelle copie, ont été mis de "
             "côté : ARCHIVES/ZEM_BASE_ECARTE_"},
        {1, "أخذت النسخة الاحتياطية الجديدة للقاعدة مكان السابقة. وُضعت جانبا ملفات يومية تُركت بجانب آخر نسخة "
            "احتياطية وليست للنسخة الجديدة : \u2066ARCHIVES/ZEM_BASE_ECARTE_"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.langue);
        Ecrire_config(c.langue);
        ASSERT_TRUE(Redemarrer());
        Messages();
        store::etat().Base_donnees.Execute("UPDATE Chapitres SET libelle = hex(randomblob(8)) WHERE num = 1",
                                           dao::dbFailOnError);
        const std::string laisse = std::string(512, '\0');
        Ecrire(Copie().string() + "-journal", laisse);
        const std::vector<fs::path> avant = Commencant(Archives(), "ZEM_BASE_ECARTE_");
        ASSERT_TRUE(Quitter());
        const std::vector<std::string> m = Messages();
        std::vector<fs::path> ecartes;
        for (const fs::path& e : Commencant(Archives(), "ZEM_BASE_ECARTE_"))
            if (std::find(avant.begin(), avant.end(), e) == avant.end()) ecartes.push_back(e);
        ASSERT_EQ(ecartes.size(), 1u);
        EXPECT_TRUE(ecartes[0].string().ends_with(".MDB-journal")) << ecartes[0];
        EXPECT_TRUE(Contenu(ecartes[0]) == laisse);
        EXPECT_FALSE(fs::exists(Copie().string() + "-journal"));
        bool dit = false;
        for (const std::string& t : m)
            if (t.rfind(c.dit, 0) == 0) {
                dit = true;
                EXPECT_NE(t.find(ecartes[0].filename().string()), std::string::npos) << t;
            }
        EXPECT_TRUE(dit) << (m.empty() ? std::string() : m.back());
        EXPECT_EQ(code_fin, 0);
    }
    Sans_reste();
}

// The import of an archive beside a journal another program left by the book's name (it
// wrote the book while the import had it closed, and stopped): the archive takes the name
// as every file that takes it, the journal set aside as it was and told, never played into
// the imported book.
TEST_F(Disques, L_import_met_de_cote_le_journal_d_un_autre_programme) {
    Archiver();
    Messages();
    Livre_de_400_chapitres();
    std::string journal;
    shell::Etape_maintenance = [&](std::string_view etape) {
        if (etape != "copie" || !journal.empty()) return;
        test_commun::Laisser_un_ecrivain_arrete(
            Base().string(), "UPDATE Chapitres SET libelle = hex(randomblob(20)) || libelle, code = 'X' || num");
        journal = Contenu(Base().string() + "-journal");
    };
    Importer();
    shell::Etape_maintenance = nullptr;
    ASSERT_FALSE(journal.empty());
    const std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    const std::vector<fs::path> ecartes = Commencant(dossier, "ZEM_BASE_ECARTE_");
    ASSERT_EQ(ecartes.size(), 1u);
    EXPECT_TRUE(ecartes[0].string().ends_with(".MDB-journal")) << ecartes[0];
    EXPECT_TRUE(Contenu(ecartes[0]) == journal);
    EXPECT_EQ(m.back(), "Importation terminée avec succés\nLes journaux laissés à côté du nom de la base, qui ne "
                        "sont pas ceux de l'archive, ont été mis de côté : " +
                            ecartes[0].filename().string() + ".");
    EXPECT_FALSE(fs::exists(Base().string() + "-journal"));
    // The book is the archive, whole: none of the other writer's pages.
    EXPECT_TRUE(Base_ouverte());
    EXPECT_EQ(Chapitres(), 1);
    EXPECT_EQ(Valeur("SELECT count(*) FROM Chapitres WHERE code LIKE 'X%'").to_long(), 0);
    store::Fermer_base();
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(Base().string()));
    store::Ouvrir_base();
    Sans_reste();
}

// A disk full at the start, the book missing (moved out as the refusal advises): the last
// copy cannot be made ready, which is told as a full disk, with what to do, in the
// session's language; nothing is asked, nothing made, the copy as it was. Space freed,
// the next start offers it.
TEST_F(Disques, Un_disque_plein_au_depart_est_dit_et_la_copie_offerte_ensuite) {
    Livre_de_400_chapitres();
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string derniere = Contenu(Copie());
    const fs::path dehors = dossier.string() + "_dehors.MDB";
    fs::rename(Base(), dehors);
    for (const int langue : {-1, 1}) {
        SCOPED_TRACE(langue);
        Ecrire_config(langue);
        EXPECT_FALSE(Redemarrer_sur_un_disque_presque_plein());
        EXPECT_EQ(code_fin, store::Code_fin_erreur);
        const std::vector<forms::Boite> b = h.boxes();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0].flags & forms::vbYesNo, 0);
        const std::string attendu = langue == 1 ? "القرص ممتلئ" : "Disque plein";
        EXPECT_NE(b[0].text.find(attendu), std::string::npos) << b[0].text;
        EXPECT_NE(b[0].text.find(langue == 1 ? "حرر مكانا على القرص" : "Libérez de la place sur le disque"),
                  std::string::npos)
            << b[0].text;
        EXPECT_FALSE(fs::exists(Base()));
        EXPECT_TRUE(Contenu(Copie()) == derniere);
        Sans_reste();
    }
    h.answer(forms::vbYes);
    ASSERT_TRUE(Redemarrer());
    EXPECT_EQ(Chapitres(), 401);
    fs::remove(dehors);
}

// A put-back that fails, its rename refused by a full disk or a sync of the folder failing
// at each step: the clerk reads what it is in the session's language, and that the book and
// the copy are where they were; they are, and the next start offers the copy again.
TEST_F(Disques, Une_remise_qui_echoue_dit_ce_qui_l_arrete_et_laisse_le_livre) {
    ASSERT_TRUE(Quitter_et_oublier());
    const std::string copie = Contenu(Copie());
    test_commun::Ecrire_dans_le_fichier(Base().string(), 0, "pas un livre....");
    Ecrire(Base().string() + "-journal", "journal");
    const std::string abime = Contenu(Base());
    // The syncs of the folder a put-back makes before the book is the copy; then those of
    // the record of the kept files, noted once it is.
    long syncs = 0, du_registre = 0;
    {
        shell::Derniere_copie d(dossier, Base());
        ASSERT_TRUE(d.Saine());
        dao::Compter_operations_fichier();
        const fs::path gardee = d.Mettre_en_place();
        syncs = dao::Operations_fichier_comptees(dao::Operation_fichier::Synchronisation_dossier);
        dao::Compter_operations_fichier();
        shell::Noter_copie_gardee(dossier, gardee, true, false);
        du_registre = dao::Operations_fichier_comptees(dao::Operation_fichier::Synchronisation_dossier);
        syncs -= du_registre;
    }
    ASSERT_GE(du_registre, 1);
    for (const fs::path& g : Commencant(dossier, "ZEM_BASE_REMPLACEE_")) fs::remove(g);
    Ecrire(Base(), abime);
    Ecrire(Base().string() + "-journal", "journal");
    ASSERT_TRUE(Contenu(Base()) == abime);
    ASSERT_GE(syncs, 2);
    struct Cas {
        std::string nom;
        dao::Operation_fichier sorte;
        long n;
        dao::Panne panne;
        std::string francais, arabe;
    };
    std::vector<Cas> cas = {{"rename", dao::Operation_fichier::Renommage, 3, dao::Panne::Disque_plein,
                             "Erreur N°  3026\nDisque plein : ", "القرص ممتلئ."}};
    // The last, once the copy is in place and the placement's note removed, stops nothing,
    // as the record's below.
    for (long k = 1; k < syncs; ++k)
        cas.push_back({"sync " + std::to_string(k), dao::Operation_fichier::Synchronisation_dossier, k,
                       dao::Panne::Entree_sortie, "Erreur N°  3043\nErreur de disque ou de réseau : le dossier ",
                       "خطأ في القرص."});
    for (const Cas& c : cas)
        for (const int langue : {-1, 1}) {
            SCOPED_TRACE(c.nom + (langue == 1 ? " ar" : " fr"));
            Ecrire_config(langue);
            h.answer(forms::vbYes);
            // The fault counted from the put-back's first step on.
            std::optional<dao::Panne_fichier_injectee> panne;
            shell::Etape_maintenance = [&](std::string_view e) {
                if (e == "renommage" && !panne) panne.emplace(c.n, c.sorte, c.panne);
            };
            EXPECT_FALSE(Redemarrer());
            shell::Etape_maintenance = nullptr;
            ASSERT_TRUE(panne.has_value());
            panne.reset();
            const std::vector<std::string> m = Messages();
            ASSERT_EQ(m.size(), 3u);  // the offer, the failure, the refusal of the book
            if (langue == 1) {
                EXPECT_EQ(m[1].find(c.arabe), m[1].find('\n') + 1) << m[1];
                EXPECT_NE(m[1].find("لم توضع النسخة مكان القاعدة"), std::string::npos) << m[1];
            } else {
                EXPECT_EQ(m[1].rfind(c.francais, 0), 0u) << m[1];
                EXPECT_NE(m[1].find("La copie n'a pas été remise en place : le fichier de la base est resté à sa place"),
                          std::string::npos)
                    << m[1];
            }
            EXPECT_TRUE(Contenu(Base()) == abime);
            EXPECT_EQ(Contenu(Base().string() + "-journal"), "journal");
            EXPECT_TRUE(Commencant(dossier, "ZEM_BASE_REMPLACEE_").empty());
            EXPECT_TRUE(Contenu(Copie()) == copie);
            Sans_reste();
        }
    // The placement's note's folder, or the record of the kept files, failing to sync once
    // the copy is in place stops nothing: the put-back is done and told so, the file
    // replaced kept beside the book.
    for (const long k : {syncs, syncs + 1}) {
    SCOPED_TRACE(k);
    for (const fs::path& g : Commencant(dossier, "ZEM_BASE_REMPLACEE_")) fs::remove(g);
    Ecrire(Base(), abime);
    Ecrire(Base().string() + "-journal", "journal");
    Ecrire_config(-1);
    h.answer(forms::vbYes);
    std::optional<dao::Panne_fichier_injectee> panne;
    shell::Etape_maintenance = [&](std::string_view e) {
        if (e == "renommage" && !panne)
            panne.emplace(k, dao::Operation_fichier::Synchronisation_dossier, dao::Panne::Entree_sortie);
    };
    ASSERT_TRUE(Redemarrer());
    shell::Etape_maintenance = nullptr;
    ASSERT_TRUE(panne.has_value());
    panne.reset();
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 2u);  // the offer, the put-back done
    EXPECT_EQ(m[1].rfind("La copie du ", 0), 0u) << m[1];
    EXPECT_EQ(Chapitres(), 1);
    const std::vector<fs::path> gardees = Commencant(dossier, "ZEM_BASE_REMPLACEE_");
    ASSERT_FALSE(gardees.empty());
    EXPECT_TRUE(Contenu(gardees[0]) == abime);
    }
}

// ---- A real disk whose files have one name only -------------------------------------

// The output of a command of the system, its last line break dropped; nullopt when it failed.
std::optional<std::string> Sortie(const std::string& commande) {
    FILE* p = ::popen((commande + " 2>/dev/null").c_str(), "r");
    if (!p) return std::nullopt;
    std::string sortie;
    char tampon[256];
    while (size_t n = std::fread(tampon, 1, sizeof tampon, p)) sortie.append(tampon, n);
    if (::pclose(p) != 0) return std::nullopt;
    while (!sortie.empty() && sortie.back() == '\n') sortie.pop_back();
    return sortie;
}

std::string Entre_guillemets(const fs::path& p) { return "'" + p.string() + "'"; }

// A program folder on an exFAT or a vfat disk image, mounted by the kernel's driver where
// it has one, else, for exFAT, through the system's user-space driver (exfat-fuse over a
// loop device); skipped where none can be mounted (not root, no driver, no loop device).
class Disque_reel : public Programme, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Programme::SetUp();
        racine = dossier;
        image = racine.string() + "_disque.img";
        point = racine.string() + "_monte";
        if (::geteuid() != 0) GTEST_SKIP() << "monter un disque demande root";
        if (!Monter()) GTEST_SKIP() << "aucun disque " << GetParam() << " ne peut être monté sur cette machine";
        installe = racine.string() + "_installe";
        Creer_installation(installe);
        dossier = point / "Tamervila";
        store::etat().Dossier_programme = dossier;
    }
    void TearDown() override {
        f.reset();
        store::Fermer_base();
        store::Reinitialiser_etat();
        // Lazily: the database layer keeps connections of closed books open until the process
        // ends, and the driver goes with them; the loop device is let go once it has gone.
        if (monte) (void)!std::system(("umount -l " + Entre_guillemets(point) + " >/dev/null 2>&1 || fusermount -u -z " +
                                       Entre_guillemets(point) + " >/dev/null 2>&1").c_str());
        if (!boucle.empty()) (void)!std::system(("losetup -d " + boucle + " >/dev/null 2>&1").c_str());
        std::error_code ec;
        fs::remove(point, ec);
        fs::remove(image, ec);
        dossier = racine;
        Programme::TearDown();
    }

    bool Monter() {
        const std::string sorte = GetParam();
        {
            std::ofstream(image, std::ios::binary);
        }
        if (::truncate(image.c_str(), 96 << 20) != 0) return false;
        fs::create_directories(point);
        const std::string img = Entre_guillemets(image), pt = Entre_guillemets(point);
        if (!Sortie((sorte == "exfat" ? "mkfs.exfat " : "mkfs.vfat ") + img)) return false;
        // The kernel's driver first.
        if (Sortie("mount -t " + sorte + " -o loop " + img + " " + pt)) return monte = Sans_liens();
        // Else exFAT through its user-space driver over a loop device. Not vfat through
        // fusefat: it reads a file that grew back shorter than it wrote it, whoever writes.
        if (sorte != "exfat") return false;
        const std::optional<std::string> b = Sortie("losetup -f --show " + img);
        if (!b || b->empty()) return false;
        boucle = *b;
        if (!Sortie("mount.exfat-fuse " + boucle + " " + pt)) return false;
        return monte = Sans_liens();
    }
    // The disk let go and mounted again, as a USB disk unplugged and plugged back.
    bool Remonter() {
        const std::string pt = Entre_guillemets(point);
        if (!Sortie("umount " + pt) && !Sortie("fusermount -u " + pt)) return false;
        if (boucle.empty()) return Sortie("mount -t " + std::string(GetParam()) + " -o loop " + Entre_guillemets(image) + " " + pt).has_value();
        return Sortie("mount.exfat-fuse " + boucle + " " + pt).has_value();
    }
    // The disk mounted gives its files one name only.
    bool Sans_liens() const {
        const fs::path a = point / "a", b = point / "b";
        std::ofstream(a) << "a";
        const bool lie = ::link(a.c_str(), b.c_str()) == 0;
        std::error_code ec;
        fs::remove(a, ec);
        fs::remove(b, ec);
        return !lie && fs::is_directory(point);
    }
    std::vector<fs::path> Commencant(const fs::path& ou, const std::string& debut) const {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(ou))
            if (e.path().filename().string().starts_with(debut)) v.push_back(e.path());
        return v;
    }
    int64_t Chapitres() { return Valeur("SELECT count(*) FROM Chapitres").to_long(); }
    void Ajouter_chapitres(int n) {
        dao::Transaction tr(store::etat().Espace_travail);
        for (int k = 1; k <= n; ++k)
            store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (?, ?, ?)",
                                               dao::dbFailOnError,
                                               {dao::Variant(k), dao::Variant(std::to_string(k)),
                                                dao::Variant("Chapitre " + std::to_string(k))});
        tr.Valider();
    }
    bool Quitter_et_oublier() {
        const bool fin = Quitter();
        Messages();
        return fin;
    }

    fs::path racine, image, point;
    std::string boucle;
    bool monte = false;
};

// Every way on the disk itself: the first start on an empty folder, the quit's copy, the
// put-back of the last copy, the quit's kept copy of a book that is not its continuation,
// an empty book where the folder keeps nothing, the repair that loses rows.
TEST_P(Disque_reel, Chaque_voie_marche_sur_ce_disque) {
    // The first start: the folder made, its code shown, the book made.
    ASSERT_TRUE(Demarrer()) << code_fin << " " << (h.boxes().empty() ? "" : h.boxes().back().text);
    shell::Enregistrer_fenetres_maintenance();
    Messages();
    Ajouter_chapitres(1500);
    ASSERT_TRUE(Quitter_et_oublier());
    const fs::path copie = dossier / "ARCHIVES" / "ZEM_BASE.MDB";
    ASSERT_TRUE(fs::exists(copie));
    const std::string derniere = Contenu(copie);

    // The put-back of the last copy, the book's header damaged.
    test_commun::Ecrire_dans_le_fichier((dossier / "ZEM_BASE.MDB").string(), 0, "pas un livre....");
    const std::string abime = Contenu(dossier / "ZEM_BASE.MDB");
    h.answer(forms::vbYes);
    ASSERT_TRUE(Redemarrer()) << (h.boxes().empty() ? "" : h.boxes().back().text);
    std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    EXPECT_NE(m.back().find("a été remise à la place de la base"), std::string::npos) << m.back();
    EXPECT_EQ(Chapitres(), 1500);
    const std::vector<fs::path> remplacees = Commencant(dossier, "ZEM_BASE_REMPLACEE_");
    ASSERT_EQ(remplacees.size(), 1u);
    EXPECT_TRUE(Contenu(remplacees[0]) == abime);

    // Its quit keeps the last copy under a dated name.
    ASSERT_TRUE(Quitter_et_oublier());
    std::vector<fs::path> gardees = Commencant(dossier / "ARCHIVES", "2");
    ASSERT_EQ(gardees.size(), 1u);
    EXPECT_TRUE(Contenu(gardees[0]) == derniere);

    // The repair that loses rows: No to the offer, then the repair.
    ASSERT_TRUE(Redemarrer());
    Messages();
    ASSERT_TRUE(Quitter_et_oublier());
    // Another program's write within the tick of the disk's clock after the quit looks as
    // the quit left the book: exFAT through its user-space driver stamps to the second,
    // vfat to two. The damage comes later, as a failing disk's would.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    test_commun::Abimer_page((dossier / "ZEM_BASE.MDB").string(), "Chapitres", 3);
    h.answer(forms::vbNo);
    h.on_show<shell::Mecano>([](shell::Mecano& w) { w.SSCommand2(0).User_click(); });
    EXPECT_FALSE(Redemarrer());
    m = Messages();
    ASSERT_FALSE(m.empty());
    std::string tout;
    for (const std::string& x : m) tout += x + "\n----\n";
    EXPECT_NE(m.back().find("réparée, mais des lignes n'ont pas pu être récupérées"), std::string::npos) << tout;
    EXPECT_EQ(Commencant(dossier, "ZEM_BASE_AVANT_REPARATION_").size(), 1u);
    ASSERT_TRUE(Redemarrer());
    Messages();
    EXPECT_LT(Chapitres(), 1500);
    ASSERT_TRUE(Quitter_et_oublier());

    // An empty book where the folder keeps nothing of earlier books.
    for (const fs::path& p : Commencant(dossier, "ZEM_BASE")) fs::remove(p);
    // A file a user-space driver still sees open stays under a hidden name of its own.
    std::error_code ec;
    fs::remove_all(dossier / "ARCHIVES", ec);
    ASSERT_TRUE(Redemarrer()) << (h.boxes().empty() ? "" : h.boxes().back().text);
    EXPECT_EQ(Chapitres(), 0);
    for (const auto& e : fs::directory_iterator(dossier)) EXPECT_FALSE(rt::Est_provisoire(e.path().filename().string()));
}

// The files kept, each on a mount of its own and pruned on the next: the disk numbers its
// files afresh at each mount, and the record still knows them; three stay.
TEST_P(Disque_reel, Le_nombre_de_copies_gardees_tient_d_un_montage_a_l_autre) {
    fs::create_directories(dossier / "ARCHIVES");
    const char* noms[] = {"ARCHIVES/20240101_000000_COPIE.ZEM", "ARCHIVES/20240102_000000_COPIE.ZEM",
                          "ARCHIVES/20240103_000000_COPIE.ZEM", "ARCHIVES/20240104_000000_COPIE.ZEM",
                          "ARCHIVES/20240105_000000_COPIE.ZEM", "ARCHIVES/20240106_000000_COPIE.ZEM"};
    for (size_t k = 0; k < std::size(noms); ++k) {
        SCOPED_TRACE(noms[k]);
        Ecrire(dossier / noms[k], std::string(100000, char('a' + k)));
        shell::Noter_copie_gardee(dossier, dossier / noms[k], true, false);
        ASSERT_TRUE(Remonter());
        const std::vector<fs::path> attendu = k < 3 ? std::vector<fs::path>{} : std::vector<fs::path>{dossier / noms[k - 3]};
        EXPECT_EQ(shell::Elaguer_copies_gardees(dossier), attendu);
    }
    std::vector<std::string> restent;
    for (const auto& e : fs::directory_iterator(dossier / "ARCHIVES")) restent.push_back(e.path().filename().string());
    std::sort(restent.begin(), restent.end());
    EXPECT_EQ(restent, (std::vector<std::string>{"20240104_000000_COPIE.ZEM", "20240105_000000_COPIE.ZEM",
                                                 "20240106_000000_COPIE.ZEM"}));
}

INSTANTIATE_TEST_SUITE_P(Disques, Disque_reel, ::testing::Values("exfat", "vfat"));

}  // namespace
}  // namespace test_shell
