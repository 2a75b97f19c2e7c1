// A program folder of its own for each test of the windows, with a fresh
// template database opened as the program opens it, and the headless desktop
// in place. The test suites of the window folders derive their fixtures from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/reports/report.h"
#include "platform/runtime/variant.h"
#include "tests/commun/dossier_temporaire.h"

namespace test_commun {

class Livre_test : public Dossier_temporaire {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Number of rows of a query, and the value of one field of its first row
    // (Null when there is none).
    int64_t Compter(const std::string& sql, std::vector<rt::Variant> valeurs = {});
    rt::Variant Valeur(const std::string& sql, const std::string& champ, std::vector<rt::Variant> valeurs = {});
    // The engine's plan of a query of the program, as the layer runs it on the book:
    // one step a line ("SEARCH Depenses USING COVERING INDEX ...", "USE TEMP B-TREE
    // FOR ORDER BY" ...).
    std::vector<std::string> Plan(const std::string& sql);

    // The messages shown so far, as "title|text".
    std::vector<std::string> Messages() const;
    // Every row of the tables, as text: two snapshots are equal when the book
    // did not change.
    std::string Releve(std::initializer_list<const char*> tables);
    // The book's running balances are what its rows add up to (store/cumuls.h);
    // done at the end of every test. A book missing at the end, or its balances
    // missing or unreadable, fail the test.
    void Verifier_cumuls();
    // For a test that leaves on purpose no book, or one that has no balances or
    // cannot be read (a damaged file, another program's): says why, and the end
    // of the test checks nothing.
    void Sans_verification_des_cumuls(std::string raison);
    // Keeps a copy of the book as it is now, under a name; Remettre_livre puts
    // it back, the database closed and opened again (a new run of a loop on the
    // same book).
    void Garder_livre(const std::string& nom = "garde");
    void Remettre_livre(const std::string& nom = "garde");

    std::filesystem::path dossier;  // the program folder
    forms::Headless h;

private:
    std::string raison_sans_cumuls_;
};

// Whether a step of a query's plan (Livre_test::Plan) reads what it needs from an
// index alone, or one row by its key, and sorts nothing.
bool Etape_par_index(const std::string& etape);

// The book of a program folder kept under a name, and put back: the database closed,
// the file copied, the database opened again (Livre_test::Garder_livre for fixtures of
// their own).
void Garder_livre(const std::filesystem::path& dossier, const std::string& nom);
void Remettre_livre(const std::filesystem::path& dossier, const std::string& nom);

// The program's template, built once for the run.
const std::filesystem::path& Modele();
// Points the program's state at the book ZEM_BASE.MDB of `dossier` (fiscal year 2025,
// the language given) and opens it as the program does.
void Ouvrir_livre(const std::filesystem::path& dossier, int langue);

// Adds one row to the table of the open database and returns its key.
int64_t Inserer(const std::string& table, std::initializer_list<std::pair<const char*, rt::Variant>> champs);

// The cells of one grid row.
std::vector<std::string> Cellules(const forms::Grid& g, int r);

// The prints of the running test, written without a screen into
// <build folder>/<racine>/<test name> (emptied first) and kept after the run,
// so that the pages can be looked at.
std::unique_ptr<reports::Sortie_sans_ecran> Sortie_gardee(const std::string& racine);

// Copies the report templates of a folder of the source tree ("journal",
// "lists") into the program folder of the running test.
void Installer_modeles(const std::filesystem::path& dossier_programme, const std::string& sous_dossier);
// The organisation identity the tests' prints carry in their heading.
void Identite_de_test();

// A date of the tests, "dd/mm/yyyy"; std::invalid_argument for a day the calendar lacks
// (a test that needs one builds it field by field: rt::Date{2025, 2, 30}).
rt::Date Jour_de(const std::string& texte);

}  // namespace test_commun
