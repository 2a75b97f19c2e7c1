// The progress window of long work on the book, fed by what the store's procedures and
// the database layer's file operations report:
//
//   forms::Progression p("Importation", true);
//   store::Suivi suivi(p);
//   Importer_fichier(source, base, suivi.Avancement());
//
// Each step the work names becomes the window's step; within one long statement (an
// index made, the whole-file check) the window still keeps its event loop alive
// (dao::Veille). Once the clerk cancelled, the work stops at its next report by throwing
// forms::Annulation, or within a statement by dao::Erreur errAnnule: a caller that sees
// either while Annulee() tells the clerk nothing more.
#pragma once

#include <string_view>

#include "platform/dao/dao.h"
#include "platform/forms/progression.h"

namespace store {

class Suivi {
public:
    explicit Suivi(forms::Progression& p);
    Suivi(const Suivi&) = delete;
    Suivi& operator=(const Suivi&) = delete;

    // What the store's procedures call with their steps and counts.
    dao::Avancement Avancement();
    // A step by its name, its amount of work unknown.
    void Etape(std::string_view nom);
    // The clerk cancelled.
    bool Annulee() const { return p_.Annulee(); }

private:
    forms::Progression& p_;
    dao::Veille veille_;
};

}  // namespace store
