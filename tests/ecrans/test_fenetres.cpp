// Every window of the program on the Qt face (offscreen), in French and in Arabic,
// on a book whose names, designations and amounts are as long as a working
// book's: every visible text fits its control with the window's own font, no
// control covers another's text, each button's caption stands nearest its own
// picture, and the grids fit their frames.
//
// With TV_CAPTURES=<folder> in the environment, a picture of each window is
// written there ("ar_Agents.png", "fr_J_PROD.png"...).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "app/fenetres.h"
#include "platform/forms/catalogue.h"
#include "platform/forms/qt/desktop_qt.h"
#include "platform/forms/tab.h"
#include "platform/system/poste.h"
#include "shell/a_s.h"
#include "shell/auteur.h"
#include "shell/autres_logiciels.h"
#include "shell/f_mps.h"
#include "shell/form1.h"
#include "shell/form_v2.h"
#include "shell/identif.h"
#include "store/etat.h"
#include "tests/ecrans/livre_exemple.h"
#include "tests/ecrans/mesures.h"


namespace test_ecrans {
namespace {

namespace fs = std::filesystem;

// What may stay as it is, each with its reason. Keep it short: a fault belongs
// mended in the window kit or in the window. None today.
struct Exception {
    const char* fenetre;
    const char* controle;
    const char* pourquoi;
};
const std::vector<Exception> exceptions = {};

bool excepte(const std::string& fenetre, const Defaut& d) {
    for (const Exception& e : exceptions)
        if (fenetre == e.fenetre && d.controle == e.controle) return true;
    return false;
}

// The Qt face, looking at each window once it shows: a modal window is looked at
// from inside its own loop, then closed. Message boxes are answered with their
// default button without showing.
class Face_controle : public forms::Desktop_qt {
public:
    std::function<void(forms::Form&)> regarder;
    std::vector<std::string> boites;

    int message_box(const std::string& prompt, int flags, const std::string& title) override {
        std::string texte = prompt;
        for (char& c : texte)
            if (c == '\r' || c == '\n') c = ' ';
        boites.push_back(title.empty() ? texte : title + " : " + texte);
        switch (flags & 7) {
            case forms::vbOKCancel: return (flags & 0x300) ? forms::vbCancel : forms::vbOK;
            case forms::vbYesNoCancel:
            case forms::vbYesNo: return (flags & 0x300) ? forms::vbNo : forms::vbYes;
            case forms::vbRetryCancel: return (flags & 0x300) ? forms::vbCancel : forms::vbRetry;
            case forms::vbAbortRetryIgnore: return forms::vbAbort;
            default: return forms::vbOK;
        }
    }
    forms::Menu* popup(forms::Form&, forms::Menu&) override { return nullptr; }

    // The boxes shown since the last call, as faults of the window `nom`: a
    // message box that shows while a window opens on a working book tells of a
    // fault of the window or of the book.
    std::vector<std::string> boites_inattendues(const std::string& nom) {
        std::vector<std::string> r;
        for (const std::string& b : boites) r.push_back(nom + " : MsgBox « " + b + " » : message inattendu à l'ouverture");
        boites.clear();
        return r;
    }

    void show(forms::Form& f, bool modal) override {
        auto vivante = std::make_shared<bool>(true);
        vivantes_[&f] = vivante;
        if (!modal) {
            forms::Desktop_qt::show(f, false);
            if (regarder) regarder(f);
            return;
        }
        forms::Form* pf = &f;
        QTimer::singleShot(0, qApp, [this, pf, vivante] {
            if (!*vivante) return;
            if (pf->Visible() && regarder) regarder(*pf);
            if (!*vivante) return;
            executer([pf] { pf->Unload(); });
            if (*vivante && pf->Visible()) executer([pf] { pf->Hide(); });
        });
        forms::Desktop_qt::show(f, true);
    }
    void unloaded(forms::Form& f) override {
        if (auto it = vivantes_.find(&f); it != vivantes_.end()) {
            *it->second = false;
            vivantes_.erase(it);
        }
        forms::Desktop_qt::unloaded(f);
    }

private:
    std::map<const forms::Form*, std::shared_ptr<bool>> vivantes_;
};

Face_controle& face() {
    static int argc = 1;
    static char nom[] = "test_ecrans";
    static char* argv[] = {nom, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once for the run and never destroyed: the windows' widgets may still
    // wait for their deletion when the program ends.
    static QApplication* app = new QApplication(argc, argv);
    static Face_controle* f = new Face_controle;
    (void)app;
    return *f;
}

// The windows as the program registers them.
void Enregistrer_tout() {
    forms::Vider_catalogue();
    app::Enregistrer_toutes_les_fenetres();
}

// What a window's caller hands it before showing it.
void Preparer(const std::string& nom, const Livre_exemple& livre) {
    store::Etat& e = store::etat();
    auto identite = [&] {
        e.Params_dialogue[1] = "BENABDERRAHMANE SAID Mohammed Abdelhakim";
        e.Params_dialogue[2] = "N° CCP : 9199999999999999999  Clé 99";
        e.Params_dialogue[3] = Fonction_la_plus_longue;
        e.Params_dialogue[4] = Etablissement_le_plus_long;
    };
    e.Retour_dialogue = 0;
    e.Agent_courant = livre.agent;
    e.Agent_zoom = livre.agent;
    e.Article_courant = -1;
    if (nom == "RAD") {
        e.Retour_dialogue = 1;
        e.Recordset_travail = e.Base_donnees.OpenRecordset("select * from Agents where suppr = False order by N_CCP");
    } else if (nom == "F_Pret") {
        identite();
        e.Nature_depense = 2;
        e.Params_dialogue[5] = "Prêts et crédits remboursables";
        e.Params_dialogue[6] = "2";
    } else if (nom == "Remb") {
        identite();
        e.Reste_a_rembourser = 987654.32;
        e.Article_courant = livre.article;
    } else if (nom == "Aff_Bord" || nom == "Aff_Brd2") {
        // The slip's number of the year, its date and its key, as its register hands them.
        const int64_t b = nom == "Aff_Bord" ? livre.bordereau : livre.bordereau2;
        e.Bordereau_affiche = static_cast<int>(b);
        e.Texte_travail = "20/01/2025";
        e.Texte_auxiliaire = std::to_string(b);
    } else if (nom == "Jrnal" || nom == "F23EXERC") {
        e.Params_dialogue[1] = "01/01/2025";
        e.Params_dialogue[2] = "31/12/2025";
        e.Params_dialogue[3] = "Période du 01/01/2025 au 31/12/2025";
        e.Params_dialogue[4] = " الفترة من 2025/01/01 إلى 2025/12/31";
    } else if (nom == "j_STOCK") {
        e.Params_dialogue[1] = "3";
        e.Params_dialogue[2] = "01/01/2025";
        e.Params_dialogue[3] = "31/12/2025";
        e.Params_dialogue[4] = "12";
    } else if (nom == "retenue" || nom == "Convoc" || nom == "L_Rappel") {
        for (int i = 0; i <= 12; ++i) e.Params_dialogue[i] = "";
        e.Params_dialogue[0] = "BENABDERRAHMANE Abdelkader";
        e.Params_dialogue[1] = "بن عبد الرحمان عبد القادر";
        e.Params_dialogue[2] = "ثانوية الأمير عبد القادر تمنراست";
    } else if (nom == "Form24B") {
        e.Recherche_agent = {};
        e.Recherche_agent.Actifs_seulement = false;
    }
}

struct Resultat {
    std::vector<std::string> defauts;
    std::set<std::string> vues;  // windows looked at
};

void Verifier_langue(int langue) {
    const std::string prefixe = langue == 1 ? "ar" : "fr";
    Face_controle& qt = face();
    forms::Desktop::set_current(&qt);
    systeme::Poste_sans_ecran poste;
    Livre_exemple livre(langue);
    Enregistrer_tout();

    const char* captures = std::getenv("TV_CAPTURES");
    if (captures) fs::create_directories(captures);
    Resultat r;
    std::set<std::string> deja;
    auto controler = [&](forms::Form& f, const std::string& suffixe) {
        for (const Defaut& d : Controler_fenetre(qt, f)) {
            if (excepte(f.Name(), d)) continue;
            std::string s = f.Name() + " : " + d.controle + (d.texte.empty() ? "" : " « " + d.texte + " »") + " : " + d.raison;
            if (deja.insert(s).second) r.defauts.push_back(std::move(s));
        }
        if (captures)
            if (QWidget* w = qt.widget(f))
                w->grab().save(QString::fromStdString(
                    (fs::path(captures) / (prefixe + "_" + f.Name() + suffixe + ".png")).string()));
    };
    qt.regarder = [&](forms::Form& f) {
        r.vues.insert(f.Name());
        controler(f, "");
        // Every tab of the window, each clicked as a clerk would.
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
            }
        }
    };

    // None is expected.
    auto boites = [&](const std::string& nom) {
        for (std::string& s : qt.boites_inattendues(nom))
            if (deja.insert(s).second) r.defauts.push_back(std::move(s));
    };

    // The main window first: its start-up opens the book, and the large windows
    // place themselves from its corner.
    auto principale = std::make_unique<shell::Form1>();
    principale->Show();
    boites("Form1");
    ASSERT_TRUE(r.vues.count("Form1")) << "la fenêtre principale ne s'affiche pas";
    ASSERT_EQ(store::etat().Langue, langue);

    auto ouvrir = [&](const std::string& nom, const std::function<void()>& afficher) {
        SCOPED_TRACE(nom);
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
    for (const std::string& nom : forms::Fenetres_enregistrees()) {
        if (nom == "pop") continue;  // a popup menu, not a window
        ouvrir(nom, [&] { forms::Afficher_fenetre(nom); });
    }
    // The shell's small windows, which the main window opens itself.
    ouvrir("A_S", [] { shell::A_S w; w.Show(forms::vbModal); });
    ouvrir("F_mps", [] { shell::F_mps w; w.Show(forms::vbModal); });
    ouvrir("Identif", [] { shell::Identif w; w.Show(forms::vbModal); });
    ouvrir("Auteur", [] { shell::Auteur w; w.Show(forms::vbModal); });
    ouvrir("Autres_logiciels", [] { shell::Autres_logiciels w; w.Show(forms::vbModal); });
    ouvrir("Form_v2", [] { shell::Form_v2 w; w.Show(forms::vbModal); });

    qt.regarder = nullptr;
    principale->Hide();
    principale.reset();
    forms::Vider_catalogue();
    forms::Desktop::set_current(nullptr);

    std::ostringstream o;
    for (const std::string& d : r.defauts) o << "\n  " << d;
    EXPECT_TRUE(r.defauts.empty()) << r.defauts.size() << " défauts :" << o.str();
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
        forms::TextBox Text1{*this, "Text1"};
        forms::TextBox Text2{*this, "Text2"};
        forms::ComboBox Combo1{*this, "Combo1"};
        forms::ListBox List1{*this, "List1"};
        Fautive() : Form("Fautive") {
            forms::Cadre_fixe(*this, forms::vbFixedSingle);
            Move(0, 0, 9000, 6000);
            Grid1.Move(120, 120, 2700, 1500);
            Grid1.Cols(2);
            Grid1.ColWidth(0, 1200);
            Grid1.ColWidth(1, 900);
            for (int k : {0, 1}) Grid1.ColAlignment(k, forms::vbCenter);
            Grid1.TextMatrix(0, 0, "PRETS SOCIAUX REMBOURSABLES DE 2010");
            Grid1.TextMatrix(0, 1, "99 876 543.21");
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
    auto releve = [&](const std::string& controle, const std::string& raison) {
        for (const Defaut& d : defauts)
            if (d.controle == controle && d.raison.find(raison) != std::string::npos) return true;
        return false;
    };
    std::string tous;
    for (const Defaut& d : defauts) tous += "\n  " + d.controle + " « " + d.texte + " » : " + d.raison;
    EXPECT_TRUE(releve("Grid1", "texte abrégé : colonne trop étroite")) << tous;
    EXPECT_TRUE(releve("Grid1", "nombre abrégé")) << tous;
    EXPECT_TRUE(releve("Text1", "texte coupé")) << tous;
    EXPECT_TRUE(releve("Combo1 (liste)", "texte coupé")) << tous;
    EXPECT_TRUE(releve("List1", "texte coupé")) << tous;
    EXPECT_TRUE(releve("Label1", "texte caché par Text2")) << tous;
    EXPECT_TRUE(releve("SSPanel1", "dépasse le bord bas de la fenêtre")) << tous;
    EXPECT_EQ(qt.boites_inattendues("Fautive"),
              std::vector<std::string>{"Fautive : MsgBox « Tamervila : Liste vide » : message inattendu à l'ouverture"});
    f.Unload();
    forms::Desktop::set_current(nullptr);

    // A number laid out right to left without its isolates reads backwards.
    const QFont police;
    EXPECT_EQ(Nombre_a_l_envers(police, " -3", Qt::RightToLeft), QStringLiteral("-3"));
    EXPECT_EQ(Nombre_a_l_envers(police, QString::fromUtf8("الباقي 1 234.56 دج"), Qt::RightToLeft), QStringLiteral("1 234.56"));
    EXPECT_TRUE(Nombre_a_l_envers(police, QString::fromUtf8("الباقي \u20661 234.56\u2069 دج"), Qt::RightToLeft).isEmpty());
    EXPECT_TRUE(Nombre_a_l_envers(police, QString::fromUtf8("مـن 2025/01/01"), Qt::RightToLeft).isEmpty());
}

TEST(Ecrans, Chaque_fenetre_en_francais) { Verifier_langue(-1); }

TEST(Ecrans, Chaque_fenetre_en_arabe) { Verifier_langue(1); }

}  // namespace
}  // namespace test_ecrans
