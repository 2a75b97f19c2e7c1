// Stand-in for the message boxes while the headless desktop face is not built:
// every box is recorded and answered OK; End throws Fin_programme.
#include "platform/forms/msgbox.h"
#include "tests/store/boites.h"

namespace {
std::vector<test_store::Boite>& enregistrees() {
    static std::vector<test_store::Boite> boites;
    return boites;
}
}  // namespace

namespace forms {
int MsgBox(const std::string& prompt, int flags, const std::string& title) {
    enregistrees().push_back({prompt, flags, title});
    return vbOK;
}
void Beep() {}
void End(int code) { throw Fin_programme(code); }
}  // namespace forms

namespace test_store {
void Effacer_boites() { enregistrees().clear(); }
std::vector<Boite> Boites() { return enregistrees(); }
}  // namespace test_store
