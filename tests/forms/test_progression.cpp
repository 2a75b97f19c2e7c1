// The progress window on the headless face: every window and its steps recorded, a
// scripted Cancel pressed where the window offers it, and an Annulation that leaves an
// event handler told to nobody.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/forms.h"

using namespace forms;

namespace {

using Noms = std::vector<std::string>;

// Work of two steps counting n units each; the units it got through.
int64_t Travail(Progression& p, int64_t n) {
    int64_t fait = 0;
    for (const char* nom : {"Lecture", "Écriture"}) {
        p.Etape(nom, n);
        for (int64_t i = 1; i <= n; ++i) {
            p.Avancer(i);
            ++fait;
        }
    }
    return fait;
}

}  // namespace

TEST(Progression, Headless_records_each_window_its_steps_and_what_they_reached) {
    Headless h;
    {
        Progression p("Exportation", true);
        EXPECT_EQ(Travail(p, 5), 10);
        EXPECT_FALSE(p.Annulee());
        ASSERT_EQ(h.progressions().size(), 1u);
        EXPECT_FALSE(h.progressions()[0].fermee);
    }
    {
        Progression q("Sauvegarde");
        q.Etape("Copie du dossier");
    }
    const auto& v = h.progressions();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].titre, "Exportation");
    EXPECT_TRUE(v[0].annulable);
    EXPECT_EQ(v[0].noms_etapes(), (Noms{"Lecture", "Écriture"}));
    EXPECT_EQ(v[0].etapes[1].total, 5);
    EXPECT_EQ(v[0].etapes[1].fait, 5);
    EXPECT_TRUE(v[0].fermee);
    EXPECT_FALSE(v[0].annulee);
    EXPECT_EQ(v[1].titre, "Sauvegarde");
    EXPECT_FALSE(v[1].annulable);
    EXPECT_EQ(v[1].noms_etapes(), (Noms{"Copie du dossier"}));
    EXPECT_EQ(v[1].etapes[0].total, 0);
    EXPECT_TRUE(v[1].fermee);
}

TEST(Progression, A_scripted_cancel_stops_the_work_at_its_step_only_where_cancel_is_offered) {
    struct Cas {
        bool annulable;
        std::string etape;
        int64_t apres;
        int64_t fait_attendu;  // -1: the work was cancelled after this many units
        int64_t fait_avant_annulation;
    };
    for (const Cas& c : std::vector<Cas>{
             {true, "Lecture", 0, -1, 0},    // as the step starts: the first Avancer throws
             {true, "Écriture", 3, -1, 12},  // during the second step, as its third unit is reported
             {false, "Écriture", 3, 20, 0},  // no Cancel in this window: the work goes on
             {true, "Absente", 0, 20, 0},    // a step the work never reaches
         }) {
        SCOPED_TRACE(c.etape + (c.annulable ? " annulable" : " sans annulation"));
        Headless h;
        h.cancel_at(c.etape, c.apres);
        int64_t fait = 0;
        bool annulee = false;
        try {
            Progression p("Travail", c.annulable);
            for (const char* nom : {"Lecture", "Écriture"}) {
                p.Etape(nom, 10);
                for (int64_t i = 1; i <= 10; ++i) {
                    p.Avancer(i);
                    ++fait;
                }
            }
        } catch (const Annulation&) {
            annulee = true;
        }
        if (c.fait_attendu < 0) {
            EXPECT_TRUE(annulee);
            EXPECT_EQ(fait, c.fait_avant_annulation);
            EXPECT_TRUE(h.progressions()[0].annulee);
        } else {
            EXPECT_FALSE(annulee);
            EXPECT_EQ(fait, c.fait_attendu);
            EXPECT_FALSE(h.progressions()[0].annulee);
        }
        EXPECT_TRUE(h.progressions()[0].fermee);
    }
}

TEST(Progression, A_cancel_is_pressed_once_in_the_next_window_reaching_its_step) {
    Headless h;
    h.cancel_at("Lecture");
    Progression sans("Contrôle");  // no Cancel: the press is taken and lost
    sans.Etape("Lecture", 2);
    EXPECT_NO_THROW(sans.Avancer(1));
    Progression avec("Contrôle", true);
    avec.Etape("Lecture", 2);
    EXPECT_NO_THROW(avec.Avancer(1));
    EXPECT_FALSE(avec.Annulee());
}

TEST(Progression, Cancel_withdrawn_before_a_step_no_longer_stops_the_work) {
    Headless h;
    h.cancel_at("Enregistrement", 1);
    Progression p("Importation", true);
    p.Etape("Lecture", 3);
    p.Avancer(3);
    p.Annulable(false);
    p.Etape("Enregistrement", 3);
    for (int64_t i = 1; i <= 3; ++i) EXPECT_NO_THROW(p.Avancer(i));
    const Progression_vue& v = h.progressions()[0];
    EXPECT_TRUE(v.etapes[0].annulable);
    EXPECT_FALSE(v.etapes[1].annulable);
    EXPECT_FALSE(v.annulee);

    // A Cancel chosen just before it was withdrawn is dropped.
    Progression q("Impression", true);
    q.Etape("Mise en page", 2);
    q.Annuler();
    q.Annulable(false);
    q.Etape("Impression des pages", 2);
    EXPECT_NO_THROW(q.Avancer(1));
    EXPECT_FALSE(q.Annulee());
}

class Fenetre_travail : public Form {
public:
    CommandButton Command1{*this, "Command1"};
    bool apres = false;
    Fenetre_travail() : Form("Fenetre_travail") {
        Command1.Click = [this] {
            Screen.MousePointer(vbHourglass);
            Progression p("Impression", true);
            p.Etape("Mise en page", 3);
            p.Avancer(1);
            apres = true;
        };
    }
};

TEST(Progression, A_cancel_that_leaves_a_handler_is_told_to_nobody_and_gives_the_pointer_back) {
    Headless h;
    h.cancel_at("Mise en page", 1);
    Fenetre_travail f;
    f.Show();
    f.Command1.User_click();
    EXPECT_FALSE(f.apres);
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_EQ(Screen.MousePointer(), vbDefault);
    EXPECT_TRUE(f.Visible());
    // The next event of the window runs as always.
    f.Command1.User_click();
    EXPECT_TRUE(f.apres);
    f.Unload();
}
