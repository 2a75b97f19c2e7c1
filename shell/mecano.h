// The repair window: repairs and compacts the database file ZEM_BASE.MDB of the
// program folder. Opened from the main menu, and by the database layer when the
// database cannot be opened (the program then ends when it closes).
//
// The repair works on a copy: the file is copied beside itself, the copy is
// repaired and compacted into prov.mdb, and prov.mdb is then renamed over the
// database. A failure leaves the database as it was, shows its message and
// ends the program.
#pragma once

#include "platform/forms/forms.h"

namespace shell {

class Mecano : public forms::Form {
public:
    forms::Tableau<forms::CommandButton> SSCommand2{*this, "SSCommand2"};  // 0 repair, 1 hidden
    forms::Image Image1{*this, "Image1"};                                   // close
    forms::FileListBox File2{*this, "File2"};                               // the database file, hidden

    Mecano();

    void Reparer_base();

protected:
    void Form_Load() override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
};

}  // namespace shell
