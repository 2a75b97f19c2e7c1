// Rows written field by field into any table, and the budget's report
// templates copied into a test's program folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/dao/dao.h"
#include "store/etat.h"

namespace test_budget {

// Adds one row to the table and returns its key.
inline int64_t Ajouter_ligne(const std::string& table,
                             std::initializer_list<std::pair<const char*, rt::Variant>> champs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(table);
    rs.AddNew();
    for (const auto& [nom, valeur] : champs) rs(nom) = valeur;
    rs.Update();
    const int64_t cle = rs("num").Long();
    rs.Close();
    return cle;
}

inline rt::Date Jour_de(const std::string& texte) { return *rt::Date::from_dmy(texte); }

// The templates of budget/templates, as installed next to the program.
inline void Installer_modeles(const std::filesystem::path& dossier) {
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(TAMERVILA_SOURCE) / "budget" / "templates"))
        if (f.path().extension() == ".RPT") std::filesystem::copy_file(f.path(), dossier / f.path().filename());
}

}  // namespace test_budget
