/*
 * Builds the operating-expense slip window, where each ticked row needs a payee typed by hand.
 * Ticking the current row checks the 40-line cap and Mandatable, then opens the payee panel with
 * the main panel disabled. Accepter_beneficiaire checks the account and names, stores them in
 * beneficiaires_ at the row's index, ticks the row and closes the panel; Annuler_beneficiaire only
 * closes it. ligne_saisie_ holds the row being typed for, and is -1 while the panel is closed. At
 * save time, Ligne_du_bordereau adds the stored payee to each line.
 */
#include "ccp/bdetail2.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "platform/runtime/encodages.h"
#include "store/outils.h"

namespace ccp {

namespace {
constexpr int Colonne_montant = 3;
constexpr int Colonne_nom = 4;
constexpr int Colonne_prenom = 5;
constexpr int Colonne_compte = 6;
constexpr const char* Attention = "ATTENTION";
// The object's column holds the longest object (thirty letters), the payee's
// the longest names (twenty); the window widens by as much.
constexpr int Largeur_objet = forms::Largeur_colonne_champ(30);
constexpr int Largeur_nom = forms::Largeur_colonne_champ(20);
// The widening is the object column's excess over 2180, plus twice the name excess over 1920, as
// Nom and Prénom share Largeur_nom.
constexpr int Elargissement = Largeur_objet - 2180 + 2 * (Largeur_nom - 1920);

// Returns true for an empty string; Accepter_beneficiaire refuses empty and all-zero accounts
// through its other tests.
bool Que_des_chiffres(const std::string& t) {
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

BDetail2::BDetail2()
    : Composition_bordereau("BDetail2", Genre_bordereau::Fonctionnement,
                            {{580, forms::vbCenter},
                             {1180, forms::vbCenter},
                             {Largeur_objet},
                             {1280, forms::vbRightJustify, forms::Masque_montant + " "},
                             {Largeur_nom},
                             {Largeur_nom},
                             {1120, forms::vbRightJustify}}) {
    using namespace forms;
    Move(0, 0, 11520 + Elargissement, 8040);
    SSPanel1.Move(60, 60, 11280 + Elargissement, 7440);

    // Tick (opens the payee panel), untick, validate, quit.
    Rangee_boutons(Image1, SSPanel1, 7920 + Elargissement, 300, 720,
                   {{"cocher", "Cocher la ligne", [this] { Cocher_ligne(); }},
                    {"decocher", "Décocher la ligne", [this] { Decocher_ligne(); }},
                    {"enregistrer", "Valider le bordereau", [this] { Valider(); }},
                    {"annuler", "Quitter", [this] { Quitter(); }}});

    const int x0 = 240;
    Liste.Poser_titres({{Label4.Load(5, SSPanel1), "N°"},
                        {Label4.Load(0, SSPanel1), "Date"},
                        {Label4.Load(3, SSPanel1), "Objet"},
                        {Label4.Load(6, SSPanel1), "Montant"},
                        {Label4.Load(1, SSPanel1), "Nom"},
                        {Label4.Load(4, SSPanel1), "Prénom"},
                        {Label4.Load(9, SSPanel1), "CCP"}},
                       x0, 1080, 510);
    // One title over the three payee columns.
    Liste.Poser_groupe({Label4.Load(30, SSPanel1), "Bordereau"}, 4, 6);
    // x_payee is the left edge of the Nom column, which is also where the Montant column ends.
    const int x_payee = x0 + 580 + 1180 + Largeur_objet + 1280;
    Grid1.Move(x0, 1590, 10500 + Elargissement, 5100);

    // The queue total under "Montant", as wide as a sum and ending with its
    // column; the ticked total under "Nom".
    Label4.Load(2, SSPanel1).Move(x_payee - Largeur_boite_somme, 6780, Largeur_boite_somme, 285);
    Label4.Load(8, SSPanel1).Move(x_payee, 6780, 1920, 285);
    for (int i : {2, 8}) {
        Label4(i).Alignment(vbRightJustify);
        Label4(i).FontBold(true);
    }

    // The slip panel moves right by the whole widening, so its distance from the window's right
    // edge stays the same.
    SSPanel2.Move(6300 + Elargissement, 2100, 4320, 3060);

    // The payee panel, over the left half of the grid: the object holds its
    // thirty letters.
    const int objet = Largeur_boite_champ(30), large3 = 1320 + objet + 240;
    // large3 is the titles' 1320-twip margin, the object box and 240 more. Titre3 spans it with
    // 120 spare on each side.
    SSPanel3.Move(600, 1800, large3, 4200);
    Libelle(Titre3, "Complément");
    Titre3.Move(120, 90, large3 - 240, 255);
    Titre3.Alignment(vbCenter);
    Titre3.FontBold(true);
    // The panel stays hidden until Cocher_ligne opens it.
    SSPanel3.Visible(false);
    const struct {
        int titre;
        const char* texte;
        int y;
    } titres[] = {{24, "Date", 420}, {23, "Objet", 810}, {20, "Montant", 1200},
                  {25, "CCP", 1770}, {22, "Nom", 2160},  {21, "Prénom", 2550}};
    for (const auto& t : titres) {
        Libelle(Label4.Load(t.titre, SSPanel3), t.texte);
        Label4(t.titre).Move(240, t.y + 30, 1000, 255);
    }
    // Labels 28, 27 and 26 are bordered, read-only copies of the row's date, object and amount.
    Label4.Load(28, SSPanel3).Move(1320, 420, 1400, 315);
    Label4.Load(27, SSPanel3).Move(1320, 810, objet, 315);
    Label4.Load(26, SSPanel3).Move(1320, 1200, 1600, 315);
    for (int i : {26, 27, 28}) Label4(i).BorderStyle(1);
    Label4(26).Alignment(vbRightJustify);
    Label4(28).Alignment(vbCenter);
    Text2.Load(0, SSPanel3).Move(1320, 1770, 1500, 315);
    // The limits of 10, 20 and 20 match the account digits of the transfer file and the
    // 20-character names of Beneficiaire_saisi.
    Text2(0).MaxLength(10);
    Label4.Load(29, SSPanel3).Move(2900, 1800, 800, 255);  // the account's key
    Label4(29).FontBold(true);
    Text2.Load(1, SSPanel3).Move(1320, 2160, 3300, 315);
    Text2(1).MaxLength(20);
    Text2.Load(2, SSPanel3).Move(1320, 2550, 3300, 315);
    Text2(2).MaxLength(20);
    Rangee_boutons(Image3, SSPanel3, 1500, 3240, 1320,
                   {{"enregistrer", "Accepter", [this] { Accepter_beneficiaire(); }},
                    {"annuler", "Annuler", [this] { Annuler_beneficiaire(); }}});

    Regle_chiffres(Text2(0));
    Regle_majuscules(Text2(1));
    Regle_initiale(Text2(2));
    // The key label is recomputed from the account box's text on each change.
    Text2(0).Change = [this] { Label4(29).Caption(store::Cle_CCP(Text2(0).Text())); };
    Ordre_saisie(*this, {&Text2(0), &Text2(1), &Text2(2)}, [this] { Accepter_beneficiaire(); });
}

void BDetail2::Form_Load() {
    // The base load comes first. beneficiaires_ is then sized to lignes_, one empty payee per row,
    // so every row index used below is in range.
    Composition_bordereau::Form_Load();
    beneficiaires_.assign(lignes_.size(), {});
}

std::vector<std::string> BDetail2::Cellules(const Depense_a_mandater& d, int ligne) {
    // The payee cells start empty, because operating expenses name nobody until the panel fills
    // them.
    return {rt::Str(ligne + 1), d.date, " " + d.objet, Liste.Montant(Colonne_montant, d.montant), "", "", ""};
}

void BDetail2::Cocher_ligne() {
    const int r = Ligne_courante();
    if (r < 0 || Cochee(r)) return;
    // The cap is checked before Mandatable, so at 40 ticks any further row gets this message,
    // whether it could be ticked or not.
    if (Nombre_coches() >= Lignes_max) {
        forms::MsgBox("40 lignes maximum par bordereau", forms::vbCritical, Attention);
        return;
    }
    if (!Mandatable(r)) return;
    // The row is only remembered here; the tick itself waits for Accepter_beneficiaire.
    ligne_saisie_ = r;
    for (int i = 0; i < 3; ++i) Text2(i).Text("");
    Label4(29).Caption("");
    Label4(28).Caption(Grid1.TextMatrix(r, 1));
    // The object cell carries the leading space that Cellules adds, hence the trim.
    Label4(27).Caption(rt::Trim(Grid1.TextMatrix(r, 2)));
    Label4(26).Caption(Grid1.TextMatrix(r, Colonne_montant));
    // Disabling the main panel keeps the grid and its buttons from moving the current row while
    // the payee is typed.
    SSPanel1.Enabled(false);
    SSPanel3.Visible(true);
    Text2(0).SetFocus();
}

void BDetail2::Accepter_beneficiaire() {
    // A value of -1 means the panel is closed, so an accept arriving then does nothing.
    if (ligne_saisie_ < 0) return;
    const std::string compte = rt::Trim(Text2(0).Text());
    const std::string nom = rt::Trim(Text2(1).Text());
    const std::string prenom = rt::Trim(Text2(2).Text());
    if (forms::Refuser_si_vide({&Text2(0), &Text2(1), &Text2(2)}, "Saisie incomplète", forms::vbCritical, Attention))
        return;
    // The account must fit the transfer file's 10 digits, and be one.
    if (!Que_des_chiffres(compte) || rt::Len(compte) > 10 || compte.find_first_not_of('0') == std::string::npos) {
        forms::Refuser(Text2(0), "Compte CCP incorrect : de 1 à 10 chiffres", forms::vbCritical, Attention);
        return;
    }
    // The names go into the transfer file, whose code page holds Latin letters only.
    if (rt::Vers_cp1252(nom).remplace || rt::Vers_cp1252(prenom).remplace) {
        // When both names fail, the focus goes to the surname box.
        forms::Refuser(Text2(rt::Vers_cp1252(nom).remplace ? 1 : 2), "Nom et prénom en caractères latins",
                       forms::vbCritical, Attention);
        return;
    }
    // stoll cannot overflow here, since at most ten digits reach it.
    beneficiaires_[size_t(ligne_saisie_)] = {nom, prenom, std::stoll(compte)};
    // The payee is stored before Cocher_rang, so whatever the tick reads from beneficiaires_ for
    // this row is already set.
    Cocher_rang(ligne_saisie_);
    Fermer_panneau();
}

void BDetail2::Annuler_beneficiaire() { Fermer_panneau(); }

void BDetail2::Fermer_panneau() {
    // Resetting ligne_saisie_ turns any later accept into a no-op until a row is ticked again.
    ligne_saisie_ = -1;
    SSPanel3.Visible(false);
    SSPanel1.Enabled(true);
}

void BDetail2::Remplir_cellules_cochees(int ligne) {
    const Beneficiaire_saisi& b = beneficiaires_[size_t(ligne)];
    Grid1.TextMatrix(ligne, Colonne_nom, " " + b.nom);
    Grid1.TextMatrix(ligne, Colonne_prenom, " " + b.prenom);
    // The CCP column is right-justified, and the trailing space keeps the number off the border.
    Grid1.TextMatrix(ligne, Colonne_compte, rt::Nombre_texte(b.compte) + " ");
}

void BDetail2::Vider_cellules_cochees(int ligne) {
    // The stored payee is cleared along with the cells, so a row ticked again starts from an empty
    // payee.
    beneficiaires_[size_t(ligne)] = {};
    for (int c : {Colonne_nom, Colonne_prenom, Colonne_compte}) Grid1.TextMatrix(ligne, c, "");
}

Ligne_nouveau_bordereau BDetail2::Ligne_du_bordereau(int ligne) {
    Ligne_nouveau_bordereau l = Composition_bordereau::Ligne_du_bordereau(ligne);
    // Everything but the payee comes from the base's version of the line.
    l.beneficiaire = beneficiaires_[size_t(ligne)];
    return l;
}

}  // namespace ccp
