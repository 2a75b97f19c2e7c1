// The tab control: a row of tabs, each tab a container of its own controls.
//
//   forms::TabControl SSTab1{*this, "SSTab1", 5};
//   forms::Grid Grid1{SSTab1.Page(1), "Grid1"};   // on the second tab
//
// Controls on a page are placed from the tab control's top-left corner (the
// tab row included), as before. Only the current tab's page shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class TabControl : public Control {
public:
    TabControl(Conteneur& c, std::string name, int tabs = 3);
    ~TabControl() override;

    // The current tab. Setting it to another tab runs Click (PreviousTab tells
    // the tab left).
    int Tab() const { return tab_; }
    void Tab(int i);
    int PreviousTab() const { return previous_; }
    int Tabs() const { return nombre_; }
    void Tabs(int n);
    const std::string& TabCaption(int i) const;
    void TabCaption(int i, std::string v);
    bool TabVisible(int i) const;
    void TabVisible(int i, bool v);
    bool TabEnabled(int i) const;
    void TabEnabled(int i, bool v);
    int TabHeight() const { return tab_height_; }
    void TabHeight(int twips);
    int TabsPerRow() const { return tabs_per_row_; }
    void TabsPerRow(int n);

    // The container of tab i.
    Conteneur& Page(int i);
    // Tabs are never destroyed (controls stand on them); Tabs(n) with a
    // smaller n only stops showing the last ones.

    // The user clicks tab i: nothing when it is disabled or hidden.
    void User_click(int i);
    using Control::User_click;

    bool prend_focus() const override { return true; }
    void touche_bas(int KeyCode, int Shift) override;

private:
    class PageTab;
    void verifier(int i) const;

    struct Onglet {
        std::string caption;
        bool visible = true, enabled = true;
    };
    std::vector<Onglet> onglets_;
    std::vector<std::unique_ptr<PageTab>> pages_;
    int nombre_ = 0, tab_ = 0, previous_ = 0, tab_height_ = 360, tabs_per_row_ = 4;
};

}  // namespace forms
