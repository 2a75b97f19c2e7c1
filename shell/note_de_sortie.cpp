/*
 * Reads and writes the exit note, one line per named file state, and compares recorded states with
 * the files as they are now. Lire and Ecrire walk the same name-to-member table, so a line's first
 * word picks the member it fills. Suivre_les_noms refreshes recorded change times once the
 * caller's byte check agrees. A file-scope value holds the session's book rupture.
 */
#include "shell/note_de_sortie.h"

#include <sstream>
#include <string>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

namespace {

// The earlier releases' notes, never read.
constexpr const char* Notes_anciennes[] = {".tamervila.cumuls", ".tamervila.copie"};

// Ties a line's first word to the member it fills; adding an entry here adds that state to both
// reading and writing.
struct Ligne {
    const char* nom;
    rt::Etat_fichier Note_de_sortie::*etat;
};
constexpr Ligne Lignes[] = {
    {"livre", &Note_de_sortie::livre},
    {"copie_de", &Note_de_sortie::copie_de},
    {"copie", &Note_de_sortie::copie},
    {"suite", &Note_de_sortie::suite},
};

// The same file, unchanged, whether its header's counters were read or not.
bool Meme_fichier(rt::Etat_fichier a, rt::Etat_fichier b) {
    // Header counters are dropped on both copies, so a state read with counters equals one read
    // without; an empty state never counts as the same file.
    a.entete.clear();
    b.entete.clear();
    return !a.vide() && a == b;
}

// Stays Non_notee until Commencer_suite_du_livre sets it, so the book is no continuation unless
// the start said so.
Rupture rupture = Rupture::Non_notee;

}  // namespace

std::vector<std::string> Lignes_de_note(const fs::path& fichier) {
    std::vector<std::string> lignes;
    std::string texte;
    try {
        // A file that cannot be read gives no lines, the same as no file.
        texte = rt::Lire_fichier(fichier);
    } catch (...) {
        return lignes;
    }
    std::istringstream lu(texte);
    for (std::string l; std::getline(lu, l);) lignes.push_back(l);
    return lignes;
}

Note_de_sortie Note_de_sortie::Lire(const fs::path& dossier) {
    Note_de_sortie note;
    for (const std::string& l : Lignes_de_note(dossier / Fichier_note_de_sortie)) {
        // The word before the first blank must equal a table name exactly; lines without a blank
        // or with an unknown name are skipped, and a repeated name keeps its last line.
        const size_t blanc = l.find(' ');
        if (blanc == std::string::npos) continue;
        for (const Ligne& x : Lignes)
            if (l.compare(0, blanc, x.nom) == 0) note.*x.etat = rt::Etat_fichier::Lire(std::string_view(l).substr(blanc + 1));
    }
    return note;
}

void Note_de_sortie::Ecrire(const fs::path& dossier) const {
    std::error_code ec;
    // Errors go to ec, so a missing or stuck earlier note never stops the write.
    for (const char* ancienne : Notes_anciennes) fs::remove(dossier / ancienne, ec);
    const fs::path chemin = dossier / Fichier_note_de_sortie;
    std::string texte;
    for (const Ligne& x : Lignes)
        if (!(this->*x.etat).vide()) texte += std::string(x.nom) + " " + (this->*x.etat).Texte() + "\n";
    try {
        if (texte.empty()) fs::remove(chemin, ec);
        else rt::Ecrire_fichier_sur(chemin, texte);
    } catch (...) {
        // A failed write removes the file rather than leave a note that may not match the files.
        fs::remove(chemin, ec);
    }
}

bool Note_de_sortie::Copie_prouvee(const fs::path& chemin_copie) const {
    return !copie.vide() && rt::Etat_du_fichier(chemin_copie) == copie;
}

bool Note_de_sortie::Livre_suite_de_la_copie(const fs::path& base) const {
    const rt::Etat_fichier livre = rt::Etat_du_fichier(base);
    return Meme_fichier(livre, suite) || Meme_fichier(livre, copie_de);
}

bool Note_de_sortie::Suivre_les_noms(const fs::path& base, const fs::path& chemin_copie,
                                     const std::function<bool()>& memes_octets) {
    const rt::Etat_fichier livre_vu = rt::Etat_du_fichier(base), copie_vue = rt::Etat_du_fichier(chemin_copie);
    // The file noted, whatever became of its inode's change time.
    auto meme_contenu = [](rt::Etat_fichier note, const rt::Etat_fichier& vu) {
        // Header and change times are taken from what is seen, so only the other fields decide.
        if (note.vide() || vu.vide()) return false;
        note.entete = vu.entete;
        note.changement_s = vu.changement_s;
        note.changement_ns = vu.changement_ns;
        return note == vu;
    };
    rt::Etat_fichier* noms_du_livre[] = {&suite, &copie_de};
    const bool livre_note = meme_contenu(suite, livre_vu) || meme_contenu(copie_de, livre_vu);
    if (!livre_note || !meme_contenu(copie, copie_vue)) return false;
    if (Livre_suite_de_la_copie(base) && Copie_prouvee(chemin_copie)) return false;  // nothing to follow
    // memes_octets, which may read both files, runs only after the cheaper state checks pass.
    if (!memes_octets()) return false;
    // Only the book's names that still match get the new change time; copie takes the seen state
    // whole, header included.
    for (rt::Etat_fichier* e : noms_du_livre)
        if (meme_contenu(*e, livre_vu)) {
            e->changement_s = livre_vu.changement_s;
            e->changement_ns = livre_vu.changement_ns;
        }
    copie = copie_vue;
    return true;
}

void Commencer_suite_du_livre(Rupture pourquoi) { rupture = pourquoi; }

bool Livre_suite_de_la_copie() { return rupture == Rupture::Aucune; }

Rupture Rupture_du_livre() { return rupture; }

}  // namespace shell
