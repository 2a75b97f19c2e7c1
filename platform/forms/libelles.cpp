#include "platform/forms/libelles.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/tab.h"

namespace forms {

void Libelles::Inscrire(const void* cle, int onglet, std::string francais, std::string arabe,
                        std::function<void(const std::string&)> poser) {
    Entree e{cle, onglet, std::move(francais), std::move(arabe), std::move(poser)};
    for (Entree& x : entrees_)
        if (x.cle == cle && x.onglet == onglet) {
            x = std::move(e);
            return;
        }
    entrees_.push_back(std::move(e));
}

bool Libelles::Appliquer(int langue) const {
    if (langue != 1) return false;
    bool arabe = false;
    for (const Entree& e : entrees_)
        if (!e.arabe.empty()) {
            e.poser(e.arabe);
            arabe = true;
        }
    return arabe;
}

bool Libelles::Appliquer_tout(int langue) const {
    bool arabe = false;
    for (const Entree& e : entrees_) {
        arabe = arabe || (langue == 1 && !e.arabe.empty());
        e.poser(langue == 1 && !e.arabe.empty() ? e.arabe : e.francais);
    }
    return arabe;
}

void Libelles::Oublier(const void* cle) {
    entrees_.erase(std::remove_if(entrees_.begin(), entrees_.end(), [cle](const Entree& e) { return e.cle == cle; }),
                   entrees_.end());
}

Libelles& Libelles_de(Form& f) { return f.libelles(); }

void Libelle(TabControl& t, int onglet, std::string francais, std::string arabe) {
    t.TabCaption(onglet, francais);
    TabControl* p = &t;
    Libelles_de(t.Parent()).Inscrire(static_cast<const Control*>(p), onglet, std::move(francais), std::move(arabe),
                                     [p, onglet](const std::string& s) { p->TabCaption(onglet, s); });
}

void Libelle(Menu& m, std::string francais, std::string arabe) {
    Menu* p = &m;
    Libelles_de(m.form()).Inscrire(p, -1, std::move(francais), std::move(arabe),
                                   [p](const std::string& s) { p->Caption(s); });
}

void Libeller(Form& f, int langue) {
    if (Libelles_de(f).Appliquer(langue)) f.Lecture_droite_gauche(true);
}

void Relibeller(Form& f, int langue) { f.Lecture_droite_gauche(Libelles_de(f).Appliquer_tout(langue)); }

}  // namespace forms
