#include "platform/runtime/memoire.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt {

namespace {

// The arrays at most taken from the heaps, once the allocation is set.
constexpr long Seuil_du_tas = 32L * 1024 * 1024;
bool allocation_reglee = false;
int tableaux_apart = 0;

}  // namespace

void Regler_allocation() {
#if defined(__GLIBC__)
    // Both are needed: a fixed threshold alone still gives the heap back at once, a
    // trimming threshold alone leaves the large arrays mapped apart.
    mallopt(M_MMAP_THRESHOLD, Seuil_du_tas);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    allocation_reglee = true;
    // Two heaps for every thread: a thread's own heap would keep what it freed beside
    // what the main one keeps, and one for all would have the start's two threads wait
    // on each other.
    mallopt(M_ARENA_MAX, Tas_au_plus);
#endif
}

Grands_tableaux_apart::Grands_tableaux_apart() {
#if defined(__GLIBC__)
    if (tableaux_apart++ == 0 && allocation_reglee) mallopt(M_MMAP_THRESHOLD, Seuil_a_part);
#endif
}

bool Grands_tableaux_apart::En_vigueur() { return tableaux_apart > 0; }

Grands_tableaux_apart::~Grands_tableaux_apart() {
#if defined(__GLIBC__)
    if (--tableaux_apart == 0 && allocation_reglee) mallopt(M_MMAP_THRESHOLD, Seuil_du_tas);
#endif
}

}  // namespace rt
