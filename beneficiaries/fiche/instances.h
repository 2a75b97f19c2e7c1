// A pending file (a row of Instces) as every writer fills it: the register of
// pending files, the first file of a registration and the card's editor.
//
//     fiche::Dossier_instance d{agent, jour, "Aide sociale", 1, std::nullopt, article, false};
//     const int64_t num = fiche::Ajouter_instance(d);   // the key the insert returned
//
// The caller holds the transaction when the row is one of several written
// together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/variant.h"

namespace fiche {

// The most characters the nature of a file keeps.
inline constexpr int Longueur_objet_instance = 35;

struct Dossier_instance {
    int64_t Agent = 0;
    rt::Date Date;
    std::string Objet;  // the article's label: trimmed and cut to 35 characters when written
    double Nombre_pieces = 1;
    std::optional<rt::Date> Traite_le;  // Null while the file waits
    int64_t Article = -1;
    bool Accorde = false;
};

// Appends the file (fiscal year: Exercice_courant) and returns its key.
int64_t Ajouter_instance(const Dossier_instance& d);
// Writes the file over the row of that key; false when no row has it.
bool Modifier_instance(int64_t num, const Dossier_instance& d);
// Deletes the row of that key; false when no row has it.
bool Supprimer_instance(int64_t num);
// Every file of a beneficiary, failing on any error.
void Supprimer_instances_de(int64_t agent);

}  // namespace fiche
