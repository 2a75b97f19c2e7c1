// The two slip displays: Aff_Bord for a slip of aids and loans (payees from
// AGENTS), Aff_Brd2 for a slip of operating expenses (payees from Benefs)
// (ccp/fenetre_affichage.h).
#pragma once

#include "ccp/fenetre_affichage.h"

namespace ccp {

class Aff_Bord : public Fenetre_affichage {
public:
    Aff_Bord() : Fenetre_affichage("Aff_Bord", Genre_bordereau::Ordinaire) {}
};

class Aff_Brd2 : public Fenetre_affichage {
public:
    Aff_Brd2() : Fenetre_affichage("Aff_Brd2", Genre_bordereau::Fonctionnement) {}
};

}  // namespace ccp
