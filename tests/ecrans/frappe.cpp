#include "tests/ecrans/frappe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/utf8.h"
#include "platform/runtime/chaines.h"
#include "tests/ecrans/clavier.h"
#include "tests/ecrans/frappe_commun.h"

#include <QClipboard>
#include <QGuiApplication>

namespace test_ecrans {

namespace frappe {

namespace {

// ---- The values typed ------------------------------------------------------------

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

}  // namespace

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
        // Digits of their own from one tour to the next, a number the book may look up (an account) included.
        case TextBox::Genre::Chiffres:
            apres = couper(std::to_string(6 + tour % 3) + std::to_string(rang + 10) + (tour >= 3 ? std::to_string(tour / 3) : ""));
            break;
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

namespace {

// ---- A box entered and typed -----------------------------------------------------

// The box entered by `voie`, `longue` in it, the focus first where the clerk
// leaves from: true when the focus came into the box.
bool Entrer(Face_controle& face, forms::Form& f, TextBox& b, Voie voie, const std::string& longue) {
    Control* depart = voie == Voie::Entree ? Avant_dans_l_entree(f, b) : Voisin_au_tour(f, b, voie == Voie::Maj_tab);
    if (!depart || depart == &b) return false;
    face.executer([depart] { depart->SetFocus(); });
    if (!f.Visible() || f.ActiveControl() != depart || !Tapable(&b)) return false;
    face.executer([&b, &longue] { b.Text(longue); });
    if (!f.Visible()) return false;
    Presser(face, f, voie);
    return f.Visible() && f.ActiveControl() == &b;
}

// The box entered by a click at a place inside its text, the focus first on the
// control before it, `c.avant` in it, and the missing key typed there: the
// caret must stand where the click fell, nothing selected, and the box show the
// key in its place, the rest of its text kept.
void Corriger_par_clic(Face_controle& face, forms::Form& f, TextBox& b, int rang, int tour, const Formes_du_clerc& formes,
                       std::vector<Defaut>& defauts) {
    const Correction c = Valeur_corrigee(b, rang, tour);
    if (c.apres.empty()) return;
    Control* depart = Voisin_au_tour(f, b);
    if (!depart || depart == &b) return;
    face.executer([depart] { depart->SetFocus(); });
    if (!f.Visible() || f.ActiveControl() != depart || !Tapable(&b)) return;
    face.executer([&b, &c] { b.Text(c.avant); });
    if (!f.Visible()) return;
    // A date or a year, to the clerk, is entered whole by a click from another
    // box: a second click puts the caret in it.
    const bool fixe = formes.Fixe(b);
    const std::string ou = std::string(fixe ? "un second clic" : "un clic") + " à la place " + std::to_string(c.place) +
                           " de « " + c.avant + " »";
    if (!Clic_a_la_place(face, b, c.place) || (fixe && f.ActiveControl() == &b && !Clic_a_la_place(face, b, c.place))) {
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
// keys (End, Left five times, Shift+Left twice: keys that stay in the box,
// where Right may take the clerk to the next one) and typed over, the caret
// left after what was typed; then a date pasted over the one it shows, with and
// without its separators, which must read as the same date typed.
void Corriger_la_date(Face_controle& face, forms::Form& f, TextBox& b, std::vector<Defaut>& defauts) {
    if (!Entrer(face, f, b, Voie::Tab, "20/03/2025")) return;
    Clavier clavier{face};
    Touche(face, f, Qt::Key_End);
    for (int i = 0; i < 5; ++i) clavier.Gauche(f);
    for (int i = 0; i < 2; ++i) Touche(face, f, Qt::Key_Left, Qt::ShiftModifier);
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

}  // namespace

// ---- The entries typed ------------------------------------------------------------

namespace {

// The box entered by Tab from the control before it, the focus first there, and
// `valeur` typed over its whole text: the text it held as it was entered, nullopt
// when the focus did not come into it.
std::optional<std::string> Taper_par_tab(Face_controle& face, forms::Form& f, TextBox& b, const std::string& valeur) {
    if (!Amener_le_focus(face, f, b, Arrivee::Tab)) return std::nullopt;
    std::string avant = b.Text();
    Clavier{face}.Taper(f, valeur);
    return avant;
}

}  // namespace

// The value the `rang`-th box of a window is given for the `serie`-th entry of a
// series (one the check of the first gestures saves): each entry its own, so that
// each save writes rows of its own.
std::string Valeur_de_serie(const TextBox& b, int rang, int serie) { return Valeur_corrigee(b, rang, 60 + serie).apres; }

// The clerk's gesture `acces` in the box `b`, the focus where it came, and
// `valeur` typed: a fault when the box does not show what the rule of its kind
// gives from what the gesture chooses. `ou` names the state, `par` how the focus came.
std::optional<std::string> Geste_et_valeur(Face_controle& face, forms::Form& f, TextBox& b, const Acces& acces,
                                           const std::string& valeur, const std::string& ou, const Formes_du_clerc& formes,
                                           std::vector<Defaut>& defauts) {
    std::string partie;
    const Texte32 t = decoder(b.Text());
    const std::optional<Etat_case> choisi = Faire_le_geste(face, f, b, acces, t, partie, formes.Fixe(b));
    if (!choisi || !f.Visible() || !Vivant(f, &b) || f.ActiveControl() != &b) return std::nullopt;
    const std::string geste = nom_acces(acces, partie);
    if (b.SelStart() != choisi->debut || b.SelLength() != choisi->longueur)
        defauts.push_back({nom(&b), "", "(" + ou + ", « " + encoder_texte(t) + " ») " + geste + " met " +
                                            Choix(decoder(b.Text()), b.SelStart(), b.SelLength()) + " au lieu de " +
                                            Choix(t, choisi->debut, choisi->longueur)});
    const std::string attendue = encoder_texte(Regle_de_la_case(b).Taper(*choisi, valeur).etat.texte);
    face.vues.clear();
    Clavier{face}.Taper(f, valeur);
    if (f.Visible() && Vivant(f, &b) && b.Text() != attendue)
        defauts.push_back({nom(&b), "", "(" + ou + ", « " + encoder_texte(t) + " ») " + geste + ", « " + valeur + " » tapé se lit « " +
                                            b.Text() + " » au lieu de « " + attendue + " »"});
    return encoder_texte(t);
}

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
                                                     std::vector<Defaut>& defauts) {
    std::map<const TextBox*, std::string> avant;
    const Arrivee voies[] = {Arrivee::Tab, Arrivee::Maj_tab, Arrivee::Entree, Arrivee::Refus, Arrivee::Autre_case};
    const Arrivee voie = voies[serie % 5];
    for (TextBox* b : Cases_de(f, &k)) {
        if (b == sauf || !f.Visible() || !Vivant(f, b) || !Tapable(b)) continue;
        const std::string valeur = Valeur_de_serie(*b, Rang_de(cases, b), serie);
        if (formes.Fixe(*b) && !b->MultiLine()) {
            const std::vector<Acces> gestes = Premiers_gestes(voie, false);
            const Acces& geste = gestes[static_cast<std::size_t>(serie) % gestes.size()];
            if (Amener_le_focus(face, f, *b, voie))
                if (std::optional<std::string> t = Geste_et_valeur(face, f, *b, geste, valeur, ou, formes, defauts)) {
                    avant[b] = *t;
                    continue;
                }
            if (!f.Visible() || !Vivant(f, b) || !Tapable(b)) continue;
        }
        if (std::optional<std::string> t = Taper_par_tab(face, f, *b, valeur)) avant[b] = *t;
    }
    return avant;
}

namespace {

// The clerk's next entries after the save of the entry k, while it shows: one for
// each first gesture in the box the window's code gave the focus after the save
// (one when no box of the entry has it): that gesture there and its value typed,
// judged as the rule of the box gives it; every other box entered by Tab and its
// value typed. Then, in each box, Ctrl+Z three times must bring back the text the
// window put last (what the save left in it, or put since: a price copied from the
// cost) and nothing before (nothing typed for the entry saved), and Ctrl+Y the
// value again; the entry saved, the book keeps what each box shows.
// Whether its last save wrote rows (nothing typed left after it).
bool Entrees_suivantes(Face_controle& face, forms::Form& f, const forms::Conteneur& k, const std::vector<TextBox*>& cases,
                       const Control* ouverte, const std::string& sauvee_par, Marche_de_fenetre& marche,
                       std::vector<Defaut>& defauts) {
    std::string par = "après l'enregistrement par Entrée sur " + sauvee_par;
    std::map<const TextBox*, std::string> d_avant;  // what each box showed at the save before
    for (TextBox* b : Cases_de(f, &k)) d_avant[b] = b->Text();
    const std::vector<Acces> gestes = Premiers_gestes(Arrivee::Code, false);
    std::size_t rondes = 1;
    for (std::size_t r = 0; r < rondes && Montree(f, k); ++r) {
        const std::vector<TextBox*> boites = Cases_de(f, &k);
        if (boites.empty()) return true;
        std::map<const TextBox*, std::string> laisse;  // what each box held as the clerk came to type in it
        for (TextBox* b : boites) laisse[b] = b->Text();
        auto* b0 = dynamic_cast<TextBox*>(f.ActiveControl());
        if (std::find(boites.begin(), boites.end(), b0) == boites.end()) b0 = nullptr;
        if (r == 0 && b0) rondes = gestes.size();
        {
            Reponses reponses(face, false);
            // The box the window gave the focus: the clerk's first gesture there.
            if (b0)
                Geste_et_valeur(face, f, *b0, gestes[r], Valeur_de_serie(*b0, Rang_de(cases, b0), static_cast<int>(r)), par,
                                marche.formes, defauts);
            for (const auto& [b, avant] : Taper_l_entree(face, f, k, b0, cases, static_cast<int>(r), par, marche.formes, defauts))
                laisse[b] = avant;
            // Ctrl+Z three times in each box, then Ctrl+Y.
            for (TextBox* b : boites) {
                if (!f.Visible() || !Vivant(f, b) || !Tapable(b)) continue;
                face.executer([b] { b->SetFocus(); });
                if (!f.Visible() || f.ActiveControl() != b) continue;
                const std::string tape = b->Text();
                std::vector<std::string> lus;
                for (int i = 0; i < 3 && f.Visible() && Vivant(f, b); ++i) {
                    Touche(face, f, Qt::Key_Z, Qt::ControlModifier, QString(QChar(26)));
                    lus.push_back(b->Text());
                }
                if (!f.Visible() || !Vivant(f, b)) continue;
                const bool hors = std::any_of(lus.begin(), lus.end(), [&](const std::string& l) { return l != tape && l != laisse[b]; });
                if (hors || lus.back() != laisse[b]) {
                    std::string suite;
                    for (const std::string& l : lus) suite += (suite.empty() ? "« " : ", « ") + l + " »";
                    // What came back from before the save: what the entry saved showed, or a text typed before it.
                    const bool saisie_d_avant = std::find(lus.begin(), lus.end(), d_avant[b]) != lus.end() && d_avant[b] != laisse[b];
                    defauts.push_back({nom(b), "", par + ", « " + tape + " » tapé sur « " + laisse[b] + " » puis Ctrl+Z trois fois se lit " +
                                                       suite + " au lieu de revenir à « " + laisse[b] + " »" +
                                                       (saisie_d_avant ? ", ce qui fut tapé pour la saisie d'avant"
                                                        : hors         ? ", un texte d'avant l'enregistrement"
                                                                       : "")});
                    // The value the next save keeps, typed again.
                    if (f.Visible() && Vivant(f, b) && f.ActiveControl() == b) {
                        face.executer([b] { b->User_select(0, 1 << 30); });
                        Clavier{face}.Taper(f, tape);
                    }
                    continue;
                }
                Touche(face, f, Qt::Key_Y, Qt::ControlModifier, QString(QChar(25)));
                if (f.Visible() && Vivant(f, b) && b->Text() != tape)
                    defauts.push_back({nom(b), "", par + ", Ctrl+Y après Ctrl+Z se lit « " + b->Text() + " » au lieu de « " + tape + " »"});
            }
        }
        for (TextBox* b : boites)
            if (Vivant(f, b)) d_avant[b] = b->Text();
        // Saved as the clerk saves: Enter in the entry's last box (else on its save).
        if (!Montree(f, k)) return false;
        const std::optional<std::string> sauvee = Enregistrer(face, f, k, cases, ouverte, defauts, true, &marche);
        if (!sauvee) return false;
        par = "après l'enregistrement par Entrée sur " + *sauvee;
    }
    return true;
}


}  // namespace

}  // namespace frappe

using namespace frappe;

std::vector<Defaut> Controler_ouverture(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                                        const std::function<bool(forms::Form&)>& mettre, Marche_de_fenetre* marche) {
    std::vector<Defaut> defauts;
    Marche_de_fenetre ici;
    Marche_de_fenetre& m = marche ? *marche : ici;
    const std::vector<Acces> gestes = Premiers_gestes(mettre ? Arrivee::Code : Arrivee::Ouverture);
    const std::string ou = mettre ? "la saisie ouverte" : "à l'ouverture";
    for (std::size_t i = 0; i < gestes.size(); ++i) {
        bool fini = false;
        ouvrir([&](forms::Form& f) {
            if (!Rendre_active(face, f) || (mettre && !mettre(f))) {
                fini = true;
                return;
            }
            auto* b = dynamic_cast<TextBox*>(f.ActiveControl());
            if (!b || !Tapable(b)) {
                fini = true;
                return;
            }
            const std::vector<TextBox*> cases = Cases_de(f);
            if (!marche) Noter_les_cases(f, cases, m.formes);
            const int serie = static_cast<int>(i);
            {
                Reponses r(face, false);
                if (!Geste_et_valeur(face, f, *b, gestes[i], Valeur_de_serie(*b, Rang_de(cases, b), serie), ou, m.formes, defauts))
                    return;
                // What a drag covers, typed over, is no entry to save.
                if (gestes[i].geste == Geste::Glisse) return;
            }
            // The rest of the entry from the keys, then its save as the clerk saves it.
            const forms::Conteneur* k = f.Visible() && Vivant(f, b) ? Entree_de(f, *b) : nullptr;
            if (!k) return;
            {
                Reponses r(face, false);
                Taper_l_entree(face, f, *k, b, cases, serie, ou, m.formes, defauts);
            }
            if (!f.Visible() || !Montree(f, *k)) return;
            if (const std::optional<std::string> par = Enregistrer(face, f, *k, cases, b, defauts, true, &m))
                Juger_le_depart(face, f, "(" + ou + ") après l'enregistrement par Entrée sur " + *par, defauts);
        });
        if (fini) break;
    }
    return defauts;
}

std::vector<Defaut> Controler_frappe(Face_controle& face, forms::Form& f, int tour, Marche_de_fenetre* marche) {
    std::vector<Defaut> defauts;
    if (!f.Visible()) return defauts;
    Rendre_active(face, f);
    const Control* ouverte = f.ActiveControl();
    const std::vector<TextBox*> cases = Cases_de(f);
    Marche_de_fenetre ici;
    Marche_de_fenetre& m = marche ? *marche : ici;
    {
        Reponses r(face, false);
        // What the window fills each box with, before anything is typed.
        Noter_les_cases(f, cases, m.formes);
        for (std::size_t rang = 0; rang < cases.size() && f.Visible(); ++rang) {
            auto tapable = [&] { return f.Visible() && Vivant(f, cases[rang]) && Tapable(cases[rang]); };
            if (!tapable()) continue;
            // The text the box is met with, then whether a date typed without its
            // slashes gets them there (the box holds that text again after).
            const std::string fenetre = cases[rang]->Text();
            Essayer_une_date(face, f, *cases[rang], m.formes);
            // The table of the box, the first time the window meets it.
            if (marche && tapable() && marche->tables.insert(nom(cases[rang])).second) {
                const Forme forme = m.formes.De(*cases[rang]);
                marche->jugees[nom(cases[rang])] = forme;
                for (Defaut& d : Juger_la_table(face, f, *cases[rang], static_cast<int>(rang), fenetre, forme != Forme::Libre))
                    defauts.push_back(std::move(d));
            }
            for (Voie voie : {Voie::Tab, Voie::Maj_tab, Voie::Entree})
                if (tapable()) Taper_par(face, f, *cases[rang], static_cast<int>(rang), voie, tour, defauts);
            if (tapable() && cases[rang]->genre() == TextBox::Genre::Date) Corriger_la_date(face, f, *cases[rang], defauts);
            // Last, the value the save keeps.
            if (tapable()) Corriger_par_clic(face, f, *cases[rang], static_cast<int>(rang), tour, m.formes, defauts);
        }
    }
    // Each entry saved once its boxes are typed.
    std::vector<const forms::Conteneur*> entrees;
    bool hors_entree = false;
    for (TextBox* b : cases) {
        const forms::Conteneur* k = Vivant(f, b) ? Entree_de(f, *b) : nullptr;
        if (!k) hors_entree = true;
        if (k && std::find(entrees.begin(), entrees.end(), k) == entrees.end()) entrees.push_back(k);
    }
    // Leaving asks nothing once every entry typed is saved.
    bool tout_enregistre = !hors_entree && !entrees.empty();
    std::string derniere;
    for (const forms::Conteneur* k : entrees) {
        if (!f.Visible()) break;
        // The entries that follow it, the first time the window saves it.
        const Control* s = Sauvegarde_de(f, *k);
        std::optional<std::string> sauvee = Enregistrer(face, f, *k, cases, ouverte, defauts, false, &m);
        if (sauvee && marche && s && Montree(f, *k) && marche->tables.insert("entrées après " + nom(s)).second &&
            !Entrees_suivantes(face, f, *k, cases, ouverte, *sauvee, m, defauts))
            sauvee.reset();
        if (!sauvee) tout_enregistre = false;
        else derniere = *sauvee;
    }
    if (tout_enregistre && f.Visible())
        Juger_le_depart(face, f, "après l'enregistrement par Entrée sur " + derniere, defauts);
    return defauts;
}

}  // namespace test_ecrans
