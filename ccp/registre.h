// The slips once saved, apart from their windows: the register of a kind, the
// recount of a slip's figures from its expenses, the notification, and the
// deletion that gives a slip's expenses back to the queue.
//
//     for (const ccp::Bordereau_inscrit& b : ccp::Bordereaux_inscrits(ccp::Genre_bordereau::Ordinaire)) ...
//     ccp::Recomptage r = ccp::Recompter_bordereaux(ccp::Genre_bordereau::Ordinaire);   // every slip
//     for (const ccp::Ecart_bordereau& e : r.ecarts) ... "Ligne N° ... réactualisée" ...
//     ccp::Bordereau_supprime s = ccp::Supprimer_bordereau(cle);
//
// A slip is notified when its notif is 1; any other value, Null included, is
// not. A notified slip is never deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ccp/bordereau.h"
#include "platform/runtime/variant.h"

namespace ccp {

// One slip of the register, as the book holds it.
struct Bordereau_inscrit {
    int64_t cle = 0;                 // Bordereaux.num
    std::optional<int64_t> annee;    // AA
    std::optional<int64_t> numero;   // ordre, within the year
    std::optional<rt::Date> date;
    std::optional<int64_t> nombre;   // Nbre
    double montant = 0;              // as stored (0 for Null)
    bool notifie = false;
};

// The slips of a kind (num_txt "2" for operating expenses, anything else for
// aids and loans) by year, then number.
std::vector<Bordereau_inscrit> Bordereaux_inscrits(Genre_bordereau genre);

// A slip whose stored figures differ from its expenses': the count and the
// total, in centimes, of the Depenses rows that carry its key.
struct Ecart_bordereau {
    int64_t cle = 0;
    int64_t nombre = 0;
    int64_t centimes = 0;
};

struct Recomptage : Echec_ecriture {
    bool ok = false;
    std::vector<Ecart_bordereau> ecarts;  // the slips rewritten, in register order
};

// Recounts the slips of a kind (or the one slip `cle`, when given and in the
// book) from their expenses: one grouped query for all. A slip whose Nbre and
// montant, compared in whole centimes, already agree is neither rewritten nor
// listed; the others get the count and the total of their expenses, all in one
// transaction (nothing is written when any write fails).
Recomptage Recompter_bordereaux(Genre_bordereau genre, std::optional<int64_t> cle = std::nullopt);

enum class Notification { Faite, Annulee, Introuvable, Echec };

// Sets (notifier true) or clears the notification of slip `cle`. Introuvable
// when the book no longer holds the slip; Echec, with the error, when the
// write failed.
struct Notification_faite : Echec_ecriture {
    Notification etat = Notification::Echec;
};
Notification_faite Notifier_bordereau(int64_t cle, bool notifier);

enum class Suppression { Faite, Notifie, Introuvable, Echec };

struct Bordereau_supprime : Echec_ecriture {
    Suppression etat = Suppression::Echec;
    int64_t depenses_liberees = 0;
};

// Deletes slip `cle` in one transaction: its expenses go back to the queue
// (num_bord -1, Page 0), its payees (Benefs) go, then its row. A slip notified
// in the book is refused (Notifie) and one the book no longer holds is left
// (Introuvable); any failure rolls everything back (Echec).
Bordereau_supprime Supprimer_bordereau(int64_t cle);

}  // namespace ccp
