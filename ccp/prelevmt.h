// The two debit-import windows, faces of one import (ccp/fenetre_import.h):
// Prelevmt reads the Alger CCP file, Prelv_DE the D.E. file.
#pragma once

#include "ccp/fenetre_import.h"

namespace ccp {

class Prelevmt : public Fenetre_import {
public:
    Prelevmt() : Fenetre_import("Prelevmt", Origine::Alger_CCP, "Effectués par ALGER CCP") {}
};

class Prelv_DE : public Fenetre_import {
public:
    Prelv_DE() : Fenetre_import("Prelv_DE", Origine::DE, "Effectués par la D.E.") {}
};

}  // namespace ccp
