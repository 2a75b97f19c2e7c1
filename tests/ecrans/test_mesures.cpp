// The check of the screens measures what the clerk meets: a box he types in
// filled to its length with the widest letters its typing rule lets through,
// the captions of a tab control's tabs, and the room between a caption and
// the control beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/mesures.h"

namespace test_ecrans {
namespace {

class Saisies : public forms::Form {
public:
    forms::TextBox Text1{*this, "Text1"};  // thirty letters, as wide as twelve Ws
    forms::TextBox Text2{*this, "Text2"};  // thirty letters, sized for them
    forms::TextBox Text3{*this, "Text3"};  // ten digits, too narrow for ten Ws
    forms::TextBox Text4{*this, "Text4"};  // an amount, narrower than the bound
    forms::TextBox Text5{*this, "Text5"};  // thirty letters, locked: the clerk types nothing there
    forms::TabControl SSTab1{*this, "SSTab1", 2};
    Saisies() : Form("Saisies") {
        forms::Cadre_fixe(*this, forms::vbFixedSingle);
        Move(0, 0, 9000, 6000);
        Text1.Move(120, 120, forms::Largeur_boite_champ(12), 315);
        Text1.MaxLength(30);
        Text2.Move(120, 540, forms::Largeur_boite_champ(30), 315);
        Text2.MaxLength(30);
        Text3.Move(120, 960, forms::Largeur_boite_champ(10) / 2 + 150, 315);
        Text3.MaxLength(10);
        forms::Regle_chiffres(Text3);
        Text4.Move(120, 1380, 600, 315);
        forms::Regle_montant(Text4, "Montant");
        Text5.Move(120, 1800, 600, 315);
        Text5.MaxLength(30);
        Text5.Locked(true);
        SSTab1.Move(120, 2400, 3000, 1500);
        SSTab1.TabCaption(0, "Un");
        SSTab1.TabCaption(1, "Prêts sociaux remboursables aux agents");
    }
};

// The faults the check finds in `f` shown on the Qt face, and the same one a line.
struct Releves {
    std::vector<Defaut> defauts;
    std::string tous;
};
Releves Montrer_et_controler(forms::Form& f) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    Releves r;
    qt.regarder = [&](forms::Form& vue) { r.defauts = Controler_fenetre(qt, vue); };
    f.Show();
    qt.regarder = nullptr;
    for (const Defaut& d : r.defauts) r.tous += "\n  " + d.controle + " « " + d.texte + " » : " + d.raison;
    f.Unload();
    forms::Desktop::set_current(nullptr);
    return r;
}

TEST(Ecrans, Le_controle_remplit_chaque_boite_saisie_et_mesure_les_onglets) {
    Saisies f;
    const auto [defauts, tous] = Montrer_et_controler(f);
    auto releve = [&](const std::string& controle) {
        for (const Defaut& d : defauts)
            if (d.controle == controle && d.raison.find("texte coupé") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(releve("Text1 (saisie)")) << tous;
    EXPECT_FALSE(releve("Text2 (saisie)")) << tous;
    EXPECT_FALSE(releve("Text3 (saisie)")) << tous;
    EXPECT_TRUE(releve("Text4 (saisie)")) << tous;
    EXPECT_FALSE(releve("Text5 (saisie)")) << tous;
    EXPECT_FALSE(releve("SSTab1 onglet 0")) << tous;
    EXPECT_TRUE(releve("SSTab1 onglet 1")) << tous;
}

// Captions beside controls, a line each, their letters two or three pixels from
// a neighbour or on its frame, save the French one on the second line and the
// one 120 twips from its box: an Arabic caption takes the right of its place, a
// French one the left, a picture button's caption the side of its picture.
class Voisins : public forms::Form {
public:
    forms::Tableau<forms::Label> Label1{*this, "Label1"};
    forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
    forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};
    forms::Label Label2{*this, "Label2"};
    forms::Tableau<forms::Image> Image1{*this, "Image1"};
    forms::Tableau<forms::Label> Label3{*this, "Label3"};
    Voisins() : Form("Voisins") {
        forms::Cadre_fixe(*this, forms::vbFixedSingle);
        Move(0, 0, 9000, 5400);
        auto legende = [this](int i, int x, int y, int largeur, const char* texte) {
            forms::Legende(Label1.Load(i), x, y, largeur, texte);
        };
        // An Arabic caption against the box on its right.
        legende(0, 120, 150, 900, "المكان");
        Text1.Load(0).Move(1050, 120, 1500, 315);
        // An Arabic caption against an option's circle; a French one, on the
        // left of the same place, far from the other option.
        legende(1, 120, 600, 900, "الجنس");
        Option1.Load(0).Move(1050, 570, 1100, 315);
        Option1(0).Caption("ذكر");
        legende(2, 3000, 600, 900, "Sexe");
        Option1.Load(1).Move(3930, 570, 1100, 315);
        Option1(1).Caption("Masc.");
        // An Arabic caption against a framed value.
        legende(3, 120, 1050, 900, "الباقي");
        forms::Valeur_encadree(Label2, 1050, 1020, 1800, forms::vbRightJustify);
        Label2.Caption("1 234.56");
        // A French caption just after the box on its left.
        Text1.Load(1).Move(120, 1470, 1500, 315);
        legende(4, 1650, 1500, 400, "A");
        // A picture button's caption by its own picture, and against the next one.
        for (int i : {0, 1}) {
            Image1.Load(i).Move(120 + i * 1290, 1920, 480, 480);
            Image1(i).Picture(i == 0 ? "supprimer" : "quitter");
            Label3.Load(i).Move(630 + i * 1290, 2040, 780, 255);
        }
        Label3(0).Caption("Supprimer");
        Label3(1).Caption("Quitter");
        forms::Boutons(Image1, Label3);
        // An Arabic caption 120 twips (8 pixels) from its box.
        legende(5, 120, 2700, 900, "العنوان");
        Text1.Load(2).Move(1140, 2670, 1500, 315);
        // An Arabic caption drawn over its box's frame: its place runs 4 pixels
        // into the box, made before it.
        Text1.Load(3).Move(960, 3120, 1500, 315);
        legende(6, 120, 3150, 900, "ت الميلاد");
    }
};

TEST(Ecrans, Le_controle_mesure_l_ecart_de_chaque_legende_a_son_voisin) {
    Voisins f;
    const auto [defauts, tous] = Montrer_et_controler(f);
    std::vector<std::string> proches;
    for (const Defaut& d : defauts) {
        const size_t cote = d.raison.find(" à côté d'elle");
        if (cote == std::string::npos) continue;
        const size_t de = d.raison.rfind(" de ", cote) + 4;
        proches.push_back(d.controle + " : " + d.raison.substr(de, cote - de));
    }
    std::sort(proches.begin(), proches.end());
    EXPECT_EQ(proches, (std::vector<std::string>{"Label1(0) : Text1(0)", "Label1(1) : Option1(0)", "Label1(3) : Label2",
                                                 "Label1(4) : Text1(1)", "Label1(6) : Text1(3)", "Label3(0) : Image1(1)"}))
        << tous;
}

}  // namespace
}  // namespace test_ecrans
