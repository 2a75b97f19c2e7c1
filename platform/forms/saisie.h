// Typing rules shared by every window: date boxes, digit boxes, amount boxes,
// upper-case boxes, and the Enter / Up / Down order between boxes.
//
// The five procedures keep the old behaviour to the letter (beeps included);
// the Regle_... helpers wire them to a box in one line:
//
//   forms::Regle_date(Text1(2), forms::Message_si_invalide::Aucun);
//   forms::Regle_chiffres(Text1(7));
//   forms::Regle_majuscules(Text1(0));
//   forms::Ordre_saisie(*this, {&Text1(0), &Text1(1), &Text1(2)}, [this] { Valider(); });
//
// A rule runs before the window's own handler of the same event; wire the
// rules of a box in this order: its filter (Regle_...) first, Ordre_saisie
// last, so that a key the filter drops never moves the focus.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/runtime/variant.h"

namespace forms {

// 1 when the "dd/mm/yyyy" text is not a valid date, else 0. Each failed test
// beeps once: day above 31, day below 1, month above 12, month below 1, the
// day against the month's length (February by the year's divisibility by 4,
// the day compared as text), and a text shorter than 10 characters.
int Date_invalide(const std::string& texte);

// Appends "/" when the trimmed text is 2 or 5 characters long; returns the
// text (also left in the argument).
std::string Date_barre_auto(std::string& texte);

// Filters a key of a date box by the length of its current text: 0 allows
// "0"-"3", 1 and 4 allow "0"-"9", 3 allows "0"-"1", other lengths any key;
// Backspace and Enter always pass (Enter leaves the box as Tab does). A
// refused key beeps and becomes 0.
int Filtre_date(const std::string& texte, int& KeyAscii);

// A key typed in a date box, judged by Filtre_date at the place it takes in the
// date as typed from its start, once it replaces the selection, wherever the
// caret stands (a fed date selected as the box is entered goes whole; a month
// selected and typed over is judged as a month). A "/" typed where the box puts
// its own (after the day, after the month) is taken as that slash: it becomes
// 0, without a beep; a "/" anywhere else beeps and becomes 0, and so, without a
// beep, does a key once the date holds its eight characters. "20/03/2025" and
// "20032025" typed give the same date.
int Filtre_date_tapee(const TextBox& box, int& KeyAscii);

// Digit boxes: a key of code 32 or more that is not a digit becomes 0.
int Filtre_chiffres(const TextBox& box, int& KeyAscii);

// Amount boxes: codes up to 32 pass; "," becomes "." while the text holds no
// "." yet (else 0); keys outside "1234567890.-" become 0, and so does a second ".".
int Filtre_decimal(const TextBox& box, int& KeyAscii);

// What leaving a date box with a wrong date does: clear it and keep the focus
// there without a word (entry windows), or clear it and say "Date incorrecte"
// (filter and period boxes).
enum class Message_si_invalide { Aucun, DateIncorrecte };
// Whether an empty or blank date box may be left as it is.
enum class Date_vide { Acceptee, Refusee };

// The date box: 10 characters. What the clerk types, pastes or takes out is
// read as the date's characters without their slashes, kept in their order:
// the slashes stay after the day and after the month (each shown as soon as
// what it follows is typed), and the caret stays after what was typed (after
// the slash at the end of the date). A paste gives what its characters typed
// give. Backspace while the trimmed text is shorter than 7 characters empties
// the box; Backspace just after a slash, and Delete just before one, step over
// it and take the character beyond. Other keys go through Filtre_date_tapee. A
// text the window puts gets its slash as typing would and the caret after it.
// Leaving the box checks the date (Date_invalide). Enter on a blank box that
// refuses an empty date says "Date omise" (critical, "ATTENTION") and keeps the
// focus; elsewhere Enter goes on as Tab does. When `verifier_si` is given, the
// checks run only while it answers true.
void Regle_date(TextBox& box, Message_si_invalide message, Date_vide vide = Date_vide::Acceptee,
                std::function<bool()> verifier_si = {});
// Keys through Filtre_chiffres.
void Regle_chiffres(TextBox& box);
// Keys through Filtre_decimal.
void Regle_decimal(TextBox& box);
// An amount box named `nom` (its label: "Montant"): keys through Filtre_decimal, at
// most two decimals (a key that would type a third beeps and goes nowhere), and a
// paste that would leave in it a text that is not an amount (rt::Montant_du_texte,
// a comma taken as the point), or one of three decimals, is refused whole with the
// message of Montant_accepte, the box keeping its text ("1e9" pasted is never "19",
// "100.555" never "100.55").
void Regle_montant(TextBox& box, std::string nom);
// A number box named `nom` that holds no amount (a rate, a quantity; its kind
// TextBox::Genre::Nombre): the same keys and the same paste rule as an amount box, with
// the message of Nombre_accepte, its decimals as many as typed.
void Regle_nombre(TextBox& box, std::string nom);
// A year box (its kind TextBox::Genre::Annee): keys through Filtre_decimal, and a paste
// that would leave in it anything but digits and blanks is refused whole with "Année sur
// 4 chiffres" (critical icon, title "ATTENTION"), the box keeping its text ("2024abc"
// pasted is never "2024").
void Regle_annee(TextBox& box);
// Surname boxes: every lower-case letter typed becomes a capital (a-z, the
// accented letters à-þ and ÿ, œ, š, ž: rt::Majuscule).
void Regle_majuscules(TextBox& box);
// First-letter boxes (first names, places, addresses): the same for the
// character typed while the trimmed text is empty.
void Regle_initiale(TextBox& box);
// The capital of a typed character, as the two rules above use it.
int Majuscule_saisie(int KeyAscii);
// A check box of a selection panel: its own inputs (a frame, a box, a list)
// are shown while it is ticked and hidden while it is not, keeping what they
// hold. Their visibility follows the box's value at once.
void Regle_case(CheckBox& c, std::initializer_list<Control*> montres);

// ---- Reading what was typed or shown --------------------------------------------

// The text of a date box as the tables take it: the trimmed "dd/mm/yyyy" read
// as a date; nullopt when it is not 10 characters long or not a real date.
std::optional<rt::Date> Date_saisie(const std::string& texte);
// The month (characters 4 and 5) and the year (last four characters) of a date text.
int Mois_de(const std::string& texte);
int Annee_de(const std::string& texte);
// The check a save makes on its date box: the trimmed text is 10 characters
// long and a valid date (Date_invalide, with its beeps) that a calendar holds
// (Date_invalide lets 29/02/2100 through).
bool Date_acceptee(const std::string& texte);
// A year typed in a box: exactly four digits once trimmed (a fiscal year, the
// year of a picker); nullopt for anything else ("203", "20.5", "-202", "2a31").
std::optional<int> Annee_saisie(const std::string& texte);
// The number that leads a displayed or typed amount, blanks skipped.
double Montant_lu(const std::string& texte);
// The check a save makes on an amount box named `nom` before it reads it: true when
// the box is empty (the window's own check tells a missing amount) or holds an
// amount (rt::Montant_du_texte) of at most two decimals, not above
// rt::Montant_maximum; otherwise a message naming the box says why ("La case
// « Montant » n'accepte qu'un montant : « 1-7 » est refusé.", "... n'accepte que
// deux décimales : « 100.555 » est refusé.", or the bound for an amount above it),
// the box takes the focus, and false: the text is never read as the number it
// starts with, nor rounded to the centime without a word.
bool Montant_accepte(TextBox& box, const std::string& nom);
// The messages of Montant_accepte: a text that is not an amount, one of more than
// two decimals, an amount above the bound.
std::string Texte_pas_un_montant(const std::string& nom, std::string_view texte);
std::string Texte_trop_de_decimales(const std::string& nom, std::string_view texte);
std::string Texte_montant_trop_grand(const std::string& nom);
// How many digits follow the point of a typed number ("100.555": 3; "12": 0).
int Decimales(std::string_view texte);
// The same check for a number box that holds no amount (a rate, a quantity): true when
// the box is empty or holds a number written as an amount is (rt::Montant_du_texte);
// otherwise "La case « Taux » n'accepte qu'un nombre : « 1-7 » est refusé.", the box
// takes the focus, and false. Its bound is the window's own.
bool Nombre_accepte(TextBox& box, const std::string& nom);
std::string Texte_pas_un_nombre(const std::string& nom, std::string_view texte);
// A refusal of a save that names a field ("Date incorrecte", "Montant omis"):
// the message, then the focus on that field, entered again where it had it
// already (Enter in the box refused), so that the clerk types there at once,
// over its whole text.
void Refuser(Control& champ, const std::string& texte, int flags, const std::string& titre);
// The focus part of Refuser, for a refusal a shared check has already told: the
// focus on the field, entered again where it had it already.
void Reprendre(Control& champ);
// A refusal of missing input ("Saisie incomplète") over several boxes: when one of
// them is blank once trimmed, the message, the focus on the first blank one in the
// order given (Refuser), and true; false, and nothing said, when none is.
bool Refuser_si_vide(std::initializer_list<TextBox*> champs, const std::string& texte, int flags,
                     const std::string& titre);
// A record key kept as text (a hidden list, a tag): the whole number it holds,
// read exactly over the 64 bits; a text that is not a whole number is read as
// the number that leads it, rounded.
int64_t Cle_lue(const std::string& texte);

// Enter in a field gives the focus to the next one; in the last it runs
// valider (when given; without one, Enter goes on from the last as Tab does). The fields are boxes, lists and option groups: an
// option group (options of one container given side by side) is one field,
// entered on its chosen option, left by Enter from any of its options. Down
// and Up move to the next and previous box. Next, previous and last go by the
// window's reading order, as Tab does (from the left in either language),
// whatever the order of the list; hidden, disabled or covered fields are passed
// over. A key of the window's own (Touche_vers) goes before it. Enter thus
// passes once through every field, filled or not, before it validates.
// Entree::A_remplir, where every field of the list is required: Enter in the
// last field goes to the first one still empty (a blank box, a list with
// nothing chosen), and validates once none is: a clerk is never stopped by
// "Saisie incomplète" at the end of the entry.
// Entree::En_boucle, where Enter never saves: from the last field it goes back
// to the first one read.
enum class Entree { Suivante, A_remplir, En_boucle };
void Ordre_saisie(Form& form, std::initializer_list<Control*> boxes, std::function<void()> valider = {},
                  Entree entree = Entree::Suivante);
// The same for boxes a window loads by number (Text1(0) to Text1(n)).
void Ordre_saisie(Form& form, std::vector<Control*> boxes, std::function<void()> valider = {},
                  Entree entree = Entree::Suivante);

// A move of the window's own, which goes before its reading order: the key
// `touche` (vbKeyReturn, vbKeyDown, vbKeyUp, vbKeyRight or vbKeyLeft) pressed in
// `depuis` gives the focus to `vers`, or runs `action` (a save, a search, a
// validation, as its picture does); the key goes no further. Where a window's
// keys go box by box in an order of their own (a cycle over some boxes, a save
// from a box that is not the last read), each such key is said once, and
// Ordre_saisie keeps the reading order for every other key and field. Wire it
// after the box's filter and before Ordre_saisie, so that an Enter the filter
// drops never moves, and Ordre_saisie never sees a key it took.
void Touche_vers(Control& depuis, int touche, Control& vers);
void Touche_action(Control& depuis, int touche, std::function<void()> action);

}  // namespace forms
