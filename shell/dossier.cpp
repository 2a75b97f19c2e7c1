#include "shell/dossier.h"

#include "shell/installation.h"
#include "shell/note_de_sortie.h"

#include "platform/runtime/chaines.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/fichiers.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace shell {

namespace fs = std::filesystem;

bool Dossier_du_compte(const fs::path& dossier) {
    struct stat st {};
    return ::stat(dossier.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

namespace {

using Sorte = rt::Entree_ouverte::Sorte;

// A name of the book's own in the program folder, in capitals: the folder itself, the
// book, ARCHIVES, the last copy, and the note of the last quit.
bool Nom_du_livre(const std::string& nom) {
    for (const std::string_view livre : {"ZEM_BASE.MDB", "ARCHIVES/ZEM_BASE.MDB"}) {
        if (nom == livre) return true;
        for (const std::string_view annexe : {"-JOURNAL", "-WAL", "-SHM"})
            if (nom.size() == livre.size() + annexe.size() && nom.starts_with(livre) && nom.ends_with(annexe))
                return true;
    }
    return nom.empty() || nom == "ARCHIVES" || nom == rt::UCase(Fichier_note_de_sortie);
}

// A note of the program's own (".tamervila.…", in the folder or ARCHIVES) with a second
// name outside the folder that no other account may write (a snapshot of the folder by
// links): nothing of the book can change through it, and the program reads it as its own
// only. Not told: the clerk has nothing to do about it.
bool Note_du_programme(const rt::Entree_ouverte& e) {
    return e.sorte == Sorte::Nom_au_dehors && !e.ecrite_par_d_autres &&
           e.chemin.filename().string().starts_with(".tamervila.");
}

// What stays as it is after the take-back, and is told once.
bool A_dire(const rt::Entree_ouverte& e) { return e.sorte != Sorte::Ouverte && !Note_du_programme(e); }

std::string Ligne_ouverture(const rt::Entree_ouverte& e) {
    return std::to_string(static_cast<int>(e.sorte)) + " " + e.chemin.string();
}

}  // namespace

bool Ouvre_le_livre(const rt::Entree_ouverte& e) {
    if (!Nom_du_livre(rt::UCase(e.chemin.generic_string()))) return false;
    switch (e.sorte) {
    case Sorte::Ouverte:
    case Sorte::Autre_compte: return true;
    case Sorte::Nom_au_dehors: return e.ecrite_par_d_autres;
    case Sorte::Modes_du_disque: return false;
    }
    return false;
}

Reprise_du_dossier Reprendre_dossier(const fs::path& dossier) {
    Reprise_du_dossier reprise;
    const std::vector<rt::Entree_ouverte> trouvees = rt::Rendre_prive(dossier);
    reprise.note_retiree = std::any_of(trouvees.begin(), trouvees.end(), Ouvre_le_livre);
    // The note of the last quit goes: the start then checks the book whole. So do the
    // fingerprints of the installed files and their copies, whenever another could have
    // written there: the follow reads them all.
    std::error_code ec;
    if (reprise.note_retiree) Note_de_sortie{}.Ecrire(dossier);
    if (reprise.note_retiree ||
        std::any_of(trouvees.begin(), trouvees.end(), [](const auto& e) { return e.sorte == Sorte::Ouverte; }))
        fs::remove(dossier / Fichier_empreintes, ec);

    // What stays so is told once: the record names what was told, and what is no longer
    // so leaves it.
    const fs::path dites = dossier / Fichier_ouvertures_dites;
    const std::vector<std::string> lues = Lignes_de_note(dites);
    const std::set<std::string> deja(lues.begin(), lues.end());
    std::set<std::string> maintenant;
    for (const rt::Entree_ouverte& e : trouvees) {
        if (!A_dire(e)) continue;
        const std::string ligne = Ligne_ouverture(e);
        if (!deja.contains(ligne)) reprise.a_dire.push_back(e);
        maintenant.insert(ligne);
    }
    for (const std::string& l : maintenant) reprise.dites += l + "\n";
    reprise.dites_changees = maintenant != deja;
    return reprise;
}

void Noter_ouvertures_dites(const fs::path& dossier, const Reprise_du_dossier& reprise) {
    if (!reprise.dites_changees) return;
    const fs::path dites = dossier / Fichier_ouvertures_dites;
    std::error_code ec;
    try {
        if (reprise.dites.empty()) fs::remove(dites, ec);
        else rt::Ecrire_fichier_sur(dites, reprise.dites);
    } catch (...) {
        // Told again at the next start.
    }
}

std::string Texte_ouvertures(const std::vector<rt::Entree_ouverte>& a_dire, const fs::path& dossier, bool arabe) {
    constexpr size_t Lignes_max = 6;
    std::string texte = arabe ? "لا يستطيع تامرفيلا حصر ما يلي من مجلد البرنامج في حسابه وحده :"
                              : "Tamervila ne peut pas garder ceci du dossier du programme à son seul compte :";
    for (size_t i = 0; i < a_dire.size() && i < Lignes_max; ++i) {
        const rt::Entree_ouverte& e = a_dire[i];
        const std::string chemin = e.chemin.empty() ? dossier.string() : e.chemin.string();
        texte += "\n  ";
        if (arabe) texte += std::string(rt::Marque_droite_gauche) + rt::De_gauche_a_droite(chemin) + " : ";
        else texte += chemin + " : ";
        switch (e.sorte) {
        case Sorte::Autre_compte:
            texte += arabe ? "يخص حسابا آخر، يمكنه تغييره." : "il appartient à un autre compte, qui peut le changer.";
            break;
        case Sorte::Nom_au_dehors:
            texte += arabe ? "له اسم آخر خارج المجلد (رابط)، يمكن تغييره من خلاله."
                           : "il a un autre nom hors du dossier (un lien), par lequel il peut être changé.";
            break;
        case Sorte::Modes_du_disque:
        case Sorte::Ouverte:
            texte += arabe ? "قرصه لا يحفظ صلاحيات الملفات (vfat، exFAT) : يمكن لكل حساب على هذا الجهاز الكتابة فيه."
                           : "son disque ne garde pas les droits des fichiers (vfat, exFAT) : tout compte de cette "
                             "machine peut y écrire.";
            break;
        }
    }
    if (a_dire.size() > Lignes_max) texte += "\n  …";
    texte += arabe ? "\nيتركها تامرفيلا كما هي، ولن يكرر هذه الرسالة ما دامت على حالها. لحصرها في حسابك، أخرج من المجلد "
                     "ما لا مكان له فيه، أو ضع مجلد البرنامج على قرص يحفظ الصلاحيات (ext4)."
                   : "\nTamervila les laisse tels quels et ne le redira pas tant qu'ils restent ainsi. Pour les garder "
                     "à votre seul compte, retirez du dossier ce qui n'y a pas sa place, ou placez le dossier du "
                     "programme sur un disque qui garde les droits (ext4).";
    return texte;
}

rt::Verrou Verrouiller_dossier(const fs::path& dossier) { return rt::Verrouiller(dossier / Fichier_verrou); }
void Rendre_dossier(const fs::path& dossier) { rt::Rendre_verrou(dossier / Fichier_verrou); }

fs::path Dossier_executable() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

fs::path Dossier_maison() {
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h);
    struct passwd pw {};
    struct passwd* trouve = nullptr;
    std::vector<char> tampon(16384);
    if (::getpwuid_r(::getuid(), &pw, tampon.data(), tampon.size(), &trouve) == 0 && trouve && pw.pw_dir &&
        *pw.pw_dir)
        return fs::path(pw.pw_dir);
    return {};
}

fs::path Dossier_par_defaut(const fs::path& executable, const fs::path& maison) {
    if (!executable.empty() && rt::Fichier_present(executable, "system.mdw")) return executable;
    if (maison.empty()) return {};
    return maison / Nom_dossier_personnel;
}

}  // namespace shell
