// F24B: the list of indebted beneficiaries, the active ones whose running
// debit is above 0, with their debit, credit and balance (credit - debit, cut
// to the cent). The clerk narrows it by sex and Daïra, orders it by name or
// CCP account, zooms on a beneficiary's read-only card and prints it through
// B_Liste.RPT, dated with the day of the date box.
//
// Opened with no argument by the main window when such a beneficiary exists;
// keeps its French captions; writes nothing but the report tables.
#pragma once

#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace lists {

class F24B : public forms::Form {
public:
    forms::Label Label1{*this, "Label1"};                  // "Liste des bénéficiaires"
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles, 9 "Date"
    forms::TextBox Text1{*this, "Text1"};                  // the date of the print
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};                  // the beneficiary of each row
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 ZOOM, 1 Filtrer, 2 Imprimer, 3 Quitter
    forms::Tableau<forms::Label> Label3{*this, "Label3"};  // their captions
    // The filter panel.
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Frame Frame1{SSPanel1, "Frame1"};                       // "(Sexe)"
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};  // Hommes, Femmes, Ensemble
    forms::CheckBox Check1{SSPanel1, "Check1"};                    // "Daïra"
    forms::ListBox List2{SSPanel1, "List2"};                       // the Daïras
    forms::ListBox List3{*this, "List3"};                          // their num
    forms::Frame Frame2{SSPanel1, "Frame2"};                       // the order
    forms::Tableau<forms::OptionButton> Option2{*this, "Option2"};  // Alphabétique, sur CCP
    forms::Tableau<forms::Image> Image2{*this, "Image2"};          // 0 validate, 1 close
    reports::Report Report1;

    forms::Grille_liste Liste;

    F24B();

    void Preparer_grille();
    void Lister_dairate();
    void Lister_beneficiaires(dao::Recordset& rs);
    void Filtrer_beneficiaires();
    void Imprimer_recapitulatif();
    void Zoom();

    // The print title: "Situation récapitulative", or " Daïra : " and the name
    // of the Daïra the list is filtered on.
    const std::string& Titre_impression() const { return titre_; }
    int Ligne_choisie() const { return ligne_; }

protected:
    void Form_Load() override;

private:
    void Choisir_ligne(int ligne);
    void Ouvrir_filtre();
    void Fermer_filtre();
    forms::Liste_cles Dairate() { return {List2, List3}; }

    std::string titre_;
    int ligne_ = 0;
    std::vector<double> soldes_;  // the balance of each row
};

}  // namespace lists
