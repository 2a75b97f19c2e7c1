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
// reaches does not change: the same memory serves again. Every thread takes its memory
// from that one heap: the few threads of the process (the font families read at the
// start, the readers of the whole-file check, the engine's sorting helpers, the statement
// that makes an index under a progress window) would otherwise each have a heap of its
// own keeping what it freed beside what the main heap keeps (the first open of an older
// book of a million rows peaked at 125 MB so, 92 MB with one heap).
#pragma once

namespace rt {

void Regler_allocation();

}  // namespace rt
