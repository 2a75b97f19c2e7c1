// Articles: the budget articles (table Articles), chapter by chapter. The clerk
// chooses a chapter, sees its articles, and adds, modifies or deletes them. An
// article named by a receipt or an expense cannot be deleted.
#pragma once

#include "budget/liste_reference.h"

namespace budget {

class Articles : public Liste_reference {
public:
    forms::Label Label7{*this, "Label7"};  // "Chapitre" before the chooser
    forms::ComboBox Combo1{*this, "Combo1"};
    forms::Label Label3{*this, "Label3"};  // the chosen chapter's label; its key in the tag
    forms::ListBox List1{*this, "List1"};  // chapter labels, same index as Combo1
    forms::ListBox List3{*this, "List3"};  // chapter keys, same index as Combo1
    forms::Liste_cles Chapitres{Combo1, List3, {&List1}};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // column titles
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // Label1(2) the state, 3 to 6 box titles

    Articles();

    void Choisir_chapitre(int i);
    void Afficher_article();
    void Preparer_nouvel_article() { Nouveau(); }

protected:
    forms::Label& Etiquette_etat() override { return Label1(2); }
    void Remplir() override;
    bool Rendre_courant(int64_t cle) override;
    void Afficher_courant() override { Afficher_article(); }
    std::vector<std::string> Enregistrer(bool nouveau, int64_t& cle) override;
    bool Suppression_autorisee(int64_t cle) override;
    void Supprimer_courant() override;
    void Boutons_affiches(bool affiches) override { Combo1.Enabled(affiches); }
};

}  // namespace budget
