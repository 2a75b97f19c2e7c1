// Signs of life from within long statements (dao::Veille): every connection the layer
// sets up calls the engine's progress handler, which hands over to the innermost live
// Veille of the thread.
#include <sqlite3.h>

#include <exception>
#include <utility>

#include "platform/dao/dao.h"
#include "platform/dao/dao_impl.h"

namespace dao {

int Signe_de_veille();

namespace {

thread_local Veille* g_veille = nullptr;
thread_local bool g_dans_le_signe = false;
// What a sign threw instead of answering: the statement stops, and this goes on in place
// of a Cancel once the statement has stopped (erreur_d_interruption).
thread_local std::exception_ptr g_exception;

// Steps of the engine between two looks: a few hundred microseconds of work.
constexpr int Pas_de_veille = 20000;

int Au_pas(void*) { return Signe_de_veille(); }

}  // namespace

int Signe_de_veille() {
    Veille* v = g_veille;
    if (!v || g_dans_le_signe) return 0;
    g_dans_le_signe = true;
    bool arreter = false;
    try {
        arreter = v->signe_();
    } catch (...) {
        // Not a Cancel: the statement stops all the same (nothing may cross the engine's
        // frames), and the exception is thrown again once it has stopped.
        g_exception = std::current_exception();
        arreter = true;
    }
    g_dans_le_signe = false;
    return arreter ? 1 : 0;
}

Veille::Veille(std::function<bool()> signe) : signe_(std::move(signe)), precedente_(g_veille) { g_veille = this; }

Veille::~Veille() { g_veille = precedente_; }

namespace detail {

Erreur erreur_d_interruption() {
    std::exception_ptr e = std::exchange(g_exception, nullptr);
    if (!e) return Erreur(errAnnule, "Opération annulée.");
    try {
        std::rethrow_exception(e);
    } catch (const Erreur& x) {
        return x;
    } catch (const rt::Erreur_numerotee& x) {
        return Erreur(x.Number, x.Description);
    }
    // Any other exception has gone on as it is.
    return Erreur(errAnnule, "Opération annulée.");
}

void Suivre_les_pas(sqlite3* db) { sqlite3_progress_handler(db, Pas_de_veille, Au_pas, nullptr); }

bool Veille_vivante() { return g_veille != nullptr; }

void Signe_sans_arret() { Signe_de_veille(); }
}  // namespace detail

}  // namespace dao
