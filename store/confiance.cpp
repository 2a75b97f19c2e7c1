#include "store/confiance.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace store {

// The file of `base` and its witness; nothing of a closed database.
Confiance::Vu_fichier Confiance::Voir(const dao::Database& base) {
    if (!base.IsOpen()) return {};
    try {
        return {std::filesystem::path(base.Name()).lexically_normal().string(), base.Temoin_fichier()};
    } catch (const dao::Erreur&) {
        return {};
    }
}

namespace {

// The book and one other file at most.
constexpr size_t Fichiers_max = 2;

}  // namespace

Confiance::Fichier* Confiance::Trouver(const std::string& chemin) {
    for (Fichier& f : fichiers_)
        if (f.chemin == chemin) return &f;
    return nullptr;
}

// The file's entry, made afresh (nothing of it holds), the most recent.
Confiance::Fichier& Confiance::Prendre(const std::string& chemin) {
    std::erase_if(fichiers_, [&](const Fichier& f) { return f.chemin == chemin; });
    if (fichiers_.size() >= Fichiers_max) fichiers_.erase(fichiers_.begin());
    return fichiers_.emplace_back(Fichier{chemin, 0, {}, 0});
}

void Confiance::Depart(const std::string& chemin, const rt::Etat_fichier& note) {
    fichiers_.clear();
    if (note.vide()) return;
    fichiers_.push_back({std::filesystem::path(chemin).lexically_normal().string(), 0, note, Tout});
}

// A file the program left (Fermeture, Depart) and finds exactly so at an open: what was
// established of it holds on with the connection that opened it.
Confiance::Fichier* Confiance::Suivre(const Vu_fichier& vu) {
    Fichier* f = Trouver(vu.chemin);
    if (f && f->ouverture == 0 && !f->laisse.vide() && f->laisse == vu.temoin.etat) {
        f->ouverture = vu.temoin.ouverture;
        f->laisse = {};
    }
    return f && f->ouverture == vu.temoin.ouverture && !vu.temoin.etat.vide() ? f : nullptr;
}

void Confiance::Etablir(const dao::Database& base, unsigned acquis) {
    const Vu_fichier vu = Voir(base);
    if (vu.temoin.etat.vide()) return;
    Fichier* f = Suivre(vu);
    if (!f) {
        f = &Prendre(vu.chemin);
        f->ouverture = vu.temoin.ouverture;
    }
    f->acquis |= acquis;
}

bool Confiance::Tient(const dao::Database& base, unsigned acquis) {
    const Fichier* f = Suivre(Voir(base));
    return f && (f->acquis & acquis) == acquis;
}

rt::Etat_fichier Confiance::Etat(const dao::Database& base) {
    Vu_fichier vu = Voir(base);
    return Suivre(vu) ? std::move(vu.temoin.etat) : rt::Etat_fichier();
}

rt::Etat_fichier Confiance::Note_de_fin(const dao::Database& base) {
    Vu_fichier vu = Voir(base);
    const Fichier* f = Suivre(vu);
    return f && (f->acquis & Tout) == Tout ? std::move(vu.temoin.etat) : rt::Etat_fichier();
}

void Confiance::Fermeture(const dao::Database& base) {
    const Vu_fichier vu = Voir(base);
    if (Fichier* f = Suivre(vu)) {
        f->laisse = vu.temoin.etat;
        f->ouverture = 0;
    } else if (const Fichier* g = Trouver(vu.chemin); g && g->ouverture == vu.temoin.ouverture) {
        // Written by another since: nothing of it holds.
        std::erase_if(fichiers_, [&](const Fichier& x) { return x.chemin == vu.chemin; });
    }
}

Confiance& confiance() {
    static Confiance c;
    return c;
}

void Fermer_en_confiance(dao::Database& base) {
    confiance().Fermeture(base);
    base.Close();
}

}  // namespace store
