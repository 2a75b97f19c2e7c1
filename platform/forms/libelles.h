// Captions in both languages, declared once per control.
//
//   forms::Libelle(Label2(6), "Recettes", "إيـرادات");    // French now; Arabic once captioned in Arabic
//   forms::Libelle(Label1(23), "Objet");                 // stays French
//   forms::Libelle(SSTab1, 2, "Prêts", " سلفات ");         // the caption of tab 2
//   forms::Libelle(mnu_0, "Fichier", "مـلـفـات");          // a menu keeps its design caption until captioned
//
// and, at load, one line picks the set: forms::Libeller(*this, Langue). Only
// captions change, never the layout. A control declared again takes its new
// captions (a window derived from a shared one may change the shared one's).
//
// A control whose caption changes while the window is open (the label of the
// chosen chapter) may be declared too: its declared caption is then the one
// it shows at load, and the window changes it as before.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class Form;
class Menu;
class TabControl;

// The captions of a window.
class Libelles {
public:
    // Declares (or declares again) the captions of the control `c` (of its tab
    // `onglet`, -1 for the control's own caption).
    void Inscrire(Control& c, int onglet, std::string francais, std::string arabe,
                  std::function<void(const std::string&)> poser);
    // The same for a menu entry.
    void Inscrire(const Menu* m, std::string francais, std::string arabe, std::function<void(const std::string&)> poser);
    // Arabic captions when `langue` is 1 (controls without one keep their
    // French caption); otherwise nothing changes. True when an Arabic caption
    // was set.
    bool Appliquer(int langue) const;
    // The captions of the language, French ones included.
    bool Appliquer_tout(int langue) const;
    // A control or a menu goes.
    void Oublier(Control& c);
    void Oublier(const Menu* m);

private:
    // A control's entries are chained from the last one (Control::libelle_)
    // through `precedente`, so that declaring and forgetting them never walks
    // the window's other captions. An entry forgotten stays in its place,
    // empty, until the empty ones outnumber the others.
    struct Entree {
        const void* cle;       // null once forgotten
        Control* controle;     // the control, or null for a menu
        int onglet;
        int precedente;        // the control's entry before this one, -1 for none
        std::string francais, arabe;
        std::function<void(const std::string&)> poser;
    };
    void Oublier_entree(Entree& e);
    void Tasser();
    void Tasser_si_utile();
    std::vector<Entree> entrees_;
    std::size_t oubliees_ = 0;
};

// A control with a caption (label, panel, frame, option, check box, button).
template <class C>
    requires std::derived_from<C, Control> && requires(C& c, std::string s) { c.Caption(s); }
void Libelle(C& c, std::string francais, std::string arabe = {});

// The caption of tab `onglet` of a tab control.
void Libelle(TabControl& t, int onglet, std::string francais, std::string arabe = {});
// A menu entry: its design caption stays until the window is captioned.
void Libelle(Menu& m, std::string francais, std::string arabe = {});

// At load: the Arabic captions when `langue` is 1; otherwise the French ones
// stay as declared. A window that takes Arabic captions reads from the right:
// Tab runs along its lines from right to left (Form::Lecture_droite_gauche).
void Libeller(Form& f, int langue);
// Recaptions an open window in either language (the main window's switch).
void Relibeller(Form& f, int langue);

// ---- Implementation ----------------------------------------------------------------

Libelles& Libelles_de(Form& f);

template <class C>
    requires std::derived_from<C, Control> && requires(C& c, std::string s) { c.Caption(s); }
void Libelle(C& c, std::string francais, std::string arabe) {
    c.Caption(francais);
    C* p = &c;
    Libelles_de(c.Parent()).Inscrire(*p, -1, std::move(francais), std::move(arabe),
                                     [p](const std::string& s) { p->Caption(s); });
}

}  // namespace forms
