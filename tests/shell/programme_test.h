// A program folder of its own for each test: the template, a configuration file,
// a workgroup file; the headless desktop and system faces in place.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "tests/commun/dossiers_essai.h"

namespace test_shell {

// The master code of the test folders (trimmed and upper-cased: "MAITRE7"),
// and two codes for the levels; their hashes are made once for the run.
inline constexpr const char* Code_maitre = "Maitre7";
inline constexpr const char* Code_un = "un1";
inline constexpr const char* Code_deux = "Deux2";
const std::string& Empreinte(const std::string& code);
// A well-formed hash of `code` whose settings are not the program's (1 GiB of
// memory, 12 passes): what a crafted file could hold. Never to be checked.
std::string Empreinte_etrangere(const std::string& code = "X");

// The sixteen identity strings of the test configuration.
std::array<std::string, 16> Identites();

// Every row of every table of a database file, as text (tables in name order,
// rows in the order they are read): two files with the same content give the
// same text whatever their pages look like.
std::string Lignes_de_la_base(const std::filesystem::path& fichier);

// A file's bytes ("" when it cannot be read).
std::string Contenu(const std::filesystem::path& fichier);
// Every file under the folder, subfolders included, with its bytes.
std::map<std::string, std::string> Fichiers(const std::filesystem::path& dossier);
// Every entry under the folder, subfolders included, with its bytes ("" for a folder).
std::map<std::string, std::string> Entrees(const std::filesystem::path& dossier);

// The template built once for the run.
const std::filesystem::path& Modele();

// An installed folder as the package holds it: the template book, the sample
// configuration, two report templates (A.RPT, B.RPT) and a picture
// (images/recettes.png), each with a text of its own.
void Creer_installation(const std::filesystem::path& installe);

// A start run in a child process: whether it started, its exit status and what it said,
// a line each.
struct Depart {
    bool demarre = false;
    int statut = -1;
    std::string dit;
};

class Programme : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes ZEM_CFIG.CFG with this language word.
    void Ecrire_config(int langue);
    // Makes ZEM_BASE.MDB from the template now (to seed rows before start-up).
    void Installer_base();
    // Sets the codes of the levels in MDPS ("" leaves a level without code).
    void Definir_codes(const std::string& niveau1, const std::string& niveau2);
    // Runs a statement on the database, outside the program.
    void Executer_sql(const std::string& sql, std::vector<dao::Variant> valeurs = {});
    // The value of the first row of a query, outside the program.
    dao::Variant Valeur(const std::string& sql);

    // The start-up road: makes the main window and shows it. False when the
    // road ended the program (its exit status in code_fin).
    bool Demarrer();
    // The program ended (without its quit road) and started again on the same
    // folder, as a new process would.
    bool Redemarrer();
    // The quit road from the menu, answering the confirmation. True when the
    // program ended (its exit status in code_fin).
    bool Quitter(bool oui = true);
    // The start-up road in a child process, once `avant` has run there (the child ends
    // with status 100 when it returns false, without starting).
    Depart Demarrer_a_part(const std::function<bool()>& avant = {});
    // The same as the account `compte` (uid_t(-1): this process's own).
    Depart Demarrer_en_tant_que(uid_t compte);

    // Registers a window that only records its opening (and runs `action`).
    void Fenetre_factice(const std::string& nom, std::function<void()> action = {});
    // Clicks a menu entry of the main window by name.
    void Choisir(const std::string& menu);
    // The texts of the boxes shown since the last call.
    std::vector<std::string> Messages();

    std::filesystem::path dossier;
    // The installed files the main window is given (none when empty).
    std::filesystem::path installe;
    forms::Headless h;
    systeme::Poste_sans_ecran poste;
    std::unique_ptr<shell::Form1> f;
    std::vector<std::string> ouvertes;  // windows opened, in order
    int code_fin = -1;                  // the exit status of the last end, -1 while none

private:
    dao::Workspace espace_;
    std::optional<test_commun::Dossier_jetable> fait_;  // the folder SetUp made, whatever `dossier` becomes
};

}  // namespace test_shell
