// The ways the focus comes into a box and the clerk's gestures there, and what
// the clerk knows of each box (a date, a month, a year), for the walk of the typing.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/chaines.h"
#include "platform/runtime/variant.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/frappe_commun.h"

namespace test_ecrans {

namespace frappe {

std::string nom(const Control* c) { return c ? Nom_controle(*c) : "(aucun)"; }

// The control is still one of the window's (an element of an array may be unloaded).
bool Vivant(forms::Form& f, const Control* c) {
    const auto& v = f.Controls();
    return std::find(v.begin(), v.end(), c) != v.end();
}

// A long value as a fault names it: its start and its length.
std::string Abrege(const std::string& v) {
    const int n = static_cast<int>(rt::Len(v));
    return n <= 12 ? "« " + v + " »" : "« " + rt::Left(v, 12) + "… » (" + std::to_string(n) + " caractères)";
}

// "B"... "Z", "BA"...
std::string Marque(int rang) {
    std::string m;
    do {
        m.insert(m.begin(), static_cast<char>('A' + rang % 26));
        rang /= 26;
    } while (rang > 0);
    return m;
}


const char* nom_voie(Voie v) {
    switch (v) {
        case Voie::Tab: return Par_tab;
        case Voie::Maj_tab: return Par_maj_tab;
        case Voie::Entree: return Par_entree;
    }
    return "";
}

// The key of `voie`, sent to the window: Tab, Shift+Tab, Enter.
void Presser(Face_controle& face, forms::Form& f, Voie voie) {
    switch (voie) {
        case Voie::Tab: Touche(face, f, Qt::Key_Tab); break;
        case Voie::Maj_tab: Touche(face, f, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case Voie::Entree: Touche(face, f, Qt::Key_Return, 0, QStringLiteral("\r")); break;
    }
}

// The control before c (after it when `arriere`), as Tab goes round the
// window now; null when none.
Control* Voisin_au_tour(forms::Form& f, const Control& c, bool arriere) {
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


const char* nom_arrivee(Arrivee a) {
    switch (a) {
        case Arrivee::Tab: return "Tab";
        case Arrivee::Maj_tab: return "Maj+Tab";
        case Arrivee::Entree: return "Entrée";
        case Arrivee::Refus: return "un refus après un clic";
        case Arrivee::Code: return "le focus donné par la fenêtre";
        case Arrivee::Autre_case: return "depuis une autre case";
        case Arrivee::Ouverture: return "à l'ouverture de la fenêtre";
    }
    return "";
}

// The way in as a fault names it; `partie`, the part a double click chose, when it has one.
std::string nom_acces(const Acces& a, const std::string& partie) {
    const char* lieux[] = {"au début", "au milieu", "à la fin"};
    const std::string lieu = a.lieu == Lieu::Partie ? "sur « " + partie + " »" : lieux[static_cast<int>(a.lieu)];
    if (a.arrivee == Arrivee::Autre_case) {
        switch (a.geste) {
            case Geste::Clic: return "un clic " + lieu + " depuis une autre case";
            case Geste::Second_clic: return "un second clic " + lieu;
            case Geste::Double_clic:
                return a.lieu == Lieu::Milieu ? "un double clic au milieu" : "un double clic " + lieu + " depuis une autre case";
            case Geste::Triple_clic: return "un triple clic";
            case Geste::Glisse: return "un glissé depuis une autre case";
            case Geste::Double_apres_clic: return "un clic puis un double clic " + lieu;
            case Geste::Aucun: break;
        }
        return "";
    }
    const std::string arrivee = nom_arrivee(a.arrivee);
    switch (a.geste) {
        case Geste::Aucun: return arrivee;
        case Geste::Clic: return arrivee + ", puis un clic " + lieu;
        case Geste::Double_clic: return arrivee + ", puis un double clic " + lieu;
        case Geste::Triple_clic: return arrivee + ", puis un triple clic";
        case Geste::Glisse: return arrivee + ", puis un glissé";
        case Geste::Second_clic: return arrivee + ", puis deux clics " + lieu;
        case Geste::Double_apres_clic: return arrivee + ", puis un clic et un double clic " + lieu;
    }
    return "";
}


// A way in by the mouse: a gesture at a place of the text.
bool Par_la_souris(const Acces& a) {
    return a.geste == Geste::Clic || a.geste == Geste::Double_clic || a.geste == Geste::Second_clic ||
           a.geste == Geste::Double_apres_clic;
}

// The place of a gesture in the text `t`: none where another way already meets it
// (a text too short to have a middle), or where the text has no such part.
std::optional<int> Place_du_geste(const Acces& a, const Texte32& t) {
    const int n = static_cast<int>(t.size()), milieu = n / 2;
    switch (a.lieu) {
        case Lieu::Debut: return 0;
        case Lieu::Milieu: return milieu == 0 ? std::nullopt : std::optional<int>(milieu);
        case Lieu::Fin: return n == milieu ? std::nullopt : std::optional<int>(n);
        case Lieu::Partie: {
            const std::vector<int> p = Parties(t);
            if (a.partie >= static_cast<int>(p.size())) return std::nullopt;
            return p[static_cast<std::size_t>(a.partie)];
        }
    }
    return std::nullopt;
}

std::optional<Etat_case> Faire_le_geste(Face_controle& face, forms::Form& f, TextBox& b, const Acces& acces, const Texte32& t,
                                        std::string& partie, bool entiere_au_clic) {
    const int n = static_cast<int>(t.size());
    const Etat_case entiere{t, 0, n};
    const bool fixe = entiere_au_clic && !b.MultiLine();
    const std::optional<int> p = Place_du_geste(acces, t);
    if (Par_la_souris(acces) && !p) return std::nullopt;
    if (p && acces.lieu == Lieu::Partie) {
        const Etat_case m = Mot_a(t, *p);
        partie = encoder_texte(t.substr(static_cast<std::size_t>(m.debut), static_cast<std::size_t>(m.longueur)));
    }
    auto ici = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b) && f.ActiveControl() == &b; };
    switch (acces.geste) {
        // The keys choose the whole text of a box of one line; a letter's body keeps its caret.
        case Geste::Aucun: return Etat_case{t, 0, b.MultiLine() ? 0 : n};
        case Geste::Clic:
            if (!Clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
            return fixe ? entiere : Etat_case{t, *p, 0};
        case Geste::Double_clic:
            if (!Double_clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
            return fixe ? entiere : Mot_a(t, *p);
        case Geste::Second_clic:
        case Geste::Double_apres_clic:
            if (!Clic_a_la_place(face, b, 0) || !ici()) return std::nullopt;
            if (acces.geste == Geste::Second_clic) {
                if (!Clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
                return Etat_case{t, *p, 0};
            }
            if (!Double_clic_a_la_place(face, b, *p) || !ici()) return std::nullopt;
            return Mot_a(t, *p);
        case Geste::Triple_clic:
            if (!test_forms::Triple_clic_a_la_place(face, b, n / 2) || !ici()) return std::nullopt;
            return entiere;
        case Geste::Glisse: {
            // Over the month of a date; over all but the first and the last characters of another text.
            const int de = b.genre() == TextBox::Genre::Date && n >= 5 ? 3 : std::min(1, n);
            const int a = b.genre() == TextBox::Genre::Date && n >= 5 ? 5 : std::max(de, n - 1);
            if (a == de) return std::nullopt;  // nothing to drag over: a click
            if (!Glisser(face, b, de, a) || !ici()) return std::nullopt;
            return Etat_case{t, de, a - de};
        }
    }
    return std::nullopt;
}


// The focus brought into the box `b` by `arrivee`, from where the clerk leaves:
// the control before it (Tab, a click from another box), the one after it
// (Shift+Tab), the field before it in its entry (Enter); a refusal of the entry
// that names it, once the clerk had clicked into it; the window's code. True when
// it came (from another box: when the focus stands on the control before it, from
// where the gesture brings it).
bool Amener_le_focus(Face_controle& face, forms::Form& f, TextBox& b, Arrivee arrivee) {
    auto vivante = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b); };
    switch (arrivee) {
        case Arrivee::Tab:
        case Arrivee::Maj_tab:
        case Arrivee::Entree:
        case Arrivee::Autre_case: {
            Control* de = arrivee == Arrivee::Entree ? Avant_dans_l_entree(f, b) : Voisin_au_tour(f, b, arrivee == Arrivee::Maj_tab);
            if (!de || de == &b) return false;
            face.executer([de] { de->SetFocus(); });
            if (!vivante() || f.ActiveControl() != de) return false;
            if (arrivee == Arrivee::Autre_case) return true;
            Presser(face, f, arrivee == Arrivee::Tab ? Voie::Tab : arrivee == Arrivee::Maj_tab ? Voie::Maj_tab : Voie::Entree);
            return vivante() && f.ActiveControl() == &b;
        }
        case Arrivee::Refus:
            // The clerk clicked into it; then a refusal of the entry names it.
            if (!Clic_a_la_place(face, b, 0) || !vivante() || f.ActiveControl() != &b) return false;
            face.executer([&b] { forms::Refuser(b, "Saisie incomplète", forms::vbExclamation, "ATTENTION"); });
            return vivante() && f.ActiveControl() == &b;
        case Arrivee::Code:
            face.executer([&b] { b.SetFocus(); });
            return vivante() && f.ActiveControl() == &b;
        case Arrivee::Ouverture: return vivante() && f.ActiveControl() == &b;
    }
    return false;
}

// The clerk's first gestures in a box the focus has come into: a click at its start,

// its middle, its end, a double click on each of its parts, and, `glisse`, a drag.
std::vector<Acces> Premiers_gestes(Arrivee arrivee, bool glisse) {
    std::vector<Acces> v;
    for (Lieu lieu : {Lieu::Debut, Lieu::Milieu, Lieu::Fin}) v.push_back({arrivee, Geste::Clic, lieu});
    for (int partie = 0; partie < 3; ++partie) v.push_back({arrivee, Geste::Double_clic, Lieu::Partie, partie});
    if (glisse) v.push_back({arrivee, Geste::Glisse});
    return v;
}

bool Sortir_vers(Face_controle& face, forms::Form& f, TextBox& b, Control& avant, const std::string& retenue) {
    auto dedans = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b) && f.ActiveControl() == &b; };
    face.executer([&avant] { avant.SetFocus(); });
    if (dedans()) {
        face.executer([&b, &retenue] { b.Text(retenue); });
        face.executer([&avant] { avant.SetFocus(); });
    }
    return f.Visible() && Vivant(f, &b) && Tapable(&b) && f.ActiveControl() == &avant;
}

std::optional<bool> Prend_une_date(Face_controle& face, forms::Form& f, TextBox& b) {
    Control* avant = Voisin_au_tour(f, b);
    if (!avant || avant == &b) return std::nullopt;
    auto ici = [&f, &b] { return f.Visible() && Vivant(f, &b) && Tapable(&b); };
    const std::string texte = b.Text();
    // The focus out of the box, emptied.
    face.executer([&b] { b.Text(""); });
    if (!Sortir_vers(face, f, b, *avant, "")) return std::nullopt;
    Presser(face, f, Voie::Tab);
    std::optional<bool> date;
    if (ici() && f.ActiveControl() == &b) {
        Clavier{face}.Taper(f, "20032025");
        if (ici()) date = b.Text() == "20/03/2025";
    }
    if (!ici()) return date;
    // Its text again, the focus before it; where the box will not be left so (a
    // date its check refuses), a date it takes, or nothing.
    face.executer([&b, &texte] { b.Text(texte); });
    Sortir_vers(face, f, b, *avant, date.value_or(false) ? "28/08/2008" : "");
    return date;
}

void Noter_les_cases(forms::Form& f, const std::vector<TextBox*>& cases, Formes_du_clerc& formes) {
    for (TextBox* b : cases)
        if (Vivant(f, b)) formes.Noter(nom(b), Forme_du_texte(b->Text()), "la fenêtre y met « " + rt::Trim(b->Text()) + " »");
}

void Essayer_une_date(Face_controle& face, forms::Form& f, TextBox& b, Formes_du_clerc& formes) {
    if (formes.Essayee(nom(&b))) return;
    if (Prend_une_date(face, f, b).value_or(false)) formes.Noter(nom(&b), Forme::Date, "« 20032025 » tapé s'y lit « 20/03/2025 »");
}

}  // namespace frappe

Forme Forme_du_texte(const std::string& texte) {
    const std::string t = rt::Trim(texte);
    if (t.size() == 10 && rt::Date::from_dmy(t)) return Forme::Date;
    if (t.size() == 4 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int annee = std::stoi(t);
        if (annee >= 1900 && annee <= 2100) return Forme::Annee;
    }
    return Forme::Libre;
}

Forme Formes_du_clerc::De(const forms::TextBox& b) const {
    const auto it = formes_.find(frappe::nom(&b));
    return it == formes_.end() ? Forme::Libre : it->second.first;
}

std::string Formes_du_clerc::Pourquoi(const forms::TextBox& b) const {
    const auto it = formes_.find(frappe::nom(&b));
    return it == formes_.end() ? std::string() : it->second.second;
}

void Formes_du_clerc::Noter(const std::string& boite, Forme f, const std::string& pourquoi) {
    if (f != Forme::Libre) formes_.try_emplace(boite, f, pourquoi);
}

void Noter_les_formes(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                      const std::vector<std::function<bool(forms::Form&)>>& etats, Marche_de_fenetre& marche) {
    for (const auto& mettre : etats)
        ouvrir([&](forms::Form& f) {
            if (mettre && !mettre(f)) return;
            Reponses r(face, false);
            frappe::Noter_les_cases(f, frappe::Cases_de(f), marche.formes);
        });
}

}  // namespace test_ecrans
