#include "platform/forms/msgbox.h"

#include "platform/forms/desktop.h"

namespace forms {

int MsgBox(const std::string& prompt, int flags, const std::string& title) {
    return Desktop::current().message_box(prompt, flags, title.empty() ? std::string("Tamervila") : title);
}

void Langue_des_dialogues(int langue) { Desktop::current().langue_des_dialogues(langue == 1 ? 1 : -1); }

void Beep() { Desktop::current().beep(); }

void End(int code) { throw Fin_programme(code); }

}  // namespace forms
