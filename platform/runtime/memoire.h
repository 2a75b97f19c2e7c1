// How the process takes and gives back its memory.
//
// A window of a large book builds and drops arrays of several megabytes (the rows of
// a list, the cells of its grid) each time it is filled. Left to its defaults, the C
// allocator maps each such array from the system apart and gives it back as soon as it
// is freed, so that every filling pays again for the system to hand over fresh pages:
// twice the cost of reading the rows themselves. Called once, at the start of the
// process, before anything is allocated in earnest, Regler_allocation has arrays of up
// to 32 MiB taken from the process's own heap, and the heap keep up to 128 MiB freed
// for the next filling before it gives memory back to the system. The peak a window
// reaches does not change: the same memory serves again. The process keeps two heaps at
// most: the few threads of the process (the font families read at the start, the readers
// of the whole-file check, the engine's sorting helpers, the statement that makes an
// index under a progress window) would otherwise each have a heap of its own keeping what
// it freed beside what the main heap keeps (the first open of an older book of a million
// rows peaked at 125 MB so, 92 MB with one heap). The second heap is the first other
// thread's, the font families' read at the start: with one heap for all, that thread and
// the window's, which opens the book meanwhile, took it from each other some three
// hundred times in a start, each waiting on the other and the system running them in
// turns on one processor. A later thread takes whichever of the two is free.
#pragma once

namespace rt {

void Regler_allocation();

// The heaps the process keeps at most once Regler_allocation has run.
inline constexpr int Tas_au_plus = 2;

// True in a build under AddressSanitizer, which puts an allocator of its own in place
// of the C one: the settings above do not reach it, and a pool of the program's own
// would hide from it the memory used after it was given back.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool Sous_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool Sous_asan = true;
#else
inline constexpr bool Sous_asan = false;
#endif
#else
inline constexpr bool Sous_asan = false;
#endif

}  // namespace rt
