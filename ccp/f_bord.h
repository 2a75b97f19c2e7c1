// The two registers of payment slips: F_Bord for the slips of aids and loans,
// F_Bord2 for the slips of operating expenses (ccp/fenetre_registre.h).
#pragma once

#include "ccp/fenetre_registre.h"

namespace ccp {

class F_Bord : public Fenetre_registre {
public:
    F_Bord() : Fenetre_registre("F_Bord", Genre_bordereau::Ordinaire) {}
};

class F_Bord2 : public Fenetre_registre {
public:
    F_Bord2() : Fenetre_registre("F_Bord2", Genre_bordereau::Fonctionnement) {}
};

}  // namespace ccp
