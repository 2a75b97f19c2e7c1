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
    // One heap for every thread: a thread's own heap would keep what it freed beside
    // what the main one keeps.
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace rt
