// The log of the unexpected: every error the clerk is told as number 51
// (Erreur_interne: an exception that is no database, file or window error, such as
// a logic error of the program) is also written, with where it was thrown, to the
// file "TAMERVILA.LOG" of the program folder, so that a fault a clerk reports can be
// found. The clerk's message is the same as before.
//
// Each entry gives the date and time, the number, the exception's type and text,
// and where it was thrown: the throw's function, file and line, then the calls that
// led there, innermost first (function, source file and line when the program carries
// them, else the module and its offset). The log is
// its owner's only (0600) and never follows a link; only a regular file with one
// name is written (a pipe or a second name of a file kept elsewhere standing as the
// log is left alone, and never holds the program). Once it reaches
// Taille_journal_imprevus, it becomes "TAMERVILA.1.LOG" (the one before becoming
// "TAMERVILA.2.LOG", the oldest going) and a new one starts. Writing it never
// fails to the caller: a log that cannot be written is left as it is.
//
// Where an error was thrown is what the error itself carries: the program's faults
// are rt::Erreur_situee (platform/runtime/erreurs.h), whose constructor notes the line
// of the throw and the calls that led there. An exception of a library (the standard
// one's, Qt's) carries nothing of it: its entry says "Lieu du lancement inconnu".
#pragma once

#include <cstdint>
#include <filesystem>

namespace rt {

// The name of the log in the program folder, and of the two before it.
inline constexpr const char* Nom_journal_imprevus = "TAMERVILA.LOG";
inline constexpr const char* Nom_journal_imprevus_1 = "TAMERVILA.1.LOG";
inline constexpr const char* Nom_journal_imprevus_2 = "TAMERVILA.2.LOG";
// The size at which a log gives way to a new one.
inline constexpr std::uintmax_t Taille_journal_imprevus = 256 * 1024;

// The folder the log is written to (the program folder, set at start-up); an empty
// path writes none.
void Dossier_journal_imprevus(const std::filesystem::path& dossier);
const std::filesystem::path& Dossier_journal_imprevus();

// Inside a catch: writes the exception being handled to the log, with where it was
// thrown (rt::Erreur_courante does it for every error it describes as 51). An
// exception already written is not written again.
void Noter_imprevu();

}  // namespace rt
