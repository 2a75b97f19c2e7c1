/*
 * Keeps one process-wide pointer that decides which Poste courant() returns. installer sets it,
 * and a Poste_sans_ecran built with true installs itself, keeps the previous pointer and restores
 * it when destroyed. With no pointer set, a function-local Poste_sans_ecran built with false
 * answers, so it never displaces anything. Each instance keeps its own recorded requests and
 * scripted answers.
 */
#include "platform/system/poste.h"

namespace systeme {

namespace {

Poste* courant_ = nullptr;

Poste_sans_ecran& par_defaut() {
    static Poste_sans_ecran p(false);
    return p;
}

bool prochaine(std::deque<bool>& reponses) {
    if (reponses.empty()) return true;
    bool r = reponses.front();
    reponses.pop_front();
    return r;
}

}  // namespace

Poste& Poste::courant() { return courant_ ? *courant_ : par_defaut(); }

void Poste::installer(Poste* p) { courant_ = p; }

Poste_sans_ecran::Poste_sans_ecran() : Poste_sans_ecran(true) {}

Poste_sans_ecran::Poste_sans_ecran(bool mettre_en_place) : en_place_(mettre_en_place) {
    if (en_place_) {
        precedent_ = courant_;
        courant_ = this;
    }
}

Poste_sans_ecran::~Poste_sans_ecran() {
    // The previous one comes back only if this one is still current; one installed after it stays
    // in place.
    if (en_place_ && courant_ == this) courant_ = precedent_;
}

void Poste_sans_ecran::effacer() {
    documents_.clear();
    appels_.clear();
    resolutions_.clear();
}

bool Poste_sans_ecran::ouvrir_document(const std::filesystem::path& fichier) {
    documents_.push_back(fichier);
    return prochaine(reponses_document_);
}

bool Poste_sans_ecran::appeler(const std::string& numero) {
    appels_.push_back(numero);
    return prochaine(reponses_appel_);
}

void Poste_sans_ecran::changer_resolution(int64_t largeur, int64_t hauteur) {
    resolutions_.emplace_back(largeur, hauteur);
}

}  // namespace systeme
