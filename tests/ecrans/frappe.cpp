#include "tests/ecrans/frappe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/controls.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "tests/ecrans/clavier.h"

#include <QClipboard>
#include <QGuiApplication>

namespace test_ecrans {

namespace {

using forms::Control;
using forms::TextBox;

std::string nom(const Control* c) { return c ? Nom_controle(*c) : "(aucun)"; }

// The control is still one of the window's (an element of an array may be unloaded).
bool Vivant(forms::Form& f, const Control* c) {
    const auto& v = f.Controls();
    return std::find(v.begin(), v.end(), c) != v.end();
}

// ---- The values typed ------------------------------------------------------------

enum class Voie { Tab, Maj_tab, Entree };

const char* nom_voie(Voie v) {
    switch (v) {
        case Voie::Tab: return Par_tab;
        case Voie::Maj_tab: return Par_maj_tab;
        case Voie::Entree: return Par_entree;
    }
    return "";
}

// What is typed in a box, and what the box must show after it.
struct Frappe_attendue {
    std::string tape, montre;
};

// What an amount box shows once the keys are typed in it, up to `n` characters
// (0: no limit): a comma is the point, a second point is refused, and so is a
// third decimal unless the box holds a number that is no amount (`decimales`).
std::string Montant_montre(const std::string& touches, int n, bool decimales = false) {
    std::string r;
    for (char c : touches) {
        if (n > 0 && static_cast<int>(r.size()) >= n) break;
        const std::size_t point = r.find('.');
        if (c == ',' || c == '.') {
            if (point == std::string::npos) r += '.';
            continue;
        }
        if (!decimales && point != std::string::npos && r.size() - point > 2) continue;
        r += c;
    }
    return r;
}

// The value already in a box when it is entered, longer than any selection an
// entry makes: a date; the largest amount; a year box full; digits or letters,
// 40 of them or the box's length when it takes more (a box the book fills may
// hold more than the clerk may type there).
std::string Valeur_longue(const TextBox& b) {
    const int n = std::max(b.MaxLength(), 40);
    switch (b.genre()) {
        case TextBox::Genre::Date: return "28/08/2008";
        case TextBox::Genre::Montant:
        case TextBox::Genre::Nombre: return "999999999.99";
        case TextBox::Genre::Annee: return std::string(b.MaxLength() > 0 ? b.MaxLength() : 4, '9');
        case TextBox::Genre::Chiffres: return std::string(n, '9');
        case TextBox::Genre::Texte: break;
    }
    return std::string(n, 'Z');
}

// The letters that tell the `rang`-th box of a window from the others: "A",
// "B"... "Z", "BA"...
std::string Marque(int rang) {
    std::string m;
    do {
        m.insert(m.begin(), static_cast<char>('A' + rang % 26));
        rang /= 26;
    } while (rang > 0);
    return m;
}

// What is typed in the `rang`-th box entered by `voie`, and what it must show:
// a date with its separators and without, an amount with a comma, a point and
// three decimals, digits, a word that names the box; no longer than the box
// takes. What a click types, the value the save keeps, differs from one `tour`
// of the window to the next, so that an entry that modifies the row the one
// before saved must write it again.
Frappe_attendue Valeur_tapee(const TextBox& b, int rang, Voie voie, int tour) {
    const int n = b.MaxLength();
    auto couper = [n](std::string s) { return n > 0 && static_cast<int>(s.size()) > n ? s.substr(0, n) : s; };
    const int i = static_cast<int>(voie);
    switch (b.genre()) {
        case TextBox::Genre::Date: {
            const std::string dates[] = {"20/03/2025", "20/03/2025", "20032025"};
            return {dates[i], "20/03/2025"};
        }
        case TextBox::Genre::Montant:
        case TextBox::Genre::Nombre: {
            const std::string montants[] = {"1500,5", "1500.5", std::to_string(100 + tour) + ".555"};
            const std::string t = couper(montants[i]);
            return {t, Montant_montre(t, n, b.genre() == TextBox::Genre::Nombre)};
        }
        case TextBox::Genre::Annee: {
            const char* annees[] = {"2024", "2023", "2022"};
            const std::string t = couper(annees[i]);
            return {t, t};
        }
        case TextBox::Genre::Chiffres: {
            const std::string chiffres[] = {"21", "87", "43"};
            const std::string t = couper(chiffres[i]);
            return {t, t};
        }
        case TextBox::Genre::Texte: break;
    }
    const std::string mots[] = {"TAB", "MAJ", "ENT"};
    const std::string t = couper(mots[i] + Marque(rang));
    return {t, t};
}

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

Correction Valeur_corrigee(const TextBox& b, int rang, int tour) {
    const int n = b.MaxLength();
    auto couper = [n](std::string s) { return n > 0 && static_cast<int>(s.size()) > n ? s.substr(0, n) : s; };
    std::string apres;
    int place = -1;
    switch (b.genre()) {
        case TextBox::Genre::Date: {
            char date[16];
            std::snprintf(date, sizeof date, "%02d/03/2025", 20 - tour % 10);
            apres = date;
            place = 7;  // the year's second digit
            break;
        }
        // An amount to the centime; a rate or a quantity with a third decimal, which the book must keep.
        case TextBox::Genre::Montant: apres = couper(std::to_string(100 + tour) + ".55"); break;
        case TextBox::Genre::Nombre: apres = couper(std::to_string(100 + tour) + ".555"); break;
        case TextBox::Genre::Annee: apres = couper("2025"); break;
        case TextBox::Genre::Chiffres: apres = couper(std::to_string(6 + tour % 3) + std::to_string(rang + 10)); break;
        // A letter missing: the middle one of the word, a letter of the box's mark once the window is walked again.
        case TextBox::Genre::Texte:
            apres = couper(tour > 0 ? "C" + Marque(rang) + std::to_string(tour) : "CLIC" + Marque(rang));
            break;
    }
    // An amount's missing digit is its second, before its point.
    if (place < 0) place = b.genre() == TextBox::Genre::Montant || b.genre() == TextBox::Genre::Nombre ? 1 : static_cast<int>(apres.size()) / 2;
    if (apres.empty()) return {};
    std::string avant = apres;
    avant.erase(static_cast<std::size_t>(place), 1);
    return {avant, place, apres[static_cast<std::size_t>(place)], apres};
}

// ---- A box entered and typed -----------------------------------------------------

// The control before c (after it when `arriere`), as Tab goes round the
// window now; null when none.
Control* Voisin_au_tour(forms::Form& f, const Control& c, bool arriere = false) {
    const std::vector<Control*> arrets = f.arrets_tabulation();
    const auto it = std::find(arrets.begin(), arrets.end(), &c);
    if (it == arrets.end() || arrets.size() < 2) return nullptr;
    const std::size_t i = static_cast<std::size_t>(it - arrets.begin()), n = arrets.size();
    return arrets[(i + (arriere ? 1 : n - 1)) % n];
}

// The field before c in its entry, where Enter leaves for c: its chosen option
// for an option group; null when c is its entry's first field.
Control* Avant_dans_l_entree(forms::Form& f, const Control& c) {
    const forms::Conteneur* k = Entree_de(f, c);
    if (!k) return nullptr;
    const std::vector<std::vector<Control*>> champs = Champs_de(f, *k);
    for (std::size_t i = 1; i < champs.size(); ++i) {
        if (std::find(champs[i].begin(), champs[i].end(), &c) == champs[i].end()) continue;
        const std::vector<Control*>& avant = champs[i - 1];
        for (Control* o : avant)
            if (auto* option = dynamic_cast<forms::OptionButton*>(o); option && option->Value()) return o;
        return avant.front();
    }
    return nullptr;
}

// The box entered by `voie`, `longue` in it, the focus first where the clerk
// leaves from: true when the focus came into the box.
bool Entrer(Face_controle& face, forms::Form& f, TextBox& b, Voie voie, const std::string& longue) {
    Control* depart = voie == Voie::Entree ? Avant_dans_l_entree(f, b) : Voisin_au_tour(f, b, voie == Voie::Maj_tab);
    if (!depart || depart == &b) return false;
    face.executer([depart] { depart->SetFocus(); });
    if (!f.Visible() || f.ActiveControl() != depart || !Tapable(&b)) return false;
    face.executer([&b, &longue] { b.Text(longue); });
    if (!f.Visible()) return false;
    switch (voie) {
        case Voie::Tab: Touche(face, f, Qt::Key_Tab); break;
        case Voie::Maj_tab: Touche(face, f, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Voie::Entree: Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r")); break;
    }
    return f.Visible() && f.ActiveControl() == &b;
}

// The box entered by a click at a place inside its text, the focus first on the
// control before it, `c.avant` in it, and the missing key typed there: the
// caret must stand where the click fell, nothing selected, and the box show the
// key in its place, the rest of its text kept.
void Corriger_par_clic(Face_controle& face, forms::Form& f, TextBox& b, int rang, int tour, std::vector<Defaut>& defauts) {
    const Correction c = Valeur_corrigee(b, rang, tour);
    if (c.apres.empty()) return;
    Control* depart = Voisin_au_tour(f, b);
    if (!depart || depart == &b) return;
    face.executer([depart] { depart->SetFocus(); });
    if (!f.Visible() || f.ActiveControl() != depart || !Tapable(&b)) return;
    face.executer([&b, &c] { b.Text(c.avant); });
    if (!f.Visible()) return;
    const std::string ou = "un clic à la place " + std::to_string(c.place) + " de « " + c.avant + " »";
    if (!Clic_a_la_place(face, b, c.place)) {
        defauts.push_back({nom(&b), "", ou + " : la place n'est pas montrée"});
        return;
    }
    if (!f.Visible() || f.ActiveControl() != &b) return;
    if (b.SelStart() != c.place || b.SelLength() != 0) {
        defauts.push_back({nom(&b), "", ou + " met le curseur à " + std::to_string(b.SelStart()) +
                                            (b.SelLength() ? " et choisit « " + b.SelText() + " »" : std::string())});
    }
    face.vues.clear();
    Clavier{face}.Taper(f, std::string(1, c.touche));
    if (f.Visible() && Vivant(f, &b) && b.Text() != c.apres)
        defauts.push_back({nom(&b), "", "« " + std::string(1, c.touche) + " » tapé après " + ou + " se lit « " + b.Text() +
                                            " » au lieu de « " + c.apres + " »"});
}

// A date box worked as the clerk corrects a date: its month chosen from the
// keys (Home, Right three times, Shift+Right twice) and typed over, the caret
// left after what was typed; then a date pasted over the one it shows, with and
// without its separators, which must read as the same date typed.
void Corriger_la_date(Face_controle& face, forms::Form& f, TextBox& b, std::vector<Defaut>& defauts) {
    if (!Entrer(face, f, b, Voie::Tab, "20/03/2025")) return;
    Clavier clavier{face};
    clavier.Debut(f);
    for (int i = 0; i < 3; ++i) clavier.Droite(f);
    for (int i = 0; i < 2; ++i) Touche(face, f, Qt::Key_Right, Qt::ShiftModifier);
    const std::string choisi = b.SelText();
    face.vues.clear();
    clavier.Taper(f, "04");
    if (!f.Visible() || !Vivant(f, &b)) return;
    const std::string mois = "« 04 » tapé sur le mois choisi au clavier (« " + choisi + " » de « 20/03/2025 »)";
    if (b.Text() != "20/04/2025")
        defauts.push_back({nom(&b), "", mois + " se lit « " + b.Text() + " » au lieu de « 20/04/2025 »"});
    else if (b.SelStart() != 5 || b.SelLength() != 0)
        defauts.push_back({nom(&b), "", mois + " laisse le curseur à " + std::to_string(b.SelStart()) + " et non après « 04 »"});
    for (const char* colle : {"20032025", "20/03/2025"}) {
        if (!f.Visible() || !Vivant(f, &b) || !Entrer(face, f, b, Voie::Tab, "28/08/2008")) return;
        QGuiApplication::clipboard()->setText(QString::fromUtf8(colle));
        Touche(face, f, Qt::Key_V, Qt::ControlModifier);
        if (f.Visible() && Vivant(f, &b) && b.Text() != "20/03/2025")
            defauts.push_back({nom(&b), "", std::string("« ") + colle + " » collé par Ctrl+V sur « 28/08/2008 » se lit « " +
                                                b.Text() + " » au lieu de « 20/03/2025 », que donne la même date tapée"});
    }
}

// A long value as a fault names it: its start and its length.
std::string Abrege(const std::string& v) {
    const int n = static_cast<int>(rt::Len(v));
    return n <= 12 ? "« " + v + " »" : "« " + rt::Left(v, 12) + "… » (" + std::to_string(n) + " caractères)";
}

// The box entered by `voie` and typed: a fault when it does not show what was
// typed. An amount box may take a third decimal as long as it cuts it with a
// word once it is left (Tab): the box then reads the amount of two decimals.
void Taper_par(Face_controle& face, forms::Form& f, TextBox& b, int rang, Voie voie, int tour,
               std::vector<Defaut>& defauts) {
    const std::string longue = Valeur_longue(b);
    if (!Entrer(face, f, b, voie, longue)) return;
    const Frappe_attendue v = Valeur_tapee(b, rang, voie, tour);
    face.vues.clear();
    Clavier{face}.Taper(f, v.tape);
    if (!f.Visible() || b.Text() == v.montre) return;
    const std::string tape = b.Text();
    std::string raison = std::string("entrée par ") + nom_voie(voie) + ", « " + v.tape + " » tapé sur " + Abrege(longue) +
                         " se lit « " + tape + " » au lieu de « " + v.montre + " »";
    std::string garde_tout = v.tape;  // every key kept, the comma a point
    std::replace(garde_tout.begin(), garde_tout.end(), ',', '.');
    if (b.genre() == TextBox::Genre::Montant && tape == garde_tout) {
        Touche(face, f, Qt::Key_Tab);
        if (f.Visible() && Vivant(f, &b) && b.Text() == v.montre && !face.vues.empty()) return;
        if (f.Visible() && Vivant(f, &b))
            raison += ", puis « " + b.Text() + " » une fois quittée" + (face.vues.empty() ? ", sans un mot" : "");
    }
    defauts.push_back({nom(&b), "", raison});
}

// ---- The book ---------------------------------------------------------------------

// Every row of every table of the book, each as one text, its values tagged by kind.
using Livre_lu = std::map<std::string, std::multiset<std::string>>;

// A value of a row in its tagged form: its kind's letter, then its text.
std::string Valeur_lue(const dao::Lecture& l, int i) {
    switch (l.Genre(i)) {
        case dao::Genre_valeur::Nul: return "N";
        case dao::Genre_valeur::Entier: return "I" + std::to_string(l.Entier(i));
        case dao::Genre_valeur::Reel: {
            char t[40];
            std::snprintf(t, sizeof t, "R%.17g", l.Reel(i));
            return t;
        }
        case dao::Genre_valeur::Texte: return "T" + std::string(l.Texte(i));
    }
    return "N";
}

const char Separateur = '\x1f';

Livre_lu Lire_le_livre() {
    Livre_lu r;
    dao::Database& base = store::etat().Base_donnees;
    if (!base.IsSet() || !base.IsOpen()) return r;
    for (const std::string& table : base.TableNames()) {
        dao::Lecture l(base, "select * from [" + table + "]");
        std::multiset<std::string>& lignes = r[table];
        while (l.Suivante()) {
            std::string ligne;
            for (int i = 0; i < l.Colonnes(); ++i) ligne += Valeur_lue(l, i) + Separateur;
            lignes.insert(std::move(ligne));
        }
    }
    return r;
}

// The values of the rows the book holds after and not before (a row changed
// is a row written).
struct Ecrit {
    std::vector<std::string> textes;
    std::vector<double> nombres;
    bool vide() const { return textes.empty() && nombres.empty(); }
};

Ecrit Lignes_ecrites(const Livre_lu& avant, const Livre_lu& apres) {
    Ecrit e;
    for (const auto& [table, lignes] : apres) {
        const auto it = avant.find(table);
        std::multiset<std::string> restent = it == avant.end() ? std::multiset<std::string>{} : it->second;
        for (const std::string& ligne : lignes) {
            if (const auto r = restent.find(ligne); r != restent.end()) {
                restent.erase(r);
                continue;
            }
            std::size_t debut = 0;
            for (std::size_t fin; (fin = ligne.find(Separateur, debut)) != std::string::npos; debut = fin + 1) {
                const std::string v = ligne.substr(debut + 1, fin - debut - 1);
                switch (ligne[debut]) {
                    case 'T': e.textes.push_back(v); break;
                    case 'I':
                    case 'R': e.nombres.push_back(std::strtod(v.c_str(), nullptr)); break;
                    default: break;
                }
            }
        }
    }
    return e;
}

// What the book keeps of a box that showed `montre` when its entry was saved,
// told when it is not that: a text with more around it, an amount near it
// but not it to the centime (a shown amount of three decimals is never kept:
// one within a centime of it is the amount rounded without a word), or
// nothing of it at all. Empty when a row written keeps it.
std::string Ecart_du_livre(TextBox::Genre genre, const std::string& montre, const Ecrit& e) {
    const std::string s = rt::Trim(montre);
    if (s.empty()) return {};
    const std::string absent = "le livre ne le garde nulle part";
    auto texte_garde = [&] {
        return std::any_of(e.textes.begin(), e.textes.end(), [&](const std::string& t) { return rt::Trim(t) == s; });
    };
    auto autour = [&]() -> std::string {
        for (const std::string& t : e.textes)
            if (t.find(s) != std::string::npos) return "le livre garde « " + t + " »";
        return absent;
    };
    switch (genre) {
        case TextBox::Genre::Montant: {
            const std::optional<double> v = rt::Montant_du_texte(s);
            if (!v) return {};
            const std::size_t point = s.find('.');
            const bool trois_decimales = point != std::string::npos && s.size() - point > 3;
            const std::optional<int64_t> centimes = rt::Centimes(*v);
            auto au_centime = [&](double n) { return rt::Centimes(n) == centimes; };
            if (!trois_decimales && std::any_of(e.nombres.begin(), e.nombres.end(), au_centime)) return {};
            for (double n : e.nombres)
                if (std::abs(n - *v) < (trois_decimales ? 0.01 : 1.0))
                    return "le livre garde " + rt::Format(n, "0.00##") + (trois_decimales ? ", arrondi sans un mot" : "");
            return absent;
        }
        case TextBox::Genre::Nombre: {
            // A rate or a quantity is kept with every decimal typed.
            const std::optional<double> v = rt::Montant_du_texte(s);
            if (!v || texte_garde()) return {};
            auto tel_quel = [&](double n) { return std::abs(n - *v) < 1e-9 * std::max(1.0, std::abs(*v)); };
            if (std::any_of(e.nombres.begin(), e.nombres.end(), tel_quel)) return {};
            for (double n : e.nombres)
                if (std::abs(n - *v) < 1.0) return "le livre garde " + rt::Format(n, "0.00####") + ", arrondi sans un mot";
            return absent;
        }
        case TextBox::Genre::Chiffres: {
            const double n = std::strtod(s.c_str(), nullptr);
            if (texte_garde() || std::find(e.nombres.begin(), e.nombres.end(), n) != e.nombres.end()) return {};
            return autour();
        }
        case TextBox::Genre::Date: {
            const std::optional<rt::Date> d = rt::Date::from_dmy(s);
            if (!d) return {};
            const std::string jour = d->iso();
            if (std::any_of(e.textes.begin(), e.textes.end(), [&](const std::string& t) { return t.rfind(jour, 0) == 0; }))
                return {};
            return absent;
        }
        case TextBox::Genre::Texte: return texte_garde() ? std::string() : autour();
        case TextBox::Genre::Annee: return {};  // a period asked for, kept by no row
    }
    return {};
}

// ---- The entries saved ----------------------------------------------------------

// The save of the entry k: the first control of the round that saves and stands in it.
Control* Sauvegarde_de(forms::Form& f, const forms::Conteneur& k) {
    for (Control* c : f.arrets_tabulation())
        if (Role(c) == 1 && Entree_de(f, *c) == &k) return c;
    return nullptr;
}

// Where the entry k takes its next one from: its first field read (a box or a
// list before an option or a check box), or `ouverte`, the field it opened on
// when it is one of its own (the window says its first focus).
std::vector<const Control*> Premiers_champs(forms::Form& f, const forms::Conteneur& k, const Control* ouverte) {
    const std::vector<std::vector<Control*>> champs = Champs_de(f, k);
    std::vector<const Control*> r;
    if (champs.empty()) return r;
    auto case_ou_liste = [](const std::vector<Control*>& u) {
        return !dynamic_cast<forms::OptionButton*>(u.front()) && !dynamic_cast<forms::CheckBox*>(u.front());
    };
    const auto premier = std::find_if(champs.begin(), champs.end(), case_ou_liste);
    const std::vector<Control*>& u = premier == champs.end() ? champs.front() : *premier;
    r.assign(u.begin(), u.end());
    for (const std::vector<Control*>& v : champs)
        if (std::find(v.begin(), v.end(), ouverte) != v.end()) r.push_back(ouverte);
    return r;
}

// What each box of an entry shows, as its save finds it.
struct Montre {
    std::string nom;
    TextBox::Genre genre;
    std::string texte;
};

std::vector<Montre> Montres(forms::Form& f, const forms::Conteneur& k, const std::vector<TextBox*>& cases) {
    std::vector<Montre> v;
    for (TextBox* b : cases)
        if (Vivant(f, b) && b->visible_effectif() && Entree_de(f, *b) == &k) v.push_back({nom(b), b->genre(), b->Text()});
    return v;
}

// Enter on the save `s`, which has the focus, every question answered Yes (OK):
// the rows it wrote. With TV_SONDES, the boxes it showed and the values written.
Ecrit Presser_la_sauvegarde(Face_controle& face, forms::Form& f, const std::string& par) {
    const Livre_lu avant = Lire_le_livre();
    {
        Reponses r(face, false);
        face.repondre = [](const Face_controle::Boite_vue& v) {
            switch (v.flags & 7) {
                case forms::vbYesNo:
                case forms::vbYesNoCancel: return int(forms::vbYes);
                case forms::vbRetryCancel: return int(forms::vbCancel);
                case forms::vbAbortRetryIgnore: return int(forms::vbAbort);
                default: return int(forms::vbOK);
            }
        };
        Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r"));
        if (std::getenv("TV_SONDES")) {
            std::string boites;
            for (const auto& b : face.vues) boites += " « " + b.texte + " »";
            std::fprintf(stderr, "SAUVE %s %s%s\n", f.Name().c_str(), par.c_str(), boites.c_str());
        }
    }
    Ecrit ecrit = Lignes_ecrites(avant, Lire_le_livre());
    if (std::getenv("TV_SONDES")) {
        std::string t;
        for (const std::string& x : ecrit.textes) t += " « " + x + " »";
        for (double x : ecrit.nombres) t += " " + std::to_string(x);
        std::fprintf(stderr, "ECRIT %s%s\n", f.Name().c_str(), t.c_str());
    }
    return ecrit;
}

// The entry still shown after its save takes the next one from its first field
// (or from `ouverte`, the field it opened on): a fault where the focus stands elsewhere.
void Juger_le_focus(forms::Form& f, const forms::Conteneur& k, const Control* ouverte, const std::string& par,
                    std::vector<Defaut>& defauts) {
    const Control* cadre = const_cast<forms::Conteneur&>(k).controle();
    if (!f.Visible() || (cadre && !cadre->visible_effectif())) return;
    const std::vector<const Control*> premiers = Premiers_champs(f, k, Vivant(f, ouverte) ? ouverte : nullptr);
    const Control* a = f.ActiveControl();
    if (!premiers.empty() && std::find(premiers.begin(), premiers.end(), a) == premiers.end())
        defauts.push_back({nom(a), "", "après l'enregistrement par Entrée sur " + par + ", le focus est sur " + nom(a) +
                                           " et non sur le premier champ de la saisie, " + nom(premiers.front())});
}

// The entry k saved from the keys; the book compared with what its boxes
// showed; the entry, when it still shows, ready for the next one.
void Enregistrer(Face_controle& face, forms::Form& f, const forms::Conteneur& k, const std::vector<TextBox*>& cases,
                 const Control* ouverte, std::vector<Defaut>& defauts) {
    Control* s = Sauvegarde_de(f, k);
    if (!s) return;
    const std::vector<Montre> montres = Montres(f, k, cases);
    if (montres.empty()) return;
    const std::string par = nom(s);
    face.executer([s] { s->SetFocus(); });
    if (!f.Visible() || f.ActiveControl() != s) return;
    const Ecrit ecrit = Presser_la_sauvegarde(face, f, par);
    if (ecrit.vide()) return;  // refused, or nothing the book keeps
    for (const Montre& m : montres)
        if (std::string ecart = Ecart_du_livre(m.genre, m.texte, ecrit); !ecart.empty())
            defauts.push_back(
                {m.nom, "", "enregistrée par Entrée sur " + par + " quand elle montre « " + m.texte + " », " + ecart});
    Juger_le_focus(f, k, ouverte, par, defauts);
}

}  // namespace

std::vector<Defaut> Controler_frappe(Face_controle& face, forms::Form& f, int tour) {
    std::vector<Defaut> defauts;
    if (!f.Visible()) return defauts;
    Rendre_active(face, f);
    const Control* ouverte = f.ActiveControl();
    std::vector<TextBox*> cases;
    for (Control* c : f.arrets_tabulation())
        if (auto* b = dynamic_cast<TextBox*>(c); b && Tapable(b)) cases.push_back(b);
    {
        Reponses r(face, false);
        for (std::size_t rang = 0; rang < cases.size() && f.Visible(); ++rang) {
            auto tapable = [&] { return f.Visible() && Vivant(f, cases[rang]) && Tapable(cases[rang]); };
            for (Voie voie : {Voie::Tab, Voie::Maj_tab, Voie::Entree})
                if (tapable()) Taper_par(face, f, *cases[rang], static_cast<int>(rang), voie, tour, defauts);
            if (tapable() && cases[rang]->genre() == TextBox::Genre::Date) Corriger_la_date(face, f, *cases[rang], defauts);
            // Last, the value the save keeps.
            if (tapable()) Corriger_par_clic(face, f, *cases[rang], static_cast<int>(rang), tour, defauts);
        }
    }
    // Each entry saved once its boxes are typed.
    std::vector<const forms::Conteneur*> entrees;
    for (TextBox* b : cases)
        if (const forms::Conteneur* k = Vivant(f, b) ? Entree_de(f, *b) : nullptr;
            k && std::find(entrees.begin(), entrees.end(), k) == entrees.end())
            entrees.push_back(k);
    for (const forms::Conteneur* k : entrees)
        if (f.Visible()) Enregistrer(face, f, *k, cases, ouverte, defauts);
    return defauts;
}

}  // namespace test_ecrans
