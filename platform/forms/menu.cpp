/*
 * Keeps a form's menu tree: a top menu registers with its form, and an item joins its parent's
 * items and shares its form. A setter that changes a value bumps that menu's version and tells the
 * form. Enabled and visible states combine up through the parents. A user's click reaches Click
 * only on an enabled, visible leaf that is not a separator.
 */
#include "platform/forms/menu.h"

#include <algorithm>

#include "platform/forms/form.h"

namespace forms {

Menu::Menu(Form& form, std::string name, std::string caption)
    : form_(&form), name_(std::move(name)), caption_(std::move(caption)) {
    form_->enregistrer(this);
}

Menu::Menu(Menu& parent, std::string name, std::string caption)
    : form_(parent.form_), parent_(&parent), name_(std::move(name)), caption_(std::move(caption)) {
    parent_->items_.push_back(this);
    // The new item changes its parent's content, so the parent's version moves, not the item's
    // own.
    parent_->modifie();
}

Menu::~Menu() {
    if (parent_) {
        auto& v = parent_->items_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    } else {
        // A menu without a parent is the one its form registered in the first constructor.
        form_->oublier(this);
    }
}

void Menu::modifie() {
    ++version_;
    form_->contenu_modifie();
}

void Menu::Caption(std::string v) { if (v != caption_) { caption_ = std::move(v); modifie(); } }
void Menu::Enabled(bool v) { if (v != enabled_) { enabled_ = v; modifie(); } }
void Menu::Visible(bool v) { if (v != visible_) { visible_ = v; modifie(); } }
void Menu::Checked(bool v) { if (v != checked_) { checked_ = v; modifie(); } }

bool Menu::actif_effectif() const { return enabled_ && (!parent_ || parent_->actif_effectif()); }
bool Menu::visible_effectif() const { return visible_ && (!parent_ || parent_->visible_effectif()); }

void Menu::User_click() {
    Executer_gestionnaire([&] {
        if (!actif_effectif() || !visible_effectif() || separateur() || !items_.empty()) return;
        Click();
    });
}

Menu* Menu::trouver(const std::string& name) {
    if (name_ == name) return this;
    for (Menu* m : items_)
        if (Menu* r = m->trouver(name)) return r;
    return nullptr;
}

}  // namespace forms
