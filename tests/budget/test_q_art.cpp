// The article picker, opened from a calling window as the registration and
// pending-file windows do: the chapter it opens on, its answers.
#include "budget/q_art.h"
#include "store/etat.h"
#include "tests/budget/fixture.h"

namespace test_budget {
namespace {

using budget::Q_Art;

// A caller: presets -1, shows the picker, keeps what came back.
class Appelant : public forms::Form {
public:
    forms::Image Image1{*this, "Image1"};
    forms::Label Label1{*this, "Label1"};
    Appelant() : Form("Appelant") {
        Image1.Click = [this] {
            store::Etat& e = store::etat();
            e.Article_courant = -1;
            Q_Art q;
            q.Show(forms::vbModal);
            Label1.Caption(e.Article_courant == -1 ? "" : e.Libelle_article_choisi);
        };
    }
};

class Picker : public Base_budget {
protected:
    // Opens the picker from the caller with the given script.
    void Ouvrir(std::function<void(Q_Art&)> script) {
        h.on_show<Q_Art>(std::move(script));
        h.on_show<Appelant>([](Appelant& a) { a.Image1.User_click(); });
        Appelant a;
        a.Show(forms::vbModal);
        resultat = a.Label1.Caption();
    }
    std::string resultat;
};

TEST_F(Picker, OpensOnTheLastChapterCodedNinety) {
    struct Cas {
        const char* nom;
        std::vector<std::pair<std::string, bool>> chapitres;  // code, has articles
        std::string attendu;                                  // code of the chapter opened on
    };
    const std::vector<Cas> cas = {
        {"10, 90, 95", {{"10", true}, {"90", true}, {"95", true}}, "90"},
        {"090 and 90: the later one", {{"090", true}, {"90", true}, {"10", true}}, "90"},
        {"90 without articles is not listed", {{"90", false}, {"20", true}, {"30", true}}, "20"},
        {"none: the first", {{"30", true}, {"20", true}}, "20"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        store::etat().Base_donnees.Execute("DELETE * FROM Chapitres");
        store::etat().Base_donnees.Execute("DELETE * FROM Articles");
        int attendu_num = 0;
        for (const auto& [code, avec] : c.chapitres) {
            const int64_t ch = Chapitre(code, "Chapitre " + code + "  ");
            if (avec) Article(ch, "B" + code, "Deuxième");
            if (avec) Article(ch, "A" + code, "Premier de " + code + "   ");
            if (code == c.attendu) attendu_num = ch;
        }
        Ouvrir([&](Q_Art& w) {
            EXPECT_EQ(w.List2(0).Text(), "Chapitre " + c.attendu + "  ");  // listed as stored
            EXPECT_EQ(w.Label4(1).Caption(), "A" + c.attendu);
            w.Image2(0).User_click();  // validate at once
        });
        const store::Etat& e = store::etat();
        EXPECT_EQ(e.Chapitre_choisi, attendu_num);
        EXPECT_EQ(e.Code_article_choisi, "A" + c.attendu);
        EXPECT_EQ(e.Libelle_article_choisi, "Premier de " + c.attendu);
        EXPECT_EQ(resultat, "Premier de " + c.attendu);
        EXPECT_EQ(e.Article_courant,
                  Valeur("select * from Articles where code = 'A" + c.attendu + "'", "num").to_long());
    }
}

TEST_F(Picker, ChoiceCancelAndDoubleClick) {
    const int64_t c10 = Chapitre("10", "Dix");
    const int64_t c20 = Chapitre("20", "Vingt");
    Article(c10, "A", "Alpha");
    const int64_t b = Article(c20, "B", "Beta");
    const int64_t c = Article(c20, "C", "Gamma");

    // A chapter, an article, then cancel: -1, but the chapter chosen stays.
    Ouvrir([&](Q_Art& w) {
        w.List2(0).User_click(1);
        w.List2(1).User_click(1);
        EXPECT_EQ(w.Label4(3).Caption(), "Gamma");
        EXPECT_EQ(store::etat().Article_courant, c);
        w.Image2(1).User_click();
    });
    EXPECT_EQ(store::etat().Article_courant, -1);
    EXPECT_EQ(store::etat().Chapitre_choisi, c20);
    EXPECT_EQ(resultat, "");

    // A double click on an article validates; on a chapter it only selects.
    Ouvrir([&](Q_Art& w) {
        w.List2(0).User_dblclick(1);
        EXPECT_TRUE(w.Loaded());
        w.List2(1).User_dblclick(0);
    });
    EXPECT_EQ(store::etat().Article_courant, b);
    EXPECT_EQ(resultat, "Beta");

    // Closed by the system: as a cancel.
    Ouvrir([](Q_Art&) {});
    EXPECT_EQ(store::etat().Article_courant, -1);
}

TEST_F(Picker, NothingToOffer) {
    Chapitre("90", "Vide");
    Ouvrir([&](Q_Art& w) {
        EXPECT_EQ(w.List2(0).ListCount(), 0);
        EXPECT_EQ(w.List2(1).ListCount(), 0);
        w.Image2(0).User_click();  // nothing to validate: stays open
        EXPECT_TRUE(w.Loaded());
        w.Image2(1).User_click();
    });
    EXPECT_EQ(store::etat().Article_courant, -1);
    EXPECT_TRUE(h.boxes().empty());
}

}  // namespace
}  // namespace test_budget
