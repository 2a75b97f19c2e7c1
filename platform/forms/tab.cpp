/*
 * A tab strip whose pages are containers: a page counts as visible only while the strip is, its
 * tab is the chosen one and shown, and as enabled while the strip and its tab are. Every index
 * goes through verifier, which throws error 381 outside 0 to nombre_-1. Choosing a tab records the
 * previous one, redraws, tells the parent its content changed and fires Click; user clicks and
 * arrow keys reach it only through Tab.
 */
#include "platform/forms/tab.h"

#include "platform/forms/form.h"

namespace forms {

class TabControl::PageTab : public Conteneur {
public:
    PageTab(TabControl& t, int i) : t_(t), i_(i) {}
    Form& form() override { return t_.Parent(); }
    bool visible_effectif() const override { return t_.visible_effectif() && t_.Tab() == i_ && t_.TabVisible(i_); }
    bool actif_effectif() const override { return t_.actif_effectif() && t_.TabEnabled(i_); }
    Control* controle() override { return &t_; }
    int page() const override { return i_; }

private:
    TabControl& t_;
    int i_;
};

TabControl::TabControl(Conteneur& c, std::string name, int tabs) : Control(c, std::move(name)) {
    Tabs(tabs < 1 ? 1 : tabs);
}

TabControl::~TabControl() = default;

void TabControl::verifier(int i) const {
    if (i < 0 || i >= nombre_) throw Erreur(381, "Onglet " + std::to_string(i) + " inexistant (" + Name() + ")");
}

void TabControl::Tabs(int n) {
    if (n < 1) throw Erreur(380, "Nombre d'onglets non valide (" + Name() + ")");
    // Pages are only ever added, never removed: lowering the count leaves the extra pages, and a
    // container returned by Page stays alive while nombre_ hides it.
    while (static_cast<int>(pages_.size()) < n) {
        int i = static_cast<int>(pages_.size());
        pages_.push_back(std::make_unique<PageTab>(*this, i));
        onglets_.push_back(Onglet{"Tab " + std::to_string(i), true, true});
    }
    nombre_ = n;
    // Keeps the chosen tab in range: tab 4 chosen, then Tabs(3), leaves tab 2 chosen.
    if (tab_ >= n) tab_ = n - 1;
    modifie();
}

void TabControl::Tab(int i) {
    verifier(i);
    // Choosing the tab already chosen changes nothing and fires no Click.
    if (i == tab_) return;
    previous_ = tab_;
    tab_ = i;
    modifie();
    Parent().contenu_modifie();
    Click();
}

const std::string& TabControl::TabCaption(int i) const {
    verifier(i);
    return onglets_[i].caption;
}

void TabControl::TabCaption(int i, std::string v) {
    verifier(i);
    onglets_[i].caption = std::move(v);
    modifie();
}

bool TabControl::TabVisible(int i) const {
    verifier(i);
    return onglets_[i].visible;
}

void TabControl::TabVisible(int i, bool v) {
    verifier(i);
    onglets_[i].visible = v;
    modifie();
}

bool TabControl::TabEnabled(int i) const {
    verifier(i);
    return onglets_[i].enabled;
}

void TabControl::TabEnabled(int i, bool v) {
    verifier(i);
    onglets_[i].enabled = v;
    modifie();
}

void TabControl::TabHeight(int twips) { tab_height_ = twips; modifie(); }
void TabControl::TabsPerRow(int n) { tabs_per_row_ = n < 1 ? 1 : n; modifie(); }

Conteneur& TabControl::Page(int i) {
    verifier(i);
    return *pages_[i];
}

void TabControl::User_click(int i) {
    Executer_gestionnaire([&] {
        if (!accepte_utilisateur() || i < 0 || i >= nombre_) return;
        if (!onglets_[i].enabled || !onglets_[i].visible) return;
        if (!focus_utilisateur()) return;
        Tab(i);
    });
}

void TabControl::touche_bas(int code, int shift) {
    if (code != vbKeyLeft && code != vbKeyRight) return;
    int sens = code == vbKeyRight ? 1 : -1;
    // Steps past hidden or disabled tabs and stops at either end without wrapping: Left on tab 0
    // does nothing.
    for (int i = tab_ + sens; i >= 0 && i < nombre_; i += sens)
        if (onglets_[i].enabled && onglets_[i].visible) {
            Tab(i);
            return;
        }
}

}  // namespace forms
