// What the two slip compositions share (BDetail for aids and loans, BDetail2
// for operating expenses): the main panel with the slip date, the ticked count,
// the queue grid with its key list and tick list and the two totals; the
// confirmation panel with the slip number; the checks before it opens; the save
// through the slip service (ccp/bordereau.h), whole or not at all.
//
// A window derives from it, lays out its own columns, pictures and titles, and
// fills the cells that ticking a line sets (Remplir_cellules_cochees) and
// empties (Vider_cellules_cochees). Ticked totals are summed in centimes from
// the stored amounts, never read back from the cells.
//
// Answers in Retour_dialogue: 22 after a saved slip, 0 after quitting or a
// failed save; closing from the title bar leaves it as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ccp/bordereau.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"

namespace ccp {

class Composition_bordereau : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::TextBox Text1{SSPanel1, "Text1"};  // the slip date
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Grid Grid1{SSPanel1, "Grid1"};
    forms::ListBox List1{SSPanel1, "List1"};  // the key of each row
    forms::ListBox List2{SSPanel1, "List2"};  // "1" ticked, "0" not
    forms::Grille_liste Liste;
    // The confirmation panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Label Titre2{SSPanel2, "Titre2"};  // "Confirmation", at the panel's top
    forms::Shape Shape1{SSPanel2, "Shape1"};
    forms::Tableau<forms::Image> Image2{*this, "Image2"};

    // The queue, listed afresh.
    void Lister_depenses_a_mandater();
    // The current row (Grid1.Row()) ticked or unticked.
    virtual void Cocher_ligne() = 0;
    void Decocher_ligne();
    // Ticks every line that may go on a slip, says which may not.
    void Cocher_tout();
    void Decocher_tout();
    // Ticks or unticks the current row (a double click).
    void Basculer_ligne();
    // The checks of "validate": a ticked line, a date that a calendar holds.
    bool Controle_bordereau();
    int64_t Numero_bordereau_suivant();
    // "validate": the checks, then the confirmation panel.
    void Valider();
    // "back": the main panel again, ticks unchanged.
    void Retour();
    void Enregistrer_bordereau();
    void Quitter();

    bool Cochee(int ligne) const { return List2.List(ligne) == "1"; }
    int Nombre_coches() const { return nombre_coches_; }
    int64_t Total_coche() const { return total_coche_; }    // centimes
    const rt::Somme_centimes& Total_file() const { return total_file_; }
    const std::vector<Depense_a_mandater>& Lignes() const { return lignes_; }

protected:
    // The window lays out its grid, pictures and titles and wires its pictures.
    Composition_bordereau(std::string nom, Genre_bordereau genre, std::vector<forms::Colonne> colonnes);

    void Form_Load() override;

    // The grid row of an expense of the queue (row number `ligne`, from 0).
    virtual std::vector<std::string> Cellules(const Depense_a_mandater& d, int ligne) = 0;
    // The cells a tick sets on row `ligne`, and empties on untick.
    virtual void Remplir_cellules_cochees(int ligne) = 0;
    virtual void Vider_cellules_cochees(int ligne) = 0;
    // The line of the new slip that row `ligne` gives.
    virtual Ligne_nouveau_bordereau Ligne_du_bordereau(int ligne);

    // Marks row `ligne` ticked: flag, count, total, cells.
    void Cocher_rang(int ligne);
    void Decocher_rang(int ligne);
    // The row may go on a slip; otherwise the clerk is told why.
    bool Mandatable(int ligne) const;
    void Afficher_totaux();
    std::string Texte_montant(int64_t centimes) const;
    // The current row, -1 when the grid lists nothing.
    int Ligne_courante() const;

    const Genre_bordereau genre_;
    std::vector<Depense_a_mandater> lignes_;
    std::vector<int64_t> centimes_;
    int nombre_coches_ = 0;
    int64_t total_coche_ = 0;
    rt::Somme_centimes total_file_;  // every expense of the queue, each as its cell shows it
};

}  // namespace ccp
