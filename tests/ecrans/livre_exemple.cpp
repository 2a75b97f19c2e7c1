/*
 * Builds a throwaway book filled with the widest values its screens must show. The constructor
 * makes a fresh folder, copies the model database into it under two names, writes a configuration
 * carrying long identities and a workgroup file, then opens the book and inserts rows table by
 * table. Each later row cites the ids returned for earlier ones, and the base is closed once all
 * rows are in. The constructor keeps some ids in article, agent, pret, bordereau and bordereau2 so
 * tests can reach those rows. The destructor closes the base again, resets the store state and
 * deletes the folder.
 */
#include "tests/ecrans/livre_exemple.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/dao/dao.h"
#include "platform/runtime/dossiers.h"
#include "shell/acces.h"
#include "shell/config.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/commun/livre_test.h"

namespace test_ecrans {

namespace fs = std::filesystem;
using test_commun::Inserer;
using test_commun::Jour_de;

// Sixteen identity lines for the configuration: the first eight are the Latin set and the next
// eight the Arabic one, in the same order, so entry k and entry k+8 fill the same field in each
// language.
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

// A run of n 'W', a wide Latin letter, so a box of width n is filled to its edge; a negative n is
// clamped to zero and gives an empty string rather than a huge size_t length.
std::string Large(int n) { return std::string(static_cast<size_t>(std::max(n, 0)), 'W'); }

// n copies of one Arabic letter, the right-to-left counterpart of Large.
std::string Large_arabe(int n) {
    // Each letter takes two bytes in UTF-8, so Large_arabe(40) is 40 characters but 80 bytes;
    // widths here count characters, not bytes.
    std::string s;
    // A non-positive n leaves the loop unrun and returns an empty string.
    for (int i = 0; i < n; ++i) s += "ش";
    return s;
}

// The widest value each field takes, shared with the tests so they can look for it on screen;
// these are namespace-scope constants built at static initialisation.
const std::string Etablissement_le_plus_long = Large(40);
const std::string Fonction_la_plus_longue = Large(25);
// Both codes are twelve letters and differ only in the last one (W against M), so any list that
// cuts codes at eleven shows two equal codes.
const std::string Code_article_le_plus_long[2] = {Large(11) + "W", Large(11) + "M"};
const std::string Libelle_le_plus_long = Large(40);
const std::string Libelle_arabe_le_plus_long = Large_arabe(40);
const std::string Nom_le_plus_long = Large(20);
const std::string Prenom_le_plus_long = Large(20);
const std::string Reference_la_plus_longue = Large(30);

namespace {

// One agent row as the constructor inserts it: Latin and Arabic names, the account number kept as
// a 64-bit integer so eighteen digits fit, and its two-character key.
struct Personne {
    std::string nom, prenom, a_nom, a_prenom;
    int64_t ccp;
    const char* clef;
};

// The longest names the boxes take in their widest letters, and two of a
// working book; the widest account the book takes, a 12-digit one, and an
// 18-digit one, the widest a payment slip carries.
const Personne personnes[] = {
    {Nom_le_plus_long, Prenom_le_plus_long, Large_arabe(20), Large_arabe(20), Ccp_le_plus_long, "99"},
    {"OULD MOHAMMED", "Fatma Zohra", "ولد محمد", "فاطمة الزهراء", 777777777777, "07"},
    {"AIT OUAMARA", "Mustapha", "آيت واعمر", "مصطفى", 987654321098765432, "45"},
};

}  // namespace

// langue is passed both to the configuration writer and to Ouvrir_livre, so the book opens in the
// language its identities were written for.
Livre_exemple::Livre_exemple(int langue) {
    dossier = test_commun::Nouveau_dossier("e");  // short: the archive windows show the path
    // The same model file is copied under two names; copy_file throws if a target already exists,
    // which the fresh folder from Nouveau_dossier avoids.
    fs::copy_file(test_commun::Modele(), dossier / "ZEM_00.MDB");
    fs::copy_file(test_commun::Modele(), dossier / "ZEM_BASE.MDB");
    shell::Ecrire_configuration(dossier / "ZEM_CFIG.CFG", langue, Identites_longues());
    // The workgroup holds one ADMIN user whose code is stored only as its Empreinte_code print.
    shell::Ecrire_groupe_travail(dossier / "system.mdw", {"ADMIN", shell::Empreinte_code("MAITRE7")});

    // The book must be open before store::etat() is read and before any Inserer, all of which
    // write into the base it opens.
    test_commun::Ouvrir_livre(dossier, langue);
    store::Etat& e = store::etat();
    // The widest rows of the archive lists: an archive, and a kept copy of that day under a
    // numbered name.
    for (const char* nom : {"20281228.ZEM", "20281228_232828_28_COPIE.ZEM"})
        std::ofstream(rt::Fichier_du_dossier(dossier, "ARCHIVES") / nom) << "x";

    // Each Inserer returns the new row's id; the daira id feeds the commune and the agents, and
    // the rows below chain the same way, so insertion order matters.
    const int64_t daira = Inserer("Dairate", {{"denom", Large(25)}, {"a_denom", Large_arabe(25)}, {"ordre", 1}});
    const int64_t commune = Inserer("Communes", {{"num_Daira", daira},
                                                 {"denom", Etablissement_le_plus_long},
                                                 {"a_denom", Large_arabe(40)},
                                                 {"niveau", 3},
                                                 {"ordre", 1}});
    const int64_t fonction =
        Inserer("FONCTIONS", {{"denom", Fonction_la_plus_longue}, {"a_denom", Large_arabe(25)}});
    // The chapter every article, receipt and expense points to.
    const int64_t chapitre = Inserer("Chapitres", {{"code", Large(12)},
                                                   {"libelle", Large(40)},
                                                   {"a_Libelle", Large_arabe(40)}});
    // Codes of twelve, alike up to their eleventh; labels of forty.
    article = Inserer("Articles", {{"code", Code_article_le_plus_long[0]},
                                   {"Rubrique", Large(12)},
                                   {"libelle", Libelle_le_plus_long},
                                   {"a_Libelle", Libelle_arabe_le_plus_long},
                                   {"Num_Chapitre", chapitre}});
    // The second article shares the chapter; it funds the operating expenses and is the source of
    // the transfer below.
    const int64_t article2 = Inserer("Articles", {{"code", Code_article_le_plus_long[1]},
                                                  {"Rubrique", Large(12)},
                                                  {"libelle", Large(40)},
                                                  {"a_Libelle", Large_arabe(40)},
                                                  {"Num_Chapitre", chapitre}});
    // Receipts at the bound, enough of them that each article keeps a credit
    // after its expenses at the bound.
    for (auto [a, n] : {std::pair{article, 14}, std::pair{article2, 8}})
        for (int k = 0; k < n; ++k) {
            // Worked count: article gets 14 receipts plus the transfer, 15 amounts at the bound,
            // against 9 expenses at the bound and three of 500000; article2 gets 8 minus the
            // transfer, 7, against 4 at the bound.
            const rt::Date j = Jour_de("05/01/2025");
            Inserer("Recettes", {{"Date", j}, {"MM", 1}, {"AA", 2025}, {"Num_Chapitre", chapitre}, {"Num_Article", a},
                                 {"montant", Montant_borne}, {"exercice", 2025}});
        }
    // One transfer at the bound from article2 to article, so each article shows one movement in
    // and one out on the transfer lists.
    Inserer("Transf", {{"Date", Jour_de("06/01/2025")}, {"MM", 1}, {"AA", 2025}, {"montant", Montant_borne},
                       {"art_source", article2}, {"art_Dest", article}, {"exercice", 2025}});

    // Agent ids in the order of personnes, so agents[i] is personnes[i].
    std::vector<int64_t> agents;
    // The account goes in twice: as text in ccp and as a number in N_CCP, from the same int64_t.
    for (const Personne& p : personnes)
        agents.push_back(Inserer("AGENTS", {{"Nom", p.nom},
                                            {"Prenom", p.prenom},
                                            {"a_nom", p.a_nom},
                                            {"a_prenom", p.a_prenom},
                                            {"naiss", Jour_de("31/12/1968")},
                                            {"lieu", Large(15)},
                                            {"Adr1", Large(30)},
                                            {"adr2", Large(30)},
                                            {"tel", "999999999999999"},
                                            {"ccp", std::to_string(p.ccp)},
                                            {"N_CCP", p.ccp},
                                            {"clef", p.clef},
                                            {"sexe", 2},
                                            {"Fonction", fonction},
                                            {"num_commune", commune},
                                            {"num_Daira", daira},
                                            {"code_paiement", 0},
                                            // The first one has repaid more than he owes.
                                            {"Credit", &p == personnes ? Montant_borne : 1234567.5},
                                            {"debit", Montant_borne - 1},
                                            {"Date_der", Jour_de("28/02/2025")}}));
    // The first agent, the one with the longest names, is the agent the tests open.
    agent = agents[0];
    // Two debits of one month for the first one: the double-debit check lists them.
    for (const char* jour : {"05/03/2025", "25/03/2025"})
        Inserer("Remb", {{"Date", Jour_de(jour)}, {"MM", 3}, {"AA", 2025}, {"montant", Montant_borne}, {"num_agent", agent},
                         {"Num_Depense", -1}, {"Num_Article", -1}, {"Num_cheque", "PRELEVEMENT CCP"}, {"exercice", 2025}});

    // Inserts one expense dated date and filed under that date's month and year, with num_bord -1
    // so it belongs to no slip until bordereau_de sets it; an agent of -1 marks an expense tied to
    // no agent.
    auto depense = [&](int64_t ag, int type, double montant, const std::string& date, const std::string& objet,
                       int64_t art) {
        const rt::Date j = Jour_de(date);
        return Inserer("Depenses", {{"Date", j}, {"MM", j.m}, {"AA", j.y}, {"Num_Chapitre", chapitre},
                                    {"Num_Article", art}, {"num_agent", ag}, {"montant", montant}, {"Type_Dep", type},
                                    {"objet", objet}, {"exercice", 2025}, {"num_bord", -1}});
    };
    // payees gathers the aid and loan expenses for the first slip, fonctionnement the operating
    // ones for the second.
    std::vector<int64_t> payees, fonctionnement;
    for (int64_t ag : agents) {
        // Per agent: an aid of type 1 at the bound, a loan of type 2 at the bound, and a second
        // loan of 500000 that stays off the slips.
        payees.push_back(depense(ag, 1, Montant_borne, "10/01/2025", Large(30), article));
        // pret is overwritten on each pass, so after the loop it holds the last agent's loan, not
        // the first one's.
        pret = depense(ag, 2, Montant_borne, "11/01/2025", Large(30), article);
        payees.push_back(pret);
        depense(ag, 2, 500000, "12/01/2025", "PRET SOCIAL REMBOURSABLE", article);
        // Each loan is repaid once at the bound with the longest reference, linked to its expense
        // through Num_Depense.
        Inserer("Remb", {{"Date", Jour_de("28/02/2025")}, {"MM", 2}, {"AA", 2025}, {"montant", Montant_borne},
                         {"num_agent", ag}, {"Num_Depense", pret}, {"Num_Article", article},
                         {"Num_cheque", Reference_la_plus_longue}, {"exercice", 2025}});
        // A small March deduction, Num_Depense -1, not tied to any expense.
        Inserer("Remb", {{"Date", Jour_de("31/03/2025")}, {"MM", 3}, {"AA", 2025}, {"montant", 1234.56},
                         {"num_agent", ag}, {"Num_Depense", -1}, {"Num_Article", -1},
                         {"Num_cheque", "PRELEVEMENT CCP MARS"}, {"exercice", 2025}});
        // An old debt whose Solde equals its Montant with nothing repaid.
        Inserer("Passif", {{"Num", ag}, {"Num_Agent", ag}, {"Date", Jour_de("01/06/2010")}, {"N_Article", article},
                           {"Objet", Large(35)}, {"Montant", Montant_borne},
                           {"Remb", 0.0}, {"Solde", Montant_borne}});
        // One pending request per agent, with the widest page count.
        Inserer("Instces", {{"num_agent", ag}, {"Date", Jour_de("15/02/2025")}, {"MM", 2}, {"AA", 2025},
                            {"objet", Large(35)}, {"NB_P", 99999}, {"date_tr", Jour_de("20/02/2025")},
                            {"exercice", 2025}, {"N_Article", article}, {"suite", 1}, {"suppr", 0}});
    }
    // Three operating expenses on article2 with no agent; their count must match personnes, since
    // the Benefs loop below names them from personnes[i].
    for (int i = 0; i < 3; ++i)
        fonctionnement.push_back(depense(-1, 3, Montant_borne, "15/01/2025", Large(30), article2));

    // Two slips: aids and loans, then operating expenses with their payees.
    auto bordereau_de = [&](int64_t num, int ordre, const std::string& genre, const std::vector<int64_t>& lignes) {
        // Both slips carry the same date; Nbre is the number of expenses handed in, 6 for the
        // first slip and 3 for the second.
        const rt::Date j = Jour_de("20/01/2025");
        Inserer("Bordereaux", {{"num", num}, {"ordre", ordre}, {"num_txt", genre}, {"Date", j}, {"JJ", j.d},
                               {"MM", j.m}, {"AA", j.y}, {"Nbre", int64_t(lignes.size())}, {"montant", Montant_borne},
                               {"notif", 0}});
        // Each listed expense is tied to the slip, with Page set to the slip's ordre;
        // dbFailOnError makes a failed update raise rather than pass unseen.
        for (int64_t d : lignes)
            e.Base_donnees.Execute("update Depenses set num_bord = ?, Page = ? where num = ?", dao::dbFailOnError,
                                   {num, ordre, d});
        // Returns num unchanged so the caller keeps it as the slip's id.
        return num;
    };
    // bordereau is slip 1 with the six aids and loans; bordereau2 is slip 2 with the three
    // operating expenses.
    bordereau = bordereau_de(1, 1, "1", payees);
    bordereau2 = bordereau_de(2, 2, "2", fonctionnement);
    // One payee per operating expense: the i-th expense is paid to the i-th person, with that
    // person's account and key.
    for (size_t i = 0; i < fonctionnement.size(); ++i) {
        // personnes has three entries, exactly as many as fonctionnement.
        const Personne& p = personnes[i];
        Inserer("Benefs", {{"Num", int64_t(i + 1)}, {"Num_Bord", bordereau2}, {"Num_Dep", fonctionnement[i]},
                           {"Montant", Montant_borne}, {"Nom", p.nom}, {"Prenom", p.prenom}, {"CCP", p.ccp},
                           {"Clef", p.clef}});
    }
    // Expenses still waiting for a slip.
    for (int64_t ag : agents) depense(ag, 1, Montant_borne, "21/01/2025", Large(30), article);
    // One operating expense left off the slips as well, on article2.
    depense(-1, 3, Montant_borne, "22/01/2025", Large(30), article2);

    // The shop.
    const int64_t fournisseur = Inserer("Fournisseurs", {{"code", Large(12)},
                                                         {"Nom", Large(30)},
                                                         {"Prenom", Large(30)},
                                                         {"a_nom", Large_arabe(30)},
                                                         {"a_prenom", Large_arabe(30)},
                                                         {"Adr1", Large(50)},
                                                         {"adr2", Large(50)},
                                                         {"tel", "99999999999999999999"},
                                                         {"fax", Large(20)},
                                                         {"ville", Large(20)},
                                                         {"a_ville", Large_arabe(20)},
                                                         {"RC", Large(20)},
                                                         {"Id_Fisc", Large(20)},
                                                         {"Article", Large(20)},
                                                         {"Obs", Large(30)},
                                                         {"Credit", Montant_borne},
                                                         {"debit", 0.0},
                                                         {"Solde", Montant_borne}});
    // Two products whose codes are eleven W then 1 or 2, each bought once from the supplier and
    // sold once to the first agent.
    for (int i = 0; i < 2; ++i) {
        // Stock_actuel is set directly and not derived from the movements inserted below.
        const int64_t produit = Inserer("Produits", {{"code", Large(11) + std::to_string(i + 1)},
                                                     {"denom", Large(50)},
                                                     {"a_denom", Large_arabe(50)},
                                                     {"unite", Large(10)},
                                                     {"a_unite", Large_arabe(10)},
                                                     {"cout", Montant_borne},
                                                     {"PV", Montant_borne},
                                                     {"PV2", Montant_borne},
                                                     {"stock_alerte", 10},
                                                     {"Stock_actuel", 123456},
                                                     {"flag_hist", 0}});
        // The first purchase has a three-decimal quantity and the bound as its price; the second a
        // whole quantity and a smaller price.
        Inserer("MVM_STOCK", {{"Date", Jour_de("03/02/2025")}, {"MM", 2}, {"num_produit", produit},
                              {"Num_Fourniss", fournisseur}, {"entree", i == 0 ? 99.999 : 1234.0},
                              {"PU", i == 0 ? Montant_borne : 123456.78}, {"contrepartie", 1},
                              {"flag_fact", 0}, {"Num_Fact", 0}, {"Flag_Hist", 0}, {"Sortie", 0}});
        // A sale of type 21 to the first agent, linked to the product through num_produit.
        const rt::Date j = Jour_de("04/02/2025");
        // sortie holds the quantity sold, 12 of each product.
        Inserer("Depenses", {{"Date", j}, {"MM", j.m}, {"AA", j.y}, {"num_agent", agent}, {"montant", 134567.89},
                             {"Type_Dep", 21}, {"objet", Large(50)}, {"exercice", 2025},
                             {"num_produit", produit}, {"sortie", 12}});
    }
    // A product sold before any purchase: its stock is negative.
    {
        // Stock_actuel -3 matches the sortie of 3 sold below with no purchase row at all.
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
        // The sale of the three boxes, 450 in all.
        const rt::Date j = Jour_de("06/02/2025");
        Inserer("Depenses", {{"Date", j}, {"MM", j.m}, {"AA", j.y}, {"num_agent", agent}, {"montant", 450},
                             {"Type_Dep", 21}, {"objet", "SUCRE EN MORCEAUX 1 KG"}, {"exercice", 2025},
                             {"num_produit", produit}, {"sortie", 3}});
    }
    // A cash payment by the first agent, equal to one product sale.
    Inserer("Remb", {{"Date", Jour_de("28/02/2025")}, {"MM", 2}, {"AA", 2025}, {"montant", 134567.89},
                     {"num_agent", agent}, {"Num_Depense", 21}, {"Num_cheque", "VERSEMENT EN ESPECES"},
                     {"exercice", 2025}});
    // A supplier payment linked only by num_fourniss, with no agent, chapter or type.
    Inserer("Depenses", {{"Date", Jour_de("05/02/2025")}, {"MM", 2}, {"AA", 2025}, {"montant", 1234567.89},
                         {"objet", "REGLEMENT FACTURE 2025/0123"}, {"num_fourniss", fournisseur}});
    // One invoice on the supplier with wide totals, tax and stamp.
    Inserer("Factures", {{"Ref", "FACT-2025/000123"}, {"Date", Jour_de("03/02/2025")}, {"total_ht", 9876543.21},
                         {"TVA", 1876543.21}, {"timbre", 98765.43}, {"flag_f", 0}, {"Num_Client", fournisseur}});
    // One deletion-log row with wide names and reason.
    Inserer("Suppr", {{"num", 1}, {"Nom", Large(30)}, {"Prenom", Large(30)},
                      {"operation", "Suppression d'achat"}, {"Date", Jour_de("03/02/2025")}, {"montant", Montant_borne},
                      {"date_supp", Jour_de("06/02/2025")}, {"motif", Large(30)}});
    // One direct-debit file record carrying the widest account number.
    Inserer("Prelevmt", {{"Num", 1}, {"Fichier", "PRELEVEMENTS_ALGER_CCP_FEVRIER_2025.TXT"}, {"Nombre", 12345},
                         {"Total", 98765432.1}, {"N_CCP", Ccp_le_plus_long}, {"Date", Jour_de("28/02/2025")}});
    // The base is closed so tests open the book themselves, from the files on disk.
    store::Fermer_base();
}

// The constructor closes the base too; this second close covers a test that reopened it.
Livre_exemple::~Livre_exemple() {
    store::Fermer_base();
    // Resets the shared store state so the next book starts from nothing.
    store::Reinitialiser_etat();
    // The error_code overload of remove_all reports failure in ec instead of throwing, so a
    // destructor never throws; a folder that cannot be removed is left behind.
    std::error_code ec;
    fs::remove_all(dossier, ec);
}

}  // namespace test_ecrans
