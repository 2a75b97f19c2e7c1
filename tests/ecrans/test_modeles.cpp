// The check of the paper: every report template the program installs, printed as
// its window feeds it (each print of a template two windows print, one pass of a
// template that reads no table) from the book of longest values (each text at its
// box's length in the widest letters, codes of twelve alike up to their last letter,
// the identity heading at its 41 letters, every amount at the bound and every total
// what the rows at the bound make, as many lines as a list shows) and from a book of
// ordinary values made by the same builder, in French and again with every typed text
// in Arabic letters, then measured as the engine lays it out and paints it (papier.h):
// no text cut, none out of its margins or frame, none over another, texts apart and
// clear of rules and frames' edges, lines a line apart, no double rule, headings over
// their figures, totals on their columns, titles the largest of their band, values at
// their line's size and on its baseline, wrapped values read as one with no mark or
// short word alone on a line, every code on one line, every number reads from left to
// right, the amounts of a column stand on their decimal point, no number stands
// against the end of an Arabic text, and ordinary values print at their template's
// size where the page has room.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/reports/mise_en_page.h"
#include "platform/reports/modele.h"
#include "platform/reports/rendu.h"
#include "platform/reports/texte_papier.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/montant_lettres.h"
#include "tests/ecrans/livre_exemple.h"
#include "tests/ecrans/mesures.h"
#include "tests/ecrans/papier.h"

namespace test_ecrans {
namespace {

namespace fs = std::filesystem;
using reports::Ref_champ;
using reports::Segment;
using rt::Variant;

// What may stay as it is, each with its reason. Keep it short. None today.
struct Exception {
    const char* modele;
    const char* texte;  // the start of the cut text
    const char* pourquoi;
};
const std::vector<Exception> exceptions = {};

// ---- The books' values ----------------------------------------------------------
//
// Two books made by the same builder. The longest: the book's texts at their
// longest (names, designations, establishments, as typed into their boxes, in the
// widest letters), every amount at the bound (999 999 999.99) and every total what
// the rows at the bound make (the engine's page, group and report totals, and the
// sums a window writes itself: as many rows as a list window shows, at the bound),
// accounts with all their digits, as many lines as a list window shows. The
// ordinary: the values a working book holds (a name, a label and an object of some
// thirty letters, codes of four, amounts of 6 000 to 96 000), two pages of lines.

// A text cut to `n` characters (code points).
std::string Couper(const std::string& s, size_t n) {
    size_t i = 0, k = 0;
    while (i < s.size() && k < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        ++k;
    }
    return s.substr(0, i);
}
std::string Chiffres(size_t n) { return std::string(n, '9'); }

struct Jeu {
    bool ordinaire = false;
    std::string Nom, Prenom, Nom_ar, Prenom_ar, Nom_prenom, Nom_prenom_ar;
    std::string Adresse, Adresse2, Ville, Fonction, Fonction_ar, Etablissement, Etablissement_ar;
    std::string Designation, Unite, Designation_ar, Unite_ar, Article, Article_ar, Objet, Reference;
    std::string Chapitre, Chapitre_ar, Daira, Daira_ar;
    std::string Ligne_lettre;
    std::array<std::string, 16> identites;
    std::string Code[2];     // an article's codes, alike up to their last letter
    std::string Code_court;  // a chapter's or a product's code, a heading
    std::string Ccp;         // an account as typed
    double N_ccp = 0;        // as a number
    int Numero = 0;          // a beneficiary's or a movement's number
    double Quantite = 0;
    std::string Telephone;
    int lignes = 0;          // of a list
    // Arabic letters for a text typed in the Arabic interface.
    std::map<std::string, std::string> arabe;

    // An amount of a row: at the bound, or an ordinary one (the i-th row's).
    double Montant_ligne(size_t i = 0) const { return ordinaire ? 6000.0 + 3000.0 * double((i * 7) % 31) : Montant_borne; }
    // What the rows of a list add up to (as many as it shows, each at its amount).
    double Somme_des_lignes() const {
        int64_t c = 0;
        for (size_t i = 0; i < size_t(lignes); ++i) c += *rt::Centimes(Montant_ligne(i));
        return double(c) / 100;
    }
    // An amount as a window writes it with a mask: at the bound, or an ordinary one.
    std::string Montant(const std::string& masque, const std::string& suffixe = "") const {
        return rt::Format(ordinaire ? 96000.0 : Montant_borne, masque) + suffixe;
    }
    // A sum a window writes with a mask: what a list's rows add up to, or (the
    // longest book) its mask filled when that is wider; negative when asked.
    std::string Somme(const std::string& masque, const std::string& suffixe = "", bool negative = false) const {
        std::string r = rt::Format(negative ? -Somme_des_lignes() : Somme_des_lignes(), masque);
        if (!ordinaire) {
            std::string plein = negative ? "-" : "";
            for (char c : masque) plein += (c == '#' || c == '0') ? '9' : c;
            if (rt::Trim(plein).size() > rt::Trim(r).size()) r = plein;
        }
        return r + suffixe;
    }
    // A text as the Arabic interface would have it typed.
    std::string En_arabe_(const std::string& texte) const {
        if (!ordinaire) return En_arabe(texte);
        const auto it = arabe.find(texte);
        return it == arabe.end() ? texte : it->second;
    }
};

const Jeu& Longues() {
    static const Jeu j = [] {
        Jeu j;
        j.Nom = Nom_le_plus_long, j.Prenom = Prenom_le_plus_long;
        j.Nom_ar = Large_arabe(20), j.Prenom_ar = Large_arabe(20);
        j.Adresse = Large(30), j.Adresse2 = Large(30), j.Ville = Large(15);
        j.Fonction = Fonction_la_plus_longue, j.Fonction_ar = Large_arabe(25);
        j.Etablissement = Etablissement_le_plus_long, j.Etablissement_ar = Large_arabe(40);
        j.Designation = Large(50), j.Unite = Large(10), j.Designation_ar = Large_arabe(50), j.Unite_ar = Large_arabe(10);
        j.Article = Libelle_le_plus_long, j.Article_ar = Libelle_arabe_le_plus_long;
        j.Objet = Large(30), j.Reference = Reference_la_plus_longue;
        j.Chapitre = Large(40), j.Chapitre_ar = Large_arabe(40), j.Daira = Large(25), j.Daira_ar = Large_arabe(25);
        j.Ligne_lettre = Couper(Large_arabe(40), 40);
        j.identites = Identites_de_41_lettres();
        j.Code[0] = Code_article_le_plus_long[0], j.Code[1] = Code_article_le_plus_long[1];
        j.Code_court = Large(12);
        j.Ccp = Chiffres(19), j.N_ccp = 9199999999999999999.0;
        j.Numero = 99999, j.Quantite = 99999, j.Telephone = "999999999999999";
        j.lignes = 16350;
        j.Nom_prenom = j.Nom + " " + j.Prenom, j.Nom_prenom_ar = j.Nom_ar + " " + j.Prenom_ar;
        return j;
    }();
    return j;
}

const Jeu& Ordinaires() {
    static const Jeu j = [] {
        Jeu j;
        j.ordinaire = true;
        j.Nom = "BENABDERRAHMANE", j.Prenom = "Mohamed Amine";
        j.Nom_ar = "بن عبد الرحمان", j.Prenom_ar = "محمد أمين";
        j.Adresse = "CITE 500 LOGEMENTS BATIMENT 14", j.Adresse2 = "ROUTE DE L'AEROPORT", j.Ville = "TAMANRASSET";
        j.Fonction = "PROFESSEUR D'ENSEIGNEMENT MOYEN", j.Fonction_ar = "أستاذ التعليم المتوسط";
        j.Etablissement = "LYCEE EMIR ABDELKADER", j.Etablissement_ar = "ثانوية الأمير عبد القادر";
        j.Designation = "HUILE DE TABLE 5 LITRES ELIO", j.Unite = "BIDON";
        j.Designation_ar = "زيت المائدة 5 لتر", j.Unite_ar = "دلو";
        j.Article = "PRET POUR ACQUISITION VEHICULE", j.Article_ar = "سلفة لاقتناء سيارة";
        j.Objet = "Pret pour achat de medicaments", j.Reference = "PRELEVEMENT CCP MARS 2024";
        j.Chapitre = "PRETS SOCIAUX REMBOURSABLES", j.Chapitre_ar = "القروض الاجتماعية القابلة للتسديد";
        j.Daira = "TAMANRASSET", j.Daira_ar = "تمنراست";
        j.Ligne_lettre = "شهادة عمل حديثة";
        j.identites = Identites_longues();
        j.Code[0] = "A-05", j.Code[1] = "A-06";
        j.Code_court = "C-02";
        j.Ccp = "0012345678", j.N_ccp = 12345678;
        j.Numero = 1234, j.Quantite = 12, j.Telephone = "029 34 56 78";
        j.lignes = 45;
        j.Nom_prenom = j.Nom + " " + j.Prenom, j.Nom_prenom_ar = j.Nom_ar + " " + j.Prenom_ar;
        j.arabe = {{j.Nom, j.Nom_ar},
                   {j.Prenom, j.Prenom_ar},
                   {j.Nom_prenom, j.Nom_prenom_ar},
                   {j.Nom + "  " + j.Prenom, j.Nom_ar + "  " + j.Prenom_ar},
                   {j.Designation, j.Designation_ar},
                   {j.Unite, j.Unite_ar},
                   {j.Article, j.Article_ar},
                   {j.Objet, "سلفة لشراء الأدوية"},
                   {j.Adresse, "حي 500 مسكن عمارة 14"},
                   {j.Adresse2, "طريق المطار"},
                   {j.Ville, "تمنراست"},
                   {j.Fonction, j.Fonction_ar},
                   {j.Etablissement, j.Etablissement_ar},
                   {j.Chapitre, j.Chapitre_ar},
                   {j.Reference, "اقتطاع بريدي مارس 2024"}};
        return j;
    }();
    return j;
}

const std::string Date_longue = "28/12/2028";
const std::string Periode = "Période du 28/12/2028 au 28/12/2028";
const std::string Periode_ar = "الفترة من 2028/12/28 إلى 2028/12/28";

// The heading every print writes first: identity lines 1, 2 and 4, Latin or Arabic.
void Entete(std::map<std::string, Variant>& v, const Jeu& j, bool arabe) {
    v["textes.ch1"] = j.identites[arabe ? 8 : 0];
    v["textes.ch2"] = j.identites[arabe ? 9 : 1];
    v["textes.ch3"] = j.identites[arabe ? 11 : 3];
}

// A print as its window feeds it: the values it writes into its own fields
// (textes and Tampon) and the texts it writes as the print's titles.
struct Impression {
    std::string nom;  // what tells a template's prints apart ("" for its only one)
    std::map<std::string, Variant> valeurs;
    std::set<std::string> titres;
    // Tampon.numero of the i-th row: its page of this many rows (the slips), or
    // (0) its rank from 1.
    int lignes_par_page = 0;
};

// ---- The prints as their windows feed them ----------------------------------------
//
// Each function below writes what one window writes into its template's own fields
// (textes and Tampon) and the texts it writes as the print's titles.

// The beneficiary's follow-up sheet, French or Arabic.
void Fiche_de_suivi(Impression& imp, const Jeu& j, bool arabe) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, arabe);
    v["textes.ch4"] = j.Nom_prenom_ar;
    v["textes.ch5"] = Date_longue;
    v["textes.ch6"] = j.Ville;
    v["textes.ch7"] = arabe ? j.Fonction_ar : j.Fonction;
    v["textes.ch8"] = arabe ? j.Etablissement_ar : j.Etablissement;
    v["textes.ch9"] = j.Adresse;
    v["textes.ch10"] = j.Adresse2;
    v["textes.ch11"] = j.Ville;
    for (const char* c : {"textes.ch16", "textes.ch17", "textes.ch18"}) v[c] = " " + j.Somme("### ### ###.00", " DA") + " ";
    v["Tampon.objet"] = j.Designation;
    v["Tampon.nature"] = 5;
}

// The statement of the beneficiaries a search found.
void Recherche(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch4"] = Date_longue;
    v["Tampon.objet"] = j.Nom;
    v["Tampon.Obs"] = j.Prenom;
    v["Tampon.Report"] = "F";
}

// The request forms P1 to P14.
bool Est_une_demande(const std::string& m) { return m.size() <= 3 && m[0] == 'P' && std::isdigit(static_cast<unsigned char>(m[1])); }
void Demande(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch5"] = j.identites[4];
    v["textes.ch6"] = "****** Commune ******";
    v["textes.ch7"] = "2028/12/28";
    v["textes.ch8"] = j.Ccp + (j.ordinaire ? "  45" : "  99");
    v["textes.ch9"] = Chiffres(20);
}

// The beneficiaries of an article, its transfer's destination read through it.
void Beneficiaires_d_un_article(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch4"] = "Liste arrêtée au " + Date_longue;
    v["Tampon.objet"] = j.Code[0] + std::string(size_t(std::max(1, 10 - int(j.Code[0].size()))), ' ') + j.Article;
    v["Dest.code"] = j.Code[0];
    v["Dest.libelle"] = j.Article;
}

// The recap of the credits consumed: its date and its eight totals.
void Credits_consommes(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch5"] = Date_longue;
    for (int i = 6; i <= 13; ++i) v["textes.ch" + std::to_string(i)] = j.Somme("### ### ###");
}

// The lines of a debit file; and the double-debit list, the other print of its
// template (returned).
Impression Prelevements(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    v["textes.ch1"] = "/home/caisse/Prelevements/PRELEVEMENTS_CCP_DECEMBRE_2028.TXT";
    v["textes.ch2"] = "(Alger CCP) Enregistrements incorrects";
    v["Tampon.ccp"] = j.Ccp;
    v["Tampon.objet"] = j.Nom_prenom;
    v["Tampon.Obs"] = "REMBOURSEMENT PRET S";  // the file's 20 characters
    v["Tampon.Report"] = "Mont";
    imp.titres = {v["textes.ch1"].to_text()};
    Impression doubles;
    doubles.nom = "doubles";
    doubles.valeurs = {{"textes.ch1", "Prélèvements doublement enregistrés"},
                       {"textes.ch2", "Année : 2028"},
                       {"Tampon.ccp", j.ordinaire ? "12345678" : rt::Nombre_texte(double(Ccp_le_plus_long))},
                       {"Tampon.objet", j.Nom + "  " + j.Prenom},
                       {"Tampon.Obs", j.ordinaire ? "03/2028 DE" : j.Reference},
                       {"Tampon.Report", " "}};
    doubles.titres = {"Prélèvements doublement enregistrés"};
    return doubles;
}

// A CCP slip: accounts below 10^18, the fund's identity, the total in words as the
// window writes it (the lines this amount needs, none past 10^12, framed by
// asterisks; the longest book's, the most lines an amount below 10^12 takes), forty
// rows a page.
void Bordereau(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    v["AGENTS.N_CCP"] = j.ordinaire ? j.N_ccp : 987654321098765432.0;
    v["textes.ch7"] = "ALGER C\\C   " + Chiffres(10) + " 99";
    v["textes.ch8"] = j.identites[5];
    v["textes.ch9"] = j.identites[6];
    v["textes.ch10"] = j.identites[7];
    store::Montant_en_lettres(j.ordinaire ? j.Somme_des_lignes() : 777777777777.77);
    const store::Etat& e = store::etat();
    for (int i = 1; i <= 3; ++i)
        v["textes.ch" + std::to_string(10 + i)] = i <= e.Nombre_lignes_texte ? rt::Trim(e.Lignes_texte[i]) : std::string();
    imp.lignes_par_page = 40;
}

// The shop's catalogue of prices.
void Catalogue(Impression& imp, const Jeu& j) {
    Entete(imp.valeurs, j, false);
    imp.valeurs["textes.ch4"] = Date_longue;
}

// The shop's movements: of every product (DEDIRU5, its Arabic designations and
// units in the Arabic interface) or of one product by beneficiary (DEDIRU55), the
// quantities with their sign as the window writes them, numbers of movements.
void Mouvements_des_produits(Impression& imp, const Jeu& j, bool de_chaque_produit, bool en_arabe) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch4"] = Periode;
    v["textes.ch5"] = de_chaque_produit ? "Tous les produits, mouvementés ou non" : j.Designation;
    v["textes.ch6"] = j.Unite;
    v["textes.ch7"] = j.ordinaire ? "120" : "-99999";
    v["textes.ch8"] = j.ordinaire ? "96" : "-99999";
    v["Tampon.objet"] = de_chaque_produit ? j.Designation : j.Nom_prenom;
    v["Tampon.D2"] = de_chaque_produit ? j.Unite : Date_longue;
    for (const char* c : {"Tampon.C3", "Tampon.C4", "Tampon.C5", "Tampon.C6"}) v[c] = -j.Quantite;
    if (de_chaque_produit && en_arabe) {
        v["textes.ch4"] = "  مـن 2028/12/28   إلى  2028/12/28";
        v["Tampon.objet"] = j.Designation_ar;
        v["Tampon.D2"] = j.Unite_ar;
    }
    if (!de_chaque_produit) {
        v["Tampon.C1"] = j.Quantite;
        v["Tampon.C4"] = j.Quantite;
        v["Tampon.C2"] = double(j.Numero);
        v["Tampon.C3"] = double(j.Numero);
    }
}

// The cooperative's sales (F_Achats), repayments (F_Remb) or a beneficiary's
// detailed situation (F_ZOOM).
void Cooperative(Impression& imp, const Jeu& j, const std::string& m) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch4"] = m == "F_Achats" ? "Ventes de la coopérative" : m == "F_Remb" ? "Remboursements de la coopérative"
                                                                                : "Situation détaillée de la coopérative";
    v["textes.ch5"] = m == "F_ZOOM" ? j.Nom_prenom : Periode;
    v["textes.ch6"] = j.Somme("### ### ##0.00");
    imp.titres = {v["textes.ch4"].to_text()};
    v["Tampon.objet"] = m == "F_ZOOM" ? j.Designation : j.Nom_prenom;
    v["Tampon.Obs"] = m == "F_Achats" ? j.Designation : "PRELEVEMENT CCP";
    v["Tampon.D2"] = Date_longue;
    v["Tampon.mode"] = "VERSEMENT EN ESPECES";
}

// The journal's recap, Arabic (A_Recap) or French (J_Recap): its closing captions in
// the print's language, and its figures as the journal makes them: each category's
// amount brought forward and movements what a list's rows add up to, its total both;
// the credit, the debit and the balance (negative: the debit adds four totals, the
// credit three) from them.
void Recapitulatif(Impression& imp, const Jeu& j, bool arabe) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, arabe);
    v["textes.ch4"] = arabe ? "الـحـوصـلـة الـمـالـيـة" : "Etat récapitulatif";
    v["textes.ch5"] = arabe ? Periode_ar : Periode;
    v["textes.ch11"] = arabe ? "مجموع الإيرادات إلى يوم  2028/12/28" : "Crédit total au 28/12/2028";
    v["textes.ch12"] = arabe ? "مجموع النفقات إلى يوم 2028/12/28" : "Débit total au 28/12/2028";
    v["textes.ch13"] = arabe ? "الباقي إلى يوم 2028/12/28" : "Solde au 28/12/2028";
    imp.titres = {v["textes.ch4"].to_text()};
    const double a = j.Somme_des_lignes(), report[7] = {a, a, a, a, a, a, a}, mvm[7] = {a, a, a, a, a, a, a};
    double tot[10];
    for (int k = 0; k < 5; ++k) tot[k] = report[k] + mvm[k];
    tot[8] = report[5] + mvm[5];
    tot[9] = report[6] + mvm[6];
    tot[5] = tot[0] + tot[1] + tot[9];
    tot[6] = tot[2] + tot[3] + tot[4] + tot[8];
    tot[7] = tot[5] - tot[6];
    std::vector<double> c;
    for (int k = 0; k < 5; ++k) c.push_back(report[k]);
    for (int k = 0; k < 5; ++k) c.push_back(mvm[k]);
    for (int k = 0; k < 8; ++k) c.push_back(tot[k]);
    c.insert(c.end(), {report[6], mvm[6], tot[9], report[5], mvm[5], tot[8]});
    for (size_t i = 0; i < c.size(); ++i) v["Tampon.C" + std::to_string(i + 1)] = c[i];
}

// The journal's detailed statement of repayments, French (Journal*) or Arabic (JrnalA*).
void Journal(Impression& imp, const Jeu& j, bool arabe) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, arabe);
    v["textes.ch4"] = arabe ? "الإقتطاعات والتسديدات المستلمة" : "Etat détaillé des remboursements";
    v["textes.ch5"] = arabe ? Periode_ar : Periode;
    const std::string somme = j.Somme("### ### ### ### ###.00");
    imp.titres = {v["textes.ch4"].to_text()};
    v["textes.ch7"] = arabe ? somme : "Report antérieur " + somme;
    v["textes.ch8"] = arabe ? somme : "Total Général " + somme;
    v["textes.ch9"] = "Exercice 2028";
}

// The situation of a Daïra.
void Situation_d_une_daira(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch4"] = "Situation de la Daïra de AIN GUEZZAM";
    v["textes.ch5"] = "arrêtée au " + Date_longue;
    imp.titres = {v["textes.ch4"].to_text()};
}

// The detailed list of repayments: its two amounts as the window writes them, trimmed.
void Liste_detaillee(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch4"] = "Liste détaillée des remboursements";
    v["textes.ch5"] = Periode;
    v["textes.ch6"] = j.Somme("# ### ###.00");
    v["textes.ch7"] = j.Somme("# ### ###.00");
    imp.titres = {v["textes.ch4"].to_text()};
}

// The letters (Avis_ret, CONVOCAT, L_RAPPEL): each line as the clerk types it, a
// text up to its box's 40 characters, a date, an amount; the card's figures as it
// lays them out: a beneficiary's loans and repayments (what a list's rows add up to),
// what remains of them (over-repaid: negative).
void Lettre(Impression& imp, const Jeu& j, const std::string& m) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, true);
    const std::string ligne = Couper(j.Ligne_lettre, 40), somme = j.Montant("### ### ###.00", " DA");
    const std::string total = rt::Trim(j.Somme("### ### ###.00")), reste = rt::Trim(j.Somme("### ### ###.00", " DA", true));
    auto lignes = [&](std::initializer_list<int> l, const std::string& x) {
        for (int i : l) v["textes.ch" + std::to_string(i)] = x;
    };
    if (m == "Avis_ret") {
        lignes({4, 5, 8, 9, 11, 12}, ligne);
        lignes({6}, "9999/2028");
        lignes({7, 10}, Date_longue);
        lignes({13, 14}, somme);
        lignes({15}, "ديسمبر 2028");
        v["textes.ch16"] = j.identites[4];
        for (int i = 17; i <= 19; ++i) v["textes.ch" + std::to_string(i)] = j.identites[size_t(i - 12)];
    }
    if (m == "CONVOCAT") {
        lignes({4, 5, 6, 7, 11, 12, 13, 14, 15}, ligne);
        lignes({8}, "2028/12/28");
        lignes({9}, "الأربعاء 2028/12/28");
        lignes({10}, "10:30");
        v["textes.ch16"] = "caisse.oeuvres.sociales@education.dz";
        v["textes.ch17"] = j.identites[5];
        v["textes.ch18"] = "029 34 56 78 / 029 34 56 79";
        v["textes.ch19"] = "www.oeuvres-sociales-education.dz";
    }
    if (m == "L_RAPPEL") {
        lignes({4, 5, 6, 12, 13, 14}, ligne);
        lignes({7}, Date_longue);
        lignes({8, 9}, total);
        lignes({10, 11}, reste);
    }
}

// The pending requests (P_Instce) or the earlier loans (P_Passif) of an article.
void Instances_ou_passif(Impression& imp, const Jeu& j, bool instances) {
    std::map<std::string, Variant>& v = imp.valeurs;
    Entete(v, j, false);
    v["textes.ch4"] = instances ? "Demandes en instance" : "Prêts antérieurs (Passif)";
    v["textes.ch5"] = Periode;
    v["textes.ch6"] = j.Article;
    imp.titres = {v["textes.ch4"].to_text()};
}

// The credit balances.
void Soldes_crediteurs(Impression& imp, const Jeu& j) {
    std::map<std::string, Variant>& v = imp.valeurs;
    v["textes.ch1"] = "Soldes créditeurs";
    v["textes.ch2"] = "Situation arrêtée au " + Date_longue;
    v["Tampon.ccp"] = j.Ccp;
    v["Tampon.objet"] = j.Nom + "  " + j.Prenom;
    imp.titres = {"Soldes créditeurs"};
}

// The prints each template serves, each with the values its window writes into
// the template's own fields; the other fields take the longest value of their
// table's field (Defaut), amounts the bound.
std::vector<Impression> Impressions(const std::string& modele, const Jeu& j, bool en_arabe = false) {
    const std::string m = modele.substr(0, modele.find('.'));
    auto commence = [&](const char* p) { return m.rfind(p, 0) == 0; };
    std::vector<Impression> r(1);
    Impression& imp = r.front();
    std::optional<Impression> autre;
    if (m == "FF_SUIVI" || m == "F_SUIVI") Fiche_de_suivi(imp, j, m == "F_SUIVI");
    else if (m == "Fiche_V") Entete(imp.valeurs, j, false);
    else if (m == "L_Rech") Recherche(imp, j);
    else if (Est_une_demande(m)) Demande(imp, j);
    else if (m == "A_ListeB") Beneficiaires_d_un_article(imp, j);
    else if (m == "F_Etat") Credits_consommes(imp, j);
    else if (m == "F_CCP") autre = Prelevements(imp, j);
    else if (commence("F_CH")) Bordereau(imp, j);
    else if (m == "Catalog1") Catalogue(imp, j);
    else if (m == "DEDIRU5" || m == "DEDIRU55") Mouvements_des_produits(imp, j, m == "DEDIRU5", en_arabe);
    else if (m == "F_Achats" || m == "F_Remb" || m == "F_ZOOM") Cooperative(imp, j, m);
    else if (m == "A_Recap" || m == "J_Recap") Recapitulatif(imp, j, m == "A_Recap");
    else if (commence("Journal") || commence("JrnalA")) Journal(imp, j, commence("JrnalA"));
    else if (m == "B_Liste") Situation_d_une_daira(imp, j);
    else if (commence("List23")) Liste_detaillee(imp, j);
    else if (m == "Avis_ret" || m == "CONVOCAT" || m == "L_RAPPEL") Lettre(imp, j, m);
    else if (m == "P_Instce" || m == "P_Passif") Instances_ou_passif(imp, j, m == "P_Instce");
    else if (m == "SoldeCr") Soldes_crediteurs(imp, j);
    if (autre) r.push_back(std::move(*autre));
    return r;
}

// The value of a field of the book, as a working book holds it (its longest, or an
// ordinary one).
Variant Defaut(const Ref_champ& c, const Jeu& j) {
    std::string n = c.table + "." + c.champ;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char x) { return char(std::tolower(x)); });
    const bool o = j.ordinaire;
    const std::map<std::string, Variant> valeurs = {
        {"agents.nom", j.Nom},
        {"agents.prenom", j.Prenom},
        {"agents.a_nom", j.Nom_ar},
        {"agents.a_prenom", j.Prenom_ar},
        {"agents.lieu", j.Ville},
        {"agents.adr1", j.Adresse},
        {"agents.adr2", j.Adresse2},
        {"agents.localite", j.Ville},
        {"agents.tel", j.Telephone},
        {"agents.ccp", j.Ccp},
        {"agents.n_ccp", j.N_ccp},
        {"agents.clef", o ? "45" : "99"},
        {"agents.rib", o ? "00799999001234567845" : Chiffres(20)},
        {"agents.num", j.Numero},
        {"depenses.objet", j.Objet},
        {"depenses.exercice", 2028},
        {"depenses.page", o ? 17 : 9999},
        {"remb.num_cheque", j.Reference},
        {"remb.exercice", 2028},
        {"remb.num_depense", j.Numero},
        {"recettes.exercice", 2028},
        {"articles.code", j.Code[0]},
        {"articles.rubrique", j.Code_court},
        {"articles.libelle", j.Article},
        {"articles.a_libelle", j.Article_ar},
        {"chapitres.code", j.Code_court},
        {"chapitres.libelle", j.Chapitre},
        {"chapitres.a_libelle", j.Chapitre_ar},
        {"communes.denom", j.Etablissement},
        {"communes.a_denom", j.Etablissement_ar},
        {"fonctions.denom", j.Fonction},
        {"fonctions.a_denom", j.Fonction_ar},
        {"dairate.denom", j.Daira},
        {"dairate.a_denom", j.Daira_ar},
        {"produits.code", j.Code_court},
        {"produits.denom", j.Designation},
        {"produits.a_denom", j.Designation_ar},
        {"produits.unite", j.Unite},
        {"produits.a_unite", j.Unite_ar},
        {"benefs.nom", j.Nom},
        {"benefs.prenom", j.Prenom},
        {"benefs.ccp", o ? 12345678LL : 987654321098765432LL},
        {"benefs.clef", o ? "45" : "99"},
        {"bordereaux.ordre", o ? 17 : 9999},
        {"bordereaux.num_txt", "2"},
        {"passif.objet", o ? j.Objet : Large(35)},
        {"instces.objet", o ? j.Objet : Large(35)},
        {"instces.nb_p", o ? 12 : 99},
        {"tampon.numero", o ? 45 : 16350},
        {"tampon.nature", 5},
        {"tampon.objet", j.Designation},
        {"tampon.obs", j.Prenom},
        {"tampon.d2", j.Unite},
        {"tampon.report", "F"},
        {"tampon.ccp", j.Ccp},
        {"tampon.mode", "VERSEMENT EN ESPECES"},
    };
    if (auto it = valeurs.find(n); it != valeurs.end()) return it->second;
    const std::string champ = n.substr(n.find('.') + 1);
    if (champ == "date" || champ == "date_tr" || champ == "sortie" || champ == "date_der" || champ == "naiss")
        return Variant(rt::Date{2028, 12, 28});
    return Variant();  // an amount: from its masks (Donnees_du_livre)
}

// The fields a template shows or adds up with a number mask: its amounts.
std::set<std::string> Montants_du_modele(const reports::Modele& m) {
    std::set<std::string> r;
    auto bande = [&](const reports::Bande& b) {
        for (const reports::Element& e : b.elements)
            for (const Segment& s : e.contenu) {
                if (!s.masque || s.masque->find_first_of("#0") == std::string::npos) continue;
                if (s.genre != Segment::Genre::Champ && s.genre != Segment::Genre::Somme) continue;
                std::string n = s.champ.table + "." + s.champ.champ;
                std::transform(n.begin(), n.end(), n.begin(), [](unsigned char x) { return char(std::tolower(x)); });
                r.insert(n);
            }
    };
    for (const reports::Bande* b : {&m.entete_etat, &m.entete_page, &m.detail, &m.pied_etat, &m.pied_page}) bande(*b);
    for (const reports::Groupe& g : m.groupes) {
        bande(g.entete);
        bande(g.pied);
    }
    return r;
}

// The rows a print takes from a book, its window's values (`imp`) in its own
// fields: as many as a list window shows (the longest) or two pages of them (the
// ordinary), each amount at the bound or an ordinary one of 6 000 to 96 000, so
// that every total is what the rows make; one row without columns for a template
// that reads no table, as the engine gives it.
reports::Donnees Donnees_du_livre(const reports::Modele& m, const Jeu& j, const Impression& imp, bool en_arabe = false) {
    const auto& identites = j.identites;
    const int Lignes = j.lignes;
    reports::Donnees d;
    std::map<std::string, Variant> echantillon;
    for (auto& [k, v] : imp.valeurs) {
        std::string n = k;
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char x) { return char(std::tolower(x)); });
        echantillon[n] = v;
    }
    // The Arabic interface heads every print with the Arabic identity.
    if (en_arabe && echantillon.count("textes.ch1") && echantillon.count("textes.ch2") && echantillon.count("textes.ch3") &&
        echantillon["textes.ch1"].to_text() == identites[0]) {
        echantillon["textes.ch1"] = identites[8];
        echantillon["textes.ch2"] = identites[9];
        echantillon["textes.ch3"] = identites[11];
    }
    const std::set<std::string> montants_du_modele = Montants_du_modele(m);
    std::set<std::string> lues;  // the tables a row is read from
    std::string source = m.source;
    std::transform(source.begin(), source.end(), source.begin(), [](unsigned char x) { return char(std::tolower(x)); });
    lues.insert(source);
    for (const reports::Jointure& jt : m.jointures) {
        std::string a = jt.alias;
        std::transform(a.begin(), a.end(), a.begin(), [](unsigned char x) { return char(std::tolower(x)); });
        lues.insert(a);
    }
    std::vector<Variant> premiere, suivantes;
    std::vector<size_t> montants;  // the columns of amounts
    int numero = -1;               // the column of Tampon.numero
    for (const Ref_champ& c : reports::champs_du_modele(m)) {
        std::string n = c.table + "." + c.champ, table = c.table;
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char x) { return char(std::tolower(x)); });
        std::transform(table.begin(), table.end(), table.begin(), [](unsigned char x) { return char(std::tolower(x)); });
        Variant v = echantillon.count(n) ? echantillon[n] : Defaut(c, j);
        Variant reste = v;
        // An amount: a field shown or added up with a number mask (in the ordinary
        // book, any number the book does not give).
        const bool montant = v.is_null() && (j.ordinaire || montants_du_modele.count(n));
        if (montant) {
            v = reste = j.Montant_ligne();
        } else if (v.is_null()) {
            v = 999999.99;
            reste = 0.0;
        } else if (j.ordinaire) {
            if (en_arabe && v.type() == Variant::Type::Text && table != "textes") v = reste = j.En_arabe_(v.to_text());
        } else if (v.is_number()) {
            reste = 0.0;  // a quantity or a number: the first line holds the widest, the total stays so
        } else if (const std::string champ = n.substr(n.find('.') + 1); champ == "code" || champ == "rubrique") {
            // Codes of twelve: the other lines' alike up to their last letter.
            reste = Code_voisin(v.to_text());
        } else if (en_arabe && v.type() == Variant::Type::Text && table != "textes") {
            // Typed in Arabic: each widest letter an Arabic one.
            v = En_arabe(v.to_text());
            reste = v;
        }
        if (table == "textes" || !lues.count(table)) {
            if (!v.is_number() && !v.is_null() && table == "textes" && !echantillon.count(n))
                ADD_FAILURE() << m.nom << " : pas de valeur d'exemple pour " << n;
            d.constantes.push_back({c, v});
        } else {
            if (montant) montants.push_back(d.colonnes.size());
            if (n == "tampon.numero") numero = int(d.colonnes.size());
            d.colonnes.push_back(c);
            premiere.push_back(v);
            suivantes.push_back(reste);
        }
    }
    if (m.source.empty()) {
        d.lignes.emplace_back();
        return d;
    }
    d.lignes.push_back(premiere);
    for (int i = 1; i < Lignes; ++i) d.lignes.push_back(suivantes);
    for (size_t i = 0; i < d.lignes.size(); ++i) {
        if (j.ordinaire)
            for (size_t k : montants) d.lignes[i][k] = Variant(j.Montant_ligne(i));
        // A row's number as its window writes it: its page on a slip, else its rank.
        if (numero >= 0)
            d.lignes[i][size_t(numero)] = Variant(double(imp.lignes_par_page ? i / size_t(imp.lignes_par_page) + 1 : i + 1));
    }
    return d;
}

reports::Donnees Donnees_longues(const reports::Modele& m, bool en_arabe = false) {
    return Donnees_du_livre(m, Longues(), Impressions(m.nom, Longues(), en_arabe).front(), en_arabe);
}

// The templates the program installs (the build's list, one a line).
std::vector<fs::path> Modeles() {
    std::vector<fs::path> r;
    std::ifstream liste(TV_MODELES_INSTALLES);
    for (std::string ligne; std::getline(liste, ligne);)
        if (!ligne.empty()) r.push_back(ligne);
    std::sort(r.begin(), r.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    return r;
}

// ---- Numbers on paper ---------------------------------------------------------------
//
// The texts of the pages as they are painted, measured with the pages' fonts
// in millimetres.
class Papier {
public:
    explicit Papier(const reports::Document& doc) : support_(1, 1, QImage::Format_RGB32) {
        const int ppm = int(1200 / 0.0254 + 0.5);
        support_.setDotsPerMeterX(ppm);
        support_.setDotsPerMeterY(ppm);
        for (const reports::Police& p : doc.polices) {
            QFont f(QString::fromStdString(p.famille));
            f.setPointSizeF(p.taille);
            f.setBold(p.gras);
            f.setItalic(p.italique);
            f.setHintingPreference(QFont::PreferNoHinting);
            polices_.push_back(f);
        }
        for (const QFont& f : polices_) metriques_.emplace_back(f, &support_);
        k_ = support_.logicalDpiX() / 25.4;
    }
    const QFont& police(const reports::Trace& t) const { return polices_[t.police]; }
    // The pages repeat their texts line after line: each is measured once.
    double avance(const reports::Trace& t, const QString& s) const {
        auto [i, nouveau] = avances_.try_emplace({t.police, s}, 0.0);
        if (nouveau) i->second = metriques_[t.police].horizontalAdvance(s) / k_;
        return i->second;
    }
    // What a text's painted form tells: its first number that reads backwards (empty
    // when none), its whole advance, and the advance of its blanks before and after it.
    struct Peint {
        QString envers;
        double tout = 0, devant = 0, derriere = 0;
        // As written (not painted): its whole advance, and the advance before its
        // decimal point, found when first asked.
        mutable double tel_quel = 0, avant_point = std::numeric_limits<double>::quiet_NaN();
    };
    // Found once for each font, direction and text: the pages repeat their texts line
    // after line.
    const Peint& peint(const reports::Trace& t) const {
        cle_.assign(1, char(t.police & 0xFF)).append(1, char(t.police >> 8)).append(1, t.droite_gauche ? '<' : '>').append(t.texte);
        if (const auto it = peints_.find(cle_); it != peints_.end()) return it->second;
        Peint& p = peints_[cle_];
        const QString s = reports::texte_peint(t);
        p.envers = Nombre_a_l_envers(polices_[t.police], s, t.droite_gauche ? Qt::RightToLeft : Qt::LeftToRight);
        p.tout = avance(t, s);
        int n = 0;
        while (n < s.size() && s[n] == QLatin1Char(' ')) ++n;
        p.devant = avance(t, s.left(n)), p.derriere = p.tout - p.devant - avance(t, s.trimmed());
        return p;
    }
    QString a_l_envers(const reports::Trace& t) const { return peint(t).envers; }
    // Where the decimal point of a one-line text stands on the paper, as written
    // (before its last "."; none without one).
    double point(const reports::Trace& t) const {
        const Peint& p = peint(t);
        if (std::isnan(p.avant_point)) {
            const size_t point = t.texte.rfind('.');
            if (point == std::string::npos) return p.avant_point;
            p.tel_quel = avance(t, QString::fromStdString(t.texte));
            p.avant_point = avance(t, QString::fromStdString(t.texte.substr(0, point)));
        }
        return debut(t, p.tel_quel) + p.avant_point;
    }
    // Where a one-line text's box starts on the paper, its whole advance `a`.
    static double debut(const reports::Trace& t, double a) {
        return t.alignement == reports::Alignement::Gauche   ? t.x
               : t.alignement == reports::Alignement::Droite ? t.x + t.largeur - a
                                                             : t.x + (t.largeur - a) / 2;
    }
    // Whether it holds in its column as it is (no narrowing).
    bool tient(const reports::Trace& t) const { return peint(t).tout <= t.largeur + 0.05; }
    // Where its ink runs on the paper, blanks around it left out.
    std::pair<double, double> encre(const reports::Trace& t) const {
        const Peint& p = peint(t);
        const double x = debut(t, p.tout);
        return t.droite_gauche ? std::pair{x + p.derriere, x + p.tout - p.devant} : std::pair{x + p.devant, x + p.tout - p.derriere};
    }

private:
    QImage support_;
    std::vector<QFont> polices_;
    std::vector<QFontMetricsF> metriques_;
    mutable std::map<std::pair<uint16_t, QString>, double> avances_;
    mutable std::unordered_map<std::string, Peint> peints_;
    mutable std::string cle_;
    double k_ = 1;
};

bool Nombre_seul(const std::string& s) {
    bool chiffre = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') chiffre = true;
        else if (c != ' ' && c != '.' && c != ',' && c != '-' && c != '/') return false;
    }
    return chiffre;
}

// What the pages of a document show wrong of their numbers: a number that reads
// backwards, a column of amounts whose decimal points do not stand one above the
// other, a number standing against the end of an Arabic text, as if the last word of it.
std::vector<std::string> Nombres_mal_places(const reports::Document& doc) {
    std::vector<std::string> r;
    std::set<std::string> vus;
    auto signaler = [&](size_t page, const std::string& texte, const std::string& raison) {
        std::string cle = texte + raison;
        std::replace_if(cle.begin(), cle.end(), [](char x) { return x >= '0' && x <= '9'; }, '9');
        if (vus.insert(cle).second) r.push_back("page " + std::to_string(page + 1) + " « " + texte + " » : " + raison);
    };
    const Papier papier(doc);
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        // The texts of the page on one line, each trimmed once.
        struct Texte {
            const reports::Trace* t;
            std::string s;
            bool nombre;
        };
        std::vector<Texte> textes;
        for (const reports::Trace& t : doc.pages[n].traces)
            if (t.genre == reports::Trace::Genre::Texte && !t.retour_ligne)
                if (std::string s = rt::Trim(t.texte); !s.empty()) textes.push_back({&t, s, Nombre_seul(s)});
        // Each number reads from left to right.
        for (const auto& [t, s, nombre] : textes) {
            const QString a = papier.a_l_envers(*t);
            if (!a.isEmpty()) signaler(n, t->texte, "nombre « " + a.toStdString() + " » lu à l'envers");
        }
        // The decimal points of a column of amounts stand one above the other.
        std::map<std::tuple<double, double, uint16_t>, std::vector<std::pair<double, const reports::Trace*>>> colonnes;
        for (const auto& [t, s, nombre] : textes) {
            if (t->droite_gauche || !nombre || !papier.tient(*t)) continue;
            if (const double x = papier.point(*t); !std::isnan(x))
                colonnes[{std::round(t->x * 10), std::round(t->largeur * 10), t->police}].push_back({x, t});
        }
        for (const auto& [cle, points] : colonnes) {
            auto [min, max] = std::minmax_element(points.begin(), points.end());
            if (max->first - min->first > 0.3)
                signaler(n, min->second->texte, "virgule décimale à " + std::to_string(int(std::round((max->first - min->first) * 10)) / 10.0).substr(0, 4) +
                                                    " mm de celle de « " + rt::Trim(max->second->texte) + " » dans sa colonne");
        }
        // A number stands apart from the end of an Arabic text (its left end).
        // A caption that ends in a colon is followed by its value: that is no fault.
        // (The numbers from the top down, each Arabic text against those of its line.)
        struct Nombre {
            double y;
            size_t rang;
            const reports::Trace* c;
            std::pair<double, double> encre;
        };
        std::vector<Nombre> nombres;
        for (const auto& [c, s, nombre] : textes)
            if (!c->droite_gauche && nombre) nombres.push_back({c->y, nombres.size(), c, papier.encre(*c)});
        std::sort(nombres.begin(), nombres.end(), [](const Nombre& x, const Nombre& y) { return std::pair{x.y, x.rang} < std::pair{y.y, y.rang}; });
        for (const auto& [a, s, nombre] : textes) {
            if (!a->droite_gauche || !rt::Ecriture_droite_gauche(a->texte)) continue;
            if (s.back() == ':') continue;
            const auto [a0, a1] = papier.encre(*a);
            std::vector<const Nombre*> colles;
            for (auto c = std::lower_bound(nombres.begin(), nombres.end(), a->y - 0.6, [](const Nombre& x, double y) { return x.y < y; });
                 c != nombres.end() && c->y <= a->y + 0.6; ++c) {
                if (std::abs(c->y - a->y) > 0.5) continue;
                const auto [c0, c1] = c->encre;
                if (c1 <= a0 + 0.1 && a0 - c1 < 1.5) colles.push_back(&*c);
            }
            std::sort(colles.begin(), colles.end(), [](const Nombre* x, const Nombre* y) { return x->rang < y->rang; });
            for (const Nombre* c : colles) signaler(n, c->c->texte, "nombre collé à la fin du texte arabe « " + s + " »");
        }
    }
    return r;
}

bool excepte(const std::string& modele, const std::string& texte) {
    for (const Exception& e : exceptions)
        if (modele == e.modele && texte.rfind(e.texte, 0) == 0) return true;
    return false;
}

// Every installed template laid out from a book, in both languages (the second
// time the heading in Arabic and every text the clerk types in Arabic letters),
// and what is wrong with its pages.
// With TV_MODELES=<names, separated by blanks>: those templates only.
std::vector<std::string> Defauts_des_modeles(const Jeu& j) {
    std::vector<fs::path> modeles = Modeles();
    EXPECT_GT(modeles.size(), 40u);
    if (const char* noms = std::getenv("TV_MODELES")) {
        const std::string liste = std::string(" ") + noms + " ";
        std::erase_if(modeles, [&](const fs::path& f) { return liste.find(" " + f.stem().string() + " ") == std::string::npos; });
    }
    std::vector<std::string> defauts;
    // Codes hold on one line, each whole.
    const std::set<std::string> codes = {j.Code[0], j.Code[1], j.Code_court, Code_voisin(j.Code_court)};
    for (const fs::path& f : modeles)
        for (bool arabe : {false, true}) {
            SCOPED_TRACE(f.filename().string());
            const reports::Modele m = reports::charger_modele(f.string());
            for (const Impression& imp : Impressions(m.nom, j, arabe)) {
                const std::string nom = m.nom + (imp.nom.empty() ? "" : " (" + imp.nom + ")") + (arabe ? " (arabe)" : "");
                const reports::Document doc = reports::mettre_en_page(m, Donnees_du_livre(m, j, imp, arabe), rt::Date{2028, 12, 28});
                // Its rows laid out: a template that reads no table too (its one pass).
                const bool textes_du_detail = std::any_of(m.detail.elements.begin(), m.detail.elements.end(), [](const reports::Element& e) {
                    return e.genre == reports::Element::Genre::Texte;
                });
                const bool detail_pose = std::any_of(doc.pages.begin(), doc.pages.end(), [](const reports::Page& p) {
                    return std::any_of(p.traces.begin(), p.traces.end(),
                                       [](const reports::Trace& t) { return t.sorte == reports::Sorte_bande::Detail; });
                });
                if (textes_du_detail && !detail_pose) defauts.push_back(nom + " : aucune ligne de détail posée");
                // With TV_CAPTURES=<folder>: the first and the last page, to be looked at
                // (pictures, and a PDF of the two); "_ord" for the ordinary book.
                if (const char* captures = std::getenv("TV_CAPTURES"); captures && !doc.pages.empty()) {
                    fs::create_directories(captures);
                    const std::string image = (fs::path(captures) / (f.stem().string() + (imp.nom.empty() ? "" : "_" + imp.nom) +
                                                                     (arabe ? "_ar" : "") + (j.ordinaire ? "_ord" : "")))
                                                  .string();
                    reports::image_de_page(doc, 0, 110).save(QString::fromStdString(image + "_1.png"));
                    if (doc.pages.size() > 1)
                        reports::image_de_page(doc, doc.pages.size() - 1, 110).save(QString::fromStdString(image + "_fin.png"));
                    // And as the clerk's PDF has them.
                    reports::Document deux = doc;
                    deux.pages = {doc.pages.front()};
                    if (doc.pages.size() > 1) deux.pages.push_back(doc.pages.back());
                    reports::ecrire_pdf(deux, image + ".pdf");
                }
                Attendu attendu;
                attendu.sur_une_ligne = codes;
                attendu.titres = imp.titres;
                attendu.ordinaires = j.ordinaire;
                std::set<std::string> vus;
                for (const Defaut_papier& d : Defauts_du_papier(doc, attendu)) {
                    // One report for the lines of a column that differ by their digits only.
                    std::string cle = d.texte + d.raison;
                    std::replace_if(cle.begin(), cle.end(), [](char x) { return x >= '0' && x <= '9'; }, '9');
                    if (excepte(m.nom, d.texte) || !vus.insert(cle).second) continue;
                    defauts.push_back(nom + " page " + std::to_string(d.page + 1) + " « " + d.texte + " » : " + d.raison);
                }
                for (const std::string& d : Nombres_mal_places(doc)) defauts.push_back(nom + " " + d);
            }
        }
    return defauts;
}

std::string En_lignes(const std::vector<std::string>& defauts) {
    std::ostringstream o;
    o << defauts.size() << " défauts :";
    for (const std::string& d : defauts) o << "\n  " << d;
    return o.str();
}

TEST(Modeles, Chaque_modele_avec_ses_valeurs_les_plus_longues) {
    ASSERT_TRUE(reports::assurer_application_qt());
    const std::vector<std::string> defauts = Defauts_des_modeles(Longues());
    EXPECT_TRUE(defauts.empty()) << En_lignes(defauts);
}

// The same with the values a working book holds: each prints at its template's
// own size where its page has room.
TEST(Modeles, Chaque_modele_avec_des_valeurs_ordinaires) {
    ASSERT_TRUE(reports::assurer_application_qt());
    const std::vector<std::string> defauts = Defauts_des_modeles(Ordinaires());
    EXPECT_TRUE(defauts.empty()) << En_lignes(defauts);
}

// ---- The check's own search against the plain one ---------------------------------
//
// The check compares each text with those its search finds near it; on the pages of
// every template bent out of shape (texts moved, widened, set at another size, laid
// twice, wrapped; rules drawn near them and doubled; a text made a total of a
// column), it finds what comparing each text with every other finds, in the same
// order.

// A draw from a seed, the same on every machine.
struct Tirage {
    uint64_t etat;
    uint32_t operator()(uint32_t n) {
        etat = etat * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(etat >> 33) % n;
    }
};

// The first two pages and the last of a document, each bent out of shape.
reports::Document Deforme(const reports::Document& doc, uint64_t graine) {
    Tirage tirage{graine};
    reports::Document r = doc;
    r.pages.clear();
    for (size_t n : std::set<size_t>{0, 1, doc.pages.size() - 1})
        if (n < doc.pages.size()) r.pages.push_back(doc.pages[n]);
    const size_t polices = r.polices.size();
    std::vector<uint16_t> colonnes;
    for (const reports::Page& page : r.pages)
        for (const reports::Trace& t : page.traces)
            if (t.colonne) colonnes.push_back(t.colonne);
    for (reports::Page& page : r.pages) {
        std::vector<reports::Trace> ajouts;
        for (reports::Trace& t : page.traces) {
            if (tirage(4) == 0) t.x += 0.25 * (double(tirage(17)) - 8);
            if (tirage(4) == 0) t.y += 0.25 * (double(tirage(17)) - 8);
            if (tirage(8) == 0) t.largeur = std::max(0.0, t.largeur + 0.5 * (double(tirage(41)) - 20));
            if (t.genre != reports::Trace::Genre::Texte) continue;
            if (tirage(8) == 0) t.police = t.police_propre = uint16_t(tirage(uint32_t(polices)));
            if (tirage(12) == 0) t.alignement = reports::Alignement(tirage(3));
            if (tirage(16) == 0) {
                t.retour_ligne = true;
                t.hauteur *= 1 + tirage(3);
            }
            if (tirage(16) == 0 && !colonnes.empty()) {
                t.colonne = colonnes[tirage(uint32_t(colonnes.size()))];
                t.total = t.sorte != reports::Sorte_bande::Detail;
            }
            if (tirage(20) == 0) {
                reports::Trace double_ = t;
                double_.x += 0.5 * double(tirage(30));
                ajouts.push_back(double_);
            }
            if (tirage(10) == 0) {
                // A rule under it, and another beside that one.
                reports::Trace trait;
                trait.genre = reports::Trace::Genre::Trait;
                trait.x = t.x - 2, trait.largeur = t.largeur + 4, trait.y = t.y + t.hauteur + 0.2 * double(tirage(8)) - 0.4;
                trait.epaisseur = 0.1 * (1 + tirage(4));
                ajouts.push_back(trait);
                trait.y += 0.5 + 0.5 * double(tirage(8));
                if (tirage(2) == 0) ajouts.push_back(trait);
            }
        }
        page.traces.insert(page.traces.end(), ajouts.begin(), ajouts.end());
    }
    return r;
}

TEST(Modeles, La_recherche_de_la_verification_trouve_ce_que_trouve_la_comparaison_de_chaque_texte_a_chaque_autre) {
    ASSERT_TRUE(reports::assurer_application_qt());
    Jeu longues = Longues();
    longues.lignes = 60;
    // Each kind of fault, and how many times the plain comparison found it (all but
    // a text's ink out of the frame around its box: the engine keeps a text's ink in
    // its box).
    std::map<std::string, size_t> sortes = {
        {"coupé :", 0}, {"coupé en lignes", 0}, {"hors des marges", 0}, {"d'un trait", 0}, {"traversé par un trait", 0},
        {"double trait", 0}, {"» (", 0}, {"sur sa ligne (", 0}, {"à moins d'une ligne", 0}, {"de sa colonne", 0},
        {"points sur une ligne de", 0}, {"hors de sa ligne", 0}, {"seul sur sa ligne", 0}, {"en-tête aligné", 0},
        {"en dessous de lui dans sa bande", 0}, {"ses lignes à", 0}, {"quand la page a la place", 0}};
    uint64_t graine = 1;
    for (const fs::path& f : Modeles())
        for (const Jeu* j : {static_cast<const Jeu*>(&longues), &Ordinaires()})
            for (bool arabe : {false, true}) {
                const reports::Modele m = reports::charger_modele(f.string());
                for (const Impression& imp : Impressions(m.nom, *j, arabe)) {
                    const reports::Document doc =
                        Deforme(reports::mettre_en_page(m, Donnees_du_livre(m, *j, imp, arabe), rt::Date{2028, 12, 28}), graine++);
                    Attendu attendu;
                    attendu.sur_une_ligne = {j->Code[0], j->Code[1], j->Code_court, Code_voisin(j->Code_court)};
                    attendu.titres = imp.titres;
                    attendu.ordinaires = j->ordinaire;
                    const std::vector<Defaut_papier> un_a_un = Defauts_du_papier_un_a_un(doc, attendu);
                    const std::vector<Defaut_papier> trouves = Defauts_du_papier(doc, attendu);
                    auto en_ligne = [](const Defaut_papier& d) { return "page " + std::to_string(d.page + 1) + " « " + d.texte + " » : " + d.raison; };
                    std::vector<std::string> attendus, vus;
                    for (const Defaut_papier& d : un_a_un) attendus.push_back(en_ligne(d));
                    for (const Defaut_papier& d : trouves) vus.push_back(en_ligne(d));
                    EXPECT_EQ(vus, attendus) << m.nom << (arabe ? " (arabe)" : "") << (j->ordinaire ? " (ordinaire)" : "");
                    for (const std::string& d : attendus)
                        for (auto& [sorte, n] : sortes) n += d.find(sorte) != std::string::npos;
                }
            }
    // Every kind of fault was there to be found.
    for (const auto& [sorte, n] : sortes) EXPECT_GT(n, 0u) << sorte;
}

// The paper shows what the screen shows: an amount a window leaves blank when it
// is nil prints blank; the column headings of a page stand right above its rows,
// with no empty band under them.
TEST(Modeles, Le_papier_comme_l_ecran) {
    ASSERT_TRUE(reports::assurer_application_qt());
    const std::map<std::string, std::set<std::string>> nuls = {
        {"B_Liste", {"agents.credit", "tampon.montant"}},
        {"P_Passif", {"passif.montant", "passif.remb", "passif.solde"}},
        {"L_Rech", {"tampon.c4", "tampon.c5", "tampon.c6", "tampon.c7", "tampon.c8", "tampon.c9"}},
    };
    size_t vus = 0;
    for (const fs::path& f : Modeles()) {
        const reports::Modele m = reports::charger_modele(f.string());
        if (m.entete_page.presente && !m.entete_page.elements.empty()) {
            double bas = 0;
            for (const reports::Element& e : m.entete_page.elements) {
                const double h = e.hauteur >= 0                                   ? e.hauteur
                                 : e.genre == reports::Element::Genre::Texte ? reports::texte_papier::hauteur_ligne(e.police.taille)
                                                                                  : 0;
                bas = std::max(bas, e.y + h);
            }
            EXPECT_LE(m.entete_page.hauteur - bas, 2.0)
                << m.nom << " : " << m.entete_page.hauteur - bas << " mm vides sous l'en-tête de page";
        }
        const auto it = nuls.find(f.stem().string());
        if (it == nuls.end()) continue;
        ++vus;
        // The first row's amounts made nil print no "0.00" more than the rows as
        // they come.
        auto zeros = [&](const reports::Donnees& d) {
            int n = 0;
            for (const reports::Page& p : reports::mettre_en_page(m, d, rt::Date{2028, 12, 28}).pages)
                for (const reports::Trace& t : p.traces) n += rt::Trim(t.texte) == "0.00";
            return n;
        };
        // (The other rows hold 1.00: the totals stay above 0.)
        reports::Donnees telles = Donnees_longues(m);
        ASSERT_FALSE(telles.lignes.empty()) << m.nom;
        std::vector<size_t> colonnes;
        for (size_t k = 0; k < telles.colonnes.size(); ++k) {
            std::string n = telles.colonnes[k].texte();
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char x) { return char(std::tolower(x)); });
            if (it->second.count(n)) colonnes.push_back(k);
        }
        ASSERT_EQ(colonnes.size(), it->second.size()) << m.nom;
        for (size_t r = 1; r < telles.lignes.size(); ++r)
            for (size_t k : colonnes) telles.lignes[r][k] = Variant(1.0);
        reports::Donnees d = telles;
        for (size_t k : colonnes) d.lignes.front()[k] = Variant(0.0);
        EXPECT_EQ(zeros(d), zeros(telles)) << m.nom << " : un montant nul imprimé";
    }
    EXPECT_EQ(vus, nuls.size());
}

// The register of earlier loans leaves a nil amount blank, its total too: no
// repayment in any row prints no "0.00" under "Remb.".
TEST(Modeles, Un_total_nul_s_imprime_vide) {
    ASSERT_TRUE(reports::assurer_application_qt());
    const std::vector<fs::path> modeles = Modeles();
    const auto f = std::find_if(modeles.begin(), modeles.end(), [](const fs::path& x) { return x.stem() == "P_Passif"; });
    ASSERT_NE(f, modeles.end());
    const reports::Modele m = reports::charger_modele(f->string());
    reports::Donnees d = Donnees_longues(m);
    const int remb = d.colonne(Ref_champ{"Passif", "Remb"});
    ASSERT_GE(remb, 0);
    for (auto& ligne : d.lignes) ligne[size_t(remb)] = Variant(0.0);
    d.lignes.resize(40);
    int zeros = 0;
    for (const reports::Page& p : reports::mettre_en_page(m, d, rt::Date{2028, 12, 28}).pages)
        for (const reports::Trace& t : p.traces) zeros += rt::Trim(t.texte) == "0.00";
    EXPECT_EQ(zeros, 0);
}

}  // namespace
}  // namespace test_ecrans
