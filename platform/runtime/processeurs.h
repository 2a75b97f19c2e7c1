// Where the process's threads run.
//
// A thread started to do its work beside the thread that starts it (the font families
// read while the program opens its book) gains nothing when both stand on one processor.
// The system puts a new thread on its creator's processor, where it takes that processor
// from its creator until the system moves one of them elsewhere, some milliseconds later
// or never in a short start: the two then run in turns, not side by side.
#pragma once

namespace rt {

// The processor the calling thread runs on (-1 when it cannot be told).
int Processeur_courant();

// Called first thing by a thread started to run beside its creator, with the processor
// its creator stood on when it started it (Processeur_courant): a thread standing on that
// processor leaves it for another of those the process may use, then may go back to any
// of them. Nothing when the process may use one processor only, or when the system
// refuses.
void Quitter_le_processeur(int processeur);

}  // namespace rt
