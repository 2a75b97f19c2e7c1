// Commne: the establishments (table Communes) to which the beneficiaries
// belong: a French and an Arabic name, the Daïra in which each lies, a level
// and a creation rank (`ordre`, written once, never renumbered). An
// establishment with which a beneficiary is registered cannot be deleted.
#pragma once

#include "budget/liste_cadre.h"
#include "platform/dao/dao.h"
#include "store/base.h"

namespace budget {

class Commne : public Liste_cadre {
public:
    forms::Label Label6{*this, "Label6"};     // "الـدائـرة" over the chooser
    forms::ComboBox Combo1{*this, "Combo1"};  // the Daïras' Arabic names, in French-name order
    forms::ListBox List2{*this, "List2"};     // their keys, at the same indexes
    forms::Liste_cles Choix_dairas{Combo1, List2};
    forms::Label Label7{*this, "Label7"};     // "Niveau" over the options
    forms::Frame Frame1{*this, "Frame1"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};  // the five levels

    Commne();

    // The establishments, by French name, are the list result (Liste).
    dao::Recordset Dairas;   // the Daïras, by French name

    // The text of a level (0 to 4); "" for any other value.
    static std::string Texte_niveau(int64_t niveau);

    void Lister_etablissements();
    bool Afficher_etablissement();
    void Rouvrir_etablissements();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};

protected:
    void Placer() override;
    void Charger() override;
    bool Afficher_courant() override { return Afficher_etablissement(); }
    forms::Control* Champ_manquant() override;
    std::vector<std::string> Enregistrer(bool nouveau, int64_t& cle) override;
    void Enregistrement_fait() override;
    bool Suppression_autorisee(int64_t cle) override;
    void Vider_saisie() override;

private:
    int Niveau_choisi();
};

}  // namespace budget
