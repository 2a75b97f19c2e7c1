#include "platform/forms/progression.h"

#include <algorithm>

#include "platform/forms/desktop.h"

namespace forms {

namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

// The clock is looked at a few milliseconds apart; the face hears of the work about
// fifty times a second (the Qt face then redraws and runs its events).
constexpr auto Regard_court = 1ms;
constexpr auto Regard_long = 8ms;
constexpr auto Intervalle_signe = 20ms;
constexpr int64_t Pas_maximal = int64_t{1} << 20;

}  // namespace

const char* Annulation::what() const noexcept { return "Opération annulée"; }

Progression::Progression(const std::string& titre, bool annulable)
    : face_(Desktop::current()), titre_(titre), annulable_(annulable), a_chaque_pas_(face_.progression_a_chaque_pas()) {
    debut_ = dernier_regard_ = dernier_signe_ = Horloge::now();
    face_.progression_ouverte(*this);
}

Progression::~Progression() {
    try {
        face_.progression_fermee(*this);
    } catch (...) {
        // Closing the window cannot fail the work that ends (or unwinds) here.
    }
}

void Progression::Etape(const std::string& nom, int64_t total) {
    etape_ = nom;
    total_ = std::max<int64_t>(total, 0);
    fait_ = 0;
    pas_ = reste_ = 1;
    face_.progression_etape(*this);
}

void Progression::Avancer(int64_t fait) {
    fait_ = fait;
    if (a_chaque_pas_)
        face_.progression_signe(*this);
    else if (--reste_ <= 0)
        regarder();
    if (annulee_) throw Annulation();
}

void Progression::Rapporter(std::string_view etape, int64_t fait, int64_t total) {
    if (etape != etape_ || total != total_) Etape(std::string(etape), total);
    Avancer(fait);
}

std::function<void(std::string_view, int64_t, int64_t)> Progression::Rapport() {
    return [this](std::string_view etape, int64_t fait, int64_t total) { Rapporter(etape, fait, total); };
}

void Progression::regarder() {
    const auto maintenant = Horloge::now();
    const auto ecart = maintenant - dernier_regard_;
    if (ecart < Regard_court)
        pas_ = std::min(pas_ * 2, Pas_maximal);
    else if (ecart > Regard_long)
        pas_ = std::max<int64_t>(pas_ / 2, 1);
    reste_ = pas_;
    dernier_regard_ = maintenant;
    if (maintenant - dernier_signe_ < Intervalle_signe) return;
    dernier_signe_ = maintenant;
    face_.progression_signe(*this);
}

void Progression::Annulable(bool oui) {
    annulable_ = oui;
    // A Cancel chosen before it was withdrawn and not yet acted on is dropped.
    if (!oui) annulee_ = false;
}

void Progression::Annuler() {
    if (annulable_) annulee_ = true;
}

}  // namespace forms
