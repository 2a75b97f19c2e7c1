// Dairate: the Daïras (table Dairate), the districts in which the
// establishments lie: a French and an Arabic name and a creation rank
// (`ordre`, written once, never renumbered). A Daïra that an establishment
// names cannot be deleted.
#pragma once

#include "budget/liste_cadre.h"
#include "platform/dao/dao.h"
#include "store/base.h"

namespace budget {

class Dairate : public Liste_cadre {
public:
    Dairate();

    // The establishments, read by the delete guard (the Daïras are the list
    // result, Liste).
    dao::Recordset Etablissements;

    void Lister_dairate();
    bool Afficher_daira();
    void Rouvrir_dairate();
    // The window's own recordsets, opened again with the database (store/base.h).
    void Ouvrir_recordsets_propres();
    store::Recordsets_propres propres_{[this] { Ouvrir_recordsets_propres(); }};

protected:
    void Charger() override;
    bool Afficher_courant() override { return Afficher_daira(); }
    std::vector<std::string> Enregistrer(bool nouveau, int64_t& cle) override;
    bool Suppression_autorisee(int64_t cle) override;
};

}  // namespace budget
