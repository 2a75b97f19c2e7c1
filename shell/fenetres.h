// Registers the shell's windows that the others open by name (the archive,
// import and repair windows, and the beneficiary print menu "pop") in the catalogue of windows
// (platform/forms/catalogue.h), and the main window's own dialogs (year, lock,
// identity, author, other programs, access codes), which it opens itself, so
// that the catalogue names every window. Called once by the program at start.
#pragma once

namespace shell {

void Enregistrer_fenetres_shell();
// The maintenance windows alone: F_Arch2, F_ecrase and Mecano (tests that open
// them without the rest of the shell).
void Enregistrer_fenetres_maintenance();

}  // namespace shell
