// Menus: the menu bar of a form, submenus, items and separators.
//
//   forms::Menu mnu_0{*this, "mnu_0", "&Fichiers"};          // on the menu bar
//   forms::Menu mnu_id{mnu_0, "mnu_id", "Identification"};   // an item of it
//   forms::Menu mnu_ty{mnu_0, "mnu_ty", "-"};                // a separator
//   mnu_id.Click = [this] { ... };
//
// A menu whose Visible is false is not on the bar at all; a menu meant only to
// be popped up (Form::PopupMenu) is usually hidden that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class Form;

class Menu {
public:
    Menu(Form& form, std::string name, std::string caption = "");
    Menu(Menu& parent, std::string name, std::string caption = "");
    ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& Name() const { return name_; }
    // The caption; "&" marks the access key, "-" makes a separator.
    const std::string& Caption() const { return caption_; }
    void Caption(std::string v);
    bool Enabled() const { return enabled_; }
    void Enabled(bool v);
    bool Visible() const { return visible_; }
    void Visible(bool v);
    bool Checked() const { return checked_; }
    void Checked(bool v);
    const std::string& Tag() const { return tag_; }
    void Tag(std::string v) { tag_ = std::move(v); }
    bool separateur() const { return caption_ == "-"; }

    Evenement<> Click;

    // The user chooses the item: nothing happens when it, or a menu above it,
    // is disabled or hidden, or when it is a separator or has items of its own.
    void User_click();
    // Enabled and visible with every menu above it.
    bool actif_effectif() const;
    bool visible_effectif() const;

    Form& form() const { return *form_; }
    Menu* parent() const { return parent_; }
    const std::vector<Menu*>& items() const { return items_; }
    std::uint64_t version() const { return version_; }
    // Finds an item by name in this menu or below it.
    Menu* trouver(const std::string& name);

private:
    void modifie();

    Form* form_;
    Menu* parent_ = nullptr;
    std::string name_, caption_, tag_;
    bool enabled_ = true, visible_ = true, checked_ = false;
    std::vector<Menu*> items_;
    std::uint64_t version_ = 1;
};

}  // namespace forms
