/*
 * Gives each store test a fresh program folder that the store's state points at, with a second
 * workspace for checks apart from the program's; the template database is built once per run and
 * copied into the folder only when a test asks.
 */
#include "tests/store/base_test.h"

#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"
#include "tests/commun/dossiers_essai.h"
#include "tests/store/boites.h"

namespace test_store {

namespace fs = std::filesystem;

// The statics build the template on the first call only, so every later test copies that same
// file.
const fs::path& Modele() {
    static const test_commun::Dossier_jetable d("store_modele_");
    static const fs::path chemin = [] {
        store::Creer_modele(d / "ZEM_00.MDB");
        return d / "ZEM_00.MDB";
    }();
    return chemin;
}

void Dossier_test::SetUp() {
    dossier = test_commun::Nouveau_dossier("store_");
    base = dossier / "ZEM_BASE.MDB";
    store::Reinitialiser_etat();
    store::Etat& e = store::etat();
    e.Dossier_programme = dossier;
    e.Chemin_base = base.string();
    e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    espace = dao::DBEngine::CreateWorkspace("Controle", "ADMIN", "");
    Effacer_boites();
}

void Dossier_test::TearDown() {
    store::Fermer_base();
    store::Reinitialiser_etat();
    std::error_code ec;
    // The error_code overload keeps a folder that cannot be removed from throwing out of TearDown.
    fs::remove_all(dossier, ec);
}

void Dossier_test::Installer_base() { fs::copy_file(Modele(), base); }

dao::Database Dossier_test::Ouvrir(const fs::path& chemin) { return espace.OpenDatabase(chemin.string()); }

}  // namespace test_store
