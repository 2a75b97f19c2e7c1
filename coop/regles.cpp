#include "coop/regles.h"

#include <cmath>
#include <stdexcept>

#include "coop/commun.h"
#include "platform/dao/dao.h"
#include "platform/runtime/nombres.h"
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
        const double c = store::Tronquer_2_decimales(((r.Stock + quantite) * cout - quantite * prix_unitaire) / r.Stock);
        r.Cout = c > 0 ? c : 0.0;
    }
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

// ---- Guards ----------------------------------------------------------------------

bool Produit_supprimable(int64_t produit) {
    const dao::Variant n(produit);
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

int64_t En_centimes(double montant) {
    const std::optional<int64_t> c = rt::Centimes(montant);
    if (!c) throw std::range_error("montant hors des limites : " + rt::Nombre_texte(montant));
    return *c;
}

Sommes_fournisseur Calculer_sommes_fournisseur(int64_t fournisseur) {
    const dao::Variant n(fournisseur);
    auto somme = [&](const char* sql) {
        dao::Recordset rs = Base().OpenRecordset(sql, {n});
        const double s = rs.Eof() ? 0.0 : rs("S1").Double();  // Null when no row: 0
        rs.Close();
        return En_centimes(s);
    };
    Sommes_fournisseur s;
    s.Livraisons = somme("Select sum(Entree*PU) as S1 from MVM_STOCK where Num_Fourniss = ?");
    s.Versements = somme("Select sum(Montant) as S1 from Depenses where Num_Fourniss = ?");
    return s;
}

void Enregistrer_sommes_fournisseur(int64_t fournisseur, const Sommes_fournisseur& s) {
    Base().Execute("update Fournisseurs set Credit = ?, debit = ?, Solde = ? where num = ?", dao::dbFailOnError,
                   {dao::Variant(double(s.Livraisons) / 100), dao::Variant(double(s.Versements) / 100),
                    dao::Variant(double(s.Solde()) / 100), dao::Variant(fournisseur)});
}

// ---- Deletion log ----------------------------------------------------------------

int64_t Prochain_numero_suppr() {
    dao::Recordset rs = Base().OpenRecordset("select max(num) as dernier from Suppr");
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
