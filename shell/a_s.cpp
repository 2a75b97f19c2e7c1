/*
 * The fiscal-year window builds its panels and pictures in the constructor and loads the current
 * year from the program state in Form_Load. The arrows change only the window's own year; the OK
 * picture writes that year to the Permn table through Enregistrer_exercice, and the program's
 * current year follows only when the write succeeded. Retour_dialogue in the program state tells
 * the caller how the window closed.
 */
#include "shell/a_s.h"

#include <string>

#include "platform/dao/dao.h"
#include "shell/commun.h"
#include "store/etat.h"

namespace shell {

A_S::A_S() : Form("A_S") {
    Caption("");
    forms::Cadre_fixe(*this, forms::vbFixedToolWindow);
    Move(0, 0, 3600, 2460);

    // The heading strip takes the top 480 of the client area and SSPanel1 takes the rest below it.
    SSPanel2.Move(0, 0, ScaleWidth(), 480);
    forms::Libelle(SSPanel2, "Exercice", "الـسـنـة");
    SSPanel2.FontBold(true);
    SSPanel2.FontSize(10);
    SSPanel1.Move(0, 480, ScaleWidth(), ScaleHeight() - 480);
    SSPanel1.BackColor(forms::RGB(255, 224, 192));

    Image1.Load(0).Move(300, 300, 480, 480);
    Image1(0).Picture(Image_programme("precedent"));
    Image1(0).ToolTipText("Année précédente");
    Label1.Move(900, 330, 1710, 420);
    Label1.Alignment(forms::vbCenter);
    Label1.FontSize(14);
    Label1.FontBold(true);
    Label1.BackColor(forms::vbWhite);
    Label1.BorderStyle(1);
    Image1.Load(1).Move(2730, 300, 480, 480);
    Image1(1).Picture(Image_programme("suivant"));
    Image1(1).ToolTipText("Année suivante");

    Image2.Load(0).Move(1020, 1020, 480, 480);
    Image2(0).Picture(Image_programme("valider"));
    Image2(0).ToolTipText("Valider");
    Image2.Load(1).Move(2010, 1020, 480, 480);
    Image2(1).Picture(Image_programme("quitter"));
    Image2(1).ToolTipText("Quitter");

    Image1.Click = [this](int Index) {
        // Index 0 lowers the year by one and index 1 raises it by one, one step per click.
        annee_ += Index == 0 ? -1 : 1;
        Afficher_annee();
        forms::Beep();
    };
    Image2.Click = [this](int Index) {
        store::Etat& e = store::etat();
        // Confirming the year that is already current stores nothing and closes with 8, just as
        // quitting does.
        if (Index == 0 && annee_ != e.Exercice_courant) {
            Enregistrer_exercice();
            // A year the book refused (its error told) keeps the window, the year as chosen.
            if (e.Exercice_courant != annee_) return;
            e.Retour_dialogue = 1;
        } else {
            e.Retour_dialogue = 8;
        }
        Unload();
    };
    forms::Boutons(Image1);
    forms::Boutons(Image2);
}

void A_S::Form_Load() {
    forms::Centrer_form(*this);
    store::Etat& e = store::etat();
    forms::Libeller(*this, e.Langue);
    // The year shown starts at the stored current year, so a window closed without any change
    // answers 8.
    annee_ = e.Exercice_courant;
    Afficher_annee();
}

void A_S::Afficher_annee() { Label1.Caption(std::to_string(annee_)); }

void A_S::Enregistrer_exercice() {
    store::Etat& e = store::etat();
    try {
        dao::Recordset& t = e.Table_permn;
        // Permn is treated as a single-record table: its first record is edited, or a record is
        // added when the table is empty.
        if (t.RecordCount() == 0) {
            t.AddNew();
        } else {
            t.MoveFirst();
            t.Edit();
        }
        t("exercice") = dao::Variant(annee_);
        t.Update();
        // The program state follows only once Update has returned, so a failed write leaves the
        // old year in force.
        e.Exercice_courant = annee_;
    } catch (...) {
        // The error is read before CancelUpdate runs, because that call could raise an error of
        // its own and replace it.
        const Erreur_decrite d = Erreur_courante();
        try {
            // A pending AddNew or Edit is dropped so the table is not left in edit mode, and an
            // error from the cancel itself is ignored.
            if (e.Table_permn.EditMode() != 0) e.Table_permn.CancelUpdate();
        } catch (...) {
        }
        forms::MsgBox(Texte_erreur(d.Numero, d.Description, "\n"), forms::vbExclamation,
                      Titre_programme);
        return;
    }
    forms::MsgBox("Nouvel exercice enregistré avec succès", forms::vbInformation, Titre_programme);
}

}  // namespace shell
