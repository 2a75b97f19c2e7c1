// The book of a test of the shop (test_commun::Livre_test) with the shop's
// rows written straight into their tables.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/commun/livre_test.h"

namespace test_coop {

using test_commun::Inserer;
inline rt::Date Jour(const std::string& dmy) { return test_commun::Jour_de(dmy); }

class Base_coop : public test_commun::Livre_test {
public:
    int64_t Produit(const std::string& code, const std::string& denom, double cout = 10, double pv = 12,
                    double stock = 0, int archive = 0);
    int64_t Fournisseur(const std::string& nom, const std::string& prenom, const std::string& code = "F1",
                        bool archive = false);
    int64_t Achat(int64_t fournisseur, int64_t produit, const std::string& date, double quantite, double pu,
                  int flag_hist = 0, int64_t facture = 0);
    int64_t Versement(int64_t fournisseur, const std::string& date, double montant, int mode = 0);
    int64_t Facture(int64_t fournisseur, const std::string& ref, const std::string& date, double ht, double tva = 0,
                    double timbre = 0);

    // The shop's tables emptied.
    void Vider_boutique();
    // The cells of one grid row.
    static std::vector<std::string> Ligne(const forms::Grid& g, int r) { return test_commun::Cellules(g, r); }
};

}  // namespace test_coop
