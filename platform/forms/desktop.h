// The desktop: what shows the forms and message boxes, and takes the user's
// actions back to the controls. Two faces implement it: the Qt face (real
// windows, platform/forms/qt/desktop_qt.h) and the headless face below, which
// tests use and which is in place when nothing else was chosen.
//
// Headless rules:
// - MsgBox records every box (text, flags, title) and answers with the next
//   scripted answer (answer); without one, with the box's default button (the
//   first button, or the second with vbDefaultButton2). A box with the single
//   OK button answers OK and leaves the scripted answers for the next boxes.
// - Show(vbModal) runs Form_Load, Form_Activate and the GotFocus of the first
//   control, then the next script given for that form (on_show), if any.
//   When the script is over (or without one) and the form is still shown, it
//   is closed as by its close box (Form_QueryUnload with vbFormControlMenu);
//   a form that refuses that close is an error of the test (forms::Erreur_script, which no handler catches).
// - A modeless Show runs the script the same way but leaves the form shown.
// - PopupMenu chooses the next scripted item (choose), or nothing.
// - Beep only counts.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/msgbox.h"

namespace forms {

class Desktop {
public:
    virtual ~Desktop() = default;

    // The face in use: the one given to set_current, else a headless face.
    static Desktop& current();
    // nullptr puts back the default headless face.
    static void set_current(Desktop* d);

    virtual int message_box(const std::string& prompt, int flags, const std::string& title) = 0;
    virtual void beep() = 0;
    // Called by Form::Show once the form is loaded: show it, activate it
    // (Form::activer) and, when modal, return only once it is hidden or unloaded.
    virtual void show(Form& f, bool modal) = 0;
    virtual void hide(Form& f) = 0;
    virtual void unloaded(Form& f) = 0;
    // Shows the popup menu and returns the item chosen, or null.
    virtual Menu* popup(Form& f, Menu& menu) = 0;
    // Screen size, twips.
    virtual int screen_width() const = 0;
    virtual int screen_height() const = 0;
    // The language of the dialogs the face draws itself (Langue_des_dialogues):
    // 1 Arabic, -1 French.
    virtual void langue_des_dialogues(int langue) { langue_ = langue; }
    int langue_des_dialogues() const { return langue_; }
    virtual int mouse_pointer() const { return pointer_; }
    virtual void mouse_pointer(int p) { pointer_ = p; }

protected:
    int pointer_ = vbDefault;
    int langue_ = -1;
};

// A message box as the headless face saw it.
struct Boite {
    std::string text;
    int flags = 0;
    std::string title;
    int answer = 0;
};

class Headless : public Desktop {
public:
    // Puts itself in place as the current face until it is destroyed (then the
    // previous one comes back).
    Headless();
    explicit Headless(bool mettre_en_place);
    ~Headless() override;

    // The answers of the next message boxes, in order.
    void answer(int reponse);
    // Drops the answers no box took, and the scripts of a single showing no
    // window took.
    void clear_answers() { reponses_.clear(); }
    void clear_scripts();
    // What the user does in a form shown next: the scripts of a name are used
    // once each, in the order given.
    void on_show(const std::string& form_name, std::function<void(Form&)> script);
    // The same for every showing of that form.
    void on_every_show(const std::string& form_name, std::function<void(Form&)> script);
    // Typed scripts, matched by the form's class:
    //   h.on_show<F_Pret>([](F_Pret& w) { w.Text1(0).Type("1500"); w.Image1(0).Click(); });
    template <class F, class S>
    void on_show(S script) {
        ajouter_script([](Form& f) { return dynamic_cast<F*>(&f) != nullptr; },
                       [s = std::move(script)](Form& f) mutable { s(dynamic_cast<F&>(f)); }, true);
    }
    // The item chosen in the next popup menu, by name; "" closes it unchosen.
    void choose(const std::string& menu_item_name);
    void screen(int width_twips, int height_twips);

    // The program run without a screen (--sans-ecran) also writes each box, its
    // title and text, to this stream, so that what it says is not lost.
    void echo_boxes(std::ostream* sortie) { echo_ = sortie; }

    const std::vector<Boite>& boxes() const { return boites_; }
    void clear_boxes() { boites_.clear(); }
    int beeps() const { return bips_; }
    void reset_beeps() { bips_ = 0; }
    // Names of the forms shown, in order (modal or not).
    const std::vector<std::string>& shown() const { return montrees_; }
    // Names of the popup menus shown.
    const std::vector<std::string>& popups() const { return popups_; }

    int message_box(const std::string& prompt, int flags, const std::string& title) override;
    void beep() override { ++bips_; }
    void show(Form& f, bool modal) override;
    void hide(Form& f) override {}
    void unloaded(Form& f) override {}
    Menu* popup(Form& f, Menu& menu) override;
    int screen_width() const override { return largeur_; }
    int screen_height() const override { return hauteur_; }

private:
    struct Script {
        std::function<bool(Form&)> pour;
        std::function<void(Form&)> action;
        bool une_fois;
    };
    void ajouter_script(std::function<bool(Form&)> pour, std::function<void(Form&)> action, bool une_fois);

    bool en_place_ = false;
    Desktop* precedent_ = nullptr;
    std::deque<int> reponses_;
    std::vector<Script> scripts_;
    std::deque<std::string> choix_menu_;
    std::vector<Boite> boites_;
    std::vector<std::string> montrees_, popups_;
    int bips_ = 0;
    int largeur_ = 1024 * 15, hauteur_ = 768 * 15;
    std::ostream* echo_ = nullptr;
};

}  // namespace forms
