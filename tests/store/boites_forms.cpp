// The boxes recorded by the headless desktop face, put in place for the run.
#include "platform/forms/desktop.h"
#include "tests/store/boites.h"

namespace test_store {

namespace {
forms::Headless& face() {
    static forms::Headless h;
    return h;
}
}  // namespace

void Effacer_boites() { face().clear_boxes(); }

std::vector<Boite> Boites() {
    std::vector<Boite> v;
    for (const forms::Boite& b : face().boxes()) v.push_back({b.text, b.flags, b.title});
    return v;
}

}  // namespace test_store
