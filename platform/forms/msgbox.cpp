/*
 * Routes message boxes, questions and beeps to the current desktop, gives an empty title the
 * program's name, and turns End into a thrown Fin_programme. Un_seul_bip keeps a count of living
 * guards: while any lives, Beep only records a request. The outermost guard's destructor then
 * gives one beep if any was asked for.
 */
#include "platform/forms/msgbox.h"

#include "platform/forms/desktop.h"

namespace forms {

int MsgBox(const std::string& prompt, int flags, const std::string& title) {
    return Desktop::current().message_box(prompt, flags, title.empty() ? std::string("Tamervila") : title);
}

bool MsgBox_transmise(const std::string& prompt, int flags, const std::string& title) {
    // The low three bits, where the button sets 0 to 5 sit, are cleared, so this box keeps OK
    // alone whatever buttons the caller or-ed in.
    return Desktop::current().message_box_transmis(prompt, flags & ~7, title.empty() ? std::string("Tamervila") : title);
}

bool Question_oui_non(const std::string& question, Par_defaut defaut, const std::string& titre, int icone) {
    const int flags = vbYesNo | icone | (defaut == Par_defaut::Non ? vbDefaultButton2 : 0);
    return MsgBox(question, flags, titre) == vbYes;
}

void Langue_des_dialogues(int langue) { Desktop::current().langue_des_dialogues(langue == 1 ? 1 : -1); }

namespace {

// The beeps gathered by the Un_seul_bip that lives (0: none lives), and whether one was asked for.
int bips_groupes = 0;
bool bip_demande = false;

}  // namespace

void Beep() {
    if (bips_groupes > 0) {
        bip_demande = true;
        return;
    }
    Desktop::current().beep();
}

// Only the outermost guard (count 0 before it) clears a pending request; a nested guard leaves the
// request for the outer one to give.
Un_seul_bip::Un_seul_bip() : dehors_(bips_groupes++ == 0) {
    if (dehors_) bip_demande = false;
}

Un_seul_bip::~Un_seul_bip() {
    --bips_groupes;
    if (!dehors_ || !bip_demande) return;
    bip_demande = false;
    Desktop::current().beep();
}

void End(int code) { throw Fin_programme(code); }

}  // namespace forms
