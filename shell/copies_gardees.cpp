#include "shell/copies_gardees.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <system_error>

#include "platform/runtime/chaines.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/fichiers.h"
#include "shell/note_de_sortie.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

bool Chiffres(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<yyyymmdd>_<hhmmss>[_n]" at the start of `t`, the rest after it in `reste`.
bool Lire_horodatage(std::string_view t, Nom_garde& n, std::string_view& reste) {
    if (t.size() < 15 || !Chiffres(t.substr(0, 8)) || t[8] != '_' || !Chiffres(t.substr(9, 6))) return false;
    n.jour = std::string(t.substr(6, 2)) + "/" + std::string(t.substr(4, 2)) + "/" + std::string(t.substr(0, 4));
    n.heure = std::string(t.substr(9, 2)) + ":" + std::string(t.substr(11, 2)) + ":" + std::string(t.substr(13, 2));
    std::string cle = std::string(t.substr(0, 8)) + std::string(t.substr(9, 6));
    t.remove_prefix(15);
    if (t.size() > 1 && t[0] == '_' && Chiffres(t.substr(1, 1))) {
        size_t fin = 1;
        while (fin < t.size() && Chiffres(t.substr(fin, 1))) ++fin;
        if (fin > 7) return false;
        n.numero = std::stoi(std::string(t.substr(1, fin - 1)));
        t.remove_prefix(fin);
    }
    char numero[16];
    std::snprintf(numero, sizeof numero, "%07d", n.numero);
    n.cle = cle + numero;
    reste = t;
    return true;
}

struct Forme {
    Sorte_gardee sorte;
    std::string_view debut, fin;
};
constexpr Forme Formes[] = {
    {Sorte_gardee::Copie, "", "_COPIE.ZEM"},
    {Sorte_gardee::Remplacee, "ZEM_BASE_REMPLACEE_", ".MDB"},
    {Sorte_gardee::Avant_reparation, "ZEM_BASE_AVANT_REPARATION_", ".MDB"},
};

// The journal files of a database file set aside alone: "<name>_ECARTE_<yyyymmdd>_<hhmmss>[_n]
// <extension>" followed by the journal's own ending.
constexpr std::string_view Ecart = "_ECARTE_";
bool Lire_ecart(const std::string& nom, Nom_garde& n) {
    const size_t ecart = nom.find(Ecart);
    if (ecart == 0 || ecart == std::string::npos) return false;
    std::string_view reste;
    if (!Lire_horodatage(std::string_view(nom).substr(ecart + Ecart.size()), n, reste)) return false;
    for (const std::string_view journal : {"-JOURNAL", "-WAL", "-SHM"})
        if (reste.size() > journal.size() + 1 && reste[0] == '.' && reste.ends_with(journal) &&
            reste.substr(1, reste.size() - 1 - journal.size()).find_first_of("./") == std::string_view::npos) {
            n.sorte = Sorte_gardee::Ecartee;
            return true;
        }
    return false;
}

// A file of the record as it stands: its device, inode, size and last write. Its second
// names come and go (the last copy's with the quit) without changing it.
std::string Identite(const fs::path& fichier) {
    struct stat st {};
    if (::lstat(fichier.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

struct Fiche {
    bool sure = false, nommee = false;
    std::string identite;
};
using Registre = std::map<std::string, Fiche>;  // by path relative to the program folder

Registre Lire_registre(const fs::path& dossier) {
    Registre r;
    for (const std::string& l : Lignes_de_note(dossier / Fichier_copies_gardees)) {
        // "<sure><nommee> <identite> <chemin>"
        const size_t a = l.find(' '), b = a == std::string::npos ? a : l.find(' ', a + 1);
        if (a != 2 || b == std::string::npos || b + 1 >= l.size()) continue;
        r[l.substr(b + 1)] = Fiche{l[0] == '1', l[1] == '1', l.substr(a + 1, b - a - 1)};
    }
    return r;
}

void Ecrire_registre(const fs::path& dossier, const Registre& r) {
    std::string texte;
    for (const auto& [chemin, f] : r)
        texte += std::string(f.sure ? "1" : "0") + (f.nommee ? "1" : "0") + " " + f.identite + " " + chemin + "\n";
    try {
        std::error_code ec;
        if (texte.empty()) fs::remove(dossier / Fichier_copies_gardees, ec);
        else rt::Ecrire_fichier_sur(dossier / Fichier_copies_gardees, texte);
    } catch (...) {
    }
}

// The path of `fichier` in the record: relative to the program folder, "" for one outside it.
std::string Dans_le_registre(const fs::path& dossier, const fs::path& fichier) {
    const fs::path relatif = fichier.lexically_normal().lexically_relative(dossier.lexically_normal());
    if (relatif.empty() || *relatif.begin() == "..") return {};
    return relatif.generic_string();
}

}  // namespace

Nom_garde Lire_nom_garde(std::string_view nom_fichier) {
    const std::string nom = rt::UCase(rt::Trim(std::string(nom_fichier)));
    Nom_garde n;
    if (nom.size() == 12 && Chiffres(std::string_view(nom).substr(0, 8)) && nom.ends_with(".ZEM")) {
        n.sorte = Sorte_gardee::Archive;
        n.jour = nom.substr(6, 2) + "/" + nom.substr(4, 2) + "/" + nom.substr(0, 4);
        n.cle = nom.substr(0, 8);
        return n;
    }
    for (const Forme& f : Formes) {
        if (!nom.starts_with(f.debut)) continue;
        Nom_garde lu;
        std::string_view reste;
        if (Lire_horodatage(std::string_view(nom).substr(f.debut.size()), lu, reste) && reste == f.fin) {
            lu.sorte = f.sorte;
            return lu;
        }
    }
    if (Nom_garde lu; Lire_ecart(nom, lu)) return lu;
    return n;
}

std::string Date_gardee(std::string_view nom_fichier) {
    const Nom_garde n = Lire_nom_garde(nom_fichier);
    if (n.sorte == Sorte_gardee::Archive) return n.jour;
    if (n.sorte != Sorte_gardee::Aucune)
        return n.jour + " " + n.heure + (n.numero > 1 ? " (" + std::to_string(n.numero) + ")" : std::string());
    const std::string nom = rt::Trim(std::string(nom_fichier));
    if (rt::Len(nom) < 8) return nom;
    return rt::Mid(nom, 7, 2) + "/" + rt::Mid(nom, 5, 2) + "/" + rt::Mid(nom, 1, 4);
}

std::string Ligne_archive(std::string_view nom_fichier, bool arabe) {
    const std::string date = Date_gardee(nom_fichier);
    if (Lire_nom_garde(nom_fichier).sorte != Sorte_gardee::Copie) return date;
    // In Arabic, the date, the time and their number read left to right before the kind.
    return arabe ? rt::De_gauche_a_droite(date) + " نسخة" : date + " copie";
}

void Noter_copie_gardee(const fs::path& dossier, const fs::path& fichier, bool sure, bool nommee) {
    const std::string chemin = Dans_le_registre(dossier, fichier), identite = Identite(fichier);
    if (chemin.empty() || identite.empty()) return;
    Registre r = Lire_registre(dossier);
    const auto avant = r.find(chemin);
    if (avant != r.end() && avant->second.identite == identite) {
        sure = sure || avant->second.sure;
        nommee = nommee || avant->second.nommee;
    }
    r[chemin] = Fiche{sure, nommee, identite};
    Ecrire_registre(dossier, r);
}

void Noter_ecartes(const fs::path& dossier, const std::vector<std::string>& ecartes) {
    for (const std::string& e : ecartes) Noter_copie_gardee(dossier, e, true, false);
}

bool Copie_nommee(const fs::path& dossier, const fs::path& fichier) {
    const Registre r = Lire_registre(dossier);
    const auto f = r.find(Dans_le_registre(dossier, fichier));
    return f != r.end() && f->second.nommee && f->second.identite == Identite(fichier);
}

std::vector<fs::path> Elaguer_copies_gardees(const fs::path& dossier, const fs::path& dite) {
    std::vector<fs::path> retires;
    const Registre avant = Lire_registre(dossier);
    if (avant.empty()) return retires;
    const std::string epargnee = dite.empty() ? std::string() : Dans_le_registre(dossier, dite);
    // The files of the record as they stand, by kind, the newest first; the files set aside
    // together (the journals of one placement) are one of their kind.
    struct Garde {
        std::string chemin, cle, ensemble;
        Fiche fiche;
    };
    std::map<Sorte_gardee, std::vector<Garde>> sortes;
    Registre apres;
    for (const auto& [chemin, fiche] : avant) {
        const fs::path fichier = dossier / chemin;
        if (Identite(fichier) != fiche.identite) continue;  // gone, or no longer the file kept
        apres[chemin] = fiche;
        const Nom_garde n = Lire_nom_garde(fichier.filename().string());
        if (n.sorte == Sorte_gardee::Aucune || n.sorte == Sorte_gardee::Archive) continue;
        sortes[n.sorte].push_back({chemin, n.cle, fs::path(chemin).parent_path().generic_string() + "/" + n.cle, fiche});
    }
    for (auto& [sorte, gardes] : sortes) {
        std::sort(gardes.begin(), gardes.end(), [](const Garde& a, const Garde& b) {
            return a.cle != b.cle ? a.cle > b.cle : a.ensemble < b.ensemble;
        });
        int sures = 0;
        for (size_t debut = 0, fin = 0; debut < gardes.size(); debut = fin) {
            bool sur = false;
            for (fin = debut; fin < gardes.size() && gardes[fin].ensemble == gardes[debut].ensemble; ++fin)
                sur = sur || gardes[fin].fiche.sure;
            if (sures >= Copies_gardees_par_sorte)
                for (size_t k = debut; k < fin; ++k) {
                    const Garde& g = gardes[k];
                    if (g.fiche.nommee || g.chemin == epargnee) continue;
                    const fs::path fichier = dossier / g.chemin;
                    if (::unlink(fichier.c_str()) != 0) continue;
                    retires.push_back(fichier);
                    apres.erase(g.chemin);
                    // A kept book's journal files, which are its own, go with it.
                    for (const std::string_view journal : rt::Journaux)
                        ::unlink((fichier.string() + std::string(journal)).c_str());
                }
            if (sur) ++sures;
        }
    }
    if (apres.size() != avant.size()) Ecrire_registre(dossier, apres);
    return retires;
}

}  // namespace shell
