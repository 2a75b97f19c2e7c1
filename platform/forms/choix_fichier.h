// A file chooser that fits this system: the folder chooser (the folder in a
// label, a picture up to the parent, the subfolders) over the list of the
// folder's files, with two options for the names listed: "*.TXT" (chosen at
// first) and "*.*". Names match without regard to case: "*.TXT" lists
// "mars.txt" as well as "MARS.TXT".
//
//   forms::Choix_fichier Origine{Dir1, Chemin, Image4, File1, SSOption1(0), SSOption1(1)};
//   Origine.Ouvrir(etat().Dossier_programme);
//   File1.Click = [this] { Label4(10).Caption(Origine.Fichier_choisi().string()); };
//   ... read Origine.Fichier_choisi() ("" while no file is selected)
//
// Its handlers are rules (they run before the window's own handlers of the
// same controls). A folder that cannot be read leaves the chooser where it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/forms/choix_dossier.h"
#include "platform/forms/controls.h"

namespace forms {

class Choix_fichier {
public:
    Choix_fichier(DirListBox& dossiers, Label& chemin, Image& parent, FileListBox& fichiers, OptionButton& motif_txt,
                  OptionButton& motif_tous, std::function<void()> echec = {});
    Choix_fichier(const Choix_fichier&) = delete;
    Choix_fichier& operator=(const Choix_fichier&) = delete;

    // Shows `dossier` and its files. False when it cannot be read.
    bool Ouvrir(const std::filesystem::path& dossier, bool signaler = true);
    // The folder shown.
    std::filesystem::path Dossier() const { return dossier_.Dossier(); }
    // The file selected in the list: its full path; empty while none is.
    std::filesystem::path Fichier_choisi() const;

    Choix_dossier& Choix() { return dossier_; }

private:
    void Lister();

    Choix_dossier dossier_;
    DirListBox& dossiers_;
    FileListBox& fichiers_;
};

}  // namespace forms
