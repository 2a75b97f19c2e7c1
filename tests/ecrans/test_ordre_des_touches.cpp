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
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/catalogue.h"
#include "platform/forms/forms.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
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
    const Sous_systeme& sous_systeme = GetParam();
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    systeme::Poste_sans_ecran poste;
    Livre_exemple livre(1);
    Enregistrer_tout();
    // The main window first, in an Arabic session: its start-up opens the book.
    auto principale = std::make_unique<shell::Form1>();
    principale->Show();
    ASSERT_EQ(store::etat().Langue, 1);
    std::vector<std::string> defauts;
    for (const std::string& nom : Fenetres_de(sous_systeme.enregistrer)) {
        SCOPED_TRACE(nom);
        for (std::string& d : Ordre_dans(qt, nom, livre)) defauts.push_back(std::move(d));
    }
    principale->Hide();
    principale.reset();
    forms::Vider_catalogue();
    forms::Desktop::set_current(nullptr);
    std::ostringstream o;
    for (const std::string& d : defauts) o << "\n  " << d;
    EXPECT_TRUE(defauts.empty()) << defauts.size() << " défauts :" << o.str();
}

INSTANTIATE_TEST_SUITE_P(Chaque_fenetre, Ordre_des_touches, ::testing::ValuesIn(sous_systemes),
                         [](const ::testing::TestParamInfo<Sous_systeme>& i) { return std::string(i.param.nom); });

}  // namespace
}  // namespace test_ecrans
