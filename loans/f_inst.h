// F_Inst: the register of pending files ("Dossiers en instance"): requests
// that beneficiaries filed and that wait for a decision. The clerk lists,
// adds, changes and deletes files, narrows the list by day or period, nature
// and treatment, sorts it by date or by "Barême", and prints the files listed.
// Nothing here grants an aid or a loan: a granted request is only marked.
//
//     loans::F_Inst f;   // the main window's "Dossiers en instance"
//     f.Show(forms::vbModal);
//
// The beneficiary of a file is chosen in the search frame the card uses (by
// CCP account, or by name through the picker Form24B, opened by name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "beneficiaries/fiche/cadre_recherche.h"
#include "loans/registre_dossiers.h"
#include "platform/dao/dao.h"

namespace loans {

class F_Inst : public Registre_dossiers {
public:
    forms::Label Nom{SSPanel1, "Nom"};  // the chosen beneficiary's names; a click opens the search
    forms::Label Prenom{SSPanel1, "Prenom"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 0 date, 1 nature, 2 "Barême", 3 "Traité le"
    forms::Tableau<forms::OptionButton> Option3{*this, "Option3"};  // "Accord": 0 NON, 1 OUI
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 save, 1 close, 2 search, 3 nature
    // The search frame.
    forms::Frame SSFrame1{*this, "SSFrame1"};
    forms::TabControl SSTab1{SSFrame1, "SSTab1", 3};
    forms::TextBox Text3{SSTab1.Page(0), "Text3"};
    forms::Tableau<forms::TextBox> Text4{*this, "Text4"};
    forms::Tableau<forms::TextBox> Text5{*this, "Text5"};
    forms::Tableau<forms::Image> Image11{*this, "Image11"};
    forms::Tableau<forms::Image> Image8{*this, "Image8"};
    // The filter's treatment and order.
    forms::Frame Frame3{SSPanel2, "Frame3"};
    forms::Tableau<forms::OptionButton> SSOption1{*this, "SSOption1"};  // Ensemble, OUI, NON
    forms::Frame Frame4{SSPanel2, "Frame4"};
    forms::Tableau<forms::OptionButton> SSOption2{*this, "SSOption2"};  // La Date, Le Barême

    F_Inst();

    void Nouveau() override;
    void Modifier() override;
    void Supprimer() override;
    void Imprimer() override;

    void Lister_instances();
    void Vider_saisie();
    bool Afficher_instance();
    void Enregistrer_instance();

    // The search frame.
    void Ouvrir_recherche();
    void Fermer_recherche();
    void Accepter_ccp();
    void Chercher_noms(bool arabe);

    int64_t Agent_saisi() const { return agent_; }

protected:
    void Charger() override;
    bool Filtrer(const forms::Periode_saisie& p) override;

private:
    int64_t agent_ = 0;
    int64_t agent_avant_ = 0;  // the beneficiary of the file being changed
    int64_t article_ = -1;
    bool nouveau_ = true;
    std::string condition_;
    std::vector<dao::Variant> valeurs_;
    bool par_bareme_ = false;

    fiche::Cadre_recherche Cadre() { return {SSFrame1, SSTab1, Text3, Text4, Text5, Label1, Image11, Image8}; }
    void Disposer_saisie();
    void Disposer_filtre();
    // The beneficiary of that key chosen for the file: false when he is gone.
    bool Choisir_agent(int64_t num);
};

}  // namespace loans
