/*
 * Turns the exception being handled into a number and a description by rethrowing it inside a try
 * and catching it by type. Numbered errors keep their own number, and standard file-system errors
 * take the numbers of the file errors. Only the two catch-all branches log to the unexpected log.
 * Texte_erreur formats the result for a message.
 */
#include "platform/runtime/erreurs.h"

#include <exception>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/runtime/imprevus.h"
#include "platform/runtime/nombres.h"

namespace rt {

Erreur_decrite Erreur_courante() {
    try {
        // The order of the catch clauses matters: Erreur_numerotee derives from
        // std::runtime_error, so it must be caught before std::exception.
        throw;
    } catch (const Erreur_numerotee& e) {
        return {e.Number, e.Description};
    } catch (const std::filesystem::filesystem_error& e) {
        const std::error_code c = e.code();
        if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted ||
            c == std::errc::read_only_file_system)
            return {70, "Permission refusée"};
        if (c == std::errc::no_space_on_device) return {61, "Disque plein"};
        if (c == std::errc::no_such_file_or_directory) return {53, "Fichier introuvable"};
        // Any other file-system code, such as a path that is not a directory, is told as the
        // generic 75.
        return {75, "Erreur d'accès au chemin/fichier"};
    } catch (const std::bad_alloc&) {
        return {Erreur_memoire, "Mémoire insuffisante"};
    } catch (const std::exception& e) {
        Noter_imprevu();
        return {Erreur_interne, e.what()};
    } catch (...) {
        Noter_imprevu();
        return {Erreur_interne, "Erreur inconnue"};
    }
}

std::string Texte_erreur(const Erreur_decrite& e, std::string_view separateur, std::string_view debut) {
    return std::string(debut) + Str(static_cast<int64_t>(e.Numero)) + std::string(separateur) + e.Description;
}

}  // namespace rt
