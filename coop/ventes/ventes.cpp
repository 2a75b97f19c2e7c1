/*
 * Records and deletes the beneficiary card's sales and the repayments to the cooperative, and sums
 * a beneficiary's account. A sale is one Depenses row of kind Nature_vente carrying the product
 * and quantity, written together with the stock decrease in one transaction. Deleting a sale
 * removes that row and returns the quantity to the stock. Repayments are Remb rows marked
 * Origine_remb_coop. Each write checks its input before the transaction and the product and
 * beneficiary inside it, answering a Refus_vente reason instead of writing when a check fails.
 */
#include "coop/ventes/ventes.h"

#include <optional>

#include "coop/ventes/stock.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/depenses.h"
#include "store/etat.h"
#include "store/remboursements.h"

namespace coop {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

bool Agent_existe(int64_t agent) {
    dao::Recordset rs = Base().OpenRecordset("select num from AGENTS where num = ?", {dao::Variant(agent)});
    const bool la = !rs.Eof();
    rs.Close();
    return la;
}

// A sum of stored amounts, each as its cell shows it (0 for no row).
rt::Somme_centimes Somme_centimes(const std::string& sql, int64_t agent, int64_t marque) {
    dao::Recordset rs = Base().OpenRecordset(sql, {dao::Variant(agent), dao::Variant(marque)});
    const dao::Variant s = rs.Eof() ? dao::Variant() : rs("S").Value();
    rs.Close();
    return dao::Somme_lue(s);
}

}  // namespace

std::string Texte_refus(Refus_vente r) {
    switch (r) {
        case Refus_vente::Aucun: return "";
        case Refus_vente::Quantite: return "Quantité incorrecte";
        case Refus_vente::Prix: return "Prix unitaire incorrect";
        case Refus_vente::Montant: return "Montant incorrect";
        case Refus_vente::Date: return "Date incorrecte";
        case Refus_vente::Produit: return "Produit introuvable";
        case Refus_vente::Introuvable: return "Enregistrement introuvable";
        case Refus_vente::Remboursement_entame: return "Suppression non autorisée\nRemboursement déjà entamé ! ! !";
    }
    // Reached only for a value outside the listed reasons.
    return "";
}

Compte_coop Compte_coop_de(int64_t agent) {
    Compte_coop c;
    // Purchases are the beneficiary's Depenses rows of kind Nature_vente, and repayments are his
    // Remb rows marked Origine_remb_coop. Each amount is summed through centimes(montant).
    c.Achats = Somme_centimes("select sum(centimes(montant)) as S from Depenses where num_agent = ? and Type_Dep = ?",
                              agent, Nature_vente);
    c.Remboursements = Somme_centimes(
        "select sum(centimes(montant)) as S from Remb where num_agent = ? and Num_Depense = ?", agent, Origine_remb_coop);
    return c;
}

Refus_vente Refus_ligne(double quantite, double prix_unitaire) {
    const double q = Arrondi_quantite(quantite);
    // The quantity is checked after rounding, so 0.0000004 is refused as zero. The negated test
    // also refuses NaN.
    if (!(q > 0) || q > Quantite_maximum) return Refus_vente::Quantite;
    if (!rt::Montant_stocke(prix_unitaire)) return Refus_vente::Prix;
    // The line's amount is checked as well, because a valid quantity and a valid price can still
    // give an amount that cannot be stored.
    if (!rt::Montant_stocke(q * prix_unitaire)) return Refus_vente::Montant;
    return Refus_vente::Aucun;
}

Resultat_vente Vendre(const Vente& v) {
    if (const Refus_vente r = Refus_ligne(v.Quantite, v.Prix_unitaire); r != Refus_vente::Aucun) return {r};
    const double quantite = Arrondi_quantite(v.Quantite);
    // Refus_ligne has already checked this same product of quantity and price, so the optional
    // holds a value.
    const double montant = *rt::Montant_stocke(quantite * v.Prix_unitaire);
    if (!v.Date.valid()) return {Refus_vente::Date};

    dao::Transaction t(store::etat().Espace_travail);
    // The product first: a sale whose product is gone is not written.
    if (!Stock_actuel(v.Produit)) return {Refus_vente::Produit};
    // The product is checked before the beneficiary, so a sale that lacks both is refused as
    // Produit.
    if (!Agent_existe(v.Agent)) return {Refus_vente::Introuvable};
    dao::Recordset d = Base().OpenRecordset("Depenses");
    d.AddNew();
    d("Date") = v.Date;
    d("MM") = v.Date.m;
    d("AA") = v.Date.y;
    d("num_agent") = v.Agent;
    d("montant") = montant;
    d("Type_Dep") = Nature_vente;
    d("flag_remb") = 0;
    d("objet") = rt::Trim(v.Designation);
    d("exercice") = v.Exercice;
    d("num_produit") = v.Produit;
    d("sortie") = quantite;
    d.Update();
    const int64_t num = d("num").Long();
    d.Close();
    // Applied after the Depenses row is written; both reach the book only with t.Valider.
    Sortir_du_stock(v.Produit, quantite);
    t.Valider();
    return {Refus_vente::Aucun, num};
}

namespace {

// A sale of the beneficiary before its deletion, and why it may not go.
struct Vente_lue {
    Refus_vente Motif = Refus_vente::Aucun;
    store::Depense_agent Ligne;
};

Vente_lue Lire_vente(int64_t vente, int64_t agent) {
    const std::optional<store::Depense_agent> d = store::Lire_depense_agent(vente, agent);
    // A Depenses row of another kind, or belonging to another beneficiary, counts as not found.
    if (!d || d->Nature != Nature_vente) return {Refus_vente::Introuvable, {}};
    rt::Somme_centimes montant;
    montant.Ajouter(d->Montant);
    // His repayments may not exceed the purchases left; equal passes. With a
    // sum out of reach, a sale goes only when he has no repayment at all.
    const Compte_coop c = Compte_coop_de(agent);
    // For example, purchases 100.00, this sale 30.00 and repayments 70.00 leave reste 0, so the
    // sale may go. Repayments of 75.00 leave -5.00, and the deletion is refused.
    const std::optional<int64_t> reste = (c.Achats - montant - c.Remboursements).centimes();
    if (reste ? *reste < 0 : !c.Remboursements.nulle()) return {Refus_vente::Remboursement_entame, {}};
    return {Refus_vente::Aucun, *d};
}

}  // namespace

Refus_vente Suppression_vente_refusee(int64_t vente, int64_t agent) { return Lire_vente(vente, agent).Motif; }

Resultat_vente Supprimer_vente(int64_t vente, int64_t agent) {
    // The check and the deletion run in the same transaction, so the account the check reads is
    // the one the deletion changes.
    dao::Transaction t(store::etat().Espace_travail);
    const Vente_lue l = Lire_vente(vente, agent);
    if (l.Motif != Refus_vente::Aucun) return {l.Motif};
    store::Supprimer_depense_agent(vente, agent, l.Ligne);
    // A product that is gone changes nothing; the sale goes all the same.
    Rendre_au_stock(l.Ligne.Produit, l.Ligne.Quantite);
    t.Valider();
    return {};
}

Resultat_vente Enregistrer_remb_coop(const Remb_coop& r) {
    const std::optional<double> montant = rt::Montant_stocke(r.Montant);
    if (!montant) return {Refus_vente::Montant};
    if (!r.Date.valid()) return {Refus_vente::Date};

    dao::Transaction t(store::etat().Espace_travail);
    if (!Agent_existe(r.Agent)) return {Refus_vente::Introuvable};
    const int64_t num =
        store::Ajouter_remb({r.Agent, r.Date, *montant, Origine_remb_coop, -1, r.Mode, r.Exercice});
    t.Valider();
    return {Refus_vente::Aucun, num};
}

Resultat_vente Supprimer_remb_coop(int64_t remboursement, int64_t agent) {
    dao::Transaction t(store::etat().Espace_travail);
    const std::vector<dao::Variant> cle{dao::Variant(remboursement), dao::Variant(agent),
                                        dao::Variant(Origine_remb_coop)};
    // Checked first so that an absent repayment answers Introuvable. The delete then uses the same
    // three keys, so it removes only this beneficiary's repayment to the cooperative.
    dao::Recordset rb =
        Base().OpenRecordset("select num from Remb where num = ? and num_agent = ? and Num_Depense = ?", cle);
    const bool la = !rb.Eof();
    rb.Close();
    if (!la) return {Refus_vente::Introuvable};
    Base().Execute("delete * from Remb where num = ? and num_agent = ? and Num_Depense = ?", dao::dbFailOnError, cle);
    t.Valider();
    return {};
}

}  // namespace coop
