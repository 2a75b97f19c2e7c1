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
// hundred times in a start, each waiting on the other, and the start took a quarter
// longer than with the two heaps. A later thread takes whichever of the two is free.
//
// The work whose sorts the machine's spare cores share (an older book's indexes, a
// repair's: their helpers' pieces of several megabytes each) would leave such pieces kept
// in both heaps, each beside the other's (the first open of an older book peaked at 127
// MB so): for its time, an array of 4 MiB or more that a heap cannot give from what it
// keeps is mapped apart and goes back to the system when freed, so that the heaps do not
// grow by such pieces (Grands_tableaux_apart; 94 MB so).
#pragma once

namespace rt {

void Regler_allocation();

// The heaps the process keeps at most once Regler_allocation has run.
inline constexpr int Tas_au_plus = 2;

// For its time (from the window's thread; nested ones count once), an array of
// Seuil_a_part bytes or more that the heap cannot give from what it keeps is mapped apart
// and goes back to the system when freed, once Regler_allocation has run; the setting
// comes back when the last one goes.
class Grands_tableaux_apart {
public:
    static constexpr long Seuil_a_part = 4L * 1024 * 1024;
    Grands_tableaux_apart();
    ~Grands_tableaux_apart();
    Grands_tableaux_apart(const Grands_tableaux_apart&) = delete;
    Grands_tableaux_apart& operator=(const Grands_tableaux_apart&) = delete;
    // True while one is in force.
    static bool En_vigueur();
};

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

// True in a build under ThreadSanitizer, which also puts an allocator of its own in place
// of the C one.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool Sous_tsan = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool Sous_tsan = true;
#else
inline constexpr bool Sous_tsan = false;
#endif
#else
inline constexpr bool Sous_tsan = false;
#endif

// True where the C allocator is a sanitizer's: its heaps, its statistics (mallinfo2) and
// the settings of Regler_allocation are not the C library's.
inline constexpr bool Allocateur_d_un_sanitiseur = Sous_asan || Sous_tsan;

}  // namespace rt
