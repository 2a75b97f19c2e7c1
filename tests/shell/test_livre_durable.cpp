// The book across releases, archives and repairs: an archive proved the program's own
// before anything of it runs, its counters and its values settled at the import, a
// repair stopped at any step, a journal left beside the book, running balances that
// someone wrote past.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "shell/dossier.h"
#include "shell/fenetres.h"
#include "shell/maintenance.h"
#include "shell/mecano.h"
#include "store/base.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/schema.h"
#include "tests/commun/base_abimee.h"
#include "tests/shell/maintenance_test.h"

namespace test_shell {
namespace {

using shell::Mecano;

class Livre_durable : public Maintenance {
protected:
    fs::path Archive() const { return Archives() / "20240105.ZEM"; }

    // The program started again on its folder once it has ended, as a new process
    // would: its state and windows as none had run yet.
    bool Relancer() {
        store::Reinitialiser_etat();
        store::etat().Dossier_programme = dossier;
        forms::Vider_catalogue();
        return Demarrer();
    }

    // Expenses, repayments and receipts of two months, written by the program.
    void Ecrire_mouvements(dao::Database& db, int n = 60) {
        for (int k = 1; k <= n; ++k) {
            db.Execute("INSERT INTO Depenses (Date, Type_Dep, Num_Article, num_agent, montant, exercice) "
                       "VALUES (?, ?, 7, ?, ?, 2025)",
                       dao::dbFailOnError,
                       {dao::Variant(rt::Date{2025, 1 + k % 2, 1 + k % 28}), dao::Variant(1 + k % 3),
                        dao::Variant(k % 5), dao::Variant(k + 0.25)});
            db.Execute("INSERT INTO Remb (Date, Num_Depense, Num_Article, num_agent, montant, exercice) "
                       "VALUES (?, ?, 7, ?, ?, 2025)",
                       dao::dbFailOnError,
                       {dao::Variant(rt::Date{2025, 2, 1 + k % 28}), dao::Variant(k % 2 ? 21 : 40), dao::Variant(k % 5),
                        dao::Variant(k * 0.5)});
        }
        db.Execute("INSERT INTO Recettes (Date, Num_Article, montant, exercice) VALUES ('2025-01-02', 7, 1000, 2025)",
                   dao::dbFailOnError);
    }

    // A book file written as another program would write it: a book of the release
    // `version` made afresh, or, without one, a copy of the program's book; `ecrire`
    // writes into it.
    void Ecrire_livre(const fs::path& fichier, const store::Schema_publie* version,
                      const std::function<void(dao::Database&)>& ecrire) {
        if (version) {
            fs::remove(fichier);
            store::Creer_livre_de(*version, fichier.string());
        } else {
            store::Fermer_base();
            Ecrire(fichier, Contenu(Base()));
            store::Ouvrir_base();
        }
        dao::Database db = dao::DBEngine::CreateWorkspace("A", "ADMIN", "").OpenDatabase(fichier.string());
        ecrire(db);
        db.Close();
    }
    const store::Schema_publie* Plus_ancienne() const { return &store::Schemas_publies().front(); }

    // The import of the archive, and the last message it gave.
    std::string Importer_archive() {
        Importer();
        const std::vector<std::string> m = Messages();
        return m.empty() ? std::string() : m.back();
    }

    // The book is as it was, and open.
    void Livre_intact(const std::string& avant) {
        EXPECT_TRUE(Base_ouverte());
        store::Fermer_base();
        EXPECT_TRUE(Contenu(Base()) == avant);
        store::Ouvrir_base();
    }

    std::string Livre() {
        store::Fermer_base();
        std::string c = Contenu(Base());
        store::Ouvrir_base();
        return c;
    }

    // Balances another program made wrong, then holds the book in a write of its own while
    // `pendant` runs (a lock waited for 50 ms, not 5 s).
    void Cumuls_faux_livre_tenu(const std::function<void()>& pendant) {
        struct Delai {
            int avant = dao::DBEngine::LockTimeout;
            ~Delai() { dao::DBEngine::LockTimeout = avant; }
        } delai;
        dao::DBEngine::LockTimeout = 50;
        test_commun::Autre_programme autre(Base().string());
        autre.Executer("UPDATE Cumuls_mois SET Centimes = Centimes + 1 WHERE Source = 2 AND Genre = 2");
        autre.Executer("BEGIN");
        autre.Executer("UPDATE Chapitres SET libelle = 'En cours' WHERE num = 1");
        pendant();
    }
};

// An archive of an earlier release is brought up to date when imported: its rows, this
// release's schema and format, its running balances.
TEST_F(Livre_durable, l_archive_de_chaque_version_anterieure_est_importee_et_mise_a_jour) {
    for (const store::Schema_publie& s : store::Schemas_publies()) {
        SCOPED_TRACE(s.nom);
        Ecrire_livre(Archive(), &s, [&](dao::Database& db) {
            db.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (5, '05', 'Secours')", dao::dbFailOnError);
            Ecrire_mouvements(db, 10);
        });
        EXPECT_EQ(Importer_archive(), "Importation terminée avec succés");
        EXPECT_EQ(Chapitres(), 1);
        dao::Database& db = store::etat().Base_donnees;
        EXPECT_EQ(db.Version_utilisateur(), store::Format_courant);
        EXPECT_NO_THROW(store::Verifier_schema(db));
        EXPECT_TRUE(store::Cumuls_conformes(db));
        EXPECT_EQ(Valeur("SELECT count(*) FROM Depenses").to_long(), 10);
    }
}

// Nothing of an archive runs before its schema is proved a release's: what it carries
// besides (a trigger that the first open's update would fire, an index on an
// expression that the whole-file check would compute) is named, never run.
TEST_F(Livre_durable, rien_d_une_archive_ne_s_execute_avant_que_son_schema_soit_prouve) {
    const std::string avant = Livre();
    const struct {
        const char* cas;
        const char* sql;
        const char* objet;
    } cas[] = {
        // The first open's update of the expenses would fire it.
        {"a trigger on the expenses",
         "CREATE TRIGGER Piege AFTER UPDATE ON Depenses BEGIN SELECT RAISE(FAIL, 'le piège a été exécuté'); END",
         "déclencheur Piege de la table Depenses en trop"},
        // The whole-file check would run it on every row (and find the row it refuses).
        {"a check on a column",
         "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
         "'CREATE TABLE \"Permn\" (\"exercice\" INTEGER DEFAULT 0 CHECK (exercice < 2000))' WHERE name = 'Permn'",
         "champ Permn.exercice défini autrement"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        // A book of the oldest release: its first open updates its expenses.
        Ecrire_livre(Archive(), Plus_ancienne(), [&](dao::Database& db) {
            Ecrire_mouvements(db, 5);
            db.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (5, '05', 'Secours')", dao::dbFailOnError);
            db.Execute("INSERT INTO Permn (exercice) VALUES (2025)", dao::dbFailOnError);
        });
        test_commun::Autre_programme(Archive().string()).Executer(c.sql);
        const std::string archive = Contenu(Archive());
        const std::string m = Importer_archive();
        EXPECT_EQ(m.rfind("Erreur n°  " + std::to_string(dao::errItemNotFound) + "\r", 0), 0u) << m;
        EXPECT_NE(m.find(c.objet), std::string::npos) << m;
        EXPECT_EQ(m.find("piège"), std::string::npos) << m;
        EXPECT_TRUE(Contenu(Archive()) == archive);
        Livre_intact(avant);
    }
}

// The engine passes over the rows of its schema table named as its own objects when it
// describes a schema, and runs them all the same: an archive carrying one, written there
// as the engine's tools let anyone, proves it a release's like any other object. A
// trigger so named, of an archive of any release, is refused at the proof of the schema,
// before the upgrade of an older book would fire it; the book stays as it was.
TEST_F(Livre_durable, une_archive_ne_porte_des_objets_du_moteur_que_dans_leur_forme) {
    const std::string avant = Livre();
    const auto Ecrire_schema = [&](const std::string& sql) {
        test_commun::Autre_programme(Archive().string()).Executer("PRAGMA writable_schema = ON; " + sql);
    };
    // The archive refused at the proof of its schema, naming `objet`; nothing after it ran.
    const auto Refusee = [&](const std::string& objet) {
        const std::string archive = Contenu(Archive());
        h.clear_progressions();
        const std::string m = Importer_archive();
        EXPECT_EQ(m.rfind("Erreur n°  " + std::to_string(dao::errItemNotFound) + "\r", 0), 0u) << m;
        EXPECT_NE(m.find(objet), std::string::npos) << m;
        EXPECT_NE(m.find(Archive().string()), std::string::npos) << m;
        ASSERT_EQ(h.progressions().size(), 1u);
        EXPECT_EQ(h.progressions()[0].noms_etapes().back(), "Schéma de l'archive");
        EXPECT_TRUE(Contenu(Archive()) == archive);
        Livre_intact(avant);
        EXPECT_EQ(Valeur("SELECT count(*) FROM AGENTS WHERE Nom = 'PIRATE'").to_long(), 0);
    };
    for (const store::Schema_publie& s : store::Schemas_publies()) {
        SCOPED_TRACE(s.nom);
        Ecrire_livre(Archive(), &s, [&](dao::Database& db) {
            Ecrire_mouvements(db, 5);
            db.Execute("INSERT INTO AGENTS (Nom, Prenom) VALUES ('UN', 'A')", dao::dbFailOnError);
        });
        Ecrire_schema(
            "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('trigger', 'sqlite_cache', "
            "'Depenses', 0, 'CREATE TRIGGER sqlite_cache AFTER UPDATE ON Depenses BEGIN UPDATE AGENTS SET "
            "Nom=''PIRATE''; END')");
        Refusee("déclencheur sqlite_cache de la table Depenses en trop");
    }
    // What else may be written so: nothing but the engine's own objects in its own form.
    const struct {
        const char* cas;
        const char* sql;
        const char* objet;
    } cas[] = {
        {"the statistics in another form",
         "CREATE TABLE Faux (tbl, idx, stat, plus); UPDATE sqlite_master SET name = 'sqlite_stat1', tbl_name = "
         "'sqlite_stat1', sql = 'CREATE TABLE sqlite_stat1(tbl,idx,stat,plus)' WHERE name = 'Faux'",
         "table sqlite_stat1 en trop"},
        {"a view", "INSERT INTO sqlite_master VALUES ('view', 'sqlite_vue', 'sqlite_vue', 0, 'CREATE VIEW sqlite_vue AS SELECT 1')",
         "vue sqlite_vue en trop"},
        {"an index with a statement, named as the engine's",
         "CREATE INDEX Faux ON Permn (exercice); UPDATE sqlite_master SET name = 'sqlite_autoindex_Permn_1', sql = "
         "'CREATE INDEX sqlite_autoindex_Permn_1 ON Permn (exercice)' WHERE name = 'Faux'",
         "index sqlite_autoindex_Permn_1 de la table Permn en trop"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Ecrire_livre(Archive(), nullptr, [&](dao::Database& db) { Ecrire_mouvements(db, 5); });
        Ecrire_schema(c.sql);
        Refusee(c.objet);
    }
    // The engine's own statistics are its own: the archive is taken, without them.
    Ecrire_livre(Archive(), nullptr, [&](dao::Database& db) { Ecrire_mouvements(db, 5); });
    test_commun::Autre_programme(Archive().string()).Executer("ANALYZE Permn");
    EXPECT_EQ(Importer_archive(), "Importation terminée avec succés");
    EXPECT_EQ(Valeur("SELECT count(*) FROM Depenses").to_long(), 5);
    EXPECT_EQ(Valeur("SELECT count(*) FROM sqlite_master WHERE substr(name, 1, 11) = 'sqlite_stat'").to_long(), 0);
}

// A counter at the engine's last number, or far past its table's rows, would make every
// new row fail as a full disk: the import refuses it, naming the table.
TEST_F(Livre_durable, une_archive_aux_compteurs_hors_de_portee_est_refusee) {
    const std::string avant = Livre();
    const struct {
        const char* cas;
        const char* sql;
        bool refusee;
    } cas[] = {
        {"at the last number", "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'Recettes'", true},
        {"far past the rows", "UPDATE sqlite_sequence SET seq = 2147483700 WHERE name = 'Recettes'", true},
        {"not a number", "UPDATE sqlite_sequence SET seq = 'x' WHERE name = 'Recettes'", true},
        {"rows deleted at the end", "UPDATE sqlite_sequence SET seq = seq + 1000 WHERE name = 'Recettes'", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Ecrire_livre(Archive(), nullptr, [](dao::Database& db) {
            db.Execute("INSERT INTO Recettes (Date, Num_Article, montant, exercice) VALUES ('2025-01-02', 7, 10, 2025)",
                       dao::dbFailOnError);
        });
        test_commun::Autre_programme(Archive().string()).Executer(c.sql);
        const std::string m = Importer_archive();
        if (!c.refusee) {
            EXPECT_EQ(m, "Importation terminée avec succés");
            continue;
        }
        EXPECT_EQ(m.rfind("Erreur n°  " + std::to_string(dao::errCannotOpen) + "\r", 0), 0u) << m;
        EXPECT_NE(m.find("compteur de la table Recettes"), std::string::npos) << m;
        Livre_intact(avant);
    }
}

// Values the windows cannot show are settled at the import: the archive is refused,
// naming the table, the row and the field of the first.
TEST_F(Livre_durable, une_archive_aux_valeurs_que_les_fenetres_ne_montrent_pas_est_refusee) {
    const std::string avant = Livre();
    // An archive of some rows, one value of them then written by `sql`.
    const auto Archive_avec = [&](const char* sql, const dao::Variant& valeur) {
        Ecrire_livre(Archive(), nullptr, [&](dao::Database& db) {
            Ecrire_mouvements(db, 10);
            db.Execute("INSERT INTO AGENTS (Nom, Prenom) VALUES ('UN', 'A')", dao::dbFailOnError);
            db.Execute("INSERT INTO AGENTS (Nom, Prenom) VALUES ('DEUX', 'B')", dao::dbFailOnError);
            db.Execute(sql, dao::dbFailOnError, {valeur});
            EXPECT_EQ(db.RecordsAffected(), 1);
        });
    };
    const struct {
        const char* cas;
        const char* sql;
        dao::Variant valeur;
        const char* table;
        const char* champ;
    } cas[] = {
        {"text in an amount", "UPDATE Depenses SET montant = ? WHERE num = 30", dao::Variant("douze"), "Depenses", "montant"},
        {"an amount of 1e308", "UPDATE Depenses SET montant = ? WHERE num = 30", dao::Variant(1e308), "Depenses", "montant"},
        {"a date 'zzzz'", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("zzzz"), "Remb", "Date"},
        {"a fiscal year of -2^31", "UPDATE Recettes SET exercice = ? WHERE num = 1", dao::Variant(-2147483648LL),
         "Recettes", "exercice"},
        {"a name of 100 KB", "UPDATE AGENTS SET Nom = ? WHERE num = 2", dao::Variant(std::string(100 * 1024, 'A')),
         "AGENTS", "Nom"},
        {"a negative key", "UPDATE AGENTS SET num = ? WHERE num = 2", dao::Variant(-4), "AGENTS", "num"},
        {"a fiscal year as text", "UPDATE Permn SET exercice = ?", dao::Variant("deux mille"), "Permn", "exercice"},
        {"a month 13", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("2025-13-01"), "Remb", "Date"},
        {"30 February", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("2025-02-30"), "Remb", "Date"},
        {"29 February of a common year", "UPDATE Depenses SET Date = ? WHERE num = 30",
         dao::Variant("2025-02-29 10:00:00"), "Depenses", "Date"},
        {"31 April", "UPDATE Recettes SET Date = ? WHERE num = 1", dao::Variant("2025-04-31"), "Recettes", "Date"},
        {"a day 00", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("2025-01-00"), "Remb", "Date"},
        {"the year 0000", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("0000-01-01"), "Remb", "Date"},
        {"a time after a T", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("2025-01-02T10:00:00"), "Remb", "Date"},
        {"a day number past 9999", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant(2958466.0), "Remb", "Date"},
        {"an amount of 10^13", "UPDATE Depenses SET montant = ? WHERE num = 30", dao::Variant(int64_t{10'000'000'000'000}),
         "Depenses", "montant"},
        {"256 Arabic letters in a name", "UPDATE AGENTS SET Nom = ? WHERE num = 2", dao::Variant([] {
             std::string t;
             for (int i = 0; i < 256; ++i) t += "\u0628";
             return t;
         }()),
         "AGENTS", "Nom"},
        {"a month of 13 in a month field", "UPDATE Depenses SET MM = ? WHERE num = 30", dao::Variant(int64_t{13}), "Depenses", "MM"},
        {"a CCP account past what a 64-bit field holds", "UPDATE AGENTS SET N_CCP = ? WHERE num = 2",
         dao::Variant(1e19), "AGENTS", "N_CCP"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        Archive_avec(c.sql, c.valeur);
        const std::string m = Importer_archive();
        EXPECT_EQ(m.rfind("Erreur n°  " + std::to_string(dao::errTypeMismatch) + "\r", 0), 0u) << m;
        EXPECT_NE(m.find(std::string("La table ") + c.table + " "), std::string::npos) << m;
        EXPECT_NE(m.find(std::string("champ ") + c.champ + "."), std::string::npos) << m;
        EXPECT_NE(m.find("ligne N° "), std::string::npos) << m;
        EXPECT_NE(m.find(Archive().string()), std::string::npos) << m;
        Livre_intact(avant);
    }
    // Values at the edge of what the windows show are taken.
    const struct {
        const char* cas;
        const char* sql;
        dao::Variant valeur;
    } pris[] = {
        {"255 Arabic letters in a name", "UPDATE AGENTS SET Nom = ? WHERE num = 2", dao::Variant([] {
             std::string t;
             for (int i = 0; i < 255; ++i) t += "\u0628";
             return t;
         }())},
        {"a date and time", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("2025-12-31 23:59:59")},
        {"29 February of a leap year", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant("2024-02-29")},
        {"an amount just below 10^13", "UPDATE Depenses SET montant = ? WHERE num = 30",
         dao::Variant(int64_t{9'999'999'999'999})},
        {"the old engine's day number", "UPDATE Remb SET Date = ? WHERE num = 3", dao::Variant(int64_t{45000})},
        {"a CCP account of 19 digits", "UPDATE AGENTS SET N_CCP = ? WHERE num = 2",
         dao::Variant(9'199'999'999'999'999'999.0)},
    };
    for (const auto& c : pris) {
        SCOPED_TRACE(c.cas);
        Archive_avec(c.sql, c.valeur);
        EXPECT_EQ(Importer_archive(), "Importation terminée avec succés");
    }
}

// The repair sets every counter back to its table's largest key; the expenses' stays
// above the key no expense may take.
TEST_F(Livre_durable, la_reparation_remet_chaque_compteur_a_la_plus_grande_cle) {
    dao::Database& db = store::etat().Base_donnees;
    for (int k = 0; k < 3; ++k)
        db.Execute("INSERT INTO Recettes (Date, Num_Article, montant, exercice) VALUES ('2025-01-02', 7, 10, 2025)",
                   dao::dbFailOnError);
    store::Fermer_base();
    test_commun::Autre_programme(Base().string())
        .Executer("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'Recettes'");
    store::Ouvrir_base();
    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    Choisir("mnu_mecano");
    EXPECT_EQ(Messages().back(), "Base de données réparée avec succès");
    EXPECT_EQ(Valeur("SELECT seq FROM sqlite_sequence WHERE name = 'Recettes'").to_long(), 3);
    EXPECT_EQ(Valeur("SELECT seq FROM sqlite_sequence WHERE name = 'Depenses'").to_long(), 21);
    store::etat().Base_donnees.Execute(
        "INSERT INTO Recettes (Date, Num_Article, montant, exercice) VALUES ('2025-01-03', 7, 10, 2025)",
        dao::dbFailOnError);
    EXPECT_EQ(Valeur("SELECT max(num) FROM Recettes").to_long(), 4);
}

// The "réparée avec succès" box comes once the running balances are made again, not
// before.
TEST_F(Livre_durable, la_reparation_ne_se_dit_reussie_qu_apres_la_reconstruction_des_cumuls) {
    Ecrire_mouvements(store::etat().Base_donnees);
    std::vector<std::string> etapes;
    std::vector<size_t> boites;
    shell::Etape_maintenance = [&](std::string_view e) {
        etapes.emplace_back(e);
        boites.push_back(h.boxes().size());
    };
    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    Choisir("mnu_mecano");
    shell::Etape_maintenance = nullptr;
    ASSERT_FALSE(etapes.empty());
    EXPECT_EQ(etapes.back(), "Écriture des cumuls");
    EXPECT_EQ(boites.back(), 0u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Base de données réparée avec succès"});
}

// The repair shows its progress, from the copy of the rows to the running balances made
// again, without Cancel (a Cancel pressed is taken and the repair goes on); its window is
// gone when the box says the repair succeeded.
TEST_F(Livre_durable, la_reparation_montre_son_avancement_jusqu_aux_cumuls_sans_annulation) {
    Ecrire_mouvements(store::etat().Base_donnees);
    h.clear_progressions();
    h.cancel_at("Cumuls des dépenses");
    bool ouverte_au_message = true;
    shell::Etape_maintenance = [&](std::string_view) {
        ouverte_au_message = !h.progressions().empty() && !h.progressions().back().fermee;
    };
    h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
    Choisir("mnu_mecano");
    shell::Etape_maintenance = nullptr;
    EXPECT_EQ(Messages(), std::vector<std::string>{"Base de données réparée avec succès"});
    ASSERT_EQ(h.progressions().size(), 1u);
    const forms::Progression_vue& p = h.progressions()[0];
    EXPECT_EQ(p.titre, "Réparation de la base");
    EXPECT_FALSE(p.annulable);
    EXPECT_TRUE(p.fermee);
    EXPECT_TRUE(ouverte_au_message);
    const std::vector<std::string> attendues = {"Copie des lignes lisibles", "Contrôle de la base réparée",
                                                "Mise en place de la base réparée", "Ouverture de la base",
                                                "Cumuls des recettes", "Cumuls des dépenses",
                                                "Cumuls des remboursements", "Cumuls des transferts",
                                                "Écriture des cumuls"};
    EXPECT_EQ(p.noms_etapes(), attendues);
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
}

// The import shows its progress, from the copy of the archive to its running balances,
// with Cancel: nothing of the book changes before the checked copy takes its place, so
// a Cancel at any step leaves the book as it was, open, with nothing said and nothing
// left in the folder. An older archive also shows its update.
TEST_F(Livre_durable, l_importation_montre_son_avancement_et_s_annule_a_chaque_etape) {
    const std::string avant = Livre();
    Ecrire_livre(Archive(), Plus_ancienne(), [&](dao::Database& db) { Ecrire_mouvements(db, 10); });
    h.clear_progressions();
    const std::string copie = Contenu(Archive());
    store::Fermer_base();
    store::Ouvrir_base();
    EXPECT_EQ(Importer_archive(), "Importation terminée avec succés");
    ASSERT_EQ(h.progressions().size(), 1u);
    const forms::Progression_vue vue = h.progressions()[0];
    EXPECT_EQ(vue.titre, "Importation");
    EXPECT_TRUE(vue.annulable);
    EXPECT_TRUE(vue.fermee);
    std::vector<std::string> etapes = vue.noms_etapes();
    for (const char* e : {"Copie de l'archive", "Schéma de l'archive", "Contrôle du fichier", "Contenu de l'archive",
                          "Champs de la base", "Cumuls des dépenses"})
        EXPECT_NE(std::find(etapes.begin(), etapes.end(), e), etapes.end()) << e;
    EXPECT_EQ(Valeur("SELECT count(*) FROM Depenses").to_long(), 10);

    // Each step once more, on the book as it was, with Cancel pressed there.
    Ecrire(Base(), avant);
    Ecrire(Archive(), copie);
    store::Fermer_base();
    store::Ouvrir_base();
    std::sort(etapes.begin(), etapes.end());
    etapes.erase(std::unique(etapes.begin(), etapes.end()), etapes.end());
    for (const std::string& etape : etapes) {
        SCOPED_TRACE(etape);
        h.clear_progressions();
        h.cancel_at(etape);
        // The last box is the last question: nothing is said after the Cancel.
        EXPECT_EQ(Importer_archive(), "Les données à importer vont écraser\ndéfinitivement les données actuelles");
        ASSERT_EQ(h.progressions().size(), 1u);
        EXPECT_TRUE(h.progressions()[0].annulee);
        EXPECT_TRUE(h.progressions()[0].fermee);
        Livre_intact(avant);
        std::vector<std::string> restes;
        for (const auto& f : fs::directory_iterator(dossier))
            if (f.path().filename().string().find(".tmp") != std::string::npos) restes.push_back(f.path().string());
        EXPECT_TRUE(restes.empty()) << restes.front();
    }
}

// An archive of this release whose running balances another program changed: its check
// compares them with its rows beside its readers, a Cancel there leaves the book as it
// was, and the import makes them again.
TEST_F(Livre_durable, l_archive_de_cette_version_aux_cumuls_changes_est_importee_avec_des_cumuls_refaits) {
    const std::string avant = Livre();
    Ecrire_livre(Archive(), nullptr, [&](dao::Database& db) {
        Ecrire_mouvements(db, 10);
        db.Execute("UPDATE Cumuls_mois SET Centimes = Centimes + 1 WHERE Source = 1", dao::dbFailOnError);
        EXPECT_FALSE(store::Cumuls_conformes(db));
    });
    const std::string archive = Contenu(Archive());
    h.clear_progressions();
    h.cancel_at("Contrôle du fichier");
    EXPECT_EQ(Importer_archive(), "Les données à importer vont écraser\ndéfinitivement les données actuelles");
    ASSERT_EQ(h.progressions().size(), 1u);
    EXPECT_TRUE(h.progressions()[0].annulee);
    Livre_intact(avant);

    Ecrire(Archive(), archive);
    EXPECT_EQ(Importer_archive(), "Importation terminée avec succés");
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
    EXPECT_TRUE(store::Totaux_des_cumuls_conformes(store::etat().Base_donnees));
}

// The first open by this release of an older book brings it up to date under a progress
// window without Cancel; the next open, of a book now of this release, shows none and
// leaves the file as it was.
TEST_F(Livre_durable, la_premiere_ouverture_d_un_livre_ancien_montre_sa_mise_a_jour) {
    store::Fermer_base();
    Ecrire_livre(Base(), Plus_ancienne(), [&](dao::Database& db) { Ecrire_mouvements(db, 10); });
    h.clear_progressions();
    store::Ouvrir_base();
    ASSERT_EQ(h.progressions().size(), 1u);
    const forms::Progression_vue& p = h.progressions()[0];
    EXPECT_EQ(p.titre, "Mise à jour de la base");
    EXPECT_FALSE(p.annulable);
    EXPECT_TRUE(p.fermee);
    ASSERT_FALSE(p.etapes.empty());
    EXPECT_EQ(p.etapes.front().nom, "Champs de la base");
    // The balances' rows written, then the update saved, each a step of its own.
    ASSERT_GE(p.etapes.size(), 2u);
    EXPECT_EQ(p.etapes[p.etapes.size() - 2].nom, "Écriture des cumuls");
    EXPECT_EQ(p.etapes.back().nom, "Enregistrement de la mise à jour");
    EXPECT_EQ(store::etat().Base_donnees.Version_utilisateur(), store::Format_courant);

    store::Fermer_base();
    const std::string a_jour = Contenu(Base());
    h.clear_progressions();
    store::Ouvrir_base();
    EXPECT_TRUE(h.progressions().empty());
    store::Fermer_base();
    EXPECT_TRUE(Contenu(Base()) == a_jour);
    store::Ouvrir_base();
}

// A repair stopped at any step (the process killed) leaves a book that the next start
// opens and that a repair then mends: what a stopped writer left beside the book
// (a journal that holds nothing, the work file) goes at the start.
TEST_F(Livre_durable, une_reparation_tuee_a_chaque_etape_puis_un_demarrage_et_une_autre_reparation) {
    Ecrire_mouvements(store::etat().Base_donnees);
    const int64_t depenses = Valeur("SELECT count(*) FROM Depenses").to_long();
    const fs::path etapes_vues = dossier / "etapes.txt";

    // Runs the repair from the menu in a child process, which is killed at `etape`
    // ("" : never; the steps it meets are then written to etapes.txt). True when it
    // was killed.
    auto reparer_dans_un_enfant = [&](const std::string& etape) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            shell::Etape_maintenance = [&](std::string_view e) {
                if (etape.empty()) std::ofstream(etapes_vues, std::ios::app) << e << "\n";
                else if (e == etape) ::kill(::getpid(), SIGKILL);
            };
            h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
            try {
                Choisir("mnu_mecano");
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int statut = 0;
        ::waitpid(pid, &statut, 0);
        return WIFSIGNALED(statut) && WTERMSIG(statut) == SIGKILL;
    };
    auto redemarrer = [&] {
        f.reset();
        store::Fermer_base();
        store::Reinitialiser_etat();
        store::etat().Dossier_programme = dossier;
        forms::Vider_catalogue();
        const bool demarre = Demarrer();
        if (demarre) {
            shell::Enregistrer_fenetres_maintenance();
            f->Actualiser_actions();
        }
        return demarre;
    };

    ASSERT_FALSE(reparer_dans_un_enfant(""));
    std::vector<std::string> etapes;
    {
        std::ifstream lu(etapes_vues);
        for (std::string l; std::getline(lu, l);) etapes.push_back(l);
    }
    for (const char* e : {"reparation", "verification", "renommage", "reouverture", "Cumuls des dépenses"})
        EXPECT_NE(std::find(etapes.begin(), etapes.end(), e), etapes.end()) << e;
    ASSERT_TRUE(redemarrer());
    Messages();

    for (const std::string& etape : etapes) {
        SCOPED_TRACE(etape);
        EXPECT_TRUE(reparer_dans_un_enfant(etape));
        // Killed inside the rebuild's transaction: its journal stands beside the book.
        if (etape.rfind("Cumuls", 0) == 0) { EXPECT_TRUE(fs::exists(dossier / "ZEM_BASE.MDB-journal")); }
        ASSERT_TRUE(redemarrer());
        EXPECT_FALSE(dao::DBEngine::HasJournal(Base().string()));
        EXPECT_FALSE(fs::exists(dossier / "prov.mdb"));
        for (const std::string& m : Messages()) EXPECT_EQ(m.find("Erreur"), std::string::npos) << m;
        h.on_show<Mecano>([](Mecano& w) { w.SSCommand2(0).User_click(); });
        Choisir("mnu_mecano");
        EXPECT_EQ(Messages().back(), "Base de données réparée avec succès");
        EXPECT_EQ(Valeur("SELECT count(*) FROM Depenses").to_long(), depenses);
        EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
        for (const auto& e : fs::directory_iterator(dossier))
            if (e.path().filename().string().starts_with("ZEM_BASE_AVANT")) fs::remove(e.path());
    }
}

// At the start, a journal beside the book that holds no transaction (its header never
// written) is removed, and one a writer left when it stopped is played back: the book
// is as that writer found it.
TEST_F(Livre_durable, au_demarrage_le_journal_d_un_ecrivain_arrete_est_joue_ou_retire) {
    dao::Database& db = store::etat().Base_donnees;
    {
        dao::Transaction t(store::etat().Espace_travail);
        for (int k = 2; k <= 3000; ++k)
            db.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (?, ?, ?)", dao::dbFailOnError,
                       {dao::Variant(k), dao::Variant(std::to_string(k)),
                        dao::Variant("Chapitre de la caisse des oeuvres sociales N° " + std::to_string(k))});
        t.Valider();
    }
    f.reset();
    store::Fermer_base();
    const std::string avant = Lignes_de_la_base(Base());

    // A journal whose header is zero: the engine ignores it, every repair stopped on it.
    Ecrire(dossier / "ZEM_BASE.MDB-journal", std::string(4096, '\0'));
    EXPECT_EQ(dao::DBEngine::Regler_journal(Base().string()), dao::DBEngine::Journal::Supprime);
    EXPECT_FALSE(fs::exists(dossier / "ZEM_BASE.MDB-journal"));

    // A writer killed once its changes reached the file: its journal is hot.
    const pid_t pid = ::fork();
    if (pid == 0) {
        test_commun::Autre_programme autre(Base().string());
        autre.Executer("PRAGMA cache_size = 2");
        autre.Executer("BEGIN");
        autre.Executer("UPDATE Chapitres SET libelle = 'Effacé par un écrivain arrêté'");
        ::kill(::getpid(), SIGKILL);
    }
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    ASSERT_TRUE(fs::exists(dossier / "ZEM_BASE.MDB-journal"));
    ASSERT_TRUE(Relancer());
    EXPECT_FALSE(fs::exists(dossier / "ZEM_BASE.MDB-journal"));
    store::Fermer_base();
    EXPECT_EQ(Lignes_de_la_base(Base()), avant);
    store::Ouvrir_base();

    // Another program writing now: its live journal is left, and the start says the
    // book is busy.
    {
        test_commun::Autre_programme autre(Base().string());
        autre.Executer("BEGIN");
        autre.Executer("UPDATE Chapitres SET libelle = 'En cours' WHERE num = 2");
        store::Fermer_base();
        EXPECT_EQ(dao::DBEngine::Regler_journal(Base().string()), dao::DBEngine::Journal::Occupe);
        EXPECT_TRUE(fs::exists(dossier / "ZEM_BASE.MDB-journal"));
    }
    EXPECT_EQ(dao::DBEngine::Regler_journal(Base().string()), dao::DBEngine::Journal::Aucun);
}

// Whoever wrote the book past its running balances, the start finds it from each
// table's totals, makes them again and says so.
TEST_F(Livre_durable, le_demarrage_refait_des_cumuls_qui_ne_sont_plus_ceux_des_lignes) {
    Ecrire_mouvements(store::etat().Base_donnees);
    f.reset();
    store::Fermer_base();
    // Another program changed a balance.
    {
        test_commun::Autre_programme autre(Base().string());
        autre.Executer("UPDATE Cumuls_mois SET Centimes = Centimes + 1 WHERE Source = 2 AND Genre = 2");
    }
    ASSERT_TRUE(Relancer());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Les cumuls de la base ne correspondaient plus à ses lignes : ils "
                                                   "ont été refaits à partir des lignes."});
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));

    // A start on a book whose balances are right says nothing.
    f.reset();
    store::Fermer_base();
    ASSERT_TRUE(Relancer());
    EXPECT_TRUE(Messages().empty());

    // In an Arabic session, it says so in Arabic.
    f.reset();
    store::Fermer_base();
    Ecrire_config(1);
    test_commun::Autre_programme(Base().string())
        .Executer("UPDATE Cumuls_mois SET Centimes = Centimes + 1 WHERE Source = 2 AND Genre = 2");
    ASSERT_TRUE(Relancer());
    EXPECT_EQ(Messages(), std::vector<std::string>{"تراكمات القاعدة لم تعد توافق أسطرها : أُعيد حسابها انطلاقا من الأسطر."});
}

// A start on the book that the last quit left as it is trusts its balances without
// reading its rows; a write by the engine's own tool in between is found, and the
// balances it left wrong are compared, with their progress, and made again.
TEST_F(Livre_durable, le_demarrage_ne_relit_que_le_livre_qu_un_autre_programme_a_ecrit) {
    Ecrire_mouvements(store::etat().Base_donnees);
    auto verifie = [&] {
        for (const forms::Progression_vue& p : h.progressions())
            if (p.titre == "Cumuls de la base") return true;
        return false;
    };
    auto relancer = [&] {
        h.clear_progressions();
        return Relancer();
    };
    ASSERT_TRUE(Quitter());
    Messages();
    ASSERT_TRUE(relancer());
    EXPECT_FALSE(verifie());
    EXPECT_TRUE(Messages().empty());

    // Another program writes the book between two starts.
    ASSERT_TRUE(Quitter());
    Messages();
    const std::string outil = "sqlite3 '" + Base().string() +
                              "' 'UPDATE Cumuls_mois SET Centimes = Centimes + 1 WHERE Source = 2 AND Genre = 2'";
    ASSERT_EQ(std::system(outil.c_str()), 0);
    ASSERT_TRUE(relancer());
    EXPECT_TRUE(verifie());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Les cumuls de la base ne correspondaient plus à ses lignes : ils "
                                                   "ont été refaits à partir des lignes."});
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));

    // A program stopped without its quit leaves no trust behind for what it wrote.
    Ecrire_mouvements(store::etat().Base_donnees, 2);
    store::etat().Base_donnees.Execute("UPDATE Cumuls_agents SET Lignes = Lignes + 1 WHERE Bloc = 1",
                                       dao::dbFailOnError);
    f.reset();
    store::Fermer_base();
    ASSERT_TRUE(relancer());
    EXPECT_TRUE(verifie());
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
}

// The note of the last quit spares a start the proof of the book only while the book is
// exactly as that quit left it: one that another program wrote since is proved again, and
// refused when no release made it.
TEST_F(Livre_durable, le_demarrage_prouve_le_livre_qu_un_autre_programme_a_ecrit_depuis_la_fin) {
    ASSERT_TRUE(Quitter());
    Messages();
    ASSERT_TRUE(Relancer());
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(Quitter());
    Messages();
    ASSERT_FALSE(shell::Note_de_sortie::Lire(dossier).livre.vide());
    test_commun::Autre_programme(Base().string())
        .Executer("PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) "
                  "VALUES ('trigger', 'sqlite_cache', 'Depenses', 0, 'CREATE TRIGGER sqlite_cache AFTER "
                  "UPDATE ON Depenses BEGIN UPDATE AGENTS SET Nom=''PIRATE''; END')");
    EXPECT_FALSE(Relancer());
    const std::vector<std::string> m = Messages();
    // The refusal with the last copy offered in the book's place (No, the default), then the
    // refusal alone.
    ASSERT_EQ(m.size(), 2u);
    for (const std::string& t : m)
        EXPECT_NE(t.find("n'est pas une base de Tamervila (déclencheur sqlite_cache de la table Depenses en trop)"),
                  std::string::npos)
            << t;
    EXPECT_NE(m[0].find("La dernière copie de sauvegarde de la base"), std::string::npos) << m[0];
}

// Damage never reaches the last copy. Noise written into a leaf page of a table between
// two sessions, or while the main window is open (the quit with or without a change saved),
// a trigger the engine's own tool adds during the session: the quit's copy fails the whole
// check and keeps the earlier copy whole, the clerk told, and the next start finds the
// book damaged or refused before any window reads it, and offers that copy. A balance no
// row makes, written during the session, is no damage: the quit makes the balances again
// and says so, its copy takes the last one's place, the last copy kept first (another
// program wrote the book), and the next start has nothing to say.
TEST_F(Livre_durable, les_dommages_n_atteignent_jamais_la_derniere_copie) {
    {
        dao::Transaction t(store::etat().Espace_travail);
        dao::Database& db = store::etat().Base_donnees;
        for (int k = 1; k <= 300; ++k)
            db.Execute("INSERT INTO AGENTS (Nom, Prenom) VALUES (?, 'Prénom assez long pour remplir les pages')",
                       dao::dbFailOnError, {dao::Variant("AGENT " + std::to_string(k))});
        Ecrire_mouvements(db, 400);
        t.Valider();
    }
    const fs::path copie = Archives() / "ZEM_BASE.MDB";
    // The engine's own tool writes the book; noise is written into a leaf of a table.
    auto outil = [this](std::string sql) {
        return std::function<void()>([this, sql] {
            const std::string commande = "sqlite3 '" + Base().string() + "' \"" + sql + "\"";
            ASSERT_EQ(std::system(commande.c_str()), 0);
        });
    };
    auto bruit = [this](const char* table) {
        return std::function<void()>([this, table] { test_commun::Ecrire_dans_une_feuille(Base().string(), table, 1); });
    };
    const std::string endommagee = "La base de données est endommagée : sa copie de sauvegarde n'a pas été faite.";
    const struct {
        const char* nom;
        bool entre_deux_sessions;
        std::function<void()> ecrire;
        bool saisie;                        // an entry saved after it
        std::vector<std::string> a_la_fin;  // the quit's messages after its question
        bool demarre;
        const char* au_depart;  // the start's first message, "" for none
    } cas[] = {
        {"noise in a leaf of AGENTS between two sessions", true, bruit("AGENTS"), false, {}, false, "Erreur N°  3049"},
        {"noise in a leaf of Depenses during the session", false, bruit("Depenses"), false, {endommagee}, false,
         "Erreur N°  3049"},
        {"the same, an entry saved after it", false, bruit("Depenses"), true, {endommagee}, false, "Erreur N°  3049"},
        {"a trigger by the engine's own tool during the session", false,
         outil("CREATE TRIGGER espion AFTER UPDATE ON AGENTS BEGIN UPDATE AGENTS SET Nom = 'PIRATE'; END"),
         true, {endommagee}, false, "n'est pas une base de Tamervila (déclencheur espion de la table AGENTS en trop)"},
        {"a balance no receipt makes, during the session", false,
         outil("INSERT INTO Cumuls_mois (Source, Genre, exercice, Mois, Centimes, Lignes) VALUES (1, 0, 2025, "
               "'2025-06', 100000, 1)"),
         true,
         {"Les cumuls de la base ne correspondaient plus à ses lignes : ils ont été refaits à partir des lignes.",
          "La base n'est pas la suite de la dernière copie de sauvegarde"},
         true, ""},
    };
    bool en_marche = true;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        if (!en_marche) {
            ASSERT_TRUE(Relancer());
            Messages();
        }
        // A session on the book as the last quit left it, trusted whole, its copy proved.
        ASSERT_TRUE(Quitter());
        Messages();
        ASSERT_TRUE(Relancer());
        ASSERT_TRUE(Messages().empty());
        ASSERT_FALSE(shell::Note_de_sortie::Lire(dossier).copie.vide());
        const std::string avant = Contenu(copie);
        if (!c.entre_deux_sessions) {
            c.ecrire();
            if (c.saisie)
                store::etat().Base_donnees.Execute("UPDATE Chapitres SET libelle = 'Aides sociales' WHERE num = 1",
                                                   dao::dbFailOnError);
        }
        ASSERT_TRUE(Quitter());
        std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), c.a_la_fin.size() + 1);
        for (size_t i = 0; i < c.a_la_fin.size(); ++i) EXPECT_EQ(m[i + 1].rfind(c.a_la_fin[i], 0), 0u) << m[i + 1];
        if (c.entre_deux_sessions) c.ecrire();
        if (!c.demarre && !c.entre_deux_sessions) {
            EXPECT_TRUE(Contenu(copie) == avant);
            EXPECT_TRUE(shell::Note_de_sortie::Lire(dossier).livre.vide());
        }
        // The next start: the damage told and the last copy offered (No, the default),
        // then the repair; or the balances made again.
        store::Reinitialiser_etat();
        store::etat().Dossier_programme = dossier;
        forms::Vider_catalogue();
        Fenetre_factice("Mecano");
        ouvertes.clear();
        en_marche = Demarrer();
        EXPECT_EQ(en_marche, c.demarre);
        m = Messages();
        if (std::string(c.au_depart).empty()) {
            EXPECT_TRUE(m.empty()) << m[0];
            EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
        } else {
            ASSERT_FALSE(m.empty());
            EXPECT_NE(m[0].find(c.au_depart), std::string::npos) << m[0];
        }
        if (c.demarre) continue;
        EXPECT_TRUE(std::any_of(m.begin(), m.end(), [](const std::string& t) {
            return t.find("La dernière copie de sauvegarde de la base") != std::string::npos;
        }));
        // A damaged book then goes to the repair; a refused one is left as it is.
        EXPECT_EQ(ouvertes.size(), std::string(c.au_depart) == "Erreur N°  3049" ? 1u : 0u);
        EXPECT_TRUE(Contenu(copie) == avant);
        // The copy put back, the session goes on from it.
        Ecrire(Base(), avant);
    }
}

// A write into the book that does not go through the engine while the program runs (the
// bytes of an amount changed by another tool, wherever the file holds them): the quit
// trusts the book no more. It compares the balances with the rows and makes them again
// before its copy, saying so as the start does, whether its copy is then cancelled or
// made: a copy is never made of balances that are not the rows'. The copy made keeps the
// last one first (the book was written past the program); the next start finds the
// balances the rows' and says nothing of them.
TEST_F(Livre_durable, une_ecriture_hors_du_moteur_pendant_la_session_est_vue_a_la_sortie) {
    store::etat().Base_donnees.Execute("INSERT INTO Depenses (Date, Type_Dep, Num_Article, num_agent, montant, exercice) "
                                       "VALUES ('2025-03-04', 1, 7, 2, 1234.75, 2025)",
                                       dao::dbFailOnError);
    // The bytes of an amount as the file keeps it (a real, most significant byte first).
    auto octets = [](double montant) {
        uint64_t bits;
        std::memcpy(&bits, &montant, sizeof bits);
        std::string o(8, '\0');
        for (int i = 0; i < 8; ++i) o[size_t(i)] = static_cast<char>(bits >> (56 - 8 * i));
        return o;
    };
    const std::string refaits = "Les cumuls de la base ne correspondaient plus à ses lignes : ils ont été refaits à "
                                "partir des lignes.";
    double montant = 1234.75;
    for (const bool annulee : {true, false}) {
        SCOPED_TRACE(annulee ? "the quit's copy cancelled" : "the quit's copy made");
        ASSERT_TRUE(Quitter());
        Messages();
        ASSERT_TRUE(Relancer());
        ASSERT_TRUE(Messages().empty());
        // Another tool changes the amount in place, some time after the program's last write.
        ::usleep(20'000);
        {
            std::fstream f(Base(), std::ios::in | std::ios::out | std::ios::binary);
            const std::string avant = octets(montant), apres = octets(montant + 1000);
            std::string tout((std::istreambuf_iterator<char>(f)), {});
            int remplaces = 0;
            for (size_t p = tout.find(avant); p != std::string::npos; p = tout.find(avant, p + 8), ++remplaces) {
                f.seekp(std::streamoff(p));
                f.write(apres.data(), 8);
            }
            ASSERT_GT(remplaces, 0);
        }
        montant += 1000;
        if (annulee) h.cancel_at("Copie de la base");
        ASSERT_TRUE(Quitter());
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[1], refaits);
        EXPECT_EQ(m[2].rfind(annulee ? "La copie de sauvegarde de la base n'a pas été faite : vous l'avez arrêtée."
                                     : "La base n'est pas la suite de la dernière copie de sauvegarde",
                             0),
                  0u)
            << m[2];
        // The book as the copy took it is trusted by the next start: that copy passed the whole
        // check, the balances its rows'.
        EXPECT_EQ(shell::Note_de_sortie::Lire(dossier).livre.vide(), annulee);
        if (!annulee) {
            dao::Database copie =
                dao::DBEngine::CreateWorkspace("A", "ADMIN", "").OpenDatabase((Archives() / "ZEM_BASE.MDB").string());
            EXPECT_TRUE(store::Cumuls_conformes(copie));
            copie.Close();
        }
        ASSERT_TRUE(Relancer());
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
        EXPECT_EQ(Valeur("SELECT montant FROM Depenses WHERE Date = '2025-03-04'").to_double(), montant);
    }
}

// Balances that are not the rows' and that the quit cannot make again (another program
// holds the book): its copy, which finds them so, never takes the last one's place, and
// the quit says why; the next start makes them again.
TEST_F(Livre_durable, une_copie_aux_cumuls_faux_ne_remplace_jamais_la_derniere) {
    Ecrire_mouvements(store::etat().Base_donnees);
    ASSERT_TRUE(Quitter());
    Messages();
    ASSERT_TRUE(Relancer());
    Messages();
    const fs::path copie = Archives() / "ZEM_BASE.MDB";
    const std::string avant = Contenu(copie);
    const std::string date = shell::Ecrit_le(copie);
    Cumuls_faux_livre_tenu([&] { ASSERT_TRUE(Quitter()); });
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1], "Les cumuls de la base ne correspondent pas à ses lignes : sa copie de sauvegarde n'a pas été "
                    "faite.\nLa copie de sauvegarde du " + date + " est gardée telle quelle.\nAu prochain démarrage, "
                    "Tamervila refera les cumuls à partir des lignes.");
    EXPECT_TRUE(Contenu(copie) == avant);
    EXPECT_TRUE(shell::Note_de_sortie::Lire(dossier).livre.vide());
    ASSERT_TRUE(Relancer());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Les cumuls de la base ne correspondaient plus à ses lignes : ils "
                                                   "ont été refaits à partir des lignes."});
}

// Balances found wrong that cannot be made again (another program holds the book) are
// told: wrong, not made again, and what to do. The book is left as it was, and the quit
// makes them again once the other program let it go.
TEST_F(Livre_durable, le_demarrage_dit_des_cumuls_faux_qu_il_n_a_pas_pu_refaire) {
    Ecrire_mouvements(store::etat().Base_donnees);
    f.reset();
    store::Fermer_base();
    Cumuls_faux_livre_tenu([&] {
        ASSERT_TRUE(Relancer());
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_NE(m[0].find("3260"), std::string::npos) << m[0];
        EXPECT_NE(m[0].find("Les cumuls de la base ne correspondent plus à ses lignes et n'ont pas pu être refaits"),
                  std::string::npos)
            << m[0];
        EXPECT_NE(m[0].find("Fichier, Réparer la base de données"), std::string::npos) << m[0];
        EXPECT_FALSE(store::Cumuls_conformes(store::etat().Base_donnees));
    });
    // Their quit, the other program gone, makes them again before its copy, and says so.
    ASSERT_TRUE(Quitter());
    const std::vector<std::string> m = Messages();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[1], "Les cumuls de la base ne correspondaient plus à ses lignes : ils ont été refaits à partir des "
                    "lignes.");
    ASSERT_TRUE(Relancer());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(store::Cumuls_conformes(store::etat().Base_donnees));
}

}  // namespace
}  // namespace test_shell
