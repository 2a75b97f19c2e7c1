// What the clerk types is what the box shows and what the book keeps (frappe.h),
// in every window of the catalogue, in French and in Arabic: as it opens, in
// each state the clerk works it to (a chapter chosen, the entries its
// "nouveau" and "modifier" pictures open, each tab and the entries of its
// pictures) and with each panel a click shows, each on the window opened
// afresh. The windows go by the subsystem that registers them, each subsystem
// and language a test of its own, on a book of the longest values of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/forms.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/ecrans/clics.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/frappe.h"
#include "tests/ecrans/livre_exemple.h"
#include "tests/ecrans/sous_systemes.h"

namespace test_ecrans {
namespace {

// The faults of typing in the window `nom`, in each state the clerk works it to.
std::vector<std::string> Frappe_dans(Face_controle& qt, const std::string& nom, const Livre_exemple& livre,
                                     const std::string& langue) {
    const Ouvrir_fenetre ouvrir = Ouvrir_du_catalogue(qt, nom, livre);
    const std::vector<Etat_de_travail> etats = Etats_et_panneaux(qt, ouvrir);
    // What the clerk knows of each box, from what the window fills it with in each state.
    Marche_de_fenetre marche;
    {
        std::vector<std::function<bool(forms::Form&)>> mettre;
        for (const Etat_de_travail& e : etats) mettre.push_back(e.mettre);
        Noter_les_formes(qt, ouvrir, mettre, marche);
    }
    // Each fault once, in the first state it is met in.
    std::vector<std::string> defauts;
    std::set<std::string> deja;
    auto noter = [&](const Defaut& d, const Etat_de_travail& e) {
        if (deja.insert(d.controle + d.raison).second)
            defauts.push_back(nom + " : " + d.controle + (d.texte.empty() ? "" : " « " + d.texte + " »") + " : (" + langue +
                              (e.nom.empty() ? "" : ", " + e.nom) + ") " + d.raison);
    };
    for (std::size_t tour = 0; tour < etats.size(); ++tour)
        ouvrir([&, &e = etats[tour]](forms::Form& f) {
            if (e.mettre && !e.mettre(f)) return;
            for (const Defaut& d : Controler_frappe(qt, f, static_cast<int>(tour), &marche)) noter(d, e);
        });
    // Then the clerk's first gesture in the box the window opens on, and in the box
    // each state the clerk works it to gives the focus, the window opened afresh for
    // each, its entry saved; and each date, month or year typed, corrected where the
    // clerk clicks, its entry saved.
    for (const Etat_de_travail& e : etats) {
        for (const Defaut& d : Controler_ouverture(qt, ouvrir, e.mettre, &marche)) noter(d, e);
        for (const Defaut& d : Controler_corrections(qt, ouvrir, e.mettre, marche)) noter(d, e);
    }
    return defauts;
}

class Frappe : public ::testing::TestWithParam<std::tuple<Sous_systeme, int>> {};

TEST_P(Frappe, Ce_qui_est_tape_est_ce_que_la_case_montre_et_ce_que_le_livre_garde) {
    const auto& [sous_systeme, langue] = GetParam();
    const std::string en = langue == 1 ? "en arabe" : "en français";
    const std::vector<std::string> defauts =
        Defauts_des_fenetres(sous_systeme, langue, [&](Face_controle& qt, const std::string& nom, const Livre_exemple& livre) {
            return Frappe_dans(qt, nom, livre, en);
        });
    EXPECT_TRUE(defauts.empty()) << defauts.size() << " défauts " << en << " :" << Liste_des_defauts(defauts);
}

INSTANTIATE_TEST_SUITE_P(Chaque_fenetre, Frappe, ::testing::Combine(::testing::ValuesIn(sous_systemes), ::testing::Values(-1, 1)),
                         [](const ::testing::TestParamInfo<Frappe::ParamType>& i) {
                             return std::string(std::get<0>(i.param).nom) + (std::get<1>(i.param) == 1 ? "_en_arabe" : "_en_francais");
                         });

// The check itself, on small windows of its own, on the book of the longest values.
class Frappe_controle : public ::testing::Test {
protected:
    // A window of `n` boxes one under the other and a save picture, which
    // Enregistrer serves.
    class Fenetre : public forms::Form {
    public:
        forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
        forms::Image Image1{*this, "Image1"};
        Fenetre(const char* nom, int n) : Form(nom) {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 9000, 600 + n * 450);
            for (int i = 0; i < n; ++i) Text1.Load(i).Move(120, 120 + i * 450, 3000, 315);
            Image1.Move(6000, 600, 480, 480);
            Image1.Picture("enregistrer");
            forms::Bouton(Image1);
            Image1.Click = [this] { Enregistrer(); };
        }
        virtual void Enregistrer() = 0;
    };

    void SetUp() override {
        forms::Desktop::set_current(&qt);
        livre = std::make_unique<Livre_exemple>(-1);
        store::Ouvrir_base();
    }
    void TearDown() override { forms::Desktop::set_current(nullptr); }

    // The faults the walk finds in `f`, shown, each as "box : why"; with `marche`, each box's table judged too.
    std::vector<std::string> Releves(forms::Form& f, int tour = 0, Marche_de_fenetre* marche = nullptr) {
        std::vector<std::string> r;
        Regarder_la_premiere(
            qt,
            [&](forms::Form& g) {
                for (const Defaut& d : Controler_frappe(qt, g, tour, marche)) r.push_back(d.controle + " : " + d.raison);
            },
            [&] { f.Show(forms::vbModal); });
        return r;
    }

    Face_controle& qt = face();
    std::unique_ptr<Livre_exemple> livre;
};

// The check itself, on a window made of the faults the clerks met, each kept
// by a handler of its own whatever the window layer does: a box whose first key
// drops the selection its entry made, so that the old text's tail stays; a
// date box that puts its slashes in and lets the clerk's own through, puts its
// caret at its end as its month is typed over and keeps a paste without its
// slashes; an amount box that keeps a third decimal, where another that cuts it
// with a word once left is no fault; a save that keeps a text with more after
// it, and leaves the focus in the middle of the entry, and forgets a box of
// digits and the date, and rounds a quantity to the centime. Its first box, whose entry selects its text and whose save keeps it
// as typed, is no fault, nor the quantity's three decimals shown as typed.
TEST_F(Frappe_controle, Le_controle_de_la_frappe_releve_chaque_defaut) {
    class Mal_tapee : public Fenetre {
    public:
        Mal_tapee() : Fenetre("Mal_tapee", 8) {
            for (int i = 0; i < 8; ++i) {
                forms::TextBox& b = Text1(i);
                // Entering selects the whole text.
                b.GotFocus += [&b] {
                    b.SelStart(0);
                    b.SelLength(1 << 20);
                };
            }
            // The first key drops the selection: the typed text goes before the old one.
            Text1(1).GotFocus += [this] { premiere_ = true; };
            Text1(1).KeyPress += [this](int&) {
                if (premiere_) Text1(1).SelStart(0);
                premiere_ = false;
            };
            // A date box that adds its slashes and takes the clerk's too.
            Text1(2).genre(forms::TextBox::Genre::Date);
            Text1(2).MaxLength(10);
            Text1(2).Change += [this] {
                std::string t = Text1(2).Text();
                Text1(2).Text(forms::Date_barre_auto(t));
                Text1(2).SelStart(static_cast<int>(t.size()));
            };
            // Two amount boxes that turn the comma into a point; the first keeps any decimal.
            for (int i : {3, 6}) {
                Text1(i).genre(forms::TextBox::Genre::Montant);
                Text1(i).KeyPress += [](int& k) {
                    if (k == ',') k = '.';
                };
            }
            // Digits the save forgets.
            forms::Regle_chiffres(Text1(5));
            // A quantity, which takes three decimals, and the save rounds to two.
            forms::Regle_nombre(Text1(7), "Quantité");
            // The second cuts a third decimal with a word once it is left: no fault.
            Text1(6).LostFocus += [this] {
                const std::string t = Text1(6).Text();
                const std::size_t p = t.find('.');
                if (p == std::string::npos || t.size() - p <= 3) return;
                Text1(6).Text(t.substr(0, p + 3));
                forms::MsgBox("Deux décimales au plus");
            };
            forms::Ordre_saisie(*this,
                                {&Text1(0), &Text1(1), &Text1(2), &Text1(3), &Text1(4), &Text1(5), &Text1(6), &Text1(7)},
                                [this] { Enregistrer(); });
        }
        void Enregistrer() override {
            store::etat().Base_donnees.Execute(
                "insert into Produits (code, denom, unite, cout, PV, stock_alerte) values (?, ?, ?, ?, ?, ?)",
                dao::dbFailOnError,
                {dao::Variant(Text1(0).Text()), dao::Variant(Text1(4).Text() + "X"), dao::Variant(Text1(1).Text()),
                 dao::Variant(std::round(rt::Val(Text1(3).Text()) * 100) / 100), dao::Variant(rt::Val(Text1(6).Text())),
                 dao::Variant(std::round(rt::Val(Text1(7).Text()) * 100) / 100)});
            Text1(3).SetFocus();
        }

    private:
        bool premiere_ = false;
    };
    Mal_tapee f;
    const std::vector<std::string> releves = Releves(f);
    const std::string z40 = "« ZZZZZZZZZZZZ… » (40 caractères)", z = std::string(40, 'Z');
    EXPECT_EQ(releves,
              (std::vector<std::string>{
                  "Text1(1) : entrée par Tab, « TABB » tapé sur " + z40 + " se lit « TABB" + z + " » au lieu de « TABB »",
                  "Text1(1) : entrée par Maj+Tab, « MAJB » tapé sur " + z40 + " se lit « MAJB" + z + " » au lieu de « MAJB »",
                  "Text1(1) : entrée par Entrée, « ENTB » tapé sur " + z40 + " se lit « ENTB" + z + " » au lieu de « ENTB »",
                  "Text1(1) : « I » tapé après un clic à la place 2 de « CLCB » se lit « ICLCB » au lieu de « CLICB »",
                  "Text1(2) : entrée par Tab, « 20/03/2025 » tapé sur « 28/08/2008 » se lit « 20//0/3/20 » au lieu de « 20/03/2025 »",
                  "Text1(2) : entrée par Maj+Tab, « 20/03/2025 » tapé sur « 28/08/2008 » se lit « 20//0/3/20 » au lieu de « 20/03/2025 »",
                  "Text1(2) : « 04 » tapé sur le mois choisi au clavier (« 03 » de « 20/03/2025 ») se lit « 20/0/20254 » au lieu de « "
                  "20/04/2025 »",
                  "Text1(2) : « 20032025 » collé par Ctrl+V sur « 28/08/2008 » se lit « 20032025 » au lieu de « 20/03/2025 », que donne la "
                  "même date tapée",
                  "Text1(3) : entrée par Entrée, « 100.555 » tapé sur « 999999999.99 » se lit « 100.555 » au lieu de « 100.55 », puis « 100.555 » "
                  "une fois quittée, sans un mot",
                  "Text1(2) : enregistrée par Entrée sur Image1 quand elle montre « 20/03/2025 », le livre ne le garde nulle part",
                  "Text1(4) : enregistrée par Entrée sur Image1 quand elle montre « CLICE », le livre garde « CLICEX »",
                  "Text1(5) : enregistrée par Entrée sur Image1 quand elle montre « 615 », le livre ne le garde nulle part",
                  "Text1(7) : enregistrée par Entrée sur Image1 quand elle montre « 100.555 », le livre garde 100.55, arrondi sans un "
                  "mot",
                  "Text1(3) : après l'enregistrement par Entrée sur Image1, le focus est sur Text1(3) et non sur le premier champ de la saisie, "
                  "Text1(0)"}));
}

// The check itself on the faults of the mouse and of the corrected date: a box
// whose click chooses its whole text (the letter typed then takes the place of
// the name), a box whose click puts the caret at its start, and a date box that
// puts its slashes after what is typed and the caret at its end (the month
// typed over goes wrong, a date pasted without its slashes loses them, a date
// typed with its slashes doubles them), which the save forgets. The first box
// is no fault.
TEST_F(Frappe_controle, Le_controle_de_la_frappe_releve_le_clic_et_la_date_corrigee) {
    class Mal_cliquee : public Fenetre {
    public:
        Mal_cliquee() : Fenetre("Mal_cliquee", 4) {
            Text1(1).Click += [this] {
                Text1(1).SelStart(0);
                Text1(1).SelLength(1 << 20);
            };
            Text1(2).MouseUp += [this](int, int, float, float) { Text1(2).SelStart(0); };
            Text1(3).genre(forms::TextBox::Genre::Date);
            Text1(3).MaxLength(10);
            Text1(3).Change += [this] {
                std::string t = Text1(3).Text();
                Text1(3).Text(forms::Date_barre_auto(t));
                Text1(3).SelStart(static_cast<int>(Text1(3).Text().size()));
            };
            forms::Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2), &Text1(3)}, [this] { Enregistrer(); });
        }
        void Enregistrer() override {
            store::etat().Base_donnees.Execute("insert into Produits (code, denom, unite) values (?, ?, ?)", dao::dbFailOnError,
                                               {dao::Variant(Text1(0).Text()), dao::Variant(Text1(1).Text()),
                                                dao::Variant(Text1(2).Text())});
            Text1(0).SetFocus();
        }
    };
    Mal_cliquee f;
    const std::vector<std::string> releves = Releves(f);
    EXPECT_EQ(releves,
              (std::vector<std::string>{
                  "Text1(1) : un clic à la place 2 de « CLCB » met le curseur à 0 et choisit « CLCB »",
                  "Text1(1) : « I » tapé après un clic à la place 2 de « CLCB » se lit « I » au lieu de « CLICB »",
                  "Text1(2) : un clic à la place 2 de « CLCC » met le curseur à 0",
                  "Text1(2) : « I » tapé après un clic à la place 2 de « CLCC » se lit « ICLCC » au lieu de « CLICC »",
                  "Text1(3) : entrée par Tab, « 20/03/2025 » tapé sur « 28/08/2008 » se lit « 20//0/3/20 » au lieu de « 20/03/2025 »",
                  "Text1(3) : entrée par Maj+Tab, « 20/03/2025 » tapé sur « 28/08/2008 » se lit « 20//0/3/20 » au lieu de « 20/03/2025 »",
                  "Text1(3) : « 04 » tapé sur le mois choisi au clavier (« 03 » de « 20/03/2025 ») se lit « 20/0/20254 » au lieu de « "
                  "20/04/2025 »",
                  "Text1(3) : « 20032025 » collé par Ctrl+V sur « 28/08/2008 » se lit « 20032025 » au lieu de « 20/03/2025 », que donne la "
                  "même date tapée",
                  "Text1(3) : enregistrée par Entrée sur Image1 quand elle montre « 20/03/2025 », le livre ne le garde nulle part"}));
}

// A window walked again in another state on the same book: its "modifier"
// finds the row its "nouveau" saved, and forgets a box. What the second walk
// types must differ from the first, or the modified row is the row already
// there, nothing is written and the forgotten box goes unseen.
TEST_F(Frappe_controle, Une_modification_qui_oublie_une_case_est_vue_au_second_tour) {
    class Produit : public Fenetre {
    public:
        explicit Produit(bool modifier) : Fenetre("Produit", 2), modifier_(modifier) {
            forms::Ordre_saisie(*this, {&Text1(0), &Text1(1)}, [this] { Enregistrer(); });
        }
        void Enregistrer() override {
            dao::Database& base = store::etat().Base_donnees;
            if (!modifier_)
                base.Execute("insert into Produits (code, denom, unite) values ('K1', ?, ?)", dao::dbFailOnError,
                             {dao::Variant(Text1(0).Text()), dao::Variant(Text1(1).Text())});
            else  // the unit forgotten
                base.Execute("update Produits set denom = ? where code = 'K1'", dao::dbFailOnError,
                             {dao::Variant(Text1(0).Text())});
            Text1(0).SetFocus();
        }

    private:
        bool modifier_;
    };
    std::vector<std::string> releves;
    for (int tour : {0, 1}) {
        Produit f(tour == 1);
        for (std::string& r : Releves(f, tour)) releves.push_back(std::move(r));
    }
    EXPECT_EQ(releves, (std::vector<std::string>{"Text1(1) : enregistrée par Entrée sur Image1 quand elle montre « CB1 », le "
                                                 "livre ne le garde nulle part"}));
}

// The table itself, on a window made of the faults the clerks met, each kept by a
// handler of its own whatever the window layer does: a date the window fills
// with today's that a click from another box does not choose whole (what is
// typed after the click is dropped), a box full to its length whose refused key
// is dropped without a beep, a box that swallows Ctrl+Z, a box whose triple
// click leaves the caret, a box of digits that drops a letter without a beep.
// Its first box, a plain one, and its amount are no fault.
TEST_F(Frappe_controle, La_table_de_la_frappe_releve_chaque_defaut) {
    class Mal_editee : public Fenetre {
    public:
        Mal_editee() : Fenetre("Mal_editee", 7) {
            // A date that a click from another box leaves with a caret, as a box of a free text.
            forms::Regle_date(Text1(1), forms::Message_si_invalide::Aucun);
            Text1(1).Forme_fixe(false);
            Text1(1).Text("16/12/2026");
            // Full at six characters, a seventh dropped without a sign.
            Text1(2).MaxLength(6);
            Text1(2).KeyPress += [this](int& k) {
                if (k >= 32 && rt::Len(Text1(2).Text()) - Text1(2).SelLength() >= 6) k = 0;
            };
            // Ctrl+Z swallowed.
            Text1(3).KeyDown += [](int& code, int shift) {
                if (code == forms::vbKeyZ && (shift & forms::vbCtrlMask)) code = 0;
            };
            // The third press of a triple click leaves a caret at the start.
            Text1(4).MouseDown += [this](int, int, float, float) { Text1(4).SelStart(Text1(4).SelStart()); };
            // A letter dropped from digits without the beep.
            Text1(5).KeyPress += [](int& k) {
                if (k >= 'A' && k <= 'Z') k = 0;
            };
            forms::Regle_chiffres(Text1(5));
            forms::Regle_montant(Text1(6), "Montant");
            forms::Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2), &Text1(3), &Text1(4), &Text1(5), &Text1(6)},
                                [this] { Enregistrer(); });
        }
        void Enregistrer() override { Text1(0).SetFocus(); }
    };
    Mal_editee f;
    Marche_de_fenetre marche;
    const std::vector<std::string> releves = Releves(f, 0, &marche);
    std::string tout;
    for (const std::string& r : releves) tout += "\n  " + r;
    // A fault of `boite` met in `cas` (its state and edit), by a way in, that reads `fin`.
    auto trouve = [&](const std::string& boite, const std::string& cas, const std::string& acces, const std::string& fin) {
        return std::any_of(releves.begin(), releves.end(), [&](const std::string& r) {
            return r.rfind(boite + " : (" + cas + ") entrée par ", 0) == 0 && r.find(acces) != std::string::npos &&
                   r.size() >= fin.size() && r.compare(r.size() - fin.size(), fin.size(), fin) == 0;
        });
    };
    EXPECT_TRUE(trouve("Text1(1)", "telle que la fenêtre la remplit, « 16/12/2026 », une valeur tapée",
                       "un clic au milieu depuis une autre case", ": se lit « 16/12/2026 » au lieu de « 20/03/2025 »"))
        << tout;
    EXPECT_TRUE(trouve("Text1(1)", "telle que la fenêtre la remplit, « 16/12/2026 », l'entrée", "un clic au début depuis une autre case",
                       ": met le curseur à 0 au lieu de « 16/12/2026 » choisi"))
        << tout;
    EXPECT_TRUE(trouve("Text1(2)", "pleine, « ZZZZZZ », un caractère tapé", "un clic à la fin depuis une autre case",
                       ": une touche refusée sans un bip"))
        << tout;
    EXPECT_TRUE(trouve("Text1(3)", "vide, une valeur tapée, Ctrl+Z puis Ctrl+Y", "Tab", ": Ctrl+Z se lit « MOTD » au lieu de «  »"))
        << tout;
    EXPECT_TRUE(trouve("Text1(4)", "tapée avant, « PREE », l'entrée", "un triple clic", ": met le curseur à 0 au lieu de « PREE » choisi"))
        << tout;
    EXPECT_TRUE(trouve("Text1(5)", "vide, Ctrl+X puis une frappe", "Tab", ": une touche refusée sans un bip")) << tout;
    // The plain box and the amount: no fault.
    for (const std::string& r : releves) {
        EXPECT_NE(r.rfind("Text1(0) :", 0), 0u) << r;
        EXPECT_NE(r.rfind("Text1(6) :", 0), 0u) << r;
    }
    // Every box had its table once.
    EXPECT_EQ(marche.tables.size(), 7u);
}

// The clerk's first gesture however the focus came, and the entries after a save,
// on a window made of the faults the clerks met, each kept by a handler of its own
// whatever the window layer does: a date, today's, that the window opens on, whose
// first click, when the focus came by the keys, the window's code (after a save)
// or its opening, leaves the caret at its start, so that the date typed is
// dropped; an object whose Ctrl+Z, once the save emptied it, brings back the object
// saved before. Its amount is no fault.
TEST_F(Frappe_controle, Le_premier_geste_et_Ctrl_Z_apres_l_enregistrement_sont_releves) {
    class Recette : public Fenetre {
    public:
        Recette() : Fenetre("Recette", 3) {
            forms::Regle_date(Text1(0), forms::Message_si_invalide::Aucun);
            forms::Regle_montant(Text1(1), "Montant");
            Text1(0).GotFocus += [this] {
                par_clic_ = focus_par_clic() == &Text1(0);
                clics_ = 0;
            };
            Text1(0).Click += [this] {
                if (++clics_ == 1 && !par_clic_) Text1(0).SelStart(0);
            };
            Text1(2).KeyDown += [this](int& code, int shift) {
                if (code == forms::vbKeyZ && (shift & forms::vbCtrlMask) && Text1(2).Text().empty() && !gardee_.empty()) {
                    Text1(2).Text(gardee_);
                    code = 0;
                }
            };
            forms::Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2)}, [this] { Enregistrer(); });
            Text1(0).Text("16/12/2026");  // today's
            Text1(0).SetFocus();
        }
        void Enregistrer() override {
            const std::optional<rt::Date> d = rt::Date::from_dmy(Text1(0).Text());
            store::etat().Base_donnees.Execute("insert into Produits (unite, denom, cout) values (?, ?, ?)", dao::dbFailOnError,
                                               {dao::Variant(d ? d->iso() : std::string()), dao::Variant(Text1(2).Text()),
                                                dao::Variant(std::round(rt::Val(Text1(1).Text()) * 100) / 100)});
            gardee_ = Text1(2).Text();
            Text1(1).Text("");
            Text1(2).Text("");
            Text1(0).SetFocus();
        }

    private:
        bool par_clic_ = false;
        int clics_ = 0;
        std::string gardee_;
    };
    Marche_de_fenetre marche;
    std::vector<std::string> releves;
    {
        Recette f;
        releves = Releves(f, 0, &marche);
    }
    const Ouvrir_fenetre ouvrir = [this](const std::function<void(forms::Form&)>& sur) {
        Recette f;
        Regarder_la_premiere(qt, sur, [&f] { f.Show(forms::vbModal); });
    };
    for (const Defaut& d : Controler_ouverture(qt, ouvrir)) releves.push_back(d.controle + " : " + d.raison);
    std::string tout;
    for (const std::string& r : releves) tout += "\n  " + r;
    auto trouve = [&](const std::string& boite, const std::vector<std::string>& morceaux) {
        return std::any_of(releves.begin(), releves.end(), [&](const std::string& r) {
            return r.rfind(boite + " : ", 0) == 0 &&
                   std::all_of(morceaux.begin(), morceaux.end(), [&r](const std::string& m) { return r.find(m) != std::string::npos; });
        });
    };
    // The table: the focus by Tab, a refusal or the window's code, then a click.
    for (const char* arrivee : {"Tab, puis un clic au milieu", "Maj+Tab, puis un clic à la fin",
                                "le focus donné par la fenêtre, puis un clic au début"})
        EXPECT_TRUE(trouve("Text1(0)", {"(telle que la fenêtre la remplit, « 16/12/2026 », une valeur tapée)", arrivee,
                                        ": se lit « 16/12/2026 » au lieu de « 20/03/2025 »"}))
            << arrivee << tout;
    // After a save, the date the window gave the focus, clicked into.
    EXPECT_TRUE(trouve("Text1(0)", {"(après l'enregistrement par Entrée sur ", "le focus donné par la fenêtre, puis un clic au début met "
                                                                                "le curseur à 0 au lieu de « "}))
        << tout;
    // After a save, Ctrl+Z in the object: what was saved before comes back; in the
    // date the window keeps shown without starting its history again, what was typed
    // in it before the save.
    EXPECT_TRUE(trouve("Text1(2)", {"après l'enregistrement par Entrée sur ", "puis Ctrl+Z trois fois se lit «  », « ",
                                    "au lieu de revenir à «  », ce qui fut tapé pour la saisie d'avant"}))
        << tout;
    EXPECT_TRUE(trouve("Text1(0)", {"après l'enregistrement par Entrée sur ", "puis Ctrl+Z trois fois se lit ", "« 20/03/225 »",
                                    ", un texte d'avant l'enregistrement"}))
        << tout;
    // The window's opening, then a click: the date typed is dropped, and the book keeps today's.
    EXPECT_TRUE(trouve("Text1(0)", {"(à l'ouverture, « 16/12/2026 ») à l'ouverture de la fenêtre, puis un clic au milieu met le curseur "
                                    "à 0 au lieu de « 16/12/2026 » choisi"}))
        << tout;
    EXPECT_TRUE(trouve("Text1(0)", {"(à l'ouverture, « 16/12/2026 ») à l'ouverture de la fenêtre, puis un clic au milieu, « 19/03/2025 » "
                                    "tapé se lit « 16/12/2026 » au lieu de « 19/03/2025 »"}))
        << tout;
    // The amount: no fault.
    for (const std::string& r : releves) EXPECT_NE(r.rfind("Text1(1) :", 0), 0u) << r;
}

}  // namespace
}  // namespace test_ecrans
