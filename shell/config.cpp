#include "shell/config.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/runtime/chaines.h"
#include "platform/runtime/encodages.h"
#include "platform/runtime/fichiers.h"

namespace shell {

namespace fs = std::filesystem;

std::string Lire_chaine_config(std::string_view fiche) {
    if (fiche.size() != Longueur_fiche_config) throw Erreur_config("enregistrement de longueur incorrecte");
    const int n = rt::Lire_entier16(fiche, 82) / Facteur_config;
    if (n > Longueur_max_identite) throw Erreur_config("longueur de chaîne incorrecte");
    std::string r;
    for (int i = 1; i <= n; ++i) {
        const int code = rt::Lire_entier16(fiche, static_cast<std::size_t>(2 * (i - 1))) / Facteur_config;
        if (code < 0 || code > 255) throw Erreur_config("caractère incorrect");
        r += static_cast<char>(static_cast<unsigned char>(code));
    }
    return r;
}

std::string Ecrire_chaine_config(std::string_view octets) {
    if (octets.size() > static_cast<std::size_t>(Longueur_max_identite))
        throw Erreur_config("chaîne de plus de 41 caractères");
    std::string fiche(Longueur_fiche_config, '\0');
    for (std::size_t i = 0; i < octets.size(); ++i)
        rt::Ecrire_entier16(fiche, 2 * i,
                            static_cast<int16_t>(static_cast<unsigned char>(octets[i]) * Facteur_config));
    rt::Ecrire_entier16(fiche, 82, static_cast<int16_t>(octets.size() * Facteur_config));
    return fiche;
}

int Langue_de_fiche(std::string_view fiche4) { return rt::Lire_entier16(fiche4, Position_langue); }

std::string Fiche_avec_langue(std::string_view fiche4, int langue) {
    std::string f(fiche4);
    f.resize(Longueur_fiche_config, '\0');
    rt::Ecrire_entier16(f, Position_langue, static_cast<int16_t>(langue));
    return f;
}

Configuration Lire_configuration(const fs::path& chemin) {
    rt::FichierAleatoire f(chemin, Longueur_fiche_config, rt::FichierAleatoire::Mode::Lecture);
    if (f.Nombre_enregistrements() < Fiches_config) throw Erreur_config("fichier trop court");
    Configuration c;
    for (int n = 1; n <= 4; ++n) c.Fiches[n - 1] = f.Lire(n);
    c.Langue = Langue_de_fiche(c.Fiches[3]);
    for (int k = 1; k <= Nombre_identites; ++k) {
        const std::string octets = Lire_chaine_config(f.Lire(4 + k));
        c.Identites[k - 1] = Identite_arabe(k) ? rt::Depuis_cp1256(octets) : rt::Depuis_cp1252(octets);
    }
    f.Fermer();
    return c;
}

void Ecrire_configuration(const fs::path& chemin, int langue,
                          const std::array<std::string, Nombre_identites>& identites) {
    std::string contenu(3 * Longueur_fiche_config, '\0');
    contenu += Fiche_avec_langue(std::string(Longueur_fiche_config, '\0'), langue);
    for (int k = 1; k <= Nombre_identites; ++k) {
        const std::string& t = identites[k - 1];
        const rt::Texte_converti c = Identite_arabe(k) ? rt::Vers_cp1256(t) : rt::Vers_cp1252(t);
        if (c.remplace)
            throw Erreur_config("chaîne " + std::to_string(k) + " : caractère absent de la page de code " +
                                (Identite_arabe(k) ? "1256" : "1252"));
        if (c.octets.size() > static_cast<std::size_t>(Longueur_max_identite))
            throw Erreur_config("chaîne " + std::to_string(k) + " : plus de 41 caractères");
        contenu += Ecrire_chaine_config(c.octets);
    }

    // Written beside the target, then renamed over it.
    const fs::path dossier = chemin.has_parent_path() ? chemin.parent_path() : fs::path(".");
    std::random_device alea;
    const fs::path provisoire = dossier / ("." + chemin.filename().string() + "." + std::to_string(alea()) + ".tmp");
    const int fd = ::open(provisoire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw Erreur_config(provisoire.string() + " : " + std::strerror(errno));
    std::string_view reste = contenu;
    while (!reste.empty()) {
        const ssize_t n = ::write(fd, reste.data(), reste.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = errno;
            ::close(fd);
            ::unlink(provisoire.c_str());
            throw Erreur_config(provisoire.string() + " : " + std::strerror(e));
        }
        reste.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int e = errno;
        ::unlink(provisoire.c_str());
        throw Erreur_config(provisoire.string() + " : " + std::strerror(e));
    }
    if (::rename(provisoire.c_str(), chemin.c_str()) != 0) {
        const int e = errno;
        ::unlink(provisoire.c_str());
        throw Erreur_config(chemin.string() + " : " + std::strerror(e));
    }
}

void Ecrire_fiche_langue(const fs::path& chemin, std::string_view fiche4) {
    rt::FichierAleatoire f(chemin, Longueur_fiche_config, rt::FichierAleatoire::Mode::Lecture_ecriture);
    f.Ecrire(4, fiche4);
    f.Fermer();
}

}  // namespace shell
