/*
 * Gives the windows their system services: the C library's number and time conventions, the
 * program's display size, phone calls and opening documents. Calls and documents go through
 * Poste::courant(); each function here checks or reshapes its input first and tells a failure in a
 * message box, so the desktop service only gets a cleaned number or a path that names a regular
 * file.
 */
#include "platform/system/services.h"

#include <clocale>

#include "platform/forms/msgbox.h"
#include "platform/runtime/chaines.h"
#include "platform/system/poste.h"

namespace systeme {

void Fixer_format_date() {
    // Only the number and time categories go back to "C"; the other locale categories keep
    // whatever the process set.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
}

void Changer_resolution(int64_t largeur, int64_t hauteur) { Poste::courant().changer_resolution(largeur, hauteur); }

std::string Numero_a_composer(const std::string& numero) {
    const std::string n = rt::Trim(numero);
    // Three characters or fewer are dialled as typed, separators included.
    if (rt::Len(n) <= 3) return n;
    // The first character stays whatever it is (a "+" for instance).
    const std::size_t premier = rt::Longueur_caractere(n, 0);
    std::string r = n.substr(0, premier);
    for (std::size_t i = premier; i < n.size();) {
        const std::size_t l = rt::Longueur_caractere(n, i);
        // Only single-byte ASCII digits are kept; any multibyte character, such as a full-width
        // digit, is dropped whole. For example " 021-55 " trims to "021-55" and gives "02155".
        if (l == 1 && n[i] >= '0' && n[i] <= '9') r += n[i];
        i += l;
    }
    return r;
}

void Appeler_numero(const std::string& numero) {
    if (numero.empty()) {
        forms::MsgBox("Numéro omis", forms::vbCritical, "ATTENTION ");
        return;
    }
    // A number made only of blanks passes the empty check above and reaches the handler as "" once
    // trimmed.
    if (!Poste::courant().appeler(Numero_a_composer(numero)))
        forms::MsgBox("Erreur dans l'appel", forms::vbCritical, "Tamervila");
}

bool Ouvrir_document(const std::filesystem::path& fichier) {
    const std::string nom = fichier.filename().string();
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined, or a folder, is told
    // as a missing file.
    if (!std::filesystem::is_regular_file(fichier, ec)) {
        forms::MsgBox("Fichier '" + nom + "' absent", forms::vbExclamation, "Tamervila");
        return false;
    }
    if (!Poste::courant().ouvrir_document(fichier)) {
        forms::MsgBox("Ouverture impossible du fichier '" + nom + "'", forms::vbExclamation, "Tamervila");
        return false;
    }
    return true;
}

}  // namespace systeme
