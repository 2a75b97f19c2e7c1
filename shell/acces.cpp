#include "shell/acces.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/chaines.h"

namespace shell {

namespace {

void Initialiser_sodium() {
    static const bool pret = sodium_init() >= 0;
    if (!pret) throw std::runtime_error("libsodium ne peut pas être initialisée");
}

constexpr const char* Entete_groupe = "TAMERVILA-WORKGROUP 1";

bool Nom_utilisateur_valide(std::string_view u) {
    if (u.empty() || u.size() > 64) return false;
    for (char c : u)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

std::string Forme_code(std::string_view tape) { return rt::UCase(rt::Trim(tape)); }

std::string Empreinte_code(std::string_view code) {
    Initialiser_sodium();
    const std::string forme = Forme_code(code);
    char sortie[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(sortie, forme.data(), forme.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("mémoire insuffisante pour le calcul de l'empreinte du code");
    return std::string(sortie);
}

bool Empreinte_valide(std::string_view empreinte) {
    Initialiser_sodium();
    if (empreinte.empty() || empreinte.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string e(empreinte);
    return crypto_pwhash_str_needs_rehash(e.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool Code_correspond(std::string_view empreinte, std::string_view tape) {
    if (!Empreinte_valide(empreinte)) return false;
    const std::string e(empreinte);
    const std::string forme = Forme_code(tape);
    return crypto_pwhash_str_verify(e.c_str(), forme.data(), forme.size()) == 0;
}

std::optional<Groupe_travail> Lire_groupe_travail(const std::filesystem::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    if (!f) return std::nullopt;
    std::string texte((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (texte.size() > 4096) return std::nullopt;
    std::istringstream lignes(texte);
    std::string entete, utilisateur, empreinte, reste;
    auto lire = [&](std::string& l) {
        if (!std::getline(lignes, l)) return false;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return true;
    };
    if (!lire(entete) || entete != Entete_groupe) return std::nullopt;
    if (!lire(utilisateur) || !utilisateur.starts_with("user=")) return std::nullopt;
    if (!lire(empreinte) || !empreinte.starts_with("hash=")) return std::nullopt;
    while (lire(reste))
        if (!rt::Trim(reste).empty()) return std::nullopt;
    Groupe_travail g{utilisateur.substr(5), empreinte.substr(5)};
    if (!Nom_utilisateur_valide(g.Utilisateur) || !Empreinte_valide(g.Empreinte)) return std::nullopt;
    return g;
}

std::string Texte_groupe_travail(const Groupe_travail& g) {
    return std::string(Entete_groupe) + "\nuser=" + g.Utilisateur + "\nhash=" + g.Empreinte + "\n";
}

void Ecrire_groupe_travail(const std::filesystem::path& chemin, const Groupe_travail& g) {
    if (!Nom_utilisateur_valide(g.Utilisateur) || !Empreinte_valide(g.Empreinte))
        throw std::runtime_error("groupe de travail incorrect");
    const std::string texte = Texte_groupe_travail(g);
    const std::filesystem::path dossier = chemin.has_parent_path() ? chemin.parent_path() : ".";
    const std::filesystem::path provisoire = dossier / ("." + chemin.filename().string() + ".tmp");
    ::unlink(provisoire.c_str());
    const int fd = ::open(provisoire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(provisoire.string() + " : " + std::strerror(errno));
    bool ok = ::write(fd, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(provisoire.c_str(), chemin.c_str()) != 0) {
        const int e = errno;
        ::unlink(provisoire.c_str());
        throw std::runtime_error(chemin.string() + " : " + std::strerror(e));
    }
}

}  // namespace shell
