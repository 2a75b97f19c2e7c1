// The framed reference list: the Daïras and establishments windows. They have
// the outline of the reference-list window (heading over its shadow, four
// picture buttons with their caption labels, a grid over a hidden key list,
// an entry panel with a validate and a cancel picture) but run it their own
// way:
// - the entry frame opens over the button row; while it is open all four
//   buttons, "Quitter" included, are hidden and the grid is disabled;
// - the frame's title is a fixed French text (the window's new-entry title,
//   or "MODIFICATION"), whatever the interface language;
// - a click on a row only selects it; "Modifier" (or a double click) copies
//   the selected record into the boxes;
// - a new entry stays open after each valid save, for the next record; the
//   new row goes to the bottom of the grid and the selection does not move;
// - an empty table at load opens a new entry at once; an entry opens on the
//   Arabic name, where its keys begin: Enter goes from the Arabic name to the
//   French one, and from the French name validates; the Arabic box stands
//   left of the French one, so that Tab reads them in that order too;
// - a record can be deleted down to the last one; the question quotes the
//   row number and is titled "Confirmation"; "Saisie incomplète" is titled
//   "ATTENTION";
// - the key list is List1; the state is new entry or modification (also the
//   state while the frame is closed).
//
// Text1(0) is the Arabic name, Text1(1) the French name; the window loads them
// (with their titles) in its constructor and then calls Regler_clavier.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"

namespace budget {

class Liste_cadre : public forms::Form {
public:
    enum class Mode { Nouveau, Modification };

    struct Modele {
        std::string Titre_fr, Titre_ar;  // the heading
        std::string Titre_nouveau;       // the frame's title in a new entry
    };

    forms::Label Label5{*this, "Label5"};  // the heading's shadow
    forms::Panel SSPanel3{*this, "SSPanel3"};
    forms::Tableau<forms::Image> Crecettes{*this, "Crecettes"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles above the grid
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};
    forms::Grille_liste Lignes{Grid1, List1};
    forms::Panel SSPanel2{*this, "SSPanel2"};  // the entry frame
    forms::Panel SSPanel1{*this, "SSPanel1"};  // its title
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // titles of the boxes
    forms::Tableau<forms::Image> Image1{*this, "Image1"};

    // The list result (its records carry `num`, `denom`, `a_denom` and
    // `ordre`), through which records are added, modified and deleted.
    dao::Recordset Liste;

    // `colonnes`: the grid's columns and their titles; `hauteur_cadre`: the
    // height of the entry frame.
    Liste_cadre(std::string nom, Modele modele, int largeur, std::vector<forms::Colonne> colonnes,
                const std::vector<std::string>& titres, int hauteur_cadre);

    Mode mode() const { return mode_; }
    // The selected row: 0 until a row is clicked.
    int Ligne_choisie() const { return ligne_; }
    // The key of the selected row (0 when the list is empty).
    int64_t Cle_choisie() const;

    void Nouveau();
    void Modifier();
    void Supprimer();
    void Valider();
    void Annuler();
    // A click on a grid row: it becomes the selected row, nothing more.
    void Selectionner_ligne(int ligne);
    void Masquer_boutons();
    void Afficher_boutons();

protected:
    // Where the window opens (centred unless the window says otherwise).
    virtual void Placer();
    // Opens what the window reads besides its list, then lists (with
    // Ajouter_ligne, then Fin_de_liste).
    virtual void Charger() = 0;
    // Finds the selected record in the list result and copies it into the
    // frame; false when it is not found.
    virtual bool Afficher_courant() = 0;
    // The field the entry still lacks (the first blank name, by default), null
    // when it may be saved.
    virtual forms::Control* Champ_manquant();
    // Writes the entry: a new record (ordre from the key list) or the one
    // that Afficher_courant found. Returns the cells of its grid row and
    // leaves its key in `cle`.
    virtual std::vector<std::string> Enregistrer(bool nouveau, int64_t& cle) = 0;
    // Told once a record and its grid row are written.
    virtual void Enregistrement_fait() {}
    // False (after its own message) when the record may not be deleted.
    virtual bool Suppression_autorisee(int64_t cle) = 0;
    // Empties the boxes (the window may reset more of the frame).
    virtual void Vider_saisie();

    // Rules of the name boxes, once they are loaded: entering a box selects
    // its text; the French name takes a capital first letter; Enter in the
    // Arabic name goes to the French one, Enter in the French name validates;
    // Up and Down move between the two boxes. `autres`: the entry's other
    // fields (the establishment's Daïra and level), whose Enter goes on in the
    // window's reading order to the next field still empty and validates once
    // every field is filled: a list with nothing chosen is still to fill, an
    // option never is (Enter on it validates).
    void Regler_clavier(std::vector<forms::Control*> autres = {});
    // After the listing (Lignes.Ajouter): an empty list opens a new entry;
    // otherwise row 0 is selected.
    void Fin_de_liste();
    // Finds the selected record in Liste and copies its Arabic and French
    // names into the boxes; false when the list is empty or the record gone.
    bool Afficher_noms();
    // Writes the two names into Liste: on a new record (its `ordre` the count
    // of the list; Liste opened anew by the caller) or on the record that
    // Afficher_noms found; `autres` writes the window's own fields before the
    // update. Leaves Liste on the record and its key in `cle`.
    void Ecrire_noms(bool nouveau, int64_t& cle, const std::function<void()>& autres = {});

    void Form_Load() override;

    Mode mode_ = Mode::Modification;
    int ligne_ = 0;

private:
    void Supprimer_enregistrement(int64_t cle);

    Modele modele_;
};

}  // namespace budget
