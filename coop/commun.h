// Small pieces the shop's windows share.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"

namespace coop {

// The Arabic text trimmed, or the Latin one when the Arabic is blank (or Null).
std::string Texte_ou(const std::string& arabe, const std::string& latin);

// The heading of a print of the shop, in the first row of `textes` (added when
// the table has none): ch1 to ch3 the Latin identity lines 1, 2 and 4 trimmed,
// whatever the interface language, then ch4, ch5 ... the texts given.
void Ecrire_entete_coop(const std::vector<std::string>& suite);

// One picture button of a row: its index, its place across, its picture, its
// caption in both languages ("" for none: the caption stays French), and what a
// click on it does (nothing given: the array's own Click decides).
struct Bouton_pose {
    int Index;
    int X;
    std::string Image, Francais, Arabe = {};
    std::function<void()> Action = {};
};
// Loads the pictures (480 twips square, at height y) and their caption labels
// beside them (`largeur` wide) in the container, and makes them picture
// buttons; `reglage` may then set each one's hover behaviour. A button given an
// action runs it when clicked; the others leave the click to the array's Click.
void Poser_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                   forms::Conteneur& c, const std::vector<Bouton_pose>& boutons, int y, int largeur,
                   const std::function<void(forms::Bouton_image&)>& reglage = {});

// Runs a write of the shop; a failure of the database ("Erreur N° ", its
// number, a line feed and its description; critical icon, title "ATTENTION")
// is told and answers false. The write's own transaction has left the book
// as it was.
bool Sans_erreur(const std::function<void()>& ecriture);

// True when the query, with its values bound, finds a row.
bool Existe(const std::string& sql, std::vector<dao::Variant> valeurs);

// The selected row of a register's list and its record's key.
struct Selection {
    int Ligne = 0;
    int64_t Cle = 0;
};
// Selects listed row `ligne` (the whole row highlighted); nothing for a row
// without a key.
void Selectionner(forms::Grille_liste& liste, int ligne, Selection& s);
// Takes the selected row out of the list once its record is deleted. When no
// row is left the list keeps one empty row, disabled, and the answer is true;
// otherwise row 0 is selected.
bool Retirer_selection(forms::Grille_liste& liste, Selection& s);
// Fills a register's list from its recordset, one row a record keyed by its
// "num" (`cellules` gives the row of the current record by its index), and
// selects row 0. False, the list's grid disabled, when there is no record.
bool Lister_registre(forms::Grille_liste& liste, dao::Recordset& rs,
                     const std::function<std::vector<std::string>(int)>& cellules, Selection& s);
// Readies the register's recordset for a save: a new record added, or the
// selected one found and edited. The list row the record goes to, or nothing
// when the selected record is gone.
std::optional<int> Preparer_ecriture(dao::Recordset& rs, const forms::Grille_liste& liste, const Selection& s,
                                     bool nouveau);
// Once the record is updated: a new one gets its row at the end of the list,
// a modified one its row written again.
void Inscrire_ecriture(forms::Grille_liste& liste, const dao::Recordset& rs, int ligne,
                       const std::vector<std::string>& cellules, bool nouveau);
// Asks to confirm the deletion of the selected row; when the clerk agrees,
// deletes its record and takes the row out (Retirer_selection). True when no
// row is left.
bool Supprimer_selection(dao::Recordset& rs, forms::Grille_liste& liste, Selection& s);
// The edit frame shown over the list with its title; the list disabled.
void Montrer_cadre(forms::Frame& cadre, forms::Panel& titre, const std::string& legende, forms::Grid& liste);

// Shows the picture buttons (and their caption labels) for which `visible`
// answers true, hides the others.
void Montrer_boutons(forms::Tableau<forms::Image>& images, forms::Tableau<forms::Label>& etiquettes,
                     const std::function<bool(int)>& visible);

}  // namespace coop
