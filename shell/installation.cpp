/*
 * Implements start-up handling of the installed files: it detects, begins and ends a first start,
 * and it follows the installed templates, pictures and template book into the program folder.
 * Suivre_fichiers_installes walks Fichiers_suivis in name order. It gets each fingerprint through
 * an Empreintes cache and updates the name-to-SHA-256 record loaded by Lire_releve. The record and
 * the cache are written back by destructors of local guards, so work done before an exception is
 * still saved. The record is also written explicitly at the end, so that a failure there
 * propagates. Fingerprints are libsodium SHA-256 in lower-case hexadecimal.
 */
#include "shell/installation.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/hexa.h"
#include "shell/acces.h"
#include "shell/copie.h"
#include "shell/dossier.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* Dossier_images = "images";

// Only the name's characters are lowered, so the suffix must be given in lower case.
// "Journal1.RPT" matches ".rpt", but no name would match ".RPT".
bool Termine_par(std::string_view nom, std::string_view fin) {
    if (nom.size() < fin.size()) return false;
    for (std::size_t i = 0; i < fin.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(nom[nom.size() - fin.size() + i])) != fin[i]) return false;
    return true;
}

bool Fichier_ordinaire(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The folder's copy of an installed file, found without regard to case ("images/x.png":
// the folder's images folder, then the file in it).
fs::path Copie_du_dossier(const fs::path& dossier, const std::string& nom) {
    const fs::path relatif(nom);
    fs::path p = dossier;
    for (const fs::path& partie : relatif) p = rt::Fichier_du_dossier(p, partie.string());
    return p;
}

// Only exactly 64 lower-case hex digits pass, so a line written with upper-case hex is skipped.
bool Empreinte_valide(std::string_view e) {
    return e.size() == 64 && std::all_of(e.begin(), e.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::map<std::string, std::string> Lire_releve(const fs::path& dossier) {
    std::map<std::string, std::string> releve;
    const fs::path chemin = dossier / Fichier_installes;
    // A missing or unreadable record gives an empty map. Every copy that differs from its
    // installed file is then kept.
    if (!Fichier_ordinaire(chemin)) return releve;
    std::string texte;
    try {
        texte = rt::Lire_fichier(chemin);
    } catch (const rt::Erreur_fichier&) {
        return releve;  // unreadable: every copy that differs is kept
    }
    std::istringstream lignes(texte);
    std::string ligne;
    while (std::getline(lignes, ligne)) {
        // The layout is 64 hex digits, two spaces, then the name from column 66. Requiring 67
        // characters ensures a non-empty name. A later line for the same name overwrites an
        // earlier one.
        if (ligne.size() < 67 || ligne[64] != ' ' || ligne[65] != ' ') continue;
        const std::string empreinte = ligne.substr(0, 64);
        if (!Empreinte_valide(empreinte)) continue;
        releve[ligne.substr(66)] = empreinte;
    }
    return releve;
}

void Ecrire_releve(const fs::path& dossier, const std::map<std::string, std::string>& releve) {
    std::string texte;
    // The map iterates in name order, so the same record always produces the same text.
    for (const auto& [nom, empreinte] : releve) texte += empreinte + "  " + nom + "\n";
    rt::Ecrire_fichier_sur(dossier / Fichier_installes, texte);
}

// The fingerprints of the files the last follow read (Fichier_empreintes): a file that
// stands as it stood then, to its inode's last change, has its fingerprint taken from
// there rather than from its bytes. Lines "<sha256>  <state>  <path>"; a line that is
// not one is passed over, and a file that cannot be read is none.
class Empreintes {
public:
    Empreintes(const fs::path& dossier, std::vector<fs::path>& lus) : chemin_(dossier / Fichier_empreintes), lus_(lus) {
        std::string texte;
        try {
            if (Fichier_ordinaire(chemin_)) texte = rt::Lire_fichier(chemin_);
        } catch (const rt::Erreur_fichier&) {
        }
        std::istringstream lignes(texte);
        std::string ligne;
        while (std::getline(lignes, ligne)) {
            // The second separator is searched for from column 66. The file state lies between
            // column 66 and that separator, and the path follows it.
            const std::size_t blanc = ligne.find("  ", 66);
            if (ligne.size() < 68 || ligne[64] != ' ' || ligne[65] != ' ' || blanc == std::string::npos) continue;
            const std::string empreinte = ligne.substr(0, 64);
            const rt::Etat_fichier etat = rt::Etat_fichier::Lire(std::string_view(ligne).substr(66, blanc - 66));
            if (!Empreinte_valide(empreinte) || etat.vide()) continue;
            connues_[ligne.substr(blanc + 2)] = {etat, empreinte};
        }
    }

    // The fingerprint of the file at `fichier`: the one noted while the file stands as
    // it stood, else that of its bytes, noted for the next follow once the file has stood
    // still while they were read.
    std::string De(const fs::path& fichier) {
        const std::string cle = fichier.string();
        const rt::Etat_fichier avant = rt::Etat_du_fichier(fichier);
        const auto connue = connues_.find(cle);
        // A noted fingerprint is used only when the current state is non-empty and equal to the
        // noted one. It is copied into vues_ so that it survives the rewrite.
        if (connue != connues_.end() && !avant.vide() && connue->second.etat == avant) {
            vues_[cle] = connue->second;
            return connue->second.empreinte;
        }
        std::string empreinte = Sha256_du_fichier(fichier);
        lus_.push_back(fichier);
        // The state is read again after hashing. A file whose state changed while its bytes were
        // read is not noted, so the next follow reads it again.
        if (const rt::Etat_fichier apres = rt::Etat_du_fichier(fichier); apres == avant && apres.Pose())
            vues_[cle] = {apres, empreinte};
        return empreinte;
    }

    // Keeps the fingerprints of the files this follow saw, when they are not those kept.
    // A note that cannot be written goes: the next follow reads the files again.
    void Ecrire() const {
        // vues_ holds only the files seen in this follow, so paths no longer followed drop out of
        // the note. When nothing differs, the file is left untouched.
        if (vues_ == connues_) return;
        std::string texte;
        for (const auto& [fichier, e] : vues_) texte += e.empreinte + "  " + e.etat.Texte() + "  " + fichier + "\n";
        try {
            rt::Ecrire_fichier_sur(chemin_, texte);
        } catch (const rt::Erreur_fichier&) {
            std::error_code ec;
            fs::remove(chemin_, ec);
        }
    }

private:
    struct Connue {
        rt::Etat_fichier etat;
        std::string empreinte;
        bool operator==(const Connue&) const = default;
    };
    fs::path chemin_;
    std::vector<fs::path>& lus_;
    // connues_ holds the fingerprints read from the note at construction. vues_ holds those
    // confirmed or computed in this follow. Both are keyed by path text.
    std::map<std::string, Connue> connues_, vues_;
};

}  // namespace

bool Installation_complete(const fs::path& installe) {
    // An empty path is rejected; otherwise the two file names would be looked up in the current
    // directory.
    return !installe.empty() && Fichier_ordinaire(installe / "ZEM_00.MDB") &&
           Fichier_ordinaire(installe / "ZEM_CFIG.CFG");
}

bool Premier_demarrage_a_faire(const fs::path& dossier) {
    if (Fichier_ordinaire(dossier / Fichier_premier_demarrage)) return true;
    std::error_code ec;
    // The error_code form yields no entries for a missing or unreadable folder, which therefore
    // counts as new. A folder holding only the lock, record, note or temporary files is also new.
    // Any other entry makes it an existing folder.
    for (const auto& e : fs::directory_iterator(dossier, ec)) {
        const std::string nom = e.path().filename().string();
        if (nom != Fichier_verrou && nom != Fichier_installes && nom != Fichier_empreintes && !rt::Est_provisoire(nom))
            return false;
    }
    return true;
}

void Commencer_premier_demarrage(const fs::path& dossier) {
    rt::Ecrire_fichier_sur(dossier / Fichier_premier_demarrage, "");
}

void Copier_fichiers_de_depart(const fs::path& dossier, const fs::path& installe) {
    // A file already present is never overwritten; only missing ones are copied.
    for (const char* nom : {"ZEM_00.MDB", "ZEM_CFIG.CFG"})
        if (!rt::Fichier_present(dossier, nom)) Copier_fichier_sur(installe / nom, dossier / nom);
}

std::string Creer_groupe_travail(const fs::path& dossier) {
    std::string code = Code_maitre_au_hasard();
    // An existing workgroup file found in the folder is replaced under its own name. Otherwise a
    // new system.mdw is created.
    const fs::path existant = rt::Fichier_du_dossier(dossier, "system.mdw");
    Ecrire_groupe_travail(Fichier_ordinaire(existant) ? existant : dossier / "system.mdw",
                          Groupe_travail{Utilisateur_groupe, Empreinte_code(code)});
    return code;
}

void Finir_premier_demarrage(const fs::path& dossier) {
    std::error_code ec;
    fs::remove(dossier / Fichier_premier_demarrage, ec);
}

std::vector<std::string> Fichiers_suivis(const fs::path& installe) {
    std::vector<std::string> noms;
    std::error_code ec;
    // The template book is listed only when it is a regular file. After it come the top-level .rpt
    // files, then the .png files under images with an "images/" prefix.
    if (Fichier_ordinaire(installe / "ZEM_00.MDB")) noms.push_back("ZEM_00.MDB");
    for (const auto& e : fs::directory_iterator(installe, ec)) {
        const std::string nom = e.path().filename().string();
        if (Termine_par(nom, ".rpt") && Fichier_ordinaire(e.path())) noms.push_back(nom);
    }
    for (const auto& e : fs::directory_iterator(installe / Dossier_images, ec)) {
        const std::string nom = e.path().filename().string();
        if (Termine_par(nom, ".png") && Fichier_ordinaire(e.path()))
            noms.push_back(std::string(Dossier_images) + "/" + nom);
    }
    std::sort(noms.begin(), noms.end());
    return noms;
}

Suivi Suivre_fichiers_installes(const fs::path& dossier, const fs::path& installe) {
    Suivi suivi;
    std::map<std::string, std::string> releve = Lire_releve(dossier);
    const std::map<std::string, std::string> avant = releve;
    // The record is written whatever happens, so that what was done is known.
    struct Ecriture {
        const fs::path& dossier;
        std::map<std::string, std::string>& releve;
        const std::map<std::string, std::string>& avant;
        bool faite = false;
        // Faire writes at most once, and only when the record changed. The explicit call at the
        // end lets a write error propagate, after which the destructor does nothing. On an earlier
        // exception, the destructor writes and drops any error of its own.
        void Faire() {
            if (!faite && releve != avant) Ecrire_releve(dossier, releve);
            faite = true;
        }
        ~Ecriture() {
            try {
                Faire();
            } catch (...) {
            }
        }
    } ecriture{dossier, releve, avant};
    Empreintes empreintes(dossier, suivi.Lus);
    struct Note_des_empreintes {
        const Empreintes& e;
        ~Note_des_empreintes() {
            try {
                e.Ecrire();
            } catch (...) {
            }
        }
    } note{empreintes};

    for (const std::string& nom : Fichiers_suivis(installe)) {
        const fs::path source = installe / nom;
        // The installed fingerprint is needed in every branch, including a missing copy, because
        // it becomes the record's entry.
        const std::string installee = empreintes.De(source);
        fs::path copie = Copie_du_dossier(dossier, nom);
        if (!Fichier_ordinaire(copie)) {
            // A missing images folder is made; one that cannot be is told by the copy.
            rt::Creer_dossier_prive(copie.parent_path());
            Copier_fichier_sur(source, copie);
            releve[nom] = installee;
            suivi.Poses.push_back(nom);
            continue;
        }
        const std::string actuelle = empreintes.De(copie);
        // An identical copy refreshes the record, which also adopts copies the record did not
        // know.
        if (actuelle == installee) {
            releve[nom] = installee;
            continue;
        }
        const auto r = releve.find(nom);
        // Suppose the record says A and the installed file is now B. A copy at A was not changed
        // by the clerk, so it is replaced and the record becomes B. A copy at C, or any copy the
        // record lacks, is kept and the record is left as it was.
        if (r != releve.end() && r->second == actuelle) {
            Copier_fichier_sur(source, copie);
            releve[nom] = installee;
            suivi.Remplaces.push_back(nom);
        } else {
            suivi.Gardes.push_back(nom);
        }
    }
    ecriture.Faire();
    return suivi;
}

std::string Sha256_du_fichier(const fs::path& chemin) {
    // sodium_init returns a negative value only on failure, and calling it again after a success
    // is harmless. The failure is reported as ENOMEM together with the path.
    if (sodium_init() < 0) rt::Erreur_systeme(ENOMEM, chemin.string());
    // The whole file is read into memory before hashing.
    const std::string octets = rt::Lire_fichier(chemin);
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
    return rt::Hexa(h, sizeof h);
}

}  // namespace shell
