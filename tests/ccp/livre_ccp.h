// The slip tests: a program folder of its own for each test (tests/commun), and
// the beneficiaries, articles and expenses that slips pay.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/variant.h"
#include "tests/commun/livre_test.h"

namespace test_ccp {

class Livre_ccp : public test_commun::Livre_test {
public:
    int64_t Agent(const std::string& nom, const std::string& prenom, rt::Variant n_ccp, const std::string& clef = " /68") {
        return test_commun::Inserer("AGENTS", {{"Nom", nom}, {"Prenom", prenom}, {"N_CCP", n_ccp}, {"clef", clef}});
    }
    int64_t Article(const std::string& code) {
        return test_commun::Inserer("Articles", {{"code", code}, {"libelle", "Article " + code}, {"Num_Chapitre", 1}});
    }
    // An expense on no slip.
    int64_t Depense(int type_dep, int64_t agent, int64_t article, double montant, const std::string& date,
                    const std::string& objet = "") {
        return test_commun::Inserer("Depenses", {{"Date", test_commun::Jour_de(date)},
                                                 {"Type_Dep", type_dep},
                                                 {"num_agent", agent},
                                                 {"Num_Article", article},
                                                 {"montant", montant},
                                                 {"objet", objet},
                                                 {"exercice", 2024}});
    }
    // num_bord and Page of an expense, as "num_bord/Page".
    std::string Lien(int64_t depense) {
        return Valeur("select num_bord from Depenses where num = ?", "num_bord", {depense}).to_text() + "/" +
               Valeur("select Page from Depenses where num = ?", "Page", {depense}).to_text();
    }
};

}  // namespace test_ccp
