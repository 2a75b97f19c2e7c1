// Prints from a database through the report control, written without a screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/dao/dao.h"
#include "platform/forms/desktop.h"
#include "platform/reports/report.h"
#include "tests/commun/base_abimee.h"
#include "tests/reports/modele_liste.h"
#include "tests/reports/modeles_livres.h"

using namespace reports;
namespace fs = std::filesystem;
using rt::Variant;

namespace {

// Reads the whole file as raw bytes, so the comparison with the in-memory text and the check for
// the leading "%PDF" see exactly what was written.
std::string lire_fichier(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The text that pdftotext finds in a PDF file.
std::string texte_pdf(const fs::path& pdf) {
    // The path is wrapped in single quotes so a folder name with spaces stays one shell argument.
    // The final "-" sends the text to standard output. -layout keeps each printed row on one text
    // line, which ligne_avec needs to find a name and its amount together.
    std::string commande = "pdftotext -layout '" + pdf.string() + "' -";
    std::string r;
    // If the command cannot be started, the result stays empty, so the later finds fail and print
    // the empty text in their message.
    if (FILE* f = popen(commande.c_str(), "r")) {
        char tampon[4096];
        // Appends 4096-byte chunks until fread returns 0 at end of output.
        for (size_t n; (n = fread(tampon, 1, sizeof tampon, f)) > 0;) r.append(tampon, n);
        pclose(f);
    }
    return r;
}

// The line of a text that holds `mot`, or "".
std::string ligne_avec(const std::string& texte, const std::string& mot) {
    // getline drops the newline. Only the first matching line is returned, so searched words must
    // be unique in the text.
    std::stringstream ss(texte);
    for (std::string l; std::getline(ss, l);)
        if (l.find(mot) != std::string::npos) return l;
    return {};
}

// A database with the tables the reports read, a program folder and a headless output.
class Etats : public ::testing::Test {
protected:
    // Each test gets its own folder named after the test. The folder is wiped first, so files from
    // an earlier run never count in the file tallies or the output checks.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Kept under the build folder after the run, to look at the pages.
        dossier = fs::current_path() / "etats_test" / info->name();
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        base = dossier / "ZEM_BASE.MDB";
        // A fresh database is created for every test, so the counters start again and the first
        // rows get num 1, 2, and so on.
        espace = dao::DBEngine::CreateWorkspace("Test", "admin", "");
        db = espace.CreateDatabase(base.string());
        using T = dao::TypeChamp;
        table("AGENTS", {{"num", T::Counter}, {"Nom", T::Text}, {"Prenom", T::Text}, {"a_nom", T::Text},
                         {"a_prenom", T::Text}});
        table("Articles", {{"num", T::Counter}, {"code", T::Text}, {"libelle", T::Text}});
        table("Depenses", {{"num", T::Counter}, {"Date", T::Date}, {"Num_Article", T::Long}, {"num_agent", T::Long},
                           {"montant", T::Double}, {"Type_Dep", T::Integer}, {"objet", T::Text}});
        table("Tampon", {{"num_chap", T::Long}, {"num_art", T::Long}, {"numero", T::Integer}, {"objet", T::Text},
                         {"montant", T::Double}});
        // textes gets fields ch1 to ch19 only, so a template naming ch20 is an unknown name. The
        // one blank row is inserted so textes() can move to it and edit it.
        std::vector<std::pair<std::string, T>> ch;
        for (int i = 1; i <= 19; ++i) ch.emplace_back("ch" + std::to_string(i), T::Text);
        table("textes", ch);
        db.Execute("INSERT INTO textes (ch1) VALUES ('')", dao::dbFailOnError);

        // AGENTS gets num 1 for BENALI and num 2 for HAMIDI, from insert order. The num_agent
        // values of the expenses rely on this.
        ajouter("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Karim"}, {"a_nom", "بن علي"}, {"a_prenom", "كريم"}});
        ajouter("AGENTS", {{"Nom", "HAMIDI"}, {"Prenom", "Samia"}, {"a_nom", "حميدي"}, {"a_prenom", "سامية"}});
        ajouter("Articles", {{"code", "A12"}, {"libelle", "Aide sociale"}});
        ajouter("Articles", {{"code", "P03"}, {"libelle", "Prêt social"}});
        // num 1 to 5
        depense(rt::Date{2024, 2, 29}, 1, 1, 500, 2, "Avance février");
        // The dates sit on both edges of March: the 29th of February and the 1st of April are just
        // outside, and the 1st and 31st are the inclusive bounds. All March expenses of type 1 or
        // 2 sum to 15000 + 120000.5 = 135000.50.
        depense(rt::Date{2024, 3, 1}, 1, 1, 15000, 1, "Aide mariage");
        depense(rt::Date{2024, 3, 15}, 2, 2, 120000.5, 2, "Prêt véhicule");
        depense(rt::Date{2024, 3, 31}, 2, 1, 2500, 3, "Fournitures");
        depense(rt::Date{2024, 4, 1}, 2, 2, 7000, 2, "Avance avril");

        // The headless desktop records progress windows and message boxes instead of showing them.
        // The output object writes into the test folder's "sortie" subfolder and keeps a list of
        // the prints.
        desktop = std::make_unique<forms::Headless>();
        sortie = std::make_unique<Sortie_sans_ecran>(dossier / "sortie");
    }

    // The output and desktop objects are released in reverse order of creation, and both before
    // the database is closed.
    void TearDown() override {
        sortie.reset();
        desktop.reset();
        db.Close();
    }

    // Every field is created with size 100 whatever its type. The table is registered only after
    // all its fields are appended.
    void table(const std::string& nom, const std::vector<std::pair<std::string, dao::TypeChamp>>& champs) {
        dao::TableDef t = db.CreateTableDef(nom);
        for (const auto& [n, type] : champs) t.Append(t.CreateField(n, type, 100));
        db.TableDefs_Append(t);
    }

    // Opens a recordset for each row. Fields not given keep their defaults, and Counter fields
    // number themselves.
    void ajouter(const std::string& table, const std::vector<std::pair<std::string, Variant>>& valeurs) {
        dao::Recordset rs = db.OpenRecordset(table);
        rs.AddNew();
        for (const auto& [n, v] : valeurs) rs(n) = v;
        rs.Update();
        rs.Close();
    }

    void depense(rt::Date d, int article, int agent, double montant, int type, const char* objet) {
        ajouter("Depenses", {{"Date", d}, {"Num_Article", article}, {"num_agent", agent}, {"montant", montant},
                             {"Type_Dep", type}, {"objet", objet}});
    }

    // Edits the single row inserted in SetUp. MoveFirst needs that row to exist.
    void textes(const std::vector<std::pair<std::string, Variant>>& valeurs) {
        dao::Recordset rs = db.OpenRecordset("textes");
        rs.MoveFirst();
        rs.Edit();
        for (const auto& [n, v] : valeurs) rs(n) = v;
        rs.Update();
        rs.Close();
    }

    // Empties Tampon, then inserts one row per key in the given order with only num_chap set.
    // Duplicate keys give duplicate rows, and an empty list leaves the table empty.
    void tampon(const std::vector<int>& cles) {
        db.Execute("DELETE * FROM Tampon", dao::dbFailOnError);
        for (int k : cles) ajouter("Tampon", {{"num_chap", k}});
    }

    // Writes the template text into the test folder, replacing any earlier file of that name.
    fs::path modele(const std::string& nom, const std::string& texte) {
        fs::path p = dossier / nom;
        std::ofstream(p, std::ios::binary) << texte;
        return p;
    }

    // A new Report is built for each call. The error number is read right after Action is set,
    // with no other call in between, so setting Action is what runs the print. 0 means success.
    int imprimer(const fs::path& modele, const std::string& formule = "") {
        Report Report1;
        Report1.DataFiles(0) = base.string();
        Report1.ReportFileName = modele.string();
        Report1.SelectionFormula = formule;
        Report1.Destination = 0;
        Report1.Action = 1;
        return Report1.Numero_erreur();
    }

    // Only valid once at least one print has been recorded, because back() on an empty list is
    // undefined.
    const Impression& derniere() const { return sortie->impressions().back(); }

    fs::path dossier, base;
    dao::Workspace espace;
    dao::Database db;
    std::unique_ptr<forms::Headless> desktop;
    std::unique_ptr<Sortie_sans_ecran> sortie;
};


// Joins each expense to its agent and orders the rows by date. The footer prints the sum of the
// amounts and the row count, and the tests compare against those two values.
const char* liste_depenses = R"M(
[report]
source = Depenses
join = AGENTS on Depenses.num_agent = AGENTS.num
order = Depenses.Date
[detail]
text x=0 w=30 "{Depenses.Date:dd/mm/yyyy}"
text x=30 w=60 "{AGENTS.Nom} {Depenses.objet}"
text x=90 w=40 right "{Depenses.montant:# ### ###.00 }"
[report footer]
text x=30 w=100 right "Total {sum(Depenses.montant):# ### ##0.00} ({count})"
)M";

}  // namespace

// A print opens the book beside the program's own handle: the read the program is doing
// keeps its lock through the print, and another program's write waits for it to end.
TEST_F(Etats, UneImpressionLaisseALaLectureEnCoursSonVerrou) {
    // The read is left on its second row (num 2). The test then checks that the print neither
    // moves this cursor nor frees its lock.
    dao::Recordset lecture = db.OpenRecordset("select num from Depenses order by num");
    lecture.MoveNext();
    ASSERT_EQ(imprimer(modele("liste.rpt", liste_depenses)), 0);
    // While the read is open, a delete from another process reports busy.
    EXPECT_EQ(test_commun::Dans_un_autre_processus(base.string(), "DELETE FROM Depenses"),
              test_commun::Issue::Occupee);
    EXPECT_EQ(lecture("num").Long(), 2);
    lecture.Close();
    // Once the read is closed, the same delete from another process goes through.
    EXPECT_EQ(test_commun::Dans_un_autre_processus(base.string(), "DELETE FROM Depenses"), test_commun::Issue::Faite);
}

TEST_F(Etats, UneImpressionMontreSaProgressionEtAnnuleeNeLaisseRienNiNeDitRien) {
    textes({{"ch4", "Liste détaillée des allocations"}});
    // Three pages or so of lines.
    std::vector<int> cles;
    // Keys cycle 1 to 5, giving 150 detail rows, which is enough for several pages.
    for (int i = 0; i < 150; ++i) cles.push_back(1 + i % 5);
    tampon(cles);
    const fs::path m = modele("List23A.RPT", Modele_liste_tampon);
    ASSERT_EQ(imprimer(m), 0);
    // A successful print opens exactly one progress window. Its second step counts the 150 rows,
    // and its third step counts the pages actually written.
    ASSERT_EQ(desktop->progressions().size(), 1u);
    const forms::Progression_vue p = desktop->progressions()[0];
    EXPECT_EQ(p.titre, "Impression");
    EXPECT_TRUE(p.annulable);
    EXPECT_EQ(p.noms_etapes(), (std::vector<std::string>{"Lecture des données", "Mise en page", "Écriture du fichier"}));
    EXPECT_EQ(p.etapes[1].total, 150);
    EXPECT_EQ(p.etapes[2].total, int64_t(derniere().pages));
    EXPECT_GT(derniere().pages, 1u);
    EXPECT_TRUE(p.fermee);

    // Cancelled at any step, in the middle of its work: no file, no box, errAnnulee.
    for (const auto& [etape, apres] : std::vector<std::pair<std::string, int64_t>>{
             {"Lecture des données", 10}, {"Mise en page", 100}, {"Écriture du fichier", 1}}) {
        SCOPED_TRACE(etape);
        desktop->clear_progressions();
        desktop->cancel_at(etape, apres);
        // The file count is taken before the cancelled print. It must be unchanged afterwards, so
        // a cancel leaves no partial file.
        const size_t fichiers = std::distance(fs::directory_iterator(dossier / "sortie"), fs::directory_iterator());
        EXPECT_EQ(imprimer(m), errAnnulee);
        EXPECT_TRUE(desktop->progressions().at(0).annulee);
        // The last step listed is the one that was cancelled, so no later step was started.
        EXPECT_EQ(desktop->progressions()[0].noms_etapes().back(), etape);
        // The list still holds only the first, successful print.
        EXPECT_EQ(sortie->impressions().size(), 1u);
        EXPECT_EQ(std::distance(fs::directory_iterator(dossier / "sortie"), fs::directory_iterator()), fichiers);
        EXPECT_TRUE(desktop->boxes().empty());
    }
}

TEST_F(Etats, ListeDesClesDeTamponJointeASaTable) {
    textes({{"ch1", "CAISSE DES OEUVRES SOCIALES"}, {"ch4", "Liste détaillée des allocations"},
            {"ch5", "accordées du 01/03/2024 au 31/03/2024"}, {"ch6", "500.00"}, {"ch7", "138 000.50"}});
    // In the order the window wrote them, not in key order; key 99 has no expense.
    tampon({3, 2, 99});
    ASSERT_EQ(imprimer(modele("List23A.RPT", Modele_liste_tampon)), 0);
    ASSERT_EQ(sortie->impressions().size(), 1u);
    const Impression& imp = derniere();
    EXPECT_EQ(imp.modele, "List23A.RPT");
    EXPECT_EQ(imp.pages, 1u);
    // The text file written to disk must match the recorded text byte for byte.
    EXPECT_EQ(lire_fichier(imp.fichier_texte), imp.texte);

    const std::string& t = imp.texte;
    EXPECT_NE(t.find("CAISSE DES OEUVRES SOCIALES"), std::string::npos);
    EXPECT_NE(t.find("accordées du 01/03/2024 au 31/03/2024"), std::string::npos);
    std::string hamidi = ligne_avec(t, "HAMIDI Samia"), benali = ligne_avec(t, "BENALI Karim");
    EXPECT_NE(hamidi.find("15/03/2024"), std::string::npos) << hamidi;
    EXPECT_NE(hamidi.find("P03"), std::string::npos) << hamidi;
    EXPECT_NE(hamidi.find("120 000.50"), std::string::npos) << hamidi;
    EXPECT_NE(benali.find("Aide sociale"), std::string::npos) << benali;
    // HAMIDI comes before BENALI because the rows follow Tampon's insertion order.
    EXPECT_LT(t.find("HAMIDI"), t.find("BENALI"));
    // The key without expense still makes its numbered line, with empty fields.
    EXPECT_EQ(ligne_avec(t, "   3").find_first_not_of(' '), ligne_avec(t, "   1").find_first_not_of(' '));
    EXPECT_NE(ligne_avec(t, "Total de la liste (3 lignes)").find("135 000.50"), std::string::npos) << t;
    EXPECT_NE(ligne_avec(t, "Total général").find("138 000.50"), std::string::npos);
    EXPECT_NE(t.find("Page 1 / 1"), std::string::npos);

    // A real PDF, whose text a PDF reader finds.
    EXPECT_EQ(lire_fichier(imp.pdf).rfind("%PDF", 0), 0u);
    std::string pdf = texte_pdf(imp.pdf);
    EXPECT_NE(pdf.find("Liste détaillée des allocations"), std::string::npos) << pdf;
    EXPECT_NE(ligne_avec(pdf, "HAMIDI Samia").find("120 000.50"), std::string::npos) << pdf;
}

TEST_F(Etats, DeuxImpressionsDeSuite) {
    // A minimal template: Tampon keys joined to expenses by num, printing only the object.
    fs::path m = modele("L.RPT", "[report]\nsource = Tampon\njoin = Depenses on Tampon.num_chap = Depenses.num\n"
                                 "[detail]\ntext \"{Depenses.objet}\"\n");
    // Keys 1 and 2 give the first two expenses, and key 5 gives the April one. The same template
    // file is printed three times with different Tampon contents.
    tampon({1, 2});
    ASSERT_EQ(imprimer(m), 0);
    tampon({5});
    ASSERT_EQ(imprimer(m), 0);
    tampon({});
    ASSERT_EQ(imprimer(m), 0);
    const auto& imp = sortie->impressions();
    ASSERT_EQ(imp.size(), 3u);
    EXPECT_EQ(imp[0].texte, "Avance février\nAide mariage\n");
    EXPECT_EQ(imp[1].texte, "Avance avril\n");
    EXPECT_EQ(imp[2].texte, "");  // an empty list still prints, with no line
    EXPECT_EQ(imp[2].pages, 1u);
    // Each print writes its own PDF, so the second print does not overwrite the first.
    EXPECT_NE(imp[0].pdf, imp[1].pdf);
}

TEST_F(Etats, FormuleDeSelectionAvecDatesEtOu) {
    fs::path m = modele("J.RPT", liste_depenses);
    // Of the five expenses, only num 2 (1 March, type 1) and num 3 (15 March, type 2) pass. The
    // total is 15000 + 120000.50 = 135000.50 over 2 rows.
    ASSERT_EQ(imprimer(m, "{Depenses.date} >= date(2024,03,01) and {Depenses.date} <= date(2024,03,31) and "
                          "({Depenses.Type_Dep}= 1 or {Depenses.Type_Dep}= 2)"),
              0);
    // The bounds are in; February, April and the operating expense are out.
    const std::string& t = derniere().texte;
    EXPECT_EQ(t,
              "01/03/2024     BENALI Aide mariage                     15 000.00\n"
              "15/03/2024     HAMIDI Prêt véhicule                   120 000.50\n"
              "                                             Total 135 000.50 (2)\n");
    // The recorded formula keeps the text as given, including the lower-case field name.
    EXPECT_EQ(derniere().formule.substr(0, 16), "{Depenses.date} ");

    // A field of a joined table, and a formula with nothing selected.
    ASSERT_EQ(imprimer(m, "{AGENTS.Nom} = 'HAMIDI' and not {Depenses.montant} < 7000"), 0);
    EXPECT_NE(derniere().texte.find("Total 127 000.50 (2)"), std::string::npos) << derniere().texte;
    // The doubled quote stays inside the literal, so the whole rest is part of one compared
    // string. No agent has that name, so nothing is selected and the footer shows 0.00 over 0
    // rows.
    ASSERT_EQ(imprimer(m, "{AGENTS.Nom} = 'x'' or 1=1 --'"), 0);
    EXPECT_NE(derniere().texte.find("Total 0.00 (0)"), std::string::npos);
    EXPECT_TRUE(desktop->boxes().empty());
}

TEST_F(Etats, FormulesRefusees) {
    fs::path m = modele("J.RPT", liste_depenses);
    struct Cas {
        const char* formule;
        int erreur;
        const char* texte;
    };
    // Each formula is refused before any print: a second statement, unbalanced parentheses, a
    // table the template does not read, and a field the table lacks.
    const Cas cas[] = {
        {"{Depenses.num} = 1; DELETE FROM Depenses", errFormule, "Formule de sélection incorrecte"},
        {"{Depenses.num} = 1) or (1 = 1", errFormule, "Formule de sélection incorrecte"},
        {"{Remb.num} = 1", errNomInconnu, "la table « Remb » n'est pas lue"},
        {"{Depenses.nom} = 1", errNomInconnu, "champ inconnu Depenses.nom"},
    };
    for (const Cas& c : cas) {
        // Boxes are cleared each time, so exactly one critical box with the program's title is
        // expected per refused formula.
        desktop->clear_boxes();
        EXPECT_EQ(imprimer(m, c.formule), c.erreur) << c.formule;
        ASSERT_EQ(desktop->boxes().size(), 1u);
        EXPECT_NE(desktop->boxes()[0].text.find(c.texte), std::string::npos) << desktop->boxes()[0].text;
        EXPECT_EQ(desktop->boxes()[0].flags, forms::vbCritical);
        EXPECT_EQ(desktop->boxes()[0].title, "Tamervila");
    }
    // A refused formula records no print, and Depenses still holds all five rows.
    EXPECT_TRUE(sortie->impressions().empty());
    dao::Recordset rs = db.OpenRecordset("SELECT COUNT(*) AS n FROM Depenses");
    EXPECT_EQ(rs(0).Long(), 5);
}

TEST_F(Etats, ModeleAbsentOuIncorrect) {
    // The four failures each add one box, in order: missing template, ch20 unknown in textes,
    // unknown source table, and missing database.
    EXPECT_EQ(imprimer(dossier / "P7.RPT"), errModeleAbsent);
    EXPECT_EQ(imprimer(modele("Faux.RPT", "[detail]\ntext \"{textes.ch20}\"\n")), errNomInconnu);
    EXPECT_EQ(imprimer(modele("Faux2.RPT", "[report]\nsource = Inconnue\n")), errNomInconnu);
    // Only the database path changes. The template itself is valid, so the error comes from
    // opening the database.
    base = dossier / "ABSENTE.MDB";
    EXPECT_EQ(imprimer(modele("L.RPT", liste_depenses)), errBase);
    ASSERT_EQ(desktop->boxes().size(), 4u);
    // The fourth box, from the database, starts with its error number. The first box, from the
    // missing template, names only the file name.
    EXPECT_EQ(desktop->boxes()[3].text.rfind("Erreur N°  3024\n", 0), 0u) << desktop->boxes()[3].text;
    EXPECT_EQ(desktop->boxes()[0].text, "Fichier 'P7.RPT' absent");
    EXPECT_EQ(desktop->boxes()[0].flags, forms::vbCritical);
    EXPECT_EQ(desktop->boxes()[0].title, "Tamervila");
    // Nothing written.
    EXPECT_TRUE(sortie->impressions().empty());
    // Passes whether the output folder was never made or was left empty.
    EXPECT_FALSE(fs::exists(dossier / "sortie") && !fs::is_empty(dossier / "sortie"));
}

TEST_F(Etats, LettreArabeEnTeteSeulement) {
    textes({{"ch1", "الصندوق الاجتماعي"}, {"ch4", "بن علي كريم"}, {"ch8", "2025/03/05"}, {"ch9", "الأحد"},
            {"ch11", "نسخة من بطاقة التعريف"}, {"ch17", "12 شارع الاستقلال"}});
    // The convocation of the letters (loans/templates).
    fs::path m = dossier / "CONVOCAT.RPT";
    // Copies the shipped letter template from the source tree into the test folder, so the real
    // template is tested.
    fs::copy_file(fs::path(TAMERVILA_SOURCE) / "loans" / "templates" / "CONVOCAT.RPT", m,
                  fs::copy_options::overwrite_existing);
    // Builds the page layout without printing, so the position of each text trace can be checked.
    Document doc = preparer_document(base.string(), m.string(), "");
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_TRUE(doc.droite_gauche);
    const Trace* entete = nullptr;
    for (const Trace& t : doc.pages[0].traces)
        if (t.texte == "الصندوق الاجتماعي") entete = &t;
    ASSERT_NE(entete, nullptr);
    // Against the right margin, laid out right to left.
    EXPECT_NEAR(entete->x + entete->largeur, doc.largeur - 18, 1e-9);
    EXPECT_TRUE(entete->droite_gauche);

    ASSERT_EQ(imprimer(m), 0);
    const std::string& t = derniere().texte;
    for (const char* mot : {"بن علي كريم", "في : 2025/03/05", "اسـتـدعـاء", "نسخة من بطاقة التعريف", "12 شارع الاستقلال"})
        EXPECT_NE(t.find(mot), std::string::npos) << mot;
    // The heading line reads from the right margin.
    EXPECT_EQ(ligne_avec(t, "الصندوق الاجتماعي").rfind("الصندوق الاجتماعي", 0), 0u) << t;
    EXPECT_EQ(lire_fichier(derniere().pdf).rfind("%PDF", 0), 0u);
}

TEST_F(Etats, ListeArabeDroiteAGauche) {
    textes({{"ch1", "الصندوق الاجتماعي"}, {"ch4", "بيان مفصل للسلفيات"}, {"ch5", "من 2024/03/01 إلى 2024/03/31"},
            {"ch9", "Exercice ---> 2024"}});
    fs::path m = modele("A.RPT", R"M(
[report]
font      = "Noto Sans Arabic" 9
direction = rtl
source    = Depenses
join      = AGENTS on Depenses.num_agent = AGENTS.num
order     = Depenses.Date, Depenses.num
[page header]
text x=0 w=190 center bold "{textes.ch4}"
[detail]
text x=0 w=20 center "{Depenses.Date:yyyy/mm/dd}"
text x=22 w=60 "{AGENTS.a_nom} {AGENTS.a_prenom}"
text x=158 w=31 right "{Depenses.montant:# ### ###.00 }"
[report footer]
text x=40 w=117 right "مجموع الفترة :"
text x=158 w=31 right bold "{sum(Depenses.montant):# ### ###.00 }"
)M");
    // Only March expenses of type 2 pass, which is HAMIDI's 120000.50 on 15 March. BENALI's type 2
    // expense falls in February and the April one is outside too.
    ASSERT_EQ(imprimer(m, "{Depenses.date} >= date(2024,03,01) and {Depenses.date} <= "
                          "date(2024,03,31) and {Depenses.Type_Dep}= 2"),
              0);
    const std::string& t = derniere().texte;
    EXPECT_NE(ligne_avec(t, "حميدي سامية").find("2024/03/15"), std::string::npos) << t;
    EXPECT_NE(ligne_avec(t, "مجموع الفترة").find("120 000.50"), std::string::npos) << t;
    EXPECT_EQ(ligne_avec(t, "بن علي"), "");  // February's loan is out of the period
}

// A join with a condition reads the joined row only where the condition holds;
// the condition's values are bound, before those of the selection formula.
TEST_F(Etats, JointureSousCondition) {
    fs::path m = modele("C.RPT", R"M(
[report]
source = Depenses
join   = AGENTS on Depenses.num_agent = AGENTS.num when {Depenses.Type_Dep} <> 1 and {Depenses.objet} <> 'Fournitures'
order  = Depenses.num
[detail]
text x=0 w=40 "{Depenses.objet}"
text x=40 w=40 "[{AGENTS.Nom}]"
)M");
    // Expense 1 (500) is excluded by the formula. Expense 2 is type 1 and expense 4 is
    // 'Fournitures', so the join condition fails for both and their agent name prints empty.
    // Expenses 3 and 5 are type 2 and belong to agent 2.
    ASSERT_EQ(imprimer(m, "{Depenses.montant} > 1000"), 0);
    EXPECT_EQ(derniere().texte,
              "Aide mariage        []\n"
              "Prêt véhicule       [HAMIDI]\n"
              "Fournitures         []\n"
              "Avance avril        [HAMIDI]\n");

    struct Cas {
        const char* jointure;
        int erreur;
        const char* texte;
    };
    // The first condition names Articles, which is joined only after AGENTS, so the name is
    // unknown at that point. The second adds a statement after the condition and is refused as a
    // malformed template.
    const Cas cas[] = {
        // A table joined later, or never.
        {"AGENTS on Depenses.num_agent = AGENTS.num when {Articles.code} = 'A12'", errNomInconnu, "nomme Articles.code"},
        {"AGENTS on Depenses.num_agent = AGENTS.num when {Depenses.num} = 1; DELETE FROM Depenses", errModeleIncorrect,
         "condition de jointure incorrecte"},
    };
    for (const Cas& c : cas) {
        desktop->clear_boxes();
        // Each case puts its join before the Articles join, so any reference to Articles in the
        // first condition comes before Articles is joined.
        fs::path f = modele("F.RPT", std::string("[report]\nsource = Depenses\njoin = ") + c.jointure +
                                         "\njoin = Articles on Depenses.Num_Article = Articles.num\n[detail]\ntext \"{AGENTS.Nom}\"\n");
        EXPECT_EQ(imprimer(f), c.erreur) << c.jointure;
        ASSERT_EQ(desktop->boxes().size(), 1u);
        EXPECT_NE(desktop->boxes()[0].text.find(c.texte), std::string::npos) << desktop->boxes()[0].text;
    }
    // Neither refused condition changed Depenses; it still holds five rows.
    dao::Recordset rs = db.OpenRecordset("SELECT COUNT(*) AS n FROM Depenses");
    EXPECT_EQ(rs(0).Long(), 5);
}

#ifdef TV_BASE_MODELE
// Every shipped template prints from a database made from the program's schema: the
// tables and fields they name exist.
TEST(ModelesLivres, SImprimentSurLaBaseDuProgramme) {
    // Uses a fixed folder, wiped at the start, and a copy of the schema database, so each shipped
    // template is run against the program's tables.
    fs::path dossier = fs::current_path() / "etats_test" / "ModelesLivres";
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    fs::path base = dossier / "ZEM_BASE.MDB";
    fs::copy_file(TV_BASE_MODELE, base);
    {
        dao::Workspace ws = dao::DBEngine::CreateWorkspace("Test", "admin", "");
        dao::Database db = ws.OpenDatabase(base.string());
        // Returns the value of the first field after the insert when that field is named "num",
        // else 0. The agent and article keys are taken from it.
        auto ajouter = [&](const std::string& table, const std::vector<std::pair<std::string, Variant>>& valeurs) {
            dao::Recordset rs = db.OpenRecordset(table);
            rs.AddNew();
            for (const auto& [n, v] : valeurs) rs(n) = v;
            rs.Update();
            int64_t cle = rs.FieldCount() && rs(0).Name() == "num" ? rs(0).Long() : 0;
            rs.Close();
            return cle;
        };
        // The table the program's first open adds, which the slip prints read.
        {
            using T = dao::TypeChamp;
            dao::TableDef b = db.CreateTableDef("Benefs");
            for (auto [n, type] : std::vector<std::pair<const char*, T>>{
                     {"Num", T::Long}, {"Num_Bord", T::Long}, {"Num_Dep", T::Long}, {"Montant", T::Double},
                     {"Nom", T::Text}, {"Prenom", T::Text}, {"CCP", T::Long}, {"Clef", T::Text}})
                b.Append(b.CreateField(n, type, 20));
            db.TableDefs_Append(b);
        }
        // The earlier loans, added at the first open too, which their register prints.
        {
            using T = dao::TypeChamp;
            dao::TableDef p = db.CreateTableDef("Passif");
            for (auto [n, type] : std::vector<std::pair<const char*, T>>{
                     {"Num", T::Long}, {"Num_Agent", T::Long}, {"Date", T::Date}, {"N_Article", T::Long},
                     {"Objet", T::Text}, {"Montant", T::Double}, {"Remb", T::Double}, {"Solde", T::Double}})
                p.Append(p.CreateField(n, type, 35));
            db.TableDefs_Append(p);
        }
        dao::Recordset t = db.OpenRecordset("textes");
        t.MoveFirst();
        t.Edit();
        const char* ch[] = {"CAISSE DES OEUVRES SOCIALES", "DIRECTION DE L'ÉDUCATION", "WILAYA D'ALGER",
                            "Liste détaillée", "du 01/01/2024 au 31/12/2024", "1 000.00", "2 000.00", "3 000.00",
                            "Exercice ---> 2024"};
        // Fills ch1 to ch9 of the single textes row with the heading values the templates print.
        for (int i = 0; i < 9; ++i) t("ch" + std::to_string(i + 1)) = ch[i];
        t.Update();
        t.Close();
        int64_t agent = ajouter("AGENTS", {{"Nom", "BENALI"}, {"Prenom", "Karim"}, {"a_nom", "بن علي"}, {"a_prenom", "كريم"}});
        int64_t article = ajouter("Articles", {{"code", "A12"}, {"libelle", "Aide sociale"}});
        // Three loans of 1000, 2000 and 3000 on the 1st to 3rd of March, all for the one agent and
        // article.
        for (int i = 1; i <= 3; ++i) {
            ajouter("Depenses", {{"Date", rt::Date{2024, 3, i}}, {"Num_Article", article}, {"num_agent", agent},
                                 {"montant", 1000.0 * i}, {"Type_Dep", 2}, {"objet", "Prêt"}});
        }
        dao::Recordset d = db.OpenRecordset("SELECT num FROM Depenses ORDER BY num");
        for (; !d.Eof(); d.MoveNext()) {
            std::vector<std::pair<std::string, Variant>> v = {{"num_chap", d(0).Value()}, {"num_art", article}};
            // Each Tampon row gets C2 to C9 set to 100 times their index, from 200 to 900.
            for (int c = 2; c <= 9; ++c) v.emplace_back("C" + std::to_string(c), 100.0 * c);
            ajouter("Tampon", v);
        }
        d.Close();
        // The database is closed, and the scope ends the workspace and database objects, before
        // any template opens the file.
        db.Close();
    }
    forms::Headless desktop;
    Sortie_sans_ecran sortie(dossier / "sortie");
    size_t n = 0;
    // Each shipped template is printed directly. A failure reports the file name and the report's
    // error text.
    for (const fs::path& f : Modeles_livres()) {
        ++n;
        Report r;
        r.DataFiles(0) = base.string();
        r.ReportFileName = f.string();
        EXPECT_EQ(r.PrintReport(), 0) << f.filename() << " : " << r.Texte_erreur();
    }
    EXPECT_GT(n, 0u);
    // At least one template must exist, and each successful print adds exactly one recorded print.
    EXPECT_EQ(sortie.impressions().size(), n);
}
#endif
