// A refusal that is about one box leaves the focus on that box, its whole text
// selected, so that what the clerk types next replaces it: in every window of
// the catalogue whose save, search or validation refuses a box (a date, an
// amount, a required field, a credit too small for the amount typed), in French
// and in Arabic. Each window is opened by its name as its caller opens it, on
// the Qt face; its boxes are filled, the focus put on another field of the
// entry, the save pressed; the message must show, the focus stand on the box it
// is about with its whole text selected, and a key typed must replace it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/controls.h"
#include "platform/forms/tab.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/seance.h"

namespace test_ecrans {
namespace {

// A box of the window: its name and index (-1 for a single control).
struct Boite {
    std::string nom;
    int index = -1;
};

std::string Nom(const Boite& b) { return b.index < 0 ? b.nom : b.nom + "(" + std::to_string(b.index) + ")"; }

// One refusal: the window, how the clerk reaches the entry, what the boxes hold
// (the others as the window leaves them), the message and the box it is about.
struct Refus {
    std::string fenetre;
    std::function<void(Seance&, forms::Form&)> etat;  // null: the window as it opens
    std::vector<std::pair<Boite, std::string>> saisie;
    std::string message;
    Boite boite;
    // The control that saves or validates (null: the save picture of the box's entry).
    std::function<forms::Control*(forms::Form&)> sauvegarde;
};

forms::Image* Image_nommee(forms::Form& f, const std::string& nom) {
    for (forms::Control* c : f.Controls())
        if (auto* im = dynamic_cast<forms::Image*>(c);
            im && im->visible_effectif() && im->actif_effectif() && Nom_image(im->Picture()) == nom)
            return im;
    return nullptr;
}

// The picture "nouveau" clicked, as the clerk opens an entry.
void Nouveau(Seance& s, forms::Form& f) {
    forms::Image* im = Image_nommee(f, "nouveau");
    ASSERT_NE(im, nullptr) << "pas d'image « nouveau »";
    Reponses r(s.qt, false);
    s.qt.executer([im] { im->User_click(); });
}

// Enter on the control that has the focus (a list of chapters: its entry opens).
void Entree(Seance& s, forms::Form& f) { s.k.Entree(f); }

// The control that saves the entry of `boite`: a picture or button that saves,
// shown and enabled, in the same entry.
forms::Control* Sauvegarde_de(forms::Form& f, forms::Control& boite) {
    const forms::Conteneur* entree = Entree_de(f, boite);
    for (forms::Control* c : f.Controls())
        if (Role(c) == 1 && c->visible_effectif() && c->actif_effectif() && Entree_de(f, *c) == entree) return c;
    return nullptr;
}

// Another field of the entry, that the clerk left for the save.
forms::Control* Autre_champ(forms::Form& f, forms::Control& boite) {
    const forms::Conteneur* entree = Entree_de(f, boite);
    if (!entree) return nullptr;
    for (const std::vector<forms::Control*>& champ : Champs_de(f, *entree))
        for (forms::Control* c : champ)
            if (c != &boite && Tapable(c)) return c;
    return nullptr;
}

// A picture clicked, as the clerk opens a panel: the first of the indexes
// shown (a picture of each tab does the same on its own tab).
std::function<void(Seance&, forms::Form&)> Clic(const std::string& nom, std::vector<int> index) {
    return [nom, index](Seance& s, forms::Form& f) {
        forms::Control* c = nullptr;
        for (int i : index)
            if (forms::Control* x = Controle(f, nom, i); x && x->visible_effectif() && x->actif_effectif()) {
                c = x;
                break;
            }
        ASSERT_NE(c, nullptr) << "pas de " << nom << " montré";
        Reponses r(s.qt, false);
        s.qt.executer([c] { c->User_click(); });
    };
}
std::function<void(Seance&, forms::Form&)> Clic(const std::string& nom, int index) {
    return Clic(nom, std::vector<int>{index});
}

// A tab chosen.
std::function<void(Seance&, forms::Form&)> Onglet(const std::string& nom, int i) {
    return [nom, i](Seance& s, forms::Form& f) {
        auto* t = dynamic_cast<forms::TabControl*>(Controle(f, nom));
        ASSERT_NE(t, nullptr) << "pas de " << nom;
        s.qt.executer([t, i] { t->User_click(i); });
    };
}

// A picture clicked by its name.
std::function<void(Seance&, forms::Form&)> Clic_image(const std::string& nom) {
    return [nom](Seance& s, forms::Form& f) {
        forms::Image* im = Image_nommee(f, nom);
        ASSERT_NE(im, nullptr) << "pas d'image « " << nom << " »";
        Reponses r(s.qt, false);
        s.qt.executer([im] { im->User_click(); });
    };
}

// A check box ticked.
std::function<void(Seance&, forms::Form&)> Cocher(const std::string& nom, int index = -1) {
    return [nom, index](Seance& s, forms::Form& f) {
        auto* c = dynamic_cast<forms::CheckBox*>(Controle(f, nom, index));
        ASSERT_NE(c, nullptr) << "pas de " << nom;
        s.qt.executer([c] { c->Value(forms::vbChecked); });
    };
}

// One gesture, then the other.
std::function<void(Seance&, forms::Form&)> Puis(std::function<void(Seance&, forms::Form&)> a,
                                                std::function<void(Seance&, forms::Form&)> b) {
    return [a, b](Seance& s, forms::Form& f) {
        a(s, f);
        b(s, f);
    };
}

std::function<forms::Control*(forms::Form&)> Controle_nomme(const std::string& nom, int index = -1) {
    return [nom, index](forms::Form& f) { return Controle(f, nom, index); };
}

const Boite T0{"Text1", 0}, T1{"Text1", 1}, T2{"Text1", 2}, T3{"Text1", 3};

std::vector<Refus> Tous_les_refus() {
    const std::string date = "21/01/2025";
    return {
        // The loans and repayments dialogs.
        {"F_Pret", Entree, {{T0, "32/01/2025"}, {T1, "150"}, {T2, "OBJET"}}, "Date incorrecte", T0},
        {"F_Pret", Entree, {{T0, date}, {T1, ""}, {T2, "OBJET"}}, "Saisie incomplète", T1},
        {"F_Pret", Entree, {{T0, date}, {T1, "0"}, {T2, "OBJET"}}, "Saisie incomplète", T1},
        {"F_Pret", Entree, {{T0, date}, {T1, "150"}, {T2, ""}}, "Saisie incomplète", T2},
        {"F_Pret", Entree, {{T0, date}, {T1, "5000"}, {T2, "OBJET"}}, "Crédit insuffisant", T1},
        {"Remb", nullptr, {{T0, "32/01/2025"}, {T1, "150"}, {T2, "Virement"}}, "Date incorrecte", T0},
        {"Remb", nullptr, {{T0, date}, {T1, ""}, {T2, "Virement"}}, "Saisie incomplète", T1},
        {"Remb", nullptr, {{T0, date}, {T1, "150"}, {T2, ""}}, "Saisie incomplète", T2},
        {"Remb", nullptr, {{T0, date}, {T1, "987654.33"}, {T2, "Virement"}}, "Montant supérieur au reste à rembourser", T1},
        // The operating expenses and the receipts.
        {"D_Fonct", Entree, {{T0, date}, {T1, ""}, {T2, "OBJET"}}, "Saisie incomplète", T1},
        {"D_Fonct", Entree, {{T0, date}, {T1, "150"}, {T2, ""}}, "Saisie incomplète", T2},
        {"D_Fonct", Entree, {{T0, date}, {T1, "5000"}, {T2, "OBJET"}}, "Crédit insuffisant", T1},
        {"New_Rect", nullptr, {{T0, date}, {T1, ""}}, "Saisie incomplète", T1},
        // The reference lists.
        {"Dairate", Nouveau, {{T0, "DAIRA"}, {T1, ""}}, "Saisie incomplète", T1},
        {"Commne", Nouveau, {{T0, ""}, {T1, "ETAB"}}, "Saisie incomplète", T0},
        {"Fonction", Nouveau, {{T0, "FONCTION"}, {T1, ""}}, "Saisie incomplète", T1},
        // The cooperative's products and suppliers.
        {"J_PROD", Nouveau, {{T0, "REF"}, {T1, ""}, {T2, "U"}}, "Saisie incomplète", T1},
        {"J_PROD", Nouveau, {{T0, "REF"}, {T1, "PRODUIT"}, {T2, "U"}, {T3, "0"}, {{"Text1", 4}, "12"}},
         "Prix d'achat et Prix de vente requis ! ! !", T3},
        {"j_FOURN", Nouveau, {{T0, "F1"}, {T1, "NOM"}, {T2, ""}}, "Saisie incomplète", T2},
        // Registration: every required box given but the CCP account.
        {"Form29", nullptr, {{T0, "NOM"}, {T1, "PRENOM"}, {{"Text1", 8}, ""}, {{"Text2", 0}, "NOM"}, {{"Text2", 1}, "PRENOM"}},
         "Saisie incomplète", {"Text1", 8}},
        {"F_Passif", Nouveau, {{{"Text3", 0}, ""}}, "N° de CCP obligatoire", {"Text3", 0}},
        // The reference lists.
        {"Form2", Nouveau, {{T0, ""}}, "Saisie incomplète", T0},
        {"Articles", Nouveau, {{T0, ""}}, "Saisie incomplète", T0},
        // The period and date boxes of the recaps and the detailed lists.
        {"Disponib", Clic("Image1", 0), {{{"Text1", -1}, "01/01"}}, "Saisie incorrecte", {"Text1", -1}},
        {"Disponib", Clic("Image1", 0), {{{"Text1", -1}, "32/01/2025"}}, "Date incorrecte", {"Text1", -1}},
        {"Recap_Coop", Clic("Image1", {21, 25}), {{T1, date}, {T2, "01/01"}}, "Saisie incomplète", T2},
        {"Recap_Coop", Clic("Image1", {21, 25}), {{T1, "32/01/2025"}, {T2, date}}, "Date incorrecte", T1},
        {"Q_MVM", nullptr, {{T1, date}, {T2, "01/01"}}, "Saisie incomplète", T2},
        {"F23A", Cocher("SSCheck4"), {{{"Text3", -1}, "20"}}, "Exercice incorrect", {"Text3", -1}},
        {"F23B", Cocher("SSCheck1"), {{T1, date}, {T2, "01/01"}}, "Date incorrecte", T2},
        {"F23C", Cocher("SSCheck4"), {{{"Text3", -1}, "20"}}, "Exercice incorrect", {"Text3", -1}},
        {"F23G", Puis(Clic("Image1", 3), Cocher("SSCheck1", 0)), {{T0, date}, {T1, "01/01"}}, "Saisie de date incomplète", T1},
        {"F23G", Puis(Clic("Image1", 3), Cocher("SSCheck1", 0)), {{T0, "32/01/2025"}, {T1, date}}, "Date incorrecte", T0},
        {"F23EXERC", Clic("Image3", 1), {{{"Text2", -1}, "20"}}, " Exercice incorrect", {"Text2", -1}},
        // The journal's period panel, which the registers of earlier loans and pending files share.
        {"Jrnal", Puis(Clic("Image3", {0, 5, 8, 11, 12, 17}), Cocher("SSCheck1")), {{{"Text2", -1}, "20"}}, " Exercice incorrect",
         {"Text2", -1}, Controle_nomme("Image2", 0)},
        {"Jrnal", Clic("Image3", {0, 5, 8, 11, 12, 17}), {{T1, date}, {T2, "01/01"}}, "Saisie incomplète", T2, Controle_nomme("Image2", 0)},
        {"Jrnal", Clic("Image3", {0, 5, 8, 11, 12, 17}), {{T1, "02/02/2025"}, {T2, date}}, "Dates inversées", T2, Controle_nomme("Image2", 0)},
        // The slips: the date of a slip, the payee of an operating expense.
        {"BDetail", Clic_image("cocher_tout"), {{{"Text1", -1}, "32/01/2025"}}, "Date incorrecte", {"Text1", -1}},
        {"BDetail2", Clic_image("cocher"), {{{"Text2", 0}, "123"}, {{"Text2", 1}, ""}, {{"Text2", 2}, "PRENOM"}},
         "Saisie incomplète", {"Text2", 1}},
        {"BDetail2", Clic_image("cocher"), {{{"Text2", 0}, "12345678901"}, {{"Text2", 1}, "NOM"}, {{"Text2", 2}, "PRENOM"}},
         "Compte CCP incorrect : de 1 à 10 chiffres", {"Text2", 0}},
        // The card's calculator, the searches.
        {"Agents", Clic("Image1", 5), {{{"Text16", 0}, "150"}, {{"Text16", 1}, ""}}, "Saisie incomplète", {"Text16", 1},
         Controle_nomme("Image1", 7)},
        {"Q_Agent", Onglet("SSTab1", 1), {{{"Text4", 0}, ""}, {{"Text4", 1}, ""}}, "Selection omise", {"Text4", 0},
         Controle_nomme("Image1", 4)},
        // The codes.
        {"Form_v2", nullptr, {{{"Text1", -1}, "FAUX"}}, "Code d'accès incorrect|كلمة المرور غير صحيحة", {"Text1", -1}},
        {"F_mps", nullptr, {{T1, "FAUX"}, {T2, "A"}, {T3, "A"}}, "Saisie incorrecte", T1, Controle_nomme("Image1", 2)},
        // The double debits' year and the year pickers.
        {"Dble_Pr", nullptr, {{{"Text1", -1}, "20"}}, "Année sur 4 chiffres", {"Text1", -1}},
        {"Form8", nullptr, {{{"Text1", -1}, "20"}}, "Année sur 4 chiffres", {"Text1", -1}},
        {"Trimest", nullptr, {{{"Text1", -1}, "20"}}, "Année sur 4 chiffres", {"Text1", -1}},
    };
}

// What went wrong with one refusal, "" when it behaved.
std::string Essayer(Seance& s, forms::Form& f, const Refus& r) {
    if (!Rendre_active(s.qt, f)) return "la fenêtre ne devient pas active";
    if (r.etat) r.etat(s, f);
    auto* boite = dynamic_cast<forms::TextBox*>(Controle(f, r.boite.nom, r.boite.index));
    if (!boite) return "pas de case " + Nom(r.boite);
    forms::Control* sauver = r.sauvegarde ? r.sauvegarde(f) : Sauvegarde_de(f, *boite);
    if (!sauver) return "pas d'enregistrement dans l'entrée de " + Nom(r.boite);
    // The clerk is in another field of the entry as he saves (the box's own
    // checks on leaving it have not run).
    if (forms::Control* autre = Autre_champ(f, *boite)) s.qt.executer([autre] { autre->SetFocus(); });
    for (const auto& [b, texte] : r.saisie) {
        auto* t = dynamic_cast<forms::TextBox*>(Controle(f, b.nom, b.index));
        if (!t) return "pas de case " + Nom(b);
        t->Text(texte);
    }
    s.qt.vues.clear();
    s.qt.executer([sauver] { sauver->User_click(); });
    // The message, or one of its languages ("fr|ar").
    std::vector<std::string> textes;
    for (std::size_t debut = 0;;) {
        const std::size_t fin = r.message.find('|', debut);
        textes.push_back(rt::Trim(r.message.substr(debut, fin == std::string::npos ? fin : fin - debut)));
        if (fin == std::string::npos) break;
        debut = fin + 1;
    }
    const bool dit = std::any_of(s.qt.vues.begin(), s.qt.vues.end(), [&](const Face_controle::Boite_vue& v) {
        return std::find(textes.begin(), textes.end(), rt::Trim(v.texte)) != textes.end();
    });
    if (!dit) {
        std::string vus;
        for (const auto& v : s.qt.vues) vus += " « " + v.texte + " »";
        return "« " + r.message + " » n'est pas dit (dit :" + vus + ")";
    }
    if (!f.Visible()) return "la fenêtre s'est fermée";
    const forms::Control* a = f.ActiveControl();
    if (a != boite) return "le focus est sur " + (a ? Nom_controle(*a) : std::string("(aucun)"));
    const std::string avant = boite->Text();
    if (boite->SelStart() != 0 || boite->SelLength() != static_cast<int>(rt::Len(avant)))
        return "le texte « " + avant + " » n'est pas sélectionné en entier";
    s.k.Taper(f, "1");
    if (boite->Text() != "1") return "taper « 1 » sur « " + avant + " » donne « " + boite->Text() + " »";
    return "";
}

void Chaque_refus(int langue) {
    Seance s(langue);
    // Credits a typed amount can go beyond: each receipt of 100, each other movement of 1.
    // Expenses for a slip, of accounts the transfer file holds.
    for (const char* sql : {"update Depenses set montant = 1", "update Remb set montant = 1", "update Transf set montant = 1",
                            "update Recettes set montant = 100", "update Depenses set num_bord = -1 where Type_Dep < 3",
                            "update AGENTS set N_CCP = 1234567, ccp = '1234567'"})
        store::etat().Base_donnees.Execute(sql);
    std::set<std::string> vues;
    for (const Refus& r : Tous_les_refus()) {
        SCOPED_TRACE(r.fenetre + " : « " + r.message + " » sur " + Nom(r.boite));
        vues.insert(r.fenetre);
        ASSERT_TRUE(forms::Fenetre_disponible(r.fenetre)) << r.fenetre << " n'est pas au catalogue";
        std::string faute = "la fenêtre ne s'est pas montrée";
        s.Ouvrir(r.fenetre, [&](forms::Form& f) {
            Reponses non(s.qt, true);
            faute = Essayer(s, f, r);
        });
        EXPECT_EQ(faute, "") << (langue ? "ar " : "fr ") << r.fenetre << " " << Nom(r.boite);
    }
}

// The windows of the catalogue whose refusals name no box of theirs: what they
// refuse, if anything, is a choice in a list or a grid, a row, or what another
// window handed them.
const std::map<std::string, std::string> Sans_refus_de_case = {
    {"Ag_Bis", "lecture seule"},
    {"Aff_Bord", "affichage d'un bordereau"},
    {"Aff_Brd2", "affichage d'un bordereau"},
    {"Auteur", "information"},
    {"Autres_logiciels", "information"},
    {"Convoc", "lettre"},
    {"Corrector", "lignes d'une grille"},
    {"F24B", "Daïra choisie dans une liste"},
    {"F_Bord", "registre des bordereaux : ligne d'une grille"},
    {"F_Bord2", "registre des bordereaux : ligne d'une grille"},
    {"F_Arch2", "date du jour verrouillée, archive choisie dans une liste"},
    {"F_ecrase", "choix d'une archive"},
    {"Form24A", "liste vide"},
    {"Form24B", "choix dans une grille"},
    {"Identif", "aucun refus"},
    {"A_S", "aucun refus"},
    {"j_STOCK", "période reçue de Q_MVM"},
    {"L_Rappel", "lettre"},
    {"M_FOURN", "dates de filtre vidées sans message ; lignes reçues de MVM_PR2 et MVM_FOND"},
    {"Mecano", "réparation"},
    {"pop", "menu"},
    {"Prelevmt", "fichier choisi dans une liste"},
    {"Prelv_DE", "fichier choisi dans une liste"},
    {"Q_Art", "choix dans une liste"},
    {"RAR_NEG", "liste"},
    {"retenue", "lettre"},
    {"Suppr_1", "ligne d'une grille"},
    {"Suppr_2", "ligne d'une grille"},
    {"Translst", "ligne d'une grille"},
};

// The windows whose refusals about a box the table does not drive: the tests
// that hold them, or what it would take (the same code as the table's windows
// makes their refusals: forms::Refuser, forms::Refuser_si_vide).
const std::map<std::string, std::string> Eprouvees_ailleurs = {
    {"Transf_2", "tests/budget/test_transferts.cpp"},
    {"MVM_FOND", "tests/coop/test_achats.cpp"},
    {"MVM_PR2", "tests/coop/test_achats.cpp"},
    {"RAD", "« Date omise » sur la date : la radiation d'un bénéficiaire qui ne doit rien"},
    {"F_Inst", "« Saisie incomplète » sur la date, l'objet, le barème : après le choix d'un bénéficiaire par son CCP"},
};

TEST(Refus, La_case_refusee_garde_le_focus_en_francais) { Chaque_refus(0); }
TEST(Refus, La_case_refusee_garde_le_focus_en_arabe) { Chaque_refus(1); }

// Every window of the catalogue is in the table, or said to refuse no box of
// its own, or held by tests of its own: a window added cannot pass unlooked at.
TEST(Refus, Chaque_fenetre_du_catalogue_est_vue) {
    Enregistrer_tout();
    std::set<std::string> table;
    for (const Refus& r : Tous_les_refus()) table.insert(r.fenetre);
    for (const std::string& nom : forms::Fenetres_enregistrees())
        EXPECT_TRUE(table.count(nom) || Sans_refus_de_case.count(nom) || Eprouvees_ailleurs.count(nom))
            << nom << " : ses refus sur une case ne sont pas éprouvés";
    for (const auto* liste : {&Sans_refus_de_case, &Eprouvees_ailleurs})
        for (const auto& [nom, pourquoi] : *liste) EXPECT_TRUE(forms::Fenetre_disponible(nom)) << nom << " n'est plus au catalogue";
    forms::Vider_catalogue();
}

}  // namespace
}  // namespace test_ecrans
