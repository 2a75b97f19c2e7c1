#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/schema.h"
#include "tests/commun/dossiers_essai.h"
#include "tests/commun/pannes.h"
#include "tests/store/base_test.h"

using namespace store;
using test_store::Dossier_test;
using dao::Variant;

namespace {

std::set<std::string> En_majuscules(const std::vector<std::string>& noms) {
    std::set<std::string> s;
    for (const std::string& n : noms) s.insert(rt::UCase(n));
    return s;
}

class Modele_test : public Dossier_test {
protected:
    void SetUp() override {
        Dossier_test::SetUp();
        Installer_base();
        db = Ouvrir(base);
    }
    void TearDown() override {
        db.Close();
        Dossier_test::TearDown();
    }
    dao::Database db;
};

}  // namespace

TEST_F(Modele_test, tables_index_et_lignes_du_modele) {
    // Every table but the three that the opening adds.
    const std::set<std::string> attendues = {
        "AGENTS",     "DEPENSES", "REMB",         "RECETTES", "TRANSF",   "CHAPITRES", "ARTICLES", "DAIRATE",
        "COMMUNES",   "FONCTIONS", "BANQUES",     "INSTCES",  "BORDEREAUX", "PRODUITS", "MVM_STOCK", "FOURNISSEURS",
        "FACTURES",   "SUPPR",    "TAMPON",       "TEXTES",   "MDPS",     "PERMN"};
    EXPECT_EQ(En_majuscules(db.TableNames()), attendues);

    // Every index of the schema, under its name (the look-ups of the windows use them).
    for (const Table_schema& t : Schema()) {
        if (t.Ajoutee_a_l_ouverture) continue;
        std::set<std::string> presents;
        for (const dao::IndexDef& i : db.TableDefs(t.Definition.Name).Indexes) presents.insert(i.Name);
        for (const dao::IndexDef& i : t.Definition.Indexes)
            EXPECT_TRUE(presents.count(i.Name)) << t.Definition.Name << "." << i.Name;
    }

    // The indexes the shared recordsets seek on.
    for (const char* table : {"AGENTS", "Articles", "Depenses", "Remb", "FONCTIONS"}) {
        dao::Recordset rs = db.OpenRecordset(table);
        EXPECT_NO_THROW(rs.Index("i_num")) << table;
    }
    dao::Recordset produits = db.OpenRecordset("Produits");
    EXPECT_NO_THROW(produits.Index("num"));

    // textes: one row, ch1 to ch19 its first nineteen fields in order.
    dao::Recordset textes = db.OpenRecordset("textes");
    EXPECT_EQ(textes.RecordCount(), 1);
    ASSERT_GE(textes.FieldCount(), 19);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(rt::UCase(textes(i).Name()), "CH" + std::to_string(i + 1));

    // MDPS: one row, no code set; room for a hashed code.
    dao::Recordset mdps = db.OpenRecordset("MDPS");
    ASSERT_EQ(mdps.RecordCount(), 1);
    EXPECT_FALSE(mdps("C1").Bool());
    EXPECT_FALSE(mdps("c11").Bool());
    EXPECT_EQ(mdps("C3").Size(), 255);
    EXPECT_EQ(mdps("c13").Size(), 255);

    // Permn starts empty; BANQUES holds the CCP as 0 and a few banks.
    EXPECT_EQ(db.OpenRecordset("Permn").RecordCount(), 0);
    dao::Recordset banques = db.OpenRecordset("select * from BANQUES where num = 0");
    ASSERT_FALSE(banques.Eof());
    EXPECT_EQ(banques("denom").Text(), "CCP");
    EXPECT_GT(db.OpenRecordset("BANQUES").RecordCount(), 1);

    EXPECT_EQ(db.OpenRecordset("Remb")("Num_cheque").Size(), 30);
}

TEST_F(Modele_test, paiement_fournisseur_hors_des_files_de_bordereaux) {
    // A supplier payment writes only these fields; the rest comes from the template.
    dao::Recordset dep = db.OpenRecordset("select * from Depenses");
    dep.AddNew();
    dep("Date") = "05/03/2025";
    dep("MM") = 3;
    dep("AA") = 2025;
    dep("num_fourniss") = 4;
    dep("montant") = 1500.0;
    dep("objet") = "Reglement";
    dep.Update();
    const int64_t cle = dep("num").Long();
    EXPECT_GT(cle, 21);  // 21 marks cooperative repayments in Remb.Num_Depense

    EXPECT_EQ(dep("num_bord").Long(), -1);
    EXPECT_EQ(dep("Page").Long(), 0);
    EXPECT_EQ(dep("total_remb").Double(), 0);
    EXPECT_EQ(dep("Num_Article").Long(), -1);
    EXPECT_EQ(dep("Num_Chapitre").Long(), -1);
    EXPECT_EQ(dep("num_agent").Long(), -1);
    EXPECT_EQ(dep("exercice").Long(), 0);
    EXPECT_EQ(dep("num_produit").Long(), 0);

    // In no slip queue, in no list of aids, loans, operating expenses or sales.
    for (const char* q : {"select * from Depenses where Type_Dep < 3 and num_bord < 0",
                          "select * from Depenses where Type_Dep = 3", "select * from Depenses where Type_Dep = 21",
                          "select * from Depenses where Num_Article > 0"})
        EXPECT_TRUE(db.OpenRecordset(q).Eof()) << q;

    // An aid written by its dialog enters the queue of ordinary slips.
    dep.AddNew();
    dep("Type_Dep") = 1;
    dep("Num_Article") = 3;
    dep("num_agent") = 7;
    dep("montant") = 200.0;
    dep.Update();
    dao::Recordset file = db.OpenRecordset("select * from Depenses where Type_Dep < 3 and num_bord < 0");
    ASSERT_FALSE(file.Eof());
    EXPECT_EQ(file("num_agent").Long(), 7);
}

TEST_F(Modele_test, lignes_neuves_prennent_les_defauts) {
    struct Cas {
        const char* table;
        const char* champ_ecrit;  // one field written so the row is not empty
        Variant valeur;
        std::vector<std::pair<const char*, Variant>> attendus;
    };
    const std::vector<Cas> cas = {
        {"AGENTS", "Nom", "BENALI",
         {{"suppr", false}, {"Credit", 0.0}, {"debit", 0.0}, {"sexe", 1}, {"Fonction", 0}, {"num_commune", 0},
          {"num_Daira", 0}, {"code_paiement", 0}, {"N_CCP", 0.0}, {"Date_der", Variant()}, {"sortie", Variant()}}},
        {"Remb", "montant", 10.0, {{"Num_Article", -1}, {"exercice", 0}}},
        {"Recettes", "montant", 10.0, {{"num_fourniss", 0}}},
        {"Instces", "objet", "Dossier", {{"suppr", 0}, {"suite", 0}, {"date_tr", Variant()}}},
        {"Bordereaux", "num", 1, {{"notif", 0}, {"Nbre", 0}}},
        {"Produits", "denom", "Huile", {{"Stock_actuel", 0.0}, {"flag_hist", 0}, {"cout", 0.0}, {"PV2", 0.0}}},
        {"MVM_STOCK", "entree", 5.0, {{"Flag_Hist", 0}, {"Sortie", 0.0}, {"Num_Fact", 0}, {"flag_fact", 0}}},
        {"Fournisseurs", "Nom", "SARL", {{"Arch", false}, {"Credit", 0.0}, {"debit", 0.0}, {"Solde", 0.0}}},
        {"Tampon", "objet", "ligne", {{"montant", 0.0}, {"C24", 0.0}, {"D2", Variant()}}},
    };
    for (const Cas& c : cas) {
        dao::Recordset rs = db.OpenRecordset(c.table);
        rs.AddNew();
        rs(c.champ_ecrit) = c.valeur;
        rs.Update();
        for (const auto& [champ, attendu] : c.attendus) {
            const Variant v = rs(champ).Value();
            if (attendu.is_null()) EXPECT_TRUE(v.is_null()) << c.table << "." << champ;
            else EXPECT_EQ(v.to_double(), attendu.to_double()) << c.table << "." << champ;
            EXPECT_EQ(v.is_null(), attendu.is_null()) << c.table << "." << champ;
        }
    }
    // A new supplier is in the register's default list, a new pending file in its list.
    EXPECT_FALSE(db.OpenRecordset("select * from Fournisseurs where arch = False").Eof());
    EXPECT_FALSE(db.OpenRecordset("select * from Instces where suppr = 0").Eof());
}

TEST_F(Modele_test, valeurs_aux_limites_des_champs) {
    // The three tables added at the opening, as the program has them.
    db.Close();
    store::Essayer_ouverture(base.string());
    db = Ouvrir(base);

    // The stock report writes a unit into Tampon.D2; account numbers pass 2^31.
    const long long compte = 98765432101LL;
    struct Cas {
        const char* table;
        const char* champ;
        Variant valeur;
    } cas[] = {
        {"Tampon", "D2", Variant("kg")},
        {"Prelevmt", "N_CCP", Variant(compte)},
        {"Benefs", "CCP", Variant(compte)},
        {"Benefs", "CCP", Variant(2147483648LL)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.table) + "." + c.champ);
        dao::Recordset rs = db.OpenRecordset(c.table);
        rs.AddNew();
        rs(c.champ) = c.valeur;
        rs.Update();
        dao::Recordset relu = db.OpenRecordset("select * from " + std::string(c.table));
        relu.MoveLast();
        EXPECT_EQ(relu(c.champ).Value(), c.valeur);
    }
    // And through a bound query as a window writes them.
    db.Execute("UPDATE Benefs SET CCP = ? WHERE CCP = ?", dao::dbFailOnError, {Variant(compte + 1), Variant(compte)});
    EXPECT_EQ(db.RecordsAffected(), 1);
    EXPECT_EQ(db.OpenRecordset("select CCP from Benefs where CCP > 2147483647 order by CCP")(0).Long(), 2147483648LL);

    // The file holds the program's schema.
    EXPECT_NO_THROW(Verifier_schema(db));
}

// A book made by an earlier release, whose tables lack indexes of today's
// schema, hold one of an earlier definition and one given up since: the first
// open in the process brings them to the schema's, rows kept, and drops the
// statistics an ANALYZE would leave, so that the lists run on the chosen plans.
// A table's key is the book's own: never added.
class Livre_ancien : public Dossier_test {};

TEST_F(Livre_ancien, recoit_les_index_du_schema_a_l_ouverture) {
    const std::filesystem::path chemin = dossier / "ANCIEN.MDB";
    const auto sans_index = [](const char* table, const char* garde) {
        dao::TableDef t = Table_du_schema(table).Definition;
        std::erase_if(t.Indexes, [&](const dao::IndexDef& i) { return i.Name != garde; });
        return t;
    };
    {
        dao::Database b = espace.CreateDatabase(chemin.string());
        b.TableDefs_Append(sans_index("Depenses", "i_num"));
        b.Indexes_Append("Depenses", {"ix_num_agent", {"num_agent"}});
        b.Indexes_Append("Depenses", {"ix_num_produit", {"num_produit"}});
        b.TableDefs_Append(sans_index("Chapitres", "ix_code"));
        b.Execute("INSERT INTO Depenses (Date, montant, Type_Dep, Num_Article) VALUES (#01/15/2025#, 12.5, 3, 7)");
        b.Close();
    }
    dao::Database b = Ouvrir(chemin);
    Completer_index(b);
    const std::vector<dao::IndexDef> lus = b.TableDefs("Depenses").Indexes;
    EXPECT_EQ(lus.size(), Table_du_schema("Depenses").Definition.Indexes.size());
    for (const dao::IndexDef& attendu : Table_du_schema("Depenses").Definition.Indexes) {
        const auto i = std::find_if(lus.begin(), lus.end(), [&](const dao::IndexDef& x) { return x.Name == attendu.Name; });
        ASSERT_NE(i, lus.end()) << attendu.Name;
        EXPECT_EQ(i->Fields, attendu.Fields) << attendu.Name;
        EXPECT_EQ(i->Unique, attendu.Unique) << attendu.Name;
    }
    const std::vector<dao::IndexDef> chapitres = b.TableDefs("Chapitres").Indexes;
    ASSERT_EQ(chapitres.size(), 1u);
    EXPECT_EQ(chapitres[0].Name, "ix_code");
    dao::Recordset rs = b.OpenRecordset("select sum(montant) as S from Depenses where Num_Article = 7");
    EXPECT_EQ(rs("S").Double(), 12.5);
    rs.Close();
    Completer_index(b);  // once per file: nothing more to do, nothing fails
    b.Close();
}

// A book made before Depenses.flag_totaux: it passes the schema check, and
// its open adds the field, each aid and loan read from what the book tells
// (carried, unless its beneficiary was struck off on its day), the other rows
// left without it. All of it or nothing: a failure at any step leaves the
// book as it was.
namespace {

void Ecrire_livre_sans_flag_totaux(const std::filesystem::path& chemin, dao::Workspace& espace) {
    std::filesystem::remove(chemin);
    dao::Database b = espace.CreateDatabase(chemin.string());
    for (const char* table : {"AGENTS", "Depenses"}) {
        dao::TableDef t = Table_du_schema(table).Definition;
        std::erase_if(t.Fields, [](const dao::FieldDef& f) { return f.Name == "flag_totaux"; });
        b.TableDefs_Append(t);
    }
    auto agent = [&](int num, bool suppr, const char* sortie) {
        b.Execute("INSERT INTO AGENTS (num, Nom, suppr, sortie) VALUES (?, 'X', ?, ?)", dao::dbFailOnError,
                  {Variant(num), Variant(suppr), sortie ? Variant(*rt::Date::from_dmy(sortie)) : Variant()});
    };
    agent(1, false, nullptr);
    agent(2, true, "01/06/2024");
    agent(3, true, nullptr);
    auto depense = [&](int num, int type, int agent, const char* date) {
        b.Execute("INSERT INTO Depenses (num, Type_Dep, num_agent, Date, montant) VALUES (?, ?, ?, ?, 10)",
                  dao::dbFailOnError, {Variant(num), Variant(type), Variant(agent), Variant(*rt::Date::from_dmy(date))});
    };
    depense(31, 1, 1, "10/03/2024");  // active: carried
    depense(32, 2, 2, "10/03/2024");  // before his striking off: carried
    depense(33, 1, 2, "01/06/2024");  // on its day: not carried
    depense(34, 2, 2, "15/07/2024");  // after it: not carried
    depense(35, 1, 3, "10/03/2024");  // struck off, no date: not carried
    depense(36, 3, -1, "10/03/2024");  // an operating expense: no such field
    depense(37, 21, 1, "10/03/2024");  // a cooperative sale: neither
    b.Close();
}

std::string Flags(dao::Database& b) {
    std::string r;
    dao::Recordset rs = b.OpenRecordset("select num, flag_totaux from Depenses order by num");
    for (; !rs.Eof(); rs.MoveNext())
        r += rt::Str(rs("num").Long()) + "=" + (rs("flag_totaux").IsNull() ? "-" : rt::Str(rs("flag_totaux").Long()));
    rs.Close();
    return r;
}

}  // namespace

TEST_F(Livre_ancien, recoit_flag_totaux_a_l_ouverture) {
    const std::filesystem::path chemin = dossier / "ANCIEN.MDB";
    Ecrire_livre_sans_flag_totaux(chemin, espace);
    dao::Database b = Ouvrir(chemin);
    EXPECT_NO_THROW(b.TableDefs("Depenses"));
    Completer_champs(espace, b);
    EXPECT_EQ(Flags(b), " 31= 1 32= 1 33= 0 34= 0 35= 0 36=- 37=-");
    Completer_champs(espace, b);  // nothing more to add
    EXPECT_EQ(Flags(b), " 31= 1 32= 1 33= 0 34= 0 35= 0 36=- 37=-");
    b.Close();
}

TEST_F(Livre_ancien, sans_flag_totaux_passe_le_controle_du_schema) {
    Installer_base();
    dao::Database b = Ouvrir(base);
    b.Execute("ALTER TABLE Depenses DROP COLUMN flag_totaux", dao::dbFailOnError);
    EXPECT_THROW(Verifier_schema(b), dao::Erreur);  // checked as the open leaves it
    store::Completer_base(espace, b);
    EXPECT_NO_THROW(Verifier_schema(b));
    b.Execute("ALTER TABLE Depenses DROP COLUMN mode", dao::dbFailOnError);  // a field the open does not add
    store::Completer_base(espace, b);
    EXPECT_THROW(Verifier_schema(b), dao::Erreur);
    b.Close();
}

TEST_F(Livre_ancien, une_panne_pendant_l_ajout_laisse_le_livre_tel_quel) {
    const std::filesystem::path chemin = dossier / "ANCIEN.MDB";
    auto champs = [&] {
        dao::Database b = Ouvrir(chemin);
        std::string r;
        for (const dao::FieldDef& f : b.TableDefs("Depenses").Fields) r += f.Name + " ";
        dao::Recordset rs = b.OpenRecordset("select count(*) as N from Depenses");
        r += rt::Str(rs("N").Long());
        rs.Close();
        b.Close();
        return r;
    };
    test_commun::Chaque_etape_en_panne(
        "Completer_champs", dao::Panne::Disque_plein, [&] { Ecrire_livre_sans_flag_totaux(chemin, espace); }, champs,
        [&] {
            dao::Database b = Ouvrir(chemin);
            try {
                Completer_champs(espace, b);
            } catch (...) {
                b.Close();
                throw;
            }
            b.Close();
            return true;
        });
}

TEST(Octroi_porte, ce_que_l_octroi_a_fait_aux_totaux) {
    const Variant vide;
    const Variant mars(*rt::Date::from_dmy("10/03/2024")), juin(*rt::Date::from_dmy("01/06/2024"));
    struct Cas {
        const char* nom;
        Variant flag;
        bool suppr;
        Variant sortie, date;
        bool porte;
    } cas[] = {
        {"carried, struck off since", Variant(1), true, mars, mars, true},
        {"not carried, reinstated since", Variant(0), false, vide, mars, false},
        {"before the field, active", vide, false, vide, mars, true},
        {"before the field, struck off after", vide, true, juin, mars, true},
        {"before the field, struck off that day", vide, true, mars, mars, false},
        {"before the field, struck off before", vide, true, mars, juin, false},
        {"before the field, struck off, no date", vide, true, vide, mars, false},
    };
    for (const Cas& c : cas) EXPECT_EQ(Octroi_porte(c.flag, c.suppr, c.sortie, c.date), c.porte) << c.nom;
}

TEST(Creer_modele, remplace_un_ancien_modele_seulement_une_fois_complet) {
    namespace fs = std::filesystem;
    const test_commun::Dossier_jetable jetable("store_cm_");
    const fs::path& d = jetable.chemin();
    const fs::path cible = d / "ZEM_00.MDB";
    std::ofstream(cible) << "ancien";
    Creer_modele(cible);
    dao::Workspace w = dao::DBEngine::CreateWorkspace("Controle", "ADMIN", "");
    dao::Database db = w.OpenDatabase(cible.string());
    EXPECT_EQ(db.OpenRecordset("textes").RecordCount(), 1);
    db.Close();
    // Nothing but the template is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(d), fs::directory_iterator()), 1);
}
