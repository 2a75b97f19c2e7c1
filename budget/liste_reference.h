// The reference-list window: a small table listed in a grid, whose rows the
// clerk adds, modifies and deletes through an edit panel. The chapters,
// articles and job-functions windows are written on it; the Daïras and
// establishments windows follow the same outline.
//
// What the class holds:
// - the heading panel SSPanel3 over its dark shadow label;
// - four picture buttons Crecettes(0..3) ("Nouveau", "Modifier", "Supprimer",
//   "Quitter") with their caption labels Label4(0..3) (forms::Boutons);
// - the grid Grid1 (no fixed row or column) and the hidden key list List2: row
//   i of the grid shows the record whose key is entry i of the list (Lignes);
// - the edit panel SSPanel2, hidden at load, with the boxes Text1 (loaded by
//   the window), its state label (given by the window), the validate picture
//   Image1(0) and the cancel picture Image1(1);
// - Enter in a box of the panel goes to the next box still empty in the
//   session's reading order, and validates once every box is filled;
// - the states List, New entry and Modification, the selected row, and the
//   selected key in the public Numero_travail.
//
// A window derived from it declares its columns and their titles (Lignes),
// places its own boxes and labels in its constructor, and supplies the hooks
// below: how the list is filled, how a
// key becomes the current record, what is shown in the boxes, how a record is
// written and deleted, what guards a deletion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace budget {

class Liste_reference : public forms::Form {
public:
    enum class Mode { Liste, Nouveau, Modification };

    // What differs from one reference window to the next.
    struct Modele {
        std::string Titre_fr, Titre_ar;             // heading
        std::string Etat_nouveau_ar, Etat_modifier_ar;  // the state label in Arabic
        // Clicks on the grid are ignored during a new entry (else they load the
        // clicked row into the boxes, replacing what was typed).
        bool Grille_ignoree_en_saisie = false;
        // At load on an empty list "Modifier" and "Supprimer" are hidden.
        bool Masquer_si_vide = false;
    };

    forms::Label Label5{*this, "Label5"};  // the heading's shadow
    forms::Panel SSPanel3{*this, "SSPanel3"};
    forms::Tableau<forms::Image> Crecettes{*this, "Crecettes"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List2{*this, "List2"};
    forms::Grille_liste Lignes{Grid1, List2};
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Label Label6{*this, "Label6"};  // the state label's shadow
    forms::Tableau<forms::Image> Image1{*this, "Image1"};

    Liste_reference(std::string nom, Modele modele, int largeur, int hauteur_grille);

    Mode mode() const { return mode_; }
    // The selected row (-1 before any selection).
    int Ligne_choisie() const { return ligne_; }

    // The operations, as the buttons and the grid run them.
    void Nouveau();
    void Modifier();
    void Supprimer();
    void Valider();
    void Annuler();
    // A click on a grid row: the row becomes the selected row, its key the
    // selected key and its record the current record, shown in the boxes.
    // True when the record was found.
    bool Selectionner_ligne(int ligne);
    void Masquer_boutons();
    void Premiere_boite();
    void Afficher_boutons();

protected:
    // The window's own parts.
    virtual forms::Label& Etiquette_etat() = 0;
    // Fills the list at load (the chapter chooser of the articles window first).
    virtual void Remplir() = 0;
    // Makes the record of that key current; false when none has it.
    virtual bool Rendre_courant(int64_t cle) = 0;
    // Copies the current record into the boxes.
    virtual void Afficher_courant() = 0;
    // Writes the boxes: a new record (after reopening the database) or the
    // current one. Returns the cells of its grid row and leaves its key in `cle`.
    virtual std::vector<std::string> Enregistrer(bool nouveau, int64_t& cle) = 0;
    // False (after its own message, if any) when the record may not be deleted.
    virtual bool Suppression_autorisee(int64_t cle) = 0;
    // The question asked before a deletion; true on Yes.
    virtual bool Confirmer_suppression();
    virtual void Supprimer_courant() = 0;
    // Told when the buttons are hidden (false) or shown again (true).
    virtual void Boutons_affiches(bool affiches) {}
    // The first box left blank, in the order of its index; null when every box is filled.
    forms::TextBox* Case_vide();

    void Message_suppression_refusee();
    // A click on the grid (a double click: then "Modifier"): its row shown,
    // asking first where it would replace an entry typed.
    void Clic_grille(bool double_clic);

    void Form_Load() override;

    Mode mode_ = Mode::Liste;
    int ligne_ = -1;

private:
    Modele modele_;
    bool entree_reglee_ = false;  // Enter's round through the boxes, wired at the first load
};

}  // namespace budget
