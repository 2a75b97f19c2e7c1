// What a clerk who works from the keyboard meets in a shown window on the Qt
// face, the keys sent as real key events: the first focus stands in the first
// field read; Tab and Shift+Tab go round the whole window, in its reading order
// (from the left in either language, or the window's own order where it says
// one), through every shown, enabled control that acts or
// takes input, picture buttons included, and nothing hidden or covered by a
// panel; each control shows that it has the focus; in the container of a save
// picture the round goes through the boxes, then to the save, and reaches a
// cancel or quit picture only after it; Escape closes a modal window that has
// a cancel or close button. With TV_CAPTURES_FOCUS=<folder>,
// a control that does not show its focus leaves its pictures there.
#pragma once

#include <QString>

#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/qt/desktop_qt.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/mesures.h"
#include "tests/forms/souris_qt.h"

namespace test_ecrans {

// The faults of the first focus (at the opening) and of the Tab order, the
// focus put back where it was found. The window is first given the keys and the
// check waits, for the window system's events and at most 5 s, until it is shown
// and active: a window that never becomes so is a fault of its own.
std::vector<Defaut> Controler_clavier(forms::Desktop_qt& face, forms::Form& f, bool a_l_ouverture = true);

// Escape on a modal window that has a cancel or close button (a picture
// "annuler", "fermer", "retour" or "quitter", a Cancel command button, or a
// close box): the window must close. Sends it; one fault when it stays.
std::vector<Defaut> Controler_echap(forms::Desktop_qt& face, forms::Form& f);

// Typed work is never dropped by a key or a click. From the first field the
// window's Tab order reaches, a value of its kind is typed in every field Tab
// reaches (a date, an amount, digits, a word); Tab after the last field must not
// land on a cancel or quit picture. Then Escape, the close box, Enter on the quit
// picture and a click of the mouse on it, each question answered with its
// default button: the typed values must still be there, the window open (a
// question asked first, default No, or nothing done).
// The window is left with the typed work in it.
std::vector<Defaut> Controler_saisie(Face_controle& face, forms::Form& f);

// The entry the window's "nouveau" picture opens, when it has one: clicked as
// a clerk would, then its first focus (a field of the opened panel, its first in
// the Tab order), its Tab round and its typed work checked. The window is left
// with the typed work in it; *ouverte says whether an entry opened.
std::vector<Defaut> Controler_nouveau(Face_controle& face, forms::Form& f, bool* ouverte = nullptr);

// Every deletion picture shown ("supprimer") clicked, every question answered No
// (nothing is deleted): each question must have No as its default button and
// name what goes (a number or a name beyond the words of the question).
std::vector<Defaut> Controler_suppressions(Face_controle& face, forms::Form& f);

// An entry finished from the keys: for each save shown (a picture "enregistrer"
// or "valider", a command button that saves), the fields of its entry (the
// boxes, lists and option groups of its container, and of the frames within it
// that hold no buttons of their own) in the order Tab reads them. Enter alone
// is pressed from the first to the last, the boxes as the clerk leaves them:
// with a value typed in each empty box on the way (Tapee), or as the window
// shows them, optional fields empty (Telle_quelle; a box whose emptiness Enter
// refuses in words then gets a value, and Enter again). Each Enter must lead
// to the next field, an option group counting as one, never save, close or
// stop short of it; it may stay where a refusal says why. Where the window's
// own keys give Enter another field, or make it act as a picture
// (touches_des_fenetres.h), Enter must lead there, or save there, instead; the
// walk ends where it comes back to a field it passed. The last field's
// Enter must save (a message, the entry or the window closed), refuse in words
// or go round, the focus left in the entry while it shows; reaching the save
// picture, as Tab does, is no save. An Enter that stays
// without a word where Tab goes on is a fault, and so is a focus left where the
// clerk cannot see it (Focus_cache). Where Enter goes on from a box to a later
// box, Tab from the first box must reach that box too, passing nothing but
// fields on the way: a picture or a button it reaches first is a fault. The
// window is left as the last Enter left it.
enum class Remplissage { Tapee, Telle_quelle };
std::vector<Defaut> Controler_entree(Face_controle& face, forms::Form& f, Remplissage remplissage = Remplissage::Tapee);

// Why the clerk cannot see where the focus stands after a key: no control has
// it, or a hidden or disabled one, one under a panel, or a grid behind an entry
// opened over a part of it. Empty when the focus is on a shown control in front.
std::string Focus_cache(forms::Desktop_qt& face, forms::Form& f);

// Choosing again what is chosen changes nothing typed: a value typed in every
// box Tab reaches, then each list and grid of the round chosen again on its
// current choice (a click, then Enter), and each chapter panel shown again
// (its key) and its chapter taken again, every question answered No: no box
// shown may hold another text after.
std::vector<Defaut> Controler_rechoix(Face_controle& face, forms::Form& f);

// A search closes at once. The boxes of a search: those whose nearest container
// with buttons holds a search picture ("rechercher") and no other than the
// search's (accept, print, zoom, close or quit). With a value typed in each of
// them (none typed elsewhere), Escape, or Enter on the quit picture, must ask
// nothing. False in *a_des_criteres when the window shows no such box.
enum class Sortie { Echap, Quitter };
std::vector<Defaut> Controler_recherche(Face_controle& face, forms::Form& f, Sortie sortie,
                                        bool* a_des_criteres = nullptr);

// A click of the left button in the middle of the control's widget, pressed
// and released as the mouse gives it.
void Clic(forms::Desktop_qt& face, const forms::Control& c);

// The mouse in a text box at a place of its text (souris_qt.h).
using test_forms::Clic_a_la_place;
using test_forms::Double_clic_a_la_place;
using test_forms::Glisser;

// Sends a key to the window as the keyboard would: to the widget that has the
// focus of the window (its control's), else to the window.
void Touche(forms::Desktop_qt& face, forms::Form& f, int cle_qt, int modificateurs = 0, const QString& texte = {});

// The keys of a clerk, sent to the window that has them.
struct Clavier {
    forms::Desktop_qt& qt;

    void Tab(forms::Form& f) { Touche(qt, f, Qt::Key_Tab); }
    void Droite(forms::Form& f) { Touche(qt, f, Qt::Key_Right); }
    void Gauche(forms::Form& f) { Touche(qt, f, Qt::Key_Left); }
    void Retour_arriere(forms::Form& f) { Touche(qt, f, Qt::Key_Backspace, 0, QStringLiteral("\b")); }
    void Debut(forms::Form& f) { Touche(qt, f, Qt::Key_Home); }
    void Entree(forms::Form& f) { Touche(qt, f, Qt::Key_Return, 0, QStringLiteral("\r")); }
    void Echap(forms::Form& f) { Touche(qt, f, Qt::Key_Escape, 0, QString(QChar(27))); }
    void Espace(forms::Form& f) { Touche(qt, f, Qt::Key_Space, 0, QStringLiteral(" ")); }
    void Bas(forms::Form& f) { Touche(qt, f, Qt::Key_Down); }
    void Haut(forms::Form& f) { Touche(qt, f, Qt::Key_Up); }
    // Digits, Latin letters, the point, the comma, the slash and the space, one key each.
    void Taper(forms::Form& f, const std::string& texte);
    // The text pasted by Ctrl+V, as the clerk pastes a name copied elsewhere (an Arabic one).
    void Coller(forms::Form& f, const std::string& texte);
    // Tab (or Shift+Tab) until the control has the focus; false when the round
    // of the window never reaches it.
    bool Aller(forms::Form& f, const forms::Control& c, bool arriere = false);
    // The controls Tab reaches from the focus, in order, until it comes back
    // there (the focus's first): "Text1(0)", "Grid1"...
    std::vector<std::string> Tour(forms::Form& f);
};

// ---- What the checks of the keys share -------------------------------------------

// Gives the window the keys and waits, for the window system's events and at
// most 5 s, until it is shown and active; false when it never becomes so.
bool Rendre_active(forms::Desktop_qt& face, forms::Form& f);

// A box the clerk types in, shown and enabled: a text box not locked, a combo
// box with a text of its own.
bool Tapable(const forms::Control* c);

// The text of a text box or a combo box ("" for another control).
std::string Texte_de(const forms::Control* c);

// What a picture or a command button does to an entry: 1 saves it, 2 drops it
// (cancel, close, quit), 0 neither.
int Role(const forms::Control* c);

// The entry a control stands in: the first container up from it that holds
// buttons of its own; null when there is none.
const forms::Conteneur* Entree_de(forms::Form& f, const forms::Control& c);

// The fields of the entry k (the boxes, lists, options and check boxes Tab
// reaches in k and in the frames within it that hold no buttons of their own),
// in the order Tab reads them, an option group (the options of one container
// read side by side) as one field.
std::vector<std::vector<forms::Control*>> Champs_de(forms::Form& f, const forms::Conteneur& k);

// Whether a message box asks (Yes/No, OK/Cancel).
bool Question(int flags);

// A picture's name as its file or the face names it, lower case: "valider".
std::string Nom_image(const std::string& image);

// The control of `f` by its name and index (-1 for a single control), or null.
forms::Control* Controle(forms::Form& f, const std::string& nom, int index = -1);
// The control of `f` by the name the checks give it ("Image1(0)", "Text3"), or null.
forms::Control* Controle_nomme(forms::Form& f, const std::string& nom);

}  // namespace test_ecrans
