// Workspaces and transactions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/imprevus.h"

namespace dao {

using namespace detail;

// ---------------------------------------------------------------------------
// Workspace
// ---------------------------------------------------------------------------

std::vector<std::shared_ptr<DatabaseImpl>> WorkspaceImpl::live() {
    std::vector<std::shared_ptr<DatabaseImpl>> out;
    std::erase_if(databases, [&](const std::weak_ptr<DatabaseImpl>& w) {
        auto d = w.lock();
        if (!d || !d->open) return true;
        out.push_back(d);
        return false;
    });
    return out;
}

WorkspaceImpl& detail::live_ws(const std::shared_ptr<WorkspaceImpl>& p) {
    if (!p || !p->open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    return *p;
}

void detail::invariant_broken(const std::string& what) noexcept {
    static const bool strict = std::getenv("TAMERVILA_INVARIANTS_STRICTS") != nullptr;
    if (strict) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::abort();
    }
    try {
        throw rt::Erreur_logique(what);
    } catch (...) {
        rt::Noter_imprevu();
    }
}

void detail::assert_accord(const DatabaseImpl& d) noexcept {
    if ((d.trans_depth > 0 && !d.perte) == !sqlite3_get_autocommit(d.db)) return;
    invariant_broken("transactions: the layer's depth " + std::to_string(d.trans_depth) + (d.perte ? " (lost)" : "") +
                     " disagrees with the engine's state");
}

std::string Workspace::Name() const { return live_ws(impl_).name; }
std::string Workspace::UserName() const { return live_ws(impl_).user; }

namespace {

// How a transaction begins on `d`: with the write lock taken at once (BEGIN IMMEDIATE),
// so that a save that reads before it writes waits for a lock another program holds as
// any write waits (the engine does not wait to turn a read into a write: it would fail at
// once). A second connection of the workspace on the same file, whose transaction the
// first one's lock already covers, begins without it (it would wait on its own lock).
const char* begin_of(const DatabaseImpl& d, const std::vector<std::shared_ptr<DatabaseImpl>>& already) {
    for (const auto& autre : already)
        if (autre.get() != &d && autre->trans_depth > 0 && autre->canonical_path == d.canonical_path) return "BEGIN";
    return "BEGIN IMMEDIATE";
}

}  // namespace

namespace detail {

void join_transaction(DatabaseImpl& d, int depth) {
    try {
        for (int level = d.trans_depth + 1; level <= depth; ++level) {
            if (level == 1) {
                auto w = d.workspace.lock();
                exec_raw(d.db, begin_of(d, w ? w->live() : std::vector<std::shared_ptr<DatabaseImpl>>{}));
            }
            else exec_raw(d.db, ("SAVEPOINT tv_t" + std::to_string(level)).c_str());
            d.level_states.push_back(d.state);
            d.trans_depth = level;
        }
    } catch (...) {
        // Nothing of a half-joined transaction stays open.
        if (d.trans_depth > 0) rollback_raw(d.db);
        d.trans_depth = 0;
        d.level_states.clear();
        throw;
    }
}

int rollback_raw(sqlite3* db, const std::string& savepoint) {
    if (int fault = injected_rollback_fault()) {
        // The engine meets an error while it rolls back: it ends the whole transaction.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fault;
    }
    if (savepoint.empty()) {
        if (sqlite3_get_autocommit(db)) return SQLITE_OK;  // nothing open: nothing to take back
        const int rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // A rollback ends the transaction whatever it meets; should one not, it is tried once more.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }
    int rc = sqlite3_exec(db, ("ROLLBACK TO " + savepoint).c_str(), nullptr, nullptr, nullptr);
    const int rc2 = sqlite3_exec(db, ("RELEASE " + savepoint).c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !sqlite3_get_autocommit(db)) rc = rc2;
    return rc;
}

}  // namespace detail

namespace {

// What is known of the schema read again after a rollback. A rollback ends its level
// whatever happens: a read that fails here (the file failing) leaves it to be read again
// by the next change.
void schema_taken_back(DatabaseImpl& d) {
    try {
        d.schema_changed();
    } catch (const Erreur&) {
    }
}

// The level `level` of the transaction of `d` taken back; nothing of it stays open, and
// the connection's state is what it was when that level began.
void rollback_level(DatabaseImpl& d, int level) {
    if (d.perte) {
        // The engine took the transaction back already: nothing to send. At the top, the
        // transaction is over for the layer too.
        if (static_cast<int>(d.level_states.size()) >= level) {
            d.state = d.level_states[static_cast<size_t>(level - 1)];
            d.level_states.resize(static_cast<size_t>(level - 1));
        }
        d.trans_depth = std::min(d.trans_depth, level - 1);
        if (d.trans_depth == 0) {
            d.perte.reset();
            noter_perte(d.db, false);
        }
        schema_taken_back(d);
        return;
    }
    if (d.trans_depth >= level) {
        if (level == 1) rollback_raw(d.db);
        else rollback_raw(d.db, "tv_t" + std::to_string(level));
    }
    if (static_cast<int>(d.level_states.size()) >= level) {
        d.state = d.level_states[static_cast<size_t>(level - 1)];
        d.level_states.resize(static_cast<size_t>(level - 1));
    }
    d.trans_depth = std::min(d.trans_depth, level - 1);
    schema_taken_back(d);
    if (level > 1) d.transaction_lost();
}

// Pending reads finished before a transaction's statement; false when one failed.
bool finish_reads(const std::vector<std::shared_ptr<DatabaseImpl>>& dbs, std::optional<Erreur>& error) {
    for (auto& d : dbs) {
        try {
            d->finish_pending_reads();
        } catch (const Erreur& e) {
            // The result that failed lets go of its statement, and reads again when moved.
            if (!error) error = e;
            return false;
        }
    }
    return true;
}

constexpr const char* Sans_transaction =
    "Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.";

}  // namespace

bool DatabaseImpl::constater_perte(const Erreur& cause) {
    if (perte) return true;
    if (trans_depth == 0 || !open || !sqlite3_get_autocommit(db)) return false;
    perte = Erreur(cause.Number, cause.Description + " La transaction a été annulée : rien n'a été enregistré.");
    noter_perte(db, true);
    if (auto w = workspace.lock(); w && w->depth > 0) {
        w->lost = true;
        if (!w->perte) w->perte = perte;
    }
    return true;
}

bool DatabaseImpl::constater_perte() {
    return constater_perte(Erreur(errInTransaction, "Opération non supportée dans les transactions : le moteur a "
                                                    "annulé la transaction après une erreur."));
}

bool DatabaseImpl::transaction_lost() {
    if (perte) return true;
    if (trans_depth == 0 || !sqlite3_get_autocommit(db)) return false;
    auto w = workspace.lock();
    if (w && w->depth > 0) w->lost = true;
    const int depth = trans_depth;
    trans_depth = 0;
    level_states.clear();
    try {
        join_transaction(*this, depth);
    } catch (const Erreur&) {
        // It cannot join again (the file fails): its writes fail as well, and the commit
        // of the lost transaction is refused.
    }
    return true;
}

void Workspace::BeginTrans() {
    WorkspaceImpl& w = live_ws(impl_);
    auto dbs = w.live();
    int level = w.depth + 1;
    if (level == 1)
        for (auto& d : dbs) assert_accord(*d);
    for (auto& d : dbs) d->finish_pending_reads();
    for (size_t i = 0; i < dbs.size(); ++i) {
        DatabaseImpl& d = *dbs[i];
        try {
            if (level == 1) exec_raw(d.db, begin_of(d, dbs));
            else exec_raw(d.db, ("SAVEPOINT tv_t" + std::to_string(level)).c_str());
        } catch (...) {
            // The level is begun everywhere or nowhere.
            for (size_t k = 0; k < i; ++k) rollback_level(*dbs[k], level);
            throw;
        }
        d.level_states.push_back(d.state);
        d.trans_depth = level;
        assert_accord(d);
    }
    w.depth = level;
}

void Workspace::CommitTrans() {
    WorkspaceImpl& w = live_ws(impl_);
    if (w.depth == 0) fail(3034, Sans_transaction);
    auto dbs = w.live();
    const int level = w.depth;
    std::optional<Erreur> first_error;
    // The engine may have taken back the transaction of a database after a failure the
    // layer did not see fail (a read whose error was passed over).
    for (auto& d : dbs)
        if (d->trans_depth > 0)
            d->constater_perte();
    if (w.lost) {
        // A database of the transaction was closed before its end, or its engine took the
        // transaction back: what it held is gone, so nothing of the transaction may be kept.
        finish_reads(dbs, first_error);
        for (auto& d : dbs) rollback_level(*d, 1);
        w.depth = 0;
        w.lost = false;
        std::optional<Erreur> perte = std::exchange(w.perte, std::nullopt);
        for (auto& d : dbs) assert_accord(*d);
        if (perte) throw *perte;
        fail(errInTransaction, "Opération non supportée dans les transactions : une base de données a été fermée "
                               "avant la fin de la transaction, qui a été annulée.");
    }
    // A read that cannot be finished first fails the commit: the transaction is rolled
    // back, as for any failed commit.
    if (!finish_reads(dbs, first_error)) {
        for (auto& d : dbs) rollback_level(*d, level);
    } else {
        for (auto& d : dbs) {
            try {
                if (level == 1) exec_raw(d->db, "COMMIT");
                else exec_raw(d->db, ("RELEASE tv_t" + std::to_string(level)).c_str());
                if (!d->level_states.empty()) d->level_states.pop_back();
                d->trans_depth = level - 1;
            } catch (Erreur& e) {
                // A commit that fails undoes its level: nothing of it is kept.
                if (!first_error) first_error = e;
                rollback_level(*d, level);
            }
        }
    }
    w.depth = level - 1;
    if (w.depth == 0) {
        w.lost = false;
        w.perte.reset();
        for (auto& d : dbs) assert_accord(*d);
    }
    if (first_error) throw *first_error;
}

void Workspace::Rollback() {
    WorkspaceImpl& w = live_ws(impl_);
    if (w.depth == 0) fail(3034, Sans_transaction);
    auto dbs = w.live();
    const int level = w.depth;
    // The results still being read take their rows before the rollback changes what they
    // would find; one that cannot (a failing file) lets go of its statement. The rollback
    // itself is sent whatever happened before it, and ends the level whatever it meets.
    for (auto& d : dbs) {
        try {
            d->finish_pending_reads();
        } catch (const Erreur&) {
        }
    }
    for (auto& d : dbs) rollback_level(*d, level);
    w.depth = level - 1;
    if (w.depth == 0) {
        w.lost = false;
        w.perte.reset();
        for (auto& d : dbs) assert_accord(*d);
    }
}

bool Workspace::InTransaction() const { return impl_ && impl_->open && impl_->depth > 0; }

int Resultats_ouverts(const Database& base) {
    const std::shared_ptr<DatabaseImpl>& d = base.impl();
    if (!d || !d->open) return 0;
    int n = static_cast<int>(d->lectures.size());
    for (auto& w : d->recordsets)
        if (auto rs = w.lock(); rs && rs->open && !rs->is_table) ++n;
    return n;
}

bool Transaction_ouverte_dans_le_moteur(const Database& base) {
    const std::shared_ptr<DatabaseImpl>& d = base.impl();
    return d && d->open && d->db && !sqlite3_get_autocommit(d->db);
}

void Workspace::Close() {
    if (!impl_ || !impl_->open) return;
    for (auto& d : impl_->live()) d->close();
    impl_->databases.clear();
    impl_->depth = 0;
    impl_->lost = false;
    impl_->perte.reset();
    impl_->open = false;
}

// ---------------------------------------------------------------------------
// Transaction guard
// ---------------------------------------------------------------------------

Transaction::Transaction(Workspace ws) : ws_(std::move(ws)) {
    ws_.BeginTrans();
    niveau_ = ws_.impl()->depth;
}

Transaction::~Transaction() {
    if (terminee_) return;
    try {
        Annuler();
    } catch (...) {
        // A destructor reports nothing (a rollback sends its ROLLBACK and ends the level
        // whatever it meets: only a workspace closed meanwhile throws).
    }
}

void Transaction::Valider() {
    if (terminee_) fail(3034, Sans_transaction);
    const std::shared_ptr<WorkspaceImpl>& w = ws_.impl();
    if (!w || !w->open) fail(errObjectClosed, "Objet invalide ou n'est plus défini.");
    if (w->depth != niveau_)
        fail(errInTransaction, "Opération non supportée dans les transactions : une transaction commencée à "
                               "l'intérieur de celle-ci n'est pas terminée.");
    terminee_ = true;  // a failed commit has rolled back already
    ws_.CommitTrans();
}

void Transaction::Annuler() {
    if (terminee_) return;
    terminee_ = true;
    const std::shared_ptr<WorkspaceImpl>& w = ws_.impl();
    // Whatever was begun inside this one and left open goes with it.
    while (w && w->open && w->depth >= niveau_) ws_.Rollback();
}
}  // namespace dao
