// The chapter panel of the grant and operating-expense windows: the list of every
// chapter over the entry panel, and the link "Autre Chapitre" that shows it again.
//
//     budget::Panneau_chapitres Panneau{SSPanel1, SSPanel2, Label3, Chapitres};
//     Form_Load:        Panneau.Remplir(); ... Panneau.Montrer();
//     the link:         Panneau.Montrer();
//     its "Retour":     Panneau.Fermer();
//     its "valider":    Panneau.Choisir([this](int64_t chapitre) { ...list its articles... });
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "platform/forms/forms.h"

namespace budget {

class Panneau_chapitres {
public:
    // The link's tooltip tells its key.
    Panneau_chapitres(forms::Panel& chapitres, forms::Panel& saisie, forms::Label& lien, forms::Liste_cles& liste);
    ~Panneau_chapitres();
    Panneau_chapitres(const Panneau_chapitres&) = delete;
    Panneau_chapitres& operator=(const Panneau_chapitres&) = delete;

    // The chapter panels of a window: the check of the screens opens each
    // window as the clerk works in it, a chapter chosen.
    static std::vector<Panneau_chapitres*> De(const forms::Form& f);
    // The chapters shown over the entry panel.
    bool Ouvert() const { return chapitres_.visible_effectif(); }
    // The list of the chapters, where the clerk double-clicks the one he takes.
    forms::ListBox& Liste() const { return liste_.liste(); }

    // Every chapter, in code order, "code   label" trimmed (one without articles
    // too: choosing it says that it has no credit); the first one chosen.
    void Remplir();
    // The chapters over the entry panel, the focus in their list; the link is
    // off while they show.
    void Montrer();
    // The entry panel back, the link on.
    void Fermer();
    // The link's key, F2 (the window's KeyDown, with KeyPreview): the chapters
    // again while the link is on. True when it took the key.
    bool Touche(int KeyCode, int Shift);
    // The chapter chosen in the list: `lister` gets its key, then the entry panel
    // comes back. The chapter already listed is not listed again: the entry comes
    // back as it was. Another one, when the listing replaces what the boxes
    // `remplacees` show and one of them holds typed work, asks first
    // (forms::Form::Remplacement_accepte): No keeps the chapters shown and the
    // entry as it was. False, and nothing done, when no chapter is chosen or the
    // clerk said No.
    bool Choisir(const std::function<void(int64_t)>& lister, std::initializer_list<forms::Control*> remplacees = {});

private:
    forms::Panel& chapitres_;
    forms::Panel& saisie_;
    forms::Label& lien_;
    forms::Liste_cles& liste_;
    std::optional<int64_t> liste_de_;  // the chapter whose articles the entry shows
};

}  // namespace budget
