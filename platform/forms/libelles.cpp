/*
 * Keeps a window's bilingual captions in one vector of entries and writes them on demand. A
 * control's entries are linked from Control::libelle_ back through precedente, while menu entries
 * stand alone and are found by scanning the whole vector. Forgetting blanks an entry in place, and
 * Tasser later squeezes out the blanks and rewrites the links and the chain heads. Appliquer and
 * Appliquer_tout walk every live entry and write through poser, which leaves alone a control
 * showing a text other than its declared ones. The free functions Libelle, Libeller and Relibeller
 * reach a form's set through Libelles_de.
 */
#include "platform/forms/libelles.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/tab.h"

namespace forms {

void Libelles::Tasser_si_utile() {
    // The entries forgotten go when they are half of them, at the next one written: a
    // window undoing its controls moves none of the others at each.
    if (oubliees_ > 32 && 2 * oubliees_ > entrees_.size()) Tasser();
}

void Libelles::Inscrire(Control& c, int onglet, std::string francais, std::string arabe,
                        std::function<void(const std::string&)> poser, std::function<std::string()> lire,
                        std::string conception) {
    // Compaction runs before c.libelle_ is read: Tasser renumbers the entries and the chain heads,
    // so an index taken earlier would point at another entry.
    Tasser_si_utile();
    // A second declaration for the same tab (or -1, the control's own caption) replaces the entry
    // found on the chain, so declaring a control again never grows the vector.
    for (int i = c.libelle_; i >= 0; i = entrees_[static_cast<std::size_t>(i)].precedente) {
        Entree& x = entrees_[static_cast<std::size_t>(i)];
        if (x.onglet == onglet) {
            x.francais = std::move(francais);
            x.arabe = std::move(arabe);
            x.poser = std::move(poser);
            x.lire = std::move(lire);
            x.conception = std::move(conception);
            return;
        }
    }
    // The new entry links to the old head and becomes the head; cle and controle are both the
    // control.
    entrees_.push_back(Entree{&c, &c, onglet, c.libelle_, std::move(francais), std::move(arabe), std::move(poser),
                              std::move(lire), std::move(conception)});
    c.libelle_ = static_cast<int>(entrees_.size() - 1);
}

void Libelles::Inscrire(const Menu* m, std::string francais, std::string arabe,
                        std::function<void(const std::string&)> poser) {
    Tasser_si_utile();
    // Menus have no chain: the whole vector is scanned, and a menu declared again takes its new
    // captions in its first entry.
    for (Entree& x : entrees_)
        if (x.cle == m) {
            x.francais = std::move(francais);
            x.arabe = std::move(arabe);
            x.poser = std::move(poser);
            return;
        }
    // With no lire, poser writes a menu's caption whatever it shows.
    entrees_.push_back(Entree{m, nullptr, -1, -1, std::move(francais), std::move(arabe), std::move(poser), {}, {}});
}

void Libelles::poser(const Entree& e, const std::string& texte) {
    // What the control shows is a caption when it is one of its declared ones;
    // anything else the window wrote there (a chapter's label, a count) stays.
    if (e.lire) {
        const std::string montre = e.lire();
        // Example: a label declared "Objet" that the window set to a count "12" keeps "12"; one
        // still showing "Objet" takes the new caption.
        if (montre != e.francais && montre != e.arabe && (e.conception.empty() || montre != e.conception)) return;
    }
    e.poser(texte);
}

bool Libelles::Appliquer(int langue) const {
    if (langue != 1) return false;
    bool arabe = false;
    for (const Entree& e : entrees_)
        if (e.cle && !e.arabe.empty()) {
            poser(e, e.arabe);
            arabe = true;
        }
    return arabe;
}

bool Libelles::Appliquer_tout(int langue) const {
    bool arabe = false;
    for (const Entree& e : entrees_) {
        if (!e.cle) continue;
        // With langue other than 1 every live entry gets its French caption and the result stays
        // false, so Relibeller turns En_arabe off.
        arabe = arabe || (langue == 1 && !e.arabe.empty());
        poser(e, langue == 1 && !e.arabe.empty() ? e.arabe : e.francais);
    }
    return arabe;
}

std::vector<Libelles::Declaree> Libelles::Declarees() const {
    std::vector<Declaree> v;
    for (const Entree& e : entrees_)
        if (e.cle && e.controle && e.lire) v.push_back({e.controle, e.onglet, e.francais, e.arabe, e.conception, e.lire()});
    return v;
}

void Libelles::Oublier_entree(Entree& e) {
    // A null cle marks the entry forgotten for every walk; dropping poser and lire drops their
    // captured pointers to the control.
    e.cle = nullptr;
    e.controle = nullptr;
    e.francais = {};
    e.arabe = {};
    e.poser = nullptr;
    e.lire = nullptr;
    e.conception = {};
    ++oubliees_;
}

void Libelles::Oublier(Control& c) {
    for (int i = c.libelle_; i >= 0;) {
        Entree& e = entrees_[static_cast<std::size_t>(i)];
        // precedente is read before the entry is blanked, following the chain down to its first
        // entry.
        i = e.precedente;
        Oublier_entree(e);
    }
    // The control starts a fresh chain if it is declared again.
    c.libelle_ = -1;
}

void Libelles::Oublier(const Menu* m) {
    for (Entree& e : entrees_)
        if (e.cle == m) Oublier_entree(e);
}

void Libelles::Tasser() {
    // The entries kept, in their order; the chains and each control's last
    // entry follow them to their new places.
    std::vector<int> place(entrees_.size(), -1);
    std::vector<Entree> v;
    v.reserve(entrees_.size() - oubliees_);
    for (std::size_t i = 0; i < entrees_.size(); ++i)
        if (entrees_[i].cle) {
            place[i] = static_cast<int>(v.size());
            v.push_back(std::move(entrees_[i]));
        }
    for (std::size_t i = 0; i < entrees_.size(); ++i) {
        if (place[i] < 0) continue;
        Entree& e = v[static_cast<std::size_t>(place[i])];
        // Old indices map through place to new ones; a control's head moves only when it named
        // this entry's old index.
        if (e.precedente >= 0) e.precedente = place[static_cast<std::size_t>(e.precedente)];
        if (e.controle && e.controle->libelle_ == static_cast<int>(i)) e.controle->libelle_ = place[i];
    }
    entrees_ = std::move(v);
    oubliees_ = 0;
}

Libelles& Libelles_de(Form& f) { return f.libelles(); }

void Libelle(TabControl& t, int onglet, std::string francais, std::string arabe) {
    // The French caption shows at once; both lambdas keep a pointer to the tab control and call it
    // at each captioning.
    t.TabCaption(onglet, francais);
    TabControl* p = &t;
    Libelles_de(t.Parent()).Inscrire(*p, onglet, std::move(francais), std::move(arabe),
                                     [p, onglet](const std::string& s) { p->TabCaption(onglet, s); },
                                     [p, onglet] { return std::string(p->TabCaption(onglet)); });
}

void Libelle(Menu& m, std::string francais, std::string arabe) {
    Menu* p = &m;
    // No caption is written here and no reader is given.
    Libelles_de(m.form()).Inscrire(p, std::move(francais), std::move(arabe),
                                   [p](const std::string& s) { p->Caption(s); });
}

void Libeller(Form& f, int langue) {
    // En_arabe only ever goes true here; a French load leaves the form as it is.
    if (Libelles_de(f).Appliquer(langue)) f.En_arabe(true);
}

void Relibeller(Form& f, int langue) { f.En_arabe(Libelles_de(f).Appliquer_tout(langue)); }

}  // namespace forms
