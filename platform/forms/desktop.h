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
// - Every progress window is recorded with its steps (progressions); a
//   scripted Cancel (cancel_at) is pressed in the next window that reaches
//   its step, where the window offers Cancel.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/menu.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/progression.h"

namespace forms {

class Desktop {
public:
    virtual ~Desktop() = default;

    // The face in use: the one given to set_current, else a headless face.
    static Desktop& current();
    // nullptr puts back the default headless face.
    static void set_current(Desktop* d);

    virtual int message_box(const std::string& prompt, int flags, const std::string& title) = 0;
    // A box with the OK button alone whose text the clerk must keep (MsgBox_transmise):
    // true once it reached the clerk.
    virtual bool message_box_transmis(const std::string& prompt, int flags, const std::string& title) {
        message_box(prompt, flags, title);
        return true;
    }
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

    // Progress windows (progression.h): made, a new step, a sign of the work going on
    // (at every Avancer when progression_a_chaque_pas, else about fifty times a second
    // of work), closed.
    virtual void progression_ouverte(Progression& p) {}
    virtual void progression_etape(Progression& p) {}
    virtual void progression_signe(Progression& p) {}
    virtual void progression_fermee(Progression& p) {}
    virtual bool progression_a_chaque_pas() const { return false; }

protected:
    // The close box's unload without the question on typed work: the end of a
    // test's script, which is not the clerk's key.
    static void fermer(Form& f);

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

// A progress window as the headless face saw it.
struct Etape_vue {
    std::string nom;
    int64_t total = 0;
    int64_t fait = 0;        // the last units reported
    bool annulable = false;  // Cancel was offered during the step
};
struct Progression_vue {
    std::string titre;
    bool annulable = false;  // Cancel was offered at the start
    std::vector<Etape_vue> etapes;
    bool annulee = false;  // the clerk pressed Cancel
    bool fermee = false;
    std::vector<std::string> noms_etapes() const;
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
    // The clerk presses Cancel in the next progress window that reaches the step
    // named, once `done` units of it are reported (0: as the step starts). A window
    // without Cancel takes the press and goes on.
    void cancel_at(const std::string& step, int64_t done = 0);

    // The program run without a screen (--sans-ecran) also writes each box, its
    // title and text ("<title> : <text>\n"), through this function, so that what it
    // says is not lost; the function tells whether the text got there. A box whose
    // text did not is one the clerk never read (message_box_transmis).
    void echo_boxes(std::function<bool(const std::string&)> sortie) { echo_ = std::move(sortie); }

    const std::vector<Boite>& boxes() const { return boites_; }
    void clear_boxes() { boites_.clear(); }
    int beeps() const { return bips_; }
    void reset_beeps() { bips_ = 0; }
    // Names of the forms shown, in order (modal or not).
    const std::vector<std::string>& shown() const { return montrees_; }
    // Names of the popup menus shown.
    const std::vector<std::string>& popups() const { return popups_; }
    // Every progress window made, in order, open ones included.
    const std::vector<Progression_vue>& progressions() const { return progressions_; }
    void clear_progressions() {
        progressions_.clear();
        ouvertes_.clear();
    }

    int message_box(const std::string& prompt, int flags, const std::string& title) override;
    bool message_box_transmis(const std::string& prompt, int flags, const std::string& title) override;
    void beep() override { ++bips_; }
    void show(Form& f, bool modal) override;
    void hide(Form& f) override {}
    void unloaded(Form& f) override {}
    Menu* popup(Form& f, Menu& menu) override;
    int screen_width() const override { return largeur_; }
    int screen_height() const override { return hauteur_; }
    void progression_ouverte(Progression& p) override;
    void progression_etape(Progression& p) override;
    void progression_signe(Progression& p) override;
    void progression_fermee(Progression& p) override;
    bool progression_a_chaque_pas() const override { return en_place_; }

private:
    struct Script {
        std::function<bool(Form&)> pour;
        std::function<void(Form&)> action;
        bool une_fois;
    };
    void ajouter_script(std::function<bool(Form&)> pour, std::function<void(Form&)> action, bool une_fois);
    Progression_vue* vue(Progression& p);
    void annuler_si_demande(Progression& p);

    struct Annulation_demandee {
        std::string etape;
        int64_t fait;
    };

    bool en_place_ = false;
    Desktop* precedent_ = nullptr;
    std::deque<int> reponses_;
    std::vector<Script> scripts_;
    std::deque<std::string> choix_menu_;
    std::vector<Boite> boites_;
    std::vector<std::string> montrees_, popups_;
    std::vector<Progression_vue> progressions_;
    std::vector<std::pair<const Progression*, std::size_t>> ouvertes_;
    std::deque<Annulation_demandee> annulations_;
    int bips_ = 0;
    int largeur_ = 1024 * 15, hauteur_ = 768 * 15;
    std::function<bool(const std::string&)> echo_;
    bool echo_transmis_ = true;  // the last box's echo got there (or there was none)
};

}  // namespace forms
