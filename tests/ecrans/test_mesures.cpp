// The check of the screens measures what the clerk meets: a box he types in
// filled to its length with the widest letters its typing rule lets through,
// and the captions of a tab control's tabs.
#include <gtest/gtest.h>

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

TEST(Ecrans, Le_controle_remplit_chaque_boite_saisie_et_mesure_les_onglets) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    Saisies f;
    std::vector<Defaut> defauts;
    qt.regarder = [&](forms::Form& vue) { defauts = Controler_fenetre(qt, vue); };
    f.Show();
    qt.regarder = nullptr;
    std::string tous;
    for (const Defaut& d : defauts) tous += "\n  " + d.controle + " « " + d.texte + " » : " + d.raison;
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
    f.Unload();
    forms::Desktop::set_current(nullptr);
}

}  // namespace
}  // namespace test_ecrans
