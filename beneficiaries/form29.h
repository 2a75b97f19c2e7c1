// Form29: the registration of new beneficiaries, one after another. The clerk
// types an identity and saves it; the form is cleared for the next one and the
// grid at the bottom lists the registrations of this opening. Each one may get
// a first pending file on the article chosen in Q_Art (the choice stays for
// the next ones until the picker is cancelled). The last registrations can be
// undone one by one, last first.
//
//     beneficiaries::Form29 f;   // the main window's "Nouveaux"
//     f.Show(forms::vbModal);
//
// The beneficiary's row and his first pending file are written together
// (Inscrire_agent); the counters and the grid follow only a write that
// succeeded. An undo removes the key that the last registration's insert
// returned, with its pending files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/forms.h"

namespace beneficiaries {

class Form29 : public forms::Form {
public:
    forms::Frame SSFrame1{*this, "SSFrame1"};
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::TextBox> Text2{*this, "Text2"};
    forms::TextBox Text3{SSFrame1, "Text3"};  // date of the first pending file
    forms::Tableau<forms::OptionButton> SSOption1{*this, "SSOption1"};
    forms::ComboBox Combo1{SSFrame1, "Combo1"};  // Daïras with an establishment
    forms::ComboBox Combo2{SSFrame1, "Combo2"};  // establishments of the Daïra
    forms::ComboBox Combo3{SSFrame1, "Combo3"};  // functions
    forms::ListBox List1{*this, "List1"};
    forms::ListBox List2{*this, "List2"};
    forms::ListBox List3{*this, "List3"};
    forms::Tableau<forms::Label> LART{*this, "LART"};  // code and label of the article; its key in LART(1)'s tag
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // grid titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::Liste_cles Dairas{Combo1, List1};
    forms::Liste_cles Etablissements{Combo2, List2};
    forms::Liste_cles Fonctions{Combo3, List3};
    // The names, twenty letters each, widened up to them as far as the grid has room.
    forms::Grille_liste Inscrits{Grid1,
                                 {{620, forms::vbLeftJustify},
                                  forms::Colonne_abregee(1780, 20),
                                  forms::Colonne_abregee(1780, 20),
                                  forms::Colonne_abregee(1780, 20, forms::vbRightJustify),
                                  forms::Colonne_abregee(1780, 20, forms::vbRightJustify)}};

    Form29();

    void Remplir_listes_saisie();
    void Choisir_daira();
    void Vider_saisie();
    void Choisir_article();
    void Copier_noms(bool vers_arabe);
    // The CCP box left: a number held by any beneficiary empties it.
    void Controler_ccp_saisi();
    // True, after the holder's message, when a beneficiary (struck off or not) holds the number.
    static bool Controle_ccp_existant(int64_t numero);
    void Enregistrer_beneficiaire();
    void Supprimer_dernier();
    void Selectionner_dernier();

    // The keys registered in this opening and not undone, in order.
    const std::vector<int64_t>& Inscrits_ouverture() const { return inscrits_; }

protected:
    void Form_Load() override;

private:
    std::vector<int64_t> inscrits_;
    void Disposer();
    void Relier_saisie();
    void Numeroter(const std::string& debut);
};

}  // namespace beneficiaries
