// What the clerk types is what a box shows and what the book keeps, on the Qt
// face, the keys sent as real key events.
//
// Each box the clerk types in (a text box shown, enabled, not locked, that Tab
// reaches) is entered three ways from the keys, each time with a value longer
// than any selection its entry may make already in it (40 characters, or its
// length when longer: a box the book fills may hold more than the clerk may
// type; the largest amount; a full year), the focus first where the clerk
// leaves from: by Tab from the control before it in the round, by Shift+Tab
// from the control after it, by Enter from the field before it in its entry.
// A new value of the box's kind is then typed over the whole text, and the box
// must show exactly it: a date typed "20/03/2025" or "20032025" reads
// "20/03/2025"; an amount typed "1500,5" or "1500.5" reads "1500.5", and
// "100.555" reads "100.55" (its third decimal refused as it is typed, or cut
// with a word once the box is left by Tab); a number that is no amount (a
// rate, a quantity) as typed, its comma a point, every decimal kept; a year as
// typed; digits and letters as typed. A way that does not bring the focus into
// the box (the keys reach it from elsewhere, the first field has no field
// before it) is left to the checks of the round.
//
// A date box is then corrected as the clerk corrects a date: its month chosen
// from the keys (Home, Right three times, Shift+Right twice) and "04" typed
// over it must read "20/04/2025", the caret after "04"; "20032025" and
// "20/03/2025" pasted (Ctrl+V) over the whole date must read "20/03/2025", as
// the same keys typed do.
//
// Last, each box is entered by a click of the mouse at a place inside its
// text, the focus first on the control before it, a value with a character
// missing there in it (a letter of a word, a digit of a number or of a date's
// year): the caret must stand where the click fell, nothing selected, and the
// missing character typed there must read the whole value, the rest of the
// text kept (a box the clerk knows as a date or a year, which that click enters
// whole, by a second click there). That value is the one the save keeps.
//
// Once its boxes are typed, each entry that has a save is saved from the keys
// (Enter on its save, every question answered Yes), and when the save wrote
// rows, they must keep what each box of the entry showed, to the character
// (trimmed), the centime or the day: a text there with more around it, an
// amount within a unit of it (an amount shown with three decimals cannot be
// kept: one within a centime of it is an amount rounded without a word), a
// number other than the rate or quantity shown, or no trace of it at all, is
// a fault. An entry still shown after its save has the focus on its first
// field read (a box or a list before an option), or on the field it opened on.
//
// The walk stands in files by concern (frappe_regle.h, frappe_gestes.cpp,
// frappe_table.cpp, frappe_livre.cpp, frappe_corrections.cpp, this file's
// frappe.cpp), sharing frappe_commun.h.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "tests/ecrans/clics.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/mesures.h"

namespace test_ecrans {

// What a box holds as the clerk knows it, whatever rule the box was given: one
// value of a fixed form (a date, a month, a year), which the clerk's first click
// into it takes whole, or another value (a name, an amount, digits).
enum class Forme { Libre, Date, Mois, Annee };

// The text of a value as the clerk reads it: a date ("16/12/2026"), a year
// ("2025", from 1900 to 2100), else nothing of a fixed form.
Forme Forme_du_texte(const std::string& texte);

// What the clerk knows of the boxes of one window (by their names), from the
// clerk's side and never from the box's own setting: the text the window fills
// each with, in any state (a date, a year); the slashes a date typed without
// them gets; the field of the book its save writes (a date, a month, a year).
class Formes_du_clerc {
public:
    Forme De(const forms::TextBox& b) const;
    bool Fixe(const forms::TextBox& b) const { return De(b) != Forme::Libre; }
    // Why the box is of its form, in words ("la fenêtre y met « 2025 »").
    std::string Pourquoi(const forms::TextBox& b) const;
    // Learned of the box named `boite`: its form and why. A form once known stays.
    void Noter(const std::string& boite, Forme f, const std::string& pourquoi);
    // Whether the box was tried with a date typed (Prend_une_date), noting it so.
    bool Essayee(const std::string& boite) { return !essayees_.insert(boite).second; }

private:
    std::map<std::string, std::pair<Forme, std::string>> formes_;
    std::set<std::string> essayees_;
};

// The walk of one window across its states: the boxes judged by their table and
// the entries whose next entries were walked (each once), what the clerk knows
// of each box, and the form each box's table judged it with.
struct Marche_de_fenetre {
    std::set<std::string> tables;
    Formes_du_clerc formes;
    std::map<std::string, Forme> jugees;
    // The boxes whose corrections were played (Controler_corrections), each once.
    std::set<std::string> corrigees;
};

// Every fault of typing in the window as it stands (each naming its box and
// the key it was entered by), its entries saved; the window is left as the
// last save left it. The values saved differ from one `tour` to the next (the
// window walked again, in another state, on the same book).
//
// With `marche`, each box whose name is not in its tables yet (then put there) is
// first judged by its table: each way in (Tab, Shift+Tab, Enter; a click from
// another box at the start, in the middle and at the end of its text; a second
// click in its middle; a double click, a triple click; a drag from another box)
// × each state it is met in (empty; as the window fills it; holding a value typed
// earlier; full to its length) × each edit (a whole new value typed; one
// character typed; a paste; a cut, then typing; Backspace and Delete; a value
// typed, Ctrl+Z, Ctrl+Y) against the one rule of its kind (text, digits, an
// amount, a number, a year, a date): the box must show what the rule gives from
// the selection the way in makes as a desktop makes it (the keys, a triple
// click: the whole text; the first click or double click into a box the clerk
// knows as a date, a month or a year (Formes_du_clerc): the whole of it; into
// another box, and a second click: the caret where it falls; a double click: the
// word; a drag: what it covers), a key it refuses told by a beep and no beep
// without one, a paste refused whole told in words, and Ctrl+Z must bring back
// the text as it was entered. Then the clerk's first gesture however the focus
// came (Tab, Shift+Tab, Enter, a refusal, the window's code, from another box) ×
// each first gesture (a click at the start, the middle, the end; a double click
// on each part; a drag) × a whole value typed. Each fault names its state, its
// edit and the ways in that meet it. A box its save writes into a field of a
// date, a month or a year that its table judged as another is a fault of the
// table. After the first save of each entry that leaves it shown (its name,
// "entrées après <save>", put in the tables too), the next entries: the first
// gestures in the box the window's code gave the focus after the save, a value
// typed in every box, Ctrl+Z three times in each, which must bring back the text
// the window put last and nothing typed before the save, each entry saved as the
// clerk saves it and the book judged. When every entry typed was saved, leaving
// the window by Escape must ask nothing.
std::vector<Defaut> Controler_frappe(Face_controle& face, forms::Form& f, int tour = 0, Marche_de_fenetre* marche = nullptr);

// The window opened afresh (`ouvrir`, as the menu or the window that calls it
// opens it) for each first gesture of the clerk's in the box that has the focus as
// it opens (a receipt's date, today's): a click at its start, its middle, its end,
// a double click on each of its parts, a drag. A whole value typed must read what
// the rule of its kind gives from what the gesture chooses (a date or a year: all
// of it, the caret where a click falls or the word under it in another box, what
// a drag covers); then the other boxes of its entry are typed from the keys and the
// entry saved as the clerk saves it (Enter in its last box, else on its save): the
// book must keep what each box showed, and leaving the window then (Escape) must
// ask nothing. Nothing when the window opens with the focus elsewhere than in a box.
std::vector<Defaut> Controler_ouverture(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                                        const std::function<bool(forms::Form&)>& mettre = {},
                                        Marche_de_fenetre* marche = nullptr);

// What the clerk knows of the boxes of the window in each of its states (`mettre`
// each, as Etat_de_travail): the text the window fills each box with, noted in
// `marche`. The window opened afresh for each state, nothing typed.
void Noter_les_formes(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                      const std::vector<std::function<bool(forms::Form&)>>& etats, Marche_de_fenetre& marche);

// A date, a month or a year the clerk has typed, corrected where the clerk clicks:
// in the window worked to `mettre` (as it opens when empty), each box the clerk
// knows as one (`marche`) and whose corrections were not played yet, each way the focus comes into it (Tab, Shift+Tab,
// Enter, a refusal, the window's code, a click from another box) × the value typed
// by the keys or pasted, one of its parts wrong × a correction of each part (a
// click at its end and Backspace, a click at its start and Delete, a double click
// on it, a drag over it; then the part typed): the click must put the caret where
// it falls, the double click choose the part, the drag what it covers; the box
// must then show the value meant, and keep it once left; the entry is saved as
// the clerk saves it and the book must keep that value; leaving the window after
// the last save must ask nothing. Each case begins with the box holding a text the
// window put. Then the value typed by the keys or pasted × the focus leaving (Tab,
// Enter, a click into the next box, a click on the save that the window refuses),
// the box it went to typed in × the focus coming back (by the correction's own
// click, or by Shift+Tab) × a correction of each part: what the clerk typed stays
// the clerk's, and is corrected where the clerk clicks, kept once left and by the
// book. The window is opened afresh whenever the entry no longer shows.
std::vector<Defaut> Controler_corrections(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                                          const std::function<bool(forms::Form&)>& mettre, Marche_de_fenetre& marche);

// The ways a box is entered from the keys, as the faults name them.
inline constexpr const char* Par_tab = "Tab";
inline constexpr const char* Par_maj_tab = "Maj+Tab";
inline constexpr const char* Par_entree = "Entrée";

}  // namespace test_ecrans
