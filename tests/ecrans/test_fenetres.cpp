// Every window of the program on the Qt face (offscreen), in French and in Arabic,
// on a book whose names, designations and amounts are as long as a working
// book's: every visible text fits its control with the window's own font, no
// control covers another's text, each button's caption stands nearest its own
// picture, every caption stands a few pixels apart from the control beside it,
// the grids fit their frames and show their columns whole where the
// window has room, and no Arabic caption stands where the same window in French
// shows a value.
//
// With TV_CAPTURES=<folder> in the environment, a picture of each window is
// written there ("ar_Agents.png", "fr_J_PROD.png"...), and one of each state
// it is measured in ("fr_J_PROD_etat2.png"), named on the error output.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "app/fenetres.h"
#include "beneficiaries/agents.h"
#include "budget/chapitres/panneau_chapitres.h"
#include "budget/d_fonct.h"
#include "budget/new_rect.h"
#include "ccp/dble_pr.h"
#include "lists/f23.h"
#include "loans/remb.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/qt/desktop_qt.h"
#include "platform/forms/survol.h"
#include "platform/forms/tab.h"
#include "platform/runtime/ecriture.h"
#include "platform/system/poste.h"
#include "shell/form1.h"
#include "store/etat.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/clics.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/livre_exemple.h"
#include "tests/ecrans/mesures.h"
#include "tests/ecrans/ordre.h"
#include "tests/ecrans/questions.h"


namespace test_ecrans {
namespace {

namespace fs = std::filesystem;

// What may stay as it is, each with its reason. Keep it short: a fault belongs
// mended in the window kit or in the window.
struct Exception {
    const char* fenetre;
    const char* controle;
    const char* pourquoi;
};
const std::vector<Exception> exceptions = {
    {"New_Rect", "Text1(0)",
     "the window says its first focus: the date, typed first at every receipt, the article kept from the last one"},
};

bool excepte(const std::string& fenetre, const Defaut& d) {
    for (const Exception& e : exceptions)
        if (fenetre == e.fenetre && d.controle == e.controle) return true;
    return false;
}

struct Resultat {
    std::vector<std::string> defauts;
    std::set<std::string> vues;  // windows looked at
};

// An entry saved, its message answered: the box it shows is no fault of the opening.
void Saisie_enregistree(const std::function<void()>& enregistrer, const std::string& message) {
    enregistrer();
    std::erase_if(face().boites, [&](const std::string& b) { return b == "Tamervila : " + message; });
}

// What the clerk does in a window before it shows its longest values: a
// repayment's reference typed to its length, the whole detailed list asked for,
// the card moved to the beneficiary of the longest values (the last in name
// order), a receipt and an operating expense saved with the longest codes and
// object, so that the running lists show them. A window that opens on its
// chapters is looked at with a chapter chosen; the tabs are looked at after
// these gestures.
const std::map<std::string, std::function<void(forms::Form&)>> suites = {
    {"Remb", [](forms::Form& f) { static_cast<loans::Remb&>(f).Text1(2).Text(Reference_la_plus_longue); }},
    {"F23A", [](forms::Form& f) { static_cast<lists::F23A&>(f).Filtrer({}); }},
    {"F23B", [](forms::Form& f) { static_cast<lists::F23B&>(f).Filtrer({}); }},
    {"F23C", [](forms::Form& f) { static_cast<lists::F23C&>(f).Filtrer({}); }},
    {"Dble_Pr",
     [](forms::Form& f) {
         auto& w = static_cast<ccp::Dble_Pr&>(f);
         w.Text1.Text("2025");
         w.Valider_annee();
     }},
    {"Agents", [](forms::Form& f) { static_cast<beneficiaries::Agents&>(f).Image3(3).User_click(); }},
    {"New_Rect",
     [](forms::Form& f) {
         auto& w = static_cast<budget::New_Rect&>(f);
         w.Text1(1).Text("999999999.99");
         Saisie_enregistree([&] { w.Enregistrer(); }, "Recette enregistrée avec succès");
     }},
    {"D_Fonct",
     [](forms::Form& f) {
         auto& w = static_cast<budget::D_Fonct&>(f);
         w.Text1(1).Text("999999999.99");
         w.Text1(2).Text(Large(30));
         Saisie_enregistree([&] { w.Enregistrer(); }, "Dépense enregistrée avec succès");
     }},
};

// Enter through each entry, its boxes as the window leaves them and then filled,
// and a choice made again, each on the window opened afresh: as it opens, with a
// chapter chosen when it opens on its chapters, and in the entries its "nouveau"
// and "modifier" pictures open, those of its tabs included, where the window is
// measured whole too; each panel a click shows (a search, a calculator) in any of
// those states or of its tabs, measured whole; a search left by Escape and by
// Quit, each on the window opened afresh. Each fault names the language and the
// state.
std::vector<Defaut> Entrees_et_recherches(Face_controle& qt, const Ouvrir_fenetre& ouvrir, const std::string& langue) {
    std::vector<Defaut> defauts;
    auto noter = [&](std::vector<Defaut> v, const std::string& etat) {
        for (Defaut& d : v) {
            d.raison = "(" + langue + etat + ") " + d.raison;
            defauts.push_back(std::move(d));
        }
    };
    // The window measured whole in a state, its picture kept with TV_CAPTURES.
    int vue = 0;
    auto mesurer = [&](forms::Form& f, const std::string& etat) {
        noter(Controler_fenetre(qt, f), etat);
        if (const char* captures = std::getenv("TV_CAPTURES"))
            if (QWidget* w = qt.widget(f)) {
                const std::string fichier =
                    (langue == "en arabe" ? "ar_" : "fr_") + f.Name() + "_etat" + std::to_string(++vue) + ".png";
                w->grab().save(QString::fromStdString((fs::path(captures) / fichier).string()));
                std::cerr << fichier << " :" << etat << "\n";
            }
    };
    std::vector<Etat_de_travail> etats;
    ouvrir([&](forms::Form& f) { etats = Etats_de_travail(qt, f, Onglets::Saisies); });
    auto verifier = [&](const Etat_de_travail* e) {
        const std::string etat = e ? ", " + e->nom : "";
        for (const Remplissage r : {Remplissage::Telle_quelle, Remplissage::Tapee})
            ouvrir([&](forms::Form& f) {
                if (e && !e->mettre(f)) return;
                noter(Controler_entree(qt, f, r), etat + (r == Remplissage::Tapee ? ", cases remplies" : ", cases laissées"));
            });
        ouvrir([&](forms::Form& f) {
            if (e && !e->mettre(f)) return;
            if (e) mesurer(f, etat);
            noter(Controler_rechoix(qt, f), etat);
        });
    };
    verifier(nullptr);
    for (const Etat_de_travail& e : etats) verifier(&e);
    // The panels a click shows, in each of those states: measured whole.
    std::set<std::pair<std::string, int>> panneaux;
    std::vector<Etat_de_travail> montres = Panneaux_par_clic(qt, ouvrir, nullptr, panneaux);
    ouvrir([&](forms::Form& f) { etats = Etats_de_travail(qt, f, Onglets::Tous); });
    for (const Etat_de_travail& e : etats)
        for (Etat_de_travail& p : Panneaux_par_clic(qt, ouvrir, &e, panneaux)) montres.push_back(std::move(p));
    for (const Etat_de_travail& p : montres)
        ouvrir([&](forms::Form& f) {
            if (p.mettre(f)) mesurer(f, ", " + p.nom);
        });
    bool criteres = false;
    ouvrir([&](forms::Form& f) { noter(Controler_recherche(qt, f, Sortie::Echap, &criteres), ""); });
    if (criteres) ouvrir([&](forms::Form& f) { noter(Controler_recherche(qt, f, Sortie::Quitter), ""); });
    return defauts;
}

void Verifier_langue(int langue) {
    const std::string prefixe = langue == 1 ? "ar" : "fr";
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    systeme::Poste_sans_ecran poste;
    Livre_exemple livre(langue);
    Enregistrer_tout();
    qt.questions.clear();

    const char* captures = std::getenv("TV_CAPTURES");
    if (captures) fs::create_directories(captures);
    Resultat r;
    std::set<std::string> deja;
    // Window → what it showed in French in place of its captions (Arabic only).
    std::map<std::string, std::map<std::string, std::string>> valeurs_en_francais;
    auto controler = [&](forms::Form& f, const std::string& suffixe) {
        std::vector<Defaut> defauts = Controler_fenetre(qt, f);
        for (Defaut& d : Controler_ordre(qt, f)) defauts.push_back(std::move(d));
        for (const Defaut& d : defauts) {
            if (excepte(f.Name(), d)) continue;
            std::string s = f.Name() + " : " + d.controle + (d.texte.empty() ? "" : " « " + d.texte + " »") + " : " + d.raison;
            if (deja.insert(s).second) r.defauts.push_back(std::move(s));
        }
        if (captures)
            if (QWidget* w = qt.widget(f))
                w->grab().save(QString::fromStdString(
                    (fs::path(captures) / (prefixe + "_" + f.Name() + suffixe + ".png")).string()));
    };
    auto noter = [&](forms::Form& f, const std::vector<Defaut>& defauts) {
        for (const Defaut& d : defauts) {
            if (excepte(f.Name(), d)) continue;
            std::string s = f.Name() + " : " + d.controle + (d.texte.empty() ? "" : " « " + d.texte + " »") + " : " + d.raison;
            if (deja.insert(s).second) r.defauts.push_back(std::move(s));
        }
    };
    // The message boxes shown while a window opens: none is expected.
    auto boites = [&](const std::string& nom) {
        for (std::string& s : qt.boites_inattendues(nom))
            if (deja.insert(s).second) r.defauts.push_back(std::move(s));
    };
    qt.regarder = [&](forms::Form& f) {
        r.vues.insert(f.Name());
        boites(f.Name());
        controler(f, "");
        if (auto it = valeurs_en_francais.find(f.Name()); it != valeurs_en_francais.end())
            noter(f, Legendes_sur_valeurs(f, it->second));
        // What the keys' round below makes the window say is the keys' check's
        // business, not a message of the opening.
        struct Oubli {
            Face_controle& qt;
            ~Oubli() { qt.boites.clear(); }
        } oubli{qt};
        // The keys: the first focus, Tab round the window; every deletion's
        // confirmation.
        noter(f, Controler_clavier(qt, f));
        if (!f.Visible()) return;
        noter(f, Controler_suppressions(qt, f));
        if (!f.Visible()) return;
        // A window that opens on its chapters is worked with a chapter chosen:
        // the clerk double-clicks the one the list offers first.
        for (budget::Panneau_chapitres* p : budget::Panneau_chapitres::De(f)) {
            if (!p->Ouvert() || p->Liste().ListIndex() < 0) continue;
            qt.executer([p] { p->Liste().User_dblclick(p->Liste().ListIndex()); });
            if (!f.Visible()) return;
            boites(f.Name());
            controler(f, "_chapitre");
            noter(f, Controler_clavier(qt, f, false));
            if (!f.Visible()) return;
        }
        // What a window shows once worked a little: a second look.
        if (auto it = suites.find(f.Name()); it != suites.end()) {
            qt.executer([&] { it->second(f); });
            if (!f.Visible()) return;
            boites(f.Name());
            controler(f, "_suite");
            noter(f, Controler_clavier(qt, f, false));
            if (!f.Visible()) return;
        }
        // Every tab of the window, each clicked as a clerk would, in the state
        // the window was worked to.
        const std::vector<forms::Control*> controles = f.Controls();
        for (forms::Control* c : controles) {
            auto* t = dynamic_cast<forms::TabControl*>(c);
            if (!t || !t->visible_effectif()) continue;
            const int premier = t->Tab();
            for (int i = 0; i < t->Tabs(); ++i) {
                if (i == premier || !t->TabVisible(i) || !t->TabEnabled(i)) continue;
                qt.executer([t, i] { t->User_click(i); });
                if (!f.Visible()) return;
                controler(f, "_" + std::to_string(i));
                noter(f, Controler_clavier(qt, f, false));
                if (!f.Visible()) return;
                noter(f, Controler_suppressions(qt, f));
                if (!f.Visible()) return;
            }
        }
        // Typed work: in the entry its "nouveau" picture opens, else in the
        // window as it opened; no key drops it without asking.
        if (f.Visible()) {
            bool entree = false;
            noter(f, Controler_nouveau(qt, f, &entree));
            if (!entree) noter(f, Controler_saisie(qt, f));
        }
        if (!f.Visible()) return;
        // Escape closes a modal window that has a cancel or close button, the
        // typed work abandoned when it asks.
        qt.repondre = [](const Face_controle::Boite_vue& b) {
            return (b.flags & 7) == forms::vbYesNo ? int(forms::vbYes) : int(forms::vbOK);
        };
        noter(f, Controler_echap(qt, f));
        qt.repondre = nullptr;
    };

    // The main window first: its start-up opens the book, and the large windows
    // place themselves from its corner.
    auto principale = std::make_unique<shell::Form1>();
    principale->Show();
    boites("Form1");
    ASSERT_TRUE(r.vues.count("Form1")) << "la fenêtre principale ne s'affiche pas";
    ASSERT_EQ(store::etat().Langue, langue);

    // In Arabic, each window is first opened in French, and what it shows in
    // place of its captions noted: the Arabic one shows no caption there.
    auto en_francais = [&](const std::string& nom) {
        std::map<std::string, std::string>& valeurs = valeurs_en_francais[nom];
        auto regarder = std::move(qt.regarder);
        bool vue = false;
        qt.regarder = [&](forms::Form& f) {
            if (vue || f.Name() != nom) return;
            vue = true;
            valeurs = Valeurs_sous_legendes(f);
        };
        store::etat().Langue = -1;
        Preparer(nom, livre);
        try {
            forms::Afficher_fenetre(nom);
        } catch (const std::exception&) {
            // The Arabic opening tells it.
        }
        store::etat().Langue = langue;
        qt.regarder = std::move(regarder);
        qt.boites.clear();
    };
    auto ouvrir = [&](const std::string& nom, const std::function<void()>& afficher) {
        SCOPED_TRACE(nom);
        if (langue == 1 && nom != "Form1") en_francais(nom);
        const size_t avant = r.vues.size();
        qt.boites.clear();
        Preparer(nom, livre);
        try {
            afficher();
        } catch (const forms::Fin_programme&) {
            ADD_FAILURE() << nom << " : le programme s'est arrêté";
        } catch (const std::exception& x) {
            ADD_FAILURE() << nom << " : " << x.what();
        }
        if (r.vues.size() == avant) ADD_FAILURE() << nom << " ne s'est pas affichée";
        boites(nom);
    };
    // Every window the catalogue names, the main window's own dialogs included.
    for (const std::string& nom : forms::Fenetres_enregistrees()) {
        if (nom == "pop") continue;  // a popup menu, not a window
        ouvrir(nom, [&] { forms::Afficher_fenetre(nom); });
    }

    // Every action a click reaches has a way from the keys: each control out of
    // the Tab round clicked, the window opened afresh whenever a click changed it.
    // Enter through every entry, every choice made again, every search left.
    for (const std::string& nom : forms::Fenetres_enregistrees()) {
        if (nom == "pop") continue;
        SCOPED_TRACE(nom);
        const Ouvrir_fenetre ouvrir = Ouvrir_du_catalogue(qt, nom, livre);
        std::vector<Defaut> defauts = Controler_clics(qt, ouvrir);
        for (Defaut& d : Entrees_et_recherches(qt, ouvrir, langue == 1 ? "en arabe" : "en français")) defauts.push_back(std::move(d));
        for (const Defaut& d : defauts) {
            std::string s = nom + " : " + d.controle + (d.texte.empty() ? "" : " « " + d.texte + " »") + " : " + d.raison;
            if (deja.insert(s).second) r.defauts.push_back(std::move(s));
        }
    }

    qt.regarder = nullptr;
    principale->Hide();
    principale.reset();
    // The main window the same way, made afresh for each opening.
    {
        const Ouvrir_fenetre ouvrir = [&](const std::function<void(forms::Form&)>& sur) {
            shell::Form1 p;
            Regarder_la_premiere(qt, sur, [&] { p.Show(); }, "Form1");
            if (p.Visible()) p.Hide();
        };
        for (const Defaut& d : Controler_clics(qt, ouvrir)) {
            std::string s = "Form1 : " + d.controle + (d.texte.empty() ? "" : " « " + d.texte + " »") + " : " + d.raison;
            if (deja.insert(s).second) r.defauts.push_back(std::move(s));
        }
    }
    forms::Vider_catalogue();
    forms::Desktop::set_current(nullptr);

    // Every Yes/No question the walk met: Yes its default only where Yes keeps the data.
    EXPECT_FALSE(qt.questions.empty());
    for (const Face_controle::Boite_vue& q : qt.questions) {
        const bool oui = !Non_par_defaut(q.flags);
        if (std::getenv("TV_SONDES")) std::cerr << prefixe << (oui ? "  Oui  " : "  Non  ") << q.texte << "\n";
        if (oui && !Question_oui_par_defaut(q.texte))
            r.defauts.push_back(q.titre + " : « " + q.texte +
                                " » : Oui par défaut pour une question hors de la table des questions dont Oui "
                                "garde les données");
    }

    std::ostringstream o;
    for (const std::string& d : r.defauts) o << "\n  " << d;
    EXPECT_TRUE(r.defauts.empty()) << r.defauts.size() << " défauts en " << (langue == 1 ? "arabe" : "français") << " :"
                                   << o.str();
}

// A fault of that control whose reason holds those words.
bool Releve(const std::vector<Defaut>& defauts, const std::string& controle, const std::string& raison) {
    for (const Defaut& d : defauts)
        if (d.controle == controle && d.raison.find(raison) != std::string::npos) return true;
    return false;
}

// The faults, one a line.
std::string Tous(const std::vector<Defaut>& defauts) {
    std::string tous;
    for (const Defaut& d : defauts) tous += "\n  " + d.controle + " « " + d.texte + " » : " + d.raison;
    return tous;
}

// The check itself, on a window made of faults: each kind of control it
// measures reports its own.
TEST(Ecrans, Le_controle_releve_chaque_defaut) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Fautive : public forms::Form {
    public:
        forms::Panel SSPanel1{*this, "SSPanel1"};
        forms::Grid Grid1{*this, "Grid1"};
        forms::Label Label1{*this, "Label1"};
        forms::Label Label2{*this, "Label2"};
        forms::TextBox Text1{*this, "Text1"};
        forms::TextBox Text2{*this, "Text2"};
        forms::ComboBox Combo1{*this, "Combo1"};
        forms::ListBox List1{*this, "List1"};
        Fautive() : Form("Fautive") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 9000, 6000);
            Grid1.Move(120, 120, 2700, 1500);
            Grid1.Cols(5);
            const int largeurs[] = {1200, 900, 1200, 1380, 900};
            for (int k = 0; k < 5; ++k) {
                Grid1.ColWidth(k, largeurs[k]);
                Grid1.ColAlignment(k, k < 3 ? forms::vbCenter : forms::vbRightJustify);
            }
            // Longer than the window may ever show; shortened where it has room.
            std::string long_;
            for (int i = 0; i < 8; ++i) long_ += "PRETS SOCIAUX REMBOURSABLES DE 2010 ";
            Grid1.TextMatrix(0, 0, long_);
            Grid1.TextMatrix(0, 1, "99 876 543.21");
            Grid1.ColAbregee(2, true);
            Grid1.ColEntiere(2, 3000);  // what its field takes: the window has room for it
            Grid1.TextMatrix(0, 2, "PRETS SOCIAUX REMBOURSABLES DE 2010");
            // A sum whole in its column, narrower than fifteen digits; an amount
            // whole, its column narrower than the bound.
            Grid1.TextMatrix(0, 3, "14 999 999 999.85");
            Grid1.TextMatrix(0, 4, "123.45");
            Label2.Move(3300, 2000, 1380, 300);
            Label2.BorderStyle(1);
            Label2.Alignment(forms::vbRightJustify);
            Label2.Caption("14 999 999 999.85");
            Label1.Move(120, 2000, 1500, 300);
            Label1.Caption("Nature du dossier");
            Text2.Move(60, 1950, 1700, 400);  // over the whole caption
            Text1.Move(3300, 120, 900, 315);
            Text1.Text("BENABDERRAHMANE SAID");
            Combo1.Move(3300, 600, 1500, 315);
            Combo1.Style(forms::vbComboDropdownList);
            Combo1.AddItem("LYCEE EMIR ABDELKADER TAMANRASSET CENTRE");
            List1.Move(3300, 1000, 1500, 900);
            List1.AddItem("LYCEE EMIR ABDELKADER TAMANRASSET CENTRE");
            SSPanel1.Move(4800, 4000, 3000, 3000);  // past the bottom of the window
        }

    protected:
        void Form_Load() override { forms::MsgBox("Liste vide"); }
    } f;
    std::vector<Defaut> defauts;
    qt.regarder = [&](forms::Form& vue) { defauts = Controler_fenetre(qt, vue); };
    f.Show();
    qt.regarder = nullptr;
    auto releve = [&](const std::string& controle, const std::string& raison) { return Releve(defauts, controle, raison); };
    const std::string tous = Tous(defauts);
    EXPECT_TRUE(releve("Grid1", "texte abrégé : colonne trop étroite")) << tous;
    EXPECT_TRUE(releve("Grid1", "nombre abrégé")) << tous;
    EXPECT_TRUE(releve("Grid1", "texte abrégé alors que la fenêtre a la place de l'afficher")) << tous;
    EXPECT_TRUE(releve("Grid1", "colonne 2 abrégée alors que la fenêtre a la place de la montrer entière")) << tous;
    EXPECT_TRUE(releve("Grid1", "somme le plus long de la colonne coupé")) << tous;
    EXPECT_TRUE(releve("Grid1", "montant le plus long de la colonne coupé")) << tous;
    EXPECT_TRUE(releve("Label2 (somme la plus longue)", "texte coupé")) << tous;
    EXPECT_FALSE(releve("Label2", "texte coupé")) << tous;
    EXPECT_TRUE(releve("Text1", "texte coupé")) << tous;
    EXPECT_TRUE(releve("Combo1 (liste)", "texte coupé")) << tous;
    EXPECT_TRUE(releve("List1", "texte coupé")) << tous;
    EXPECT_TRUE(releve("Label1", "texte caché par Text2")) << tous;
    EXPECT_TRUE(releve("SSPanel1", "dépasse le bord bas de la fenêtre")) << tous;
    EXPECT_EQ(qt.boites_inattendues("Fautive"),
              std::vector<std::string>{"Fautive : MsgBox « Tamervila : Liste vide » : message inattendu à l'ouverture"});
    f.Unload();
    forms::Desktop::set_current(nullptr);

    // A caption captioned in Arabic where the window in French shows a value;
    // one where it shows its caption, or a value in Arabic too, passes.
    {
        forms::Form g("Valeurs");
        forms::Tableau<forms::Label> Label2{g, "Label2"};
        for (int i = 0; i < 3; ++i) forms::Libelle(Label2.Load(i), "Chapitre - Article", "الباب/المادة");
        Label2(0).Caption("PRETS SOCIAUX");
        Label2(2).Caption("PRETS SOCIAUX");
        const std::map<std::string, std::string> en_francais = Valeurs_sous_legendes(g);
        EXPECT_EQ(en_francais, (std::map<std::string, std::string>{{"Label2(0)", "PRETS SOCIAUX"},
                                                                    {"Label2(2)", "PRETS SOCIAUX"}}));
        Label2(0).Caption("الباب/المادة");  // as a caption written over it would
        std::vector<std::string> poses;
        for (const Defaut& d : Legendes_sur_valeurs(g, en_francais)) poses.push_back(d.controle + " « " + d.texte + " »");
        EXPECT_EQ(poses, std::vector<std::string>{"Label2(0) « الباب/المادة »"});
    }

    // A number laid out right to left without its isolates reads backwards.
    const QFont police;
    EXPECT_EQ(Nombre_a_l_envers(police, " -3", Qt::RightToLeft), QStringLiteral("-3"));
    EXPECT_EQ(Nombre_a_l_envers(police, QString::fromUtf8("الباقي 1 234.56 دج"), Qt::RightToLeft), QStringLiteral("1 234.56"));
    EXPECT_TRUE(Nombre_a_l_envers(police, QString::fromUtf8("الباقي \u20661 234.56\u2069 دج"), Qt::RightToLeft).isEmpty());
    EXPECT_TRUE(Nombre_a_l_envers(police, QString::fromUtf8("مـن 2025/01/01"), Qt::RightToLeft).isEmpty());

    // The picture of a cell tells a minus drawn before the digits from one drawn after.
    auto signe_a_gauche = [&](const QString& texte, QColor fond, QColor encre) {
        QImage image(90, 20, QImage::Format_RGB32);
        image.fill(fond);
        QPainter p(&image);
        p.setFont(police);
        p.setPen(encre);
        p.drawText(image.rect(), Qt::AlignCenter | Qt::TextForceLeftToRight, texte);
        p.end();
        return Signe_a_gauche(image);
    };
    // On a plain cell and on a selected one.
    const std::pair<QColor, QColor> couleurs[] = {{Qt::white, Qt::black}, {QColor(48, 112, 192), Qt::white}};
    for (const auto& [fond, encre] : couleurs) {
        EXPECT_TRUE(signe_a_gauche(QStringLiteral("-3"), fond, encre));
        EXPECT_FALSE(signe_a_gauche(QStringLiteral("3-"), fond, encre));
        EXPECT_TRUE(signe_a_gauche(QStringLiteral("-2 469 135.65"), fond, encre));
        EXPECT_FALSE(signe_a_gauche(QStringLiteral("2 469 135.65-"), fond, encre));
    }
}

// The panels a click shows are found as states of their own, each with the
// click that shows it (an entry's picture opens a state of its own, a click
// that shows nothing none), and the window measured in that state names what
// the panel cuts, its own title among them when a frame it holds stands over
// it.
TEST(Ecrans, Le_controle_mesure_chaque_panneau_qu_un_clic_montre) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Sondee : public forms::Form {
    public:
        forms::Image Image1{*this, "Image1"};
        forms::Image Image2{*this, "Image2"};
        forms::Label Label1{*this, "Label1"};
        forms::Panel SSPanel1{*this, "SSPanel1"};
        forms::Panel SSPanel2{*this, "SSPanel2"};
        forms::TextBox Text1{SSPanel1, "Text1"};
        forms::Frame Frame1{SSPanel1, "Frame1"};
        Sondee() : Form("Sondee") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 9000, 4000);
            Image1.Move(240, 240, 480, 480);
            Image1.Picture("calculatrice");
            forms::Bouton(Image1);
            Image1.Click = [this] {
                SSPanel1.Visible(true);
                Text1.Text("999 999 999 999.99");
            };
            Image2.Move(960, 240, 480, 480);
            Image2.Picture("nouveau");
            forms::Bouton(Image2);
            Image2.Click = [this] { SSPanel2.Visible(true); };
            Label1.Move(1800, 300, 1500, 255);
            Label1.Caption("Rien");
            SSPanel1.Move(240, 1200, 3000, 1200);
            SSPanel1.Caption("Calcul");
            SSPanel1.Visible(false);
            Frame1.Move(900, 420, 1200, 600);
            Text1.Move(240, 240, 600, 315);
            SSPanel2.Move(4000, 1200, 3000, 1200);
            SSPanel2.Visible(false);
        }
    };
    const Ouvrir_fenetre ouvrir = [&](const std::function<void(forms::Form&)>& sur) {
        Sondee f;
        Regarder_la_premiere(qt, sur, [&] { f.Show(forms::vbModal); });
    };
    std::set<std::pair<std::string, int>> vus;
    const std::vector<Etat_de_travail> etats = Panneaux_par_clic(qt, ouvrir, nullptr, vus);
    ASSERT_EQ(etats.size(), 1u);
    EXPECT_EQ(etats[0].nom, "SSPanel1 montré par un clic sur Image1");
    std::vector<Defaut> defauts;
    ouvrir([&](forms::Form& f) {
        if (etats[0].mettre(f)) defauts = Controler_fenetre(qt, f);
    });
    EXPECT_TRUE(Releve(defauts, "Text1", "texte coupé")) << Tous(defauts);
    EXPECT_TRUE(Releve(defauts, "SSPanel1 (titre)", "par Frame1")) << Tous(defauts);
    forms::Desktop::set_current(nullptr);
}

// The check of the clicks learns which control acts: of a window's captions
// and boxes, only those whose click or double click does something no key does
// are faults, and a caption that acts with a key of its tooltip which Tab does
// not reach. None is a caption whose click only moves the focus to its box,
// one whose array's handler does nothing for it, one that Tab reaches as a
// button, one that closes the window Escape closes as well, nor a double click
// that does what a picture button of the Tab round does.
TEST(Ecrans, Le_controle_des_clics_ne_releve_que_ceux_qui_agissent_sans_touche) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Sondee : public forms::Form {
    public:
        forms::TextBox Text1{*this, "Text1"};
        forms::TextBox Text2{*this, "Text2"};
        forms::Tableau<forms::Label> Label1{*this, "Label1"};
        forms::Label Label2{*this, "Label2"};
        forms::Label Label3{*this, "Label3"};
        forms::Label Label4{*this, "Label4"};
        forms::Label Label5{*this, "Label5"};
        forms::Label Label6{*this, "Label6"};
        forms::Label Label7{*this, "Label7"};
        forms::Panel SSPanel1{*this, "SSPanel1"};
        forms::Image Image1{*this, "Image1"};
        Sondee() : Form("Sondee") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            ControlBox(true);
            KeyPreview(true);
            Move(0, 0, 9000, 4000);
            Text1.Move(1500, 120, 1500, 315);
            Text2.Move(1500, 920, 1500, 315);
            // The caption of the second box, which a click moves the focus to.
            const char* legendes[] = {"Tout marquer", "Remarque", "Nom"};
            for (int i = 0; i < 3; ++i) Label1.Load(i).Move(120, 120 + i * 400, 1300, 255);
            for (int i = 0; i < 3; ++i) Label1(i).Caption(legendes[i]);
            Label1.Click = [this](int i) {
                if (i == 2) Text2.SetFocus();
                if (i == 0) Label2.Caption("tout");
            };
            Label2.Move(3300, 120, 1500, 255);
            Label3.Move(3300, 520, 1500, 255);
            Label3.ToolTipText("Autre (F5)");
            Label3.Click = [this] { SSPanel1.Visible(true); };
            Label4.Move(3300, 920, 1500, 255);
            Label4.ToolTipText("Plus (F6)");
            Label4.Click = [this] { Label2.Caption("plus"); };
            Label5.Move(3300, 1320, 1500, 255);
            Label5.Click = [this] { Unload(); };
            Label6.Move(3300, 1720, 1500, 255);
            Label6.Click = [] { forms::Confirmer_suppression("Supprimer la ligne 1 ?"); };
            // A link Tab reaches, whose key its tooltip shows as well.
            Label7.Move(3300, 2120, 1500, 255);
            Label7.ToolTipText("Lien (F7)");
            Label7.Bouton_clavier();
            Label7.Click = [this] { Label7.Caption("suivi"); };
            SSPanel1.Move(6000, 120, 2000, 1000);
            SSPanel1.Visible(false);
            // A double click in the first box does what the picture does; in the
            // second, what no key does.
            Image1.Move(6000, 2400, 480, 480);
            Image1.Picture("rechercher");
            forms::Bouton(Image1);
            Image1.Click = [] { forms::MsgBox("Nature"); };
            Text1.DblClick = [] { forms::MsgBox("Nature"); };
            Text2.DblClick = [this] { Label2.Caption("double"); };
        }

    protected:
        void Form_KeyDown(int& KeyCode, int Shift) override {
            if (KeyCode == forms::vbKeyF5 && Shift == 0) Label3.Click();
            if (KeyCode == forms::vbKeyF7 && Shift == 0) Label7.Click();
        }
    };
    const Ouvrir_fenetre ouvrir = [&](const std::function<void(forms::Form&)>& sur) {
        Sondee f;
        Regarder_la_premiere(qt, sur, [&] { f.Show(forms::vbModal); });
    };
    std::vector<std::string> releves;
    for (const Defaut& d : Controler_clics(qt, ouvrir)) releves.push_back(d.controle + " : " + d.raison);
    std::sort(releves.begin(), releves.end());
    EXPECT_EQ(releves, (std::vector<std::string>{"Label1(0) : un clic change Label2 et aucune touche n'y mène",
                                                 "Label3 : un clic change SSPanel1 et Tab ne l'atteint pas (seule la touche F5 de sa bulle y mène)",
                                                 "Label4 : la touche F6 que montre sa bulle ne fait rien",
                                                 "Label4 : un clic change Label2 et Tab ne l'atteint pas (seule la touche F6 de sa bulle y mène)",
                                                 "Label6 : un clic affiche « Supprimer la ligne 1 ? » et aucune touche n'y mène",
                                                 "Text2 : un double clic change Label2 et aucune touche n'y mène"}));
    forms::Desktop::set_current(nullptr);
}

// The check of the reading order, on captions as a widget lays them out: an
// Arabic caption with its values isolated but laid out in a paragraph running
// left to right reads its last value first; kept in its own isolate, or laid out
// right to left, it reads in order.
TEST(Ecrans, Le_controle_lit_chaque_legende_arabe_dans_l_ordre_de_ses_mots) {
    face();  // the application, for its fonts
    const QFont police;
    const std::string periode = "  مـن 2026/11/01   إلى  2026/12/14";
    auto desordre = [&](const std::string& t, Qt::LayoutDirection sens) { return Desordre(police, QString::fromStdString(t), sens); };
    EXPECT_EQ(desordre(rt::Isoler_nombres(periode), Qt::LeftToRight), "« 2026/12/14 » se lit avant « إلى »");
    EXPECT_EQ(desordre(rt::Isoler_nombres(periode), Qt::RightToLeft), "");
    EXPECT_EQ(desordre(rt::Isoler_legende(periode), Qt::LeftToRight), "");
    EXPECT_EQ(desordre(rt::Isoler_legende(periode), Qt::RightToLeft), "");
    EXPECT_NE(desordre(rt::Isoler_nombres("مستوى 2"), Qt::LeftToRight), "");
    EXPECT_EQ(desordre(rt::Isoler_legende("مستوى 2"), Qt::LeftToRight), "");
    // A Latin phrase in an Arabic line is one run, read from left to right.
    EXPECT_EQ(desordre(rt::Isoler_legende("حساب CCP 12 Alger الصندوق"), Qt::LeftToRight), "");
    EXPECT_NE(desordre(rt::Isoler_nombres("حساب CCP 12 Alger الصندوق"), Qt::LeftToRight), "");
    // A French line, and the French line of a message in both languages, are not read as Arabic.
    EXPECT_EQ(desordre("Du 01/11/2026  au 14/12/2026", Qt::LeftToRight), "");
    EXPECT_EQ(desordre(rt::Isoler_legende("Code : AB12\nالرمز : AB12"), Qt::LeftToRight), "");
    EXPECT_NE(desordre(rt::Isoler_nombres("Code : AB12\nالرمز : 12"), Qt::LeftToRight), "");
}

// The checks of the keys, on a window made of their faults: Enter in the first
// box of an entry saves before its second; a click on the row chosen in a grid
// changes a box typed; Escape with only a search typed asks.
TEST(Ecrans, Le_controle_des_touches_releve_chaque_defaut) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Fautive : public forms::Form {
    public:
        forms::Panel SSPanel1{*this, "SSPanel1"};
        forms::Frame Frame1{*this, "Frame1"};
        forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
        forms::Tableau<forms::Image> Image1{*this, "Image1"};
        forms::TextBox Text2{Frame1, "Text2"};
        forms::Image Image2{Frame1, "Image2"};
        forms::Grid Grid1{*this, "Grid1"};
        Fautive() : Form("Fautive") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 9000, 6000);
            SSPanel1.Move(120, 120, 8000, 1500);
            Text1.Load(0, SSPanel1).Move(120, 120, 1500, 315);
            Text1.Load(1, SSPanel1).Move(1800, 120, 1500, 315);
            Image1.Load(0, SSPanel1).Move(3600, 60, 480, 480);
            Image1(0).Picture("enregistrer");
            forms::Bouton(Image1(0));
            Image1.Load(1).Move(8000, 5000, 480, 480);
            Image1(1).Picture("quitter");
            forms::Bouton(Image1(1));
            Image1.Click = [this](int i) {
                if (i == 1) Unload();
            };
            Frame1.Move(120, 1800, 4000, 900);
            Text2.Move(120, 300, 1500, 315);
            Image2.Move(1800, 240, 480, 480);
            Image2.Picture("rechercher");
            forms::Bouton(Image2);
            Grid1.Move(120, 3000, 4000, 1500);
            Grid1.Cols(1);
            Grid1.Rows(2);
            Grid1.FixedRows(0);
            Grid1.FixedCols(0);
            Grid1.Click = [this] { Text1(1).Text("REMPLACE"); };
            // Enter in the first box saves at once.
            Text1(0).KeyPress += [](int& k) {
                if (k != 13) return;
                k = 0;
                forms::MsgBox("Enregistré");
            };
        }
    };
    std::vector<Defaut> defauts;
    for (int i = 0; i < 3; ++i) {
        Fautive f;
        Regarder_la_premiere(
            qt,
            [&](forms::Form& g) {
                std::vector<Defaut> d = i == 0   ? Controler_entree(qt, g)
                                        : i == 1 ? Controler_rechoix(qt, g)
                                                 : Controler_recherche(qt, g, Sortie::Echap);
                defauts.insert(defauts.end(), d.begin(), d.end());
            },
            [&] { f.Show(forms::vbModal); });
    }
    forms::Desktop::set_current(nullptr);
    auto releve = [&](const std::string& controle, const std::string& raison) { return Releve(defauts, controle, raison); };
    const std::string tous = Tous(defauts);
    EXPECT_TRUE(releve("Text1(0)", "Entrée dans Text1(0) montre un message avant le champ Text1(1)")) << tous;
    EXPECT_TRUE(releve("Text1(1)", "choisir à nouveau le choix de Grid1 (un clic) change le texte de Text1(1)")) << tous;
    EXPECT_TRUE(releve("Text2", "Échap avec les seuls critères de recherche tapés (Text2) pose une question")) << tous;
    EXPECT_EQ(defauts.size(), 3u) << tous;
}

// The walk of Enter, on three entries of the faults the clerks met, their boxes
// as the window leaves them: an empty date whose filter swallows Enter where
// Tab goes on; a box whose Enter gives the focus to the grid an entry is opened
// over; a last box whose Enter does nothing where Tab reaches the save, and one
// whose Enter only goes to the save, as Tab does, without saving. An
// entry whose empty date says why it keeps the focus, and goes on once the
// date is typed, is no fault.
TEST(Ecrans, Le_controle_d_entree_releve_chaque_arret_muet_et_chaque_focus_cache) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Muette : public forms::Form {
    public:
        forms::Grid Grid1{*this, "Grid1"};
        forms::Tableau<forms::Frame> Frame1{*this, "Frame1"};
        forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
        forms::Tableau<forms::Image> Image1{*this, "Image1"};
        int enregistrees = 0;
        Muette() : Form("Muette") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 12000, 6600);
            Grid1.Move(120, 120, 5000, 4000);
            Grid1.Cols(1);
            Grid1.Rows(2);
            Grid1.FixedRows(0);
            Grid1.FixedCols(0);
            // Five entries, the second over the grid: two boxes and a save each.
            const int places[5][2] = {{7400, 120}, {3000, 300}, {7400, 2000}, {7400, 3700}, {3000, 4300}};
            for (int e = 0; e < 5; ++e) {
                Frame1.Load(e).Move(places[e][0], places[e][1], 4200, 1500);
                for (int j = 0; j < 2; ++j) Text1.Load(2 * e + j, Frame1(e)).Move(120, 240 + j * 450, 1500, 315);
                Image1.Load(e, Frame1(e)).Move(3000, 600, 480, 480);
                Image1(e).Picture("enregistrer");
                forms::Bouton(Image1(e));
            }
            Image1.Click = [this](int) { Enregistrer(); };
            // An empty date whose filter drops Enter.
            forms::Regle_date(Text1(0), forms::Message_si_invalide::Aucun);
            Text1(0).KeyPress += [](int& k) {
                if (k == 13) k = 0;
            };
            forms::Ordre_saisie(*this, {&Text1(0), &Text1(1)}, [this] { Enregistrer(); });
            // Enter to the grid behind the entry.
            Text1(2).KeyPress = [this](int& k) {
                if (k == 13) Grid1.SetFocus();
            };
            // The last box's Enter does nothing.
            forms::Ordre_saisie(*this, {&Text1(4), &Text1(5)}, [] {});
            // An empty date that may not stay empty: told, then left once typed.
            forms::Regle_date(Text1(6), forms::Message_si_invalide::Aucun, forms::Date_vide::Refusee);
            forms::Ordre_saisie(*this, {&Text1(6), &Text1(7)}, [this] { Enregistrer(); });
            // Nothing validated from the last box: Enter goes on to the save, as Tab.
            forms::Ordre_saisie(*this, {&Text1(8), &Text1(9)});
        }
        void Enregistrer() {
            ++enregistrees;
            forms::MsgBox("Enregistré", forms::vbInformation);
        }
    };
    std::vector<Defaut> defauts;
    Muette f;
    Regarder_la_premiere(qt, [&](forms::Form& g) { defauts = Controler_entree(qt, g, Remplissage::Telle_quelle); },
                         [&] { f.Show(forms::vbModal); });
    forms::Desktop::set_current(nullptr);
    std::vector<std::string> releves;
    for (const Defaut& d : defauts) releves.push_back(d.controle + " : " + d.raison);
    std::sort(releves.begin(), releves.end());
    EXPECT_EQ(releves,
              (std::vector<std::string>{
                  "Text1(0) : Entrée dans Text1(0) reste sans un mot alors que Tab va à Text1(1) avant le champ Text1(1) de la "
                  "saisie de Image1(0)",
                  "Text1(2) : Entrée dans Text1(2) laisse le focus sur Grid1, derrière la saisie Frame1(1) avant le champ "
                  "Text1(3) de la saisie de Image1(1)",
                  "Text1(5) : Entrée dans Text1(5) reste sans un mot alors que Tab va à Image1(2) au dernier champ de la saisie "
                  "de Image1(2)",
                  "Text1(9) : Entrée dans Text1(9) mène à Image1(4) sans enregistrer au dernier champ de la saisie de Image1(4)"}));
    EXPECT_EQ(f.enregistrees, 1) << "l'entrée dont la date vide est dite ne va pas jusqu'à son enregistrement";
}

// Where Enter goes on from a box to the next, Tab goes there too before any
// picture: on three entries of two boxes and a save, the first with its save
// on the line of its first box, right of it, the second with its save after
// its boxes, the third with its save left of its first box, and a fourth whose
// list of chapters Tab leaves for the grid of their articles before its boxes
// (a list to choose from is no box). In either language, Tab from the first
// box meets the save of the first entry alone: the window reads from the
// left in Arabic too. The walk goes on to each save all the same.
TEST(Ecrans, Le_controle_d_entree_releve_chaque_image_que_Tab_atteint_avant_la_case_suivante) {
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    class Tabulee : public forms::Form {
    public:
        forms::Tableau<forms::Frame> Frame1{*this, "Frame1"};
        forms::Tableau<forms::TextBox> Text1{*this, "Text1"};
        forms::Tableau<forms::Image> Image1{*this, "Image1"};
        forms::ComboBox Combo1{*this, "Combo1"};
        forms::Grid Grid1{*this, "Grid1"};
        int enregistrees = 0;
        Tabulee() : Form("Tabulee") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 9600, 6600);
            // The save of each entry, beside its first box or under its second.
            const int sauvegardes[4][2] = {{1800, 180}, {1800, 1200}, {120, 180}, {1800, 2900}};
            for (int e = 0; e < 4; ++e) {
                Frame1.Load(e).Move(120 + (e % 3) * 3100, e < 3 ? 120 : 2300, 3000, e < 3 ? 2000 : 3600);
                Image1.Load(e, Frame1(e)).Move(sauvegardes[e][0], sauvegardes[e][1], 480, 480);
                Image1(e).Picture("enregistrer");
                forms::Bouton(Image1(e));
            }
            for (int e = 0; e < 3; ++e) {
                const int x = e == 2 ? 1800 : 120;
                Text1.Load(2 * e, Frame1(e)).Move(x, 240, 1000, 315);
                Text1.Load(2 * e + 1, Frame1(e)).Move(x, 900, 1000, 315);
                forms::Ordre_saisie(*this, {&Text1(2 * e), &Text1(2 * e + 1)}, [this] { Enregistrer(); });
            }
            Combo1.Container(Frame1(3));
            Combo1.Move(120, 240, 1500, 315);
            Combo1.Style(forms::vbComboDropdownList);
            Combo1.AddItem("1");
            Combo1.AddItem("2");
            Combo1.ListIndex(0);
            Grid1.Container(Frame1(3));
            Grid1.Move(120, 700, 2700, 1200);
            Grid1.Cols(1);
            Grid1.Rows(2);
            Grid1.FixedRows(0);
            Grid1.FixedCols(0);
            Text1.Load(6, Frame1(3)).Move(120, 2100, 1000, 315);
            Text1.Load(7, Frame1(3)).Move(120, 2500, 1000, 315);
            forms::Ordre_saisie(*this, {&Combo1, &Text1(6), &Text1(7)}, [this] { Enregistrer(); });
            Image1.Click = [this](int) { Enregistrer(); };
        }
        void Enregistrer() {
            ++enregistrees;
            forms::MsgBox("Enregistré", forms::vbInformation);
        }
    };
    for (const bool arabe : {false, true}) {
        SCOPED_TRACE(arabe ? "en arabe" : "en français");
        std::vector<Defaut> defauts;
        Tabulee f;
        f.En_arabe(arabe);
        Regarder_la_premiere(qt, [&](forms::Form& g) { defauts = Controler_entree(qt, g, Remplissage::Tapee); },
                             [&] { f.Show(forms::vbModal); });
        std::vector<std::string> releves;
        for (const Defaut& d : defauts) releves.push_back(d.controle + " : " + d.raison);
        const std::string attendu = "Text1(0) : Tab depuis Text1(0) atteint Image1(0) avant Text1(1), où va Entrée";
        EXPECT_EQ(releves, std::vector<std::string>{attendu});
        EXPECT_EQ(f.enregistrees, 4) << "la marche d'Entrée ne va pas jusqu'à chaque enregistrement";
    }
    forms::Desktop::set_current(nullptr);
}

TEST(Ecrans, Chaque_fenetre_en_francais) { Verifier_langue(-1); }

TEST(Ecrans, Chaque_fenetre_en_arabe) { Verifier_langue(1); }

}  // namespace
}  // namespace test_ecrans
