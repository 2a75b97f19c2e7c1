/*
 * Reads and writes the configuration file, which is made of fixed-length records. Records 1 to 3
 * are written as zeros, record 4 holds the session language at Position_langue, and each following
 * record holds one identity string. Each of its bytes is stored as a 16-bit value multiplied by
 * Facteur_config, with the scaled length at offset 82. Arabic identities use code page 1256 and
 * the others 1252. Lire_texte_config turns the tools' UTF-8 text form into a language and 16
 * identities, which Ecrire_configuration then writes.
 */
#include "shell/config.h"

#include <vector>

#include "platform/runtime/chaines.h"
#include "platform/runtime/encodages.h"
#include "platform/runtime/fichiers.h"

namespace shell {

namespace fs = std::filesystem;

std::string Lire_chaine_config(std::string_view fiche) {
    // The record length is checked first, so every read at offsets up to 83 stays inside the
    // record.
    if (fiche.size() != Longueur_fiche_config) throw Erreur_config("enregistrement de longueur incorrecte");
    // The character count is stored at offset 82, right after the 41 two-byte character slots (0
    // to 81). For example "AB" is stored as 65×F at offset 0, 66×F at offset 2 and 2×F at offset
    // 82, where F is Facteur_config.
    const int n = rt::Lire_entier16(fiche, 82) / Facteur_config;
    if (n > Longueur_max_identite) throw Erreur_config("longueur de chaîne incorrecte");
    std::string r;
    for (int i = 1; i <= n; ++i) {
        const int code = rt::Lire_entier16(fiche, static_cast<std::size_t>(2 * (i - 1))) / Facteur_config;
        // A value that does not divide back to a byte is refused rather than cut down to one.
        if (code < 0 || code > 255) throw Erreur_config("caractère incorrect");
        r += static_cast<char>(static_cast<unsigned char>(code));
    }
    return r;
}

std::string Ecrire_chaine_config(std::string_view octets) {
    if (octets.size() > static_cast<std::size_t>(Longueur_max_identite))
        throw Erreur_config("chaîne de plus de 41 caractères");
    // The record starts as all zeros, so the slots beyond the string's length stay zero.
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
    // resize pads a short record with zeros or cuts a long one to the record length, so the write
    // at Position_langue fits; the other bytes of the record are kept.
    f.resize(Longueur_fiche_config, '\0');
    rt::Ecrire_entier16(f, Position_langue, static_cast<int16_t>(langue));
    return f;
}

Configuration Lire_configuration(const fs::path& chemin) {
    rt::FichierAleatoire f(chemin, Longueur_fiche_config, rt::FichierAleatoire::Mode::Lecture);
    // Records are numbered from 1: record 4 holds the language and identity k is read from record
    // 4 + k.
    if (f.Nombre_enregistrements() < Fiches_config) throw Erreur_config("fichier trop court");
    Configuration c;
    for (int n = 1; n <= 4; ++n) c.Fiches[n - 1] = f.Lire(n);
    c.Langue = Langue_de_fiche(c.Fiches[3]);
    for (int k = 1; k <= Nombre_identites; ++k) {
        const std::string octets = Lire_chaine_config(f.Lire(4 + k));
        // Identity k is decoded with the same code page that Contenu_configuration uses to encode
        // it, so a file that is written and then read gives back the same text.
        c.Identites[k - 1] = Identite_arabe(k) ? rt::Depuis_cp1256(octets) : rt::Depuis_cp1252(octets);
    }
    f.Fermer();
    return c;
}

std::string Contenu_configuration(int langue, const std::array<std::string, Nombre_identites>& identites) {
    // The whole content is built in memory before anything is written, so a refused identity
    // leaves the existing file untouched.
    std::string contenu(3 * Longueur_fiche_config, '\0');
    contenu += Fiche_avec_langue(std::string(Longueur_fiche_config, '\0'), langue);
    for (int k = 1; k <= Nombre_identites; ++k) {
        const std::string& t = identites[k - 1];
        const rt::Texte_converti c = Identite_arabe(k) ? rt::Vers_cp1256(t) : rt::Vers_cp1252(t);
        // A character missing from the code page is refused rather than stored as a replacement
        // character.
        if (c.remplace)
            throw Erreur_config("chaîne " + std::to_string(k) + " : caractère absent de la page de code " +
                                (Identite_arabe(k) ? "1256" : "1252"));
        // The limit counts the converted bytes, that is one byte per character in these
        // single-byte code pages.
        if (c.octets.size() > static_cast<std::size_t>(Longueur_max_identite))
            throw Erreur_config("chaîne " + std::to_string(k) + " : plus de 41 caractères");
        contenu += Ecrire_chaine_config(c.octets);
    }
    return contenu;
}

void Ecrire_configuration(const fs::path& chemin, int langue,
                          const std::array<std::string, Nombre_identites>& identites) {
    const std::string contenu = Contenu_configuration(langue, identites);
    // Written beside the target, then renamed over it.
    try {
        rt::Ecrire_fichier_sur(chemin, contenu);
    } catch (const rt::Erreur_fichier& e) {
        // File errors are raised again as Erreur_config with the same message, so callers catch a
        // single type.
        throw Erreur_config(e.what());
    }
}

Texte_config Lire_texte_config(std::string texte) {
    // A UTF-8 byte order mark at the start is skipped.
    if (texte.starts_with("\xEF\xBB\xBF")) texte.erase(0, 3);
    if (!rt::Utf8_valide(texte)) throw Erreur_config("le texte n'est pas en UTF-8");

    std::vector<std::string> lignes;
    // A final "\n" adds no empty line: for "a\nb\n" the loop ends with debut equal to the size
    // after "b", leaving two lines.
    for (std::size_t debut = 0; debut < texte.size();) {
        std::size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        std::string l = texte.substr(debut, fin - debut);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lignes.push_back(l);
        debut = fin + 1;
    }
    const std::size_t attendues = 1 + Nombre_identites;
    while (lignes.size() > attendues && lignes.back().empty()) lignes.pop_back();

    if (lignes.empty() || (lignes[0] != "langue=1" && lignes[0] != "langue=-1"))
        throw Erreur_config("la première ligne doit être « langue=1 » (arabe) ou « langue=-1 » (français)");
    if (lignes.size() > attendues) throw Erreur_config("plus de 16 lignes d'identité");
    // A short text would give a file whose last strings are silently empty.
    if (lignes.size() < attendues)
        throw Erreur_config("il faut les 16 lignes d'identité après la langue : " +
                            std::to_string(lignes.size() - 1) + " seulement");

    Texte_config t;
    t.Langue = lignes[0] == "langue=1" ? 1 : -1;
    for (std::size_t k = 1; k < lignes.size(); ++k) t.Identites[k - 1] = lignes[k];
    return t;
}

std::string Format_texte_config() {
    return "Le texte (UTF-8) a 17 lignes : la langue, puis les 16 chaînes de l'identité de\n"
           "l'organisme, une par ligne, de 41 caractères au plus (une ligne vide est une\n"
           "chaîne vide). Le programme garde de chacune le nombre de caractères indiqué.\n"
           "\n"
           "  ligne  1       langue=-1 (français) ou langue=1 (arabe) : la langue des fenêtres\n"
           "  ligne  2       1re ligne d'en-tête des états et de la fenêtre principale (30)\n"
           "  ligne  3       2e ligne d'en-tête (30)\n"
           "  ligne  4       le numéro imprimé sur les demandes des fiches des bénéficiaires (20)\n"
           "  ligne  5       3e ligne d'en-tête (20)\n"
           "  ligne  6       le compte CCP de la caisse : bordereaux, avis, fichier de virement (30)\n"
           "  lignes 7 à 9   l'adresse de la caisse sur les bordereaux et les avis (38 chacune)\n"
           "  ligne 10       1re ligne d'en-tête en arabe : états, lettres, fenêtre principale (30)\n"
           "  ligne 11       2e ligne d'en-tête en arabe (30)\n"
           "  ligne 12       la ligne 4 en arabe (20, lue mais non imprimée)\n"
           "  ligne 13       3e ligne d'en-tête en arabe (20)\n"
           "  ligne 14       la ligne 6 en arabe (30, lue mais non imprimée)\n"
           "  lignes 15 à 17 les lignes 7 à 9 en arabe (38 chacune, lues mais non imprimées)\n"
           "\n"
           "Les lignes 2 à 9 s'écrivent en lettres latines (Windows-1252), les lignes 10 à\n"
           "17 en lettres arabes (Windows-1256).\n";
}

void Ecrire_fiche_langue(const fs::path& chemin, std::string_view fiche4) {
    rt::FichierAleatoire f(chemin, Longueur_fiche_config, rt::FichierAleatoire::Mode::Lecture_ecriture);
    // Only record 4 is rewritten, in place, so the identity records keep their bytes.
    f.Ecrire(4, fiche4);
    f.Fermer();
}

}  // namespace shell
