/*
 * Handles access codes and the workgroup file with libsodium. Codes are normalised by Forme_code,
 * hashed with argon2id at the interactive limits, and accepted only when their hash string carries
 * exactly the program's own settings. Empreinte_valide is the gate shared by checking, reading
 * stored hashes and reading or writing the workgroup file. Each libsodium entry point first goes
 * through Initialiser_sodium, which runs sodium_init once for the whole process.
 */
#include "shell/acces.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/chaines.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"

namespace shell {

namespace {

void Initialiser_sodium() {
    // The function-local static runs sodium_init on the first call only; every later call sees the
    // same result and throws again if it failed.
    static const bool pret = sodium_init() >= 0;
    if (!pret) throw rt::Erreur_execution("libsodium ne peut pas être initialisée");
}

constexpr const char* Entete_groupe = "TAMERVILA-WORKGROUP 1";

bool Nom_utilisateur_valide(std::string_view u) {
    // A user name has 1 to 64 characters, each an ASCII letter, a digit or "_".
    if (u.empty() || u.size() > 64) return false;
    for (char c : u)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

std::string Forme_code(std::string_view tape) { return rt::UCase(rt::Trim(tape)); }

std::string Code_maitre_au_hasard() {
    Initialiser_sodium();
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string code;
    // The alphabet has 32 characters (sizeof counts the terminating null), and randombytes_uniform
    // draws each one without bias, so eight draws give 32^8, that is 2^40, possible codes.
    for (int i = 0; i < 8; ++i) code += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return code;
}

std::string Texte_code_maitre(std::string_view code) {
    // In both languages: the folder's own is not known before its configuration
    // is there. In the Arabic line the code reads from left to right as a whole,
    // even when it starts with digits.
    return "Code maître de Tamervila (à conserver, il ne sera plus affiché) : " + std::string(code) +
           "\nالرمز الرئيسي لتامرفيلا (احتفظ به، فلن يُعرض مرة أخرى) : \u2066" + std::string(code) + "\u2069";
}

std::string Empreinte_code(std::string_view code) {
    Initialiser_sodium();
    const std::string forme = Forme_code(code);
    char sortie[crypto_pwhash_STRBYTES];
    // crypto_pwhash_str writes a null-terminated string of at most crypto_pwhash_STRBYTES bytes,
    // salt included, so the same code hashes differently each time.
    if (crypto_pwhash_str(sortie, forme.data(), forme.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw rt::Erreur_execution("mémoire insuffisante pour le calcul de l'empreinte du code");
    return std::string(sortie);
}

std::string Reglages_empreinte() {
    // The memory limit is written in kibibytes, as the argon2 string format uses, hence the
    // division by 1024.
    return "$argon2id$v=19$m=" + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) +
           ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1$";
}

bool Empreinte_valide(std::string_view empreinte) {
    Initialiser_sodium();
    // A hash string must fit in crypto_pwhash_STRBYTES together with its terminating null, so a
    // text that long or longer cannot be one.
    if (empreinte.empty() || empreinte.size() >= crypto_pwhash_STRBYTES) return false;
    // Only the program's own settings: a hash that names others could make each
    // check as slow and as large as it pleases.
    if (!empreinte.starts_with(Reglages_empreinte())) return false;
    const std::string e(empreinte);
    // needs_rehash returns 0 only for a well-formed string whose limits equal the given ones, and
    // a nonzero value for a malformed string or for other limits.
    return crypto_pwhash_str_needs_rehash(e.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
}

std::string Empreinte_lue(std::string_view stockee) {
    // "!" lacks the argon2id prefix, so it never validates and never matches, and it is not empty
    // either, so the level reads as locked and not as having no code.
    return Empreinte_valide(stockee) ? std::string(stockee) : std::string("!");
}

bool Code_correspond(std::string_view empreinte, std::string_view tape) {
    if (!Empreinte_valide(empreinte)) return false;
    // The string_view is copied because libsodium needs a null-terminated hash string.
    const std::string e(empreinte);
    const std::string forme = Forme_code(tape);
    return crypto_pwhash_str_verify(e.c_str(), forme.data(), forme.size()) == 0;
}

std::optional<Groupe_travail> Lire_groupe_travail(const std::filesystem::path& chemin) {
    // No more than a well-formed file can hold is read.
    constexpr std::size_t Taille_max = 4096;
    // O_NONBLOCK keeps the open from waiting when the path names a FIFO, and O_CLOEXEC keeps the
    // descriptor out of any child program.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) rt::Erreur_systeme(errno, chemin.string());
    std::string texte;
    char tampon[Taille_max + 1];
    // Each read asks for up to 4097 bytes, and the loop stops once more than 4096 are held, so a
    // file that is too long is found without reading all of it.
    for (ssize_t n; texte.size() <= Taille_max;) {
        n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            // The descriptor is closed before the error is raised, and errno is saved first
            // because close may change it.
            rt::Erreur_systeme(e, chemin.string());
        }
        if (n == 0) break;
        texte.append(tampon, std::size_t(n));
    }
    ::close(fd);
    if (texte.size() > Taille_max) return std::nullopt;
    std::istringstream lignes(texte);
    std::string entete, utilisateur, empreinte, reste;
    auto lire = [&](std::string& l) {
        if (!std::getline(lignes, l)) return false;
        // A trailing carriage return is dropped, so a file with CRLF line ends reads the same as
        // one with LF.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return true;
    };
    if (!lire(entete) || entete != Entete_groupe) return std::nullopt;
    if (!lire(utilisateur) || !utilisateur.starts_with("user=")) return std::nullopt;
    if (!lire(empreinte) || !empreinte.starts_with("hash=")) return std::nullopt;
    // After the three required lines only blank lines may follow; any other text marks the file as
    // damaged.
    while (lire(reste))
        if (!rt::Trim(reste).empty()) return std::nullopt;
    // The prefixes are five characters long, so "user=ADMIN" gives "ADMIN".
    Groupe_travail g{utilisateur.substr(5), empreinte.substr(5)};
    if (!Nom_utilisateur_valide(g.Utilisateur) || !Empreinte_valide(g.Empreinte)) return std::nullopt;
    return g;
}

std::string Texte_groupe_travail(const Groupe_travail& g) {
    return std::string(Entete_groupe) + "\nuser=" + g.Utilisateur + "\nhash=" + g.Empreinte + "\n";
}

void Ecrire_groupe_travail(const std::filesystem::path& chemin, const Groupe_travail& g) {
    // The group is checked before anything is written, so a bad name or hash never replaces the
    // file on disk.
    if (!Nom_utilisateur_valide(g.Utilisateur) || !Empreinte_valide(g.Empreinte))
        throw rt::Erreur_execution("groupe de travail incorrect");
    rt::Ecrire_fichier_sur(chemin, Texte_groupe_travail(g));
}

}  // namespace shell
