// The book's format: the schema of every release kept as data, the number the header
// carries, the open of an older book and of a newer release's.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/forms/evenement.h"
#include "platform/forms/msgbox.h"
#include "store/base.h"
#include "store/cumuls.h"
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

std::string Contenu(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

using Format_test = Dossier_test;

// A release that changes the schema keeps its predecessor's and writes its own under
// the next format: this release's schema is the last one kept, and its format's.
TEST_F(Format_test, le_schema_de_cette_version_est_le_dernier_garde) {
    const std::vector<Schema_publie>& s = Schemas_publies();
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s.back().format, Format_courant);
    EXPECT_EQ(s.front().format, 0);
    const Ecart_de_schema e = Comparer_schemas(Objets_du_schema(s.back()), Schema_attendu(dossier));
    EXPECT_EQ(e.nombre, 0u) << e.premier;
    // Each kept schema is one of its own.
    for (size_t i = 1; i + 1 < s.size(); ++i)
        EXPECT_NE(Comparer_schemas(Objets_du_schema(s[i - 1]), Objets_du_schema(s[i])).nombre, 0u) << s[i].nom;
}

// The schemas kept are those of books already written: each file, once released, stays
// as it is, to the byte. A release that changes the schema adds its own file under the
// next format and its line here; it never edits a kept one (the books of that format
// would no longer be proved, nor brought up to date).
struct Schema_garde {
    const char* nom;
    uint64_t empreinte;  // FNV-1a of the file's text
};
constexpr Schema_garde Schemas_gardes[] = {
    {"0-01", 0xf5ceb056ce01aae6ull},
    {"0-02", 0xf5ba36e94dff0a31ull},
    {"0-03", 0xe6398c066e02c188ull},
    {"0-04", 0xb6f502ff24dddbdeull},
    {"0-05", 0xe1f8bbe75e190bcaull},
    {"0-06", 0x994dfefdc0f6109cull},
    {"0-07", 0xe96403154be37dfcull},
    {"0-08", 0x202201662d5822e3ull},
    {"0-09", 0x566dd7e34176d0f0ull},
    {"0-10", 0x5cb9bf2c6457835dull},
    {"0-11", 0xc1f8eb165de3a86cull},
    {"1", 0xea86835e6eaf10e2ull},
};

uint64_t Empreinte(const std::string& texte) {
    uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : texte) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Each release's kept schema, its update step and the current schema agree: the kept
// files are the released ones, unchanged; from format 1 on, one file a format and no
// format skipped up to this release's; a book of each kept schema is proved as one of
// its format, and the update an archive's check gives it (Completer_base) makes it,
// object for object, a book of this release's kept schema, proved as such.
TEST_F(Format_test, chaque_schema_garde_sa_mise_a_jour_et_le_schema_courant_concordent) {
    const std::vector<Schema_publie>& s = Schemas_publies();
    ASSERT_EQ(s.size(), std::size(Schemas_gardes)) << "a kept schema added or removed: its line in Schemas_gardes";
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].nom, Schemas_gardes[i].nom);
        EXPECT_EQ(Empreinte(s[i].script), Schemas_gardes[i].empreinte)
            << "store/formats/" << s[i].nom << ".sql changed after its release";
    }
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i].format >= 1) {
            EXPECT_EQ(s[i].format, s[i - 1].format + 1) << s[i].nom;
        }
    }
    EXPECT_EQ(s.back().format, Format_courant);

    const std::vector<dao::SchemaObject>& courant = Objets_du_schema(s.back());
    for (const Schema_publie& p : s) {
        SCOPED_TRACE(p.nom);
        fs::remove(base);
        Creer_livre_de(p, base.string());
        dao::Database b = Ouvrir(base);
        const Ecart_de_schema garde = Comparer_schemas(Objets_du_schema(p), b.SchemaObjects());
        EXPECT_EQ(garde.nombre, 0u) << garde.premier;
        EXPECT_EQ(Prouver_archive(b), p.format);
        Completer_base(espace, b);
        const Ecart_de_schema e = Comparer_schemas(courant, b.SchemaObjects());
        EXPECT_EQ(e.nombre, 0u) << e.premier;
        EXPECT_EQ(b.Version_utilisateur(), Format_courant);
        EXPECT_EQ(Prouver_archive(b), Format_courant);
        b.Close();
    }
}

TEST_F(Format_test, un_livre_neuf_porte_le_format_courant) {
    Installer_base();
    dao::Database b = Ouvrir(base);
    EXPECT_EQ(b.Version_utilisateur(), Format_courant);
    EXPECT_EQ(Lire_format(b), Format_courant);
    b.Close();
}

// A book of every earlier release, with rows of every money table, is brought up to
// date by the open: this release's schema, its format in the header, the running
// balances of its rows, the rows kept.
TEST_F(Format_test, le_livre_de_chaque_version_anterieure_est_mis_a_jour_a_l_ouverture) {
    for (const Schema_publie& s : Schemas_publies()) {
        SCOPED_TRACE(s.nom);
        fs::remove(base);
        Creer_livre_de(s, base.string());
        {
            dao::Database b = Ouvrir(base);
            EXPECT_EQ(Prouver_archive(b), s.format);
            b.Execute("INSERT INTO Depenses (Date, Type_Dep, Num_Article, num_agent, montant, exercice) "
                      "VALUES ('2024-03-10', 2, 7, 1, 100.1, 2024)",
                      dao::dbFailOnError);
            b.Execute("INSERT INTO Remb (Date, Num_Depense, Num_Article, num_agent, montant, exercice) "
                      "VALUES ('2024-04-10', 21, -1, 1, 5.5, 2024)",
                      dao::dbFailOnError);
            b.Execute("INSERT INTO Recettes (Date, Num_Article, montant, exercice) VALUES ('2024-01-02', 7, 1000, 2024)",
                      dao::dbFailOnError);
            b.Close();
        }
        Ouvrir_base();
        EXPECT_TRUE(Boites().empty());
        dao::Database& b = etat().Base_donnees;
        EXPECT_EQ(b.Version_utilisateur(), Format_courant);
        EXPECT_NO_THROW(Verifier_schema(b));
        EXPECT_TRUE(Cumuls_conformes(b));
        dao::Recordset rs = b.OpenRecordset("select count(*) as N from Depenses");
        EXPECT_EQ(rs("N").Long(), 1);
        rs.Close();
        Fermer_base();
    }
}

// A book that a newer release wrote is refused by name before anything is written to
// it; a format the program never wrote is refused too.
TEST_F(Format_test, un_livre_d_une_version_plus_recente_ou_inconnue_est_refuse_sans_y_ecrire) {
    struct Cas {
        int64_t format;
        const char* dit;
    } cas[] = {{Format_courant + 1, "une version plus récente de Tamervila"}, {-3, "n'est pas une base de Tamervila"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.format);
        fs::remove(base);
        Installer_base();
        {
            // A newer book may lack what this release adds at the open.
            dao::Database b = Ouvrir(base);
            b.Execute("ALTER TABLE Depenses DROP COLUMN flag_totaux", dao::dbFailOnError);
            b.Ecrire_version_utilisateur(c.format);
            b.Close();
        }
        const std::string avant = Contenu(base);
        test_store::Effacer_boites();
        // The shell tells errFormat without the repair offer (tests/shell/test_echec_ouverture.cpp).
        try {
            Ouvrir_base();
            ADD_FAILURE() << "the book is opened";
        } catch (const Echec_ouverture& e) {
            EXPECT_EQ(e.Number, errFormat);
            EXPECT_NE(e.Description.find(c.dit), std::string::npos) << e.Description;
            EXPECT_NE(e.Description.find(base.string()), std::string::npos) << e.Description;
            EXPECT_EQ(e.Endroit, Echec_ouverture::Ou::Livre);
        }
        EXPECT_TRUE(Boites().empty());
        EXPECT_TRUE(Contenu(base) == avant);
        // Nor does the check of an archive bring it "up to date".
        dao::Database b = Ouvrir(base);
        try {
            Completer_base(espace, b);
            ADD_FAILURE();
        } catch (const dao::Erreur& e) {
            EXPECT_EQ(e.Number, errFormat);
        }
        b.Close();
        EXPECT_TRUE(Contenu(base) == avant);
    }
}

// The proof of an archive reads its schema only: one object more, less or otherwise
// than in every release of its format, and it is refused naming the first difference
// from the nearest one.
TEST_F(Format_test, une_archive_n_est_prouvee_que_par_le_schema_d_une_version_de_son_format) {
    const Schema_publie& ancienne = Schemas_publies().front();
    Creer_livre_de(ancienne, base.string());
    {
        test_commun::Autre_programme autre(base.string());
        autre.Executer("CREATE TRIGGER Notes AFTER UPDATE ON Depenses BEGIN SELECT 1; END");
    }
    dao::Database b = Ouvrir(base);
    try {
        Prouver_archive(b);
        ADD_FAILURE();
    } catch (const dao::Erreur& e) {
        EXPECT_EQ(e.Number, dao::errItemNotFound);
        EXPECT_EQ(e.Description,
                  "La base ne correspond pas au schéma du programme : déclencheur Notes de la table Depenses en trop.");
    }
    // The same schema under this release's format is no book of this release.
    b.Execute("DROP TRIGGER Notes", dao::dbFailOnError);
    EXPECT_EQ(Prouver_archive(b), 0);
    b.Ecrire_version_utilisateur(Format_courant);
    EXPECT_THROW(Prouver_archive(b), dao::Erreur);
    b.Close();
}

// A book lacking one table of this release is refused, naming it, exactly when every
// release's books hold that table before their first open; one that only later releases
// made, or one that the open adds, is not asked of it.
TEST_F(Format_test, un_livre_sans_une_table_n_est_refuse_que_si_chaque_version_la_tient) {
    Installer_base();
    auto minuscules = [](std::string t) {
        for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    std::map<std::string, size_t> versions;  // a table's name: the releases that hold it
    for (const Schema_publie& p : Schemas_publies())
        for (const dao::SchemaObject& o : Objets_du_schema(p))
            if (o.Type == "table") ++versions[minuscules(o.Name)];
    size_t refusees = 0, admises = 0;
    const fs::path copie = base.parent_path() / "copie.mdb";
    for (const dao::SchemaObject& o : Objets_du_schema(Schemas_publies().back())) {
        if (o.Type != "table" || minuscules(o.Name).starts_with("sqlite_")) continue;
        SCOPED_TRACE(o.Name);
        bool ajoutee = false;
        for (const Table_schema& t : Schema())
            if (minuscules(t.Definition.Name) == minuscules(o.Name)) ajoutee = t.Ajoutee_a_l_ouverture;
        const bool exigee = !ajoutee && versions[minuscules(o.Name)] == Schemas_publies().size();
        fs::copy_file(base, copie, fs::copy_options::overwrite_existing);
        test_commun::Autre_programme(copie.string()).Executer("DROP TABLE IF EXISTS \"" + o.Name + "\"");
        dao::Database b = Ouvrir(copie);
        try {
            Prouver_livre(b);
            EXPECT_FALSE(exigee) << "accepted without it";
            ++admises;
        } catch (const dao::Erreur& e) {
            EXPECT_TRUE(exigee) << e.Description;
            EXPECT_NE(e.Description.find("(table " + o.Name + " absente)"), std::string::npos) << e.Description;
            ++refusees;
        }
        b.Close();
    }
    EXPECT_GT(refusees, 0u);
    EXPECT_GT(admises, 0u);
}

}  // namespace
