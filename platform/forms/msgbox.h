// Message boxes, the beep and the end of the program, as the windows call them.
//
// What actually shows the box is the desktop face in use: the Qt face draws a
// real dialog; the headless face used by tests records every box and answers
// from a script (see platform/forms/desktop.h).
#pragma once

#include <stdexcept>
#include <string>

namespace forms {

// Buttons and icons, to be or-ed together as in the old MsgBox.
enum : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    // The buttons speak the language of the text (Arabic buttons under an Arabic
    // text, French ones under a French text), whatever the language of the
    // dialogs: a question the program adds to a window speaks the window's
    // language, its buttons included.
    vbBoutons_du_texte = 0x200000,
};

// Answers.
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows a box and waits for the answer. An empty title gives the program's name.
int MsgBox(const std::string& prompt, int flags = vbOKOnly, const std::string& title = "");

// A box with the OK button alone whose text the clerk must keep, told once (a master
// code): true once it reached the clerk. False when the program, started without a
// screen, could not write it on its standard error (a full disk, a stream closed or
// redirected where nothing can be written): whatever goes with that text is then the
// caller's to undo. An empty title gives the program's name.
bool MsgBox_transmise(const std::string& prompt, int flags = vbOKOnly, const std::string& title = "");

// The button Enter gives in a Yes/No question.
enum class Par_defaut { Oui, Non };

// A Yes/No question: the one way the program asks one. True when the clerk answers
// Yes. The caller states the default: No for every question whose Yes overwrites,
// replaces, deletes or cancels data, whatever its wording; Yes only where Yes keeps
// the data (the quit's confirmation, a sale above the stock). `icone`: vbQuestion, or
// vbCritical for a warning, with vbBoutons_du_texte where the question is the program's
// own and speaks its window's language. An empty title gives the program's name.
bool Question_oui_non(const std::string& question, Par_defaut defaut, const std::string& titre = "",
                      int icone = vbQuestion);

// The language of the dialogs the desktop draws itself (the buttons of the
// message boxes, the file chooser, the print dialog), in its own translation:
// 1 Arabic, any other value French. The program gives it the interface
// language of its configuration, and again when the clerk switches language.
// The texts of the program itself stay as the windows give them.
void Langue_des_dialogues(int langue);

// The system beep.
void Beep();

// While one lives, the beeps asked for are gathered into one, given as it ends:
// a paste whose characters a rule refuses is told by one beep, not one a character.
class Un_seul_bip {
public:
    Un_seul_bip();
    ~Un_seul_bip();
    Un_seul_bip(const Un_seul_bip&) = delete;
    Un_seul_bip& operator=(const Un_seul_bip&) = delete;

private:
    bool dehors_;
};

// Thrown by End(): the program ends. main() catches it and leaves with its code;
// tests catch it to see that a road ends the program.
struct Fin_programme : std::exception {
    int code;
    explicit Fin_programme(int c = 0) : code(c) {}
    const char* what() const noexcept override { return "Fin du programme"; }
};

// Ends the program at once: no quit step runs.
[[noreturn]] void End(int code = 0);

}  // namespace forms
