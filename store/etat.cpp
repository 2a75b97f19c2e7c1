#include "store/etat.h"

#include <new>

#include "store/confiance.h"

namespace store {

namespace {
// The state lives in static storage and is never destroyed: windows and the
// database handles may still refer to it while the program ends.
alignas(Etat) unsigned char stockage[sizeof(Etat)];
Etat* instance = nullptr;
}  // namespace

Etat& etat() {
    if (instance == nullptr) instance = ::new (static_cast<void*>(stockage)) Etat();
    return *instance;
}

void Reinitialiser_etat() {
    confiance() = Confiance{};
    if (instance != nullptr) instance->~Etat();
    instance = ::new (static_cast<void*>(stockage)) Etat();
}

}  // namespace store
