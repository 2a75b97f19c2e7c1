// The clerk's edits of a box, as on any desktop: a click from another box into a
// box of a fixed form (a date, a year) enters it whole; a cut is the clerk's own
// edit, which the box's rules answer as they answer Delete; a key that cannot go
// in is told by the beep; Ctrl+Z undoes the clerk's edits and Ctrl+Y redoes
// them; a triple click chooses the whole text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

using namespace forms;

namespace {

// A window of a surname, a date, a year, a year of digits, an amount, digits and
// a letter's body, each with its rule, the focus on the first box when shown.
class Fiche : public Form {
public:
    TextBox Prenom{*this, "Text1"}, Nom{*this, "Text2"}, Date{*this, "Text3"}, Annee{*this, "Text4"},
        Exercice{*this, "Text5"}, Montant{*this, "Text6"}, Code{*this, "Text7"}, Corps{*this, "Text8"};
    int sauvegardes = 0;
    // `premiere`: the box that has the focus when the window opens (its first, else).
    explicit Fiche(bool droite_gauche = false, TextBox Fiche::*premiere = nullptr) : Form("Fiche") {
        int y = 120;
        for (TextBox* b : Ordre()) {
            b->Move(120, y, 3000, 315);
            b->RightToLeft(droite_gauche);
            y += 450;
        }
        Corps.Move(120, y, 4500, 900);
        Corps.MultiLine(true);
        Regle_majuscules(Nom);
        Regle_date(Date, Message_si_invalide::Aucun);
        Regle_annee(Annee);
        Annee.MaxLength(4);
        Regle_chiffres(Exercice);
        Exercice.MaxLength(4);
        Exercice.Forme_fixe(true);
        Regle_montant(Montant, "Montant");
        Regle_chiffres(Code);
        Code.MaxLength(6);
        if (premiere) (this->*premiere).SetFocus();
        Show();
    }
    // The boxes of one line, in the order they are read.
    std::vector<TextBox*> Ordre() { return {&Prenom, &Nom, &Date, &Annee, &Exercice, &Montant, &Code}; }
};

// Keys of a clerk in the box that has the focus: '\b' Backspace, '\x7f' Delete,
// U (Ctrl+Z), R (Ctrl+Y), S (Ctrl+Shift+Z), X (the cut, Ctrl+X); any other
// character typed. Ctrl with a letter sends its control character too, as the
// keyboard does.
constexpr char U = '\x1a', R = '\x19', S = '\x1c', X = '\x18';
void Touches(Form& f, const std::string& touches) {
    for (char c : touches) {
        switch (c) {
            case '\b':
                f.Key_down(vbKeyBack);
                f.Press(8);
                break;
            case '\x7f': f.Key_down(vbKeyDelete); break;
            case U:
                f.Key_down(vbKeyZ, vbCtrlMask);
                f.Press(26);
                break;
            case R:
                f.Key_down(vbKeyY, vbCtrlMask);
                f.Press(25);
                break;
            case S:
                f.Key_down(vbKeyZ, vbCtrlMask | vbShiftMask);
                f.Press(26);
                break;
            case X:
                if (auto* t = dynamic_cast<TextBox*>(f.ActiveControl())) t->Couper();
                break;
            default: f.Press(static_cast<unsigned char>(c));
        }
    }
}

// How the focus comes into a box of the Fiche before the clerk's first gesture.
enum class Venue { Ouverture, Tab, Maj_tab, Entree, Refus, Refus_apres_clic, Code, Clic_ailleurs };

// The focus brought into b by `venue`, the boxes read in their order (Tab and Enter):
// from the box before it or after it, a refusal (after the clerk had clicked into
// it), the window's code; from another box, the focus left on the first box, for
// the click to bring it. The window opened with the focus in b: nothing.
void Amener(Fiche& f, TextBox& b, Venue venue) {
    const std::vector<TextBox*> ordre = f.Ordre();
    Ordre_saisie(f, std::vector<Control*>(ordre.begin(), ordre.end()));
    const auto ici = std::find(ordre.begin(), ordre.end(), &b) - ordre.begin();
    switch (venue) {
        case Venue::Ouverture: break;
        case Venue::Tab:
            ordre[ici - 1]->SetFocus();
            f.Key_down(vbKeyTab);
            break;
        case Venue::Maj_tab:
            ordre[ici + 1]->SetFocus();
            f.Key_down(vbKeyTab, vbShiftMask);
            break;
        case Venue::Entree:
            ordre[ici - 1]->SetFocus();
            f.Key_down(vbKeyReturn);
            f.Press(13);
            break;
        case Venue::Refus:
            f.Prenom.SetFocus();
            Refuser(b, "Saisie incomplète", vbCritical, "ATTENTION");
            break;
        case Venue::Refus_apres_clic:
            // The clerk clicked into it, then Enter refused the entry there.
            b.User_click(1);
            b.User_click(1);
            Refuser(b, "Saisie incomplète", vbCritical, "ATTENTION");
            break;
        case Venue::Code:
            f.Prenom.SetFocus();
            b.SetFocus();
            break;
        case Venue::Clic_ailleurs: f.Prenom.SetFocus(); break;
    }
}

// How the clerk corrects a part of a date or a year: a click after it and
// Backspace, a click before it and Delete, a double click on it (typed over, or
// cut first), a drag over it.
enum class Correction { Clic_retour, Clic_suppr, Double_clic, Double_clic_coupe, Glisse };

// The part [d, e[ of `faux`, in b, corrected by `correction` where the clerk
// clicks (the focus in b or in another box) and `part` typed: the gesture must
// choose what the clerk means.
void Corriger(Fiche& f, TextBox& b, Correction correction, int d, int e, const std::string& faux, const std::string& part,
              const std::string& ou) {
    const int m = (d + e) / 2;
    switch (correction) {
        case Correction::Clic_retour:
            b.User_click(e);
            EXPECT_EQ(b.SelStart(), e) << ou;
            EXPECT_EQ(b.SelLength(), 0) << ou;
            Touches(f, std::string(static_cast<std::size_t>(e - d), '\b'));
            break;
        case Correction::Clic_suppr:
            b.User_click(d);
            EXPECT_EQ(b.SelStart(), d) << ou;
            EXPECT_EQ(b.SelLength(), 0) << ou;
            Touches(f, std::string(static_cast<std::size_t>(e - d), '\x7f'));
            break;
        case Correction::Double_clic:
        case Correction::Double_clic_coupe:
            // The double click's first press, then the double click; the part
            // typed over, or cut first (Shift+Delete).
            ASSERT_TRUE(b.User_press(m)) << ou;
            b.User_mouse_up();
            b.User_dblclick(m);
            EXPECT_EQ(b.SelText(), faux.substr(static_cast<std::size_t>(d), part.size())) << ou;
            if (correction == Correction::Double_clic_coupe) Touches(f, std::string(1, X));
            break;
        case Correction::Glisse:
            ASSERT_TRUE(b.User_press(d)) << ou;
            b.User_drag(e);
            b.User_mouse_up();
            EXPECT_EQ(b.SelText(), faux.substr(static_cast<std::size_t>(d), part.size())) << ou;
            break;
    }
    EXPECT_EQ(f.ActiveControl(), &b) << ou;
    Touches(f, part);
}

// A date and two kinds of year, each with its parts.
struct Valeur_fixe {
    TextBox Fiche::*boite;
    const char* fenetre;  // what the window put there
    std::string voulu;    // what the clerk means
    std::vector<std::pair<int, int>> parties;
};
const Valeur_fixe Valeurs_fixes[] = {
    {&Fiche::Date, "16/12/2026", "19/03/2025", {{0, 2}, {3, 5}, {6, 10}}},
    {&Fiche::Annee, "2026", "2025", {{0, 4}}},
    {&Fiche::Exercice, "2026", "2025", {{0, 4}}},
};
constexpr Correction Corrections[] = {Correction::Clic_retour, Correction::Clic_suppr, Correction::Double_clic,
                                      Correction::Double_clic_coupe, Correction::Glisse};

// The value, its part [d, e[ one less (its last digit), typed by the keys or pasted.
enum class Frappe { Touches, Collage };
std::string Faux(const std::string& voulu, int e) {
    std::string faux = voulu;
    --faux[static_cast<std::size_t>(e - 1)];
    return faux;
}
std::string Partie(const std::string& voulu, int d, int e) {
    return voulu.substr(static_cast<std::size_t>(d), static_cast<std::size_t>(e - d));
}

// The box left by Tab keeps the value meant.
void Quittee_garde(Fiche& f, TextBox& b, const std::string& voulu, const std::string& ou) {
    f.Key_down(vbKeyTab);
    EXPECT_NE(f.ActiveControl(), &b) << ou;
    EXPECT_EQ(b.Text(), voulu) << ou;
}
void Taper_ou_coller(Fiche& f, TextBox& b, Frappe frappe, const std::string& valeur) {
    if (frappe == Frappe::Touches) {
        std::string chiffres = valeur;
        std::erase(chiffres, '/');
        Touches(f, chiffres);
    } else {
        b.Paste(valeur);
    }
}

}  // namespace

// The clerk's first click or double click into a date or a year, since it got the
// focus, chooses its whole value, however the focus came: the window's opening,
// Tab, Shift+Tab, Enter, a refusal (also where the clerk had clicked into the box
// already), the window's code, a click from another box. What is typed then
// replaces it (a receipt opened on today's date, clicked into and typed over,
// keeps the date typed). A press that becomes a drag chooses what it covers.
// Once the clerk has clicked into it, a click puts the caret where it falls and a
// double click chooses the part under the pointer. A name or an amount keeps the
// caret where the click falls, and its double click the word, however the focus came.
TEST(Edition, The_first_click_into_a_date_or_a_year_takes_it_whole_however_the_focus_came) {
    enum class Geste { Clic, Double_clic, Glisse };
    struct Cas {
        TextBox Fiche::*boite;
        const char* texte;
        bool entiere;      // the first click or double click chooses the whole text
        const char* tape;  // typed after a click at 3 (the whole value for a box of a fixed form)
        const char* apres;
    };
    const Cas cas[] = {
        {&Fiche::Date, "16/12/2026", true, "20032025", "20/03/2025"},
        {&Fiche::Annee, "2026", true, "2025", "2025"},
        {&Fiche::Exercice, "2026", true, "2025", "2025"},
        {&Fiche::Nom, "BENALI", false, "K", "BENKALI"},
        {&Fiche::Montant, "1500", false, "7", "15070"},
    };
    const Venue venues[] = {Venue::Ouverture, Venue::Tab,  Venue::Maj_tab, Venue::Entree,
                            Venue::Refus,     Venue::Refus_apres_clic, Venue::Code, Venue::Clic_ailleurs};
    for (const bool droite_gauche : {false, true})
        for (const Cas& c : cas)
            for (const Venue venue : venues)
                for (const Geste geste : {Geste::Clic, Geste::Double_clic, Geste::Glisse})
                    for (const int place : {0, 3, static_cast<int>(std::string(c.texte).size())}) {
                        const std::string ou = std::string(c.texte) + " venue " + std::to_string(static_cast<int>(venue)) +
                                               " geste " + std::to_string(static_cast<int>(geste)) + " à la place " +
                                               std::to_string(place) + (droite_gauche ? " (arabe)" : "");
                        Headless h;
                        h.answer(vbOK);
                        // The window opens with the focus in the box, as a receipt opens on its date.
                        TextBox Fiche::*premiere = venue == Venue::Ouverture ? c.boite : &Fiche::Prenom;
                        Fiche f(droite_gauche, premiere);
                        TextBox& b = f.*c.boite;
                        b.Text(c.texte);
                        Amener(f, b, venue);
                        ASSERT_EQ(f.ActiveControl(), venue == Venue::Clic_ailleurs ? &f.Prenom : &b) << ou;
                        const int n = static_cast<int>(std::string(c.texte).size());
                        switch (geste) {
                            case Geste::Clic: b.User_click(place); break;
                            case Geste::Double_clic: b.User_dblclick(place); break;
                            case Geste::Glisse:
                                // Pressed at the place, dragged to the end (to the start from the end).
                                ASSERT_TRUE(b.User_press(place)) << ou;
                                b.User_drag(place == n ? 0 : n);
                                b.User_mouse_up();
                                break;
                        }
                        ASSERT_EQ(f.ActiveControl(), &b) << ou;
                        if (geste == Geste::Glisse) {
                            EXPECT_EQ(b.SelStart(), place == n ? 0 : place) << ou;
                            EXPECT_EQ(b.SelLength(), place == n ? n : n - place) << ou;
                            continue;
                        }
                        if (c.entiere) {
                            EXPECT_EQ(b.SelStart(), 0) << ou;
                            EXPECT_EQ(b.SelText(), c.texte) << ou;
                            h.reset_beeps();
                            Touches(f, c.tape);
                            EXPECT_EQ(b.Text(), c.apres) << ou;
                            EXPECT_EQ(h.beeps(), 0) << ou;
                            // Clicked into, a click puts the caret where it falls, and a
                            // double click (its first press, then the double click) the part.
                            b.User_click(place);
                            EXPECT_EQ(b.SelStart(), place) << ou;
                            EXPECT_EQ(b.SelLength(), 0) << ou;
                            ASSERT_TRUE(b.User_press(1));
                            b.User_mouse_up();
                            b.User_dblclick(1);
                            EXPECT_EQ(b.SelText(), b.genre() == TextBox::Genre::Date ? "20" : c.apres) << ou;
                        } else if (geste == Geste::Clic) {
                            EXPECT_EQ(b.SelStart(), place) << ou;
                            EXPECT_EQ(b.SelLength(), 0) << ou;
                            if (place == 3) {
                                Touches(f, c.tape);
                                EXPECT_EQ(b.Text(), c.apres) << ou;
                            }
                        } else {
                            EXPECT_EQ(b.SelText(), c.texte) << ou;  // the word: the name, the amount
                        }
                    }

    // The month of a date chosen by a drag begun from another box, and typed over;
    // by a double click, the date chosen whole first (from another box), then the
    // month once the box was clicked into.
    for (const bool double_clic : {false, true}) {
        Headless h;
        Fiche f;
        f.Date.Text("20/03/2025");
        f.Prenom.SetFocus();
        if (double_clic) {
            f.Date.User_dblclick(4);
            EXPECT_EQ(f.Date.SelText(), "20/03/2025");
            ASSERT_TRUE(f.Date.User_press(4));
            f.Date.User_mouse_up();
            f.Date.User_dblclick(4);
        } else {
            ASSERT_TRUE(f.Date.User_press(3));
            EXPECT_EQ(f.Date.SelLength(), 10);  // pressed, not yet dragged: the whole date
            f.Date.User_drag(3);                 // the hand still there
            EXPECT_EQ(f.Date.SelLength(), 10);
            f.Date.User_drag(5);
        }
        EXPECT_EQ(f.Date.SelText(), "03") << double_clic;
        Touches(f, "04");
        EXPECT_EQ(f.Date.Text(), "20/04/2025") << double_clic;
    }

    // The date put again by the window after the clerk clicked into it: the next
    // click chooses the whole of it again.
    Headless h;
    Fiche f;
    f.Date.Text("16/12/2026");
    f.Date.User_click(4);
    f.Date.User_click(4);
    ASSERT_EQ(f.Date.SelLength(), 0);
    f.Date.Text("17/12/2026");
    f.Date.User_click(4);
    EXPECT_EQ(f.Date.SelText(), "17/12/2026");
    // A second double click, the box clicked into: the month.
    ASSERT_TRUE(f.Date.User_press(4));
    f.Date.User_mouse_up();
    f.Date.User_dblclick(4);
    EXPECT_EQ(f.Date.SelText(), "12");
    Touches(f, "01");
    EXPECT_EQ(f.Date.Text(), "17/01/2026");
}

// A date or a year the clerk has typed (by the keys, by a paste) is corrected where
// the clerk clicks, however the focus came before: a click on a part puts the caret
// there (Backspace or Delete then take that part out, and it is typed again), a
// double click chooses the part (typed over, or cut first) and a drag what it
// covers, and what is typed then replaces it. The box, left, keeps the date meant:
// the expense pasted "20032025" is dated 20/04/2025, the beneficiary is not saved
// without his birth date ("07/" left by a double click that chose the whole date,
// then emptied as invalid).
TEST(Edition, A_date_or_a_year_the_clerk_typed_is_corrected_where_the_clerk_clicks) {
    const Venue venues[] = {Venue::Ouverture, Venue::Tab, Venue::Maj_tab, Venue::Entree,
                            Venue::Refus,     Venue::Refus_apres_clic, Venue::Code, Venue::Clic_ailleurs};
    for (const bool droite_gauche : {false, true})
        for (const Valeur_fixe& c : Valeurs_fixes)
            for (const auto& [d, e] : c.parties)
                for (const Venue venue : venues)
                    for (const Frappe frappe : {Frappe::Touches, Frappe::Collage})
                        for (const Correction correction : Corrections) {
                            // Typed with the part wrong: its last digit one less.
                            const std::string faux = Faux(c.voulu, e);
                            const std::string part = Partie(c.voulu, d, e);
                            const std::string ou = faux + " corrigé en " + c.voulu + " sur [" + std::to_string(d) + ", " +
                                                   std::to_string(e) + "[ venue " + std::to_string(static_cast<int>(venue)) +
                                                   " frappe " + std::to_string(static_cast<int>(frappe)) + " correction " +
                                                   std::to_string(static_cast<int>(correction)) + (droite_gauche ? " (arabe)" : "");
                            Headless h;
                            h.answer(vbOK);
                            Fiche f(droite_gauche, venue == Venue::Ouverture ? c.boite : &Fiche::Prenom);
                            TextBox& b = f.*c.boite;
                            b.Text(c.fenetre);
                            Amener(f, b, venue);
                            // From another box, the click that brings the focus takes the whole
                            // value; so does the first click into the box the window opened on.
                            if (venue == Venue::Clic_ailleurs || venue == Venue::Ouverture) b.User_click(2);
                            ASSERT_EQ(f.ActiveControl(), &b) << ou;
                            ASSERT_EQ(b.SelLength(), static_cast<int>(std::string(c.fenetre).size())) << ou;
                            Taper_ou_coller(f, b, frappe, faux);
                            ASSERT_EQ(b.Text(), faux) << ou;
                            Corriger(f, b, correction, d, e, faux, part, ou);
                            EXPECT_EQ(b.Text(), c.voulu) << ou;
                            Quittee_garde(f, b, c.voulu, ou);
                        }

    // The clerk's work that is no typing: a cut, a key undone, a paste of the very
    // text the box holds; after it a click falls where it is made. A key the box
    // refuses changes nothing: the click still takes it whole.
    struct Travail {
        const char* quoi;
        TextBox Fiche::*boite;
        const char* texte;
        std::function<void(Fiche&, TextBox&)> faire;
        bool entiere;
    };
    const Travail travaux[] = {
        {"un couper", &Fiche::Date, "16/12/2026",
         [](Fiche& f, TextBox&) {
             f.Key_down(vbKeyHome);
             f.Key_down(vbKeyRight, vbShiftMask);
             f.Key_down(vbKeyRight, vbShiftMask);
             Touches(f, std::string(1, X));
         },
         false},
        {"une touche défaite", &Fiche::Annee, "2026", [](Fiche& f, TextBox&) { Touches(f, std::string("7") + U); }, false},
        {"un collage du texte tenu", &Fiche::Annee, "2026", [](Fiche&, TextBox& b) { b.Paste("2026"); }, false},
        {"une touche refusée", &Fiche::Exercice, "2026",
         [](Fiche& f, TextBox&) {
             f.Key_down(vbKeyEnd);
             Touches(f, "A");  // digits only
         },
         true},
    };
    for (const Travail& t : travaux) {
        Headless h;
        Fiche f;
        TextBox& b = f.*t.boite;
        b.Text(t.texte);
        Amener(f, b, Venue::Tab);
        t.faire(f, b);
        const std::string apres = b.Text();
        ASSERT_EQ(apres != t.texte, std::string(t.quoi) == "un couper") << t.quoi;
        b.User_click(2);
        if (t.entiere) {
            EXPECT_EQ(b.SelText(), apres) << t.quoi;
        } else {
            EXPECT_EQ(b.SelStart(), 2) << t.quoi;
            EXPECT_EQ(b.SelLength(), 0) << t.quoi;
        }
    }
    // What the clerk typed, then a text the window puts, or the entry saved and left
    // shown (the text is the window's): the first click takes it whole again.
    for (const bool sauvee : {false, true}) {
        Headless h;
        Fiche f;
        Amener(f, f.Date, Venue::Tab);
        Touches(f, "19032025");
        f.Date.User_click(4);
        ASSERT_EQ(f.Date.SelLength(), 0);
        if (sauvee)
            f.Saisie_enregistree();
        else
            f.Date.Text("20/03/2025");
        f.Date.User_click(4);
        EXPECT_EQ(f.Date.SelText(), sauvee ? "19/03/2025" : "20/03/2025") << sauvee;
    }
}

// How the focus leaves a box the clerk typed in: Tab, Enter, a click into the next
// box, a save the window refuses (its message, the focus on a box further on).
enum class Depart { Tab, Entree, Clic_suivante, Refus_ailleurs };
// How it comes back: by the correction's own click from the other box, or by Shift+Tab.
enum class Retour { Clic, Maj_tab };

// The focus out of b by `depart`, in the entry read in its order (Amener wired it).
void Partir(Fiche& f, TextBox& b, Depart depart) {
    const std::vector<TextBox*> ordre = f.Ordre();
    TextBox& suivante = **(std::find(ordre.begin(), ordre.end(), &b) + 1);
    switch (depart) {
        case Depart::Tab: f.Key_down(vbKeyTab); break;
        case Depart::Entree:
            f.Key_down(vbKeyReturn);
            f.Press(13);
            break;
        case Depart::Clic_suivante: suivante.User_click(0); break;
        case Depart::Refus_ailleurs: Refuser(f.Code, "Saisie incomplète", vbCritical, "ATTENTION"); break;
    }
}

// Back into b by Shift+Tab, from wherever the focus went, as many times as it takes.
void Revenir_par_maj_tab(Fiche& f, TextBox& b) {
    for (int i = 0; i < 10 && f.ActiveControl() != &b; ++i) f.Key_down(vbKeyTab, vbShiftMask);
}

// What the clerk typed stays the clerk's until the window puts a text: a date or a
// year typed (or pasted), left by Tab, Enter, a click into the next box or a save
// refused, the next box typed in, then come back to by a click or by Shift+Tab, is
// corrected where the clerk clicks (the birth date typed 05/08/1980, the birthplace
// typed, the month double-clicked and "07" typed is 05/07/1980, never "07/", which
// its check empties as the box is left, so that the card was saved without it).
// What the window put (at its opening, after the clerk's work saved) is still taken
// whole by the first click however the focus left and came back.
TEST(Edition, A_date_or_a_year_typed_left_and_come_back_to_is_corrected_where_the_clerk_clicks) {
    const Depart departs[] = {Depart::Tab, Depart::Entree, Depart::Clic_suivante, Depart::Refus_ailleurs};
    for (const bool droite_gauche : {false, true})
        for (const Valeur_fixe& c : Valeurs_fixes)
            for (const auto& [d, e] : c.parties)
                for (const Frappe frappe : {Frappe::Touches, Frappe::Collage})
                    for (const Depart depart : departs)
                        for (const Retour retour : {Retour::Clic, Retour::Maj_tab})
                            for (const Correction correction : Corrections) {
                                const std::string faux = Faux(c.voulu, e);
                                const std::string part = Partie(c.voulu, d, e);
                                const std::string ou = faux + " corrigé en " + c.voulu + " sur [" + std::to_string(d) + ", " +
                                                       std::to_string(e) + "[ départ " + std::to_string(static_cast<int>(depart)) +
                                                       " retour " + std::to_string(static_cast<int>(retour)) + " frappe " +
                                                       std::to_string(static_cast<int>(frappe)) + " correction " +
                                                       std::to_string(static_cast<int>(correction)) + (droite_gauche ? " (arabe)" : "");
                                Headless h;
                                h.answer(vbOK);
                                Fiche f(droite_gauche);
                                TextBox& b = f.*c.boite;
                                b.Text(c.fenetre);
                                Amener(f, b, Venue::Tab);
                                Taper_ou_coller(f, b, frappe, faux);
                                ASSERT_EQ(b.Text(), faux) << ou;
                                Partir(f, b, depart);
                                ASSERT_NE(f.ActiveControl(), &b) << ou;
                                ASSERT_EQ(b.Text(), faux) << ou;
                                // The box the focus went to typed in, as the clerk goes on.
                                Touches(f, "7");
                                if (retour == Retour::Maj_tab) {
                                    Revenir_par_maj_tab(f, b);
                                    ASSERT_EQ(f.ActiveControl(), &b) << ou;
                                    EXPECT_EQ(b.SelText(), faux) << ou;  // entered by the keys: the whole value
                                }
                                Corriger(f, b, correction, d, e, faux, part, ou);
                                EXPECT_EQ(b.Text(), c.voulu) << ou;
                                Quittee_garde(f, b, c.voulu, ou);
                            }

    // The window's text, the clerk clicked into it or not, or the clerk's saved: the
    // first click or double click after the focus left and came back takes it whole.
    for (const Valeur_fixe& c : Valeurs_fixes)
        for (const int avant : {0, 1, 2})  // as the window put it, clicked into, the clerk's saved
            for (const Depart depart : departs)
                for (const bool double_clic : {false, true}) {
                    const std::string ou = std::string(c.fenetre) + " " + std::to_string(avant) + " départ " +
                                           std::to_string(static_cast<int>(depart)) + (double_clic ? " double clic" : " clic");
                    Headless h;
                    h.answer(vbOK);
                    Fiche f;
                    TextBox& b = f.*c.boite;
                    b.Text(c.fenetre);
                    Amener(f, b, Venue::Tab);
                    if (avant == 1) b.User_click(1), b.User_click(1);
                    if (avant == 2) {
                        Taper_ou_coller(f, b, Frappe::Touches, c.voulu);
                        f.Saisie_enregistree();
                    }
                    const std::string tenu = b.Text();
                    Partir(f, b, depart);
                    ASSERT_NE(f.ActiveControl(), &b) << ou;
                    if (double_clic) {
                        ASSERT_TRUE(b.User_press(1)) << ou;
                        b.User_mouse_up();
                        b.User_dblclick(1);
                    } else {
                        b.User_click(1);
                    }
                    EXPECT_EQ(b.SelStart(), 0) << ou;
                    EXPECT_EQ(b.SelText(), tenu) << ou;
                }
}

// A value the window reshapes as its box is left (a year typed "24" that leaving
// makes "2024") is still the clerk's: the first click on return puts the caret
// where it falls, and leaving the window asks before it goes. A text the window
// puts in the box from elsewhere (another box's leaving), or an empty one as the
// box is left (a refusal), is the window's: the first click takes it whole.
TEST(Edition, A_value_the_window_reshapes_as_the_box_is_left_stays_the_clerks) {
    enum class Fenetre { Remise_en_forme, Videe, D_ailleurs };
    for (const Fenetre quoi : {Fenetre::Remise_en_forme, Fenetre::Videe, Fenetre::D_ailleurs}) {
        const int ou = static_cast<int>(quoi);
        Headless h;
        h.answer(vbNo);
        Fiche f;
        f.Exercice.LostFocus = [&f, quoi] {
            const std::string t = f.Exercice.Text();
            if (quoi == Fenetre::Remise_en_forme && t.size() == 2) f.Exercice.Text("20" + t);
            if (quoi == Fenetre::Videe && t.size() == 2) f.Exercice.Text("");
        };
        f.Montant.LostFocus = [&f, quoi] {
            if (quoi == Fenetre::D_ailleurs) f.Exercice.Text("2027");
        };
        f.Exercice.Text("2026");
        Amener(f, f.Exercice, Venue::Tab);
        Touches(f, quoi == Fenetre::D_ailleurs ? "2024" : "24");
        f.Key_down(vbKeyTab);  // to the amount
        if (quoi == Fenetre::D_ailleurs) f.Key_down(vbKeyTab);  // and on
        ASSERT_NE(f.ActiveControl(), &f.Exercice) << ou;
        const std::string tenu = f.Exercice.Text();
        EXPECT_EQ(tenu, quoi == Fenetre::Remise_en_forme ? "2024" : quoi == Fenetre::Videe ? "" : "2027") << ou;
        EXPECT_EQ(f.Saisie_en_cours(), quoi == Fenetre::Remise_en_forme) << ou;
        f.Exercice.User_click(4);
        if (quoi == Fenetre::Remise_en_forme) {
            EXPECT_EQ(f.Exercice.SelStart(), 4) << ou;
            EXPECT_EQ(f.Exercice.SelLength(), 0) << ou;
            Touches(f, "\b5");
            EXPECT_EQ(f.Exercice.Text(), "2025") << ou;
            // Leaving the window asks first: No keeps the work.
            f.User_close();
            EXPECT_TRUE(f.Loaded()) << ou;
            EXPECT_EQ(h.boxes().size(), 1u) << ou;
        } else {
            EXPECT_EQ(f.Exercice.SelStart(), 0) << ou;
            EXPECT_EQ(f.Exercice.SelText(), tenu) << ou;
        }
    }
}

// A paste the box has no room for changes nothing: the text, the history, the
// typed-work marks stay as they were, and a box the window filled is still taken
// whole by the first click, as after a key it refuses; the beep tells it.
TEST(Edition, A_paste_the_box_has_no_room_for_changes_nothing) {
    struct Cas {
        TextBox Fiche::*boite;
        const char* texte;
        bool fixe;
    };
    const Cas cas[] = {{&Fiche::Annee, "2026", true}, {&Fiche::Exercice, "2026", true}, {&Fiche::Code, "123456", false}};
    for (const Cas& c : cas) {
        Headless h;
        Fiche f;
        TextBox& b = f.*c.boite;
        b.Text(c.texte);
        Amener(f, b, Venue::Tab);
        f.Key_down(vbKeyEnd);
        h.reset_beeps();
        b.Paste("7");
        EXPECT_EQ(b.Text(), c.texte) << c.texte;
        EXPECT_EQ(h.beeps(), 1) << c.texte;
        EXPECT_FALSE(f.Saisie_en_cours()) << c.texte;
        EXPECT_FALSE(b.Annuler()) << c.texte;
        f.Key_down(vbKeyTab);
        b.User_click(2);
        if (c.fixe) {
            EXPECT_EQ(b.SelText(), c.texte) << c.texte;
        } else {
            EXPECT_EQ(b.SelStart(), 2) << c.texte;
        }
    }
}

// A box whose Change, run by a text the window puts while it answers the clerk's
// key there, unloads it (an element of an array) is left alone after: nothing of
// it is read or written, and a control made in its place (its memory taken again)
// is not taken for it: no work of the clerk's is seen in it, its history is its
// own, and the keys go nowhere. (Under AddressSanitizer, the box read after it was
// unloaded is seen as such.)
TEST(Edition, A_box_its_Change_unloads_is_left_alone_after) {
    for (const bool collee : {false, true}) {
        Headless h;
        Form f("F");
        Tableau<TextBox> boites(f, "Text1");
        boites.Load(0).Move(120, 120, 1500, 315);
        boites.Load(1).Move(120, 600, 1500, 315);
        TextBox* remplacante = nullptr;
        // Emptied, the box makes way for another, which the window fills (or the
        // clerk, by a paste: its history then holds the step).
        boites.Change = [&](int i) {
            if (i != 1 || !boites(1).Text().empty()) return;
            boites.Unload(1);
            remplacante = &boites.Load(2);
            remplacante->Move(120, 600, 1500, 315);
            if (collee)
                remplacante->Paste("CODE");
            else
                remplacante->Text("CODE");
        };
        // Enter in the second box: the window takes what it holds and empties it.
        boites.KeyPress = [&](int i, int& k) {
            if (i == 1 && k == 13) {
                k = 0;
                boites(1).Text("");
            }
        };
        f.Show();
        boites(1).SetFocus();
        Touches(f, "A1");
        f.Key_down(vbKeyReturn);
        f.Press(13);
        ASSERT_FALSE(boites.existe(1)) << collee;
        ASSERT_NE(remplacante, nullptr) << collee;
        EXPECT_EQ(f.touche_de(), nullptr) << collee;
        ASSERT_EQ(remplacante->Text(), "CODE") << collee;
        if (!collee) {
            EXPECT_FALSE(f.Saisie_en_cours());
            continue;
        }
        // The paste, undone: the box as it was made.
        remplacante->SetFocus();
        Touches(f, std::string(1, U));
        EXPECT_EQ(remplacante->Text(), "");
    }
}

// A box that a handler of the clerk's key or paste unloads (an element of an
// array) is left alone after, whatever the handler: Ctrl+Z or Ctrl+Y whose Change
// unloads it; a KeyPress or a KeyDown that unloads it without dropping the key; a
// key filter that unloads it during a paste. The key or what is left of the paste
// goes nowhere: never into a box made in its place (its memory taken again), whose
// text and selection stay as the window made them. (Under AddressSanitizer, the
// box read after it was unloaded is seen as such.)
TEST(Edition, A_box_a_handler_of_the_clerks_key_unloads_is_left_alone_after) {
    // A window that sees the keys first (KeyPreview) when `apercu` is given.
    class Fenetre : public Form {
    public:
        Fenetre() : Form("F") {}
        std::function<void()> apercu;

    protected:
        void Form_KeyPress(int&) override {
            if (apercu) apercu();
        }
    };
    // The key typed, or pasted, seen by the window first.
    enum class Geste { Annuler, Retablir, Touche, Touche_bas, Collage, Touche_vue_d_abord, Collage_vu_d_abord };
    for (const Geste geste : {Geste::Annuler, Geste::Retablir, Geste::Touche, Geste::Touche_bas, Geste::Collage,
                              Geste::Touche_vue_d_abord, Geste::Collage_vu_d_abord}) {
        const int ou = static_cast<int>(geste);
        Headless h;
        Fenetre f;
        Tableau<TextBox> boites(f, "Text1");
        boites.Load(0).Move(120, 120, 1500, 315);
        boites.Load(1).Move(120, 600, 1500, 315);
        TextBox* remplacante = nullptr;
        std::string tenu;
        bool armee = false;
        // The box makes way for another, which the window fills with the text the
        // box held then.
        auto remplacer = [&] {
            if (!armee || remplacante) return;
            tenu = boites(1).Text();
            boites.Unload(1);
            remplacante = &boites.Load(2);
            remplacante->Move(120, 600, 1500, 315);
            remplacante->Text(tenu);
        };
        boites.Change = [&](int i) {
            if (i == 1 && (geste == Geste::Annuler || geste == Geste::Retablir)) remplacer();
        };
        // The keys that reach the box made in its place: none of the clerk's is for it.
        int touches_de_la_remplacante = 0;
        boites.KeyPress = [&](int i, int&) {
            if (i == 2) ++touches_de_la_remplacante;
            if (i == 1 && (geste == Geste::Touche || geste == Geste::Collage)) remplacer();
        };
        boites.KeyDown = [&](int i, int&, int) {
            if (i == 2) ++touches_de_la_remplacante;
            if (i == 1 && geste == Geste::Touche_bas) remplacer();
        };
        if (geste == Geste::Touche_vue_d_abord || geste == Geste::Collage_vu_d_abord) {
            f.KeyPreview(true);
            f.apercu = [&] {
                if (!remplacante && f.ActiveControl() == &boites(1)) remplacer();
            };
        }
        f.Show();
        boites(1).Text("CODE");
        boites(1).SetFocus();
        // Undone, "CODE" comes back with the caret at its end; done again, "CODEX" with
        // the caret after the X; a key, a paste or Delete, at its start.
        if (geste == Geste::Annuler || geste == Geste::Retablir) {
            f.Key_down(vbKeyEnd);
            Touches(f, "X");
            if (geste == Geste::Retablir) Touches(f, std::string(1, U));
        } else {
            f.Key_down(vbKeyHome);
        }
        armee = true;
        switch (geste) {
            case Geste::Annuler: Touches(f, std::string(1, U)); break;
            case Geste::Retablir: Touches(f, std::string(1, R)); break;
            case Geste::Touche:
            case Geste::Touche_vue_d_abord: Touches(f, "X"); break;
            case Geste::Touche_bas: f.Key_down(vbKeyDelete); break;
            case Geste::Collage:
            case Geste::Collage_vu_d_abord: boites(1).Paste("XYZ"); break;
        }
        ASSERT_FALSE(boites.existe(1)) << ou;
        ASSERT_NE(remplacante, nullptr) << ou;
        EXPECT_EQ(f.touche_de(), nullptr) << ou;
        EXPECT_EQ(remplacante->Text(), geste == Geste::Retablir ? "CODEX" : "CODE") << ou;
        EXPECT_EQ(remplacante->SelStart(), 0) << ou;
        EXPECT_EQ(remplacante->SelLength(), 0) << ou;
        EXPECT_EQ(touches_de_la_remplacante, 0) << ou;
        EXPECT_FALSE(f.Saisie_en_cours()) << ou;
    }
}

// A cut is the clerk's edit: in a date the slashes stay in their places and the
// caret where the cut was, so that what is typed next takes the place of what
// went; the date left is the one the clerk meant. Every rule answers a cut as it
// answers Delete; a locked box, or one with nothing chosen, gives nothing.
TEST(Edition, A_cut_is_the_clerks_edit_and_a_date_keeps_its_shape) {
    struct Cas {
        TextBox Fiche::*boite;
        const char* texte;
        int debut, longueur;  // the part chosen
        const char* coupe;    // what the cut takes
        const char* apres_coupe;
        int caret;            // after the cut
        const char* tape;
        const char* apres;
    };
    const Cas cas[] = {
        {&Fiche::Date, "05/07/1980", 3, 2, "07", "05/19/80", 3, "08", "05/08/1980"},
        {&Fiche::Date, "20/03/2025", 3, 2, "03", "20/20/25", 3, "04", "20/04/2025"},
        {&Fiche::Date, "10/10/2010", 3, 1, "1", "10/02/010", 3, "1", "10/10/2010"},
        {&Fiche::Date, "20/03/2025", 6, 4, "2025", "20/03/", 6, "2026", "20/03/2026"},
        {&Fiche::Date, "20/03/2025", 0, 10, "20/03/2025", "", 0, "15062024", "15/06/2024"},
        {&Fiche::Date, "20/03/2025", 2, 2, "/0", "20/32/025", 2, "0", "20/03/2025"},
        {&Fiche::Montant, "1500.50", 4, 3, ".50", "1500", 4, ",7", "1500.7"},
        {&Fiche::Nom, "BENABDERAHMANE", 3, 5, "ABDER", "BENAHMANE", 3, "ali", "BENALIAHMANE"},
        {&Fiche::Code, "123456", 0, 2, "12", "3456", 0, "9a", "93456"},
    };
    for (const bool droite_gauche : {false, true})
        for (const Cas& c : cas) {
            const std::string ou = std::string(c.texte) + " " + std::to_string(c.debut) + "+" + std::to_string(c.longueur);
            Headless h;
            Fiche f(droite_gauche);
            TextBox& b = f.*c.boite;
            b.Text(c.texte);
            b.SetFocus();
            b.SelStart(c.debut);
            b.SelLength(c.longueur);
            EXPECT_EQ(b.Couper(), c.coupe) << ou;
            EXPECT_EQ(b.Text(), c.apres_coupe) << ou;
            EXPECT_EQ(b.SelStart(), c.caret) << ou;
            // The clerk's work (an empty box holds none).
            EXPECT_EQ(f.Saisie_en_cours(), !std::string(c.apres_coupe).empty()) << ou;
            Touches(f, c.tape);
            EXPECT_EQ(b.Text(), c.apres) << ou;
            // Leaving the box keeps the date meant.
            f.Prenom.SetFocus();
            EXPECT_EQ(b.Text(), c.apres) << ou;
            // Ctrl+Z takes the typing back, then the cut.
            b.SetFocus();
            Touches(f, std::string(1, U));
            EXPECT_EQ(b.Text(), c.apres_coupe) << ou;
            Touches(f, std::string(1, U));
            EXPECT_EQ(b.Text(), c.texte) << ou;
        }

    // Nothing chosen, or a locked box: nothing cut, the text kept.
    Headless h;
    Fiche f;
    f.Nom.Text("BENALI");
    f.Nom.SetFocus();
    f.Nom.SelStart(3);
    EXPECT_EQ(f.Nom.Couper(), "");
    f.Nom.SelStart(0);
    f.Nom.SelLength(3);
    f.Nom.Locked(true);
    EXPECT_EQ(f.Nom.Couper(), "");
    EXPECT_EQ(f.Nom.Text(), "BENALI");
    EXPECT_FALSE(f.Saisie_en_cours());
}

// A key that cannot go in (the box full, a character its rule refuses) is told
// by the beep; a key that goes in, or one the box takes as its own (the slash a
// date shows), is not. What a paste brings that the box refuses is told by one beep.
TEST(Edition, A_key_that_cannot_go_in_is_told_by_the_beep) {
    struct Cas {
        TextBox Fiche::*boite;
        const char* texte;
        int debut, longueur;
        const char* tape;
        const char* apres;
        int bips;
        bool collage = true;  // false: a paste of it is refused whole, in words
    };
    const Cas cas[] = {
        {&Fiche::Code, "123456", 3, 0, "7", "123456", 1},        // full
        {&Fiche::Code, "123456", 3, 1, "7", "123756", 0},        // a digit chosen: room for one
        {&Fiche::Code, "12", 2, 0, "a7", "127", 1},              // a letter in digits
        {&Fiche::Date, "16/12/2026", 5, 0, "20032025", "16/12/2026", 8},  // a full date, clicked into
        {&Fiche::Date, "16/12/2026", 0, 10, "20032025", "20/03/2025", 0},
        {&Fiche::Date, "20/03/", 6, 0, "2o25", "20/03/225", 1},  // the year takes digits only
        {&Fiche::Date, "20/03/", 6, 0, "2025-", "20/03/2025", 1},
        {&Fiche::Date, "20/0", 4, 0, "/", "20/0", 1},
        {&Fiche::Date, "20", 2, 0, "/", "20/", 0},               // the date's own slash
        {&Fiche::Montant, "12.5", 4, 0, ".", "12.5", 1, false},   // a second point
        {&Fiche::Montant, "12.50", 5, 0, "1", "12.50", 1, false}, // a third decimal
        {&Fiche::Montant, "12.50", 0, 5, ".5", ".5", 0},         // the point chosen goes with it
        {&Fiche::Annee, "2026", 4, 0, "1", "2026", 1},
        {&Fiche::Annee, "", 0, 0, "2a025", "2025", 1, false},
        {&Fiche::Nom, "", 0, 0, "ben ali", "BEN ALI", 0},
    };
    for (const Cas& c : cas) {
        const std::string ou = std::string(c.texte) + " " + std::to_string(c.debut) + "+" +
                               std::to_string(c.longueur) + " « " + c.tape + " »";
        Headless h;
        Fiche f;
        TextBox& b = f.*c.boite;
        b.Text(c.texte);
        b.SetFocus();
        b.SelStart(c.debut);
        b.SelLength(c.longueur);
        h.reset_beeps();
        Touches(f, c.tape);
        EXPECT_EQ(b.Text(), c.apres) << ou;
        EXPECT_EQ(h.beeps(), c.bips) << ou;
        // Pasted, the same text, told by one beep at most.
        if (!c.collage) continue;
        b.Text(c.texte);
        b.SelStart(c.debut);
        b.SelLength(c.longueur);
        h.reset_beeps();
        b.Paste(c.tape);
        EXPECT_EQ(b.Text(), c.apres) << ou << " collé";
        EXPECT_EQ(h.beeps(), c.bips > 0 ? 1 : 0) << ou << " collé";
    }
}

// Ctrl+Z undoes the clerk's edits of the box one by one, back to the text the
// window put last (the card's surname, a slip of the key typed over it: the
// surname comes back, and leaving saves the surname, not the slip); Ctrl+Y and
// Ctrl+Shift+Z redo them. A run of typed characters is one edit; a paste, a cut,
// Backspace and Delete each one. What is brought back keeps the box's rules (a
// date's slashes), is the clerk's work, and a text the window puts starts anew.
TEST(Edition, Ctrl_Z_undoes_the_clerks_edits_and_Ctrl_Y_redoes_them) {
    {
        Headless h;
        Fiche f;
        f.Nom.Text("BENABDERAHMANE");
        f.Nom.SetFocus();
        ASSERT_EQ(f.Nom.SelLength(), 14);
        Touches(f, "x");  // a slip of the key over the surname
        EXPECT_EQ(f.Nom.Text(), "X");
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Nom.Text(), "BENABDERAHMANE");
        EXPECT_EQ(f.Nom.SelText(), "BENABDERAHMANE");  // chosen as it was
        EXPECT_FALSE(f.Saisie_en_cours());
        Touches(f, std::string(1, U));  // nothing more to undo
        EXPECT_EQ(f.Nom.Text(), "BENABDERAHMANE");
        Touches(f, std::string(1, R));
        EXPECT_EQ(f.Nom.Text(), "X");
        EXPECT_TRUE(f.Saisie_en_cours());
        Touches(f, std::string(1, U));
        Touches(f, std::string(1, S));
        EXPECT_EQ(f.Nom.Text(), "X");
        EXPECT_EQ(h.beeps(), 0);
    }
    {
        // Each edit a step: a run typed, a paste, Backspace, a cut, Delete.
        Headless h;
        Fiche f;
        f.Nom.SetFocus();
        Touches(f, "ben");
        f.Nom.Paste(" ALI");
        Touches(f, "\b\b");
        f.Nom.SelStart(0);
        f.Nom.SelLength(1);
        f.Nom.Couper();
        f.Nom.SelStart(0);
        Touches(f, "\x7f");
        const std::vector<std::string> etapes = {"N A", "EN A", "BEN A", "BEN ALI", "BEN", ""};
        EXPECT_EQ(f.Nom.Text(), etapes.front());
        for (std::size_t i = 1; i < etapes.size(); ++i) {
            Touches(f, std::string(1, U));
            EXPECT_EQ(f.Nom.Text(), etapes[i]) << i;
        }
        for (std::size_t i = etapes.size() - 1; i-- > 0;) {
            Touches(f, std::string(1, R));
            EXPECT_EQ(f.Nom.Text(), etapes[i]) << i;
        }
        // A new edit after an undo: nothing to redo.
        Touches(f, std::string(1, U) + "K");
        EXPECT_EQ(f.Nom.Text(), "KEN A");
        Touches(f, std::string(1, R));
        EXPECT_EQ(f.Nom.Text(), "KEN A");
        // The window puts a text: a new history.
        f.Nom.Text("SAADI");
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Nom.Text(), "SAADI");
    }
    {
        // A date's month typed over, then undone: the date and its slashes as they were.
        Headless h;
        Fiche f;
        f.Date.Text("20/03/2025");
        f.Date.SetFocus();
        f.Date.SelStart(3);
        f.Date.SelLength(2);
        Touches(f, "04");
        EXPECT_EQ(f.Date.Text(), "20/04/2025");
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Date.Text(), "20/03/2025");
        EXPECT_EQ(f.Date.SelText(), "03");
        Touches(f, std::string(1, R));
        EXPECT_EQ(f.Date.Text(), "20/04/2025");
        // The date left, its check run: the date brought back stands.
        f.Prenom.SetFocus();
        EXPECT_EQ(f.Date.Text(), "20/04/2025");
        EXPECT_EQ(h.beeps(), 0);
    }
    {
        // A name typed, the box left and entered again where the caret was (a click
        // there): what is typed then is a step of its own, undone alone.
        for (const bool par_clic : {false, true}) {
            Headless h;
            Fiche f;
            f.Nom.SetFocus();
            Touches(f, "ben");
            f.Prenom.SetFocus();
            if (par_clic) {
                f.Nom.User_click(3);
            } else {
                f.Nom.SetFocus();
                f.Key_down(vbKeyEnd);
            }
            Touches(f, "ali");
            EXPECT_EQ(f.Nom.Text(), "BENALI") << par_clic;
            Touches(f, std::string(1, U));
            EXPECT_EQ(f.Nom.Text(), "BEN") << par_clic;
        }
    }
    {
        // A locked box undoes nothing.
        Headless h;
        Fiche f;
        f.Nom.SetFocus();
        Touches(f, "ali");
        f.Nom.Locked(true);
        Touches(f, std::string(1, U));
        EXPECT_EQ(f.Nom.Text(), "ALI");
    }
}

// A triple click chooses the whole text of a box, whether it had the focus or
// not; in a letter's body, the line under the pointer.
TEST(Edition, A_triple_click_chooses_the_whole_text) {
    Headless h;
    Fiche f;
    f.Nom.Text("BENABDERAHMANE");
    f.Prenom.SetFocus();
    f.Nom.User_tripleclick(7);
    ASSERT_EQ(f.ActiveControl(), &f.Nom);
    EXPECT_EQ(f.Nom.SelText(), "BENABDERAHMANE");
    Touches(f, "benali");
    EXPECT_EQ(f.Nom.Text(), "BENALI");
    f.Nom.User_tripleclick(2);
    EXPECT_EQ(f.Nom.SelText(), "BENALI");

    f.Corps.Text("Monsieur,\r\nVotre demande est accordée.\r\nSalutations");
    f.Corps.User_tripleclick(15);
    EXPECT_EQ(f.Corps.SelText(), "Votre demande est accordée.");
    f.Corps.User_tripleclick(3);
    EXPECT_EQ(f.Corps.SelText(), "Monsieur,");
}

namespace {

// An operating expense: its date, object and amount, Enter from box to box and,
// in the amount, the save, which keeps the expense and empties the object and the
// amount for the next one, the focus back in the object.
class Depense : public Form {
public:
    TextBox Date{*this, "Text1"}, Objet{*this, "Text2"}, Montant{*this, "Text3"}, Code{*this, "Text4"};
    std::vector<std::string> gardees;
    Depense() : Form("Depense") {
        Date.Move(120, 120, 1500, 315);
        Objet.Move(120, 600, 4500, 315);
        Montant.Move(120, 1080, 1500, 315);
        Code.Move(120, 1560, 1500, 315);
        Code.PasswordChar("*");
        Regle_date(Date, Message_si_invalide::Aucun);
        Regle_montant(Montant, "Montant");
        Ordre_saisie(*this, {&Date, &Objet, &Montant}, [this] { Enregistrer(); });
        Show();
    }
    void Enregistrer() {
        gardees.push_back(Date.Text() + " " + Objet.Text() + " " + Montant.Text());
        Objet.Text("");
        Montant.Text("");
        Objet.SetFocus();
    }
};

void Presser_entree(Form& f) {
    f.Key_down(vbKeyReturn);
    f.Press(13);
}

// Ctrl+Z pressed `n` times in the box that has the focus: what it shows after each.
std::vector<std::string> Annulations(Form& f, int n) {
    std::vector<std::string> r;
    auto* b = dynamic_cast<TextBox*>(f.ActiveControl());
    for (int i = 0; i < n && b; ++i) {
        Touches(f, std::string(1, U));
        r.push_back(b->Text());
    }
    return r;
}

}  // namespace

// A box's history holds the clerk's edits since the window last put its text:
// whenever the window's code puts one (a save that empties the box, also while it
// answers the clerk's Enter there; the text the box already holds; New, a lookup)
// the history starts again from it, and Ctrl+Z, however many times, brings back
// nothing typed before it: no second expense "Papier". A rule of the box reshaping
// what the clerk typed (a date's slashes, a short date that Backspace empties)
// stays inside the clerk's edit. Typed work is told from the window's text (the
// amount typed again after the save is work to keep). A password box keeps no
// history of what was typed in it, and its cut removes nothing.
TEST(Edition, Ctrl_Z_never_reaches_past_a_text_the_window_put) {
    Headless h;
    Depense f;
    f.Date.Text("16/12/2026");
    f.Objet.SetFocus();
    Touches(f, "Papier");
    Presser_entree(f);
    Touches(f, "150");
    Presser_entree(f);  // saved from the amount: the object and the amount emptied
    ASSERT_EQ(f.gardees, std::vector<std::string>{"16/12/2026 Papier 150"});
    ASSERT_EQ(f.ActiveControl(), &f.Objet);
    Touches(f, "Encre");
    EXPECT_EQ(Annulations(f, 3), (std::vector<std::string>{"", "", ""}));
    Touches(f, std::string(1, R));
    EXPECT_EQ(f.Objet.Text(), "Encre");
    // The amount, emptied by the save its own Enter made: nothing before it comes back.
    f.Montant.SetFocus();
    EXPECT_EQ(Annulations(f, 3), (std::vector<std::string>{"", "", ""}));
    Touches(f, "150");
    // The same amount typed again is work of the clerk's: Escape would ask.
    EXPECT_TRUE(f.Saisie_en_cours());
    EXPECT_EQ(Annulations(f, 3), (std::vector<std::string>{"", "", ""}));
    Touches(f, std::string(1, R));
    EXPECT_EQ(f.Montant.Text(), "150");
    Presser_entree(f);
    EXPECT_EQ(f.gardees.back(), "16/12/2026 Encre 150");

    // The window putting the text the box holds: a new history.
    f.Objet.SetFocus();
    Touches(f, "x\b");
    ASSERT_EQ(f.Objet.Text(), "");
    f.Objet.Text("");
    EXPECT_EQ(Annulations(f, 2), (std::vector<std::string>{"", ""}));

    // A date its check empties as Enter leaves it, as Tab would: nothing to take back.
    f.Date.SetFocus();
    Touches(f, "31022025");
    ASSERT_EQ(f.Date.Text(), "31/02/2025");
    Presser_entree(f);
    ASSERT_EQ(f.ActiveControl(), &f.Date);
    ASSERT_EQ(f.Date.Text(), "");
    EXPECT_EQ(Annulations(f, 2), (std::vector<std::string>{"", ""}));
    // The date's own rules stay inside the clerk's edit: its slashes, Backspace emptying it.
    Touches(f, "1503");
    ASSERT_EQ(f.Date.Text(), "15/03/");
    Touches(f, "\b");
    ASSERT_EQ(f.Date.Text(), "");
    Touches(f, std::string(1, U));
    EXPECT_EQ(f.Date.Text(), "15/03/");
    Touches(f, std::string(1, U));
    EXPECT_EQ(f.Date.Text(), "");

    // An entry saved and left shown: the history of each box starts again there.
    f.Objet.SetFocus();
    Touches(f, "Agrafes");
    f.Saisie_enregistree();
    Touches(f, std::string(1, U));
    EXPECT_EQ(f.Objet.Text(), "Agrafes");

    // A password: no history, and a cut takes nothing out.
    f.Code.SetFocus();
    Touches(f, "secret");
    Touches(f, std::string(1, U));
    EXPECT_EQ(f.Code.Text(), "secret");
    f.Code.SelStart(0);
    f.Code.SelLength(6);
    EXPECT_EQ(f.Code.Couper(), "");
    EXPECT_EQ(f.Code.Text(), "secret");
    // Read and emptied by the window: Ctrl+Z gives nothing back.
    f.Code.Text("");
    Touches(f, std::string(1, U));
    EXPECT_EQ(f.Code.Text(), "");
}
