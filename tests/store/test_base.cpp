#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/panne.h"
#include "platform/forms/evenement.h"
#include "platform/forms/msgbox.h"
#include "platform/runtime/chaines.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/schema.h"
#include "tests/commun/base_abimee.h"
#include "tests/store/base_test.h"
#include "tests/store/boites.h"

using namespace store;
using test_store::Boites;
using test_store::Dossier_test;
namespace fs = std::filesystem;

namespace {

std::vector<dao::Recordset*> Tables_partagees(Etat& e) {
    return {&e.Table_fournisseurs, &e.Table_produits, &e.Table_agents, &e.Table_chapitres, &e.Table_banques,
            &e.Table_recettes,     &e.Table_depenses, &e.Table_remb,   &e.Table_articles,  &e.Table_tampon,
            &e.Table_textes,       &e.Table_transf,   &e.Table_fonctions, &e.Table_mdps,   &e.Table_permn};
}

std::string Contenu(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

struct Champ_attendu {
    const char* nom;
    dao::TypeChamp type;
    int taille;  // Text only
    dao::Variant defaut;
};

using T = dao::TypeChamp;

// What the first open throws when it fails: nothing when it opens.
std::optional<Echec_ouverture> Echec_du_premier_open() {
    try {
        Ouvrir_base();
    } catch (const Echec_ouverture& e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace

using Ouvrir_base_test = Dossier_test;

TEST_F(Ouvrir_base_test, ajoute_les_tables_manquantes_une_seule_fois) {
    Installer_base();
    Ouvrir_base();
    Etat& e = etat();
    EXPECT_TRUE(Boites().empty());
    EXPECT_TRUE(fs::is_directory(dossier / "ARCHIVES"));
    for (dao::Recordset* rs : Tables_partagees(e)) EXPECT_TRUE(rs->IsOpen());
    EXPECT_EQ(e.Table_banques.RecordCount(), Table_du_schema("BANQUES").Lignes_initiales.size());

    // The three tables, exactly with these fields, and no index.
    const std::vector<std::pair<const char*, std::vector<Champ_attendu>>> tables = {
        {"Benefs",
         {{"Num", T::Long, 0, 0}, {"Num_Bord", T::Long, 0, -1}, {"Num_Dep", T::Long, 0, -1},
          {"Montant", T::Double, 0, 0}, {"Nom", T::Text, 20, {}}, {"Prenom", T::Text, 20, {}},
          {"CCP", T::Long, 0, 0}, {"Clef", T::Text, 4, {}}}},
        {"Passif",
         {{"Num", T::Long, 0, 0}, {"Num_Agent", T::Long, 0, -1}, {"Date", T::Date, 0, {}},
          {"N_Article", T::Long, 0, -1}, {"Objet", T::Text, 35, {}}, {"Montant", T::Double, 0, 0},
          {"Remb", T::Double, 0, 0}, {"Solde", T::Double, 0, 0}}},
        {"Prelevmt",
         {{"Num", T::Integer, 0, 0}, {"Fichier", T::Text, 80, {}}, {"Nombre", T::Integer, 0, 0},
          {"Total", T::Double, 0, 0}, {"N_CCP", T::Long, 0, 0}, {"Date", T::Date, 0, {}}}},
    };
    for (const auto& [table, champs] : tables) {
        const dao::TableDef def = e.Base_donnees.TableDefs(table);
        ASSERT_EQ(def.Fields.size(), champs.size()) << table;
        EXPECT_TRUE(def.Indexes.empty()) << table;
        for (std::size_t i = 0; i < champs.size(); ++i) {
            const dao::FieldDef& f = def.Fields[i];
            EXPECT_EQ(f.Name, champs[i].nom) << table;
            EXPECT_EQ(f.Type, champs[i].type) << table << "." << f.Name;
            if (f.Type == T::Text) {
                EXPECT_EQ(f.Size, champs[i].taille) << table << "." << f.Name;
                EXPECT_TRUE(f.AllowZeroLength) << table << "." << f.Name;
                EXPECT_FALSE(f.Required) << table << "." << f.Name;
            }
            EXPECT_EQ(f.DefaultValue.is_null(), champs[i].defaut.is_null()) << table << "." << f.Name;
            EXPECT_EQ(f.DefaultValue.to_double(), champs[i].defaut.to_double()) << table << "." << f.Name;
        }
    }

    // A row of the added table and a file of the archive folder survive the next open.
    dao::Recordset passif = e.Base_donnees.OpenRecordset("Passif");
    passif.AddNew();
    passif("Num") = 1;
    passif("Objet") = "Pret ancien";
    passif.Update();
    std::ofstream(dossier / "ARCHIVES" / "ZEM_BASE.MDB") << "copie";
    const std::size_t tables_avant = e.Base_donnees.TableNames().size();
    Fermer_base();

    Ouvrir_base();
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(e.Base_donnees.TableNames().size(), tables_avant);
    dao::Recordset relu = e.Base_donnees.OpenRecordset("select * from Passif");
    ASSERT_EQ(relu.RecordCount(), 1);
    EXPECT_EQ(relu("Objet").Text(), "Pret ancien");
    EXPECT_EQ(relu("Num_Agent").Long(), -1);
    EXPECT_EQ(Contenu(dossier / "ARCHIVES" / "ZEM_BASE.MDB"), "copie");
}

// A book made before Depenses.flag_totaux gets it at every open that finds it
// missing, also after it was replaced by an older one in the same process,
// before the shared recordsets open on it.
TEST_F(Ouvrir_base_test, ajoute_le_champ_manquant_a_chaque_ouverture) {
    Installer_base();
    for (int fois = 0; fois < 2; ++fois) {
        {
            dao::Database b = Ouvrir(base);
            b.Execute("ALTER TABLE Depenses DROP COLUMN flag_totaux", dao::dbFailOnError);
            b.Close();
        }
        Ouvrir_base();
        Etat& e = etat();
        EXPECT_TRUE(Boites().empty());
        e.Table_depenses.AddNew();
        e.Table_depenses("Type_Dep") = 1;
        e.Table_depenses("flag_totaux") = 1;
        e.Table_depenses.Update();
        Fermer_base();
    }
}

// A file that cannot be opened goes to the shell as the file's failure (the shell tells
// it, offers the repair and ends: tests/shell/test_echec_ouverture.cpp), and a file that
// is no database at all as one that is no book of the program (errFormat: no repair can
// make it one); the file as it was.
TEST_F(Ouvrir_base_test, fichier_absent_ou_abime_remonte_l_erreur_du_fichier) {
    struct Cas {
        const char* nom;
        const char* contenu;  // nullptr: no file at all
        long erreur;
        Echec_ouverture::Ou endroit;
    };
    const Cas cas[] = {{"absent", nullptr, dao::errFileNotFound, Echec_ouverture::Ou::Fichier},
                       {"texte", "ceci n'est pas une base", errFormat, Echec_ouverture::Ou::Livre}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove(base);
        if (c.contenu) std::ofstream(base) << c.contenu;
        test_store::Effacer_boites();

        const std::optional<Echec_ouverture> echec = Echec_du_premier_open();
        ASSERT_TRUE(echec);
        EXPECT_EQ(echec->Number, c.erreur);
        EXPECT_FALSE(echec->Description.empty());
        EXPECT_EQ(echec->Endroit, c.endroit);
        EXPECT_TRUE(std::string(echec->Lieu().file_name()).ends_with("store/base.cpp")) << echec->Lieu().file_name();
        EXPECT_TRUE(Boites().empty());
        EXPECT_FALSE(etat().Base_donnees.IsOpen());
        // Nothing written into what was there.
        if (c.contenu) EXPECT_EQ(Contenu(base), c.contenu);
        else EXPECT_FALSE(fs::exists(base));
    }
}

TEST_F(Ouvrir_base_test, fermer_base_ferme_tout_et_ne_dit_rien) {
    Fermer_base();  // never opened
    Installer_base();
    Ouvrir_base();
    Etat& e = etat();
    dao::Recordset requete = e.Base_donnees.OpenRecordset("select * from AGENTS");
    Fermer_base();
    Fermer_base();  // already closed
    EXPECT_TRUE(Boites().empty());
    EXPECT_FALSE(requete.IsOpen());
    for (dao::Recordset* rs : Tables_partagees(e)) EXPECT_FALSE(rs->IsOpen());
    EXPECT_THROW(e.Table_agents.MoveFirst(), dao::Erreur);

    // A reopening gives fresh shared recordsets; the window's own stays closed.
    Ouvrir_base();
    for (dao::Recordset* rs : Tables_partagees(e)) EXPECT_TRUE(rs->IsOpen());
    EXPECT_FALSE(requete.IsOpen());
}

TEST_F(Ouvrir_base_test, echec_pendant_la_creation_d_une_table) {
    // The file holds Benefs and lacks Passif, whose creation meets a file that can no
    // longer be written.
    Installer_base();
    {
        dao::Database db = Ouvrir(base);
        db.TableDefs_Append(Table_du_schema("Benefs").Definition);
        db.Close();
    }
    dao::Injecter_panne(1, dao::Panne::Lecture_seule, dao::Duree::Durable);
    const std::optional<Echec_ouverture> echec = Echec_du_premier_open();
    dao::Retirer_panne();
    ASSERT_TRUE(echec);
    EXPECT_NE(echec->Number, 0);
    EXPECT_EQ(echec->Endroit, Echec_ouverture::Ou::Livre);  // no table-check message: the book's failure
    EXPECT_TRUE(Boites().empty());
    EXPECT_FALSE(etat().Base_donnees.IsOpen());
    // Neither Passif nor Prelevmt, after it, was added.
    dao::Database db = Ouvrir(base);
    EXPECT_THROW(db.TableDefs("Passif"), dao::Erreur);
    EXPECT_THROW(db.TableDefs("Prelevmt"), dao::Erreur);
}

TEST_F(Ouvrir_base_test, un_fichier_qui_n_est_pas_un_livre_est_refuse_sans_y_ecrire) {
    // The name of a table that the open adds, taken by a view: no release made such a
    // book. It is refused before the open adds anything, and no repair is offered.
    Installer_base();
    {
        dao::Database db = Ouvrir(base);
        db.Execute("CREATE VIEW Passif AS SELECT num FROM AGENTS", dao::dbFailOnError);
        db.Close();
    }
    const std::string avant = Contenu(base);
    const std::optional<Echec_ouverture> echec = Echec_du_premier_open();
    ASSERT_TRUE(echec);
    EXPECT_EQ(echec->Number, 3343);
    EXPECT_NE(echec->Description.find("n'est pas une base de Tamervila (vue Passif en trop)"), std::string::npos)
        << echec->Description;
    EXPECT_EQ(echec->Endroit, Echec_ouverture::Ou::Livre);
    EXPECT_TRUE(Boites().empty());
    EXPECT_TRUE(Contenu(base) == avant);
}

// A book the program closed is proved again at its next open when another program changed
// it meanwhile, whether the program reopens it as it runs or starts again: a table added
// by another program is found and the book refused, left as it is.
TEST_F(Ouvrir_base_test, un_livre_change_par_un_autre_programme_est_prouve_de_nouveau) {
    for (const bool relance : {false, true}) {
        SCOPED_TRACE(relance ? "a new start" : "a reopen");
        TearDown();
        SetUp();
        Installer_base();
        Ouvrir_base();
        Fermer_base();
        // Unchanged, it opens again.
        Ouvrir_base();
        Fermer_base();
        test_commun::Autre_programme(base.string()).Executer("CREATE TABLE notes (texte TEXT)");
        if (relance) etat().Base_ouverte_une_fois = false;
        const std::string avant = Contenu(base);
        try {
            Ouvrir_base();
            ADD_FAILURE() << "the changed book was not proved";
        } catch (const Echec_ouverture& e) {
            // A start: the shell tells the clerk what the store throws.
            ASSERT_TRUE(relance);
            EXPECT_NE(e.Description.find("table notes en trop"), std::string::npos) << e.Description;
            EXPECT_TRUE(Boites().empty());
        } catch (const dao::Erreur& e) {
            EXPECT_FALSE(relance);
            EXPECT_NE(e.Description.find("table notes en trop"), std::string::npos) << e.Description;
        }
        EXPECT_TRUE(Contenu(base) == avant);
    }
}

// Closing and reopening inside a save's transaction would throw its first part away:
// both refuse, and the transaction goes on.
TEST_F(Ouvrir_base_test, ni_fermer_ni_ouvrir_dans_une_transaction) {
    Installer_base();
    Ouvrir_base();
    Etat& e = etat();
    {
        dao::Transaction t(e.Espace_travail);
        e.Base_donnees.Execute("insert into Recettes (montant) values (12.5)", dao::dbFailOnError);
        for (auto etape : {&Fermer_base, &Ouvrir_base}) {
            try {
                etape();
                ADD_FAILURE();
            } catch (const dao::Erreur& err) {
                EXPECT_EQ(err.Number, dao::errInTransaction);
            }
        }
        EXPECT_TRUE(e.Table_recettes.IsOpen());
        e.Base_donnees.Execute("insert into Recettes (montant) values (7.5)", dao::dbFailOnError);
        t.Valider();
    }
    EXPECT_TRUE(Boites().empty());
    dao::Recordset s = e.Base_donnees.OpenRecordset("select sum(montant) as S from Recettes");
    EXPECT_DOUBLE_EQ(s("S").Double(), 20);
    Fermer_base();
    Ouvrir_base();
    EXPECT_TRUE(e.Table_recettes.IsOpen());
}

TEST_F(Ouvrir_base_test, une_base_tenue_par_un_autre_programme_n_est_pas_abimee) {
    Installer_base();
    const std::string avant = Contenu(base);
    const int attente = dao::DBEngine::LockTimeout;
    dao::DBEngine::LockTimeout = 50;
    std::optional<Echec_ouverture> echec;
    {
        test_commun::Autre_programme autre(base.string());
        autre.Executer("BEGIN EXCLUSIVE");
        echec = Echec_du_premier_open();
    }
    dao::DBEngine::LockTimeout = attente;
    // The engine's own number: the shell tells a busy file as it is, without the repair.
    ASSERT_TRUE(echec);
    EXPECT_EQ(echec->Number, dao::errLocked);
    EXPECT_TRUE(Boites().empty());
    EXPECT_EQ(Contenu(base), avant);
}

TEST_F(Ouvrir_base_test, le_dossier_des_archives_trouve_quelle_que_soit_sa_casse) {
    Installer_base();
    // A new one is its owner's only.
    Ouvrir_base();
    EXPECT_EQ(fs::status(dossier / "ARCHIVES").permissions() & fs::perms::all, fs::perms::owner_all);
    Fermer_base();
    fs::remove(dossier / "ARCHIVES");

    // One named otherwise is used as it is, never doubled.
    fs::create_directory(dossier / "archives");
    Ouvrir_base();
    Fermer_base();
    Ouvrir_base();
    EXPECT_TRUE(Boites().empty());
    std::vector<std::string> dossiers;
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.is_directory()) dossiers.push_back(e.path().filename().string());
    EXPECT_EQ(dossiers, std::vector<std::string>{"archives"});
}

// Once the start-up is past, a failed open goes back to the window that asked: no
// message, no repair, no end. The database stays closed, with every shared recordset,
// until the clerk's next event opens it again before its handler runs.
TEST_F(Ouvrir_base_test, une_reouverture_qui_echoue_revient_a_la_fenetre_et_le_prochain_evenement_rouvre) {
    Installer_base();
    Ouvrir_base();
    Etat& e = etat();
    struct Sorte {
        dao::Panne panne;
        long numero;
    };
    for (const Sorte s : {Sorte{dao::Panne::Verrou, dao::errLocked}, Sorte{dao::Panne::Entree_sortie, dao::errDiskIO},
                          Sorte{dao::Panne::Disque_plein, dao::errDiskFull}}) {
        bool ouverte = false;
        for (int etape = 1; etape < 100 && !ouverte; ++etape) {
            SCOPED_TRACE("step " + std::to_string(etape));
            Fermer_base();
            {
                dao::Panne_injectee p(etape, s.panne);
                try {
                    Ouvrir_base();
                } catch (const dao::Erreur& err) {
                    EXPECT_EQ(err.Number, s.numero);
                }
                ouverte = dao::Panne_en_attente();
            }
            if (ouverte) break;
            EXPECT_TRUE(Boites().empty());
            for (dao::Recordset* rs : Tables_partagees(e)) EXPECT_FALSE(rs->IsOpen());
            bool dans_le_gestionnaire = false;
            forms::Executer_gestionnaire([&] { dans_le_gestionnaire = e.Table_agents.IsOpen(); });
            EXPECT_TRUE(dans_le_gestionnaire);
            for (dao::Recordset* rs : Tables_partagees(e)) EXPECT_TRUE(rs->IsOpen());
        }
        EXPECT_TRUE(ouverte);
    }
}

// While another program holds the book, the clerk's events find it closed and say
// nothing (they do not wait for the lock either); the first event after the lock
// goes opens it.
TEST_F(Ouvrir_base_test, une_base_tenue_pendant_la_session_est_rouverte_des_qu_elle_est_rendue) {
    Installer_base();
    Ouvrir_base();
    Etat& e = etat();
    const int attente = dao::DBEngine::LockTimeout;
    dao::DBEngine::LockTimeout = 50;
    Fermer_base();
    {
        test_commun::Autre_programme autre(base.string());
        autre.Executer("BEGIN EXCLUSIVE");
        try {
            Ouvrir_base();
            ADD_FAILURE() << "opened";
        } catch (const dao::Erreur& err) {
            EXPECT_EQ(err.Number, dao::errLocked);
        }
        for (int i = 0; i < 2; ++i) forms::Executer_gestionnaire([] {});
        EXPECT_FALSE(e.Table_agents.IsOpen());
        EXPECT_EQ(dao::DBEngine::LockTimeout, 50);
    }
    forms::Executer_gestionnaire([] {});
    EXPECT_TRUE(e.Table_agents.IsOpen());
    EXPECT_TRUE(Boites().empty());
    dao::DBEngine::LockTimeout = attente;
}

// A window's own recordsets come back with the database: whichever step of its reopen
// failed (the database's or its own), the clerk's next event opens what was left undone.
TEST_F(Ouvrir_base_test, les_recordsets_d_une_fenetre_reviennent_avec_la_base) {
    Installer_base();
    Ouvrir_base();
    Etat& e = etat();
    dao::Recordset agents, articles;
    Recordsets_propres propres{[&] {
        agents = e.Base_donnees.OpenRecordset("select * from AGENTS");
        articles = e.Base_donnees.OpenRecordset("select * from Articles");
    }};
    bool ouverte = false;
    int echecs_de_la_base = 0, echecs_des_siens = 0;
    for (int etape = 1; etape < 100 && !ouverte; ++etape) {
        SCOPED_TRACE("step " + std::to_string(etape));
        {
            dao::Panne_injectee p(etape, dao::Panne::Verrou);
            try {
                propres.Rouvrir();
            } catch (const dao::Erreur& err) {
                EXPECT_EQ(err.Number, dao::errLocked);
            }
            ouverte = dao::Panne_en_attente();
        }
        if (ouverte) break;
        ++(e.Table_agents.IsOpen() ? echecs_des_siens : echecs_de_la_base);
        EXPECT_FALSE(articles.IsOpen());
        bool dans_le_gestionnaire = false;
        forms::Executer_gestionnaire(
            [&] { dans_le_gestionnaire = e.Table_agents.IsOpen() && agents.IsOpen() && articles.IsOpen(); });
        EXPECT_TRUE(dans_le_gestionnaire);
    }
    EXPECT_TRUE(ouverte);
    EXPECT_GT(echecs_de_la_base, 0);
    EXPECT_GT(echecs_des_siens, 0);
    EXPECT_TRUE(agents.IsOpen());
    EXPECT_TRUE(articles.IsOpen());
    EXPECT_TRUE(Boites().empty());
}
