/*
 * Holds shared checks and sums over the cooperative's tables. The deletion guards ask whether any
 * stock movement, expense or receipt still names a product or supplier. The supplier sums add
 * deliveries and payments in centimes and write them, with the balance, into the Fournisseurs row.
 * The deletion log numbers each entry one past the largest num and appends it to Suppr, reading
 * that number in a query separate from the insert.
 */
#include "coop/regles.h"

#include <cmath>

#include "coop/commun.h"
#include "platform/dao/dao.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "store/outils.h"

namespace coop {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

}  // namespace

// ---- Guards ----------------------------------------------------------------------

bool Produit_supprimable(int64_t produit) {
    const dao::Variant n(produit);
    // True only when neither a stock movement nor an expense names the product; the expense query
    // runs only when MVM_STOCK has none.
    return !Existe("select num from MVM_STOCK where num_produit = ?", {n}) &&
           !Existe("select num from Depenses where num_produit = ?", {n});
}

bool Fournisseur_supprimable(int64_t fournisseur) {
    const dao::Variant n(fournisseur);
    return !Existe("select num from MVM_STOCK where num_fourniss = ?", {n}) &&
           !Existe("select num from Recettes where num_fourniss = ?", {n}) &&
           !Existe("select num from Depenses where num_fourniss = ?", {n});
}

// ---- Supplier sums ---------------------------------------------------------------

double Au_centime(double montant) { return rt::Montant_au_centime(montant); }

Sommes_fournisseur Calculer_sommes_fournisseur(int64_t fournisseur) {
    const dao::Variant n(fournisseur);
    auto somme = [&](const char* sql) {
        dao::Recordset rs = Base().OpenRecordset(sql, {n});
        const dao::Variant s = rs.Eof() ? dao::Variant() : rs("S1").Value();  // Null when no row: 0
        rs.Close();
        return dao::Somme_lue(s);
    };
    Sommes_fournisseur s;
    // Each delivery's Entree*PU is brought to centimes row by row before summing, so the sum is of
    // rounded amounts.
    s.Livraisons = somme("Select sum(centimes(Entree*PU)) as S1 from MVM_STOCK where Num_Fourniss = ?");
    s.Versements = somme("Select sum(centimes(Montant)) as S1 from Depenses where Num_Fourniss = ?");
    return s;
}

void Enregistrer_sommes_fournisseur(int64_t fournisseur, const Sommes_fournisseur& s) {
    const std::optional<int64_t> livraisons = s.Livraisons.centimes(), versements = s.Versements.centimes(),
                                 solde = s.Solde().centimes();
    // The row is updated only when all three sums convert to whole centimes; otherwise it keeps
    // its former values.
    if (!livraisons || !versements || !solde) return;
    // Amounts are written back in currency units: 12345 centimes is stored as 123.45.
    Base().Execute("update Fournisseurs set Credit = ?, debit = ?, Solde = ? where num = ?", dao::dbFailOnError,
                   {dao::Variant(double(*livraisons) / 100), dao::Variant(double(*versements) / 100),
                    dao::Variant(double(*solde) / 100), dao::Variant(fournisseur)});
}

// ---- Deletion log ----------------------------------------------------------------

int64_t Prochain_numero_suppr() {
    dao::Recordset rs = Base().OpenRecordset("select max(num) as dernier from Suppr");
    // An empty Suppr or a null max gives 1; a largest num of 41 gives 42.
    const int64_t n = rs.Eof() || rs("dernier").IsNull() ? 1 : rs("dernier").Long() + 1;
    rs.Close();
    return n;
}

int64_t Tracer_suppression(const Trace_suppression& t) {
    const int64_t n = Prochain_numero_suppr();
    dao::Recordset rs = Base().OpenRecordset("Suppr");
    rs.AddNew();
    rs("num") = n;
    rs("Nom") = t.Nom;
    rs("Prenom") = t.Prenom;
    rs("operation") = t.Operation;
    rs("Date") = t.Date;
    rs("montant") = t.Montant;
    rs("date_supp") = t.Date_suppression;
    rs("motif") = std::string();
    rs.Update();
    rs.Close();
    return n;
}

}  // namespace coop
