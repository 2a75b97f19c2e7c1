// F23A, F23B, F23C: the detailed lists of aids and allowances, of loans and of
// repayments. One window with three settings (Liste_detaillee), each opened
// with no argument by the main window when its kind holds a row.
//
// The selection panel filters the rows of the kind by period ("Dates"), article
// ("Chapitre/Article"), slip number ("Bordereau", aids and loans) and fiscal
// year ("Exercice"). The grid shows the rows in date order with their article
// and beneficiary (at most 16 351 of them: the display cap); the amount before
// the period counts, only when "Dates" is ticked, the rows of the same article,
// slip and fiscal-year conditions dated before its start; the total is that
// amount and every selected row. ZOOM opens the read-only card on the row's
// beneficiary; the print lists every selected row with the figures shown.
//
// The windows keep their French captions; with Langue 1 the article label and
// the names show their Arabic fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lists/detail.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace lists {

// What tells the three lists apart.
struct Reglage_liste {
    Nature_liste nature;
    const char* nom;                 // the window's name
    const char* anterieur;           // caption before the amount before the period
    const char* total;               // caption before the total
    const char* titre_initial;       // the title label until the first list
    const char* titre_ecran;         // first line of the title
    const char* periode_ecran;       // words before the dates of the title
    const char* titre_imprime;       // textes ch4
    const char* periode_imprimee;    // words before the dates of ch5
    const char* modele;              // the report template
    int largeur_numero;              // width of column 0
    const char* titre_noms;          // the title over the two name columns
};

const Reglage_liste& Reglage_de(Nature_liste n);

class Liste_detaillee : public forms::Form {
public:
    forms::Label Label1{*this, "Label1"};                  // the title
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles (9, 10 the group titles), "Date"
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 0 today; 1 and 2 the period
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};  // the key of each row
    forms::ListBox List3{*this, "List3"};  // the row's beneficiary, "-1" when none
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // 7/8 before the period, 12/13 the total
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 Filtrer, 1 Imprimer, 2 Quitter, 3 ZOOM
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // their captions
    // The selection panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Label Label6{SSPanel1, "Label6"};  // "  Sélection . . . "
    forms::CheckBox SSCheck1{SSPanel1, "SSCheck1"};  // "Dates"
    forms::CheckBox SSCheck2{SSPanel1, "SSCheck2"};  // "Chapitre/Article"
    forms::CheckBox SSCheck3{SSPanel1, "SSCheck3"};  // "Bordereau" (aids and loans)
    forms::CheckBox SSCheck4{SSPanel1, "SSCheck4"};  // "Exercice"
    forms::Frame SSFrame1{SSPanel1, "SSFrame1"};     // the period
    forms::Frame SSFrame2{SSPanel1, "SSFrame2"};     // chapter and article
    forms::Frame SSFrame3{SSPanel1, "SSFrame3"};     // slip number
    forms::Tableau<forms::Label> Label5{*this, "Label5"};    // captions of the panel
    forms::Tableau<forms::ListBox> List2{*this, "List2"};    // 0 chapters, 1 articles
    forms::Tableau<forms::ListBox> List22{*this, "List22"};  // their keys
    forms::TextBox Text2{SSFrame3, "Text2"};                 // slip number
    forms::TextBox Text3{SSPanel1, "Text3"};                 // fiscal year
    forms::Tableau<forms::Image> Image2{*this, "Image2"};    // 0 apply, 1 close
    reports::Report Report1;

    forms::Grille_liste Liste;

    explicit Liste_detaillee(Nature_liste nature);

    const Reglage_liste& Reglage() const { return reglage_; }

    bool Controle_periode();
    void Preparer_grille();
    void Lister_chapitres();
    void Lister();                 // Lister_aides, Lister_prets, Lister_remboursements
    // Filtrer_aides ...: lists the rows `f` selects; false, after its message,
    // when it selects none (the list on screen stays).
    bool Filtrer(const Filtre_detail& f);
    void Imprimer_liste();         // Imprimer_liste_aides ...
    void Ouvrir_selection();
    void Fermer_selection();
    void Appliquer();
    void Zoom();

    // The filter in force (the last one that listed rows) and its sums.
    const Filtre_detail& Filtre_en_vigueur() const { return filtre_; }
    const std::optional<Sommes_detail>& Sommes() const { return sommes_; }
    int Ligne_choisie() const { return ligne_; }

protected:
    void Form_Load() override;

private:
    void Choisir_ligne(int ligne);
    void Choisir_chapitre();
    forms::Liste_cles Chapitres() { return {List2(0), List22(0)}; }
    forms::Liste_cles Articles() { return {List2(1), List22(1)}; }

    const Reglage_liste& reglage_;
    // The period of the boxes last accepted, the filter in force, its sums.
    std::optional<rt::Date> debut_, fin_;
    Filtre_detail filtre_;
    std::optional<Sommes_detail> sommes_;
    int ligne_ = 0;
};

class F23A : public Liste_detaillee {
public:
    F23A() : Liste_detaillee(Nature_liste::Aides) {}
};
class F23B : public Liste_detaillee {
public:
    F23B() : Liste_detaillee(Nature_liste::Prets) {}
};
class F23C : public Liste_detaillee {
public:
    F23C() : Liste_detaillee(Nature_liste::Remboursements) {}
};

}  // namespace lists
