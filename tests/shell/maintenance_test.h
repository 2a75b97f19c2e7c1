// The fixture of the maintenance windows' tests: a started program with one chapter,
// the maintenance windows registered, and the roads of the archive and the import.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/dates.h"
#include "platform/runtime/nombres.h"
#include "shell/f_arch2.h"
#include "shell/f_ecrase.h"
#include "shell/fenetres.h"
#include "shell/maintenance.h"
#include "store/etat.h"
#include "tests/shell/programme_test.h"

namespace test_shell {

namespace fs = std::filesystem;

inline void Ecrire(const fs::path& p, const std::string& octets) { std::ofstream(p, std::ios::binary) << octets; }

inline std::string Aujourdhui() { return rt::Date::today().dmy(); }
inline std::string Nom_archive() { return rt::Format(rt::Date::today(), "yyyymmdd") + ".ZEM"; }

class Maintenance : public Programme {
protected:
    void SetUp() override {
        Programme::SetUp();
        shell::Etape_maintenance = nullptr;
        Executer_sql("INSERT INTO Chapitres (num, code, libelle) VALUES (1, '01', 'Aides')");
        ASSERT_TRUE(Demarrer());
        shell::Enregistrer_fenetres_maintenance();
        f->Actualiser_actions();
        Messages();
        h.clear_progressions();  // the first start's check of the running balances
    }
    void TearDown() override {
        shell::Etape_maintenance = nullptr;
        Programme::TearDown();
    }

    fs::path Base() const { return dossier / "ZEM_BASE.MDB"; }
    fs::path Archives() const { return dossier / "ARCHIVES"; }
    int64_t Chapitres() { return Valeur("SELECT count(*) FROM Chapitres").to_long(); }
    // Chapters 2 to `dernier` beside the fixture's one, each with a long caption, written by
    // the session in one transaction: a book of several pages.
    void Ajouter_chapitres(int dernier) {
        dao::Transaction tr(store::etat().Espace_travail);
        for (int k = 2; k <= dernier; ++k)
            store::etat().Base_donnees.Execute(
                "INSERT INTO Chapitres (num, code, libelle) VALUES (?, ?, 'Chapitre au libellé assez long')",
                dao::dbFailOnError, {dao::Variant(k), dao::Variant(std::to_string(k))});
        tr.Valider();
    }
    // The program's own database is open and reads the file.
    bool Base_ouverte() {
        store::Etat& e = store::etat();
        return e.Base_donnees.IsOpen() && e.Table_chapitres.IsOpen() &&
               e.Base_donnees.OpenRecordset("SELECT count(*) FROM Chapitres")(0).Long() == Chapitres();
    }

    // Archive from the menu, with these answers to the questions.
    void Archiver(std::vector<int> reponses = {forms::vbYes}) {
        for (int r : reponses) h.answer(r);
        h.on_show<shell::F_Arch2>([](shell::F_Arch2& w) { w.SSCommand1(0).User_click(); });
        Choisir("mnu_4");
    }
    // Import the selected row of the import list (the last archive), answering yes.
    void Importer(std::function<void(shell::F_Arch2&)> avant = {}) {
        h.on_show<shell::F_ecrase>([](shell::F_ecrase& w) { w.SSCommand2(1).User_click(); });
        h.on_show<shell::F_Arch2>([avant](shell::F_Arch2& w) {
            if (avant) avant(w);
            w.SSCommand1(2).User_click();
        });
        h.answer(forms::vbYes);
        h.answer(forms::vbYes);
        Choisir("mnu_Imp");
    }
};

}  // namespace test_shell
