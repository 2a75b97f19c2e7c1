// The shop's writes of several rows, each in one transaction.
#include "coop/regles.h"
#include "coop/ventes/ventes.h"
#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "store/etat.h"
#include "store/schema.h"

namespace coop {

namespace {
// The database of store::etat() that every query below reads and writes; the transactions are
// opened on Espace_travail.
dao::Database& Base() { return store::etat().Base_donnees; }

// The sums kept in the supplier's row follow, in the same transaction, each write of his
// account: a save is never in the book without them.
void Tenir_sommes(int64_t fournisseur) { Enregistrer_sommes_fournisseur(fournisseur, Calculer_sommes_fournisseur(fournisseur)); }
}  // namespace

// Refuses the line before any transaction is opened. It then checks the product, inserts the line,
// raises the stock by the same rounded quantity that was stored, and recomputes the supplier's
// sums; t.Valider commits all of these together.
int64_t Enregistrer_achat(const Ligne_achat& l) {
    if (Refus_ligne(l.Quantite, l.Prix_unitaire) != Refus_vente::Aucun) return 0;
    dao::Transaction t(store::etat().Espace_travail);
    // The product first: a line whose product is gone is not written.
    if (!Stock_actuel(l.Produit)) return 0;
    dao::Recordset rs = Base().OpenRecordset("MVM_STOCK");
    rs.AddNew();
    rs("Date") = l.Date;
    rs("MM") = l.Date.m;
    rs("num_produit") = l.Produit;
    rs("Num_Fourniss") = l.Fournisseur;
    // Kept to the millionth, so 1.2345678 is stored as 1.234568. The stock is raised by that same
    // value, so the line and the stock never differ by a residue.
    rs("entree") = Arrondi_quantite(l.Quantite);
    rs("PU") = Au_centime(l.Prix_unitaire);
    rs("contrepartie") = 1;
    rs("flag_fact") = 0;
    rs.Update();
    const int64_t num = rs("num").Long();
    rs.Close();
    Entrer_en_stock(l.Produit, Arrondi_quantite(l.Quantite));
    // This runs after the insert and inside t, so the deliveries already count the new line.
    Tenir_sommes(l.Fournisseur);
    t.Valider();
    return num;
}

bool Supprimer_achat(int64_t ligne, int64_t fournisseur, const std::string& nom, const std::string& prenom,
                     const rt::Date& jour) {
    dao::Transaction t(store::etat().Espace_travail);
    // Matching on the supplier too means that a line belonging to another supplier is treated as
    // absent.
    dao::Recordset rs = Base().OpenRecordset("select * from MVM_STOCK where num = ? and Num_Fourniss = ?",
                                             {dao::Variant(ligne), dao::Variant(fournisseur)});
    if (rs.Eof()) return false;
    // These are read before the row is deleted. The log, the stock and the cost all come from the
    // stored values, not from what the window shows.
    const double quantite = rs("entree").Double();
    const double prix = rs("PU").Double();
    const int64_t produit = rs("num_produit").Long();
    Trace_suppression trace;
    trace.Nom = nom;
    trace.Prenom = prenom;
    trace.Operation = Operation_achat;
    trace.Date = rs("Date").Value().to_date().value_or(rt::Date{});
    // For example, 3 units at 12.50 are logged as 37.50.
    trace.Montant = Au_centime(quantite * prix);
    trace.Date_suppression = jour;
    Tracer_suppression(trace);
    // A product that is gone changes nothing; the line goes all the same.
    Retirer_entree(produit, quantite, prix);
    rs.Delete();
    rs.Close();
    // This runs after the delete, so the supplier's deliveries no longer count this line.
    Tenir_sommes(fournisseur);
    t.Valider();
    return true;
}

namespace {
// The payment's own fields and the values that make it no beneficiary's expense.
void Ecrire_versement(dao::Recordset& rs, const Versement& v) {
    rs("Date") = v.Date;
    rs("MM") = v.Date.m;
    rs("AA") = v.Date.y;
    rs("num_fourniss") = v.Fournisseur;
    rs("montant") = Au_centime(v.Montant);
    rs("objet") = rt::Trim(v.Objet);
    rs("mode") = v.Mode;
    rs("Type_Dep") = store::Type_depense_sans_nature;
    rs("num_agent") = int64_t{-1};
    rs("Num_Chapitre") = int64_t{-1};
    rs("Num_Article") = int64_t{-1};
    rs("num_bord") = int64_t{-1};
    rs("Page") = int64_t{0};
    rs("num_produit") = int64_t{0};
    rs("sortie") = 0.0;
    rs("flag_remb") = 0;
}

// Matching on both the number and the supplier keeps another supplier's payment out of reach of
// the modify and the delete.
dao::Recordset Versement_du_fournisseur(int64_t num, int64_t fournisseur) {
    return Base().OpenRecordset("select * from Depenses where num = ? and num_fourniss = ?",
                                {dao::Variant(num), dao::Variant(fournisseur)});
}
}  // namespace

int64_t Enregistrer_versement(const Versement& v) {
    dao::Transaction t(store::etat().Espace_travail);
    dao::Recordset rs = Base().OpenRecordset("Depenses");
    rs.AddNew();
    Ecrire_versement(rs, v);
    rs.Update();
    const int64_t num = rs("num").Long();
    rs.Close();
    Tenir_sommes(v.Fournisseur);
    t.Valider();
    return num;
}

// The lookup uses the old supplier. When the payment moves to another supplier, both accounts are
// recomputed: the old one loses the amount and the new one gains it. When the supplier stays the
// same, one recomputation suffices.
bool Modifier_versement(int64_t num, int64_t ancien_fournisseur, const Versement& v) {
    dao::Transaction t(store::etat().Espace_travail);
    dao::Recordset rs = Versement_du_fournisseur(num, ancien_fournisseur);
    if (rs.Eof()) return false;
    rs.Edit();
    Ecrire_versement(rs, v);
    rs.Update();
    rs.Close();
    Tenir_sommes(ancien_fournisseur);
    if (v.Fournisseur != ancien_fournisseur) Tenir_sommes(v.Fournisseur);
    t.Valider();
    return true;
}

bool Supprimer_versement(int64_t num, int64_t fournisseur, const std::string& nom, const std::string& prenom,
                         const rt::Date& jour) {
    dao::Transaction t(store::etat().Espace_travail);
    dao::Recordset rs = Versement_du_fournisseur(num, fournisseur);
    if (rs.Eof()) return false;
    Trace_suppression trace;
    trace.Nom = nom;
    trace.Prenom = prenom;
    trace.Operation = Operation_depense;
    trace.Date = rs("Date").Value().to_date().value_or(rt::Date{});
    // Logged as stored; the amount was already rounded to the centime when it was written.
    trace.Montant = rs("montant").Double();
    trace.Date_suppression = jour;
    Tracer_suppression(trace);
    rs.Delete();
    rs.Close();
    Tenir_sommes(fournisseur);
    t.Valider();
    return true;
}

bool Supprimer_facture(int64_t facture, int64_t fournisseur) {
    dao::Transaction t(store::etat().Espace_travail);
    // Only the invoice number is bound below; the supplier is checked once, by the lookup.
    const std::vector<dao::Variant> cle{dao::Variant(facture)};
    dao::Recordset rs = Base().OpenRecordset("select * from Factures where num = ? and flag_f = 11 and Num_Client = ?",
                                             {dao::Variant(facture), dao::Variant(fournisseur)});
    if (rs.Eof()) return false;
    rs.Close();
    // Flag_Fact is cleared before Num_Fact, because once num_fact is 0 the other update would
    // match no line. With dbFailOnError a failing statement throws, so t never commits a partial
    // release.
    Base().Execute("Update MVM_STOCK set Flag_Fact = 0 where num_fact = ?", dao::dbFailOnError, cle);
    Base().Execute("Update MVM_STOCK set Num_Fact = 0 where num_fact = ?", dao::dbFailOnError, cle);
    // The invoice is deleted last, after its lines are released, inside the same transaction.
    Base().Execute("delete * from Factures where num = ?", dao::dbFailOnError, cle);
    t.Valider();
    return true;
}

}  // namespace coop
