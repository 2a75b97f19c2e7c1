// The system services as the windows call them: the date and number settings,
// the size the program is shown at, the help viewer and the telephone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace systeme {

// Dates are written "dd/mm/yyyy" and numbers with "." by platform/runtime,
// whatever the user's locale, so nothing on the machine needs changing. This
// only keeps the C library's own number and date conversions of the process on
// the neutral "C" conventions (a toolkit may have switched them to the user's
// locale). It cannot fail, and the machine's settings are never touched.
void Fixer_format_date();

// Shows the program at the given size in pixels (the main window is resized;
// the display itself is never changed). The size found at start puts the
// window back as it was.
void Changer_resolution(int64_t largeur, int64_t hauteur);

// The number as it is dialled: trimmed; when longer than 3 characters, every
// character but the first that is not a digit "0" to "9" is removed
// ("+213 (21) 55-12" gives "+213215512"; "1-2" stays "1-2").
std::string Numero_a_composer(const std::string& numero);

// Dials a phone number: "" exactly gives "Numéro omis" (critical, title
// "ATTENTION "); otherwise the number from Numero_a_composer goes to the
// desktop's telephone handler, and "Erreur dans l'appel" (critical, title
// "Tamervila") tells that none took it.
void Appeler_numero(const std::string& numero);

// Opens a document (the guide, the help file) with the desktop's viewer. A
// missing file ("Fichier '<name>' absent") or a viewer that cannot be started
// ("Ouverture impossible du fichier '<name>'") is told in a box (exclamation,
// title "Tamervila"); the result says whether the viewer was started.
bool Ouvrir_document(const std::filesystem::path& fichier);

}  // namespace systeme
