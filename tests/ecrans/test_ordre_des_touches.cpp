// The keys go through every window of the catalogue in an Arabic session as in
// a French one (ordre_des_touches.h): as it opens, in each state the clerk works
// it to (a chapter chosen, the entries its "nouveau" and "modifier" pictures
// open, each tab and the entries of its pictures) and with each panel a click
// shows, the window is opened afresh in French, then in Arabic, and the way of
// its keys traced in each; each step where they part is a fault naming the
// window, the state, the key, the field and what the key did in each language.
// The windows go by the subsystem that registers them, each subsystem a test of
// its own, run side by side. With TV_SONDES, each step traced in French is
// written on the error output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "store/etat.h"
#include "tests/ecrans/clics.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"
#include "tests/ecrans/ordre_des_touches.h"
#include "tests/ecrans/sous_systemes.h"

namespace test_ecrans {
namespace {

// What `faire` gives with the windows opened in the language given, the
// session's language put back after.
template <class F>
auto En_langue(int langue, F&& faire) {
    struct Remise {
        int session = store::etat().Langue;
        ~Remise() { store::etat().Langue = session; }
    } remise;
    store::etat().Langue = langue;
    return faire();
}

// The faults of the window `nom`: where its keys go otherwise in Arabic than in French.
std::vector<std::string> Ordre_dans(Face_controle& qt, const std::string& nom, const Livre_exemple& livre) {
    const Ouvrir_fenetre ouvrir = Ouvrir_du_catalogue(qt, nom, livre);
    // The states the clerk works the window to, found in French.
    const std::vector<Etat_de_travail> etats = En_langue(-1, [&] { return Etats_et_panneaux(qt, ouvrir); });
    std::vector<std::string> defauts;
    for (const Etat_de_travail& e : etats) {
        const Trace_des_touches francais = En_langue(-1, [&] { return Tracer_les_touches(qt, ouvrir, e.mettre); });
        const Trace_des_touches arabe = En_langue(1, [&] { return Tracer_les_touches(qt, ouvrir, e.mettre); });
        if (std::getenv("TV_SONDES"))
            for (const Pas_de_touche& p : francais)
                std::cerr << nom << (e.nom.empty() ? "" : " (" + e.nom + ")") << " : " << p.touche
                          << (p.depuis.empty() ? "" : " depuis " + p.depuis) << " -> " << p.effet << "\n";
        for (const Defaut& d : Comparer_les_touches(francais, arabe))
            defauts.push_back(nom + " : " + (e.nom.empty() ? "" : "(" + e.nom + ") ") + d.raison);
    }
    return defauts;
}

class Ordre_des_touches : public ::testing::TestWithParam<Sous_systeme> {};

TEST_P(Ordre_des_touches, Les_touches_vont_en_arabe_comme_en_francais) {
    // An Arabic session, each window opened in French, then in Arabic.
    const std::vector<std::string> defauts = Defauts_des_fenetres(GetParam(), 1, Ordre_dans);
    EXPECT_TRUE(defauts.empty()) << defauts.size() << " défauts :" << Liste_des_defauts(defauts);
}

INSTANTIATE_TEST_SUITE_P(Chaque_fenetre, Ordre_des_touches, ::testing::ValuesIn(sous_systemes),
                         [](const ::testing::TestParamInfo<Sous_systeme>& i) { return std::string(i.param.nom); });

// The check itself, on a window made of the faults a clerk met: in Arabic its
// two boxes and its two options change places, so that its keys go through
// it the other way round: the first focus and the rounds of Tab, Enter from
// the first box, right in Arabic, saves at once, Up and Down go the other
// way. Each step that parts is named with what it did in each language; the
// same window laid out alike in both languages passes.
TEST(Ecrans, Le_controle_des_touches_en_arabe_nomme_chaque_pas_qui_differe) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Bilingue : public forms::Form {
    public:
        forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
        forms::Tableau<forms::OptionButton> Option1{*this, "Option1"};
        forms::Image Image1{*this, "Image1"};
        const bool fautive;
        explicit Bilingue(bool f) : Form("Bilingue"), fautive(f) {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 7000, 3000);
            Text1.Load(0);
            Text1.Load(1);
            for (int i = 0; i < 2; ++i) forms::Libelle(Option1.Load(i), i == 0 ? "Oui" : "Non", i == 0 ? "نعم" : "لا");
            Image1.Move(5400, 1800, 480, 480);
            Image1.Picture("enregistrer");
            forms::Bouton(Image1);
            Image1.Click = [] { forms::MsgBox("Enregistré", forms::vbInformation); };
            forms::Ordre_saisie(*this, {&Text1(0), &Text1(1)}, [] { forms::MsgBox("Enregistré", forms::vbInformation); });
        }

    protected:
        void Form_Load() override {
            const bool arabe = store::etat().Langue == 1;
            forms::Libeller(*this, store::etat().Langue);
            const bool inverse = fautive && arabe;
            Text1(0).Move(inverse ? 3000 : 240, 240, 2400, 315);
            Text1(1).Move(inverse ? 240 : 3000, 240, 2400, 315);
            Option1(0).Move(inverse ? 1500 : 240, 900, 1100, 315);
            Option1(1).Move(inverse ? 240 : 1500, 900, 1100, 315);
            Option1(0).Value(true);
        }
    };
    auto tracer = [&](bool fautive, int langue) {
        const Ouvrir_fenetre ouvrir = [&](const std::function<void(forms::Form&)>& sur) {
            Bilingue f(fautive);
            Regarder_la_premiere(qt, sur, [&] { f.Show(forms::vbModal); });
        };
        return En_langue(langue, [&] { return Tracer_les_touches(qt, ouvrir, nullptr); });
    };
    std::vector<std::string> releves;
    for (const Defaut& d : Comparer_les_touches(tracer(true, -1), tracer(true, 1))) releves.push_back(d.controle + " : " + d.raison);
    const std::vector<Defaut> sans_faute = Comparer_les_touches(tracer(false, -1), tracer(false, 1));
    forms::Desktop::set_current(nullptr);
    const std::string message = ", après un message (boutons 0, icône 64)";
    EXPECT_EQ(releves,
              (std::vector<std::string>{
                  "premier focus : premier focus : en arabe « Text1(1) », en français « Text1(0) »",
                  "Tab : Tab : en arabe « Text1(1), Text1(0), Option1(1), Option1(0), Image1, Text1(1) », en français « Text1(0), "
                  "Text1(1), Option1(0), Option1(1), Image1, Text1(0) »",
                  "Maj+Tab : Maj+Tab : en arabe « Text1(1), Image1, Option1(0), Option1(1), Text1(0), Text1(1) », en français « "
                  "Text1(0), Image1, Option1(1), Option1(0), Text1(1), Text1(0) »",
                  "Text1(0) : Entrée depuis Text1(0) : en arabe « Text1(0)" + message + " », en français « Text1(1) »",
                  "Text1(0) : Haut depuis Text1(0) : en arabe « Text1(1) », en français « Text1(0) »",
                  "Text1(0) : Bas depuis Text1(0) : en arabe « Text1(0) », en français « Text1(1) »",
                  "Text1(1) : Entrée depuis Text1(1) : en arabe « Text1(0) », en français « Text1(1)" + message + " »",
                  "Text1(1) : Haut depuis Text1(1) : en arabe « Text1(1) », en français « Text1(0) »",
                  "Text1(1) : Bas depuis Text1(1) : en arabe « Text1(0) », en français « Text1(1) »",
              }));
    EXPECT_TRUE(sans_faute.empty()) << sans_faute.front().raison;
}

}  // namespace
}  // namespace test_ecrans
