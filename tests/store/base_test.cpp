#include "tests/store/base_test.h"

#include <atomic>
#include <unistd.h>

#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"
#include "tests/store/boites.h"

namespace test_store {

namespace fs = std::filesystem;

namespace {
fs::path Dossier_unique(const std::string& prefixe) {
    static std::atomic<int> n{0};
    return fs::temp_directory_path() / (prefixe + std::to_string(::getpid()) + "_" + std::to_string(n++));
}
}  // namespace

const fs::path& Modele() {
    static const fs::path chemin = [] {
        fs::path d = Dossier_unique("tv_store_modele_");
        fs::create_directories(d);
        store::Creer_modele(d / "ZEM_00.MDB");
        return d / "ZEM_00.MDB";
    }();
    return chemin;
}

void Dossier_test::SetUp() {
    dossier = Dossier_unique("tv_store_");
    fs::create_directories(dossier);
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
    fs::remove_all(dossier, ec);
}

void Dossier_test::Installer_base() { fs::copy_file(Modele(), base); }

dao::Database Dossier_test::Ouvrir(const fs::path& chemin) { return espace.OpenDatabase(chemin.string()); }

}  // namespace test_store
