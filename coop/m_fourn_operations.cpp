// The purchases and payments of the supplier account: the buttons of its two
// tabs. Each write is a service of the shop's rules, in one transaction.
#include "coop/commun.h"
#include "coop/m_fourn.h"
#include "coop/mvm_fond.h"
#include "coop/mvm_pr2.h"
#include "coop/regles.h"
#include "coop/ventes/ventes.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace coop {

namespace {

// The dialog slots that pass values between the account and its dialogs (MVM_PR2, MVM_FOND); the
// same array is shared by every window that uses store::etat().
auto& Slots() { return store::etat().Params_dialogue; }

// Rows are counted from 0 in the grid but shown from 1: the selected row 0 asks about "N° 1".
bool Confirmer_suppression(int ligne) {
    return forms::Confirmer_suppression("Confirmer suppression de la ligne N° " + rt::Nombre_texte(ligne + 1));
}

void Mouvement_altere() { forms::MsgBox("Mouvement altéré", forms::vbInformation, "ATTENTION"); }

// The payment the dialog answered, for the supplier on display.
Versement Versement_saisi() {
    store::Etat& e = store::etat();
    Versement v;
    v.Date = forms::Date_saisie(Slots()[7].Lire()).value_or(rt::Date{});
    v.Fournisseur = e.Numero_travail;
    v.Montant = rt::Montant_au_centime(forms::Montant_lu(Slots()[8].Lire()));
    v.Objet = Slots()[4].Lire_entier();
    const int mode = rt::CLng(rt::Val(Slots()[3].Lire()));
    // Only "1" (Chèque) and "2" (Virement) are kept as they are; any other value, such as "5" or
    // an empty slot, is stored as 0, cash.
    v.Mode = mode == 1 || mode == 2 ? mode : 0;
    return v;
}

// What the dialog hands back is checked again before it is stored.
bool Versement_recevable(const Versement& v) {
    return forms::Date_saisie(Slots()[7].Lire()).has_value() && rt::Montant_stocke(v.Montant).has_value();
}

}  // namespace

// Repeats the product dialog so several lines can be entered in a row. It stops on cancel, on a
// refused line, on a failed write, or on an unknown product.
void M_FOURN::Nouveaux_achats() {
    store::Etat& e = store::etat();
    for (;;) {
        // Slots 2 to 10 are emptied so that nothing from the previous line carries into the next
        // dialog.
        for (int s = 2; s <= 10; ++s) Slots()[s] = "";
        Slots()[1] = "0";
        Slots()[7] = rt::Date::today().dmy();
        Slots()[19] = "0";
        e.Mode_cout = 0;
        {
            MVM_PR2 dialogue;
            dialogue.Show(forms::vbModal);
        }
        if (Slots()[10].Lire() != "OK") return;
        coop::Ligne_achat l;
        const auto date = forms::Date_saisie(Slots()[7].Lire());
        l.Produit = forms::Cle_lue(Slots()[5].Lire());
        l.Fournisseur = e.Numero_travail;
        l.Quantite = Arrondi_quantite(forms::Montant_lu(Slots()[8].Lire()));
        l.Prix_unitaire = rt::Montant_au_centime(forms::Montant_lu(Slots()[9].Lire()));
        // What the dialog hands back is checked again before it is stored: a
        // refusal says so and ends the entry.
        if (const Refus_vente r = Refus_ligne(l.Quantite, l.Prix_unitaire); r != Refus_vente::Aucun) {
            forms::MsgBox(Texte_refus(r), forms::vbInformation, "Attention");
            return;
        }
        if (!date) {
            forms::MsgBox("Date incorecte", forms::vbInformation, "Attention");
            return;
        }
        l.Date = *date;
        int64_t num = 0;
        // The recordsets are reopened with the database before the row is added.
        Rouvrir_compte_fournisseur();
        // Sans_erreur returning false ends the entry with no refresh. A key of 0 from
        // Enregistrer_achat means no line was stored.
        if (!Sans_erreur([&] { num = Enregistrer_achat(l); })) return;
        if (num == 0) {
            forms::MsgBox("Produit inexistant : la ligne n'est pas enregistrée", forms::vbCritical, "ATTENTION");
            return;
        }
        // A stored purchase changes the purchase list, the invoices and the balance, so all three
        // are refreshed before the next line.
        Lister_operations(1);
        Lister_factures();
        Calculer_solde_fournisseur();
    }
}

void M_FOURN::Supprimer_achat() {
    if (Achats_listes() == 0) return;
    const int ligne = Ligne_achat();
    if (!Confirmer_suppression(ligne)) return;
    bool fait = false;
    if (!Sans_erreur([&] {
            // The key is read from the selected row. Removal is checked against the supplier on
            // display and is given the account's Label1(6) and Label1(7) captions and today's
            // date.
            fait = coop::Supprimer_achat(Cle_achat(ligne), store::etat().Numero_travail, rt::Trim(Label1(6).Caption()),
                                         rt::Trim(Label1(7).Caption()), rt::Date::today());
        }))
        return;
    // A false result means the row no longer matched what was listed; nothing is refreshed.
    if (!fait) {
        Mouvement_altere();
        return;
    }
    Lister_operations(1);
    Calculer_solde_fournisseur();
    forms::MsgBox("Opération supprimée avec succès", forms::vbInformation, "Dravik");
}

void M_FOURN::Nouveau_versement() {
    // Slot 1 "0" asks for a new movement, slot 2 "1" an expense, and slot 3 "0" starts on cash.
    Slots()[1] = "0";
    Slots()[2] = "1";
    Slots()[3] = "0";
    Slots()[4] = "";
    Slots()[7] = rt::Date::today().dmy();
    Slots()[11] = rt::Trim(Label1(6).Caption());
    Slots()[12] = rt::Trim(Label1(7).Caption());
    {
        MVM_FOND dialogue;
        dialogue.Show(forms::vbModal);
    }
    if (Slots()[10].Lire() != "OK") return;
    const Versement v = Versement_saisi();
    if (!Versement_recevable(v)) return;
    Rouvrir_compte_fournisseur();
    if (!Sans_erreur([&] { Enregistrer_versement(v); })) return;
    Lister_operations(2);
    Calculer_solde_fournisseur();
}

void M_FOURN::Modifier_versement() {
    store::Etat& e = store::etat();
    if (Versements_listes() == 0) return;
    // Querying by both the key and the supplier means a payment that was removed, or that belongs
    // to another supplier, gives an empty recordset.
    const int64_t cle = Cle_versement(Ligne_versement());
    dao::Recordset rs = e.Base_donnees.OpenRecordset("select * from Depenses where num = ? and num_fourniss = ?",
                                                     {dao::Variant(cle), dao::Variant(e.Numero_travail)});
    if (rs.Eof()) {
        rs.Close();
        Mouvement_altere();
        return;
    }
    const std::string objet = rs("objet").Text();
    const double montant = rs("montant").Double();
    const auto date = rs("Date").Value().to_date();
    Slots()[1] = "1";
    Slots()[2] = "1";
    // A payment stored with no mode opens on cash ("0").
    Slots()[3] = rs("mode").IsNull() ? "0" : rt::Nombre_texte(rs("mode").Long());
    Slots()[4] = objet;
    Slots()[7] = date ? date->dmy() : std::string();
    // An amount of 0 leaves the box empty; 1250.5 is shown as "1250.50".
    Slots()[8] = montant == 0 ? std::string() : rt::Format(montant, "########0.00");
    Slots()[9] = rt::Trim(objet);
    Slots()[11] = rt::Trim(Label1(6).Caption());
    Slots()[12] = rt::Trim(Label1(7).Caption());
    // The recordset is closed before the modal dialog opens, so it is not held while the clerk
    // types.
    rs.Close();
    {
        MVM_FOND dialogue;
        dialogue.Show(forms::vbModal);
    }
    if (Slots()[10].Lire() != "OK") return;
    const Versement v = Versement_saisi();
    if (!Versement_recevable(v)) return;
    bool fait = false;
    if (!Sans_erreur([&] { fait = coop::Modifier_versement(cle, e.Numero_travail, v); })) return;
    if (!fait) {
        Mouvement_altere();
        return;
    }
    Lister_operations(2);
    Calculer_solde_fournisseur();
}

void M_FOURN::Supprimer_versement() {
    if (Versements_listes() == 0) return;
    const int ligne = Ligne_versement();
    if (!Confirmer_suppression(ligne)) return;
    bool fait = false;
    if (!Sans_erreur([&] {
            fait = coop::Supprimer_versement(Cle_versement(ligne), store::etat().Numero_travail,
                                             rt::Trim(Label1(6).Caption()), rt::Trim(Label1(7).Caption()),
                                             rt::Date::today());
        }))
        return;
    if (!fait) {
        Mouvement_altere();
        return;
    }
    Lister_operations(2);
    Calculer_solde_fournisseur();
    forms::MsgBox("Dépense supprimée avec succès", forms::vbInformation, "Dravik");
}

}  // namespace coop
