// What the two slip displays share (Aff_Bord for aids and loans, Aff_Brd2 for
// operating expenses): the slip's lines with their payees, the marks of the
// lines that get a transfer notice ("Avis V."), and the "Action . . ." panel
// that writes the CCP transfer file into a folder chosen in the "Destination"
// panel, prints the slip, or prints the notices of the marked lines.
//
// Opened by the registers after they set Bordereau_affiche (the slip's number
// in its year), Texte_travail (its date, dd/mm/yyyy) and Texte_auxiliaire (its
// key). It changes no slip, expense or payee: it writes only the report tables
// and the transfer file.
//
// A line that cannot be paid (its beneficiary missing, an amount not above
// zero...) is listed with a mark "!" before its number and cannot get a notice;
// while one remains, the slip is neither printed nor exported, and the clerk is
// told which line stops it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ccp/contenu.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"

namespace ccp {

class Fenetre_affichage : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};  // mark, unmark, mark all, unmark all, action, close
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // "Sélection individuelle", "Sélection  Globale"
    forms::Grid Grid1{SSPanel1, "Grid1"};
    forms::ListBox List1{SSPanel1, "List1"};  // the key of each line
    forms::ListBox List2{SSPanel1, "List2"};  // "1" marked for a notice, "0" not
    forms::Grille_liste Liste;
    reports::Report Report1;

    // The "Action . . ." panel.
    forms::Panel SSPanel2{*this, "SSPanel2"};
    forms::Label Titre2{SSPanel2, "Titre2"};
    forms::Tableau<forms::OptionButton> SSOption1{*this, "SSOption1"};
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // run, close

    // The "Destination" panel: the file's name, the folder chooser, write and back.
    forms::Panel SSPanel3{*this, "SSPanel3"};
    forms::Label Titre3{SSPanel3, "Titre3"};
    forms::Label Chemin{SSPanel3, "Chemin"};  // the folder shown
    forms::Image Image4{SSPanel3, "Image4"};  // up one folder
    forms::DirListBox Dir1{SSPanel3, "Dir1"};
    forms::Choix_dossier Destination;
    forms::Tableau<forms::Image> Image3{*this, "Image3"};  // write, back

    void Lister_lignes_bordereau();
    void Cocher_ligne();
    void Decocher_ligne();
    void Cocher_tout();
    void Decocher_tout();
    void Imprimer_bordereau();
    void Imprimer_avis_virement();
    void Exporter_fichier_CCP();

    const std::vector<Ligne_bordereau>& Lignes() const { return lignes_; }
    int Nombre_marques() const { return marques_; }
    int64_t Total() const { return total_; }  // centimes
    // The transfer file's name ("2024_7.TXT"), "" when the slip's date is not one.
    const std::string& Nom_fichier() const { return nom_fichier_; }
    bool Marquee(int ligne) const { return List2.List(ligne) == "1"; }

protected:
    Fenetre_affichage(std::string nom, Genre_bordereau genre);

    void Form_Load() override;

private:
    void Choisir_ligne(int ligne);
    void Marquer(int ligne, bool marque);
    // The line may get a notice; otherwise the clerk is told why.
    bool Payable(int ligne, bool signaler) const;
    // False, after telling the clerk which line stops it, when a line cannot be paid.
    bool Sans_anomalie(const std::string& refus) const;
    void Ouvrir_action();
    void Lancer_action();
    void Retour_principal();
    void Retour_action();

    const Genre_bordereau genre_;
    std::vector<Ligne_bordereau> lignes_;
    int64_t cle_ = 0;
    long numero_ = 0;
    std::optional<rt::Date> date_;
    std::string texte_date_;
    std::string nom_fichier_;
    int marques_ = 0;
    int64_t total_ = 0;
    int ligne_ = 0;
};

}  // namespace ccp
