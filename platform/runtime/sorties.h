// The standard streams of the process: what the program and its companion tools tell
// on the standard output and error, and whether it got there.
//
// A text that must be read (a usage, a master code told once) is written whole and,
// where the stream is a file, put on the disk: a full disk, a stream closed at the
// start (">&-"), a redirect that failed or a pipe no one reads any more is an error of
// the write, which its caller reports (a non-zero exit, the file it was to go with left
// unwritten), never a text told nowhere.
#pragma once

#include <string>
#include <string_view>

namespace rt {

// First thing in main(): each of the standard input, output and error the process was
// started without (closed by "<&-", ">&-" or "2>&-") is given /dev/null, opened for
// reading only, so that no file the program opens later takes its number (a message
// would then be written into that file) and a write to it fails as it would closed.
// A write to a pipe no one reads any more fails (EPIPE) rather than ending the process.
void Preparer_sorties_standard();

// Writes the whole text on the descriptor (1 the standard output, 2 the standard
// error), then puts it on the disk where the descriptor is a file. 0 once it is there,
// else the system's error number.
int Ecrire_sortie(int fd, std::string_view texte);

// Why a standard stream could not be written, in a few French words ("elle est
// fermée", "le disque est plein").
std::string Raison_sortie(int erreur);
// What a program or a tool says when a text (its usage, its version) could not reach its
// standard output: "la sortie standard ne peut pas être écrite : " and why.
std::string Texte_sortie_impossible(int erreur);

}  // namespace rt
