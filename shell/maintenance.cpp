#include "shell/maintenance.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"
#include "shell/commun.h"
#include "shell/copie.h"
#include "shell/f_arch2.h"
#include "shell/f_ecrase.h"
#include "shell/fenetres.h"
#include "shell/mecano.h"
#include "store/etat.h"

namespace shell {

namespace fs = std::filesystem;

std::function<void(std::string_view)> Etape_maintenance;

namespace {

void Etape(std::string_view nom) {
    if (Etape_maintenance) Etape_maintenance(nom);
}

}  // namespace

void Enregistrer_fenetres_maintenance() {
    forms::Enregistrer_fenetre<F_Arch2>("F_Arch2");
    forms::Enregistrer_fenetre<F_ecrase>("F_ecrase");
    forms::Enregistrer_fenetre<Mecano>("Mecano");
}

void Enregistrer_fenetres_shell() { Enregistrer_fenetres_maintenance(); }

void Copier_par_etapes(const fs::path& source, const fs::path& cible) {
    Etape("copie");
    Copier_fichier_sur(source, cible);
}

void Mettre_en_place(const fs::path& provisoire, const fs::path& cible) {
    Etape("renommage");
    if (::rename(provisoire.c_str(), cible.c_str()) != 0) {
        const int e = errno;
        if (e == ENOENT) throw rt::Erreur_fichier(53, "Fichier introuvable", provisoire.string());
        if (e == EACCES || e == EPERM || e == EROFS || e == EISDIR)
            throw rt::Erreur_fichier(70, "Permission refusée", cible.string());
        throw rt::Erreur_fichier(75, "Erreur d'accès au chemin/fichier", cible.string());
    }
    const fs::path dossier = cible.has_parent_path() ? cible.parent_path() : fs::path(".");
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void Verifier_base_programme(const fs::path& fichier) {
    Etape("verification");
    dao::Workspace espace = dao::DBEngine::CreateWorkspace("Verification", "ADMIN", "");
    dao::Database db = espace.OpenDatabase(fichier.string());
    try {
        for (const char* table : {"AGENTS", "Depenses", "Remb", "Articles", "Chapitres", "textes", "MDPS", "Permn"})
            db.TableDefs(table);
    } catch (...) {
        db.Close();
        throw;
    }
    db.Close();
}

void Supprimer_si_present(const fs::path& fichier) {
    std::error_code ec;
    fs::remove(fichier, ec);
}

std::string Message_erreur_courante(std::string_view debut, std::string_view separateur) {
    const Erreur_decrite d = Erreur_courante();
    return std::string(debut) + rt::Str(static_cast<int64_t>(d.Numero)) + std::string(separateur) + d.Description;
}

}  // namespace shell
