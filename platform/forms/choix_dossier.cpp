/*
 * Turns a directory list, a path label and a picture into a folder chooser. The constructor hooks
 * the list's Change, DblClick, KeyDown and KeyPress and the picture's Click, and each of these
 * leads to Ouvrir or Monter. Ouvrir sets the list's path and turns a thrown exception into false,
 * after the failure callback or a message box.
 */
#include "platform/forms/choix_dossier.h"

#include <exception>

#include "platform/forms/msgbox.h"
#include "platform/forms/survol.h"
#include "platform/runtime/dossiers.h"

namespace forms {

namespace fs = std::filesystem;

Choix_dossier::Choix_dossier(DirListBox& dossiers, Label& chemin, Image& parent, std::function<void()> echec)
    : dossiers_(dossiers), chemin_(chemin), echec_(std::move(echec)) {
    dossiers_.Change += [this] { chemin_.Caption(dossiers_.Path()); };
    dossiers_.DblClick += [this] {
        const int i = dossiers_.ListIndex();
        if (i >= 0) Ouvrir(dossiers_.List(i));
    };
    parent.Click += [this] { Monter(); };
    // The picture is a button of the keyboard too: Tab reaches it, Enter goes up.
    Bouton(parent);
    // From the keys: Enter (the list's double click) or Right opens the folder
    // chosen, Backspace or Left goes up.
    dossiers_.KeyDown += [this](int& code, int shift) {
        // Keys with any modifier held pass through untouched.
        if (shift != 0) return;
        if (code == vbKeyRight) {
            // A code of 0 drops the key, so the list does not act on it too.
            code = 0;
            const int i = dossiers_.ListIndex();
            if (i >= 0) Ouvrir(dossiers_.List(i));
        } else if (code == vbKeyLeft) {
            code = 0;
            Monter();
        }
    };
    dossiers_.KeyPress += [this](int& k) {
        // Only Backspace (character 8) goes up, and the character is dropped.
        if (k != 8) return;
        k = 0;
        Monter();
    };
}

bool Choix_dossier::Ouvrir(const fs::path& dossier, bool signaler) {
    try {
        dossiers_.Path(dossier.string());
        return true;
    } catch (const std::exception&) {
        // A quiet failure lets Ouvrir_sous_dossier fall back to the base folder without a message.
        if (!signaler) return false;
        if (echec_)
            echec_();
        else
            MsgBox("Dossier inaccessible :\n" + dossier.string(), vbCritical, "ATTENTION");
        return false;
    }
}

bool Choix_dossier::Ouvrir_sous_dossier(const fs::path& base, std::string_view nom) {
    std::error_code ec;
    const fs::path sous = rt::Fichier_du_dossier(base, nom);
    // The subfolder opens quietly; when it is missing or unreadable, the base opens with the usual
    // report.
    if (fs::is_directory(sous, ec) && Ouvrir(sous, false)) return true;
    return Ouvrir(base);
}

void Choix_dossier::Monter() {
    const fs::path courant = dossiers_.Path();
    const fs::path parent = courant.parent_path();
    // At the root the parent equals the path ("/" gives "/"), and "" has an empty parent, so
    // nothing opens.
    if (!parent.empty() && parent != courant) Ouvrir(parent);
}

}  // namespace forms
