/*
 * Implements the stock arithmetic and the writes of Stock_actuel and cout on one Produits row.
 * Every write goes through Changer_produit, which opens the row, edits it with the given
 * calculation and updates it, or answers false when the product is missing. It opens no
 * transaction of its own, so the change joins whatever transaction the caller holds.
 */
#include "coop/ventes/stock.h"

#include <cmath>

#include "platform/dao/dao.h"
#include "store/etat.h"
#include "store/outils.h"

namespace coop {

namespace {

dao::Database& Base() { return store::etat().Base_donnees; }

// Applies `calcul` to the product's stock; false when the product is missing.
template <class F>
bool Changer_produit(int64_t produit, F calcul) {
    dao::Recordset rs = Base().OpenRecordset("select * from Produits where num = ?", {dao::Variant(produit)});
    if (rs.Eof()) {
        rs.Close();
        return false;
    }
    rs.Edit();
    calcul(rs);
    rs.Update();
    rs.Close();
    return true;
}

}  // namespace

// ---- Arithmetic ------------------------------------------------------------------

double Arrondi_quantite(double q) {
    // For example, 1.2345678 becomes 1.234568. A small negative value rounds to -0, which is
    // replaced by 0.
    const double r = std::round(q * 1e6) / 1e6;
    return r == 0 ? 0.0 : r;  // no "-0"
}

double Stock_apres_entree(double stock, double quantite, double ancienne) {
    return Arrondi_quantite(stock - ancienne + quantite);
}

double Stock_apres_sortie(double stock, double quantite, double ancienne) {
    return Arrondi_quantite(stock + ancienne - quantite);
}

Stock_et_cout Apres_suppression_entree(double stock, double cout, double quantite, double prix_unitaire) {
    Stock_et_cout r;
    r.Stock = Arrondi_quantite(stock - quantite);
    if (r.Stock > 0) {
        // The value of the stock before the deletion, less the deleted line's value, spread over
        // what remains. Stock 8, cost 10, 2 at 20 deleted gives (80 - 40) / 6 = 6.666..., kept as
        // 6.66. Stock 4, cost 5, 2 at 20 gives (20 - 40) / 2 = -10, so the cost becomes 0.
        const double c = store::Tronquer_2_decimales(((r.Stock + quantite) * cout - quantite * prix_unitaire) / r.Stock);
        r.Cout = c > 0 ? c : 0.0;
    }
    // With a remaining stock of 0 or below, Cout keeps its default of 0.
    return r;
}

// ---- Stock on the book ------------------------------------------------------------

std::optional<double> Stock_actuel(int64_t produit) {
    dao::Recordset rs =
        Base().OpenRecordset("select Stock_actuel from Produits where num = ?", {dao::Variant(produit)});
    std::optional<double> s;
    if (!rs.Eof()) s = rs("Stock_actuel").Double();
    rs.Close();
    return s;
}

bool Entrer_en_stock(int64_t produit, double quantite) {
    return Changer_produit(produit, [&](dao::Recordset& p) {
        p("Stock_actuel") = Stock_apres_entree(p("Stock_actuel").Double(), quantite);
    });
}

bool Sortir_du_stock(int64_t produit, double quantite) {
    return Changer_produit(produit, [&](dao::Recordset& p) {
        p("Stock_actuel") = Stock_apres_sortie(p("Stock_actuel").Double(), quantite);
    });
}

bool Rendre_au_stock(int64_t produit, double quantite) {
    // The sale undone: its quantity comes back as it went.
    return Changer_produit(produit, [&](dao::Recordset& p) {
        // This is a sale of 0 replacing one of `quantite`, so the result is stock + quantite.
        p("Stock_actuel") = Stock_apres_sortie(p("Stock_actuel").Double(), 0, quantite);
    });
}

bool Retirer_entree(int64_t produit, double quantite, double prix_unitaire) {
    return Changer_produit(produit, [&](dao::Recordset& p) {
        const Stock_et_cout r =
            Apres_suppression_entree(p("Stock_actuel").Double(), p("cout").Double(), quantite, prix_unitaire);
        p("Stock_actuel") = r.Stock;
        p("cout") = r.Cout;
    });
}

}  // namespace coop
