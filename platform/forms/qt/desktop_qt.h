// The Qt face of the desktop: real top-level windows drawn from the model.
//
// Each shown form gets a window whose widgets are redrawn from the controls'
// properties after every event. The widgets never change their own state:
// keys, clicks, double clicks and focus changes are sent to the model (the
// same Key_down / Press / User_click paths the tests use) and the widgets are
// then redrawn from it. A QApplication must exist before this object.
#pragma once

#include <functional>
#include <memory>

#include "platform/forms/desktop.h"

class QWidget;

namespace forms {

class Desktop_qt : public Desktop {
public:
    Desktop_qt();
    ~Desktop_qt() override;

    int message_box(const std::string& prompt, int flags, const std::string& title) override;
    void beep() override;
    void show(Form& f, bool modal) override;
    void hide(Form& f) override;
    void unloaded(Form& f) override;
    Menu* popup(Form& f, Menu& menu) override;
    int screen_width() const override;
    int screen_height() const override;
    void mouse_pointer(int p) override;
    // Qt's own translation of its dialogs (qtbase_ar or qtbase_fr, from the
    // system's Qt translations), put in place of the one before.
    void langue_des_dialogues(int langue) override;
    using Desktop::langue_des_dialogues;
    void progression_ouverte(Progression& p) override;
    void progression_etape(Progression& p) override;
    void progression_signe(Progression& p) override;
    void progression_fermee(Progression& p) override;

    // Redraws every window from the model.
    void synchroniser();
    // Runs what a widget event asks of the model, then redraws. An exception
    // (End included) stops the event loops and comes out of the Show or the
    // run that started them.
    void executer(const std::function<void()>& action);
    // Runs the event loop while a form is shown (the main window's life).
    void boucle_principale();

    // The window of a form and the widget of a control, once shown (else null).
    QWidget* widget(const Form& f) const;
    QWidget* widget(const Control& c) const;
    // The dialog of a progress window once it shows (else null), and its Cancel button.
    QWidget* widget(const Progression& p) const;
    QWidget* bouton_annuler(const Progression& p) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace forms
