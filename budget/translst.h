// Translst: the list of every credit transfer between two articles, by date
// and key; deleting one transfer, recording a new one (Transf_2) and the print
// "A_ListeB.RPT". The list's date is the day the window opened.
#pragma once

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace budget {

class Translst : public forms::Form {
public:
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // 0 title, 6 its shadow (caption: the list's date)
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 Nouveau, 1 Imprimer, 2 Supprimer, 3 Quitter
    forms::Tableau<forms::Label> Label3{*this, "Label3"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles 0..6, 7 and 8 the groups
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};   // transfer keys, same index as the rows
    forms::ListBox Source{*this, "Source"}; // their origin articles
    // The articles' codes (twelve letters) and labels (forty) show whole; the
    // window and its grid are wider by what they take beyond 830 and 3600 twips.
    static constexpr int Largeur_code = forms::Largeur_colonne_champ(12);
    static constexpr int Largeur_libelle = forms::Largeur_colonne_champ(40);
    static constexpr int Elargissement = 2 * (Largeur_code - 830) + 2 * (Largeur_libelle - 3600);
    forms::Grille_liste Transferts{Grid1, List1,
                                   {{500, forms::vbCenter},
                                    {1100, forms::vbCenter},
                                    {Largeur_code, forms::vbCenter},
                                    {Largeur_libelle},
                                    {1420, forms::vbRightJustify, forms::Masque_cumul + " "},
                                    {Largeur_code, forms::vbCenter},
                                    {Largeur_libelle}},
                                   {&Source}};

    reports::Report Report1;

    Translst();

    void Preparer_grille();
    void Lister_transferts();
    void Supprimer_transfert();
    void Nouveau();
    void Imprimer_transferts();

    int Ligne_choisie() const { return ligne_; }

protected:
    void Form_Load() override;

private:
    void Choisir_ligne(int ligne);
    // False (after saying why) when deleting the transfer would leave the article
    // it fed with a credit below zero.
    bool Suppression_autorisee(int64_t num);
    int ligne_ = 0;
};

}  // namespace budget
