/*
 * Base_coop's row builders, each writing one row straight into a shop table through Inserer with
 * fixed filler columns and returning what Inserer returns, so tests set up a book without going
 * through the dialogs. Vider_boutique empties the shop's tables in the program's open book.
 */
#include "tests/coop/fixture.h"

#include "platform/dao/dao.h"
#include "store/etat.h"

namespace test_coop {

int64_t Base_coop::Produit(const std::string& code, const std::string& denom, double cout, double pv, double stock,
                           int archive) {
    // PV2 takes the same price as PV, and the unit is always "U".
    return Inserer("Produits", {{"code", code}, {"denom", denom}, {"unite", "U"}, {"cout", cout}, {"PV", pv},
                                {"PV2", pv}, {"Stock_actuel", stock}, {"flag_hist", archive}});
}

int64_t Base_coop::Fournisseur(const std::string& nom, const std::string& prenom, const std::string& code,
                               bool archive) {
    return Inserer("Fournisseurs", {{"code", code}, {"Nom", nom}, {"Prenom", prenom}, {"tel", "021000000"},
                                    {"ville", "Alger"}, {"Obs", " "}, {"Arch", archive}});
}

int64_t Base_coop::Achat(int64_t fournisseur, int64_t produit, const std::string& date, double quantite, double pu,
                         int flag_hist, int64_t facture) {
    const rt::Date d = Jour(date);
    // MM is the month of the parsed date; flag_fact is 1 only for a nonzero facture, so the
    // default 0 stores an uninvoiced line with Num_Fact 0.
    return Inserer("MVM_STOCK", {{"Date", d}, {"MM", d.m}, {"num_produit", produit}, {"Num_Fourniss", fournisseur},
                                 {"entree", quantite}, {"PU", pu}, {"contrepartie", 1}, {"flag_fact", facture ? 1 : 0},
                                 {"Num_Fact", facture}, {"Flag_Hist", flag_hist}});
}

int64_t Base_coop::Versement(int64_t fournisseur, const std::string& date, double montant, int mode) {
    const rt::Date d = Jour(date);
    // MM and AA come from the date; the kind, agent, chapter and article columns are not set here.
    return Inserer("Depenses", {{"Date", d}, {"MM", d.m}, {"AA", d.y}, {"num_fourniss", fournisseur},
                                {"montant", montant}, {"objet", "Règlement"}, {"mode", mode}});
}

int64_t Base_coop::Facture(int64_t fournisseur, const std::string& ref, const std::string& date, double ht, double tva,
                           double timbre) {
    // The supplier's key is stored in Num_Client, with flag_f fixed at 11.
    return Inserer("Factures", {{"Ref", ref}, {"Date", Jour(date)}, {"total_ht", ht}, {"TVA", tva}, {"timbre", timbre},
                                {"flag_f", 11}, {"Num_Client", fournisseur}});
}

void Base_coop::Vider_boutique() {
    // With dbFailOnError, a delete that fails is reported as an error rather than passing
    // unnoticed.
    for (const char* t : {"Produits", "Fournisseurs", "MVM_STOCK", "Factures", "Suppr", "Depenses"})
        store::etat().Base_donnees.Execute(std::string("delete * from ") + t, dao::dbFailOnError);
}

}  // namespace test_coop
