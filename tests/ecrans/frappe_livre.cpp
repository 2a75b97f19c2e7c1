// The entries of a window saved as the clerk saves them, and the book read for
// what they wrote: each value with the field it stands in.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/runtime/chaines.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/frappe_commun.h"
#include "tests/ecrans/touches_des_fenetres.h"

namespace test_ecrans::frappe {

namespace {

// ---- The book ---------------------------------------------------------------------

// A table of the book: its fields (name and type, as the book declares them) and
// its rows, each as one text, its values tagged by kind, in order.
struct Table_lue {
    std::vector<std::pair<std::string, std::string>> champs;
    std::vector<std::string> lignes;
};
using Livre_lu = std::map<std::string, Table_lue>;

const char Separateur = '\x1f';

// A value of a row in its tagged form, its kind's letter then its text, put after `ligne`.
void Ajouter_valeur(std::string& ligne, const dao::Lecture& l, int i) {
    switch (l.Genre(i)) {
        case dao::Genre_valeur::Nul: ligne += 'N'; break;
        case dao::Genre_valeur::Entier: ligne += 'I' + std::to_string(l.Entier(i)); break;
        case dao::Genre_valeur::Reel: {
            // The shortest text that reads back as the same number.
            char t[40];
            t[0] = 'R';
            const auto fin = std::to_chars(t + 1, t + sizeof t, l.Reel(i)).ptr;
            ligne.append(t, fin);
            break;
        }
        case dao::Genre_valeur::Texte:
            ligne += 'T';
            ligne += l.Texte(i);
            break;
    }
    ligne += Separateur;
}

// The book as it stands, read again only when its file changed since the last read
// (its state, the engine's counters in its header among it: any commit moves them).
std::shared_ptr<const Livre_lu> Lire_le_livre() {
    static rt::Etat_fichier lu_de;
    static std::shared_ptr<const Livre_lu> dernier;
    dao::Database& base = store::etat().Base_donnees;
    if (!base.IsSet() || !base.IsOpen()) return std::make_shared<const Livre_lu>();
    const rt::Etat_fichier etat = base.Etat_fichier();
    if (dernier && !etat.vide() && etat == lu_de) return dernier;
    auto r = std::make_shared<Livre_lu>();
    // The fields of every table at once, in their order.
    dao::Lecture champs(base,
                        "select m.name, p.name, p.type from sqlite_master m, pragma_table_info(m.name) p "
                        "where m.type = 'table' and substr(m.name, 1, 7) <> 'sqlite_' order by m.name, p.cid");
    while (champs.Suivante()) (*r)[std::string(champs.Texte(0))].champs.emplace_back(champs.Texte(1), champs.Texte(2));
    for (auto& [table, t] : *r) {
        dao::Lecture l(base, "select * from [" + table + "]");
        while (l.Suivante()) {
            std::string& ligne = t.lignes.emplace_back();
            for (int i = 0; i < l.Colonnes(); ++i) Ajouter_valeur(ligne, l, i);
        }
        std::sort(t.lignes.begin(), t.lignes.end());
    }
    lu_de = etat;
    dernier = std::move(r);
    return dernier;
}

// The values of the rows `apres` holds and `avant` does not (as many times as it
// holds them more), each table's rows read in order side by side.
Ecrit Lignes_ecrites(const Livre_lu& avant, const Livre_lu& apres) {
    Ecrit e;
    static const std::vector<std::string> aucune;
    for (const auto& [table, lue] : apres) {
        const auto it = avant.find(table);
        const std::vector<std::string>& etaient = it == avant.end() ? aucune : it->second.lignes;
        auto r = etaient.begin();
        for (const std::string& ligne : lue.lignes) {
            while (r != etaient.end() && *r < ligne) ++r;
            if (r != etaient.end() && *r == ligne) {
                ++r;
                continue;
            }
            std::size_t debut = 0, i = 0;
            for (std::size_t fin; (fin = ligne.find(Separateur, debut)) != std::string::npos; debut = fin + 1, ++i) {
                const std::string v = ligne.substr(debut + 1, fin - debut - 1);
                switch (ligne[debut]) {
                    case 'T': e.textes.push_back(v); break;
                    case 'I':
                    case 'R': e.nombres.push_back(std::strtod(v.c_str(), nullptr)); break;
                    default: break;
                }
                const bool nomme = i < lue.champs.size();
                e.valeurs.push_back({table + "." + (nomme ? lue.champs[i].first : std::to_string(i)),
                                     nomme ? lue.champs[i].second : std::string(), ligne[debut], v});
            }
        }
    }
    return e;
}

}  // namespace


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

std::string Nom_forme(Forme f) {
    switch (f) {
        case Forme::Date: return "une date";
        case Forme::Mois: return "un mois";
        case Forme::Annee: return "une année";
        case Forme::Libre: break;
    }
    return "une valeur libre";
}

Forme Forme_du_champ(const Valeur_ecrite& v) {
    if (rt::UCase(v.type) == "DATE") return Forme::Date;
    const std::string nom_champ = rt::UCase(v.champ.substr(v.champ.find('.') + 1));
    if (nom_champ == "EXERCICE" || nom_champ == "AA") return Forme::Annee;
    if (nom_champ == "MM") return Forme::Mois;
    return Forme::Libre;
}

Forme Forme_ecrite(const std::string& montre, const Ecrit& e, std::string& champ) {
    const std::string s = rt::Trim(montre);
    if (s.empty()) return Forme::Libre;
    const std::optional<rt::Date> d = s.size() == 10 ? rt::Date::from_dmy(s) : std::nullopt;
    const bool chiffres = std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    for (const Valeur_ecrite& v : e.valeurs) {
        const Forme forme = Forme_du_champ(v);
        bool garde = false;
        if (forme == Forme::Date)
            garde = d && v.genre == 'T' && v.texte.rfind(d->iso(), 0) == 0;
        else if (forme != Forme::Libre && chiffres && (v.genre == 'I' || v.genre == 'R'))
            garde = std::strtod(v.texte.c_str(), nullptr) == std::stod(s) && (forme == Forme::Annee ? s.size() == 4 : s.size() <= 2);
        if (!garde) continue;
        champ = v.champ;
        return forme;
    }
    return Forme::Libre;
}

// ---- The entries saved ----------------------------------------------------------

// The boxes of the window the clerk types in, in the order Tab reads them; with
// `k`, those of the entry k.
std::vector<TextBox*> Cases_de(forms::Form& f, const forms::Conteneur* k) {
    std::vector<TextBox*> r;
    for (Control* c : f.arrets_tabulation())
        if (auto* b = dynamic_cast<TextBox*>(c); b && Tapable(b) && (!k || Entree_de(f, *b) == k)) r.push_back(b);
    return r;
}

// The place of the box b among the window's `cases`: its rank, which its values follow.
int Rang_de(const std::vector<TextBox*>& cases, const TextBox* b) {
    return static_cast<int>(std::find(cases.begin(), cases.end(), b) - cases.begin());
}

// The entry k still shows, in a window still shown.
bool Montree(forms::Form& f, const forms::Conteneur& k) {
    const Control* cadre = const_cast<forms::Conteneur&>(k).controle();
    return f.Visible() && (!cadre || cadre->visible_effectif());
}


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
    const std::shared_ptr<const Livre_lu> avant = Lire_le_livre();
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
    Ecrit ecrit = Lignes_ecrites(*avant, *Lire_le_livre());
    if (std::getenv("TV_SONDES")) {
        std::string t;
        for (const std::string& x : ecrit.textes) t += " « " + x + " »";
        for (double x : ecrit.nombres) t += " " + std::to_string(x);
        std::fprintf(stderr, "ECRIT %s%s\n", f.Name().c_str(), t.c_str());
    }
    return ecrit;
}

// The entry still shown after its save takes the next one from its first field
// (or from `ouverte`, the field it opened on; or from the field the window's
// own keys begin the next one with, touches_des_fenetres.h): a fault where the
// focus stands elsewhere.
void Juger_le_focus(forms::Form& f, const forms::Conteneur& k, const Control* ouverte, const std::string& par,
                    std::vector<Defaut>& defauts) {
    if (!Montree(f, k)) return;
    std::vector<const Control*> premiers = Premiers_champs(f, k, Vivant(f, ouverte) ? ouverte : nullptr);
    if (const Mouvement* m = Mouvement_de(f.Name(), "après l'enregistrement", ""))
        for (const Control* c : f.Controls())
            if (nom(c) == m->vers) premiers = {c};
    const Control* a = f.ActiveControl();
    if (!premiers.empty() && std::find(premiers.begin(), premiers.end(), a) == premiers.end())
        defauts.push_back({nom(a), "", "après l'enregistrement par Entrée sur " + par + ", le focus est sur " + nom(a) +
                                           " et non sur le premier champ de la saisie, " + nom(premiers.front())});
}

// The entry k saved from the keys; the book compared with what its boxes
// showed; the entry, when it still shows, ready for the next one. With
// `par_la_derniere`, Enter in the entry's last box first (where Enter saves as the
// clerk saves), then Enter on the save when that did not save. When the save
// wrote rows: the control Enter saved from.
std::optional<std::string> Enregistrer(Face_controle& face, forms::Form& f, const forms::Conteneur& k,
                                       const std::vector<TextBox*>& cases, const Control* ouverte, std::vector<Defaut>& defauts,
                                       bool par_la_derniere, Marche_de_fenetre* marche, Ecrit* ecrit_rendu) {
    Control* s = Sauvegarde_de(f, k);
    if (!s) return std::nullopt;
    std::vector<Montre> montres = Montres(f, k, cases);
    if (montres.empty()) return std::nullopt;
    std::string par = nom(s);
    Ecrit ecrit;
    const std::vector<TextBox*> boites = par_la_derniere ? Cases_de(f, &k) : std::vector<TextBox*>{};
    if (TextBox* depuis = boites.empty() ? nullptr : boites.back()) {
        face.executer([depuis] { depuis->SetFocus(); });
        if (f.Visible() && f.ActiveControl() == depuis) {
            ecrit = Presser_la_sauvegarde(face, f, nom(depuis));
            if (!ecrit.vide()) par = nom(depuis);
        }
        if (ecrit.vide()) montres = Montres(f, k, cases);
    }
    if (ecrit.vide()) {
        if (!Montree(f, k) || !Vivant(f, s)) return std::nullopt;
        face.executer([s] { s->SetFocus(); });
        if (!f.Visible() || f.ActiveControl() != s) return std::nullopt;
        ecrit = Presser_la_sauvegarde(face, f, par);
    }
    if (ecrit.vide()) return std::nullopt;  // refused, or nothing the book keeps
    for (const Montre& m : montres) {
        if (std::string ecart = Ecart_du_livre(m.genre, m.texte, ecrit); !ecart.empty())
            defauts.push_back(
                {m.nom, "", "enregistrée par Entrée sur " + par + " quand elle montre « " + m.texte + " », " + ecart});
        // The field it went into: a date, a month or a year, to the clerk.
        std::string champ;
        const Forme forme = Forme_ecrite(m.texte, ecrit, champ);
        if (!marche || forme == Forme::Libre) continue;
        const auto jugee = marche->jugees.find(m.nom);
        if (jugee != marche->jugees.end() && jugee->second == Forme::Libre)
            defauts.push_back({m.nom, "", "enregistrée par Entrée sur " + par + ", le livre garde « " + m.texte + " » dans « " +
                                              champ + " », " + Nom_forme(forme) +
                                              " : la table de la frappe l'a jugée comme une case libre"});
        marche->formes.Noter(m.nom, forme, "le livre la garde dans « " + champ + " »");
    }
    Juger_le_focus(f, k, ouverte, par, defauts);
    if (ecrit_rendu) *ecrit_rendu = std::move(ecrit);
    return par;
}

// The box entered by Tab from the control before it, the focus first there, and
// `valeur` typed over its whole text: the text it held as it was entered, nullopt

void Juger_le_depart(Face_controle& face, forms::Form& f, const std::string& apres, std::vector<Defaut>& defauts) {
    if (!f.Visible()) return;
    Reponses r(face, true);
    const std::string depuis = nom(f.ActiveControl());
    Clavier{face}.Echap(f);
    for (const Face_controle::Boite_vue& v : face.vues)
        if (Question(v.flags)) {
            defauts.push_back({depuis, "", apres + ", rien tapé depuis, la fenêtre quittée par Échap demande « " + v.texte + " »"});
            return;
        }
}

}  // namespace test_ecrans::frappe
