// Rows written straight into any table, field by field, for the tests of the
// reference windows and the deletion windows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/forms/forms.h"
#include "store/etat.h"

namespace test_budget {

// Adds one row to the table and returns its key.
inline int64_t Inserer(const std::string& table, std::initializer_list<std::pair<const char*, rt::Variant>> champs) {
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset("select * from " + table);
    rs.AddNew();
    for (const auto& [nom, valeur] : champs) rs(nom) = valeur;
    rs.Update();
    const int64_t cle = rs("num").Long();
    rs.Close();
    return cle;
}

// The cells of one grid row.
inline std::vector<std::string> Cellules(const forms::Grid& g, int r) {
    std::vector<std::string> v;
    for (int c = 0; c < g.Cols(); ++c) v.push_back(g.TextMatrix(r, c));
    return v;
}

}  // namespace test_budget
