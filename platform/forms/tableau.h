// Control arrays: Text1(0), Text1(1)... sharing one name and one set of handlers.
//
//   forms::Tableau<forms::TextBox> Text1{*this, "Text1"};   // a member of the form
//   Text1.Load(0).Move(120, 240, 1500, 315);               // in the constructor
//   Text1.Load(1, Frame1).Move(...);                       // elements may sit in other containers
//   Text1.KeyPress = [this](int Index, int& KeyAscii) { ... };
//   Text1(0).Text("12");
//
// The array's handlers take the Index first. An element may still be given a
// handler of its own (Text1(0).Change = ...), which then replaces the array's.
// Indexing an element that was not loaded throws Erreur 340.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/forms/control.h"

namespace forms {

template <class T>
class Tableau {
public:
    Tableau(Conteneur& conteneur, std::string name) : conteneur_(&conteneur), name_(std::move(name)) {}
    Tableau(const Tableau&) = delete;
    Tableau& operator=(const Tableau&) = delete;

    T& operator()(int i) {
        auto it = elements_.find(i);
        if (it == elements_.end())
            throw Erreur(340, "L'élément " + std::to_string(i) + " du groupe " + name_ + " n'existe pas");
        return *it->second;
    }
    const T& operator()(int i) const { return const_cast<Tableau&>(*this)(i); }

    // Creates element i (in the array's container, or in the one given).
    T& Load(int i) { return Load_dans(*conteneur_, i); }
    T& Load(int i, Conteneur& c) { return Load_dans(c, i); }
    // Removes element i.
    void Unload(int i) { elements_.erase(i); }

    bool existe(int i) const { return elements_.count(i) != 0; }
    int Count() const { return static_cast<int>(elements_.size()); }
    int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
    int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    const std::string& Name() const { return name_; }

    // Iterates over (index, element) pairs in index order.
    auto begin() { return elements_.begin(); }
    auto end() { return elements_.end(); }

    Evenement<int> Click, DblClick, Change, GotFocus, LostFocus;
    Evenement<int, int&> KeyPress;
    Evenement<int, int&, int> KeyDown, KeyUp;
    Evenement<int, int, int, float, float> MouseMove, MouseDown, MouseUp;

private:
    T& Load_dans(Conteneur& c, int i) {
        if (elements_.count(i)) throw Erreur(360, "L'élément " + std::to_string(i) + " du groupe " + name_ + " existe déjà");
        auto e = std::make_unique<T>(c, name_);
        Control& b = *e;
        b.index_ = i;
        b.Click.repli([this, i] { Click(i); });
        b.DblClick.repli([this, i] { DblClick(i); });
        b.Change.repli([this, i] { Change(i); });
        b.GotFocus.repli([this, i] { GotFocus(i); });
        b.LostFocus.repli([this, i] { LostFocus(i); });
        b.KeyPress.repli([this, i](int& k) { KeyPress(i, k); });
        b.KeyDown.repli([this, i](int& k, int s) { KeyDown(i, k, s); });
        b.KeyUp.repli([this, i](int& k, int s) { KeyUp(i, k, s); });
        b.MouseMove.repli([this, i](int bt, int s, float x, float y) { MouseMove(i, bt, s, x, y); });
        b.MouseDown.repli([this, i](int bt, int s, float x, float y) { MouseDown(i, bt, s, x, y); });
        b.MouseUp.repli([this, i](int bt, int s, float x, float y) { MouseUp(i, bt, s, x, y); });
        T& ref = *e;
        elements_.emplace(i, std::move(e));
        return ref;
    }

    Conteneur* conteneur_;
    std::string name_;
    std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace forms
