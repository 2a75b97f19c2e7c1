/*
 * Keeps a process-wide registry from window names to factories, where windows are registered,
 * listed in name order, checked and shown by name. The map is a function-local static, created on
 * first use.
 */
#include "platform/forms/catalogue.h"

#include <map>

namespace forms {

namespace {
std::map<std::string, Fabrique_fenetre>& catalogue() {
    static std::map<std::string, Fabrique_fenetre> c;
    return c;
}
}  // namespace

void Enregistrer_fenetre(const std::string& nom, Fabrique_fenetre fabrique) {
    // An empty factory removes the name instead, and registering a name again replaces its
    // factory.
    if (fabrique) catalogue()[nom] = std::move(fabrique);
    else catalogue().erase(nom);
}

bool Fenetre_disponible(const std::string& nom) { return catalogue().count(nom) != 0; }

bool Afficher_fenetre(const std::string& nom) {
    auto it = catalogue().find(nom);
    if (it == catalogue().end()) return false;
    // A copy: the factory may register or remove windows while it runs.
    Fabrique_fenetre f = it->second;
    f();
    return true;
}

std::vector<std::string> Fenetres_enregistrees() {
    std::vector<std::string> v;
    for (const auto& [nom, f] : catalogue()) v.push_back(nom);
    return v;
}

void Retirer_fenetre(const std::string& nom) { catalogue().erase(nom); }
void Vider_catalogue() { catalogue().clear(); }

}  // namespace forms
