// BDetail2: the composition of a payment slip of operating expenses. The
// expenses name nobody, so ticking a line opens the payee panel ("Complément")
// where the clerk types the CCP account, surname and first name of its payee;
// the save writes one Benefs row per line with the slip. At most 40 lines.
#pragma once

#include <vector>

#include "ccp/composition.h"

namespace ccp {

class BDetail2 : public Composition_bordereau {
public:
    // The payee panel.
    forms::Panel SSPanel3{*this, "SSPanel3"};
    forms::Label Titre3{SSPanel3, "Titre3"};  // "Complément", at the panel's top
    forms::Tableau<forms::TextBox> Text2{*this, "Text2"};  // account, surname, first name
    forms::Tableau<forms::Image> Image3{*this, "Image3"};

    static constexpr int Lignes_max = 40;

    BDetail2();

    // Opens the payee panel for the current row (when it may be ticked).
    void Cocher_ligne() override;
    // The payee panel's accept and cancel.
    void Accepter_beneficiaire();
    void Annuler_beneficiaire();

protected:
    void Form_Load() override;
    std::vector<std::string> Cellules(const Depense_a_mandater& d, int ligne) override;
    void Remplir_cellules_cochees(int ligne) override;
    void Vider_cellules_cochees(int ligne) override;
    Ligne_nouveau_bordereau Ligne_du_bordereau(int ligne) override;

private:
    void Fermer_panneau();

    std::vector<Beneficiaire_saisi> beneficiaires_;  // the payee of each ticked row
    int ligne_saisie_ = -1;                          // the row whose payee is being typed
};

}  // namespace ccp
