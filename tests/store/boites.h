// The message boxes shown while a test ran, as the desktop face recorded them.
#pragma once

#include <string>
#include <vector>

namespace test_store {

struct Boite {
    std::string Texte;
    int Boutons = 0;
    std::string Titre;
};

// Forgets the boxes recorded so far.
void Effacer_boites();
// The boxes recorded since the last Effacer_boites, in order.
std::vector<Boite> Boites();

}  // namespace test_store
