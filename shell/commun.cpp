/*
 * Holds helpers shared by the shell's windows: the version strings, the path of a program picture,
 * and the texts of errors and of set-aside files. The picture and file-name helpers both read the
 * program folder from the program state, so they depend on Dossier_programme having been set
 * first.
 */
#include "shell/commun.h"

#include <filesystem>

#include "platform/dao/dao.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

#ifndef TV_VERSION
// These defaults apply only when the build does not supply its own version and date.
#define TV_VERSION "0.1"
#endif
#ifndef TV_DATE_VERSION
#define TV_DATE_VERSION "12/2025"
#endif

namespace shell {

const char* Version_programme() { return TV_VERSION; }
const char* Date_version() { return TV_DATE_VERSION; }

std::string Image_programme(std::string_view nom) {
    const std::filesystem::path p = store::etat().Dossier_programme / "images" / (std::string(nom) + ".png");
    std::error_code ec;
    // The picture file is used only when the program folder is known; an empty folder would
    // otherwise leave a relative path, looked up from the current directory.
    if (!store::etat().Dossier_programme.empty() && std::filesystem::is_regular_file(p, ec)) return p.string();
    return std::string(nom);
}

std::string Texte_erreur(long numero, std::string_view description, std::string_view separateur) {
    return rt::Texte_erreur({numero, std::string(description)}, separateur);
}

std::string Texte_erreur_de_fichier(const rt::Erreur_decrite& erreur, bool arabe) {
    if (!arabe) return rt::Texte_erreur(erreur);
    const char* quoi = "تعذرت العملية على الملف.";
    // The number picks the Arabic sentence, and some cases share one sentence; a number not listed
    // keeps the general one set above.
    switch (erreur.Numero) {
    case dao::errDiskFull:
    case 61: quoi = "القرص ممتلئ."; break;
    case dao::errLectureSeule: quoi = "القرص للقراءة فقط."; break;
    case dao::errPermissionDenied: quoi = "الصلاحيات لا تسمح بذلك."; break;
    case dao::errDiskIO:
    case 57: quoi = "خطأ في القرص."; break;
    case dao::errDatabaseExists: quoi = "الاسم مستعمل من قبل."; break;
    default: break;
    }
    // The error's own description follows in parentheses, written left to right so that it keeps
    // its order inside the Arabic text.
    return rt::Texte_erreur({erreur.Numero, std::string(quoi) + "\n" + rt::De_gauche_a_droite("(" + erreur.Description + ")")});
}

std::string Noms_ecartes(const std::vector<std::filesystem::path>& ecartes, bool arabe) {
    std::string noms;
    for (const std::filesystem::path& e : ecartes) {
        const std::string nom = e.lexically_relative(store::etat().Dossier_programme).string();
        // The separator goes only between names, so an empty list gives "" and a single name has
        // no comma.
        noms += (noms.empty() ? "" : ", ") + (arabe ? rt::De_gauche_a_droite(nom) : nom);
    }
    return noms;
}

}  // namespace shell
