#include "shell/commun.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/dao/dao.h"
#include "platform/forms/control.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

#ifndef TV_VERSION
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
    if (!store::etat().Dossier_programme.empty() && std::filesystem::is_regular_file(p, ec)) return p.string();
    return std::string(nom);
}

std::string Texte_erreur(long numero, std::string_view description, std::string_view separateur) {
    return "Erreur N° " + rt::Str(static_cast<int64_t>(numero)) + std::string(separateur) + std::string(description);
}

Erreur_decrite Erreur_courante() {
    try {
        throw;
    } catch (const dao::Erreur& e) {
        return {e.Number, e.Description};
    } catch (const rt::Erreur_fichier& e) {
        return {e.Number, e.Description};
    } catch (const forms::Erreur& e) {
        return {e.Number, e.Description};
    } catch (const std::filesystem::filesystem_error& e) {
        const std::error_code c = e.code();
        if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted ||
            c == std::errc::read_only_file_system)
            return {70, "Permission refusée"};
        if (c == std::errc::no_space_on_device) return {61, "Disque plein"};
        if (c == std::errc::no_such_file_or_directory) return {53, "Fichier introuvable"};
        return {75, "Erreur d'accès au chemin/fichier"};
    } catch (const std::exception& e) {
        return {5, e.what()};
    } catch (...) {
        return {5, "Erreur inconnue"};
    }
}

}  // namespace shell
