/*
 * Keeps the Bordereaux register in the database held by store::etat(). It lists the slips of a
 * kind, recounts each slip's Nbre and montant from the Depenses rows that carry its key, sets
 * notif, and deletes a slip. The three writers catch dao::Erreur and hand it back through Echec in
 * their result instead of throwing. Bordereaux_inscrits has no such catch, so a read error reaches
 * its caller. Recompter_bordereaux and Supprimer_bordereau write inside one dao::Transaction each,
 * and call Valider only once every statement has run.
 */
#include "ccp/registre.h"

#include <unordered_map>

#include "platform/dao/dao.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace ccp {

namespace {

// The slips of a kind in Bordereaux. Operating slips are "2"; every other
// kind text, Null included, is an ordinary slip.
std::string Condition_registre(Genre_bordereau genre) {
    // The explicit "is null" is needed because in SQL `num_txt <> '2'` is unknown for a Null
    // num_txt, and such a slip would otherwise belong to neither kind.
    return genre == Genre_bordereau::Fonctionnement ? "num_txt = '2'" : "(num_txt <> '2' or num_txt is null)";
}

// A Null stays nullopt instead of reading as 0, so an empty AA, ordre or Nbre can be told apart
// from a zero.
std::optional<int64_t> Entier(const dao::Variant& v) {
    if (v.is_null()) return std::nullopt;
    return v.to_long();
}

// Builds the failed result of any result type that carries erreur and description. Its other
// fields keep their defaults: ok false for Recomptage, etat Echec for the other two.
template <class R>
R Echec(const dao::Erreur& x) {
    R r;
    r.erreur = x.Number;
    r.description = x.Description;
    return r;
}

// The count and the sum of the amounts of the expenses that carry a slip's key.
struct Figures {
    // Holds the slip's own stored Nbre and montant, the figures the recount checks against what
    // the expenses give.
    int64_t nombre = 0;
    double somme = 0;
};

}  // namespace

// Sorting by num after AA and ordre gives slips sharing a year and number a fixed order.
std::vector<Bordereau_inscrit> Bordereaux_inscrits(Genre_bordereau genre) {
    std::vector<Bordereau_inscrit> r;
    dao::Recordset rs = store::etat().Base_donnees.OpenRecordset(
        "select num, AA, ordre, Date, Nbre, montant, notif from Bordereaux where " + Condition_registre(genre) +
        " order by AA, ordre, num");
    for (; !rs.Eof(); rs.MoveNext()) {
        Bordereau_inscrit b;
        b.cle = rs("num").Long();
        b.annee = Entier(rs("AA").Value());
        b.numero = Entier(rs("ordre").Value());
        b.date = rs("Date").Value().to_date();
        b.nombre = Entier(rs("Nbre").Value());
        b.montant = rs("montant").Double();
        // notif is tested for Null before Long, and only exactly 1 counts as notified.
        b.notifie = !rs("notif").IsNull() && rs("notif").Long() == 1;
        r.push_back(std::move(b));
    }
    rs.Close();
    return r;
}

Recomptage Recompter_bordereaux(Genre_bordereau genre, std::optional<int64_t> cle) {
    dao::Database& base = store::etat().Base_donnees;
    Recomptage r;
    try {
        // The slips to recount, as they stand.
        std::vector<int64_t> cles;
        // The unordered_map has no order, so cles keeps the register order of the query. Through
        // emplace's second, each key enters it once.
        std::unordered_map<int64_t, Figures> inscrits;
        {
            std::string sql = "select num, Nbre, montant from Bordereaux where " + Condition_registre(genre);
            std::vector<dao::Variant> valeurs;
            // A given key that is absent or of the other kind yields no row, and the recount then
            // ends ok with no ecarts.
            if (cle) {
                sql += " and num = ?";
                valeurs.push_back(dao::Variant(*cle));
            }
            dao::Recordset rs = base.OpenRecordset(sql + " order by AA, ordre, num", std::move(valeurs));
            for (; !rs.Eof(); rs.MoveNext()) {
                const int64_t k = rs("num").Long();
                if (inscrits.emplace(k, Figures{rs("Nbre").Long(), rs("montant").Double()}).second) cles.push_back(k);
            }
            rs.Close();
        }
        // With nothing to recount, it succeeds without querying the expenses.
        if (cles.empty()) {
            r.ok = true;
            return r;
        }

        // What their expenses give, summed by the database in one grouped query.
        struct Reel {
            int64_t nombre = 0;
            rt::Somme_centimes somme;  // each expense as its cell shows it
        };
        std::unordered_map<int64_t, Reel> reels;
        {
            std::string sql = "select num_bord, count(num) as n, sum(centimes(montant)) as s from Depenses where ";
            std::vector<dao::Variant> valeurs;
            if (cle) {
                sql += "num_bord = ?";
                valeurs.push_back(dao::Variant(*cle));
            } else {
                // For a whole kind, the subquery keeps only the expenses of that kind's slips. The
                // grouping then gives one row per slip that at least one expense carries.
                sql += "num_bord in (select num from Bordereaux where " + Condition_registre(genre) + ")";
            }
            dao::Recordset rs = base.OpenRecordset(sql + " group by num_bord", std::move(valeurs));
            for (; !rs.Eof(); rs.MoveNext())
                reels[rs("num_bord").Long()] = Reel{rs("n").Long(), dao::Somme_lue(rs("s").Value())};
            rs.Close();
        }

        for (int64_t k : cles) {
            const Figures& inscrit = inscrits[k];
            const auto it = reels.find(k);
            // A slip that no expense carries gets a default-constructed Reel, so its count
            // compares as 0.
            const Reel reel = it == reels.end() ? Reel{} : it->second;
            const std::optional<int64_t> centimes = reel.somme.centimes();
            // The throw comes before any write, so the catch below returns a failure and leaves
            // the register untouched.
            if (!centimes)
                throw dao::Erreur(dao::errTypeMismatch, "Le total des dépenses du bordereau N° " +
                                                            rt::Nombre_texte(k) + " n'est pas un montant");
            // Comparison is in whole centimes: a stored montant of 1500.001 against expenses
            // totalling 150000 centimes is left as it is.
            if (inscrit.nombre == reel.nombre && rt::Centimes(inscrit.somme) == centimes) continue;
            r.ecarts.push_back({k, reel.nombre, *centimes});
        }

        if (!r.ecarts.empty()) {
            // Each update uses dbFailOnError, so one that fails raises into the catch and Valider
            // is never reached.
            dao::Transaction t(store::etat().Espace_travail);
            for (const Ecart_bordereau& e : r.ecarts)
                base.Execute("update Bordereaux set Nbre = ?, montant = ? where num = ?", dao::dbFailOnError,
                             {dao::Variant(e.nombre), dao::Variant(double(e.centimes) / 100), dao::Variant(e.cle)});
            t.Valider();
        }
        r.ok = true;
    } catch (const dao::Erreur& x) {
        return Echec<Recomptage>(x);
    }
    return r;
}

Notification_faite Notifier_bordereau(int64_t cle, bool notifier) {
    dao::Database& base = store::etat().Base_donnees;
    Notification_faite r;
    try {
        base.Execute("update Bordereaux set notif = ? where num = ?", dao::dbFailOnError,
                     {dao::Variant(notifier ? 1 : 0), dao::Variant(cle)});
        // No row matched means the slip is gone. Otherwise the outcome follows the value asked
        // for.
        r.etat = base.RecordsAffected() == 0 ? Notification::Introuvable
                 : notifier                  ? Notification::Faite
                                             : Notification::Annulee;
    } catch (const dao::Erreur& x) {
        return Echec<Notification_faite>(x);
    }
    return r;
}

Bordereau_supprime Supprimer_bordereau(int64_t cle) {
    store::Etat& e = store::etat();
    dao::Database& base = e.Base_donnees;
    Bordereau_supprime r;
    try {
        // The transaction is opened before the notif check, so the check and the deletions run
        // inside the same transaction.
        dao::Transaction t(e.Espace_travail);
        {
            dao::Recordset rs = base.OpenRecordset("select notif from Bordereaux where num = ?", {dao::Variant(cle)});
            const bool present = !rs.Eof();
            const bool notifie = present && !rs("notif").IsNull() && rs("notif").Long() == 1;
            rs.Close();
            // These early returns leave without Valider.
            if (!present) {
                r.etat = Suppression::Introuvable;
                return r;
            }
            if (notifie) {
                r.etat = Suppression::Notifie;
                return r;
            }
        }
        // Expenses are freed first and their count is kept for the result; then the slip's Benefs
        // rows go, and last the slip itself.
        base.Execute("update Depenses set Page = 0, num_bord = -1 where num_bord = ?", dao::dbFailOnError,
                     {dao::Variant(cle)});
        r.depenses_liberees = base.RecordsAffected();
        base.Execute("delete from Benefs where Num_Bord = ?", dao::dbFailOnError, {dao::Variant(cle)});
        base.Execute("delete from Bordereaux where num = ?", dao::dbFailOnError, {dao::Variant(cle)});
        t.Valider();
        r.etat = Suppression::Faite;
    } catch (const dao::Erreur& x) {
        return Echec<Bordereau_supprime>(x);
    }
    return r;
}

}  // namespace ccp
