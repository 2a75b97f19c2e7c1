#include "platform/runtime/processeurs.h"

#include <sched.h>

namespace rt {

int Processeur_courant() { return ::sched_getcpu(); }

void Quitter_le_processeur(int processeur) {
    if (processeur < 0 || processeur >= CPU_SETSIZE || ::sched_getcpu() != processeur) return;
    cpu_set_t permis;
    if (::sched_getaffinity(0, sizeof permis, &permis) != 0 || !CPU_ISSET(processeur, &permis) ||
        CPU_COUNT(&permis) < 2)
        return;
    cpu_set_t ailleurs = permis;
    CPU_CLR(processeur, &ailleurs);
    // The system moves the thread before the call returns; back to all the processors
    // permitted, it stays where it stands until the system moves it.
    if (::sched_setaffinity(0, sizeof ailleurs, &ailleurs) == 0) ::sched_setaffinity(0, sizeof permis, &permis);
}

}  // namespace rt
