// Corrector: the repayment control sheet ("Contrôle des remboursements"). One
// beneficiary's account as a whole, struck-off beneficiaries included: the
// identity (shown, never saved), the loans against their repayments, the aids,
// the totals, the loans remainder and the balance debit - Credit. From it the
// clerk corrects the account: cancel a repayment, delete an aid or a loan not
// yet on a slip, record a new aid, loan or repayment through F_Pret and Remb.
//
//     store::etat().Correction_faite = 0;
//     store::etat().Agent_zoom = num;
//     forms::Afficher_fenetre("Corrector");
//     if (store::etat().Correction_faite == 1) ... the caller rebuilds its list ...
//
// A number that no beneficiary holds gives "Enregistrement introuvable" and the
// sheet never shows. The sheet holds no recordset between two actions: every
// fill reads the rows by key when it runs, so a dialog that closed and
// reopened the database leaves nothing stale.
#pragma once

#include <cstdint>

#include "beneficiaries/fiche/fiche.h"
#include "platform/forms/forms.h"

namespace loans {

class Corrector : public fiche::Identite_agent {
public:
    // Tab 1 "Prêts / Remb.": loans and repayments; tab 2 "Aides / Allocations".
    forms::Tableau<forms::Label> Label2{*this, "Label2"};  // headings, column titles, totals
    forms::Tableau<forms::ListBox> List4{*this, "List4"};  // keys: 1 aids, 2 loans, 3 repayments
    forms::Grid Grid1{SSTab1.Page(2), "Grid1"};
    forms::Grid Grid2{SSTab1.Page(1), "Grid2"};
    forms::Grid Grid3{SSTab1.Page(1), "Grid3"};
    forms::Grille_liste Aides{Grid1, List4.Load(1), fiche::Fiche_agent::Colonnes_aides()};
    forms::Grille_liste Prets{Grid2, List4.Load(2), fiche::Fiche_agent::Colonnes_prets()};
    forms::Grille_liste Remboursements{Grid3, List4.Load(3), Colonnes_remboursements()};

    // The pictures, without caption labels: Image1(0..2) close (one per tab);
    // Image4(1) new aid, Image4(2) new loan, Image4(3) new repayment;
    // Image2(1) delete the aid, Image2(2) delete the loan, Image2(3) cancel the
    // repayment (shown while a listed row is selected).
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Tableau<forms::Image> Image2{*this, "Image2"};
    forms::Tableau<forms::Image> Image4{*this, "Image4"};

    // The beneficiary on display, the rows listed in each grid and the row
    // selected (-1: none).
    int64_t Agent_affiche = 0;
    int Nombre_aides = 0, Nombre_prets = 0, Nombre_remb = 0;
    int Ligne_aide = -1, Ligne_pret = -1, Ligne_remb = -1;
    // The totals listed, in centimes (aids, loans, repayments).
    fiche::Totaux_agent Totaux;

    Corrector();

    // Shows the beneficiary: identity, balance, last repayment, the three grids.
    // False when no beneficiary has that key.
    bool Afficher_fiche(int64_t num);
    void Vider_fiche();
    // Label1(9): debit - Credit as stored now, cut down to the centime.
    void Afficher_solde_agent();
    void Remplir_aides();
    void Remplir_prets();
    void Remplir_remboursements();
    // What a click on a row of grid 1, 2 or 3 does.
    void Choisir_ligne(int grille, int ligne);
    // Every grid and the balance read again by key (after any change).
    void Rafraichir();

    // ---- The corrections, each through the operations of loans/operations
    // (one transaction, amounts taken back as stored) and each setting
    // Correction_faite to 1 once done.
    // Cancels the selected repayment, after "Confirmer annulation ...".
    void Supprimer_remboursement();
    // Deletes the selected aid (grille 1) or loan (2), after its confirmation.
    void Supprimer_depense(int grille);
    // A new aid (nature 1) or loan (2) through F_Pret.
    void Nouvelle_depense(int nature);
    // A new repayment of the selected loan through Remb.
    void Nouveau_remboursement();

protected:
    void Form_Load() override;

private:
    static std::vector<forms::Colonne> Colonnes_remboursements();
    void Disposer();
    void Declarer_libelles();
    void Afficher_reste();
    forms::Grid& Grille(int i) { return i == 1 ? Grid1 : i == 2 ? Grid2 : Grid3; }
    void Corrige();
};

}  // namespace loans
