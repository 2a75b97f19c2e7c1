// A file put under a database file's name: on a disk whose files have one name only,
// beside journal files that are not its own, with the folder's sync failing at each step,
// and what a replacement stopped midway leaves, a clerk's own link left alone.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/panne_fichier.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "tests/commun/base_abimee.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
namespace fs = std::filesystem;

namespace {

nlink_t noms(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? st.st_nlink : 0;
}

void ecrire(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }

class Placement : public DaoTest {
protected:
    void SetUp() override {
        DaoTest::SetUp();
        ws.BeginTrans();
        for (int k = 0; k < 300; ++k) add_depense("05/01/2024", k % 7, k);
        ws.CommitTrans();
        db.Close();
        livre = read_file(path);
        // Another book, the one put in its place: five rows.
        autre = (dir / "autre.mdb").string();
        dao::Database a = ws.CreateDatabase(autre);
        create_schema(a);
        a.Execute("INSERT INTO Depenses (montant) VALUES (1), (2), (3), (4), (5)", dao::dbFailOnError);
        a.Close();
        copie = read_file(autre);
        fs::remove(autre);
    }

    // A temporary file of the program beside the book, holding the other book.
    std::unique_ptr<rt::Fichier_provisoire> nouveau() const {
        auto p = std::make_unique<rt::Fichier_provisoire>(dir);
        EXPECT_EQ(::pwrite(p->Descripteur(), copie.data(), copie.size(), 0), ssize_t(copie.size()));
        return p;
    }
    // The rows of Depenses in the file, -1 when it cannot be read.
    int64_t lignes(const std::string& fichier) {
        try {
            dao::Database d = ws.OpenDatabase(fichier);
            const int64_t n = d.OpenRecordset("SELECT count(*) FROM Depenses")(0).Long();
            d.Close();
            return n;
        } catch (const dao::Erreur&) {
            return -1;
        }
    }
    // Nothing of the program's own is left in the folder: no temporary file, no note.
    void rien_de_reste() const {
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string nom = e.path().filename().string();
            EXPECT_FALSE(rt::Est_provisoire(nom)) << nom;
            EXPECT_FALSE(nom.starts_with(".tamervila")) << nom;
        }
    }
    std::string garde() const { return (dir / "base_gardee.mdb").string(); }
    // A replacement of the book stopped (its process killed) once the book is kept under
    // garde(), on a disk with links or without, `avant` run first in that process.
    bool Arrete_une_fois_garde(bool liens, const std::function<void()>& avant = {}) const {
        const pid_t enfant = ::fork();
        if (enfant < 0) return false;
        if (enfant == 0) {
            if (avant) avant();
            std::optional<dao::Disque_sans_liens> sans_liens;
            if (!liens) sans_liens.emplace();
            auto n = nouveau();
            try {
                dao::DBEngine::Remplacer_en_gardant(*n, path, garde(), [](std::string_view etape) {
                    if (etape == "garde") ::_exit(3);
                });
            } catch (...) {
            }
            ::_exit(2);
        }
        int statut = 0;
        ::waitpid(enfant, &statut, 0);
        return WIFEXITED(statut) && WEXITSTATUS(statut) == 3;
    }

    std::string livre, copie, autre;
};

// On a disk whose files have one name only (a link refused as vfat refuses it), the book
// replaced is kept by a copy of its bytes, proved, under its kept name with its journal;
// each link or rename failing in turn leaves the book, its journal and the copy to put in
// place where they were, and no kept file.
TEST_F(Placement, Un_disque_sans_liens_garde_le_livre_par_une_copie_prouvee) {
    dao::Disque_sans_liens sans_liens;
    ecrire(path + "-journal", std::string(1, '\0') + "journal");
    long renommages = 0;
    {
        auto n = nouveau();
        dao::Compter_operations_fichier();
        const dao::Mise_en_place fait = dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
        renommages = dao::Operations_fichier_comptees(dao::Operation_fichier::Renommage);
        EXPECT_EQ(fait.gardee, garde());
        EXPECT_TRUE(fait.ecartes.empty());
    }
    EXPECT_TRUE(read_file(garde()) == livre);
    EXPECT_EQ(read_file(garde() + "-journal"), std::string(1, '\0') + "journal");
    EXPECT_FALSE(fs::exists(path + "-journal"));
    EXPECT_TRUE(read_file(path) == copie);
    EXPECT_EQ(noms(path), 1u);
    EXPECT_EQ(noms(garde()), 1u);
    rien_de_reste();
    // The kept copy's name, its own rename, the journal's move, the new file's rename.
    ASSERT_EQ(renommages, 4);
    for (long k = 1; k <= renommages; ++k) {
        SCOPED_TRACE(k);
        ecrire(path, livre);
        ecrire(path + "-journal", "journal");
        fs::remove(garde());
        fs::remove(garde() + "-journal");
        auto n = nouveau();
        dao::Panne_fichier_injectee panne(k, dao::Operation_fichier::Renommage, dao::Panne::Disque_plein);
        EXPECT_EQ(error_of([&] { dao::DBEngine::Remplacer_en_gardant(*n, path, garde()); }), dao::errDiskFull);
        EXPECT_TRUE(read_file(path) == livre);
        EXPECT_EQ(read_file(path + "-journal"), "journal");
        EXPECT_FALSE(fs::exists(garde()));
        EXPECT_FALSE(fs::exists(garde() + "-journal"));
        EXPECT_TRUE(read_file(n->Chemin().string()) == copie);
    }
}

// A sync of the folder that fails, at each step where the layer syncs it, stops the
// replacement: the book is where it was with its journal, nothing kept, the failure told
// as what it is, with the folder; on a disk with links and on one without.
TEST_F(Placement, Une_synchronisation_du_dossier_qui_echoue_arrete_le_remplacement_a_chaque_etape) {
    for (const bool liens : {true, false}) {
        SCOPED_TRACE(liens ? "liens" : "sans liens");
        std::optional<dao::Disque_sans_liens> sans_liens;
        if (!liens) sans_liens.emplace();
        auto remettre = [&] {
            ecrire(path, livre);
            ecrire(path + "-journal", "journal");
            for (const std::string& f : {garde(), garde() + "-journal"}) fs::remove(f);
        };
        remettre();
        long syncs = 0;
        {
            auto n = nouveau();
            dao::Compter_operations_fichier();
            dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
            syncs = dao::Operations_fichier_comptees(dao::Operation_fichier::Synchronisation_dossier);
        }
        // The note's, before anything moves; before the rename and after it; the note's
        // again once it is removed.
        ASSERT_EQ(syncs, 4);
        for (const dao::Panne panne : {dao::Panne::Entree_sortie, dao::Panne::Disque_plein})
            for (long k = 1; k < syncs; ++k) {
                SCOPED_TRACE(k);
                remettre();
                auto n = nouveau();
                std::string dit;
                long numero = 0;
                {
                    dao::Panne_fichier_injectee p(k, dao::Operation_fichier::Synchronisation_dossier, panne);
                    try {
                        dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
                    } catch (const dao::Erreur& e) {
                        numero = e.Number;
                        dit = e.Description;
                    }
                }
                EXPECT_EQ(numero, panne == dao::Panne::Disque_plein ? dao::errDiskFull : dao::errDiskIO) << dit;
                EXPECT_NE(dit.find("synchronisé"), std::string::npos) << dit;
                EXPECT_TRUE(read_file(path) == livre);
                EXPECT_EQ(read_file(path + "-journal"), "journal");
                EXPECT_EQ(noms(path), 1u);
                EXPECT_FALSE(fs::exists(garde()));
                EXPECT_FALSE(fs::exists(garde() + "-journal"));
            }
        // The last, once the file is in place and the note removed, stops nothing: a note
        // the disk would show again names a book no longer there, which a start leaves.
        remettre();
        auto n = nouveau();
        dao::Panne_fichier_injectee p(syncs, dao::Operation_fichier::Synchronisation_dossier, dao::Panne::Entree_sortie);
        EXPECT_EQ(dao::DBEngine::Remplacer_en_gardant(*n, path, garde()).gardee, garde());
        EXPECT_FALSE(dao::Panne_fichier_en_attente());
        EXPECT_TRUE(read_file(path) == copie);
        EXPECT_TRUE(read_file(garde()) == livre);
        EXPECT_EQ(read_file(garde() + "-journal"), "journal");
    }
    rien_de_reste();
}

// The sync of the folder that fails after the rename, the last step: a file replaced and
// not kept cannot come back, and the error says so in a way the caller tests, its type
// naming the file that holds the name, that one was replaced and that none was kept. Where
// the step can be taken back (the file replaced was kept, or no file stood there) it is,
// and the error is an ordinary one.
TEST_F(Placement, La_synchronisation_qui_echoue_apres_le_renommage_dit_que_le_nouveau_fichier_a_pris_le_nom) {
    const std::string vide = (dir / "vide.mdb").string();
    struct Cas {
        const char* nom;
        std::function<void()> faire;
        std::string cible;          // the name taken
        bool reste_nouveau;         // the new file holds that name after the failure
        std::string avant, apres;  // its content before, and after the failure
    };
    std::unique_ptr<rt::Fichier_provisoire> n;
    const Cas cas[] = {
        {"remplacé sans garder", [&] { dao::DBEngine::Remplacer_en_gardant(*n, path, ""); }, path, true, livre, copie},
        {"remplacé en gardant", [&] { dao::DBEngine::Remplacer_en_gardant(*n, path, garde()); }, path, false, livre,
         livre},
        {"nom libre", [&] { dao::DBEngine::CompactDatabase(path, vide); }, vide, false, "", ""},
    };
    for (const dao::Panne panne : {dao::Panne::Entree_sortie, dao::Panne::Disque_plein})
        for (const Cas& c : cas) {
            SCOPED_TRACE(c.nom);
            auto remettre = [&] {
                ecrire(path, livre);
                for (const std::string& f : {garde(), vide}) fs::remove(f);
                if (!c.avant.empty()) ecrire(c.cible, c.avant);
                n = nouveau();
            };
            // The syncs of the folder the step makes: the last comes after the rename.
            remettre();
            dao::Compter_operations_fichier();
            // A step that noted what it does syncs the folder once more, after the note's removal.
            bool note = false;
            dao::Freiner_operations_fichier(dao::Operation_fichier::Synchronisation_dossier,
                                            [&] { note = note || fs::exists(dir / ".tamervila.mise_en_place"); });
            c.faire();
            dao::Freiner_operations_fichier(dao::Operation_fichier::Synchronisation_dossier, {});
            const long syncs = dao::Operations_fichier_comptees(dao::Operation_fichier::Synchronisation_dossier) - (note ? 1 : 0);
            ASSERT_GE(syncs, 2);
            remettre();
            long numero = 0;
            std::string dit;
            bool apres = false;
            {
                dao::Panne_fichier_injectee p(syncs, dao::Operation_fichier::Synchronisation_dossier, panne);
                try {
                    c.faire();
                } catch (const dao::Erreur_apres_mise_en_place& e) {
                    apres = true;
                    numero = e.Number;
                    dit = e.Description;
                    EXPECT_EQ(e.Fichier, c.cible);
                    EXPECT_TRUE(e.Remplace);
                    EXPECT_TRUE(e.Gardee.empty()) << e.Gardee;
                } catch (const dao::Erreur& e) {
                    numero = e.Number;
                    dit = e.Description;
                }
            }
            EXPECT_EQ(apres, c.reste_nouveau) << dit;
            EXPECT_EQ(numero, panne == dao::Panne::Disque_plein ? dao::errDiskFull : dao::errDiskIO) << dit;
            EXPECT_NE(dit.find("synchronisé"), std::string::npos) << dit;
            if (c.apres.empty()) EXPECT_FALSE(fs::exists(c.cible));
            else EXPECT_TRUE(read_file(c.cible) == c.apres);
            EXPECT_FALSE(fs::exists(garde()));
            n.reset();
            rien_de_reste();
        }
}

// Journal files that a writer of another book left beside a name where no book stands
// (the book moved out): a rollback journal holding pages of a transaction cut short, a
// write-ahead log with its shared memory. The file that takes the name, made anew or put
// back, is read as it is, never mixed with them: they are set aside, under a name that says
// so, as they were, and named.
TEST_F(Placement, Les_journaux_d_un_autre_livre_sont_ecartes_avant_qu_un_fichier_prenne_le_nom) {
    struct Cas {
        const char* nom;
        bool wal;
        std::vector<std::string> journaux;
    };
    const Cas cas[] = {{"journal", false, {"-journal"}}, {"wal", true, {"-wal", "-shm"}}};
    const std::string modele = (dir / "modele.mdb").string();
    ecrire(modele, copie);
    for (const Cas& c : cas)
        for (const bool remise : {false, true}) {
            SCOPED_TRACE(std::string(c.nom) + (remise ? " remise" : " base vide"));
            // The other book's writer stops midway; the book is moved out of the folder.
            ecrire(path, livre);
            test_commun::Laisser_un_ecrivain_arrete(
                path, "UPDATE Depenses SET montant = montant + 1000, objet = hex(randomblob(200))", c.wal);
            std::vector<std::string> laisses;
            for (const std::string& j : c.journaux) {
                ASSERT_TRUE(fs::exists(path + j));
                laisses.push_back(read_file(path + j));
            }
            fs::rename(path, dir / "ailleurs.mdb");

            dao::Mise_en_place fait;
            if (remise) {
                auto n = nouveau();
                fait = dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
                EXPECT_TRUE(fait.gardee.empty());
            } else {
                fait = dao::DBEngine::CompactDatabase(modele, path);
            }
            ASSERT_EQ(fait.ecartes.size(), c.journaux.size());
            for (size_t i = 0; i < c.journaux.size(); ++i) {
                EXPECT_FALSE(fs::exists(path + c.journaux[i]));
                EXPECT_TRUE(fait.ecartes[i].ends_with(c.journaux[i])) << fait.ecartes[i];
                EXPECT_NE(fs::path(fait.ecartes[i]).filename().string().find("_ECARTE_"), std::string::npos);
                EXPECT_TRUE(read_file(fait.ecartes[i]) == laisses[i]);
            }
            EXPECT_EQ(lignes(path), 5);
            EXPECT_NO_THROW(dao::DBEngine::CheckDatabase(path));
            rien_de_reste();
            for (const std::string& e : fait.ecartes) fs::remove(e);
            fs::remove(dir / "ailleurs.mdb");
            fs::remove(path);
        }
}

// A replacement stopped midway (the process killed once the book was kept and its journal
// moved): the next start's cleaning takes back the name it made and the journal, on a disk
// with links and on one without; a second name of the book that the clerk made is left.
TEST_F(Placement, Seul_le_second_nom_que_le_programme_a_fait_est_retire) {
    const fs::path lien_du_commis = dir / "mon_livre.mdb";
    const fs::path pareil = dir / "ZEM_BASE_REMPLACEE_20240105_101010.MDB";
    for (const bool liens : {true, false}) {
        SCOPED_TRACE(liens ? "liens" : "sans liens");
        ecrire(path, livre);
        ecrire(path + "-journal", "journal");
        for (const fs::path& l : {lien_du_commis, pareil}) {
            fs::remove(l);
            fs::create_hard_link(path, l);
        }
        ASSERT_TRUE(Arrete_une_fois_garde(liens));
        ASSERT_TRUE(fs::exists(garde()));
        EXPECT_FALSE(fs::exists(path + "-journal"));

        // What the next start cleans: the program's temporary files, then what the note names.
        rt::Supprimer_provisoires(dir);
        const std::vector<std::string> retires = dao::DBEngine::Reprendre_mise_en_place(path).retires;
        EXPECT_EQ(retires, std::vector<std::string>{garde()});
        EXPECT_FALSE(fs::exists(garde()));
        EXPECT_FALSE(fs::exists(garde() + "-journal"));
        EXPECT_EQ(read_file(path + "-journal"), "journal");
        EXPECT_TRUE(read_file(path) == livre);
        EXPECT_TRUE(fs::equivalent(lien_du_commis, path));
        EXPECT_TRUE(fs::equivalent(pareil, path));
        // Once cleaned, nothing more is taken: the clerk's names stay whatever comes.
        EXPECT_TRUE(dao::DBEngine::Reprendre_mise_en_place(path).retires.empty());
        EXPECT_EQ(noms(path), 3u);
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_FALSE(rt::Est_provisoire(e.path().filename().string())) << e.path();
    }
}

// The placement's note, on the disk before anything moves and its removal on the disk after
// it: at each sync of the folder, the kept name and the note as they stand.
TEST_F(Placement, Le_dossier_de_la_note_est_synchronise_avant_le_premier_deplacement_et_apres_son_retrait) {
    ecrire(path + "-journal", "journal");
    const fs::path note = dir / ".tamervila.mise_en_place";
    struct Vu {
        bool garde, journal_deplace, note;
    };
    std::vector<Vu> vus;
    {
        auto n = nouveau();
        dao::Compter_operations_fichier();
        dao::Freiner_operations_fichier(dao::Operation_fichier::Synchronisation_dossier, [&] {
            vus.push_back({fs::exists(garde()), fs::exists(garde() + "-journal"), fs::exists(note)});
        });
        dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
        dao::Freiner_operations_fichier(dao::Operation_fichier::Synchronisation_dossier, {});
    }
    ASSERT_GE(vus.size(), 2u);
    EXPECT_TRUE(!vus.front().garde && !vus.front().journal_deplace && vus.front().note);
    EXPECT_TRUE(vus.back().garde && vus.back().journal_deplace && !vus.back().note);
    EXPECT_EQ(vus.size(), 4u);
    EXPECT_EQ(read_file(garde() + "-journal"), "journal");
    rien_de_reste();
}

// The kept name already taken (a file of the clerk's under it): the link refuses it, and a
// process killed while it takes that step back leaves a note that names none of it; the
// next start takes nothing of the clerk's.
TEST_F(Placement, La_reprise_ne_retire_jamais_le_fichier_qui_portait_deja_le_nom_garde) {
    ecrire(path + "-journal", "journal");
    ecrire(garde(), "le fichier du commis");
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        dao::Compter_operations_fichier();
        // Killed at the first operation after the link was tried: the take-back's.
        dao::Freiner_operations_fichier(dao::Operation_fichier::Toute, [] {
            if (dao::Operations_fichier_comptees(dao::Operation_fichier::Renommage) > 0) ::_exit(3);
        });
        auto n = nouveau();
        try {
            dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
        } catch (...) {
        }
        ::_exit(2);
    }
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 3);
    rt::Supprimer_provisoires(dir);
    const dao::DBEngine::Reprise r = dao::DBEngine::Reprendre_mise_en_place(path);
    EXPECT_TRUE(r.retires.empty());
    EXPECT_TRUE(r.restes.empty());
    EXPECT_EQ(read_file(garde()), "le fichier du commis");
    EXPECT_TRUE(read_file(path) == livre);
    EXPECT_EQ(read_file(path + "-journal"), "journal");
    fs::remove(garde());
    rien_de_reste();
}

// A take-back whose journal cannot go back (the disk refusing every rename from the new
// file's on): the journal stays beside the kept name, which stays, the note too, and the
// error says so; a start while the disk still refuses keeps them and names the journal; the
// next one puts it back and removes the kept name.
TEST_F(Placement, Une_reprise_qui_echoue_garde_sa_note_et_le_dit) {
    const fs::path note = dir / ".tamervila.mise_en_place";
    for (const bool liens : {true, false}) {
        SCOPED_TRACE(liens ? "liens" : "sans liens");
        std::optional<dao::Disque_sans_liens> sans_liens;
        if (!liens) sans_liens.emplace();
        ecrire(path, livre);
        ecrire(path + "-journal", "journal");
        {
            auto n = nouveau();
            // The kept name (1; its copy's rename too, 2, on a disk without links), the journal
            // moved, the new file's rename, and every rename after it.
            dao::Panne_fichier_injectee panne(liens ? 3 : 4, dao::Operation_fichier::Renommage,
                                              dao::Panne::Entree_sortie, dao::Duree::Durable);
            try {
                dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
                ADD_FAILURE() << "la mise en place a réussi";
            } catch (const dao::Erreur& e) {
                EXPECT_EQ(e.Number, dao::errDiskIO);
                EXPECT_NE(e.Description.find("'" + garde() + "-journal' n'a pas pu être remis à côté de '" + path +
                                             "' : il le sera au prochain démarrage."),
                          std::string::npos)
                    << e.Description;
            }
            EXPECT_TRUE(read_file(path) == livre);
            EXPECT_TRUE(read_file(garde()) == livre);
            EXPECT_EQ(read_file(garde() + "-journal"), "journal");
            EXPECT_TRUE(fs::exists(note));
            const dao::DBEngine::Reprise r = dao::DBEngine::Reprendre_mise_en_place(path);
            EXPECT_EQ(r.restes, std::vector<std::string>{garde() + "-journal"});
            EXPECT_TRUE(r.retires.empty());
            EXPECT_TRUE(fs::exists(note));
            EXPECT_TRUE(fs::exists(garde()));
        }
        const dao::DBEngine::Reprise r = dao::DBEngine::Reprendre_mise_en_place(path);
        EXPECT_TRUE(r.restes.empty());
        EXPECT_EQ(r.retires, std::vector<std::string>{garde()});
        EXPECT_EQ(read_file(path + "-journal"), "journal");
        EXPECT_FALSE(fs::exists(garde()));
        EXPECT_FALSE(fs::exists(garde() + "-journal"));
        EXPECT_TRUE(read_file(path) == livre);
        rien_de_reste();
    }
}

// A placement stopped midway on a disk that numbers its files afresh at each mount, then
// mounted again: the next start still knows the book and the name it made, and takes them back.
TEST_F(Placement, La_reprise_reconnait_ses_fichiers_apres_un_nouveau_montage) {
    struct Remis {
        ~Remis() { rt::Simuler_remontages(0); }
    } remis;
    ecrire(path + "-journal", "journal");
    ASSERT_TRUE(Arrete_une_fois_garde(false, [] { rt::Simuler_remontages(1); }));
    rt::Simuler_remontages(2);
    rt::Supprimer_provisoires(dir);
    EXPECT_EQ(dao::DBEngine::Reprendre_mise_en_place(path).retires, std::vector<std::string>{garde()});
    EXPECT_EQ(read_file(path + "-journal"), "journal");
    EXPECT_FALSE(fs::exists(garde()));
    rien_de_reste();
}

// A rename that fails is told as what it is, with the file: a full disk as a full disk,
// a disk that fails as a disk error, never as a permission refused.
TEST_F(Placement, Un_renommage_qui_echoue_est_dit_comme_ce_qu_il_est) {
    const struct {
        dao::Panne panne;
        long numero;
        const char* debut;
    } cas[] = {{dao::Panne::Disque_plein, dao::errDiskFull, "Disque plein : "},
               {dao::Panne::Entree_sortie, dao::errDiskIO, "Erreur de disque ou de réseau : "}};
    for (const auto& c : cas) {
        auto n = nouveau();
        // The new file's rename, the second after the book's kept name.
        dao::Panne_fichier_injectee panne(2, dao::Operation_fichier::Renommage, c.panne);
        try {
            dao::DBEngine::Remplacer_en_gardant(*n, path, garde());
            ADD_FAILURE() << "pas d'erreur";
        } catch (const dao::Erreur& e) {
            EXPECT_EQ(e.Number, c.numero);
            EXPECT_TRUE(e.Description.starts_with(c.debut)) << e.Description;
            EXPECT_NE(e.Description.find("'" + path + "'"), std::string::npos) << e.Description;
        }
        EXPECT_TRUE(read_file(path) == livre);
        EXPECT_FALSE(fs::exists(garde()));
    }
}

// The repair syncs its repaired file before it checks it: a sync that fails stops the
// repair, the book as it was.
TEST_F(Placement, La_reparation_arrete_sur_la_synchronisation_de_son_fichier_qui_echoue) {
    const std::string travail = (dir / "prov.mdb").string();
    dao::Compter_operations_fichier();
    ecrire(dir / "copie.mdb", livre);
    dao::DBEngine::RepairDatabase((dir / "copie.mdb").string(), travail, garde());
    const long syncs = dao::Operations_fichier_comptees(dao::Operation_fichier::Synchronisation);
    ASSERT_GE(syncs, 1);
    for (long k = 1; k <= syncs; ++k) {
        SCOPED_TRACE(k);
        dao::Panne_fichier_injectee panne(k, dao::Operation_fichier::Synchronisation, dao::Panne::Entree_sortie);
        EXPECT_EQ(error_of([&] { dao::DBEngine::RepairDatabase(path, travail, garde()); }), dao::errDiskIO);
        EXPECT_TRUE(read_file(path) == livre);
        EXPECT_FALSE(fs::exists(travail));
    }
}

}  // namespace
