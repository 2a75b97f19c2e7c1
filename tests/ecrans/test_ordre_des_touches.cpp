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
#include <cstring>
#include <iostream>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "store/etat.h"
#include "tests/commun/livre_test.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/clics.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"
#include "tests/ecrans/ordre_des_touches.h"
#include "tests/ecrans/sous_systemes.h"
#include "tests/ecrans/touches_des_fenetres.h"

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

// The states of the tabs a state shows besides the window's own (a search
// frame's, a filter panel's): each other tab of each, clicked in the state.
std::vector<Etat_de_travail> Onglets_des_etats(Face_controle& qt, const Ouvrir_fenetre& ouvrir,
                                               const std::vector<Etat_de_travail>& etats) {
    std::set<std::pair<std::string, int>> propres;
    ouvrir([&](forms::Form& f) {
        for (const forms::Control* c : f.Controls())
            if (dynamic_cast<const forms::TabControl*>(c) && c->visible_effectif()) propres.insert({c->Name(), c->Index()});
    });
    std::vector<Etat_de_travail> r;
    for (const Etat_de_travail& e : etats) {
        if (!e.mettre) continue;
        ouvrir([&](forms::Form& f) {
            Reponses reponses(qt, true);
            if (!e.mettre(f)) return;
            for (const forms::Control* c : f.Controls()) {
                auto* t = dynamic_cast<const forms::TabControl*>(c);
                if (!t || !c->visible_effectif() || !c->actif_effectif() || propres.count({c->Name(), c->Index()})) continue;
                for (int i = 0; i < t->Tabs(); ++i) {
                    if (i == t->Tab() || !t->TabVisible(i) || !t->TabEnabled(i)) continue;
                    r.push_back({e.nom + ", onglet " + std::to_string(i) + " de " + Nom_controle(*c),
                                 [&qt, mettre = e.mettre, n = c->Name(), k = c->Index(), i](forms::Form& g) {
                                     if (!mettre(g)) return false;
                                     auto* u = dynamic_cast<forms::TabControl*>(Controle(g, n, k));
                                     if (!u || !u->visible_effectif()) return false;
                                     qt.executer([u, i] { u->User_click(i); });
                                     return g.Visible() && u->Tab() == i;
                                 }});
                }
            }
        });
    }
    return r;
}

// The step of the trace where `touche` was pressed from `depuis`; null when
// the trace has none, or the field was out of reach.
const Pas_de_touche* Pas_de(const Trace_des_touches& trace, const std::string& touche, const std::string& depuis) {
    for (const Pas_de_touche& p : trace)
        if (p.touche == touche && p.depuis == depuis) return p.effet == "hors d'atteinte" ? nullptr : &p;
    return nullptr;
}

// The faults of the moves written for the window (touches_des_fenetres.h) that
// hold in the state `e`, against the way its keys went in each language: a key
// that takes the focus to another field than the one written; a key written to
// act as a picture that does otherwise than a click on that picture, from the
// same field of the window opened afresh in the same state. The moves met are
// added to `atteints`.
void Juger_mouvements(Face_controle& qt, const std::string& nom, const Ouvrir_fenetre& ouvrir, const Etat_de_travail& e,
                      const std::vector<const Mouvement*>& mouvements, const Trace_des_touches& francais,
                      const Trace_des_touches& arabe, const std::function<void()>& remettre,
                      std::set<const Mouvement*>& atteints, std::vector<std::string>& defauts) {
    const std::string etat = e.nom.empty() ? "" : "(" + e.nom + ") ";
    for (const Mouvement* m : mouvements) {
        const std::string geste = m->touche + (m->depuis.empty() ? "" : " depuis " + m->depuis);
        for (const auto& [langue, trace] : {std::pair{-1, &francais}, std::pair{1, &arabe}}) {
            const std::string en = langue == 1 ? "en arabe" : "en français";
            const Pas_de_touche* p = Pas_de(*trace, m->touche, m->depuis);
            if (!p) continue;
            atteints.insert(m);
            if (!m->image) {
                // The field reached; a refusal of the box left may be told on the
                // way (its critical or exclamation message), nothing else.
                std::string sans_refus = p->effet;
                for (const char* refus : {", après un message (boutons 0, icône 16)", ", après un message (boutons 0, icône 48)"})
                    for (std::size_t k; (k = sans_refus.find(refus)) != std::string::npos;) sans_refus.erase(k, std::strlen(refus));
                if (sans_refus != m->vers)
                    defauts.push_back(nom + " : " + etat + geste + " doit mener à " + m->vers + ", " + en + " « " + p->effet + " »");
                continue;
            }
            // Acting as the picture: what the key does, and what a click on the
            // picture does, each from the field of the window opened afresh.
            const std::string touche = En_langue(langue, [&] {
                remettre();
                return Suite_depuis(qt, ouvrir, e.mettre, m->depuis, [&](forms::Form& f) { Presser(qt, f, m->touche); });
            });
            bool a_cliquer = true;
            std::string clic = En_langue(langue, [&] {
                remettre();
                return Suite_depuis(qt, ouvrir, e.mettre, m->depuis, [&](forms::Form& f) {
                    forms::Control* image = Controle_nomme(f, m->vers);
                    a_cliquer = image && image->visible_effectif() && image->actif_effectif();
                    if (a_cliquer) Clic(qt, *image);
                });
            });
            if (!a_cliquer) clic = m->vers + " n'est pas là";
            if (touche != clic)
                defauts.push_back(nom + " : " + etat + geste + " doit faire ce que fait un clic sur " + m->vers + ", " + en +
                                  " « " + touche + " », le clic « " + clic + " »");
        }
    }
}

// The faults of the window `nom`: where its keys go otherwise in Arabic than in
// French, and otherwise than the moves written for it.
std::vector<std::string> Ordre_dans(Face_controle& qt, const std::string& nom, const Livre_exemple& livre) {
    const Ouvrir_fenetre ouvrir = Ouvrir_du_catalogue(qt, nom, livre);
    // The states the clerk works the window to, found in French.
    std::vector<Etat_de_travail> etats = En_langue(-1, [&] { return Etats_et_panneaux(qt, ouvrir); });
    for (Etat_de_travail& o : En_langue(-1, [&] { return Onglets_des_etats(qt, ouvrir, etats); })) etats.push_back(std::move(o));
    std::vector<std::string> defauts;
    std::set<const Mouvement*> atteints;
    // The keys save what they reach (an entry, a flag): each language, and each
    // gesture compared, starts from the book as it was.
    test_commun::Garder_livre(livre.dossier, "avant_les_touches");
    const auto remettre = [&] { test_commun::Remettre_livre(livre.dossier, "avant_les_touches"); };
    for (const Etat_de_travail& e : etats) {
        const Trace_des_touches francais = En_langue(-1, [&] { return Tracer_les_touches(qt, ouvrir, e.mettre); });
        remettre();
        const Trace_des_touches arabe = En_langue(1, [&] { return Tracer_les_touches(qt, ouvrir, e.mettre); });
        remettre();
        if (std::getenv("TV_SONDES"))
            for (const Pas_de_touche& p : francais)
                std::cerr << nom << (e.nom.empty() ? "" : " (" + e.nom + ")") << " : " << p.touche
                          << (p.depuis.empty() ? "" : " depuis " + p.depuis) << " -> " << p.effet << "\n";
        for (const Defaut& d : Comparer_les_touches(francais, arabe))
            defauts.push_back(nom + " : " + (e.nom.empty() ? "" : "(" + e.nom + ") ") + d.raison);
        // Every field the state shows is reached, each key pressed in it.
        for (const Pas_de_touche& p : francais)
            if (p.effet == "hors d'atteinte" || p.effet.rfind("le focus n'y va pas", 0) == 0)
                defauts.push_back(nom + " : " + (e.nom.empty() ? "" : "(" + e.nom + ") ") + p.touche + " depuis " + p.depuis +
                                  " : " + p.effet);
        Juger_mouvements(qt, nom, ouvrir, e, Mouvements_de(nom, e.nom), francais, arabe, remettre, atteints, defauts);
        remettre();
    }
    // A move written that no state reaches is named: the walk must meet it.
    for (const Mouvement& m : Mouvements())
        if (m.fenetre == nom && m.ailleurs.empty() && !atteints.count(&m))
            defauts.push_back(nom + " : " + m.touche + (m.depuis.empty() ? "" : " depuis " + m.depuis) +
                              " n'est atteint dans aucun état");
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

// The check of the moves written for a window, on a window made of the faults
// a clerk met: its table says that Enter goes from the first box to the third,
// that Right goes from the second to the third, and that Enter in the second
// saves, as the save picture does. The faulty window goes by its reading order
// (Enter to the second box, Right nowhere, Enter in the second on to the
// third): each move that parts is named, in each language, with what the
// window did; the same window given the keys the table says passes.
TEST(Ecrans, Le_controle_des_mouvements_nomme_chaque_touche_qui_va_ailleurs_que_la_table) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Chaine : public forms::Form {
    public:
        forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
        forms::Image Image1{*this, "Image1"};
        explicit Chaine(bool fautive) : Form("Chaine") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 8000, 2400);
            for (int i = 0; i < 3; ++i) Text1.Load(i).Move(240 + i * 2400, 240, 2200, 315);
            Image1.Move(6600, 1200, 480, 480);
            Image1.Picture("enregistrer");
            forms::Bouton(Image1);
            const auto enregistrer = [] { forms::MsgBox("Enregistré", forms::vbInformation); };
            Image1.Click = enregistrer;
            if (!fautive) {
                forms::Touche_vers(Text1(0), forms::vbKeyReturn, Text1(2));
                forms::Touche_vers(Text1(1), forms::vbKeyRight, Text1(2));
                forms::Touche_action(Text1(1), forms::vbKeyReturn, enregistrer);
            }
            forms::Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2)}, enregistrer);
        }

    protected:
        void Form_Load() override { forms::Libeller(*this, store::etat().Langue); }
    };
    const std::vector<Mouvement> table = {{"Chaine", "", "Entrée", "Text1(0)", "Text1(2)"},
                                          {"Chaine", "", "Droite", "Text1(1)", "Text1(2)"},
                                          {"Chaine", "", "Entrée", "Text1(1)", "Image1", true}};
    std::vector<const Mouvement*> mouvements;
    for (const Mouvement& m : table) mouvements.push_back(&m);
    auto juger = [&](bool fautive) {
        const Ouvrir_fenetre ouvrir = [&](const std::function<void(forms::Form&)>& sur) {
            Chaine f(fautive);
            Regarder_la_premiere(qt, sur, [&] { f.Show(forms::vbModal); });
        };
        const Etat_de_travail ouverture{"", nullptr};
        const Trace_des_touches francais = En_langue(-1, [&] { return Tracer_les_touches(qt, ouvrir, nullptr); });
        const Trace_des_touches arabe = En_langue(1, [&] { return Tracer_les_touches(qt, ouvrir, nullptr); });
        std::set<const Mouvement*> atteints;
        std::vector<std::string> defauts;
        Juger_mouvements(qt, "Chaine", ouvrir, ouverture, mouvements, francais, arabe, [] {}, atteints, defauts);
        EXPECT_EQ(atteints.size(), table.size());
        return defauts;
    };
    const std::vector<std::string> releves = juger(true), sans_faute = juger(false);
    forms::Desktop::set_current(nullptr);
    std::vector<std::string> attendus;
    for (const char* en : {"en français", "en arabe"}) {
        attendus.push_back(std::string("Chaine : Entrée depuis Text1(0) doit mener à Text1(2), ") + en + " « Text1(1) »");
    }
    for (const char* en : {"en français", "en arabe"})
        attendus.push_back(std::string("Chaine : Droite depuis Text1(1) doit mener à Text1(2), ") + en + " « Text1(1) »");
    for (const char* en : {"en français", "en arabe"})
        attendus.push_back(std::string("Chaine : Entrée depuis Text1(1) doit faire ce que fait un clic sur Image1, ") + en +
                           " « 0 bip(s), cadres montrés : », le clic « message « Enregistré » (boutons 0, icône 64), 0 "
                           "bip(s), cadres montrés : »");
    EXPECT_EQ(releves, attendus);
    EXPECT_TRUE(sans_faute.empty()) << Liste_des_defauts(sans_faute);
}

}  // namespace
}  // namespace test_ecrans
