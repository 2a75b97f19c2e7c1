// The one place every handler runs through: an exception that leaves the clerk's
// event is told in the program's style and the window stays open and usable; End
// and a test script's error go on; a dialog is a level of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/imprevus.h"
#include "tests/commun/dossiers_essai.h"

using namespace forms;

namespace {

// A window whose every handler notes that it ran, and throws when it is the one
// named in `panne`.
class Fautive : public Form {
public:
    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
    Image Image1{*this, "Image1"};
    Grid Grid1{*this, "Grid1"};
    ListBox List1{*this, "List1"};
    TabControl SSTab1{*this, "SSTab1"};
    Menu mnu_0{*this, "mnu_0", "Fichier"};
    Menu mnu_q{mnu_0, "mnu_q", "Quitter"};

    std::string panne;
    std::function<void()> lever = [] { throw std::runtime_error("oups"); };
    std::vector<std::string> faits;

    Fautive() : Form("Fautive") {
        Grid1.Cols(2);
        Grid1.Rows(2);
        List1.AddItem("un");
        List1.AddItem("deux");
        SSTab1.Tabs(2);
        Text1.Change = [this] { Etape("Change"); };
        Text1.KeyPress = [this](int&) { Etape("KeyPress"); };
        Text1.KeyDown = [this](int&, int) { Etape("KeyDown"); };
        Text1.LostFocus = [this] { Etape("LostFocus"); };
        Text2.GotFocus = [this] { Etape("GotFocus"); };
        Image1.Click = [this] { Etape("Click"); };
        Image1.DblClick = [this] { Etape("DblClick"); };
        Image1.MouseMove = [this](int, int, float, float) { Etape("MouseMove"); };
        Grid1.Click = [this] { Etape("Grid1_Click"); };
        List1.Click = [this] { Etape("List1_Click"); };
        SSTab1.Click = [this] { Etape("SSTab1_Click"); };
        mnu_q.Click = [this] { Etape("mnu_q_Click"); };
    }

    void Etape(const std::string& nom) {
        if (panne == nom) lever();
        faits.push_back(nom);
    }

protected:
    void Form_Activate() override { Etape("Form_Activate"); }
    void Form_Click() override { Etape("Form_Click"); }
    void Form_Resize() override { Etape("Form_Resize"); }
    void Form_QueryUnload(int&, int) override { Etape("Form_QueryUnload"); }
    void Form_Unload(int&) override { Etape("Form_Unload"); }
};

std::vector<std::string> Textes(const Headless& h) {
    std::vector<std::string> v;
    for (const Boite& b : h.boxes()) v.push_back(b.text);
    return v;
}

}  // namespace

// Each kind of event of the clerk: its handler throws, the error is told once in a
// critical box titled with the program's name, the window stays, and the same
// event runs again once the fault is gone.
TEST(Evenements, An_error_leaving_any_handler_is_told_and_the_window_stays) {
    struct Cas {
        const char* handler;
        std::function<void(Fautive&)> geste;
    };
    const std::vector<Cas> cas = {
        {"Click", [](Fautive& f) { f.Image1.User_click(); }},
        {"DblClick", [](Fautive& f) { f.Image1.User_dblclick(); }},
        {"MouseMove", [](Fautive& f) { f.Image1.User_mouse_move(); }},
        {"Change", [](Fautive& f) { f.Text1.Type("a"); }},
        {"KeyPress", [](Fautive& f) { f.Text1.Press('a'); }},
        {"KeyDown", [](Fautive& f) { f.Text1.Key_down(vbKeyDown); }},
        {"LostFocus", [](Fautive& f) { f.Text2.User_click(); }},
        {"GotFocus", [](Fautive& f) { f.Text2.User_click(); }},
        {"Grid1_Click", [](Fautive& f) { f.Grid1.User_click(1, 0); }},
        {"List1_Click", [](Fautive& f) { f.List1.User_click(1); }},
        {"SSTab1_Click", [](Fautive& f) { f.SSTab1.User_click(1 - f.SSTab1.Tab()); }},
        {"mnu_q_Click", [](Fautive& f) { f.mnu_q.User_click(); }},
        {"Form_Click", [](Fautive& f) { f.User_click(); }},
        {"Form_Resize", [](Fautive& f) { f.Width(f.Width() + 15); }},
        {"Form_QueryUnload", [](Fautive& f) { f.User_close(); }},
        {"Form_Unload", [](Fautive& f) { f.User_close(); }},
        // A slot called by code while no handler runs: an event of its own too.
        {"Click", [](Fautive& f) { f.Image1.Click(); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.handler);
        Headless h;
        Fautive f;
        f.Show();
        f.Text1.SetFocus();
        f.panne = c.handler;
        EXPECT_NO_THROW(c.geste(f));
        EXPECT_EQ(Textes(h), std::vector<std::string>{"Erreur N°  51\noups"});
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].flags, vbCritical);
        EXPECT_EQ(h.boxes()[0].title, "Tamervila");
        EXPECT_TRUE(f.Visible());
        EXPECT_TRUE(f.Loaded());
        EXPECT_EQ(std::count(f.faits.begin(), f.faits.end(), c.handler), 0);

        // Usable: the same gesture, the fault gone, runs its handler.
        f.panne.clear();
        if (f.ActiveControl() == &f.Text2) f.Text1.SetFocus();
        c.geste(f);
        EXPECT_EQ(std::count(f.faits.begin(), f.faits.end(), c.handler), 1);
        EXPECT_EQ(h.boxes().size(), 1u);
        if (f.Loaded()) f.Unload();
    }
}

// The number told: an error's own (database, file, window layer), else 51; a lack of
// memory is 7 and a file-system error is numbered as the file errors are.
TEST(Evenements, The_number_told_is_the_errors_own_or_a_fixed_one) {
    struct Cas {
        const char* nom;
        std::function<void()> lever;
        const char* texte;
    };
    namespace fs = std::filesystem;
    const std::vector<Cas> cas = {
        {"engine", [] { throw rt::Erreur_numerotee(3260, "Base verrouillée par un autre utilisateur"); },
         "Erreur N°  3260\nBase verrouillée par un autre utilisateur"},
        {"file", [] { throw rt::Erreur_fichier(61, "Disque plein", "/tmp/x"); }, "Erreur N°  61\nDisque plein"},
        {"window layer", [] { throw Erreur(340, "L'élément 9 du groupe Text1 n'existe pas"); },
         "Erreur N°  340\nL'élément 9 du groupe Text1 n'existe pas"},
        {"file system",
         [] { throw fs::filesystem_error("copie", std::make_error_code(std::errc::no_space_on_device)); },
         "Erreur N°  61\nDisque plein"},
        {"memory", [] { throw std::bad_alloc(); }, "Erreur N°  7\nMémoire insuffisante"},
        {"other", [] { throw std::out_of_range("indice 26"); }, "Erreur N°  51\nindice 26"},
        {"not an exception", [] { throw 42; }, "Erreur N°  51\nErreur inconnue"},
    };
    // The unexpected ones (51) are also written to the program folder's log.
    const test_commun::Dossier_jetable jetable("imprevus_");
    const fs::path& dossier = jetable.chemin();
    rt::Dossier_journal_imprevus(dossier);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Headless h;
        Fautive f;
        f.Show();
        f.panne = "Click";
        f.lever = c.lever;
        f.Image1.User_click();
        EXPECT_EQ(Textes(h), std::vector<std::string>{c.texte});
        EXPECT_TRUE(f.Visible());
    }
    rt::Dossier_journal_imprevus({});
    std::ifstream journal(dossier / rt::Nom_journal_imprevus);
    std::vector<std::string> entrees;
    for (std::string ligne; std::getline(journal, ligne);)
        if (ligne.rfind("---- ", 0) == 0) {
            std::getline(journal, ligne);
            entrees.push_back(ligne);
        }
    EXPECT_EQ(entrees, (std::vector<std::string>{"std::out_of_range : indice 26", "int : "}));
}

// Inside a handler an error leaves every handler it crosses, up to the clerk's event,
// and is told once there: what the outer handler meant to do after the call is not done.
TEST(Evenements, An_error_crosses_the_handlers_it_leaves_and_is_told_once) {
    Headless h;
    Fautive f;
    bool suite = false;
    f.Grid1.Click = [&] {
        f.Image1.Click();  // the picture's handler, called as a procedure
        suite = true;
    };
    f.Show();
    f.panne = "Click";
    f.Grid1.User_click(1, 1);
    EXPECT_FALSE(suite);
    EXPECT_EQ(Textes(h), std::vector<std::string>{"Erreur N°  51\noups"});
    EXPECT_TRUE(f.Visible());
}

// A dialog opened from a handler is a level of its own: its error is told there and it
// stays open, its next click works, and the handler that opened it goes on once it is
// closed. A dialog whose load fails never shows: the error goes to the opener's handler.
TEST(Evenements, A_dialog_stays_open_after_its_error_and_a_failed_load_goes_to_the_opener) {
    Headless h;
    Fautive carte;
    std::vector<std::string> parcours;
    carte.Image1.Click = [&] {
        Fautive dialogue;
        dialogue.Show(vbModal);
        parcours.push_back("après le dialogue");
    };
    carte.Show();
    h.on_show("Fautive", [&](Form& w) {
        auto& d = dynamic_cast<Fautive&>(w);
        d.panne = "Click";
        d.Image1.Click();
        parcours.push_back(d.Visible() ? "dialogue ouvert" : "dialogue fermé");
        d.panne.clear();
        d.mnu_q.Click = [&d] { d.Unload(); };
        d.mnu_q.User_click();
    });
    carte.Image1.User_click();
    EXPECT_EQ(parcours, (std::vector<std::string>{"dialogue ouvert", "après le dialogue"}));
    EXPECT_EQ(Textes(h), std::vector<std::string>{"Erreur N°  51\noups"});

    struct Chargement_rate : Form {
        Chargement_rate() : Form("Chargement_rate") {}
        void Form_Load() override { throw rt::Erreur_numerotee(3043, "Erreur disque"); }
    };
    h.clear_boxes();
    parcours.clear();
    std::unique_ptr<Chargement_rate> garde;
    carte.Image1.Click = [&] {
        garde = std::make_unique<Chargement_rate>();
        garde->Show(vbModal);
        parcours.push_back("après le dialogue");
    };
    carte.Image1.User_click();
    EXPECT_TRUE(parcours.empty());
    EXPECT_FALSE(garde->Loaded());
    EXPECT_FALSE(garde->Visible());
    EXPECT_EQ(Textes(h), std::vector<std::string>{"Erreur N°  3043\nErreur disque"});
    EXPECT_TRUE(carte.Visible());
}

// The end of the program is never caught, from a window or from a dialog over it,
// nor is a test script that cannot be played.
TEST(Evenements, End_and_a_scripts_error_go_on_through_every_level) {
    Headless h;
    Fautive carte;
    carte.Show();
    carte.panne = "Click";
    carte.lever = [] { End(4); };
    try {
        carte.Image1.User_click();
        ADD_FAILURE() << "End was caught";
    } catch (const Fin_programme& e) {
        EXPECT_EQ(e.code, 4);
    }
    carte.panne = "Form_QueryUnload";
    EXPECT_THROW(carte.User_close(), Fin_programme);

    carte.panne.clear();
    carte.Image1.Click = [] {
        Fautive dialogue;
        dialogue.Show(vbModal);
    };
    h.on_show("Fautive", [](Form& w) {
        auto& d = dynamic_cast<Fautive&>(w);
        d.panne = "Click";
        d.lever = [] { End(); };
        d.Image1.User_click();
    });
    EXPECT_THROW(carte.Image1.User_click(), Fin_programme);

    carte.Image1.Click = [&carte] { carte.PopupMenu(carte.mnu_0); };
    h.choose("absent");
    EXPECT_THROW(carte.Image1.User_click(), Erreur_script);
    EXPECT_TRUE(h.boxes().empty());
}

// After an error the clerk gets the window back: the hourglass a handler left goes,
// and a key whose handler failed is not typed.
TEST(Evenements, After_an_error_the_pointer_is_normal_and_the_failed_key_is_not_typed) {
    Headless h;
    Fautive f;
    f.Image1.Click = [] {
        Screen.MousePointer(vbHourglass);
        throw std::runtime_error("long");
    };
    f.Show();
    f.Image1.User_click();
    EXPECT_EQ(Screen.MousePointer(), vbDefault);

    f.panne = "KeyPress";
    f.Text1.Type("ab");
    EXPECT_EQ(f.Text1.Text(), "");
    EXPECT_EQ(h.boxes().size(), 3u);
}

// The procedure run before each event of the clerk: before the first handler only,
// never inside one; what it throws is told and the handler does not run.
TEST(Evenements, The_procedure_before_each_event_runs_once_per_event_of_the_clerk) {
    Headless h;
    Fautive f;
    f.Grid1.Click = [&f] { f.Image1.Click(); };
    f.Show();
    int avant = 0;
    bool refuser = false;
    Avant_chaque_evenement([&] {
        ++avant;
        if (refuser) throw rt::Erreur_numerotee(3260, "Verrouillé");
    });
    // One event: the focus leaves the text box, the grid's click calls the picture's.
    f.Grid1.User_click(0, 0);
    EXPECT_EQ(avant, 1);
    auto clics = [&f] { return std::count(f.faits.begin(), f.faits.end(), "Click"); };
    EXPECT_EQ(clics(), 1);
    refuser = true;
    f.Grid1.User_click(1, 0);
    EXPECT_EQ(avant, 2);
    EXPECT_EQ(clics(), 1);
    EXPECT_EQ(Textes(h), std::vector<std::string>{"Erreur N°  3260\nVerrouillé"});
    Avant_chaque_evenement(nullptr);
}
