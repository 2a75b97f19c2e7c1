// What the parts of the walk of the typing share (frappe.h): the values the clerk
// types, the ways the focus comes into a box and the clerk's gestures there, the
// entries typed and saved and the book read. Not for the other checks.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "tests/ecrans/face_controle.h"
#include "tests/ecrans/frappe.h"
#include "tests/ecrans/frappe_regle.h"

namespace test_ecrans::frappe {

using forms::Control;
using forms::TextBox;

std::string nom(const Control* c);

// The control is still one of the window's (an element of an array may be unloaded).
bool Vivant(forms::Form& f, const Control* c);

// A long value as a fault names it: its start and its length.
std::string Abrege(const std::string& v);

// The letters that tell the `rang`-th box of a window from the others: "A",
// "B"... "Z", "BA"...
std::string Marque(int rang);

// ---- The values typed ---------------------------------------------------------------

// A box corrected with the mouse: `avant` in it, a click at `place` inside it
// and the key `touche` typed there must show `apres`, `avant` with the key in
// its place (a letter missing from a word, a digit from a number or a year, a
// year's digit from a date). `apres` is the value the save keeps: it differs
// from one `tour` of the window to the next.
struct Correction {
    std::string avant;
    int place = 0;
    char touche = 0;
    std::string apres;
};
Correction Valeur_corrigee(const TextBox& b, int rang, int tour);

// The value the `rang`-th box of a window is given for the `serie`-th entry of a
// series (one the check of the first gestures saves): each entry its own, so that
// each save writes rows of its own.
std::string Valeur_de_serie(const TextBox& b, int rang, int serie);

// ---- The ways in and the gestures ---------------------------------------------------

// The ways a box is entered from the keys.
enum class Voie { Tab, Maj_tab, Entree };
const char* nom_voie(Voie v);
// The key of `voie`, sent to the window: Tab, Shift+Tab, Enter.
void Presser(Face_controle& face, forms::Form& f, Voie voie);

// The control before c (after it when `arriere`), as Tab goes round the
// window now; null when none.
Control* Voisin_au_tour(forms::Form& f, const Control& c, bool arriere = false);

// The field before c in its entry, where Enter leaves for c: its chosen option
// for an option group; null when c is its entry's first field.
Control* Avant_dans_l_entree(forms::Form& f, const Control& c);

// How the focus comes into a box before the clerk's gesture there: the keys
// from the control before or after it, or from the field before it in its entry;
// a refusal that names it (the clerk had clicked into it); the window's code; or
// the gesture itself, from another box.
enum class Arrivee { Tab, Maj_tab, Entree, Refus, Code, Autre_case, Ouverture };

// The clerk's first gesture in the box once the focus is there (none: the keys
// alone); a second click, or a double click, after a first click into it.
enum class Geste { Aucun, Clic, Double_clic, Triple_clic, Glisse, Second_clic, Double_apres_clic };

// Where a click falls in the text: its start, its middle, its end, or the middle
// of one of its parts (Parties).
enum class Lieu { Debut, Milieu, Fin, Partie };

struct Acces {
    Arrivee arrivee;
    Geste geste = Geste::Aucun;
    Lieu lieu = Lieu::Milieu;
    int partie = 0;
};

const char* nom_arrivee(Arrivee a);
// The way in as a fault names it; `partie`, the part a double click chose, when it has one.
std::string nom_acces(const Acces& a, const std::string& partie);
// A way in by the mouse: a gesture at a place of the text.
bool Par_la_souris(const Acces& a);
// The place of a gesture in the text `t`: none where another way already meets it
// (a text too short to have a middle), or where the text has no such part.
std::optional<int> Place_du_geste(const Acces& a, const Texte32& t);

// The clerk's gesture in the box `b`, the focus where the way in left it, its text
// `t`: the selection the clerk expects it to make, or nullopt when the gesture
// cannot be made there. In a box of a fixed form holding what the window put,
// untouched by the clerk (`entiere`), a click or a double click chooses the whole of
// it; in another, or once the clerk worked in it (also before the focus left and
// came back), the caret where it falls or the word under it; a drag
// chooses what it covers; a triple click the whole text. A second click, or a
// double click, after a click at the start: the caret, the word. `partie`: the word
// a double click on a part falls on.
std::optional<Etat_case> Faire_le_geste(Face_controle& face, forms::Form& f, TextBox& b, const Acces& acces, const Texte32& t,
                                        std::string& partie, bool entiere);

// The focus brought into the box `b` by `arrivee`, from where the clerk leaves:
// the control before it (Tab, a click from another box), the one after it
// (Shift+Tab), the field before it in its entry (Enter); a refusal of the entry
// that names it, once the clerk had clicked into it; the window's code. True when
// it came (from another box: when the focus stands on the control before it, from
// where the gesture brings it).
bool Amener_le_focus(Face_controle& face, forms::Form& f, TextBox& b, Arrivee arrivee);

// The clerk's first gestures in a box the focus has come into: a click at its start,
// its middle, its end, a double click on each of its parts, and, `glisse`, a drag.
std::vector<Acces> Premiers_gestes(Arrivee arrivee, bool glisse = true);

// The focus taken out of the box `b` to `avant`; where the box keeps it (its check
// refuses what it holds: a date), `retenue` put in it and the focus taken out again.
// True when the focus stands on `avant`.
bool Sortir_vers(Face_controle& face, forms::Form& f, TextBox& b, Control& avant, const std::string& retenue);

// ---- What the clerk knows of a box ---------------------------------------------------

// The clerk types a date without its slashes in the box, entered by Tab: whether
// the box shows it with them (a box of dates, to the clerk); nullopt when the
// focus could not come into it. The box holds its text again after, the focus
// before it.
std::optional<bool> Prend_une_date(Face_controle& face, forms::Form& f, TextBox& b);

// What the window shows in each box of `cases`, noted as the clerk reads it.
void Noter_les_cases(forms::Form& f, const std::vector<TextBox*>& cases, Formes_du_clerc& formes);

// The box, once, tried with a date typed (Prend_une_date), noted a date when it
// shows the slashes.
void Essayer_une_date(Face_controle& face, forms::Form& f, TextBox& b, Formes_du_clerc& formes);

// ---- The entries and the book --------------------------------------------------------

// The boxes of the window the clerk types in, in the order Tab reads them; with
// `k`, those of the entry k.
std::vector<TextBox*> Cases_de(forms::Form& f, const forms::Conteneur* k = nullptr);
// The place of the box b among the window's `cases`: its rank, which its values follow.
int Rang_de(const std::vector<TextBox*>& cases, const TextBox* b);
// The entry k still shows, in a window still shown.
bool Montree(forms::Form& f, const forms::Conteneur& k);
// The save of the entry k: the first control of the round that saves and stands in it.
Control* Sauvegarde_de(forms::Form& f, const forms::Conteneur& k);

// The values of the rows the book holds after a save and not before (a row
// changed is a row written): its texts and its numbers, and each value with the
// field it stands in.
struct Valeur_ecrite {
    std::string champ;  // "AGENTS.naiss"
    std::string type;   // as the book declares it: "DATE", "INTEGER"...
    char genre = 'N';   // T a text, I an integer, R a real, N nothing
    std::string texte;
};
struct Ecrit {
    std::vector<std::string> textes;
    std::vector<double> nombres;
    std::vector<Valeur_ecrite> valeurs;
    bool vide() const { return textes.empty() && nombres.empty(); }
};

// What the book keeps of a box that showed `montre` when its entry was saved,
// told when it is not that. Empty when a row written keeps it.
std::string Ecart_du_livre(TextBox::Genre genre, const std::string& montre, const Ecrit& e);

// A form as a fault names it: "une date"...
std::string Nom_forme(Forme f);

// The form of a field of the book: a date (declared DATE), a year (exercice, AA),
// a month (MM), else Libre.
Forme Forme_du_champ(const Valeur_ecrite& v);

// The form of the field the book keeps `montre` in, among the rows written: a date
// field holding that date, a year field (exercice, AA) that year, a month field
// (MM) that month; Libre when none. `champ` names it.
Forme Forme_ecrite(const std::string& montre, const Ecrit& e, std::string& champ);

// The entry k saved from the keys; the book compared with what its boxes
// showed; the entry, when it still shows, ready for the next one. With
// `par_la_derniere`, Enter in the entry's last box first (where Enter saves as the
// clerk saves), then Enter on the save when that did not save. When the save
// wrote rows: the control Enter saved from. With `marche`, the fields its rows
// keep each box in tell the clerk's form of the box; one its table judged as
// another is a fault.
std::optional<std::string> Enregistrer(Face_controle& face, forms::Form& f, const forms::Conteneur& k,
                                       const std::vector<TextBox*>& cases, const Control* ouverte, std::vector<Defaut>& defauts,
                                       bool par_la_derniere = false, Marche_de_fenetre* marche = nullptr,
                                       Ecrit* ecrit = nullptr);

// Leaving the window after a save, nothing typed since: Escape must ask nothing
// (a question is a fault, answered No, and the window stays). `apres` names the save.
void Juger_le_depart(Face_controle& face, forms::Form& f, const std::string& apres, std::vector<Defaut>& defauts);

// The clerk's gesture `acces` in the box `b`, the focus where it came, and
// `valeur` typed: a fault when the box does not show what the rule of its kind
// gives from what the gesture chooses. `ou` names the state. The text it held
// before, nullopt when the gesture could not be made.
std::optional<std::string> Geste_et_valeur(Face_controle& face, forms::Form& f, TextBox& b, const Acces& acces,
                                           const std::string& valeur, const std::string& ou, const Formes_du_clerc& formes,
                                           std::vector<Defaut>& defauts);

// The boxes of the entry k but `sauf` given the values of the `serie`-th entry of
// a series: a box of a fixed form (a date, a year) entered by one of the ways the
// focus comes (Tab, Shift+Tab, Enter, a refusal, a click from another box: one after
// the other from one entry to the next) and its first gesture there (the
// `serie`-th), its value typed and judged (Geste_et_valeur); any other, and one the
// way does not reach, by Tab, its value typed over its whole text. What each box
// held as the clerk came to type in it.
std::map<const TextBox*, std::string> Taper_l_entree(Face_controle& face, forms::Form& f, const forms::Conteneur& k,
                                                     const TextBox* sauf, const std::vector<TextBox*>& cases, int serie,
                                                     const std::string& ou, const Formes_du_clerc& formes,
                                                     std::vector<Defaut>& defauts);

// ---- The table ----------------------------------------------------------------------

// The table of the box b, the `rang`-th of its window (frappe.h): `fenetre`, the
// text the window filled it with; `fixe`, whether the clerk knows it as a date, a
// month or a year.
std::vector<Defaut> Juger_la_table(Face_controle& face, forms::Form& f, TextBox& b, int rang, const std::string& fenetre,
                                   bool fixe);

}  // namespace test_ecrans::frappe
