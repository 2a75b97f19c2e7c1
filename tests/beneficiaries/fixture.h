// A program folder of its own for each test of the register: a fresh template
// database opened as the program opens it, the windows of the register, of
// the read-only card and the print menu in the catalogue, and the headless
// desktop and telephone in place. Rows are written straight into the tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"
#include "platform/system/poste.h"

namespace test_registre {

struct Agent_ecrit {
    std::string Nom, Prenom;
    std::string ccp;
    int sexe = 1;
    std::string a_nom = "", a_prenom = "";
    int64_t Fonction = 0, Commune = 0, Daira = 0, Banque = 0;
    std::string naiss = "";  // "dd/mm/yyyy" or empty
    bool suppr = false;
};

class Base_registre : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Reference rows; each returns the new key.
    int64_t Daira(const std::string& denom, const std::string& a_denom = "دائرة");
    int64_t Commune(int64_t daira, const std::string& denom, const std::string& a_denom = "مؤسسة", int ordre = 0);
    int64_t Fonction(const std::string& denom, const std::string& a_denom = "وظيفة");
    // A beneficiary, with his CCP number taken from the account.
    int64_t Agent(const Agent_ecrit& a);
    // Money rows of a beneficiary.
    int64_t Depense(int64_t agent, int type_dep, double montant, const std::string& date = "02/01/2025",
                    const std::string& objet = "", int64_t page = 0);
    int64_t Remb(int64_t agent, double montant, int64_t num_depense, const std::string& reference = "Virement",
                 const std::string& date = "03/01/2025");
    void Passif(int64_t agent, const std::string& objet, double montant, double remb, double solde,
                const std::string& date = "01/06/2010");
    int64_t Instance(int64_t agent, const std::string& objet, double nb, const std::string& date,
                     const std::string& date_tr, int suite);

    // Runs a statement, reads the first row of a query.
    void Executer(const std::string& sql, std::vector<rt::Variant> valeurs = {});
    rt::Variant Valeur(const std::string& sql, const std::string& champ, std::vector<rt::Variant> valeurs = {});
    // The bytes of the database file.
    std::string Contenu_base() const;

    // The messages shown so far, as "title|text".
    std::vector<std::string> Messages() const;

    std::filesystem::path dossier;
    forms::Headless h;
    systeme::Poste_sans_ecran poste;
};

// The cells of one grid row.
std::vector<std::string> Cellules(const forms::Grid& g, int r);

}  // namespace test_registre
