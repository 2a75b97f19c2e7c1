// What the two registers of this folder share, the earlier loans (F_Passif)
// and the pending files (F_Inst): the title over its shadow, the bar of six
// buttons "Nouveau", "Modifier", "Supprimer", "Filtre", "Imprimer",
// "Quitter", the grid of eight columns with its key list, the entry panel over
// its right part, the filter panel over its left part (a nature chosen in Q_Art,
// a day or a period), the period title of the print and the print's heading.
//
// A register derives from it and gives its columns (their titles placed with
// Liste.Poser_titres at (120, 1600)), its entry panel, its listing and its
// filter query:
//
//     class F_Passif : public Registre_dossiers {
//         void Nouveau() override; ... bool Filtrer(const forms::Periode_saisie& p) override;
//     };
//
// Every query of a register binds its dates, keys and typed text; a date box
// is checked with the calendar before its date reaches a query or a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "store/impression.h"

namespace loans {

// The nature column of both registers: as wide as the longest nature a file
// holds (35 letters, after a blank); the window widens to hold it.
inline constexpr int Largeur_nature = forms::Largeur_colonne_champ(36);
// The entry panel holds a nature of 35 letters in its box: it is wider by what
// that box takes beyond its former width, at its left.
inline constexpr int Elargissement_saisie = forms::Largeur_boite_champ(35) - 3600;
// A surname or a first name of twenty letters, whole.
inline constexpr int Largeur_nom_dossier = forms::Largeur_colonne_champ(20);

class Registre_dossiers : public forms::Form {
public:
    forms::Tableau<forms::Label> Label1{*this, "Label1"};  // 5 the title, 17 the filter's nature
    forms::Label Ombre{*this, "Ombre"};
    forms::Tableau<forms::Image> Crecettes{*this, "Crecettes"};
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // the buttons' captions
    forms::Tableau<forms::Label> Label6{*this, "Label6"};  // column titles
    forms::Grid Grid1{*this, "Grid1"};
    forms::ListBox List1{*this, "List1"};
    forms::Panel SSPanel1{*this, "SSPanel1"};  // entry panel
    forms::Panel SSPanel2{*this, "SSPanel2"};  // filter panel
    forms::TabControl SSTab2{SSPanel2, "SSTab2", 2};
    forms::Tableau<forms::TextBox> Text2{*this, "Text2"};  // 0 the day, 1 and 2 the period
    forms::Tableau<forms::Image> Image2{*this, "Image2"};
    forms::Tableau<forms::Label> Label4{*this, "Label4"};
    forms::Tableau<forms::Label> Label3{*this, "Label3"};
    forms::CheckBox SSCheck1{SSPanel2, "SSCheck1"};  // "Nature du dossier"
    forms::Grille_liste Liste;
    reports::Report Report1;

    // The selected row (0 after each listing) and the period of the print.
    int Ligne_choisie = 0;
    std::string Texte_periode;
    // The filter's nature: the article chosen for it, -1 for none.
    int64_t Article_filtre = -1;

    Registre_dossiers(std::string nom, const std::string& titre_fr, const std::string& titre_ar,
                      std::vector<forms::Colonne> colonnes);

    // The bar's buttons.
    virtual void Nouveau() = 0;
    virtual void Modifier() = 0;
    virtual void Supprimer() = 0;
    virtual void Imprimer() = 0;
    void Ouvrir_filtre();

    void Masquer_boutons();
    void Afficher_boutons();
    // A row clicked: current, selected whole.
    void Selectionner(int ligne);
    // The nature check box clicked: the article picked in Q_Art, or unticked.
    void Choisir_nature_filtre();
    // The entry's nature picked in Q_Art: `libelle` shows it and `article` holds
    // its key; emptied and -1 when the choice is cancelled.
    static void Choisir_nature_saisie(forms::TextBox& libelle, int64_t& article);
    // The entry panel closed, the bar shown again.
    void Fermer_saisie();
    // True when the nature filter holds an article.
    bool Nature_filtree() const { return SSCheck1.Value() == forms::vbChecked && Article_filtre > -1; }
    // "Nature --> " and the filter's label, or "(Ensemble)".
    std::string Titre_nature() const;
    // The heading of the print: ch1 to ch3, then ch4 the title, ch5 the period, ch6 the nature.
    store::Champs_textes Textes(const std::string& titre) const;
    // "Confirmer suppression Ligne " and the row's number: true on Yes.
    bool Confirmer_suppression() const;
    // A refusal of the entry or of the row, in the "ATTENTION" box; one that
    // names a box leaves the focus on it (forms::Refuser).
    static void Refuser(const std::string& message);
    static void Refuser(forms::Control& champ, const std::string& message);
    // "Saisie incomplète" on the first blank box of the list; false when none is.
    static bool Refuser_si_vide(std::initializer_list<forms::TextBox*> champs);

protected:
    void Form_Load() override;
    // What the window lists at opening, once the period boxes hold today.
    virtual void Charger() = 0;
    // Runs the filter of the day or period applied (with the nature and the
    // window's own choices); false when it found nothing (its message shown,
    // the list kept).
    virtual bool Filtrer(const forms::Periode_saisie& p) = 0;

    // The rows listed again from the start: grid emptied, row 0 selected after.
    void Commencer_liste() { Liste.Vider(); }
    void Finir_liste() { Selectionner(0); }
    // The period boxes take the first and last dates of the register, the title
    // the period: `requete` gives them as D1 and D2 (Null when it is empty,
    // and then nothing changes).
    void Periode_du_registre(const std::string& requete);

    // The entry panel's title (Label1 4), placed over the panel's top.
    void Poser_titre_saisie();
    // The entry panel opened for a new row or a change, the bar hidden.
    void Ouvrir_saisie(bool nouveau);
    // The selected row gone from the list, the rows after it numbered again,
    // and the clerk told.
    void Retirer_ligne_choisie();

    // The filter's condition on the dates of the period and, when it is
    // filtered, the nature, over the table named `alias` ("P.Date >= ? and ...").
    struct Condition {
        std::string sql;
        std::vector<dao::Variant> valeurs;
    };
    Condition Condition_filtre(const forms::Periode_saisie& p, const std::string& alias) const;
    // True when `requete` finds a row; otherwise `message` is shown.
    static bool Filtre_trouve(const std::string& requete, const std::vector<dao::Variant>& valeurs,
                              const std::string& message);

private:
    void Disposer(const std::string& titre_fr, const std::string& titre_ar);

    int surplus_;  // twips the grid and the window take beyond their usual width
};

}  // namespace loans
