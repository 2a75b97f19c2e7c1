// F_Passif: the register of earlier loans, granted before the fund kept its
// books here, each with what had been repaid and what remained. It writes only
// Passif, and AGENTS when a loan is typed for an account that no active
// beneficiary holds: a minimal card (account, key, names) is then made and the
// loan given to it, in the same transaction.
//
//     loans::F_Passif f;   // the main window's "Passif (Prêts antérieurs)"
//     f.Show(forms::vbModal);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loans/registre_dossiers.h"
#include "platform/dao/dao.h"

namespace loans {

class F_Passif : public Registre_dossiers {
public:
    forms::Tableau<forms::Label> Label5{*this, "Label5"};  // the entry panel's captions; 8 the key, 9 the balance
    forms::Tableau<forms::TextBox> Text3{*this, "Text3"};  // 0 CCP, 1 surname, 2 first name
    forms::Label Nom{SSPanel1, "Nom"};                     // the names of the beneficiary found
    forms::Label Prenom{SSPanel1, "Prenom"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};  // 0 date, 1 nature, 2 amount, 3 repaid
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // 0 save, 1 cancel, 2 the article picker

    // -1 while the panel adds a loan, 0 while it changes one.
    int Mode_saisie = 0;

    F_Passif();

    void Nouveau() override;
    void Modifier() override;
    void Supprimer() override;
    void Imprimer() override;

    void Lister_passif();
    void Vider_saisie();
    bool Afficher_passif();
    // The look-up of the account box: true when an active beneficiary holds it.
    bool Chercher_par_ccp();
    void Enregistrer();

    // The beneficiary of the panel's loan (-1 none) and its article.
    int64_t Agent_saisi() const { return agent_; }

protected:
    void Charger() override;
    bool Filtrer(const forms::Periode_saisie& p) override;

private:
    int64_t agent_ = -1;
    std::string ccp_agent_;  // the account for which agent_ was found
    int64_t article_ = -1;
    int64_t num_modifie_ = 0;
    // The condition and values of the listed loans.
    std::string condition_;
    std::vector<dao::Variant> valeurs_;

    void Disposer_saisie();
    void Montrer_noms(const std::string& nom, const std::string& prenom);
    // No beneficiary for the panel's loan: the name boxes stand to be typed in.
    void Noms_a_taper();
    void Calculer_solde();
    std::vector<std::string> Cellules(int ligne, const std::string& date, std::string_view nom, std::string_view prenom,
                                      std::string_view objet, double montant, double remb, double solde) const;
};

}  // namespace loans
