#include "tests/journal/fixture.h"

#include <atomic>
#include <unistd.h>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"

namespace test_journal {

namespace fs = std::filesystem;

namespace {
const fs::path& Modele() {
    static const fs::path chemin = [] {
        fs::path d = fs::temp_directory_path() / ("tv_journal_modele_" + std::to_string(::getpid()));
        fs::create_directories(d);
        store::Creer_modele(d / "ZEM_00.MDB");
        return d / "ZEM_00.MDB";
    }();
    return chemin;
}
}  // namespace

rt::Date Jour(const std::string& texte) { return *rt::Date::from_dmy(texte); }

std::string Lu(const forms::Label& l) { return rt::Trim(l.Caption()); }

void Livre::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Kept under the build folder after the run, to look at the pages.
    dossier = fs::current_path() / "journal_test" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    fs::copy_file(Modele(), dossier / "ZEM_BASE.MDB");
    for (const auto& f : fs::directory_iterator(fs::path(TAMERVILA_SOURCE) / "journal" / "templates"))
        if (f.path().extension() == ".RPT") fs::copy_file(f.path(), dossier / f.path().filename());
    store::Reinitialiser_etat();
    store::Etat& e = store::etat();
    e.Dossier_programme = dossier;
    e.Chemin_base = (dossier / "ZEM_BASE.MDB").string();
    e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    e.Exercice_courant = 2025;
    e.Langue = -1;
    const char* latin[3] = {"CAISSE DES OEUVRES SOCIALES", "DIRECTION DE L'EDUCATION", "ALGER"};
    const char* arabe[3] = {"صندوق الخدمات الاجتماعية", "مديرية التربية", "الجزائر"};
    e.Identite_latine_1 = latin[0];
    e.Identite_latine_2 = latin[1];
    e.Identite_latine_4 = latin[2];
    e.Identite_arabe_1 = arabe[0];
    e.Identite_arabe_2 = arabe[1];
    e.Identite_arabe_4 = arabe[2];
    store::Ouvrir_base();
    sortie = std::make_unique<reports::Sortie_sans_ecran>(dossier / "etats");
}

void Livre::TearDown() {
    sortie.reset();
    store::Fermer_base();
    store::Reinitialiser_etat();
}

int64_t Livre::Recette(const std::string& date, double montant, int exercice, int64_t article, int64_t chapitre) {
    return Inserer("Recettes", {{"Date", Jour(date)}, {"montant", montant}, {"exercice", exercice},
                                {"Num_Article", rt::Variant(article)}, {"Num_Chapitre", rt::Variant(chapitre)}});
}

int64_t Livre::Depense(int type, const std::string& date, double montant, int exercice, int64_t agent,
                       int64_t article, int64_t chapitre, const std::string& objet) {
    return Inserer("Depenses", {{"Type_Dep", type},
                                {"Date", Jour(date)},
                                {"montant", montant},
                                {"exercice", exercice},
                                {"num_agent", rt::Variant(agent)},
                                {"Num_Article", rt::Variant(article)},
                                {"Num_Chapitre", rt::Variant(chapitre)},
                                {"objet", objet.empty() ? rt::Variant() : rt::Variant(objet)}});
}

int64_t Livre::Remboursement(const std::string& date, double montant, int exercice, int64_t depense, int64_t agent) {
    return Inserer("Remb", {{"Date", Jour(date)}, {"montant", montant}, {"exercice", exercice},
                            {"Num_Depense", rt::Variant(depense)}, {"num_agent", rt::Variant(agent)}});
}

void Livre::Deux_mois() {
    const int64_t chapitre = Inserer("Chapitres", {{"code", "C01"}, {"libelle", "Prestations"}});
    const int64_t article = Inserer("Articles", {{"code", "A11"}, {"libelle", "Prêts sociaux"},
                                                 {"a_Libelle", "سلفات اجتماعية"}, {"Num_Chapitre", chapitre}});
    const int64_t a = Inserer("AGENTS", {{"Nom", "BENALI "}, {"Prenom", "Karim"}, {"a_nom", "بن علي"},
                                         {"a_prenom", "كريم"}, {"debit", 1200.70}, {"Credit", 500.0}});
    const int64_t b = Inserer("AGENTS", {{"Nom", "HAMIDI"}, {"Prenom", "Samia"}, {"a_nom", "حميدي"},
                                         {"a_prenom", "سامية"}, {"debit", 100.0}, {"Credit", 100.0}});

    Recette("10/01/2025", 1000.10, 2025, article, chapitre);
    Recette("01/02/2025", 200.20, 2024, article, chapitre);  // the first day of February
    Recette("28/02/2025", 300.30, 2025, article, chapitre);  // its last day
    Recette("01/03/2025", 50, 2025, article, chapitre);

    const int64_t pret = Depense(2, "20/01/2025", 500, 2025, a, article, chapitre, "Prêt social");
    Depense(2, "10/02/2025", 700.70, 2025, a, article, chapitre, "Prêt véhicule");
    Depense(2, "11/02/2025", 100, 2024, b, article, chapitre, "Avance");
    Depense(1, "03/02/2025", 80, 2025, b, article, chapitre, "Aide mariage");
    Depense(1, "02/03/2025", 20, 2025, b, article, chapitre, "Aide naissance");
    Depense(3, "31/01/2025", 60, 2024, -1, article, chapitre, "Loyer");
    Depense(3, "14/02/2025", 15.15, 2025, -1, article, chapitre, "Fournitures");
    Depense(21, "12/01/2025", 30, 2025, a);
    Depense(21, "18/02/2025", 45.45, 2025, a);
    // A supplier payment: no kind, no fiscal year; it belongs to no category.
    Inserer("Depenses", {{"Date", Jour("10/02/2025")}, {"montant", 999.0}, {"num_fourniss", 1}});

    Remboursement("15/01/2025", 40, 2025, pret, a);
    Remboursement("05/02/2025", 25.25, 2025, -1, a);  // imported from a debit file
    Remboursement("20/02/2025", 10, 2024, 21, a);     // cooperative
    Remboursement("10/03/2025", 5, 2025, 21, a);
}

void Livre::Executer(const std::string& sql, std::vector<rt::Variant> valeurs) {
    store::etat().Base_donnees.Execute(sql, dao::dbFailOnError, std::move(valeurs));
}

void Livre::Periode(const std::string& debut, const std::string& fin, const std::string& titre,
                    const std::string& titre_arabe) {
    store::Etat& e = store::etat();
    e.Params_dialogue[1] = debut;
    e.Params_dialogue[2] = fin;
    e.Params_dialogue[3] = titre;
    e.Params_dialogue[4] = titre_arabe;
}

std::vector<std::string> Livre::Messages() const {
    std::vector<std::string> m;
    for (const forms::Boite& b : h.boxes()) m.push_back(b.title + "|" + b.text);
    return m;
}

}  // namespace test_journal
