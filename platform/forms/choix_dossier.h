// A folder chooser that fits this system: no drives, one tree. The folder shown
// stands in a framed label, a picture goes up to the parent folder (a picture
// button, which Tab reaches and Enter clicks), and the list
// below shows the subfolders: a double click opens one, and so do Enter and
// Right on the one chosen; Backspace and Left go up.
//
//   forms::Label Chemin{SSPanel3, "Chemin"};            // the window lays the three out
//   forms::Image Image4{SSPanel3, "Image4"};
//   forms::DirListBox Dir1{SSPanel3, "Dir1"};
//   forms::Choix_dossier Destination{Dir1, Chemin, Image4};
//   ...
//   Destination.Ouvrir_sous_dossier(etat().Dossier_programme, "ARCHIVES");  // found without regard to case
//   write into Destination.Dossier()
//
// The chooser adds its handlers as rules (they run before the window's own
// handlers of the list and the picture): the window may still wire
// Dir1.Change to follow the folder shown. A folder that cannot be read leaves
// the chooser where it was and runs `echec` inside the catch (by default
// "Dossier inaccessible", with the folder, critical icon, title "ATTENTION").
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/controls.h"

namespace forms {

class Choix_dossier {
public:
    Choix_dossier(DirListBox& dossiers, Label& chemin, Image& parent, std::function<void()> echec = {});
    Choix_dossier(const Choix_dossier&) = delete;
    Choix_dossier& operator=(const Choix_dossier&) = delete;

    // Shows `dossier`. False, after `echec` (when `signaler`), when it cannot
    // be read: the chooser keeps the folder it showed.
    bool Ouvrir(const std::filesystem::path& dossier, bool signaler = true);
    // Shows the subfolder `nom` of `base`, its name found without regard to
    // case; `base` itself when there is no such folder (or it cannot be read).
    bool Ouvrir_sous_dossier(const std::filesystem::path& base, std::string_view nom);
    // Up one folder; nothing at the root.
    void Monter();

    // The folder shown ("" before the first Ouvrir).
    std::filesystem::path Dossier() const { return dossiers_.Path(); }

private:
    DirListBox& dossiers_;
    Label& chemin_;
    std::function<void()> echec_;
};

}  // namespace forms
