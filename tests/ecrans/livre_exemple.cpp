#include "tests/ecrans/livre_exemple.h"

#include <unistd.h>

#include <atomic>

#include "platform/dao/dao.h"
#include "shell/acces.h"
#include "shell/config.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/commun/livre_test.h"

namespace test_ecrans {

namespace fs = std::filesystem;
using test_commun::Inserer;
using test_commun::Jour_de;

std::array<std::string, 16> Identites_longues() {
    // Widths 30, 30, 20, 20, 30, 38, 38, 38 in both sets.
    return {"COMITE DES OEUVRES SOCIALES DE",        "DIRECTION DE L'EDUCATION WILAY",
            "WILAYA DE TAMANRASS",                   "TAMANRASSET CENTRE",
            "0001234567",          "CITE DES 1000 LOGEMENTS BATIMENT 12 N",
            "CODE POSTAL 11000 TAMANRASSET VILLE",   "TAMANRASSET",
            "لجنة الخدمات الاجتماعية لعمال التربية", "مديرية التربية لولاية تمنراست الجديدة",
            "ولاية تمنراست",                         "دائرة تمنراست",
            "0001234567",          "حي 1000 مسكن عمارة 12 رقم 5",
            "الرمز البريدي 11000 تمنراست",           "تمنراست"};
}

const char* const Etablissement_le_plus_long = "LYCEE EMIR ABDELKADER TAMANRASSET CENTRE";
const char* const Fonction_la_plus_longue = "PROFESSEUR D'ENSEIGNEMENT";
const char* const Code_article_le_plus_long[2] = {"ART-12030-AB", "ART-12040-AB"};
const char* const Libelle_le_plus_long = "PRETS SOCIAUX REMBOURSABLES AUX AGENTS M";
const char* const Libelle_arabe_le_plus_long = "السلفات الاجتماعية المسترجعة لصالح العمل";
const char* const Nom_le_plus_long = "BENABDERRAHMANEBOUZI";
const char* const Prenom_le_plus_long = "Mohammed Abdelmoumen";
const char* const Reference_la_plus_longue = "VERSEMENT CCP MOIS DE NOVEMBRE";

namespace {

fs::path Dossier_unique() {
    static std::atomic<int> n{0};
    return fs::temp_directory_path() / ("tv_ecrans_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
}

struct Personne {
    const char *nom, *prenom, *a_nom, *a_prenom;
    int64_t ccp;
    const char* clef;
};

// The longest names the boxes take, long names of a working book; the widest
// account the book takes, a 12-digit one, and an 18-digit one, the widest a
// payment slip carries.
const Personne personnes[] = {
    {Nom_le_plus_long, Prenom_le_plus_long, "بن عبد الرحمان سعيد", "محمد عبد الحكيم", Ccp_le_plus_long, "99"},
    {"OULD MOHAMMED", "Fatma Zohra", "ولد محمد", "فاطمة الزهراء", 777777777777, "07"},
    {"AIT OUAMARA", "Mustapha", "آيت واعمر", "مصطفى", 987654321098765432, "45"},
};

}  // namespace

Livre_exemple::Livre_exemple(int langue) {
    dossier = Dossier_unique();
    fs::create_directories(dossier);
    fs::copy_file(test_commun::Modele(), dossier / "ZEM_00.MDB");
    fs::copy_file(test_commun::Modele(), dossier / "ZEM_BASE.MDB");
    shell::Ecrire_configuration(dossier / "ZEM_CFIG.CFG", langue, Identites_longues());
    shell::Ecrire_groupe_travail(dossier / "system.mdw", {"ADMIN", shell::Empreinte_code("MAITRE7")});

    test_commun::Ouvrir_livre(dossier, langue);
    store::Etat& e = store::etat();

    const int64_t daira = Inserer("Dairate", {{"denom", "AIN GUEZZAM IN GUEZZAM WI"}, {"a_denom", "عين قزام ولاية عين قزام"}, {"ordre", 1}});
    const int64_t commune = Inserer("Communes", {{"num_Daira", daira},
                                                 {"denom", Etablissement_le_plus_long},
                                                 {"a_denom", "ثانوية الأمير عبد القادر تمنراست الجديدة"},
                                                 {"niveau", 3},
                                                 {"ordre", 1}});
    const int64_t fonction =
        Inserer("FONCTIONS", {{"denom", Fonction_la_plus_longue}, {"a_denom", "أستاذ رئيسي للتعليم الثانوي"}});
    const int64_t chapitre = Inserer("Chapitres", {{"code", "C-12"},
                                                   {"libelle", "AIDES ET ALLOCATIONS DE SOLIDARITE"},
                                                   {"a_Libelle", "المساعدات والمنح التضامنية"}});
    // Codes of twelve, alike up to their seventh; labels of forty.
    article = Inserer("Articles", {{"code", Code_article_le_plus_long[0]},
                                   {"Rubrique", "1203"},
                                   {"libelle", Libelle_le_plus_long},
                                   {"a_Libelle", Libelle_arabe_le_plus_long},
                                   {"Num_Chapitre", chapitre}});
    const int64_t article2 = Inserer("Articles", {{"code", Code_article_le_plus_long[1]},
                                                  {"Rubrique", "1204"},
                                                  {"libelle", "FRAIS DIVERS DE FONCTIONNEMENT DU COMITE"},
                                                  {"a_Libelle", "مصاريف التسيير المختلفة"},
                                                  {"Num_Chapitre", chapitre}});
    for (int64_t a : {article, article2}) {
        const rt::Date j = Jour_de("05/01/2025");
        Inserer("Recettes", {{"Date", j}, {"MM", 1}, {"AA", 2025}, {"Num_Chapitre", chapitre}, {"Num_Article", a},
                             {"montant", 98765432.1}, {"exercice", 2025}});
    }
    Inserer("Transf", {{"Date", Jour_de("06/01/2025")}, {"MM", 1}, {"AA", 2025}, {"montant", 12345678.9},
                       {"art_source", article2}, {"art_Dest", article}, {"exercice", 2025}});

    std::vector<int64_t> agents;
    for (const Personne& p : personnes)
        agents.push_back(Inserer("AGENTS", {{"Nom", p.nom},
                                            {"Prenom", p.prenom},
                                            {"a_nom", p.a_nom},
                                            {"a_prenom", p.a_prenom},
                                            {"naiss", Jour_de("31/12/1968")},
                                            {"lieu", "Tamanrasset"},
                                            {"Adr1", "Cité des 1000 logements bât 12"},
                                            {"adr2", "Route de l'aéroport Tahaggart"},
                                            {"tel", "029 34 56 78"},
                                            {"ccp", std::to_string(p.ccp)},
                                            {"N_CCP", p.ccp},
                                            {"clef", p.clef},
                                            {"sexe", 2},
                                            {"Fonction", fonction},
                                            {"num_commune", commune},
                                            {"num_Daira", daira},
                                            {"code_paiement", 0},
                                            // The first one has repaid more than he owes.
                                            {"Credit", &p == personnes ? 12345678.9 : 1234567.5},
                                            {"debit", 9876543.25},
                                            {"Date_der", Jour_de("28/02/2025")}}));
    agent = agents[0];
    // Two debits of one month for the first one: the double-debit check lists them.
    for (const char* jour : {"05/03/2025", "25/03/2025"})
        Inserer("Remb", {{"Date", Jour_de(jour)}, {"MM", 3}, {"AA", 2025}, {"montant", 4321.5}, {"num_agent", agent},
                         {"Num_Depense", -1}, {"Num_Article", -1}, {"Num_cheque", "PRELEVEMENT CCP"}, {"exercice", 2025}});

    auto depense = [&](int64_t ag, int type, double montant, const std::string& date, const std::string& objet,
                       int64_t art) {
        const rt::Date j = Jour_de(date);
        return Inserer("Depenses", {{"Date", j}, {"MM", j.m}, {"AA", j.y}, {"Num_Chapitre", chapitre},
                                    {"Num_Article", art}, {"num_agent", ag}, {"montant", montant}, {"Type_Dep", type},
                                    {"objet", objet}, {"exercice", 2025}, {"num_bord", -1}});
    };
    std::vector<int64_t> payees, fonctionnement;
    for (int64_t ag : agents) {
        payees.push_back(depense(ag, 1, 123456.78, "10/01/2025", "AIDE EXCEPTIONNELLE DE RENTREE", article));
        pret = depense(ag, 2, 987654.32, "11/01/2025", "PRET SOCIAL EN DIX MENSUALITES", article);
        payees.push_back(pret);
        depense(ag, 2, 500000, "12/01/2025", "PRET SOCIAL REMBOURSABLE", article);
        Inserer("Remb", {{"Date", Jour_de("28/02/2025")}, {"MM", 2}, {"AA", 2025}, {"montant", 98765.43},
                         {"num_agent", ag}, {"Num_Depense", pret}, {"Num_Article", article},
                         {"Num_cheque", Reference_la_plus_longue}, {"exercice", 2025}});
        Inserer("Remb", {{"Date", Jour_de("31/03/2025")}, {"MM", 3}, {"AA", 2025}, {"montant", 1234.56},
                         {"num_agent", ag}, {"Num_Depense", -1}, {"Num_Article", -1},
                         {"Num_cheque", "PRELEVEMENT CCP MARS"}, {"exercice", 2025}});
        Inserer("Passif", {{"Num", ag}, {"Num_Agent", ag}, {"Date", Jour_de("01/06/2010")}, {"N_Article", article},
                           {"Objet", "PRETS SOCIAUX REMBOURSABLES DE 2010"}, {"Montant", 9876543.21},
                           {"Remb", 1234567.89}, {"Solde", 8641975.32}});
        Inserer("Instces", {{"num_agent", ag}, {"Date", Jour_de("15/02/2025")}, {"MM", 2}, {"AA", 2025},
                            {"objet", "DEMANDE DE PRET SOCIAL TRES URGENT"}, {"NB_P", 12}, {"date_tr", Jour_de("20/02/2025")},
                            {"exercice", 2025}, {"N_Article", article}, {"suite", 1}, {"suppr", 0}});
    }
    for (int i = 0; i < 3; ++i)
        fonctionnement.push_back(depense(-1, 3, 7654321.09, "15/01/2025", "ACHAT DE FOURNITURES DE BUREAU", article2));

    // Two slips: aids and loans, then operating expenses with their payees.
    auto bordereau_de = [&](int64_t num, int ordre, const std::string& genre, const std::vector<int64_t>& lignes) {
        const rt::Date j = Jour_de("20/01/2025");
        Inserer("Bordereaux", {{"num", num}, {"ordre", ordre}, {"num_txt", genre}, {"Date", j}, {"JJ", j.d},
                               {"MM", j.m}, {"AA", j.y}, {"Nbre", int64_t(lignes.size())}, {"montant", 99999999.99},
                               {"notif", 0}});
        for (int64_t d : lignes)
            e.Base_donnees.Execute("update Depenses set num_bord = ?, Page = ? where num = ?", dao::dbFailOnError,
                                   {num, ordre, d});
        return num;
    };
    bordereau = bordereau_de(1, 1, "1", payees);
    bordereau2 = bordereau_de(2, 2, "2", fonctionnement);
    for (size_t i = 0; i < fonctionnement.size(); ++i) {
        const Personne& p = personnes[i];
        Inserer("Benefs", {{"Num", int64_t(i + 1)}, {"Num_Bord", bordereau2}, {"Num_Dep", fonctionnement[i]},
                           {"Montant", 7654321.09}, {"Nom", p.nom}, {"Prenom", p.prenom}, {"CCP", p.ccp},
                           {"Clef", p.clef}});
    }
    // Expenses still waiting for a slip.
    for (int64_t ag : agents) depense(ag, 1, 45678.9, "21/01/2025", "ALLOCATION DE RENTREE SCOLAIRE", article);
    depense(-1, 3, 7654321.09, "22/01/2025", "REPARATION VEHICULE DE SERVICE", article2);

    // The shop.
    const int64_t fournisseur = Inserer("Fournisseurs", {{"code", "F-0001"},
                                                         {"Nom", "SARL DISTRIBUTION SUD"},
                                                         {"Prenom", "Mohammed Lamine"},
                                                         {"a_nom", "شركة التوزيع للجنوب"},
                                                         {"a_prenom", "محمد الأمين"},
                                                         {"Adr1", "Zone industrielle lot 45"},
                                                         {"adr2", "Route d'In Salah"},
                                                         {"tel", "029 34 56 78"},
                                                         {"fax", "029 34 56 79"},
                                                         {"ville", "TAMANRASSET"},
                                                         {"a_ville", "تمنراست"},
                                                         {"RC", "11/00-0123456 B 19"},
                                                         {"Id_Fisc", "000111222333444"},
                                                         {"Article", "111222333444"},
                                                         {"Obs", "Livraison le mardi"},
                                                         {"Credit", 9876543.21},
                                                         {"debit", 1234567.89},
                                                         {"Solde", 8641975.32}});
    for (int i = 0; i < 2; ++i) {
        const int64_t produit = Inserer("Produits", {{"code", "P-000" + std::to_string(i + 1)},
                                                     {"denom", "HUILE DE TABLE 5 LITRES ELIO"},
                                                     {"a_denom", "زيت المائدة 5 لتر إيليو"},
                                                     {"unite", "BIDON"},
                                                     {"a_unite", "دلو"},
                                                     {"cout", 123456.78},
                                                     {"PV", 134567.89},
                                                     {"PV2", 145678.9},
                                                     {"stock_alerte", 10},
                                                     {"Stock_actuel", 123456},
                                                     {"flag_hist", 0}});
        Inserer("MVM_STOCK", {{"Date", Jour_de("03/02/2025")}, {"MM", 2}, {"num_produit", produit},
                              {"Num_Fourniss", fournisseur}, {"entree", 1234}, {"PU", 123456.78}, {"contrepartie", 1},
                              {"flag_fact", 0}, {"Num_Fact", 0}, {"Flag_Hist", 0}, {"Sortie", 0}});
        const rt::Date j = Jour_de("04/02/2025");
        Inserer("Depenses", {{"Date", j}, {"MM", j.m}, {"AA", j.y}, {"num_agent", agent}, {"montant", 134567.89},
                             {"Type_Dep", 21}, {"objet", "HUILE DE TABLE 5 LITRES ELIO"}, {"exercice", 2025},
                             {"num_produit", produit}, {"sortie", 12}});
    }
    // A product sold before any purchase: its stock is negative.
    {
        const int64_t produit = Inserer("Produits", {{"code", "P-0003"},
                                                     {"denom", "SUCRE EN MORCEAUX 1 KG"},
                                                     {"a_denom", "سكر قطع 1 كغ"},
                                                     {"unite", "BOITE"},
                                                     {"a_unite", "علبة"},
                                                     {"cout", 123.45},
                                                     {"PV", 150},
                                                     {"PV2", 160},
                                                     {"stock_alerte", 10},
                                                     {"Stock_actuel", -3},
                                                     {"flag_hist", 0}});
        const rt::Date j = Jour_de("06/02/2025");
        Inserer("Depenses", {{"Date", j}, {"MM", j.m}, {"AA", j.y}, {"num_agent", agent}, {"montant", 450},
                             {"Type_Dep", 21}, {"objet", "SUCRE EN MORCEAUX 1 KG"}, {"exercice", 2025},
                             {"num_produit", produit}, {"sortie", 3}});
    }
    Inserer("Remb", {{"Date", Jour_de("28/02/2025")}, {"MM", 2}, {"AA", 2025}, {"montant", 134567.89},
                     {"num_agent", agent}, {"Num_Depense", 21}, {"Num_cheque", "VERSEMENT EN ESPECES"},
                     {"exercice", 2025}});
    Inserer("Depenses", {{"Date", Jour_de("05/02/2025")}, {"MM", 2}, {"AA", 2025}, {"montant", 1234567.89},
                         {"objet", "REGLEMENT FACTURE 2025/0123"}, {"num_fourniss", fournisseur}});
    Inserer("Factures", {{"Ref", "FACT-2025/000123"}, {"Date", Jour_de("03/02/2025")}, {"total_ht", 9876543.21},
                         {"TVA", 1876543.21}, {"timbre", 98765.43}, {"flag_f", 0}, {"Num_Client", fournisseur}});
    Inserer("Suppr", {{"num", 1}, {"Nom", "SARL DISTRIBUTION SUD"}, {"Prenom", "Mohammed Lamine"},
                      {"operation", "Suppression d'achat"}, {"Date", Jour_de("03/02/2025")}, {"montant", 1234567.89},
                      {"date_supp", Jour_de("06/02/2025")}, {"motif", "Erreur de saisie"}});
    Inserer("Prelevmt", {{"Num", 1}, {"Fichier", "PRELEVEMENTS_ALGER_CCP_FEVRIER_2025.TXT"}, {"Nombre", 12345},
                         {"Total", 98765432.1}, {"N_CCP", Ccp_le_plus_long}, {"Date", Jour_de("28/02/2025")}});
    store::Fermer_base();
}

Livre_exemple::~Livre_exemple() {
    store::Fermer_base();
    store::Reinitialiser_etat();
    std::error_code ec;
    fs::remove_all(dossier, ec);
}

}  // namespace test_ecrans
