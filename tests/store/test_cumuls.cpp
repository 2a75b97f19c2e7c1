// The running balances of the money tables: written by the book itself with every
// row, whatever writes it, what the lists and statements read in place of the
// history, made at the open of a book that lacks them, checked against the rows and
// made again by the import of an archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/dao/brut.h"
#include "platform/dao/panne.h"
#include "store/base.h"
#include "store/confiance.h"
#include "store/cumuls.h"
#include "store/etat.h"
#include "tests/store/base_test.h"
#include "tests/store/boites.h"

using namespace store;
using test_store::Boites;
using test_store::Dossier_test;

namespace {

class Cumuls_test : public Dossier_test {
protected:
    void SetUp() override {
        Dossier_test::SetUp();
        Installer_base();
        Ouvrir_base();
    }

    dao::Database& Base() { return etat().Base_donnees; }
    void Executer(const std::string& sql, std::vector<dao::Variant> v = {}) {
        Base().Execute(sql, dao::dbFailOnError, std::move(v));
    }

    // The same rows summed straight from their table.
    Cumul Direct(const std::string& table, const std::string& condition, std::vector<dao::Variant> v) {
        dao::Recordset rs = Base().OpenRecordset("select sum(centimes(montant)) as S, count(montant) as N from " +
                                                     table + " where " + condition,
                                                 std::move(v));
        Cumul c;
        c.somme = dao::Somme_lue(rs("S").Value());
        c.brut = rs("S").Double();
        c.lignes = rs("N").Long();
        rs.Close();
        return c;
    }

    // Every way a list or a statement asks for what lies before a bound, against the rows.
    void Comparer_aux_lignes() {
        ASSERT_TRUE(Cumuls_conformes(Base()));
        struct Cas {
            Selection_cumul s;
            std::string table, condition;
            std::vector<dao::Variant> v;
        };
        std::vector<Cas> cas;
        for (int64_t genre : {1, 2, 3, 21})
            cas.push_back({{Source_cumul::Depenses, genre}, "Depenses", "Type_Dep = ?", {genre}});
        cas.push_back({{Source_cumul::Depenses, 2, 7}, "Depenses", "Type_Dep = 2 and Num_Article = 7", {}});
        cas.push_back({{Source_cumul::Depenses, 2, std::nullopt, 2024}, "Depenses", "Type_Dep = 2 and exercice = 2024", {}});
        cas.push_back({{Source_cumul::Depenses, 1, 7, 2025}, "Depenses", "Type_Dep = 1 and Num_Article = 7 and exercice = 2025", {}});
        cas.push_back({{Source_cumul::Remb}, "Remb", "1 = 1", {}});
        cas.push_back({{Source_cumul::Remb, Genre_remb_coop}, "Remb", "Num_Depense = 21", {}});
        cas.push_back({{Source_cumul::Remb, Genre_remb_autre}, "Remb", "Num_Depense <> 21", {}});
        cas.push_back({{Source_cumul::Remb, std::nullopt, 7}, "Remb", "Num_Article = 7", {}});
        cas.push_back({{Source_cumul::Recettes}, "Recettes", "1 = 1", {}});
        cas.push_back({{Source_cumul::Recettes, std::nullopt, 7}, "Recettes", "Num_Article = 7", {}});
        cas.push_back({{Source_cumul::Transf_sortie, std::nullopt, 7}, "Transf", "art_source = 7", {}});
        cas.push_back({{Source_cumul::Transf_entree, std::nullopt, 8}, "Transf", "art_Dest = 8", {}});
        const std::vector<dao::Variant> bornes = {dao::Variant(rt::Date{2024, 1, 1}), dao::Variant(rt::Date{2024, 3, 1}),
                                                  dao::Variant(rt::Date{2024, 3, 15}), dao::Variant(rt::Date{2025, 6, 30}),
                                                  dao::Variant(std::string("2024-03-15 23:59:59")),
                                                  dao::Variant(rt::Date{9999, 12, 31})};
        for (const Cas& c : cas)
            for (const dao::Variant& b : bornes)
                for (bool incluse : {false, true}) {
                    std::vector<dao::Variant> v = c.v;
                    v.push_back(b);
                    const Cumul d = Direct(c.table, c.condition + (incluse ? " and Date <= ?" : " and Date < ?"), v);
                    const Cumul t = Cumul_avant(Base(), c.s, b, incluse);
                    EXPECT_EQ(t.somme, d.somme) << c.table << " " << c.condition << " " << b.to_text() << incluse;
                    EXPECT_EQ(t.Montant(), d.Montant()) << c.table << " " << c.condition << " " << b.to_text() << incluse;
                    EXPECT_EQ(t.lignes, d.lignes) << c.table << " " << c.condition << " " << b.to_text() << incluse;
                }
        // Between two bounds: whole months, parts of months, one day, a month and a day
        // of rows outside it (a date kept as text of another form within the month).
        const std::pair<dao::Variant, dao::Variant> periodes[] = {
            {dao::Variant(rt::Date{2024, 3, 1}), dao::Variant(rt::Date{2024, 3, 31, 23, 59, 59})},
            {dao::Variant(rt::Date{2024, 1, 1}), dao::Variant(rt::Date{2024, 12, 31, 23, 59, 59})},
            {dao::Variant(rt::Date{2024, 1, 5}), dao::Variant(rt::Date{2024, 3, 14, 23, 59, 59})},
            {dao::Variant(rt::Date{2024, 3, 14}), dao::Variant(rt::Date{2024, 3, 14, 23, 59, 59})},
            {dao::Variant(rt::Date{2024, 3, 15}), dao::Variant(rt::Date{2024, 3, 15})},
            {dao::Variant(rt::Date{2023, 12, 1}), dao::Variant(rt::Date{2025, 6, 30, 23, 59, 59})},
            {dao::Variant(rt::Date{2024, 2, 1}), dao::Variant(rt::Date{2024, 1, 31})},
        };
        for (const Cas& c : cas)
            for (const auto& [de, a] : periodes) {
                std::vector<dao::Variant> v = c.v;
                v.push_back(de);
                v.push_back(a);
                const Cumul d = Direct(c.table, c.condition + " and Date >= ? and Date <= ?", v);
                const Cumul t = Cumul_entre(Base(), c.s, de, a);
                EXPECT_EQ(t.somme, d.somme) << c.table << " " << c.condition << " " << de.to_text() << " " << a.to_text();
                EXPECT_EQ(t.lignes, d.lignes) << c.table << " " << c.condition << " " << de.to_text() << " " << a.to_text();
            }
        // Article by article, and every beneficiary's blocks.
        const auto par_article = Cumuls_par_article(Base(), {Source_cumul::Depenses, 2}, dao::Variant(rt::Date{2024, 3, 15}));
        for (int64_t a : {7, 8}) {
            const Cumul d = Direct("Depenses", "Type_Dep = 2 and Num_Article = ? and Date < ?",
                                   {a, dao::Variant(rt::Date{2024, 3, 15})});
            const auto it = par_article.find(a);
            EXPECT_EQ(it == par_article.end() ? rt::Somme_centimes() : it->second.somme, d.somme) << a;
        }
        const auto agents = Cumuls_des_agents(Base());
        const std::vector<Sommes_agent> sommes = Sommes_des_agents(Base());
        for (int64_t ag : {1, 2}) {
            const std::pair<const char*, const char*> blocs[] = {{"Depenses", "Type_Dep = 1"},
                                                                 {"Depenses", "Type_Dep = 2"},
                                                                 {"Remb", "Num_Depense <> 21"},
                                                                 {"Depenses", "Type_Dep = 21"},
                                                                 {"Remb", "Num_Depense = 21"}};
            for (int b = 1; b <= 5; ++b) {
                const Cumul d = Direct(blocs[b - 1].first, std::string(blocs[b - 1].second) + " and num_agent = ?", {ag});
                const auto it = agents.find(ag);
                EXPECT_EQ(it == agents.end() ? rt::Somme_centimes() : it->second[static_cast<size_t>(b)].somme, d.somme)
                    << ag << " " << b;
                const auto s = std::find_if(sommes.begin(), sommes.end(), [ag](const Sommes_agent& x) { return x.agent == ag; });
                EXPECT_EQ(s == sommes.end() ? rt::Somme_centimes() : s->blocs[static_cast<size_t>(b)], d.somme)
                    << "Sommes_des_agents " << ag << " " << b;
            }
        }
    }

    void Ecrire_livre() {
        auto depense = [&](const char* date, dao::Variant type, dao::Variant article, dao::Variant exercice,
                           dao::Variant montant, dao::Variant agent) {
            Executer("insert into Depenses (Date, Type_Dep, Num_Article, exercice, montant, num_agent) values (?, ?, ?, ?, ?, ?)",
                     {date ? dao::Variant(std::string(date)) : dao::Variant(), type, article, exercice, montant, agent});
        };
        depense("2024-01-05", 2, 7, 2024, 100.10, 1);
        depense("2024-03-01", 2, 7, 2024, 200.20, 1);
        depense("2024-03-14", 2, 8, 2024, 0.125, 2);  // a half centime: counted as every sum counts it
        depense("2024-03-14", 2, 8, 2024, 4e12, 2);  // above every bound: its sums out of reach
        depense("2024-03-15 10:00:00", 1, 7, 2025, 50.05, 2);
        depense("2024-03-31", 21, -1, 2024, 12.34, 1);
        depense("2025-06-30", 3, 7, dao::Variant(), 9.99, -1);
        depense(nullptr, 2, 7, 2024, 5.00, 1);  // no date: never before any day
        depense("2024-02-10", dao::Variant(), 7, 2024, 3.00, 1);  // no kind
        depense("2024-02-11", 2, dao::Variant(), 2024, 4.00, dao::Variant());
        depense("2024-02-12", 2, 7, 2024, dao::Variant(), 1);  // no amount: nothing counted
        depense("abc", 2, 7, 2024, 6.00, 2);  // a date kept as text of another form
        depense("2024-03", 2, 7, 2024, 6.50, 2);  // within March's texts, before its first day
        depense("2024-03-31 23:59:59", 1, 7, 2025, 0.75, 1);  // the last second of March
        Executer("insert into Depenses (Date, Type_Dep, Num_Article, exercice, montant) values (45000, 2, 7, 2024, 7.5)");
        auto remb = [&](const char* date, dao::Variant num_depense, dao::Variant article, dao::Variant montant, int agent) {
            Executer("insert into Remb (Date, Num_Depense, Num_Article, exercice, montant, num_agent) values (?, ?, ?, 2024, ?, ?)",
                     {dao::Variant(std::string(date)), num_depense, article, montant, agent});
        };
        remb("2024-03-02", 21, -1, 10.01, 1);
        remb("2024-03-16", -1, -1, 20.02, 1);
        remb("2024-01-20", 55, 7, 30.03, 2);
        remb("2024-05-01", dao::Variant(), 7, 40.04, 2);
        Executer("insert into Recettes (Date, Num_Article, exercice, montant) values ('2024-01-02', 7, 2024, 1000)");
        Executer("insert into Recettes (Date, Num_Article, exercice, montant) values ('2024-03-20', 8, 2024, 2000.5)");
        Executer("insert into Transf (Date, art_source, art_Dest, exercice, montant) values ('2024-03-05', 7, 8, 2024, 300)");
    }
};

TEST_F(Cumuls_test, suivent_chaque_ecriture_et_donnent_ce_que_les_lignes_donnent) {
    Ecrire_livre();
    Comparer_aux_lignes();

    // Changed: the date to another month, the amount, the kind, the article, the
    // beneficiary, the fiscal year; a repayment made cooperative; rows removed.
    Executer("update Depenses set Date = '2023-12-31' where montant = 100.10");
    Executer("update Depenses set montant = 222.22, Type_Dep = 1 where montant = 200.20");
    Executer("update Depenses set Num_Article = 8, num_agent = 2, exercice = 2025 where montant = 3.00");
    Executer("update Depenses set montant = 8.5 where montant is null");
    Executer("update Remb set Num_Depense = 21 where Num_Depense is null");
    Executer("update Depenses set objet = 'sans effet' where Type_Dep = 2");
    Executer("update Transf set art_source = 9, art_Dest = 7");
    Comparer_aux_lignes();
    Executer("delete from Depenses where Type_Dep = 1");
    Executer("delete from Remb where Num_Depense = 21");
    Comparer_aux_lignes();

    // A table recordset, a query recordset: the same.
    dao::Recordset t = Base().OpenRecordset("Depenses");
    t.AddNew();
    t("Date") = rt::Date{2024, 3, 3};
    t("Type_Dep") = 2;
    t("Num_Article") = 7;
    t("montant") = 33.33;
    t("num_agent") = 1;
    t.Update();
    dao::Recordset q = Base().OpenRecordset("select * from Depenses where Type_Dep = 2 order by num");
    q.Edit();
    q("montant") = 1.01;
    q.Update();
    q.MoveNext();
    q.Delete();
    Comparer_aux_lignes();

    // Everything removed: nothing is left in them.
    for (const char* table : {"Depenses", "Remb", "Recettes", "Transf"}) Executer(std::string("delete from ") + table);
    for (const char* cumuls : {"Cumuls_mois", "Cumuls_articles", "Cumuls_agents"}) {
        dao::Recordset rs = Base().OpenRecordset(std::string("select count(*) as N from ") + cumuls);
        EXPECT_EQ(rs("N").Long(), 0) << cumuls;
    }
}

// A change of any column of a money row, one column at a time, moves its balances as the
// rows make them: the update triggers watch every column the rules read.
TEST_F(Cumuls_test, le_changement_de_chaque_colonne_d_une_ligne_les_suit) {
    Ecrire_livre();
    for (const char* table : {"Recettes", "Depenses", "Remb", "Transf"}) {
        std::vector<std::string> colonnes;
        {
            dao::Lecture l(Base(), std::string("select name from pragma_table_info('") + table + "')");
            while (l.Suivante()) colonnes.emplace_back(l.Texte(0));
        }
        ASSERT_GT(colonnes.size(), 4u) << table;
        for (const std::string& c : colonnes) {
            if (c == "num") continue;
            SCOPED_TRACE(std::string(table) + "." + c);
            // Another month for a date, another number (a kind, an article, a year) for a
            // number, a value for none.
            Base().Executer_script(std::string("update ") + table + " set " + c + " = " +
                     (c == "Date" ? "date(Date, '+40 days')"
                                  : "CASE WHEN typeof(" + c + ") IN ('integer', 'real') THEN " + c +
                                        " + 21 WHEN typeof(" + c + ") = 'text' THEN " + c + " || 'x' ELSE 21 END"));
            EXPECT_TRUE(Cumuls_conformes(Base()));
        }
    }
}

TEST_F(Cumuls_test, une_ecriture_en_echec_les_laisse_avec_ses_lignes) {
    Ecrire_livre();
    // A write of several rows that fails at each of its steps in turn.
    for (int etape = 1; etape <= 4; ++etape) {
        dao::Panne_injectee p(etape, dao::Panne::Disque_plein);
        try {
            dao::Transaction t(etat().Espace_travail);
            Executer("insert into Depenses (Date, Type_Dep, Num_Article, exercice, montant, num_agent) "
                     "values ('2024-04-01', 2, 7, 2024, 77, 1)");
            Executer("update Depenses set montant = montant + 1 where Type_Dep = 2");
            Executer("delete from Remb where montant > 20");
            t.Valider();
        } catch (const dao::Erreur&) {
        }
        EXPECT_TRUE(Cumuls_conformes(Base())) << etape;
    }
}

TEST_F(Cumuls_test, se_font_a_l_ouverture_d_un_livre_qui_ne_les_a_pas) {
    Ecrire_livre();
    Fermer_base();
    // A book of an earlier release: rows, and no running balances.
    {
        dao::Database b = Ouvrir(base);
        for (const char* trigger : {"Recettes", "Depenses", "Remb", "Transf"})
            for (const char* quand : {"ajout", "retrait", "modification"})
                b.Execute(std::string("DROP TRIGGER Cumuls__v3_") + trigger + "_" + quand, dao::dbFailOnError);
        for (const char* cumuls : {"Cumuls_mois", "Cumuls_articles", "Cumuls_agents"})
            b.Execute(std::string("DROP TABLE ") + cumuls, dao::dbFailOnError);
        b.Execute("insert into Depenses (Date, Type_Dep, Num_Article, exercice, montant, num_agent) "
                  "values ('2024-03-10', 2, 7, 2024, 11.11, 1)",
                  dao::dbFailOnError);
        b.Close();
    }
    Ouvrir_base();
    EXPECT_TRUE(Boites().empty());
    Comparer_aux_lignes();

    // One of them of another release (a trigger missing): all made again.
    Fermer_base();
    {
        dao::Database b = Ouvrir(base);
        b.Execute("DROP TRIGGER Cumuls__v3_Remb_ajout", dao::dbFailOnError);
        b.Execute("insert into Remb (Date, Num_Depense, Num_Article, exercice, montant, num_agent) "
                  "values ('2024-03-10', 21, -1, 2024, 5.55, 2)",
                  dao::dbFailOnError);
        b.Close();
    }
    Ouvrir_base();
    Comparer_aux_lignes();
}

// A writer with the program's connection settings that puts a row in the place of
// another (INSERT OR REPLACE) takes the old row's part out of them, as a DELETE would.
TEST_F(Cumuls_test, un_remplacement_de_ligne_les_laisse_avec_ses_lignes) {
    Ecrire_livre();
    Fermer_base();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(base.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        dao::Regler_connexion(db);
        for (const char* sql :
             {"INSERT OR REPLACE INTO Depenses (num, Date, Type_Dep, Num_Article, exercice, montant, num_agent) "
              "SELECT min(num), '2024-05-05', 1, 8, 2025, 999.99, 2 FROM Depenses WHERE Type_Dep = 2",
              "REPLACE INTO Remb (num, Date, Num_Depense, Num_Article, exercice, montant, num_agent) "
              "SELECT num, Date, 21, Num_Article, exercice, montant + 1, num_agent FROM Remb"}) {
            char* erreur = nullptr;
            EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &erreur), SQLITE_OK) << (erreur ? erreur : "");
            sqlite3_free(erreur);
        }
        sqlite3_close_v2(db);
    }
    Ouvrir_base();
    Comparer_aux_lignes();
}

// The start-up's cheap check: each table's rows and centimes by kind against the
// balances. A balance changed, a row of another kind, a repayment made cooperative
// behind the triggers' back: each seen.
TEST_F(Cumuls_test, le_controle_du_demarrage_voit_des_totaux_qui_different) {
    Ecrire_livre();
    EXPECT_TRUE(Totaux_des_cumuls_conformes(Base()));
    const char* ecarts[] = {
        "update Cumuls_mois set Centimes = Centimes + 1 where Source = 2 and Genre = 2",
        "update Cumuls_articles set Lignes = Lignes + 1 where Source = 1",
        "delete from Cumuls_agents where Bloc = 5",
        "insert into Cumuls_mois (Source, Genre, exercice, Mois, Centimes, Lignes) values (2, 7, 2024, '2024-01', 5, 1)",
    };
    for (const char* ecart : ecarts) {
        SCOPED_TRACE(ecart);
        dao::Transaction t(etat().Espace_travail);
        Executer(ecart);
        EXPECT_FALSE(Totaux_des_cumuls_conformes(Base()));
        EXPECT_FALSE(Cumuls_conformes(Base()));
        t.Annuler();
    }
    // A balance moved to another key behind the triggers (another month, a year that
    // is no whole number, a month of no date, an article as a text) escapes it; the
    // whole check sees it, each value compared with its kind.
    const char* cles[] = {
        "update Cumuls_mois set Mois = '2023-01' where Source = 1 and Mois = '2024-03'",
        "update Cumuls_mois set exercice = exercice + 0.5 where Source = 1",
        "update Cumuls_mois set Mois = NULL where Source = 1 and Mois = '2024-03'",
        "update Cumuls_articles set Num_Article = 'a' || Num_Article where Source = 1",
    };
    for (const char* cle : cles) {
        SCOPED_TRACE(cle);
        dao::Transaction t(etat().Espace_travail);
        Executer(cle);
        EXPECT_TRUE(Totaux_des_cumuls_conformes(Base()));
        EXPECT_FALSE(Cumuls_conformes(Base()));
        t.Annuler();
    }
    // Centimes written as a whole real are the same centimes.
    {
        dao::Transaction t(etat().Espace_travail);
        Executer("update Cumuls_articles set Centimes = Centimes * 1.0 where Source = 1");
        EXPECT_TRUE(Cumuls_conformes(Base()));
        t.Annuler();
    }
    EXPECT_TRUE(Totaux_des_cumuls_conformes(Base()));
}

TEST_F(Cumuls_test, l_essai_d_une_archive_les_refait_quand_ils_ne_sont_pas_ceux_des_lignes) {
    Ecrire_livre();
    Fermer_base();
    {
        dao::Database b = Ouvrir(base);
        b.Execute("update Cumuls_mois set Centimes = Centimes + 1 where Source = 2 and Genre = 2", dao::dbFailOnError);
        b.Execute("delete from Cumuls_agents where Bloc = 3", dao::dbFailOnError);
        EXPECT_FALSE(Cumuls_conformes(b));
        b.Close();
    }
    Essayer_ouverture(base.string());
    dao::Database b = Ouvrir(base);
    EXPECT_TRUE(Cumuls_conformes(b));
    b.Close();
}

// The comparison read beside the check of an archive goes to the trust of the book: balances
// found the rows' are not compared again while the file is as it was read, balances that
// differ are made again, and a file another program wrote since is compared again,
// whatever the comparison said.
TEST_F(Cumuls_test, une_comparaison_relevee_ne_sert_que_sur_le_fichier_qu_elle_a_lu) {
    Ecrire_livre();
    Fermer_base();
    dao::Database b = Ouvrir(base);
    b.Execute("update Cumuls_mois set Centimes = Centimes + 1 where Source = 2 and Genre = 2", dao::dbFailOnError);
    EXPECT_FALSE(Relever_cumuls(b));
    EXPECT_FALSE(confiance().Tient(b, Confiance::Cumuls));
    EXPECT_TRUE(Refaire_cumuls_s_ils_different(espace, b, {}));
    EXPECT_TRUE(Cumuls_conformes(b));

    EXPECT_TRUE(Relever_cumuls(b));
    EXPECT_TRUE(confiance().Tient(b, Confiance::Cumuls));
    EXPECT_FALSE(Refaire_cumuls_s_ils_different(espace, b, {}));
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open_v2(base.string().c_str(), &autre, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(autre, "delete from Cumuls_agents where Bloc = 3", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(autre);
    EXPECT_TRUE(Refaire_cumuls_s_ils_different(espace, b, {}));
    EXPECT_TRUE(Cumuls_conformes(b));
    b.Close();
}

// Balances this process made from the rows are not read again while the file stays as
// the process last committed it (an archive's trial open after its update, the start
// after a first open), its own writes since included: a write of another program, made
// while the file is closed or while the process holds it open, gets them compared, and
// made again.
TEST_F(Cumuls_test, des_cumuls_faits_ici_ne_sont_relus_qu_une_fois_le_livre_ecrit_ailleurs) {
    Ecrire_livre();
    Fermer_base();
    int lectures = 0;
    const dao::Avancement compter = [&](std::string_view, int64_t, int64_t) { ++lectures; };
    const auto ecrire_ailleurs = [&](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(base.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close_v2(db);
    };
    constexpr const char* Faux = "update Cumuls_mois set Centimes = Centimes + 1 where Source = 2 and Genre = 2";
    {
        dao::Database b = Ouvrir(base);
        Reconstruire_cumuls(espace, b);
        Fermer_en_confiance(b);
    }
    {
        dao::Database b = Ouvrir(base);
        EXPECT_TRUE(confiance().Tient(b, Confiance::Cumuls));
        b.Execute("insert into Recettes (Date, Num_Article, montant, exercice) values ('2025-04-02', 7, 12.5, 2025)",
                  dao::dbFailOnError);
        EXPECT_FALSE(Refaire_cumuls_s_ils_different(espace, b, compter));
        EXPECT_EQ(lectures, 0);
        Fermer_en_confiance(b);
    }
    // Written by another program while the file was closed, then while it is open.
    for (const bool ouvert : {false, true}) {
        SCOPED_TRACE(ouvert ? "while open" : "while closed");
        lectures = 0;
        if (!ouvert) ecrire_ailleurs(Faux);
        dao::Database b = Ouvrir(base);
        EXPECT_TRUE(ouvert == confiance().Tient(b, Confiance::Cumuls));
        if (ouvert) ecrire_ailleurs(Faux);
        EXPECT_FALSE(confiance().Tient(b, Confiance::Cumuls));
        EXPECT_TRUE(Refaire_cumuls_s_ils_different(espace, b, compter));
        EXPECT_GT(lectures, 0);
        EXPECT_TRUE(Cumuls_conformes(b));
        Fermer_en_confiance(b);
    }
}

// Writing them tells its progress as well, at most every few thousand rows written, from
// the first to the last.
TEST_F(Cumuls_test, leur_ecriture_avance_par_paquets_bornes) {
    constexpr int64_t paquet = 4096;
    {
        // Each transfer of a year of its own: four balances' rows each.
        dao::Transaction t(etat().Espace_travail);
        dao::Instruction ins(Base(), "insert into Transf (Date, art_source, art_Dest, exercice, montant) values (?, 7, 8, ?, 3)");
        for (int64_t i = 0; i < 4000; ++i) {
            const std::vector<dao::Variant> v = {dao::Variant(std::string("2024-03-05")), dao::Variant(1000 + i)};
            ins.Executer(v);
        }
        t.Valider();
    }
    std::vector<std::pair<int64_t, int64_t>> rapports;
    Reconstruire_cumuls(etat().Espace_travail, Base(), [&](std::string_view e, int64_t fait, int64_t total) {
        if (e == "Écriture des cumuls") rapports.emplace_back(fait, total);
    });
    int64_t lignes = 0;
    for (const char* t : {"Cumuls_mois", "Cumuls_articles", "Cumuls_agents"})
        lignes += Base().OpenRecordset(std::string("select count(*) as N from ") + t).Fields(0).Long();
    ASSERT_GT(lignes, 3 * paquet);
    ASSERT_FALSE(rapports.empty());
    EXPECT_EQ(rapports.front().first, 0);
    for (size_t i = 0; i < rapports.size(); ++i) {
        EXPECT_EQ(rapports[i].second, lignes) << i;
        if (i) { EXPECT_LE(rapports[i].first - rapports[i - 1].first, paquet) << i; }
    }
    EXPECT_GE(rapports.back().first, lignes - paquet);
    Comparer_aux_lignes();
}

// Making them again tells its progress at most every few thousand rows of a table, so
// that a table smaller than one report's worth of rows still moves its bar, and a
// report that throws (the clerk's Cancel) mid-table stops it with the book as it was.
TEST_F(Cumuls_test, leur_reconstruction_avance_par_paquets_bornes_et_s_annule_en_cours_de_table) {
    constexpr int64_t lignes = 20000, paquet = 4096;
    {
        dao::Transaction t(etat().Espace_travail);
        dao::Instruction ins(Base(), "insert into Transf (Date, art_source, art_Dest, exercice, montant) values (?, 7, 8, 2024, ?)");
        for (int64_t i = 0; i < lignes; ++i) {
            const std::vector<dao::Variant> v = {dao::Variant(std::string(i % 2 ? "2024-03-05" : "2024-04-06")),
                                                 dao::Variant(1.25 + double(i % 7))};
            ins.Executer(v);
        }
        t.Valider();
    }
    struct Rapport {
        std::string etape;
        int64_t fait, total;
    };
    std::vector<Rapport> rapports;
    Reconstruire_cumuls(etat().Espace_travail, Base(), [&](std::string_view e, int64_t fait, int64_t total) {
        rapports.push_back({std::string(e), fait, total});
    });
    std::vector<int64_t> faits;
    for (const Rapport& r : rapports)
        if (r.etape == "Cumuls des transferts") {
            EXPECT_EQ(r.total, lignes);
            faits.push_back(r.fait);
        }
    ASSERT_FALSE(faits.empty());
    EXPECT_EQ(faits.front(), 0);
    for (size_t i = 1; i < faits.size(); ++i) EXPECT_LE(faits[i] - faits[i - 1], paquet) << i;
    EXPECT_GE(faits.back(), lignes - paquet);
    Comparer_aux_lignes();

    // Stopped mid-table: the balances are those of before.
    Executer("update Cumuls_mois set Centimes = Centimes + 1 where Source = 4");
    const int64_t avant = Base().OpenRecordset("select sum(Centimes) as S from Cumuls_mois").Fields(0).Long();
    struct Arret {};
    EXPECT_THROW(Reconstruire_cumuls(etat().Espace_travail, Base(),
                                     [&](std::string_view e, int64_t fait, int64_t) {
                                         if (e == "Cumuls des transferts" && fait > 0) throw Arret{};
                                     }),
                 Arret);
    EXPECT_FALSE(etat().Espace_travail.InTransaction());
    EXPECT_EQ(Base().OpenRecordset("select sum(Centimes) as S from Cumuls_mois").Fields(0).Long(), avant);
}

}  // namespace

namespace {

// Text without its comments ("-- " to the end of a line) and its blanks.
std::string Sans_blancs(const std::string& texte) {
    std::string r;
    for (size_t i = 0; i < texte.size(); ++i) {
        if (texte.compare(i, 2, "--") == 0) {
            while (i < texte.size() && texte[i] != '\n') ++i;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(texte[i]))) r += texte[i];
    }
    return r;
}

// A book whose triggers have the names of this release's but another text (a rule
// changed since they were made) gets them, and its balances, made again at its open.
TEST_F(Cumuls_test, se_refont_quand_le_texte_d_un_declencheur_a_change) {
    Ecrire_livre();
    Fermer_base();
    {
        dao::Database b = Ouvrir(base);
        // The repayments' trigger of an older rule: the beneficiary's block left out.
        b.Execute("DROP TRIGGER Cumuls__v3_Remb_ajout", dao::dbFailOnError);
        b.Execute("CREATE TRIGGER Cumuls__v3_Remb_ajout AFTER INSERT ON Remb BEGIN SELECT 1; END", dao::dbFailOnError);
        b.Execute("insert into Remb (Date, Num_Depense, Num_Article, exercice, montant, num_agent) "
                  "values ('2024-03-10', 21, -1, 2024, 5.55, 2)",
                  dao::dbFailOnError);
        b.Close();
    }
    Ouvrir_base();
    EXPECT_TRUE(Boites().empty());
    Comparer_aux_lignes();
    dao::Recordset rs = Base().OpenRecordset("select sql from sqlite_master where name = 'Cumuls__v3_Remb_ajout'");
    ASSERT_FALSE(rs.Eof());
    EXPECT_NE(rs("sql").Text().find("Cumuls_agents"), std::string::npos);
    rs.Close();
}

// The tables, indexes and triggers of the running balances, as cumuls.cpp builds them,
// are those of tests/store/cumuls.sql, statement for statement.
TEST(Cumuls_texte, le_texte_des_declencheurs_est_celui_ci) {
    std::ifstream f(CUMULS_SQL);
    ASSERT_TRUE(f) << CUMULS_SQL;
    const std::string attendu{std::istreambuf_iterator<char>(f), {}};
    std::string fait;
    for (const std::string& d : Definitions_des_cumuls()) fait += d + ";\n";
    EXPECT_EQ(Sans_blancs(fait), Sans_blancs(attendu));
}

}  // namespace
