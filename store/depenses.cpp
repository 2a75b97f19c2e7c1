/*
 * Reads, carries and deletes one beneficiary's expense row. Porter_depense moves his running
 * totals by an amount. Supprimer_depense_agent deletes the row, then calls Porter_depense with the
 * negated amount for an aid or loan.
 */
#include "store/depenses.h"

#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/schema.h"

namespace store {

// The sum is rounded, not each operand, so 0.1 + 0.2 is stored as 0.3.
double Total_plus(double total, double montant) { return rt::Montant_au_centime(total + montant); }

void Porter_depense(dao::Recordset& agent, int nature, double montant) {
    // A beneficiary row not found leaves every total unchanged.
    if (agent.Eof()) return;
    agent.Edit();
    agent("debit") = Total_plus(agent("debit").Double(), montant);
    // A loan moves only debit. An aid of 150 adds 150 to both debit and Credit.
    if (nature == Nature_aide) agent("Credit") = Total_plus(agent("Credit").Double(), montant);
    agent.Update();
}

std::optional<Depense_agent> Lire_depense_agent(int64_t depense, int64_t agent) {
    dao::Recordset d = etat().Base_donnees.OpenRecordset("select * from Depenses where num = ? and num_agent = ?",
                                                         {dao::Variant(depense), dao::Variant(agent)});
    if (d.Eof()) return std::nullopt;
    Depense_agent l;
    l.Nature = int(d("Type_Dep").Long());
    l.Montant = d("montant").Double();
    l.Porte = d("flag_totaux").Value();
    l.Date = d("Date").Value();
    // Null columns read as 0, so a row on no slip has Page 0.
    l.Page = d("Page").IsNull() ? 0 : d("Page").Long();
    l.Produit = d("num_produit").IsNull() ? 0 : d("num_produit").Long();
    l.Quantite = d("sortie").IsNull() ? 0 : d("sortie").Double();
    d.Close();
    return l;
}

void Supprimer_depense_agent(int64_t depense, int64_t agent, const Depense_agent& d) {
    dao::Database& base = etat().Base_donnees;
    // The delete matches num alone. The agent key is used only for the totals.
    base.Execute("delete * from Depenses where num = ?", dao::dbFailOnError, {dao::Variant(depense)});
    // A sale carried nothing to the totals, so only its row goes.
    if (d.Nature != Nature_aide && d.Nature != Nature_pret) return;
    dao::Recordset ag = base.OpenRecordset("select num, suppr, sortie, debit, Credit from AGENTS where num = ?",
                                           {dao::Variant(agent)});
    // Only a grant that Octroi_porte judges carried is taken back. Passing the negated amount
    // makes an aid of 150 subtract 150 from both debit and Credit.
    if (!ag.Eof() && Octroi_porte(d.Porte, ag("suppr").Bool(), ag("sortie").Value(), d.Date))
        Porter_depense(ag, d.Nature, -d.Montant);
    ag.Close();
}

}  // namespace store
