// The folder chooser of the window kit: where it starts, moving down and up,
// the label that follows, a folder that cannot be read, and the window's own
// handlers that still run. The file chooser built on it: its files follow the
// folder, "*.TXT" whatever the case of the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "tests/commun/dossier_temporaire.h"

namespace fs = std::filesystem;
using namespace forms;

namespace {

class Fenetre_dossier : public Form {
public:
    Label Chemin{*this, "Chemin"};
    Image Image4{*this, "Image4"};
    DirListBox Dir1{*this, "Dir1"};
    Choix_dossier Destination{Dir1, Chemin, Image4};
    std::vector<std::string> suivis;  // the folders the window's own handler saw

    Fenetre_dossier() : Form("Fenetre_dossier") {
        Dir1.Change = [this] { suivis.push_back(fs::path(Dir1.Path()).filename().string()); };
    }
};

class Choix_dossier_test : public test_commun::Dossier_temporaire {};

TEST_F(Choix_dossier_test, StartsInTheSubfolderWhateverItsCaseAndMovesThroughFolders) {
    fs::create_directories(dossier_ / "Archives" / "2024");
    fs::create_directories(dossier_ / "Archives" / "2025");
    Headless h;
    Fenetre_dossier f;
    // The name is matched to "Archives" whatever its case, and Dossier then gives the spelling
    // found on disk, not the one asked for.
    ASSERT_TRUE(f.Destination.Ouvrir_sous_dossier(dossier_, "ARCHIVES"));
    EXPECT_EQ(f.Destination.Dossier(), dossier_ / "Archives");
    EXPECT_EQ(f.Chemin.Caption(), (dossier_ / "Archives").string());
    // The two subfolders are listed in the order that puts 2024 at index 0 and 2025 at index 1, so
    // the double click on index 1 opens 2025.
    ASSERT_EQ(f.Dir1.ListCount(), 2);

    f.Dir1.User_dblclick(1);
    EXPECT_EQ(f.Destination.Dossier(), dossier_ / "Archives" / "2025");
    EXPECT_EQ(f.Chemin.Caption(), (dossier_ / "Archives" / "2025").string());
    // Each click on Image4 goes up one level: from 2025 to Archives, then from Archives to
    // dossier_.
    f.Image4.User_click();
    f.Image4.User_click();
    EXPECT_EQ(f.Destination.Dossier(), dossier_);
    // The window's own Change handler still runs beside the chooser: the opening, the double click
    // and the two moves up give these four names, the last one being the temporary folder's own
    // name.
    EXPECT_EQ(f.suivis, (std::vector<std::string>{"Archives", "2025", "Archives", dossier_.filename().string()}));
    EXPECT_TRUE(h.boxes().empty());

    // No such subfolder: the folder itself.
    Fenetre_dossier g;
    // A subfolder that is not there is no failure: the call returns true and opens the folder it
    // was given.
    EXPECT_TRUE(g.Destination.Ouvrir_sous_dossier(dossier_ / "Archives", "ENVOIS"));
    EXPECT_EQ(g.Destination.Dossier(), dossier_ / "Archives");
}

TEST_F(Choix_dossier_test, AFolderThatCannotBeReadLeavesItWhereItWas) {
    Headless h;
    Fenetre_dossier f;
    ASSERT_TRUE(f.Destination.Ouvrir(dossier_));
    // A missing folder returns false, leaves the folder and the label as they were, and shows one
    // ATTENTION box naming the path.
    EXPECT_FALSE(f.Destination.Ouvrir(dossier_ / "absent"));
    EXPECT_EQ(f.Destination.Dossier(), dossier_);
    EXPECT_EQ(f.Chemin.Caption(), dossier_.string());
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].title, "ATTENTION");
    EXPECT_EQ(h.boxes()[0].text, "Dossier inaccessible :\n" + (dossier_ / "absent").string());
    // With false as the second argument, the failure is silent: the count of boxes stays at 1.
    EXPECT_FALSE(f.Destination.Ouvrir(dossier_ / "absent", false));
    EXPECT_EQ(h.boxes().size(), 1u);

    // A window's own word for it.
    Label chemin{f, "Chemin2"};
    Image monter{f, "Image5"};
    DirListBox liste{f, "Dir2"};
    int echecs = 0;
    // A fourth argument takes the place of the message: each failure runs it once instead of
    // showing a box.
    Choix_dossier c{liste, chemin, monter, [&] { ++echecs; }};
    EXPECT_FALSE(c.Ouvrir(dossier_ / "absent"));
    EXPECT_EQ(echecs, 1);
    EXPECT_EQ(h.boxes().size(), 1u);
}

class Fenetre_fichier : public Form {
public:
    Label Chemin{*this, "Chemin"};
    Image Image4{*this, "Image4"};
    DirListBox Dir1{*this, "Dir1"};
    FileListBox File1{*this, "File1"};
    Tableau<OptionButton> SSOption1{*this, "SSOption1"};
    // Choix_fichier is given the options loaded at indexes 0 and 1. Option 0, captioned "*.TXT"
    // and chosen from the start, keeps the text files only. Option 1 lists every file.
    Choix_fichier Origine{Dir1, Chemin, Image4, File1, SSOption1.Load(0), SSOption1.Load(1)};

    Fenetre_fichier() : Form("Fenetre_fichier") {}
};

// The names come in the list's own order. An empty list gives an empty vector.
std::vector<std::string> Noms(const FileListBox& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.ListCount(); ++i) v.push_back(l.List(i));
    return v;
}

TEST_F(Choix_dossier_test, FileChooserListsTheTextFilesWhateverTheCaseOfTheirNames) {
    fs::create_directories(dossier_ / "Mars");
    // Two of these three files end in ".txt" in one case or another, so only ALGER.TXT and
    // de_mai.txt show under "*.TXT".
    for (const char* nom : {"ALGER.TXT", "de_mai.txt", "notes.doc"}) std::ofstream(dossier_ / nom) << "x";
    std::ofstream(dossier_ / "Mars" / "AVRIL.Txt") << "x";
    Headless h;
    Fenetre_fichier f;
    ASSERT_TRUE(f.Origine.Ouvrir(dossier_));
    EXPECT_TRUE(f.SSOption1(0).Value());
    EXPECT_EQ(f.SSOption1(0).Caption(), "*.TXT");
    EXPECT_EQ(Noms(f.File1), (std::vector<std::string>{"ALGER.TXT", "de_mai.txt"}));
    // No file is selected before ListIndex is set, so the chosen path is empty. ListIndex(1) then
    // picks de_mai.txt.
    EXPECT_TRUE(f.Origine.Fichier_choisi().empty());
    f.File1.ListIndex(1);
    EXPECT_EQ(f.Origine.Fichier_choisi(), dossier_ / "de_mai.txt");

    f.SSOption1(1).User_click();
    EXPECT_EQ(Noms(f.File1), (std::vector<std::string>{"ALGER.TXT", "de_mai.txt", "notes.doc"}));
    f.SSOption1(0).User_click();
    EXPECT_EQ(f.File1.ListCount(), 2);

    // Into a subfolder: its files; back up: the folder's again.
    f.Dir1.User_dblclick(0);
    EXPECT_EQ(f.Origine.Dossier(), dossier_ / "Mars");
    EXPECT_EQ(Noms(f.File1), (std::vector<std::string>{"AVRIL.Txt"}));
    EXPECT_TRUE(f.Origine.Fichier_choisi().empty());
    f.Image4.User_click();
    EXPECT_EQ(f.File1.ListCount(), 2);
    EXPECT_TRUE(h.boxes().empty());
}

}  // namespace

TEST_F(Choix_dossier_test, TheKeysOpenTheFolderChosenAndGoUp) {
    fs::create_directories(dossier_ / "Archives" / "2024");
    fs::create_directories(dossier_ / "Archives" / "2025");
    Headless h;
    Fenetre_dossier f;
    f.Show();
    ASSERT_TRUE(f.Destination.Ouvrir(dossier_ / "Archives"));
    // From no selection, the first Down picks 2024 and the second picks 2025. Right opens the
    // folder picked and Left goes up one level.
    f.Dir1.Key_down(vbKeyDown);
    f.Dir1.Key_down(vbKeyDown);
    f.Dir1.Key_down(vbKeyRight);
    EXPECT_EQ(f.Destination.Dossier(), dossier_ / "Archives" / "2025");
    f.Dir1.Key_down(vbKeyLeft);
    EXPECT_EQ(f.Destination.Dossier(), dossier_ / "Archives");
    f.Dir1.Type("\r");  // no folder chosen: nothing opens
    EXPECT_EQ(f.Destination.Dossier(), dossier_ / "Archives");
    f.Dir1.Key_down(vbKeyDown);
    // Down picks 2024 again, so Enter opens it. Backspace then goes up one level, as Left does.
    f.Dir1.Type("\r");
    EXPECT_EQ(f.Destination.Dossier(), dossier_ / "Archives" / "2024");
    f.Dir1.Type("\b");
    EXPECT_EQ(f.Destination.Dossier(), dossier_ / "Archives");
    EXPECT_EQ(f.Chemin.Caption(), (dossier_ / "Archives").string());
    EXPECT_TRUE(h.boxes().empty());
}
