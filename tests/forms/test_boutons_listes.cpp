// The shared window pieces: picture buttons and their hover marks, captions in
// both languages, list grids carrying a key per row, the display cap, the
// placement under the main window, and the reading of typed values.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/chaines.h"

using namespace forms;

namespace {

// A window as the list windows are made: a row of picture buttons with their
// caption labels, a grid with its key list, an entry panel with two pictures
// without labels, a link label framed on hover.
class Fenetre : public Form {
public:
    Tableau<Image> Crecettes{*this, "Crecettes"};
    Tableau<Label> Label4{*this, "Label4"};
    Label Label3{*this, "Label3"};  // "Autre Chapitre"
    Shape Shape1{*this, "Shape1"};
    Grid Grid1{*this, "Grid1"};
    ListBox List2{*this, "List2"};
    ListBox List3{*this, "List3"};
    Panel SSPanel2{*this, "SSPanel2"};
    TextBox Text1{SSPanel2, "Text1"};
    Tableau<Image> Image1{*this, "Image1"};
    std::vector<std::string> clics;

    Fenetre() : Form("Fenetre") {
        for (int i = 0; i < 3; ++i) {
            Crecettes.Load(i);
            Label4.Load(i).Caption("Bouton " + std::to_string(i));
        }
        // The entry panel below the row of buttons, as the windows lay it out.
        SSPanel2.Move(0, 2000, 6000, 2000);
        Image1.Load(0, SSPanel2);
        Image1.Load(1, SSPanel2);
        Boutons(Crecettes, Label4);
        Boutons(Image1);
        Shape1.Visible(false);
        Survol_de(*this).Ajouter({&Label3}, [this] { Shape1.Visible(true); }, [this] { Shape1.Visible(false); });
        Crecettes.Click = [this](int i) { clics.push_back("Crecettes(" + std::to_string(i) + ")"); };
        Image1.Click = [this](int i) { clics.push_back("Image1(" + std::to_string(i) + ")"); };
    }

    bool marque(int i) { return Crecettes(i).BorderStyle() == 1 && Label4(i).BorderStyle() == 1 && Label4(i).BackStyle() == 1; }
    bool efface(int i) { return Crecettes(i).BorderStyle() == 0 && Label4(i).BorderStyle() == 0 && Label4(i).BackStyle() == 0; }
};

}  // namespace

// ---- Picture buttons and hover --------------------------------------------------

TEST(Boutons, The_picture_or_its_label_marks_both_and_any_other_place_clears_them) {
    Headless h;
    struct Cas {
        const char* lieu;
        std::function<void(Fenetre&)> deplacer;
    };
    // Wherever the pointer goes next, the button's marks go: the background,
    // the panel, a control inside it, the grid, another button.
    const std::vector<Cas> cas = {
        {"fond", [](Fenetre& f) { f.User_mouse_move(); }},
        {"panneau", [](Fenetre& f) { f.SSPanel2.User_mouse_move(); }},
        {"boite du panneau", [](Fenetre& f) { f.Text1.User_mouse_move(); }},
        {"grille", [](Fenetre& f) { f.Grid1.User_mouse_move(); }},
        {"image sans etiquette", [](Fenetre& f) { f.Image1(0).User_mouse_move(); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.lieu);
        Fenetre f;
        EXPECT_EQ(f.Label4(1).BackColor(), Jaune_survol);
        EXPECT_TRUE(f.efface(1));
        f.Crecettes(1).User_mouse_move();
        EXPECT_TRUE(f.marque(1));
        f.Label4(2).User_mouse_move();  // the next button's label: the first clears
        EXPECT_TRUE(f.efface(1));
        EXPECT_TRUE(f.marque(2));
        c.deplacer(f);
        EXPECT_TRUE(f.efface(2));
    }
}

TEST(Boutons, A_hidden_or_disabled_button_draws_nothing_but_still_clears_the_others) {
    Headless h;
    Fenetre f;
    f.Crecettes(0).User_mouse_move();
    f.Crecettes(1).Enabled(false);
    f.Crecettes(1).User_mouse_move();
    EXPECT_TRUE(f.efface(0));
    EXPECT_TRUE(f.efface(1));
    f.SSPanel2.Visible(false);
    f.Image1(0).User_mouse_move();
    EXPECT_EQ(f.Image1(0).BorderStyle(), 0);
}

TEST(Boutons, A_row_of_pictures_each_with_its_tooltip_and_action) {
    Headless h;
    Fenetre f;
    Tableau<Image> Image3{f, "Image3"};
    std::vector<std::string> faits;
    Rangee_boutons(Image3, f.SSPanel2, 300, 600, 720,
                   {{"cocher", "Cocher la ligne", [&] { faits.push_back("cocher"); }},
                    {"enregistrer", "Valider", [&] { faits.push_back("valider"); }},
                    {"annuler", "Quitter", {}}});
    ASSERT_EQ(Image3.Count(), 3);
    EXPECT_EQ(&Image3(2).Container(), &f.SSPanel2);
    EXPECT_EQ(Image3(2).Left(), 300 + 2 * 720);
    EXPECT_EQ(Image3(2).Top(), 600);
    EXPECT_EQ(Image3(1).Width(), 540);
    EXPECT_EQ(Image3(1).Picture(), "enregistrer");
    EXPECT_EQ(Image3(1).ToolTipText(), "Valider");
    Image3(1).User_click();
    Image3(2).User_click();  // no action: nothing
    Image3(0).User_click();
    EXPECT_EQ(faits, (std::vector<std::string>{"valider", "cocher"}));
    Image3(0).User_mouse_move();
    EXPECT_EQ(Image3(0).BorderStyle(), 1);
    f.SSPanel2.User_mouse_move();
    EXPECT_EQ(Image3(0).BorderStyle(), 0);
}

TEST(Boutons, A_click_on_the_label_is_a_click_on_the_picture) {
    Headless h;
    Fenetre f;
    f.Label4(2).User_click();
    f.Image1(1).User_click();
    EXPECT_EQ(f.clics, (std::vector<std::string>{"Crecettes(2)", "Image1(1)"}));
}

TEST(Boutons, A_button_hides_as_one_piece_picture_caption_and_mark) {
    Headless h;
    Fenetre f;
    f.Crecettes(1).User_mouse_move();
    ASSERT_TRUE(f.marque(1));
    // The window hides the picture only, as the registers do while an entry is open.
    f.Crecettes(1).Visible(false);
    EXPECT_FALSE(f.Label4(1).Visible());
    EXPECT_TRUE(f.efface(1));
    f.Label4(1).User_click();
    f.Label4(1).Click();  // even called from code, the caption of a hidden picture does nothing
    EXPECT_TRUE(f.clics.empty());
    f.Crecettes(1).Visible(true);
    EXPECT_TRUE(f.Label4(1).Visible());
    f.Label4(1).User_click();
    EXPECT_EQ(f.clics, std::vector<std::string>{"Crecettes(1)"});
    // A disabled picture keeps its caption, which no longer acts.
    f.Crecettes(2).Enabled(false);
    f.Label4(2).Click();
    EXPECT_EQ(f.clics.size(), 1u);
    // Made a button while hidden, the caption starts hidden.
    Image im{f, "Image9"};
    Label legende{f, "Label9"};
    im.Visible(false);
    Bouton(im, legende);
    EXPECT_FALSE(legende.Visible());
}

TEST(Boutons, A_caption_beside_its_picture_keeps_to_the_pictures_side_whatever_its_script) {
    Headless h;
    Form f("Cotes");
    struct Cas {
        const char* ou;
        int x, y, largeur;
        bool fixe;
        int alignement;
    };
    // The picture at (1000, 300), 480 twips square.
    for (const Cas& c : {Cas{"on its right", 1510, 420, 1100, true, vbLeftJustify},
                         Cas{"on its left", -150, 420, 1100, true, vbRightJustify},
                         Cas{"under it", 700, 840, 1080, false, vbCenter},
                         Cas{"over it", 700, -200, 1080, false, vbCenter}}) {
        SCOPED_TRACE(c.ou);
        Image im{f, "Image1"};
        Label l{f, "Label1"};
        im.Move(1000, 300, 480, 480);
        l.Move(c.x, c.y, c.largeur, 255);
        l.Alignment(vbCenter);
        l.Caption(" البطاقة الموالية ");
        Bouton(im, l);
        EXPECT_EQ(l.Cote_fixe(), c.fixe);
        EXPECT_EQ(l.Alignment(), c.alignement);
    }
    // A label read from the right has its side mirrored by the face.
    Image im{f, "Image2"};
    Label l{f, "Label2"};
    im.Move(1000, 300, 480, 480);
    l.Move(1510, 420, 1100, 255);
    l.RightToLeft(true);
    Bouton(im, l);
    EXPECT_EQ(l.Alignment(), vbRightJustify);
}

TEST(Boutons, Variants_the_label_alone_and_the_click_that_clears) {
    Headless h;
    Fenetre f;
    Bouton(f.Crecettes(0), f.Label4(0)).Etiquette_seule().Efface_au_clic();
    f.Label4(0).User_mouse_move();
    EXPECT_EQ(f.Label4(0).BorderStyle(), 1);
    EXPECT_EQ(f.Crecettes(0).BorderStyle(), 0);
    f.Crecettes(0).User_mouse_move();
    EXPECT_TRUE(f.marque(0));
    f.Crecettes(0).User_click();
    EXPECT_TRUE(f.efface(0));
    EXPECT_EQ(f.clics.back(), "Crecettes(0)");
}

TEST(Boutons, A_mark_of_the_window_frames_its_link_until_the_pointer_leaves) {
    Headless h;
    Fenetre f;
    f.Label3.User_mouse_move();
    EXPECT_TRUE(f.Shape1.Visible());
    f.Crecettes(0).User_mouse_move();
    EXPECT_FALSE(f.Shape1.Visible());
}

TEST(Boutons, Persistent_marks_stay_until_their_group_or_a_zone_clears_them) {
    Headless h;
    Fenetre f;
    Survol& s = Survol_de(f);
    int zone = 0;
    // The main window's way: the toolbar's marks exclude each other and stay
    // over the rest of the window; the background clears them.
    s.Ajouter({&f.List2}, [&] { f.List2.Tag("marque"); }, [&] { f.List2.Tag(""); }).Persistante(1);
    s.Ajouter({&f.List3}, [&] { f.List3.Tag("marque"); }, [&] { f.List3.Tag(""); }).Persistante(1);
    s.Zone(&f.Grid1, [&] { s.Effacer_tout(); });
    s.Zone(nullptr, [&] { ++zone; });
    f.List2.User_mouse_move();
    f.Crecettes(0).User_mouse_move();
    EXPECT_EQ(f.List2.Tag(), "marque");
    f.List3.User_mouse_move();
    EXPECT_EQ(f.List2.Tag(), "");
    EXPECT_EQ(f.List3.Tag(), "marque");
    f.User_mouse_move();
    EXPECT_EQ(zone, 1);
    EXPECT_EQ(f.List3.Tag(), "marque");
    f.Grid1.User_mouse_move();
    EXPECT_EQ(f.List3.Tag(), "");
}

// A border never stays behind the pointer: leaving the window, or a modal
// window opened by the button (the pointer is on it now), clears the marks,
// the persistent ones of a main window too (a toolbar's caption stays lit no
// more once the window it opened has closed).
TEST(Boutons, Leaving_the_window_or_opening_a_modal_one_clears_the_marks) {
    Headless h;
    Fenetre f;
    Survol& s = Survol_de(f);
    s.Ajouter({&f.List2}, [&] { f.List2.Tag("marque"); }, [&] { f.List2.Tag(""); }).Persistante(1);
    f.Show();
    f.List2.User_mouse_move();
    f.Crecettes(0).User_mouse_move();
    ASSERT_TRUE(f.marque(0));
    f.User_mouse_leave();
    EXPECT_TRUE(f.efface(0));
    EXPECT_EQ(f.List2.Tag(), "");

    Form dialogue("Dialogue");
    bool bordure_pendant = true;
    h.on_show("Dialogue", [&](Form&) { bordure_pendant = !f.efface(1); });
    f.Crecettes(1).User_mouse_move();
    ASSERT_TRUE(f.marque(1));
    f.Crecettes.Click = [&](int) { dialogue.Show(vbModal); };
    f.Crecettes(1).User_click();
    EXPECT_FALSE(bordure_pendant);
    EXPECT_TRUE(f.efface(1));
    f.Unload();
}

TEST(Boutons, A_button_unloaded_leaves_no_mark_behind) {
    Headless h;
    Fenetre f;
    f.Label4.Unload(1);
    f.Crecettes.Unload(1);
    f.Crecettes(0).User_mouse_move();
    f.User_mouse_move();
    EXPECT_TRUE(f.efface(0));
    // A caption that goes before its picture: the picture no longer names it,
    // and hovering the picture touches nothing that went.
    f.Label4.Unload(0);
    EXPECT_EQ(f.Crecettes(0).Legende(), nullptr);
    f.Crecettes(0).User_mouse_move();
    f.Crecettes(0).Visible(false);
    f.Crecettes(0).Visible(true);
}

TEST(Boutons, A_picture_made_again_after_its_button_went_is_one_button_with_its_own_marks) {
    Headless h;
    Fenetre f;
    ASSERT_EQ(Survol_de(f).Boutons().size(), 5u);
    f.Label4.Unload(2);
    f.Crecettes.Unload(2);
    EXPECT_EQ(Survol_de(f).Boutons().size(), 4u);
    // Made again (perhaps where the ones that went lay): the marks of the button
    // that went are gone, the new one draws its own.
    f.Label4.Unload(1);
    f.Crecettes.Unload(1);
    Bouton(f.Crecettes.Load(1), f.Label4.Load(1));
    Bouton(f.Crecettes.Load(2), f.Label4.Load(2));
    EXPECT_EQ(Survol_de(f).Boutons().size(), 5u);
    f.Label4(2).User_mouse_move();
    EXPECT_TRUE(f.marque(2));
    EXPECT_TRUE(f.efface(1));
    f.Crecettes(1).User_mouse_move();
    EXPECT_TRUE(f.marque(1));
    EXPECT_TRUE(f.efface(2));
    f.User_mouse_move();
    EXPECT_TRUE(f.efface(1));
}

// ---- Captions -------------------------------------------------------------------------

namespace {
class Bilingue : public Form {
public:
    Label Label1{*this, "Label1"};
    Label Label2{*this, "Label2"};
    Label Label3{*this, "Label3"};
    TabControl SSTab1{*this, "SSTab1", 2};
    Menu mnu_0{*this, "mnu_0", "&Fichiers"};
    Bilingue() : Form("Bilingue") {
        Libelle(Label1, "Recettes", "إيـرادات");
        Libelle(Label2, "Objet");
        Libelle(Label3, "Nouveaux", "جـديد", "Nouveau");
        Libelle(SSTab1, 1, "Prêts", " سلفات ");
        Libelle(mnu_0, "Fichier", "مـلـفـات");
    }
};
}  // namespace

TEST(Libelles, Declared_once_the_language_picks_the_set) {
    Bilingue f;
    EXPECT_EQ(f.Label1.Caption(), "Recettes");
    EXPECT_EQ(f.SSTab1.TabCaption(1), "Prêts");
    EXPECT_EQ(f.mnu_0.Caption(), "&Fichiers");  // a menu keeps its design caption
    EXPECT_EQ(f.Label3.Caption(), "Nouveau");   // and a label its own, a caption all the same
    // A value the window wrote over a caption stays, in either language: a
    // caption never replaces it.
    f.Label1.Caption("Chapitre 12");
    Libeller(f, -1);
    EXPECT_EQ(f.Label1.Caption(), "Chapitre 12");
    Libeller(f, 1);
    EXPECT_EQ(f.Label1.Caption(), "Chapitre 12");
    Relibeller(f, -1);
    EXPECT_EQ(f.Label1.Caption(), "Chapitre 12");
    f.Label1.Caption("Recettes");  // its caption again: it follows the language
    Libeller(f, 1);
    EXPECT_EQ(f.Label1.Caption(), "إيـرادات");
    EXPECT_EQ(f.Label2.Caption(), "Objet");  // stays French
    EXPECT_EQ(f.SSTab1.TabCaption(1), " سلفات ");
    EXPECT_EQ(f.mnu_0.Caption(), "مـلـفـات");
    EXPECT_EQ(f.Label3.Caption(), "جـديد");
    // The main window's switch goes both ways.
    Relibeller(f, -1);
    EXPECT_EQ(f.Label3.Caption(), "Nouveaux");
    EXPECT_EQ(f.Label1.Caption(), "Recettes");
    EXPECT_EQ(f.SSTab1.TabCaption(1), "Prêts");
    EXPECT_EQ(f.mnu_0.Caption(), "Fichier");
    // Declared again: the new captions.
    Libelle(f.Label1, "Dépenses", "نفقات");
    Libeller(f, 1);
    EXPECT_EQ(f.Label1.Caption(), "نفقات");
}

TEST(Libelles, A_control_unloaded_is_forgotten) {
    Form f("F");
    Tableau<Label> Label1{f, "Label1"};
    Libelle(Label1.Load(0), "Un", "واحد");
    Libelle(Label1.Load(1), "Deux", "اثنان");
    Label1.Unload(0);
    Libeller(f, 1);
    EXPECT_EQ(Label1(1).Caption(), "اثنان");
}

// Many controls come and go while a window is open (a list of labels loaded
// and unloaded again and again): the captions of those that stay, their tabs
// and a caption declared again still follow the language; a control loaded
// again in an unloaded one's place takes its own captions only.
TEST(Libelles, Controls_that_come_and_go_leave_the_others_their_captions) {
    Form f("F");
    Tableau<Label> Label1{f, "Label1"};
    TabControl SSTab1{f, "SSTab1"};
    SSTab1.Tabs(3);
    Libelle(SSTab1, 0, "Aides", "إعانات");
    auto francais = [](int i) { return "F" + std::to_string(i); };
    auto arabe = [](int i) { return "ع" + std::to_string(i); };
    for (int tour = 0; tour < 3; ++tour) {
        for (int i = 0; i < 120; ++i)
            if (!Label1.existe(i)) Libelle(Label1.Load(i), francais(i), i % 5 == 0 ? "" : arabe(i));
        Libelle(SSTab1, 2, "Prêts " + std::to_string(tour), "سلفات " + std::to_string(tour));
        for (int i = 0; i < 120; ++i)
            if (i % 3 != tour) Label1.Unload(i);
    }
    Libelle(Label1(5), "Cinq", "خمسة");  // declared again after the others went
    Libeller(f, 1);
    for (auto& [i, l] : Label1) EXPECT_EQ(l->Caption(), i == 5 ? "خمسة" : i % 5 == 0 ? francais(i) : arabe(i)) << i;
    EXPECT_EQ(Label1.Count(), 40);
    EXPECT_EQ(SSTab1.TabCaption(0), "إعانات");
    EXPECT_EQ(SSTab1.TabCaption(2), "سلفات 2");
    Relibeller(f, -1);
    for (auto& [i, l] : Label1) EXPECT_EQ(l->Caption(), i == 5 ? "Cinq" : francais(i)) << i;
    EXPECT_EQ(SSTab1.TabCaption(2), "Prêts 2");
    // Loaded again where an unloaded one stood: no caption of the one that went.
    Label1.Load(0).Caption("neuf");
    Relibeller(f, 1);
    EXPECT_EQ(Label1(0).Caption(), "neuf");
}

// ---- List grids ------------------------------------------------------------------

TEST(Grille_liste, Columns_titles_rows_keys_and_joined_lists_stay_in_step) {
    Headless h;
    Form f("F");
    Grid Grid1{f, "Grid1"};
    ListBox List1{f, "List1"};
    ListBox List3{f, "List3"};
    Tableau<Label> Label2{f, "Label2"};
    Grille_liste liste{Grid1, List1,
                       {{450, vbCenter}, {3000}, {1320, vbRightJustify, Masque_montant + "  "}},
                       {&List3}};
    EXPECT_FALSE(List1.Visible());
    EXPECT_FALSE(List3.Visible());
    EXPECT_EQ(Grid1.Cols(), 3);
    EXPECT_EQ(Grid1.ColWidth(1), 3000);
    EXPECT_EQ(Grid1.ColAlignment(2), vbRightJustify);
    liste.Poser_titres({{Label2.Load(2), "N°", "رقم"}, {Label2.Load(8), "Libellé", "", vbLeftJustify}}, 120, 900);
    EXPECT_EQ(Label2(8).Left(), 570);
    EXPECT_EQ(Label2(8).Width(), 3000);
    EXPECT_EQ(Label2(8).Alignment(), vbLeftJustify);
    EXPECT_EQ(Label2(2).BorderStyle(), 1);
    Libeller(f, 1);
    EXPECT_EQ(Label2(2).Caption(), "رقم");
    EXPECT_EQ(Label2(8).Caption(), "Libellé");

    // Keys are 64-bit: read back exactly, far beyond what a double holds.
    const int64_t grande = 9007199254740993;  // 2^53 + 1
    liste.Vider();
    EXPECT_EQ(Grid1.Rows(), 1);
    EXPECT_TRUE(liste.Ajouter({"1", " Papier", liste.Montant(2, 1234.5)}, grande, {"7"}));
    EXPECT_TRUE(liste.Ajouter({"2", " Encre", liste.Montant(2, 0.25)}, 12, {"-1"}));
    EXPECT_TRUE(liste.Ajouter({"3", " Colle"}, 13, {"8"}));
    EXPECT_EQ(Grid1.Rows(), 3);
    EXPECT_EQ(Grid1.TextMatrix(0, 2), "1 234.50  ");
    EXPECT_EQ(liste.Cle(0), grande);
    EXPECT_EQ(liste.Cle(3), 0);
    EXPECT_FALSE(liste.A_une_cle(3));
    EXPECT_EQ(liste.Jointe(0, 1), "-1");

    liste.Surligner(1);
    EXPECT_EQ(Grid1.Row(), 1);
    EXPECT_EQ(Grid1.SelStartCol(), 0);
    EXPECT_EQ(Grid1.SelEndCol(), 2);

    liste.Retirer(1);
    EXPECT_EQ(liste.Nombre(), 2);
    EXPECT_EQ(Grid1.TextMatrix(1, 1), " Colle");
    EXPECT_EQ(liste.Cle(1), 13);
    EXPECT_EQ(liste.Jointe(0, 1), "8");
    liste.Vider();
    EXPECT_EQ(Grid1.Rows(), 1);
    EXPECT_EQ(Grid1.TextMatrix(0, 1), "");
    EXPECT_EQ(List1.ListCount() + List3.ListCount(), 0);
}

TEST(Grille_liste, A_group_title_spans_its_columns_over_their_own_titles) {
    Form f("F");
    Grid Grid1{f, "Grid1"};
    Tableau<Label> Label2{f, "Label2"};
    Grille_liste liste{Grid1, {{500}, {1180}, {830}, {3560}, {1420}}};
    liste.Poser_titres({{Label2.Load(0), "N°"}, {Label2.Load(1), "Date"}, {Label2.Load(2), "Art."},
                        {Label2.Load(3), "Libellé"}, {Label2.Load(4), "Montant"}},
                       150, 900, 510);
    liste.Poser_groupe({Label2.Load(7), "Origine", "المصدر"}, 2, 3);
    struct Place {
        int indice, gauche, haut, largeur, hauteur;
    };
    for (const Place& p : std::vector<Place>{{0, 150, 900, 500, 510},
                                             {7, 1830, 900, 4390, 255},
                                             {2, 1830, 1155, 830, 255},
                                             {3, 2660, 1155, 3560, 255},
                                             {4, 6220, 900, 1420, 510}}) {
        SCOPED_TRACE(p.indice);
        const Label& l = Label2(p.indice);
        EXPECT_EQ(l.Left(), p.gauche);
        EXPECT_EQ(l.Top(), p.haut);
        EXPECT_EQ(l.Width(), p.largeur);
        EXPECT_EQ(l.Height(), p.hauteur);
    }
    Libeller(f, 1);
    EXPECT_EQ(Label2(7).Caption(), "المصدر");
}

// A shortened column takes the room its grid has beyond its columns and its
// bar, up to its field's width; the one that lacks least is served first, the
// rest shared evenly; one left narrower stays shortened. The titles follow,
// and a grid made narrower again narrows the columns back.
TEST(Grille_liste, A_shortened_column_is_widened_as_far_as_its_grid_has_room) {
    Form f("F");
    Grid Grid1{f, "Grid1"};
    Tableau<Label> Label2{f, "Label2"};
    Grille_liste liste{Grid1,
                       {{450, vbCenter}, Colonne_abregee(1000, 10), Colonne_abregee(1500, 30), {800, vbRightJustify}}};
    liste.Poser_titres({{Label2.Load(0), "N°"}, {Label2.Load(1), "Code"}, {Label2.Load(2), "Objet"},
                        {Label2.Load(3), "Montant"}},
                       120, 900);
    const int code = Largeur_colonne_champ(10), objet = Largeur_colonne_champ(30);
    ASSERT_EQ(code, 1590);
    ASSERT_EQ(objet, 4380);
    const int colonnes = 450 + 1000 + 1500 + 800;
    struct Cas {
        int grille;               // the grid's width
        int code, objet;          // the two columns laid out
        bool code_abrege, objet_abrege;
    };
    for (const Cas& c : std::vector<Cas>{
             {3000, 1000, 1500, true, true},                                   // no room: as declared
             {colonnes + Largeur_bord_grille + 600, 1300, 1800, true, true},   // shared evenly
             {colonnes + Largeur_bord_grille + 1500, code, 1500 + 910, false, true},  // the code whole first
             {colonnes + Largeur_bord_grille + 5000, code, objet, false, false},      // both whole, room to spare
             {3000, 1000, 1500, true, true},                                   // narrower again
         }) {
        SCOPED_TRACE(c.grille);
        Grid1.Width(c.grille);
        liste.Disposer();
        EXPECT_EQ(Grid1.ColWidth(1), c.code);
        EXPECT_EQ(Grid1.ColWidth(2), c.objet);
        EXPECT_EQ(Grid1.ColWidth(3), 800);
        EXPECT_EQ(Grid1.ColAbregee(1), c.code_abrege);
        EXPECT_EQ(Grid1.ColAbregee(2), c.objet_abrege);
        EXPECT_FALSE(Grid1.ColAbregee(3));
        EXPECT_EQ(Grid1.ColEntiere(2), objet);
        EXPECT_EQ(Grid1.ColEntiere(3), 0);
        EXPECT_EQ(Label2(2).Left(), 120 + 450 + c.code);
        EXPECT_EQ(Label2(2).Width(), c.objet);
        EXPECT_EQ(Label2(3).Left(), 120 + 450 + c.code + c.objet);
    }
}

TEST(Grille_liste, A_grid_without_keys_counts_its_rows) {
    Form f("F");
    Grid Grid2{f, "Grid2"};
    Grille_liste saisies{Grid2, {{450}, {1220}}};
    saisies.Ajouter({"1", "01/02/2025"});
    saisies.Ajouter({"2", "02/02/2025"});
    EXPECT_EQ(saisies.Nombre(), 2);
    EXPECT_EQ(Grid2.TextMatrix(1, 1), "02/02/2025");
    saisies.Vider();
    EXPECT_EQ(saisies.Nombre(), 0);
}

TEST(Grille_liste, Blank_rows_set_stay_after_emptying_and_the_listing_grows_past_them) {
    Form f("F");
    Grid Grid1{f, "Grid1"};
    ListBox List1{f, "List1"};
    Grille_liste liste{Grid1, List1, {{450}, {900}}};
    liste.Lignes_vides(14);
    for (int i = 0; i < 20; ++i) liste.Ajouter({std::to_string(i + 1), "x"}, 100 + i);
    EXPECT_EQ(Grid1.Rows(), 20);
    EXPECT_EQ(liste.Cle(19), 119);
    liste.Vider();
    // Room reserved for a listing adds no row to what the grid shows.
    liste.Reserver(100);
    ASSERT_EQ(Grid1.Rows(), 14);
    EXPECT_EQ(liste.Nombre(), 0);
    for (int r : {0, 13}) EXPECT_EQ(Grid1.TextMatrix(r, 0) + Grid1.TextMatrix(r, 1), "") << r;
    liste.Ajouter({"1", "y"}, 7);
    EXPECT_EQ(Grid1.Rows(), 14);
    EXPECT_EQ(liste.Nombre(), 1);
    EXPECT_EQ(Grid1.TextMatrix(0, 1), "y");
}

TEST(Grille_liste, A_row_added_past_the_grid_keeps_its_columns_only) {
    Form f("F");
    Grid Grid1{f, "Grid1"};
    Grille_liste liste{Grid1, {{450}, {900}}};
    liste.Ajouter({"1", "a", "trop"});
    liste.Ajouter({"2"});
    liste.Ajouter({"3", "c"});
    ASSERT_EQ(Grid1.Rows(), 3);
    ASSERT_EQ(Grid1.Cols(), 2);
    const std::vector<std::vector<std::string>> attendu = {{"1", "a"}, {"2", ""}, {"3", "c"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(Grid1.TextMatrix(r, c), attendu[r][c]) << r << "," << c;
}

TEST(Grille_liste, The_display_cap_stops_after_the_row_of_index_16350) {
    struct Cas {
        Plafond plafond;
        std::string message;
        int flags;
    };
    const std::vector<Cas> cas = {
        {Plafond::Liste, "Nombre limite autorisé à l'affichage atteint", vbCritical},
        {Plafond::Journal, "Limite maximum de 16350 atteinte", vbOKOnly},
    };
    for (const Cas& c : cas) {
        Headless h;
        Form f("F");
        Grid Grid1{f, "Grid1"};
        ListBox List1{f, "List1"};
        Grille_liste liste{Grid1, List1, {{450}, {900}}};
        liste.Plafonner(c.plafond);
        int lignes = 0;
        for (int i = 0; i < 20000; ++i) {
            ++lignes;
            if (!liste.Ajouter({std::to_string(i + 1), "x"}, i)) break;
        }
        EXPECT_EQ(lignes, 16351);
        EXPECT_EQ(Grid1.Rows(), 16351);
        EXPECT_EQ(liste.Cle(16350), 16350);
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, c.message);
        EXPECT_EQ(h.boxes()[0].flags, c.flags);
        EXPECT_EQ(h.boxes()[0].title, "Tamervila");
    }
    Headless h;
    EXPECT_FALSE(Limite_affichage(16349));
    EXPECT_FALSE(Limite_affichage(40000, Plafond::Aucun));
    EXPECT_TRUE(h.boxes().empty());
}

TEST(Liste_cles, A_sorted_chooser_keeps_each_key_beside_its_entry) {
    Form f("F");
    ComboBox Combo1{f, "Combo1"};
    ListBox List1{f, "List1"};
    ListBox F_Liste{f, "F_Liste"};
    Combo1.Sorted(true);
    Liste_cles chapitres{Combo1, List1, {&F_Liste}};
    chapitres.Ajouter("30", 3, {"Trois"});
    chapitres.Ajouter("10", 1, {"Un"});
    chapitres.Ajouter("20", 2, {"Deux"});
    EXPECT_EQ(Combo1.List(0), "10");
    EXPECT_EQ(chapitres.Cle(0), 1);
    EXPECT_EQ(chapitres.Jointe(0, 2), "Trois");
    EXPECT_EQ(chapitres.Cle_choisie(), 0);
    Combo1.ListIndex(1);
    EXPECT_EQ(chapitres.Cle_choisie(), 2);
    chapitres.Vider();
    EXPECT_EQ(Combo1.ListCount() + List1.ListCount() + F_Liste.ListCount(), 0);
}

// ---- Placement and typed values ----------------------------------------------------------

TEST(Placement, Large_windows_open_at_an_offset_from_the_main_window) {
    Headless h;
    Form g("F");
    {
        Form principale("Principale");
        principale.Move(600, 300, 12000, 9000);
        Definir_fenetre_principale(&principale);
        Placer_sous_principale(g, 350);
        EXPECT_EQ(g.Left(), 950);
        EXPECT_EQ(g.Top(), 650);
        Placer_sous_principale(g, 350, 150);
        EXPECT_EQ(g.Left(), 950);
        EXPECT_EQ(g.Top(), 450);
    }
    // The main window gone, the offsets count from the screen's corner.
    EXPECT_EQ(Fenetre_principale(), nullptr);
    Placer_sous_principale(g, 250);
    EXPECT_EQ(g.Left(), 250);
}

TEST(Saisie_lue, Dates_amounts_and_keys_read_back_from_their_text) {
    Headless h;
    EXPECT_TRUE(Date_acceptee(" 29/02/2024 "));
    EXPECT_FALSE(Date_acceptee("29/02/2100"));  // Date_invalide lets it through; no calendar holds it
    EXPECT_FALSE(Date_acceptee("01/02/20"));
    EXPECT_FALSE(Date_acceptee("31/04/2024"));
    EXPECT_EQ(Date_saisie("01/02/2024")->dmy(), "01/02/2024");
    EXPECT_FALSE(Date_saisie("1/2/2024").has_value());
    EXPECT_EQ(Mois_de("01/02/2024"), 2);
    EXPECT_EQ(Annee_de("01/02/2024"), 2024);
    EXPECT_DOUBLE_EQ(Montant_lu("   1 234.50  "), 1234.5);
    EXPECT_EQ(Cle_lue(" 9223372036854775807 "), INT64_MAX);
    EXPECT_EQ(Cle_lue("-1"), -1);
    EXPECT_EQ(Cle_lue("12 "), 12);
    EXPECT_EQ(Cle_lue("12.6"), 13);
    EXPECT_EQ(Cle_lue(""), 0);
}

// Whatever road of the keys or of the window brings the focus into a box (Tab,
// Shift+Tab, Enter, Down, the window's code after a refusal, the window's first
// focus), what the clerk types next replaces its whole text, however long: no
// old tail stays behind. A click is the mouse's road (below).
TEST(Saisie_lue, Entering_a_box_by_any_road_selects_its_whole_text) {
    const std::string longue = "Lycee Abdelhamid Ibn Badis de Bel Abbes";
    struct Route {
        const char* nom;
        std::function<void(Form&, TextBox& avant, TextBox& cible, TextBox& apres)> entrer;
    };
    const Route routes[] = {
        {"Tab", [](Form& f, TextBox& avant, TextBox&, TextBox&) { avant.SetFocus(); f.Key_down(vbKeyTab); }},
        {"Shift+Tab",
         [](Form& f, TextBox&, TextBox&, TextBox& apres) { apres.SetFocus(); f.Key_down(vbKeyTab, vbShiftMask); }},
        {"Enter", [](Form&, TextBox& avant, TextBox&, TextBox&) { avant.Type("\r"); }},
        {"Down", [](Form& f, TextBox& avant, TextBox&, TextBox&) { avant.SetFocus(); f.Key_down(vbKeyDown); }},
        {"code", [](Form&, TextBox& avant, TextBox& cible, TextBox&) { avant.SetFocus(); cible.SetFocus(); }},
    };
    for (const Route& r : routes) {
        for (const std::string& ancien : {longue, std::string("Nord"), std::string()}) {
            Headless h;
            Form f("F");
            TextBox avant{f, "Text1"}, cible{f, "Text2"}, apres{f, "Text3"};
            avant.Move(120, 120, 1500, 315);
            cible.Move(120, 600, 1500, 315);
            apres.Move(120, 1080, 1500, 315);
            cible.MaxLength(40);
            Ordre_saisie(f, {&avant, &cible, &apres});
            f.Show();
            cible.Text(ancien);
            cible.SelStart(3);  // the caret left anywhere before
            r.entrer(f, avant, cible, apres);
            ASSERT_EQ(f.ActiveControl(), &cible) << r.nom;
            EXPECT_EQ(cible.SelStart(), 0) << r.nom;
            EXPECT_EQ(cible.SelLength(), static_cast<int>(rt::Len(ancien))) << r.nom;
            f.Press('E');
            for (char c : std::string("cole Ibn Khaldoun")) f.Press(c);
            EXPECT_EQ(cible.Text(), "Ecole Ibn Khaldoun") << r.nom << " over \"" << ancien << "\"";
        }
    }

    // The window's first focus.
    Headless h;
    Form f("F");
    TextBox premiere{f, "Text1"};
    premiere.Text(longue);
    f.Show();
    ASSERT_EQ(f.ActiveControl(), &premiere);
    f.Press('X');
    EXPECT_EQ(premiere.Text(), "X");

    // A box the focus is sent back to by its own check: the clerk types again over all of it.
    Form g("G");
    TextBox montant{g, "Text1"}, suite{g, "Text2"};
    montant.Move(120, 120, 1500, 315);
    suite.Move(120, 600, 1500, 315);
    montant.LostFocus = [&] {
        if (montant.Text() == "999999999.99") montant.SetFocus();
    };
    g.Show();
    montant.Type("999999999.99\t");
    ASSERT_EQ(g.ActiveControl(), &montant);
    g.Press('1');
    g.Press('5');
    EXPECT_EQ(montant.Text(), "15");
}

// The mouse in a box, as on any desktop: a click puts the caret where it falls,
// whether the box had the focus or not, and keeps the text (a letter missing
// from a name typed in its place); a double click chooses the word under the
// pointer; a drag chooses what it covers; Shift with a click stretches the
// choice from the caret. A window that selects the whole text as its box is
// entered does not undo the click. The same in a box read from the right and in
// a letter's body.
TEST(Saisie_lue, A_click_puts_the_caret_where_it_falls_and_keeps_the_text) {
    for (const bool droite_gauche : {false, true})
        for (const bool multi : {false, true})
            for (const bool avait_le_focus : {false, true}) {
                const std::string cas = std::string(droite_gauche ? "droite à gauche" : "gauche à droite") +
                                        (multi ? ", plusieurs lignes" : "") + (avait_le_focus ? ", focus déjà là" : "");
                Headless h;
                Form f("F");
                TextBox prenom{f, "Text1"}, nom{f, "Text2"};
                prenom.Move(120, 120, 1500, 315);
                nom.Move(120, 600, 3000, 315);
                nom.RightToLeft(droite_gauche);
                nom.MultiLine(multi);
                // A window that chooses everything itself as the box is entered.
                int entrees = 0;
                nom.GotFocus += [&] {
                    ++entrees;
                    nom.SelStart(0);
                    nom.SelLength(1 << 20);
                };
                Regle_majuscules(nom);
                f.Show();
                nom.Text("BENABDEAHMANE");
                if (avait_le_focus) nom.SetFocus(); else prenom.SetFocus();
                nom.User_click(7);
                ASSERT_EQ(f.ActiveControl(), &nom) << cas;
                EXPECT_EQ(nom.SelStart(), 7) << cas;
                EXPECT_EQ(nom.SelLength(), 0) << cas;
                f.Press('r');
                EXPECT_EQ(nom.Text(), "BENABDERAHMANE") << cas;
                EXPECT_EQ(nom.SelStart(), 8) << cas;

                // A double click chooses the word; just after a word, that word.
                nom.Text("BEN ABDERAHMANE Ali");
                nom.User_dblclick(8);
                EXPECT_EQ(nom.SelText(), "ABDERAHMANE") << cas;
                nom.User_dblclick(15);  // just after the word
                EXPECT_EQ(nom.SelText(), "ABDERAHMANE") << cas;
                nom.User_dblclick(1);
                EXPECT_EQ(nom.SelText(), "BEN") << cas;
                nom.User_dblclick(3);
                EXPECT_EQ(nom.SelText(), "BEN") << cas;
                nom.User_dblclick(19);
                EXPECT_EQ(nom.SelText(), "Ali") << cas;

                // A drag chooses what it covers, either way; typing replaces it.
                prenom.SetFocus();
                ASSERT_TRUE(nom.User_press(4)) << cas;
                nom.User_drag(9);
                nom.User_drag(15);
                nom.User_click();
                EXPECT_EQ(nom.SelText(), "ABDERAHMANE") << cas;
                ASSERT_TRUE(nom.User_press(15));
                nom.User_drag(4);
                EXPECT_EQ(nom.SelText(), "ABDERAHMANE") << cas;
                for (char c : std::string("ABD")) f.Press(c);
                EXPECT_EQ(nom.Text(), "BEN ABD Ali") << cas;
                // Shift with a click: from the caret to the click.
                nom.User_press(0, vbShiftMask);
                EXPECT_EQ(nom.SelText(), "BEN ABD") << cas;
                EXPECT_EQ(entrees, 2) << cas;  // its GotFocus ran, and the click still placed the caret
            }

    // Another button than the left one brings the focus in and leaves the caret
    // where it was, nothing chosen.
    Headless h;
    Form f("F");
    TextBox prenom{f, "Text1"}, nom{f, "Text2"};
    prenom.Move(120, 120, 1500, 315);
    nom.Move(120, 600, 3000, 315);
    f.Show();
    nom.Text("BENABDERAHMANE");
    nom.SelStart(5);
    prenom.SetFocus();
    ASSERT_TRUE(nom.User_press(-1));
    EXPECT_EQ(nom.SelStart(), 5);
    EXPECT_EQ(nom.SelLength(), 0);

    // A click the focus is refused to (sent back by the box left) moves nothing.
    prenom.LostFocus = [&] { prenom.SetFocus(); };
    prenom.SetFocus();
    EXPECT_FALSE(nom.User_press(9));
    nom.User_click(9);
    EXPECT_EQ(f.ActiveControl(), &prenom);
    EXPECT_EQ(nom.SelStart(), 5);
}

// A multi-line box (a letter's body) is entered where its caret was: Tab into
// it never puts the whole letter under the next key.
TEST(Saisie_lue, A_multi_line_box_keeps_its_caret_when_entered) {
    Headless h;
    Form f("F");
    TextBox avant{f, "Text1"}, corps{f, "Text2"};
    avant.Move(120, 120, 1500, 315);
    corps.Move(120, 600, 3000, 1500);
    corps.MultiLine(true);
    f.Show();
    corps.Text("Monsieur,");
    corps.SelStart(9);
    avant.SetFocus();
    f.Key_down(vbKeyTab);
    ASSERT_EQ(f.ActiveControl(), &corps);
    f.Press('!');
    EXPECT_EQ(corps.Text(), "Monsieur,!");
}
