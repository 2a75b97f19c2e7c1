// The archive window. Retour_dialogue 0 when it opens: archive mode (the
// database copied to a dated archive "yyyymmdd.ZEM" of the chosen folder);
// any other value: import mode (an archive of the chosen folder copied over
// the database, after it was checked to be a database of the program). Each
// panel lists the archives of its folder by date and deletes the selected one.
//
// Both folder lists start in the program folder's ARCHIVES (found without
// regard to case); a double click opens a folder, the picture beside the path
// goes up one level. There are no drives: the drive lists are left out. A row gives an
// archive's day, a kept copy's day, time and kind (shell/copies_gardees.h).
#pragma once

#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "platform/runtime/variant.h"

namespace shell {

class F_Arch2 : public forms::Form {
public:
    forms::Panel SSPanel1{*this, "SSPanel1"};  // "Données  'ZEM'"
    forms::Image Image1{SSPanel1, "Image1"};   // close
    forms::Panel SSPanel3{*this, "SSPanel3"};  // archive
    forms::Panel SSPanel4{*this, "SSPanel4"};  // import

    // Index 1: archive panel, 0: import panel.
    forms::Tableau<forms::Label> Label4{*this, "Label4"};  // 1 Destination, 2/4 Lecteur, 3/5 Dossier
    forms::Tableau<forms::Label> Chemin{*this, "Chemin"};  // the folder shown
    forms::Tableau<forms::Image> Image2{*this, "Image2"};  // up one folder
    forms::Tableau<forms::DirListBox> Dir1{*this, "Dir1"};
    forms::Label Label1{SSPanel3, "Label1"};    // " Archiver les données du"
    forms::TextBox Text1{SSPanel3, "Text1"};    // today's date, locked
    forms::ListBox List21{SSPanel3, "List21"};  // archives of the destination
    forms::FileListBox File21{SSPanel3, "File21"};
    forms::Tableau<forms::Label> Label3{SSPanel4, "Label3"};  // the red warnings
    forms::Label Label2{SSPanel4, "Label2"};                  // "Archivage du"
    forms::ListBox List1{SSPanel4, "List1"};                  // archives to import
    forms::FileListBox File1{SSPanel4, "File1"};
    // 0 Archiver, 2 Importer, 4 delete (import panel), 5 delete (archive panel).
    forms::Tableau<forms::CommandButton> SSCommand1{*this, "SSCommand1"};

    F_Arch2();

    void Lister_archives();
    void Lister_archives_import();
    void Archiver_base();
    void Importer_archive(int k);
    void Supprimer_archive();
    void Supprimer_archive_import();

protected:
    void Form_Load() override;

private:
    void Lister(forms::ListBox& liste, forms::FileListBox& fichiers, forms::CommandButton& supprimer);
    void Supprimer(forms::ListBox& liste, forms::FileListBox& fichiers, forms::CommandButton& supprimer);

    // The folder choosers of the two panels (index 0 import, 1 archive).
    std::optional<forms::Choix_dossier> choix_[2];

    int mode_ = 0;
    rt::Date date_;  // the day the window opened: the archive's date
};

}  // namespace shell
