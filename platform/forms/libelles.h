// Captions in both languages, declared once per control.
//
//   forms::Libelle(Label2(6), "Recettes", "إيـرادات");    // French now; Arabic once captioned in Arabic
//   forms::Libelle(Label1(23), "Objet");                 // stays French
//   forms::Libelle(SSTab1, 2, "Prêts", " سلفات ");         // the caption of tab 2
//   forms::Libelle(mnu_0, "Fichier", "مـلـفـات");          // a menu keeps its design caption until captioned
//   forms::Libelle(Label4(4), "Nouveaux", "جـديد", "Nouveau");  // a label's design caption, until captioned
//
// and, at load, one line picks the set: forms::Libeller(*this, Langue). Only
// captions change, never the layout. A control declared again takes its new
// captions (a window derived from a shared one may change the shared one's).
//
// A control whose caption changes while the window is open (the label of the
// chosen chapter) may be declared too: its declared caption is then the one
// it shows at load, and the window changes it as before. A caption never
// replaces a value: a control that shows a text of the window's other than
// its declared captions (the chapter chosen at load, before the window is
// captioned) keeps it, in either language and at the main window's switch.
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
    // `onglet`, -1 for the control's own caption); `lire` gives what it shows,
    // `conception` its design caption when it has one of its own.
    void Inscrire(Control& c, int onglet, std::string francais, std::string arabe,
                  std::function<void(const std::string&)> poser, std::function<std::string()> lire,
                  std::string conception = {});
    // The same for a menu entry.
    void Inscrire(const Menu* m, std::string francais, std::string arabe, std::function<void(const std::string&)> poser);
    // Arabic captions when `langue` is 1 (controls without one keep their
    // French caption); otherwise nothing changes. True when an Arabic caption
    // was set. A control showing a value keeps it.
    bool Appliquer(int langue) const;
    // The captions of the language, French ones included; a value stays.
    bool Appliquer_tout(int langue) const;
    // The captions declared for the controls (menus aside), with what each
    // control shows now: the check of the screens reads them.
    struct Declaree {
        const Control* controle;
        int onglet;
        std::string francais, arabe, conception, montre;
    };
    std::vector<Declaree> Declarees() const;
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
        std::function<std::string()> lire;  // null for a menu, whose design caption differs
        std::string conception;             // a design caption of its own, shown until captioned
    };
    // The caption of `langue` written, unless the control shows a value.
    static void poser(const Entree& e, const std::string& texte);
    void Oublier_entree(Entree& e);
    void Tasser();
    void Tasser_si_utile();
    std::vector<Entree> entrees_;
    std::size_t oubliees_ = 0;
};

// A control with a caption (label, panel, frame, option, check box, button);
// `conception`, a design caption it shows until the window is captioned.
template <class C>
    requires std::derived_from<C, Control> && requires(C& c, std::string s) { c.Caption(s); std::string(c.Caption()); }
void Libelle(C& c, std::string francais, std::string arabe = {}, std::string conception = {});

// The caption of tab `onglet` of a tab control.
void Libelle(TabControl& t, int onglet, std::string francais, std::string arabe = {});
// A menu entry: its design caption stays until the window is captioned.
void Libelle(Menu& m, std::string francais, std::string arabe = {});

// At load: the Arabic captions when `langue` is 1; otherwise the French ones
// stay as declared. A window that takes Arabic captions speaks Arabic
// (Form::En_arabe); its keys go through it as in French.
void Libeller(Form& f, int langue);
// Recaptions an open window in either language (the main window's switch).
void Relibeller(Form& f, int langue);

// ---- Implementation ----------------------------------------------------------------

Libelles& Libelles_de(Form& f);

template <class C>
    requires std::derived_from<C, Control> && requires(C& c, std::string s) { c.Caption(s); std::string(c.Caption()); }
void Libelle(C& c, std::string francais, std::string arabe, std::string conception) {
    c.Caption(conception.empty() ? francais : conception);
    C* p = &c;
    Libelles_de(c.Parent()).Inscrire(*p, -1, std::move(francais), std::move(arabe),
                                     [p](const std::string& s) { p->Caption(s); },
                                     [p] { return std::string(p->Caption()); }, std::move(conception));
}

}  // namespace forms
