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

// A file of the record as it stands (rt::Etat_fichier, the identity every record of the
// folder knows a file by); empty for anything but a file.
rt::Etat_fichier Etat_garde(const fs::path& fichier) {
    struct stat st {};
    if (::lstat(fichier.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return rt::Etat_du_fichier(fichier);
}

// A file the record notes: what vouches for it, the order in which it was kept (files kept
// together share one; 0 for one an earlier release noted, before any other), and the file as
// it was kept, with the digest of its bytes.
struct Fiche {
    bool sure = false, nommee = false;
    uint64_t ordre = 0;
    rt::Etat_fichier etat;
};
using Registre = std::map<std::string, Fiche>;  // by path relative to the program folder

// An earlier release's identity of a file, "<device>:<inode>:<size>:<s>.<ns>" of its last
// write: read as a state without a digest, known by its size and last write.
rt::Etat_fichier Etat_ancien(std::string_view texte) {
    rt::Etat_fichier e;
    unsigned long long champs[5] = {};
    char reste = 0;
    const std::string t(texte);
    if (std::sscanf(t.c_str(), "%llu:%llu:%llu:%llu.%llu%c", &champs[0], &champs[1], &champs[2], &champs[3], &champs[4],
                    &reste) != 5)
        return {};
    e.appareil = champs[0], e.inode = champs[1];
    e.taille = int64_t(champs[2]), e.ecriture_s = int64_t(champs[3]), e.ecriture_ns = int64_t(champs[4]);
    e.connu = true;
    return e;
}

Registre Lire_registre(const fs::path& dossier) {
    Registre r;
    for (const std::string& l : Lignes_de_note(dossier / Fichier_copies_gardees)) {
        // "<sure><nommee> #<ordre> <etat> <chemin>"; an earlier release's
        // "<sure><nommee> <identite> <chemin>".
        const size_t a = l.find(' ');
        if (a != 2) continue;
        Fiche f{l[0] == '1', l[1] == '1', 0, {}};
        size_t b = a;
        if (l.compare(a + 1, 1, "#") == 0) {
            const size_t c = l.find(' ', a + 1);
            if (c == std::string::npos) continue;
            const std::string ordre = l.substr(a + 2, c - a - 2);
            if (ordre.empty() || ordre.size() > 18 || !Chiffres(ordre)) continue;
            f.ordre = std::stoull(ordre);
            b = c;
        }
        const size_t c = l.find(' ', b + 1);
        if (c == std::string::npos || c + 1 >= l.size()) continue;
        const std::string_view etat = std::string_view(l).substr(b + 1, c - b - 1);
        f.etat = b == a ? Etat_ancien(etat) : rt::Etat_fichier::Lire(etat);
        if (f.etat.vide()) continue;
        r[l.substr(c + 1)] = f;
    }
    return r;
}

void Ecrire_registre(const fs::path& dossier, const Registre& r) {
    std::string texte;
    for (const auto& [chemin, f] : r)
        texte += std::string(f.sure ? "1" : "0") + (f.nommee ? "1" : "0") + " #" + std::to_string(f.ordre) + " " +
                 f.etat.Texte() + " " + chemin + "\n";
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

namespace {

// Notes `fichiers` in the record, kept together now (one order, after every other); each
// with the digest of its bytes, unless the record knows it as it stands already, which
// keeps what was noted of it. A file that cannot be read is not noted.
void Noter(const fs::path& dossier, const std::vector<fs::path>& fichiers, bool sure, bool nommee,
           const Avancement_garde& avancement) {
    Registre r = Lire_registre(dossier);
    uint64_t ordre = 0;
    for (const auto& [chemin, f] : r) ordre = std::max(ordre, f.ordre);
    ++ordre;
    bool change = false;
    for (const fs::path& fichier : fichiers) {
        const std::string chemin = Dans_le_registre(dossier, fichier);
        rt::Etat_fichier etat = Etat_garde(fichier);
        if (chemin.empty() || etat.vide()) continue;
        Fiche f{sure, nommee, ordre, {}};
        const auto avant = r.find(chemin);
        if (avant != r.end() && avant->second.etat.Meme_fichier_garde(etat) && !avant->second.etat.empreinte.empty()) {
            f = avant->second;
            f.sure = f.sure || sure;
            f.nommee = f.nommee || nommee;
        } else {
            try {
                etat.empreinte = rt::Empreinte_du_fichier(fichier, avancement);
            } catch (const rt::Erreur_fichier&) {
                continue;
            }
            // Read while it was being written: it is not the file read.
            if (!etat.Meme_fichier_garde(Etat_garde(fichier))) continue;
            f.etat = etat;
        }
        r[chemin] = f;
        change = true;
    }
    if (change) Ecrire_registre(dossier, r);
}

}  // namespace

void Noter_copie_gardee(const fs::path& dossier, const fs::path& fichier, bool sure, bool nommee,
                        const Avancement_garde& avancement) {
    Noter(dossier, {fichier}, sure, nommee, avancement);
}

void Noter_ecartes(const fs::path& dossier, const std::vector<std::string>& ecartes) {
    Noter(dossier, std::vector<fs::path>(ecartes.begin(), ecartes.end()), true, false, {});
}

bool Copie_nommee(const fs::path& dossier, const fs::path& fichier) {
    const Registre r = Lire_registre(dossier);
    const auto f = r.find(Dans_le_registre(dossier, fichier));
    return f != r.end() && f->second.nommee && f->second.etat.Meme_fichier_garde(Etat_garde(fichier));
}

std::vector<fs::path> Elaguer_copies_gardees(const fs::path& dossier, const fs::path& dite,
                                             const Avancement_garde& avancement) {
    std::vector<fs::path> retires;
    const Registre avant = Lire_registre(dossier);
    if (avant.empty()) return retires;
    const std::string epargnee = dite.empty() ? std::string() : Dans_le_registre(dossier, dite);
    // The files of the record as they stand, by kind, the last kept first (an earlier
    // release's, before any other), then by their names; the files kept together of one
    // time and folder (the journals of one placement) are one of their kind.
    struct Garde {
        std::string chemin, cle, ensemble;
        Fiche fiche;
    };
    std::map<Sorte_gardee, std::vector<Garde>> sortes;
    Registre apres;
    for (const auto& [chemin, fiche] : avant) {
        const fs::path fichier = dossier / chemin;
        if (!fiche.etat.Meme_fichier_garde(Etat_garde(fichier))) continue;  // gone, or no longer the file kept
        apres[chemin] = fiche;
        const Nom_garde n = Lire_nom_garde(fichier.filename().string());
        if (n.sorte == Sorte_gardee::Aucune || n.sorte == Sorte_gardee::Archive) continue;
        const std::string ensemble =
            "#" + std::to_string(fiche.ordre) + " " + fs::path(chemin).parent_path().generic_string() + "/" + n.cle;
        sortes[n.sorte].push_back({chemin, n.cle, ensemble, fiche});
    }
    for (auto& [sorte, gardes] : sortes) {
        std::sort(gardes.begin(), gardes.end(), [](const Garde& a, const Garde& b) {
            if (a.fiche.ordre != b.fiche.ordre) return a.fiche.ordre > b.fiche.ordre;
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
                    // Its bytes are still those kept (a file of an earlier release's record
                    // has no digest: its size and last write vouch for it).
                    if (!g.fiche.etat.empreinte.empty()) {
                        try {
                            if (rt::Empreinte_du_fichier(fichier, avancement) != g.fiche.etat.empreinte) {
                                apres.erase(g.chemin);
                                continue;
                            }
                        } catch (const rt::Erreur_fichier&) {
                            continue;
                        }
                    }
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
