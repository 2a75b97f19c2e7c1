/*
 * Builds the window shared by the slip compositions: the constructor lays out the date and count
 * on the main panel and a hidden confirmation panel, and Form_Load dates it today and lists the
 * queue. Ticks go only through Cocher_rang and Decocher_rang, which keep List2's "1"/"0" flag,
 * nombre_coches_ and total_coche_ in step with the centimes_ held per row, then call the derived
 * window to fill or empty its cells. Valider checks the count and the date, copies number, date,
 * count and total into the confirmation labels and freezes the main panel. Enregistrer_bordereau
 * sends the ticked rows to the slip service and unloads the window, whatever the outcome.
 */
#include "ccp/composition.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace ccp {

namespace {
constexpr const char* Titre = "Tamervila";
constexpr const char* Attention = "ATTENTION";
constexpr long Rouge = forms::RGB(255, 0, 0);
}  // namespace

// Liste carries List2 beside List1, so every row added later gets its tick flag at the same index;
// Cochee reads that flag.
Composition_bordereau::Composition_bordereau(std::string nom, Genre_bordereau genre,
                                             std::vector<forms::Colonne> colonnes)
    : Form(std::move(nom)),
      Liste(Grid1, List1, std::move(colonnes), {&List2}),
      genre_(genre) {
    using namespace forms;
    Caption(" ");
    BorderStyle(vbFixedDialog);
    MinButton(false);
    MaxButton(false);

    // The slip date and the ticked count, top left.
    Libelle(Label4.Load(10, SSPanel1), "Date du bordereau");
    Label4(10).Move(240, 270, 1800, 255);
    Text1.Move(2100, 240, 1300, 315);
    Text1.MaxLength(10);
    Text1.Alignment(vbCenter);
    Libelle(Label4.Load(18, SSPanel1), "Nbre de bénéficiaires");
    Label4(18).Move(240, 690, 1800, 255);
    Label4.Load(19, SSPanel1).Move(2100, 660, 1300, 315);
    Label4(19).BorderStyle(1);
    Label4(19).Alignment(vbCenter);
    Label4(19).FontBold(true);
    List1.Visible(false);
    List2.Visible(false);

    // The confirmation panel, hidden until a slip is validated: its lines framed in red.
    SSPanel2.Visible(false);
    Libelle(Titre2, "Confirmation");
    Titre2.Move(120, 90, 4080, 255);
    Titre2.Alignment(vbCenter);
    Titre2.FontBold(true);
    Shape1.Kind(vbShapeRoundedRectangle);
    Shape1.BorderColor(Rouge);
    Shape1.BorderWidth(2);
    Shape1.Move(180, 360, 3840, 1800);
    // Each line pairs a title label with a value label of the Label4 array; Valider writes values
    // 11, 12, 14 and 16, so these indexes must stay in step with it.
    const struct {
        int titre, valeur;
        const char* texte;
    } lignes[] = {{7, 11, "Bordereau N°"}, {13, 12, "En date du"}, {15, 14, "Nbre de lignes"}, {17, 16, "Montant total"}};
    for (int k = 0; k < 4; ++k) {
        // Lines stand 405 twips apart from 480: the fourth (k = 3) sits at 1695, its title lowered
        // 30 twips to line up with the bordered value box.
        const int y = 480 + k * 405;
        Libelle(Label4.Load(lignes[k].titre, SSPanel2), lignes[k].texte);
        Label4(lignes[k].titre).Move(360, y + 30, 1560, 255);
        Label4.Load(lignes[k].valeur, SSPanel2).Move(2040, y, 1800, 315);
        Label4(lignes[k].valeur).BorderStyle(1);
        // Only the total (k = 3) is right-justified, as amounts are; the other values are centred.
        Label4(lignes[k].valeur).Alignment(k == 3 ? vbRightJustify : vbCenter);
        Label4(lignes[k].valeur).FontBold(true);
    }
    Rangee_boutons(Image2, SSPanel2, 1140, 2340, 1380,
                   {{"enregistrer", "Sauvegarder le bordereau", [this] { Enregistrer_bordereau(); }},
                    {"annuler", "Retour", [this] { Retour(); }}});

    Regle_date(Text1, Message_si_invalide::DateIncorrecte);
    Ordre_saisie(*this, {&Text1});  // Enter leaves the date as Tab does
    // A single click only moves the highlight; ticking needs the double click.
    Grid1.Click = [this] { Liste.Surligner(Grid1.Row()); };
    Grid1.DblClick = [this] {
        Liste.Surligner(Grid1.Row());
        Basculer_ligne();
    };
}

// Each load resets the date to today and lists the queue afresh, which also clears every tick and
// total.
void Composition_bordereau::Form_Load() {
    forms::Centrer_form(*this);
    Caption(" ");
    Liste.Disposer();
    Text1.Text(rt::Date::today().dmy());
    Lister_depenses_a_mandater();
}

// The trailing blank matches the one put after the queue total in Lister_depenses_a_mandater.
std::string Composition_bordereau::Texte_montant(int64_t centimes) const {
    return rt::Format_centimes(centimes, forms::Masque_montant) + " ";
}

void Composition_bordereau::Lister_depenses_a_mandater() {
    // Counters are reset because every new row arrives unticked ("0"); old counts would describe
    // lines no longer listed.
    nombre_coches_ = 0;
    total_coche_ = 0;
    total_file_ = {};
    lignes_ = Depenses_a_mandater(genre_);
    centimes_.assign(lignes_.size(), 0);
    Liste.Vider();
    for (size_t k = 0; k < lignes_.size(); ++k) {
        const Depense_a_mandater& d = lignes_[k];
        // centimes_ stays parallel to lignes_ by index; a row whose amount gives no centimes
        // counts 0 toward the ticked total.
        centimes_[k] = rt::Centimes(d.montant).value_or(0);  // a line out of reach is refused on a slip
        // total_file_ sums the stored amounts apart from centimes_; Label4(2) stays blank while
        // that sum is null.
        total_file_.Ajouter(d.montant);
        Liste.Ajouter(Cellules(d, int(k)), d.num, {"0"});
    }
    Liste.Surligner(0);
    Label4(2).Caption(total_file_.nulle() ? "" : rt::Format_somme(total_file_.centimes(), forms::Masque_montant) + " ");
    Afficher_totaux();
}

int Composition_bordereau::Ligne_courante() const {
    const int r = Grid1.Row();
    // Any row outside lignes_, including every row of an empty grid, gives -1, which callers test
    // before indexing.
    return r >= 0 && r < int(lignes_.size()) ? r : -1;
}

// Expects a row within lignes_; the message counts from 1, so row 0 is reported as "Ligne N°1".
bool Composition_bordereau::Mandatable(int ligne) const {
    const std::string& refus = lignes_[size_t(ligne)].refus;
    if (refus.empty()) return true;
    forms::MsgBox("Ligne N°" + rt::Str(ligne + 1) + " : " + refus + ".\nCette dépense ne peut pas être mise sur un bordereau.",
                  forms::vbCritical, Attention);
    return false;
}

void Composition_bordereau::Afficher_totaux() {
    Label4(19).Caption(nombre_coches_ > 0 ? rt::Str(nombre_coches_) : "");
    Label4(8).Caption(nombre_coches_ > 0 ? Texte_montant(total_coche_) : "");
}

// A row already ticked is left alone, so nothing is counted twice: rows of 1500 and 2500 centimes
// ticked give 2 and 4000, and ticking the first again still leaves 4000.
void Composition_bordereau::Cocher_rang(int ligne) {
    if (Cochee(ligne)) return;
    List2.List(ligne, "1");
    ++nombre_coches_;
    total_coche_ += centimes_[size_t(ligne)];
    Remplir_cellules_cochees(ligne);
    Afficher_totaux();
}

// The same guard lets Decocher_tout run over every row, ticked or not.
void Composition_bordereau::Decocher_rang(int ligne) {
    if (!Cochee(ligne)) return;
    List2.List(ligne, "0");
    --nombre_coches_;
    total_coche_ -= centimes_[size_t(ligne)];
    Vider_cellules_cochees(ligne);
    Afficher_totaux();
}

void Composition_bordereau::Decocher_ligne() {
    const int r = Ligne_courante();
    if (r >= 0) Decocher_rang(r);
}

// Unticking goes straight to Decocher_rang, while ticking goes through the derived window's
// Cocher_ligne.
void Composition_bordereau::Basculer_ligne() {
    const int r = Ligne_courante();
    if (r < 0) return;
    if (Cochee(r))
        Decocher_rang(r);
    else
        Cocher_ligne();
}

// Refused rows are skipped by their refus text instead of Mandatable, so the clerk gets one
// summary box rather than one per row; three refused rows give "3 lignes restent décochées".
void Composition_bordereau::Cocher_tout() {
    int refusees = 0;
    for (size_t k = 0; k < lignes_.size(); ++k) {
        if (!lignes_[k].refus.empty()) {
            ++refusees;
            continue;
        }
        Cocher_rang(int(k));
    }
    if (refusees > 0)
        forms::MsgBox(rt::Nombre_texte(refusees) +
                          (refusees == 1 ? " ligne reste décochée" : " lignes restent décochées") +
                          " : bénéficiaire ou article introuvable, ou compte CCP qui ne tient pas dans le fichier de "
                          "virement.\nUn double clic sur une ligne en donne la raison.",
                      forms::vbExclamation, Attention);
}

void Composition_bordereau::Decocher_tout() {
    for (size_t k = 0; k < lignes_.size(); ++k) Decocher_rang(int(k));
}

// The count is checked before the date, so an empty slip is reported as such even when its date is
// also wrong.
bool Composition_bordereau::Controle_bordereau() {
    if (nombre_coches_ == 0) {
        forms::MsgBox("Aucune dépense sur ce bordereau", forms::vbCritical, Attention);
        return false;
    }
    if (!forms::Date_acceptee(rt::Trim(Text1.Text()))) {
        forms::Refuser(Text1, "Date incorrecte", forms::vbCritical, Attention);
        return false;
    }
    return true;
}

// The year comes from the typed date; Valider calls this only after Controle_bordereau has
// accepted it.
int64_t Composition_bordereau::Numero_bordereau_suivant() {
    return ccp::Numero_bordereau_suivant(forms::Annee_de(rt::Trim(Text1.Text())));
}

void Composition_bordereau::Valider() {
    if (!Controle_bordereau()) return;
    Label4(11).Caption(rt::Str(Numero_bordereau_suivant()));
    Label4(12).Caption(rt::Trim(Text1.Text()));
    Label4(14).Caption(rt::Str(nombre_coches_));
    // The total is copied from Label4(8), which Afficher_totaux filled from total_coche_.
    Label4(16).Caption(Label4(8).Caption());
    // Disabling the main panel freezes ticks and date while the confirmation shows; Retour enables
    // it again.
    SSPanel1.Enabled(false);
    SSPanel2.Visible(true);
}

void Composition_bordereau::Retour() {
    SSPanel2.Visible(false);
    SSPanel1.Enabled(true);
}

Ligne_nouveau_bordereau Composition_bordereau::Ligne_du_bordereau(int ligne) {
    // Slip lines are numbered from 1 in grid order, each carrying the row's key from List1.
    return {Liste.Cle(ligne), long(ligne + 1), {}};
}

void Composition_bordereau::Enregistrer_bordereau() {
    store::Etat& e = store::etat();
    Nouveau_bordereau b;
    b.genre = genre_;
    // A date that no longer parses falls back to a default rt::Date; Controle_bordereau accepted
    // it at validation.
    b.date = forms::Date_saisie(rt::Trim(Text1.Text())).value_or(rt::Date{});
    for (size_t k = 0; k < lignes_.size(); ++k)
        if (Cochee(int(k))) b.lignes.push_back(Ligne_du_bordereau(int(k)));

    const Bordereau_enregistre r = ccp::Enregistrer_bordereau(b);
    if (r.ok) {
        forms::MsgBox("Bordereau sauvegardé avec succès", forms::vbInformation, Titre);
        // The caller reads Retour_dialogue once the window has unloaded, which it does on success
        // and on failure alike.
        e.Retour_dialogue = 22;
    } else {
        forms::MsgBox(r.Message_echec(), forms::vbCritical, Titre);
        e.Retour_dialogue = 0;
    }
    Unload();
}

void Composition_bordereau::Quitter() {
    // Quitting sends no slip and sets the same answer as a failed save.
    store::etat().Retour_dialogue = 0;
    Unload();
}

}  // namespace ccp
