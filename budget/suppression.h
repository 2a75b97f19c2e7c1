// The two deletion windows, receipts (Suppr_1) and operating expenses
// (Suppr_2), are twins: the whole list of the rows in date order, one row
// selected, deleted after a question; the window stays open for further
// deletions and closes itself when the list is empty. They keep their French
// captions whatever the interface language.
//
// Nothing but the one row is written: the available credit of its article is
// computed from the rows every time, so it follows by itself.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"

namespace budget {

class Suppression_lignes : public forms::Form {
public:
    // What differs between the two windows.
    struct Description {
        std::string Nom;
        std::string Titre_barre;    // the title bar
        std::string Titre;          // the heading inside the window
        std::string Requete;        // the list query
        std::vector<int> Colonnes;  // column widths (the last one only with Avec_objet)
        std::string Message_vide;   // said when the list is empty, before closing
        bool Avec_objet = false;    // a fifth column: the label of the article
    };

    forms::Label Label1{*this, "Label1"};  // the heading
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};  // the key of each grid row
    forms::Grille_liste Lignes{Grid1, List1};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 deletes, 1 closes

    explicit Suppression_lignes(Description d);

    // The list result, kept open; the deletion goes through it.
    dao::Recordset Liste;

    // The selected row: -1 until the list is first filled.
    int Ligne_choisie() const { return ligne_; }

    // (Re)builds the grid and the key list; false when the list was empty
    // (the window has then said so and closed).
    bool Lister();
    void Supprimer_ligne();
    void Selectionner_ligne(int ligne);

protected:
    // False (after its own message) when the row may not be deleted; the list
    // result stands on the row.
    virtual bool Suppression_autorisee() { return true; }

    void Form_Load() override;

private:

    Description d_;
    int ligne_ = -1;
    // The look-ups read at load: chapter codes, article codes and labels.
    std::unordered_map<int64_t, std::string> chapitres_;
    std::unordered_map<int64_t, std::pair<std::string, std::string>> articles_;
};

}  // namespace budget
