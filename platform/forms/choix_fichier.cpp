/*
 * Joins a folder chooser to a file list. Each Change of the folder list refills the file list
 * through Lister, and the two options switch its pattern between "*.TXT" and "*.*".
 */
#include "platform/forms/choix_fichier.h"

#include <exception>

namespace forms {

namespace fs = std::filesystem;

Choix_fichier::Choix_fichier(DirListBox& dossiers, Label& chemin, Image& parent, FileListBox& fichiers,
                             OptionButton& motif_txt, OptionButton& motif_tous, std::function<void()> echec)
    : dossier_(dossiers, chemin, parent, std::move(echec)), dossiers_(dossiers), fichiers_(fichiers) {
    motif_txt.Caption("*.TXT");
    motif_tous.Caption("*.*");
    fichiers_.Pattern("*.TXT");
    motif_txt.Value(true);
    dossiers_.Change += [this] { Lister(); };
    motif_txt.Click += [this] { fichiers_.Pattern("*.TXT"); };
    motif_tous.Click += [this] { fichiers_.Pattern("*.*"); };
}

void Choix_fichier::Lister() {
    try {
        fichiers_.Path(dossiers_.Path());
    } catch (const std::exception&) {
        // An unreadable folder shows no files rather than the previous folder's.
        fichiers_.Clear();
    }
}

bool Choix_fichier::Ouvrir(const fs::path& dossier, bool signaler) {
    const bool ok = dossier_.Ouvrir(dossier, signaler);
    // Lists again whichever folder ends up shown, even when the opening failed.
    Lister();
    return ok;
}

fs::path Choix_fichier::Fichier_choisi() const {
    const std::string nom = fichiers_.FileName();
    // A path comes back only when a name and a selected row are both present.
    if (nom.empty() || fichiers_.ListIndex() < 0) return {};
    return fs::path(fichiers_.Path()) / nom;
}

}  // namespace forms
