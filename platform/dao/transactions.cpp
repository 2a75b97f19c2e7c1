// Workspaces and transactions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

#include "platform/dao/dao_impl.h"
#include "platform/dao/jet_functions.h"
#include "platform/dao/panne.h"
#include "platform/dao/recordset_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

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

std::string Workspace::Name() const { return live_ws(impl_).name; }
std::string Workspace::UserName() const { return live_ws(impl_).user; }

namespace detail {

void join_transaction(DatabaseImpl& d, int depth) {
    for (int level = 1; level <= depth; ++level) {
        if (level == 1) exec_raw(d.db, "BEGIN");
        else exec_raw(d.db, ("SAVEPOINT tv_t" + std::to_string(level)).c_str());
    }
    d.trans_depth = depth;
}

}  // namespace detail

void Workspace::BeginTrans() {
    WorkspaceImpl& w = live_ws(impl_);
    auto dbs = w.live();
    int level = w.depth + 1;
    for (auto& d : dbs) {
        d->before_write();
        if (level == 1) exec_raw(d->db, "BEGIN");
        else exec_raw(d->db, ("SAVEPOINT tv_t" + std::to_string(level)).c_str());
        d->trans_depth = level;
    }
    w.depth = level;
}

void Workspace::CommitTrans() {
    WorkspaceImpl& w = live_ws(impl_);
    if (w.depth == 0)
        fail(3034, "Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.");
    auto dbs = w.live();
    int level = w.depth;
    if (w.lost) {
        // A database of the transaction was closed before its end: what it held is gone, so
        // nothing of the transaction may be kept.
        for (auto& d : dbs) {
            d->before_write();
            if (d->trans_depth > 0) sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
            d->trans_depth = 0;
            d->schema_changed();
        }
        w.depth = 0;
        w.lost = false;
        fail(errInTransaction, "Opération non supportée dans les transactions : une base de données a été fermée "
                               "avant la fin de la transaction, qui a été annulée.");
    }
    std::optional<Erreur> first_error;
    for (auto& d : dbs) {
        d->before_write();
        try {
            if (level == 1) exec_raw(d->db, "COMMIT");
            else exec_raw(d->db, ("RELEASE tv_t" + std::to_string(level)).c_str());
        } catch (Erreur& e) {
            // A commit that fails undoes its level: nothing of it is kept.
            if (!first_error) first_error = e;
            if (level == 1) sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
            else {
                std::string sp = "tv_t" + std::to_string(level);
                sqlite3_exec(d->db, ("ROLLBACK TO " + sp).c_str(), nullptr, nullptr, nullptr);
                sqlite3_exec(d->db, ("RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
            }
            d->schema_changed();
        }
        d->trans_depth = level - 1;
    }
    w.depth = level - 1;
    if (w.depth == 0) w.lost = false;
    if (first_error) throw *first_error;
}

void Workspace::Rollback() {
    WorkspaceImpl& w = live_ws(impl_);
    if (w.depth == 0)
        fail(3034, "Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.");
    auto dbs = w.live();
    int level = w.depth;
    for (auto& d : dbs) {
        d->before_write();
        if (level == 1) sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        else {
            std::string sp = "tv_t" + std::to_string(level);
            sqlite3_exec(d->db, ("ROLLBACK TO " + sp).c_str(), nullptr, nullptr, nullptr);
            sqlite3_exec(d->db, ("RELEASE " + sp).c_str(), nullptr, nullptr, nullptr);
        }
        d->trans_depth = level - 1;
        d->schema_changed();
    }
    w.depth = level - 1;
    if (w.depth == 0) w.lost = false;
}

bool Workspace::InTransaction() const { return impl_ && impl_->open && impl_->depth > 0; }

void Workspace::Close() {
    if (!impl_ || !impl_->open) return;
    for (auto& d : impl_->live()) d->close();
    impl_->databases.clear();
    impl_->depth = 0;
    impl_->lost = false;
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
        // A destructor reports nothing; the rollback itself does not fail.
    }
}

void Transaction::Valider() {
    if (terminee_)
        fail(3034, "Vous avez tenté de valider ou d'annuler une transaction sans avoir commencé de transaction.");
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
