// The repair window: repairs and compacts the database file ZEM_BASE.MDB of the
// program folder. Opened from the main menu, and by the database layer when the
// database cannot be opened (the program then ends when it closes).
//
// The repair never writes into the database: every row that can be read is
// copied into prov.mdb, whose indexes are rebuilt and which is checked, then
// prov.mdb is renamed over the database. Nothing is done while a journal stands
// beside the database or another program holds it. The rows of every table are
// counted before and after: when some were lost the message says so, table by
// table, and the original file is kept beside the repaired one. A failure
// leaves the database as it was, shows its message and ends the program.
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
};

}  // namespace shell
