/*
 * Traces how the keys move the focus through a window and compares two such traces.
 * Tracer_les_touches opens the window with `ouvrir`, brings it to its state with `mettre`, and
 * records the first focus and the Tab and Shift+Tab rounds once. It then walks every reached field
 * against each of the five keys through the index `suivant`, which outlives each opening: when a
 * key has taken the window away from the next field, the callback returns and the window is opened
 * afresh at the same step. Suite_depuis replays one gesture from a named field, and
 * Comparer_les_touches lines two traces up step by step.
 */
#include "tests/ecrans/ordre_des_touches.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/forms/controls.h"
#include "tests/ecrans/clavier.h"

namespace test_ecrans {

namespace {

using forms::Control;

std::string nom(const Control* c) { return c ? Nom_controle(*c) : "(aucun)"; }

// Where the focus stands after a key, and what the key showed on the way.
std::string effet(Face_controle& face, forms::Form& f) {
    // Callers clear `face.vues` before each key, so only the message boxes that this key showed
    // are appended here.
    std::string e = f.Visible() ? nom(f.ActiveControl()) : "fenêtre fermée";
    for (const Face_controle::Boite_vue& b : face.vues)
        e += ", après un message (boutons " + std::to_string(b.flags & 7) + ", icône " + std::to_string(b.flags & 0x70) + ")";
    return e;
}

struct Touche_tracee {
    const char* nom;
    int cle;
    const char* texte;
};
const Touche_tracee touches_des_champs[] = {{"Entrée", Qt::Key_Return, "\r"}, {"Haut", Qt::Key_Up, ""}, {"Bas", Qt::Key_Down, ""},
                                            {"Gauche", Qt::Key_Left, ""},     {"Droite", Qt::Key_Right, ""}};
// Five keys a field: a step `suivant` stands for field `suivant / 5` and key `suivant % 5`; step 7
// is field 1 with "Bas".
constexpr std::size_t Par_champ = std::size(touches_des_champs);

// The round of Tab (or of Shift+Tab) from the focus, until it comes back there.
std::string Tour(Face_controle& face, forms::Form& f, bool arriere) {
    const Control* depart = f.ActiveControl();
    std::string tour = nom(depart);
    const std::size_t arrets = f.arrets_tabulation().size();
    // At most one press more than there are tab stops, so a round that never comes back to
    // `depart` still ends; it also ends when a key closes the window.
    for (std::size_t i = 0; i <= arrets && f.Visible(); ++i) {
        face.vues.clear();
        Touche(face, f, arriere ? Qt::Key_Backtab : Qt::Key_Tab, arriere ? Qt::ShiftModifier : Qt::NoModifier);
        tour += ", " + effet(face, f);
        if (f.ActiveControl() == depart) break;
    }
    return tour;
}

// The focus brought into c as the clerk brings it: a box by a click in it,
// another field from the window's code. False when it does not get there.
bool Amener(Face_controle& face, forms::Form& f, Control& c) {
    // A text box gets a real click; any other control is given the focus through `face.executer`.
    if (dynamic_cast<forms::TextBox*>(&c))
        Clic(face, c);
    else
        face.executer([&c] { c.SetFocus(); });
    return f.Visible() && f.ActiveControl() == &c;
}

}  // namespace

Trace_des_touches Tracer_les_touches(Face_controle& face, const Ouvrir_fenetre& ouvrir,
                                     const std::function<bool(forms::Form&)>& mettre) {
    Trace_des_touches trace;
    // The fields the keys reach in the state, in the order the window made them,
    // which is the same in both languages; then the next key to press.
    std::vector<std::pair<std::string, int>> champs;
    std::size_t suivant = 0;
    bool premiere = true;
    // Each opening presses at least one key, or finds the state out of reach:
    // the walk ends.
    for (std::size_t ouverture = 0; premiere || ouverture <= champs.size() * Par_champ; ++ouverture) {
        bool vue = false, a_rouvrir = false;
        ouvrir([&](forms::Form& f) {
            vue = true;
            Reponses reponses(face, true);
            if (mettre && !mettre(f)) {
                // `a_rouvrir` stays false here, so a state out of reach ends the walk after the
                // first opening.
                if (premiere) trace.push_back({"état", "", "inaccessible"});
                premiere = false;
                return;
            }
            Rendre_active(face, f);
            // Whether a key was pressed in this opening: a field out of reach
            // then is one the keys took the window away from (a panel an Enter
            // closed, a list an Up chose in), met again in the window opened afresh.
            bool touchee = false;
            if (premiere) {
                premiere = false;
                // Fields are kept by name and index, in `Controls()` order, so they can be found
                // again in each window opened afresh; only fields that are tab stops are kept.
                const std::vector<Control*> arrets = f.arrets_tabulation();
                const std::set<const Control*> atteints(arrets.begin(), arrets.end());
                for (const Control* c : f.Controls())
                    if (c->champ() && atteints.count(c)) champs.emplace_back(c->Name(), c->Index());
                trace.push_back({"premier focus", "", nom(f.ActiveControl())});
                trace.push_back({"Tab", "", Tour(face, f, false)});
                if (f.Visible()) trace.push_back({"Maj+Tab", "", Tour(face, f, true)});
                touchee = true;
            }
            while (suivant < champs.size() * Par_champ && f.Visible()) {
                const auto& [n, k] = champs[suivant / Par_champ];
                const Touche_tracee& t = touches_des_champs[suivant % Par_champ];
                Control* c = Controle(f, n, k);
                const std::string depuis = c ? nom(c) : n + "(" + std::to_string(k) + ")";
                face.vues.clear();
                // A field counts as reached only when it is shown, enabled and not covered, and
                // then only if the focus really gets into it.
                const bool atteint = c && c->visible_effectif() && c->actif_effectif() && !f.couvert(*c);
                if (atteint && Amener(face, f, *c)) {
                    face.vues.clear();
                    Touche(face, f, t.cle, Qt::NoModifier, QString::fromUtf8(t.texte));
                    trace.push_back({t.nom, depuis, effet(face, f)});
                } else if (touchee) {
                    a_rouvrir = true;
                    return;
                } else {
                    trace.push_back({t.nom, depuis, atteint ? "le focus n'y va pas : " + effet(face, f) : "hors d'atteinte"});
                }
                ++suivant;
                touchee = true;
            }
            // Steps remain here only when the window closed, so it is opened again for them.
            a_rouvrir = suivant < champs.size() * Par_champ;
        });
        // `ouvrir` never called back, so there is no window to walk.
        if (!vue) {
            trace.push_back({"ouverture", "", "la fenêtre ne s'affiche pas"});
            break;
        }
        if (!a_rouvrir) break;
    }
    return trace;
}

std::string Suite_depuis(Face_controle& face, const Ouvrir_fenetre& ouvrir, const std::function<bool(forms::Form&)>& mettre,
                         const std::string& depuis, const std::function<void(forms::Form&)>& geste) {
    // `r` is overwritten as each stage passes, so the returned text names the stage where it
    // stopped.
    std::string r = "la fenêtre ne s'affiche pas";
    ouvrir([&](forms::Form& f) {
        Reponses reponses(face, true);
        r = "état inaccessible";
        if (mettre && !mettre(f)) return;
        Rendre_active(face, f);
        Control* c = Controle_nomme(f, depuis);
        r = "hors d'atteinte";
        if (!c || !c->visible_effectif() || !c->actif_effectif() || f.couvert(*c) || !Amener(face, f, *c)) return;
        face.vues.clear();
        // Beeps are counted as the difference across the gesture alone.
        const int bips = face.bips;
        geste(f);
        r.clear();
        for (const Face_controle::Boite_vue& b : face.vues)
            r += "message « " + b.texte + " » (boutons " + std::to_string(b.flags & 7) + ", icône " +
                 std::to_string(b.flags & 0x70) + "), ";
        r += std::to_string(face.bips - bips) + " bip(s), ";
        if (!f.Visible()) {
            r += "fenêtre fermée";
            return;
        }
        r += "cadres montrés :";
        for (const Control* k : f.Controls())
            if ((dynamic_cast<const forms::Frame*>(k) || dynamic_cast<const forms::Panel*>(k)) && k->visible_effectif())
                r += " " + nom(k);
    });
    return r;
}

void Presser(Face_controle& face, forms::Form& f, const std::string& touche) {
    for (const Touche_tracee& t : touches_des_champs)
        if (touche == t.nom) return Touche(face, f, t.cle, Qt::NoModifier, QString::fromUtf8(t.texte));
    ADD_FAILURE() << "touche inconnue : " << touche;
}

std::vector<Defaut> Comparer_les_touches(const Trace_des_touches& francais, const Trace_des_touches& arabe) {
    std::vector<Defaut> defauts;
    auto geste = [](const Pas_de_touche& p) { return p.touche + (p.depuis.empty() ? "" : " depuis " + p.depuis); };
    // A trace shorter than the other is read as null past its end. Because `i < n`, at least one
    // side is never null.
    const std::size_t n = std::max(francais.size(), arabe.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Pas_de_touche* fr = i < francais.size() ? &francais[i] : nullptr;
        const Pas_de_touche* ar = i < arabe.size() ? &arabe[i] : nullptr;
        if (fr && ar && *fr == *ar) continue;
        // Same key from the same field but with another effect: this is one fault, and the
        // comparison goes on.
        if (fr && ar && fr->touche == ar->touche && fr->depuis == ar->depuis) {
            defauts.push_back({fr->depuis.empty() ? fr->touche : fr->depuis, "",
                               geste(*fr) + " : en arabe « " + ar->effet + " », en français « " + fr->effet + " »"});
            continue;
        }
        defauts.push_back({fr ? fr->depuis : ar->depuis, "",
                           "les touches ne passent plus par les mêmes champs : en français « " +
                               (fr ? geste(*fr) + " : " + fr->effet : std::string("rien")) + " », en arabe « " +
                               (ar ? geste(*ar) + " : " + ar->effet : std::string("rien")) + " »"});
        // The walks have parted, so the later steps no longer pair up. Only this one fault is
        // reported.
        break;
    }
    return defauts;
}

}  // namespace test_ecrans
