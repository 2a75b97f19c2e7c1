// The one rule of each kind of box, as the clerk expects it on any desktop: what
// the box shows after the clerk's keys, paste, cut or Backspace from a text and a
// selection, a key it refuses told by a beep, a paste refused whole told in words.
// The walk of the typing (frappe.h) judges every box of the catalogue against it.
// No window and no face here: texts and selections only.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/saisie.h"
#include "platform/forms/utf8.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"

namespace test_ecrans {

using Texte32 = std::u32string;

using forms::utf8::decoder;
using forms::utf8::encoder_texte;
using forms::TextBox;

// The text of a box and its selection (its caret when empty).
struct Etat_case {
    Texte32 texte;
    int debut = 0, longueur = 0;
};

// What the clerk expects of the box after an edit: its text and selection, and
// whether a key or a paste the box could not take was told (a beep), or a paste
// refused whole in words.
struct Attendu {
    Etat_case etat;
    bool bip = false, message = false;
};

// The one rule of a kind of box, as the clerk expects it on any desktop. Text:
// every character goes in, in place of the selection, while the box has room
// for it (its length); digits: only digits; an amount: digits, one point (a
// comma is one), a minus, two decimals at most; a number that is no amount: the
// same, every decimal; a year: as an amount's keys; a date: its eight digits in
// order, the slashes after the day and the month, each digit where it may stand
// (a day from 0 to 3, a month from 0 to 1, the year's digits only). A key the
// box cannot take leaves the text as it is, with a beep. A paste is its keys
// typed, told by one beep; a paste that would leave an amount, a number or a
// year that is none is refused whole, in words.
class Regle_de_la_case {
public:
    explicit Regle_de_la_case(const TextBox& b)
        : genre_(b.genre()), max_(b.MaxLength()), mot_de_passe_(!b.PasswordChar().empty()) {}

    // A password box keeps no history of what is typed in it (Ctrl+Z brings nothing
    // back), and its cut takes nothing out, as on any desktop.
    bool Mot_de_passe() const { return mot_de_passe_; }

    Attendu Taper(Etat_case e, std::string_view touches) const {
        Attendu a{std::move(e)};
        for (char32_t c : decoder(touches)) touche(a, c);
        return a;
    }
    Attendu Coller(Etat_case e, std::string_view colle) const {
        if (collage_refuse(e, colle)) return {std::move(e), false, true};
        return Taper(std::move(e), colle);
    }
    // Backspace, Delete, the cut.
    Attendu Retour_arriere(Etat_case e) const {
        if (genre_ == TextBox::Genre::Date && Longueur_sans_blancs(e.texte) < 7) return {{}};
        if (e.longueur == 0 && e.debut > 0) {
            if (genre_ == TextBox::Genre::Date) return Date_otee(e, Chiffres_avant(e.texte, e.debut) - 1, 1);
            --e.debut;
            e.longueur = 1;
        }
        return Otee(std::move(e));
    }
    Attendu Supprimer(Etat_case e) const {
        if (e.longueur == 0) {
            if (genre_ == TextBox::Genre::Date) {
                const int avant = Chiffres_avant(e.texte, e.debut);
                return avant < static_cast<int>(Chiffres(e.texte).size()) ? Date_otee(e, avant, 1) : Attendu{e};
            }
            if (e.debut >= static_cast<int>(e.texte.size())) return {e};
            e.longueur = 1;
        }
        return Otee(std::move(e));
    }
    Attendu Couper(Etat_case e) const { return e.longueur == 0 || mot_de_passe_ ? Attendu{e} : Otee(std::move(e)); }

private:
    static int Longueur_sans_blancs(const Texte32& t) {
        std::size_t d = t.find_first_not_of(U' '), f = t.find_last_not_of(U' ');
        return d == Texte32::npos ? 0 : static_cast<int>(f - d + 1);
    }
    static Texte32 Chiffres(const Texte32& t) {
        Texte32 r;
        for (char32_t c : t)
            if (c != U'/') r += c;
        return r;
    }
    static int Chiffres_avant(const Texte32& t, int place) {
        return static_cast<int>(Chiffres(t.substr(0, static_cast<std::size_t>(place))).size());
    }
    // The date of those digits, the caret after `a` of them.
    static Etat_case Date_de(const Texte32& chiffres, int a) {
        Etat_case e;
        for (std::size_t i = 0; i < chiffres.size(); ++i) {
            e.texte += chiffres[i];
            if (i == 1 || i == 3) e.texte += U'/';
        }
        e.debut = std::min(static_cast<int>(e.texte.size()), a + (a > 2 ? 1 : 0) + (a > 4 ? 1 : 0));
        return e;
    }
    // The date without `n` digits from the `de`-th (the selection's when it holds any).
    Attendu Date_otee(const Etat_case& e, int de, int n) const {
        Texte32 d = Chiffres(e.texte);
        if (de < 0 || n <= 0) return {e};
        d.erase(static_cast<std::size_t>(de), static_cast<std::size_t>(n));
        return {Date_de(d, de)};
    }
    Attendu Otee(Etat_case e) const {
        if (genre_ == TextBox::Genre::Date) {
            const int de = Chiffres_avant(e.texte, e.debut), n = Chiffres_avant(e.texte, e.debut + e.longueur) - de;
            if (n == 0) return {Date_de(Chiffres(e.texte), de)};
            return Date_otee(e, de, n);
        }
        e.texte.erase(static_cast<std::size_t>(e.debut), static_cast<std::size_t>(e.longueur));
        e.longueur = 0;
        return {std::move(e)};
    }
    Texte32 A_la_place(const Etat_case& e, const Texte32& v) const {
        Texte32 t = e.texte;
        t.replace(static_cast<std::size_t>(e.debut), static_cast<std::size_t>(e.longueur), v);
        return t;
    }
    // A paste an amount, a number or a year refuses whole: what it would leave is none.
    bool collage_refuse(const Etat_case& e, std::string_view colle) const {
        if (genre_ != TextBox::Genre::Montant && genre_ != TextBox::Genre::Nombre && genre_ != TextBox::Genre::Annee)
            return false;
        Texte32 v = decoder(colle);
        std::replace(v.begin(), v.end(), U',', U'.');
        const std::string apres = encoder_texte(A_la_place(e, v));
        if (rt::Trim(apres).empty()) return false;
        if (genre_ == TextBox::Genre::Annee)
            return std::any_of(apres.begin(), apres.end(), [](char c) { return !(c >= '0' && c <= '9') && c != ' '; });
        return !rt::Montant_du_texte(apres) || (genre_ == TextBox::Genre::Montant && forms::Decimales(apres) > 2);
    }
    // One key typed: in place of the selection, or refused with a beep.
    void touche(Attendu& a, char32_t c) const {
        Etat_case& e = a.etat;
        auto refuse = [&a] { a.bip = true; };
        if (c < 32) return;
        if (genre_ == TextBox::Genre::Date) {
            const Texte32 d = Chiffres(e.texte);
            const int avant = Chiffres_avant(e.texte, e.debut);
            const int choisis = Chiffres_avant(e.texte, e.debut + e.longueur) - avant;
            if (c == U'/') {
                if (!(e.longueur == 0 && (avant == 2 || avant == 4))) refuse();
                return;
            }
            if (static_cast<int>(d.size()) - choisis >= 8) return refuse();
            const int place = avant + (avant >= 2 ? 1 : 0) + (avant >= 4 ? 1 : 0);
            const char32_t haut = place == 0 ? U'3' : place == 3 ? U'1' : U'9';
            if (c < U'0' || c > haut) return refuse();
            Texte32 n = d;
            n.replace(static_cast<std::size_t>(avant), static_cast<std::size_t>(choisis), Texte32(1, c));
            e = Date_de(n, avant + 1);
            return;
        }
        const bool decimal = genre_ == TextBox::Genre::Montant || genre_ == TextBox::Genre::Nombre ||
                             genre_ == TextBox::Genre::Annee;
        if (genre_ == TextBox::Genre::Chiffres && !(c >= U'0' && c <= U'9')) return refuse();
        if (decimal && c > 32) {
            if (!((c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == U'-')) return refuse();
            const Texte32 hors = A_la_place(e, {});
            if ((c == U'.' || c == U',') && hors.find(U'.') != Texte32::npos) return refuse();
            if (c == U',') c = U'.';
            if (genre_ == TextBox::Genre::Montant && ((c >= U'0' && c <= U'9') || c == U'.') &&
                forms::Decimales(encoder_texte(A_la_place(e, Texte32(1, c)))) > 2)
                return refuse();
        }
        if (max_ > 0 && static_cast<int>(e.texte.size()) - e.longueur + 1 > max_) return refuse();
        e.texte = A_la_place(e, Texte32(1, c));
        e.debut += 1;
        e.longueur = 0;
    }

    TextBox::Genre genre_;
    int max_;
    bool mot_de_passe_;
};

// The word under a place, as a double click chooses it: the run of letters and
// digits (of any script) or of the same other character the place stands in.
inline bool De_mot(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    return c != 0xA0 && !(c >= 0x2000 && c <= 0x206F) && c != 0x060C && c != 0x061B && c != 0x061F;
}

inline Etat_case Mot_a(const Texte32& t, int place) {
    const int n = static_cast<int>(t.size());
    if (n == 0) return {t, 0, 0};
    int i = std::min(std::clamp(place, 0, n), n - 1);
    if (i > 0 && !De_mot(t[static_cast<std::size_t>(i)]) && De_mot(t[static_cast<std::size_t>(i - 1)])) --i;
    const bool mot = De_mot(t[static_cast<std::size_t>(i)]);
    int d = i, f = i + 1;
    auto meme = [&](int k) {
        return De_mot(t[static_cast<std::size_t>(k)]) == mot && (mot || t[static_cast<std::size_t>(k)] == t[static_cast<std::size_t>(i)]);
    };
    while (d > 0 && meme(d - 1)) --d;
    while (f < n && meme(f)) ++f;
    return {t, d, f - d};
}

// How the focus comes into a box before the clerk's gesture there: the keys
// from the control before or after it, or from the field before it in its entry;
// a refusal that names it (the clerk had clicked into it); the window's code; or

// The runs of letters and digits of a text, each [start, end): a date's day, month
// and year, the words a double click chooses.
inline std::vector<std::pair<int, int>> Mots(const Texte32& t) {
    std::vector<std::pair<int, int>> r;
    const int n = static_cast<int>(t.size());
    for (int i = 0; i < n;) {
        if (!De_mot(t[static_cast<std::size_t>(i)])) {
            ++i;
            continue;
        }
        int f = i;
        while (f < n && De_mot(t[static_cast<std::size_t>(f)])) ++f;
        r.emplace_back(i, f);
        i = f;
    }
    return r;
}

// The parts of a text a double click chooses one of: the middle of each word
// (Mots), the first, a middle one and the last when there are more than three.
inline std::vector<int> Parties(const Texte32& t) {
    std::vector<int> milieux;
    for (const auto& [d, f] : Mots(t)) milieux.push_back(d + (f - d) / 2);
    if (milieux.size() > 3) milieux = {milieux.front(), milieux[milieux.size() / 2], milieux.back()};
    return milieux;
}

// A selection of the text `t` as a fault names it: the caret, or the part chosen.
inline std::string Choix(const Texte32& t, int debut, int longueur) {
    if (longueur == 0) return "le curseur à " + std::to_string(debut);
    return "« " + encoder_texte(t.substr(static_cast<std::size_t>(std::clamp(debut, 0, static_cast<int>(t.size()))),
                                         static_cast<std::size_t>(std::max(longueur, 0)))) + " » choisi";
}

}  // namespace test_ecrans
