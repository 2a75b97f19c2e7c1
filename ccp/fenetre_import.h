// What the two debit-import windows share (Prelevmt for the Alger CCP file,
// Prelv_DE for the D.E. file): the file panel, the lines of the file loaded
// with their flags, counters and total, the save of the clean lines as
// repayments, the history of the files imported, and the prints of all lines
// or of the flagged ones through F_CCP.RPT. The work is the import core's
// (ccp/import.h); the window shows it.
//
// Opened from the main menu with nothing in hand; gives nothing back. French
// captions only.
#pragma once

#include <string>

#include "ccp/import.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace ccp {

class Fenetre_import : public forms::Form {
public:
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // 10 the path; 21, 23, 24, 26 counters; 2 the total
    forms::TabControl SSTab1{*this, "SSTab1", 2};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // titles and counter captions
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 3 ZOOM, 0 Sauveg., 1 Imprimer, 2 and 4 Quitter
    forms::Tableau<forms::Label> Label8{*this, "Label8"};  // their captions
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles of both grids
    forms::Grid Grid1{SSTab1.Page(0), "Grid1"};
    forms::ListBox List1{SSTab1.Page(0), "List1"};  // each line's account
    forms::Grille_liste Liste1;
    forms::Grid Grid2{SSTab1.Page(1), "Grid2"};
    forms::ListBox List2{SSTab1.Page(1), "List2"};  // each history row's Num
    forms::Grille_liste Liste2;
    reports::Report Report1;

    // The file panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Tableau<forms::Label> Label6{*this, "Label6"};
    forms::Label Chemin{SSPanel2, "Chemin"};  // the folder shown
    forms::Image Image4{SSPanel2, "Image4"};  // up one folder
    forms::DirListBox Dir1{SSPanel2, "Dir1"};
    forms::FileListBox File1{SSPanel2, "File1"};
    forms::Tableau<forms::OptionButton> SSOption1{*this, "SSOption1"};  // "*.TXT", "*.*"
    forms::Choix_fichier Origine_fichier;
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // load, close

    // The print panel.
    forms::Panel SSPanel3{*this, "SSPanel3"};
    forms::Label Label7{SSPanel3, "Label7"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};  // all lines, flagged lines
    forms::Tableau<forms::Image> Image3{*this, "Image3"};           // print, close

    void Charger();
    void Enregistrer();
    void Imprimer();
    void Lister_fichiers_archives();
    void Montrer_choix();
    void Fermer_choix();
    void Montrer_impression();
    void Fermer_impression();

    const Import_prelevements& Import() const { return import_; }

protected:
    Fenetre_import(std::string nom, Origine origine, const std::string& titre_origine);

    void Form_Load() override;

private:
    void Afficher_lignes();
    void Afficher_compteurs();
    void Activer_sauvegarde();

    const Origine origine_;
    Import_prelevements import_;
};

}  // namespace ccp
