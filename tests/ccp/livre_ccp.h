// The slip tests: a program folder of its own for each test (tests/commun), and
// the beneficiaries, articles and expenses that slips pay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ccp/fenetres.h"
#include "platform/dao/dao.h"
#include "platform/runtime/variant.h"
#include "store/etat.h"
#include "tests/commun/livre_test.h"

namespace test_ccp {

class Livre_ccp : public test_commun::Livre_test {
public:
    // The slip windows in the catalogue and their templates in the program folder.
    void Fenetres_et_modeles() {
        ccp::Enregistrer_fenetres_ccp();
        test_commun::Installer_modeles(dossier, "ccp");
    }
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
    // A saved slip: its Bordereaux row (kind "1" or "2", its count and total those
    // of the expenses given) and the link of each expense.
    int64_t Bordereau(int64_t num, int ordre, const std::string& date, const std::string& genre,
                      const std::vector<int64_t>& depenses, bool notifie = false) {
        double total = 0;
        for (int64_t d : depenses) total += Valeur("select montant from Depenses where num = ?", "montant", {d}).to_double();
        const rt::Date jour = test_commun::Jour_de(date);
        test_commun::Inserer("Bordereaux", {{"num", num}, {"ordre", ordre}, {"num_txt", genre}, {"Date", jour},
                                            {"JJ", jour.d}, {"MM", jour.m}, {"AA", jour.y},
                                            {"Nbre", int64_t(depenses.size())}, {"montant", total},
                                            {"notif", notifie ? 1 : 0}});
        for (int64_t d : depenses)
            store::etat().Base_donnees.Execute("update Depenses set num_bord = ?, Page = ? where num = ?",
                                               dao::dbFailOnError, {num, ordre, d});
        return num;
    }
    // The payee of an operating slip's line.
    int64_t Benef(int64_t num, int64_t num_bord, int64_t depense, const std::string& nom, const std::string& prenom,
                  int64_t ccp, const std::string& clef, double montant) {
        test_commun::Inserer("Benefs", {{"Num", num}, {"Num_Bord", num_bord}, {"Num_Dep", depense}, {"Nom", nom},
                                        {"Prenom", prenom}, {"CCP", ccp}, {"Clef", clef}, {"Montant", montant}});
        return num;
    }
    // num_bord and Page of an expense, as "num_bord/Page".
    std::string Lien(int64_t depense) {
        return Valeur("select num_bord from Depenses where num = ?", "num_bord", {depense}).to_text() + "/" +
               Valeur("select Page from Depenses where num = ?", "Page", {depense}).to_text();
    }
};

}  // namespace test_ccp
