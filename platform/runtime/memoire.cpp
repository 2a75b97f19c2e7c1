#include "platform/runtime/memoire.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rt {

void Regler_allocation() {
#if defined(__GLIBC__)
    // Both are needed: a fixed threshold alone still gives the heap back at once, a
    // trimming threshold alone leaves the large arrays mapped apart.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    // Two heaps for every thread: a thread's own heap would keep what it freed beside
    // what the main one keeps, and one for all would have the start's two threads wait
    // on each other.
    mallopt(M_ARENA_MAX, Tas_au_plus);
#endif
}

}  // namespace rt
