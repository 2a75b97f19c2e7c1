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
        // Each event of the element falls back on the array's, with its Index.
        using S = const Tableau*;
        b.Click.repli([](const void* t, int k) { static_cast<S>(t)->Click(k); }, this, i);
        b.DblClick.repli([](const void* t, int k) { static_cast<S>(t)->DblClick(k); }, this, i);
        b.Change.repli([](const void* t, int k) { static_cast<S>(t)->Change(k); }, this, i);
        b.GotFocus.repli([](const void* t, int k) { static_cast<S>(t)->GotFocus(k); }, this, i);
        b.LostFocus.repli([](const void* t, int k) { static_cast<S>(t)->LostFocus(k); }, this, i);
        b.KeyPress.repli([](const void* t, int k, int& c) { static_cast<S>(t)->KeyPress(k, c); }, this, i);
        b.KeyDown.repli([](const void* t, int k, int& c, int sh) { static_cast<S>(t)->KeyDown(k, c, sh); }, this, i);
        b.KeyUp.repli([](const void* t, int k, int& c, int sh) { static_cast<S>(t)->KeyUp(k, c, sh); }, this, i);
        b.MouseMove.repli([](const void* t, int k, int bt, int sh, float x, float y) { static_cast<S>(t)->MouseMove(k, bt, sh, x, y); },
                          this, i);
        b.MouseDown.repli([](const void* t, int k, int bt, int sh, float x, float y) { static_cast<S>(t)->MouseDown(k, bt, sh, x, y); },
                          this, i);
        b.MouseUp.repli([](const void* t, int k, int bt, int sh, float x, float y) { static_cast<S>(t)->MouseUp(k, bt, sh, x, y); },
                        this, i);
        T& ref = *e;
        elements_.emplace(i, std::move(e));
        return ref;
    }

    Conteneur* conteneur_;
    std::string name_;
    std::map<int, std::unique_ptr<T>> elements_;
};

}  // namespace forms
