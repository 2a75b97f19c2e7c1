// The file layer of the layer's connections: the system's own, passed through, with its
// operations counted and the fault of panne_fichier.h injected where a test asks.
#include "platform/dao/panne_fichier.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/dao/dao_impl.h"
#include "platform/runtime/dossiers.h"
#include "platform/runtime/fichiers.h"

namespace dao {

int Signe_de_veille();

namespace {

constexpr int Sortes = static_cast<int>(Operation_fichier::Toute) + 1;

std::atomic<long> g_comptes[Sortes];
// A fault is armed: the rest below is read only then.
std::atomic<bool> g_armee{false};
std::mutex g_m;
Operation_fichier g_sorte = Operation_fichier::Toute;
long g_restant = 0;     // operations until the fault, 0 once reached
bool g_disque_plein = false;
bool g_durable = false;
bool g_active = false;  // a lasting fault was reached: every operation of its sort fails

int code_de(Operation_fichier op) {
    if (g_disque_plein) return SQLITE_FULL;
    switch (op) {
    case Operation_fichier::Lecture: return SQLITE_IOERR_READ;
    case Operation_fichier::Ecriture: return SQLITE_IOERR_WRITE;
    case Operation_fichier::Synchronisation: return SQLITE_IOERR_FSYNC;
    case Operation_fichier::Troncature: return SQLITE_IOERR_TRUNCATE;
    case Operation_fichier::Synchronisation_dossier: return SQLITE_IOERR_DIR_FSYNC;
    case Operation_fichier::Renommage:
    case Operation_fichier::Toute: break;
    }
    return SQLITE_IOERR;
}

thread_local int t_hors_pannes = 0;

// The slowing of the operations of a sort (Freiner_operations_fichier).
std::atomic<bool> g_freinee{false};
Operation_fichier g_sorte_freinee = Operation_fichier::Toute;
std::function<void()> g_frein;

// The code the operation `op` fails with now, 0 when it runs.
int panne_due(Operation_fichier op) {
    if (t_hors_pannes > 0) return 0;
    if (g_freinee.load(std::memory_order_acquire) &&
        (g_sorte_freinee == Operation_fichier::Toute || g_sorte_freinee == op))
        g_frein();
    g_comptes[static_cast<int>(op)].fetch_add(1, std::memory_order_relaxed);
    g_comptes[static_cast<int>(Operation_fichier::Toute)].fetch_add(1, std::memory_order_relaxed);
    if (!g_armee.load(std::memory_order_acquire)) return 0;
    std::lock_guard<std::mutex> verrou(g_m);
    if (g_sorte != Operation_fichier::Toute && g_sorte != op) return 0;
    if (g_active) return code_de(op);
    if (g_restant > 0 && --g_restant == 0) {
        if (g_durable) g_active = true;
        else g_armee.store(false, std::memory_order_release);
        return code_de(op);
    }
    return 0;
}

struct Fichier {
    sqlite3_file base;
    sqlite3_file* vrai;  // the system's file, right after this one
    const char* nom;     // a database's main file: its name, the engine's (null for any other)
    bool ecrit;          // written since its lock was last let go
};

sqlite3_file* vrai(sqlite3_file* f) { return reinterpret_cast<Fichier*>(f)->vrai; }

// The program's own last write of each database file (detail::Dernier_ecrit), by device
// and inode.
struct Ecrits {
    std::mutex m;
    std::map<std::pair<uint64_t, uint64_t>, detail::Ecrit_du_programme> fichiers;
    uint64_t numero = 0;
};
Ecrits& ecrits() {
    static Ecrits e;
    return e;
}

// A database file the program wrote, as its lock is let go: the state its write left it
// in. A write that another makes afterwards changes that state.
void noter_ecrit(Fichier& f) {
    f.ecrit = false;
    const rt::Etat_fichier etat = rt::Etat_du_fichier(f.nom);
    if (etat.vide()) return;
    Ecrits& e = ecrits();
    std::lock_guard<std::mutex> verrou(e.m);
    e.fichiers[{etat.appareil, etat.inode}] = {++e.numero, etat};
}

int f_close(sqlite3_file* f) {
    auto* fichier = reinterpret_cast<Fichier*>(f);
    if (fichier->ecrit) noter_ecrit(*fichier);
    return vrai(f)->pMethods->xClose(vrai(f));
}
int f_read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
    if (int rc = panne_due(Operation_fichier::Lecture)) return rc;
    return vrai(f)->pMethods->xRead(vrai(f), p, n, o);
}
int f_write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    if (int rc = panne_due(Operation_fichier::Ecriture)) return rc;
    auto* fichier = reinterpret_cast<Fichier*>(f);
    if (fichier->nom) fichier->ecrit = true;
    return vrai(f)->pMethods->xWrite(vrai(f), p, n, o);
}
int f_truncate(sqlite3_file* f, sqlite3_int64 taille) {
    if (int rc = panne_due(Operation_fichier::Troncature)) return rc;
    auto* fichier = reinterpret_cast<Fichier*>(f);
    if (fichier->nom) fichier->ecrit = true;
    return vrai(f)->pMethods->xTruncate(vrai(f), taille);
}
// How often a sync that waits on the disk gives a sign of life.
constexpr std::chrono::milliseconds Signe_pendant_synchronisation{20};

int f_sync(sqlite3_file* f, int flags) {
    if (int rc = panne_due(Operation_fichier::Synchronisation)) return rc;
    sqlite3_file* v = vrai(f);
    return detail::Attendre_en_veille([v, flags] { return v->pMethods->xSync(v, flags); });
}
int f_size(sqlite3_file* f, sqlite3_int64* t) { return vrai(f)->pMethods->xFileSize(vrai(f), t); }
int f_lock(sqlite3_file* f, int l) { return vrai(f)->pMethods->xLock(vrai(f), l); }
int f_unlock(sqlite3_file* f, int l) {
    const int rc = vrai(f)->pMethods->xUnlock(vrai(f), l);
    auto* fichier = reinterpret_cast<Fichier*>(f);
    if (fichier->ecrit && l <= SQLITE_LOCK_SHARED) noter_ecrit(*fichier);
    return rc;
}
int f_reserved(sqlite3_file* f, int* r) { return vrai(f)->pMethods->xCheckReservedLock(vrai(f), r); }
int f_control(sqlite3_file* f, int op, void* arg) { return vrai(f)->pMethods->xFileControl(vrai(f), op, arg); }
int f_sector(sqlite3_file* f) { return vrai(f)->pMethods->xSectorSize(vrai(f)); }
int f_device(sqlite3_file* f) { return vrai(f)->pMethods->xDeviceCharacteristics(vrai(f)); }
int f_shm_map(sqlite3_file* f, int i, int n, int e, void volatile** p) {
    return vrai(f)->pMethods->xShmMap(vrai(f), i, n, e, p);
}
int f_shm_lock(sqlite3_file* f, int o, int n, int fl) { return vrai(f)->pMethods->xShmLock(vrai(f), o, n, fl); }
void f_shm_barrier(sqlite3_file* f) { vrai(f)->pMethods->xShmBarrier(vrai(f)); }
int f_shm_unmap(sqlite3_file* f, int d) { return vrai(f)->pMethods->xShmUnmap(vrai(f), d); }
int f_fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    // No mapped pages: every read goes through xRead, where a fault can meet it.
    *p = nullptr;
    (void)f, (void)o, (void)n;
    return SQLITE_OK;
}
int f_unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    (void)f, (void)o, (void)p;
    return SQLITE_OK;
}

const sqlite3_io_methods Methodes = {
    3,         f_close,   f_read,        f_write,     f_truncate,    f_sync,   f_size,    f_lock, f_unlock, f_reserved,
    f_control, f_sector,  f_device,      f_shm_map,   f_shm_lock,    f_shm_barrier, f_shm_unmap, f_fetch, f_unfetch,
};

sqlite3_vfs g_vfs;
sqlite3_vfs* g_systeme = nullptr;

int v_open(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int flags, int* sortie) {
    auto* fichier = reinterpret_cast<Fichier*>(f);
    fichier->vrai = reinterpret_cast<sqlite3_file*>(fichier + 1);
    fichier->vrai->pMethods = nullptr;
    fichier->nom = (flags & SQLITE_OPEN_MAIN_DB) && nom ? nom : nullptr;
    fichier->ecrit = false;
    const int rc = g_systeme->xOpen(g_systeme, nom, fichier->vrai, flags, sortie);
    // The engine calls xClose whenever the methods are set, the open failed or not.
    fichier->base.pMethods = fichier->vrai->pMethods ? &Methodes : nullptr;
    return rc;
}

// A sync of a folder of the runtime's, where a fault can meet it: the system's error.
int panne_de_synchronisation() {
    const int rc = panne_due(Operation_fichier::Synchronisation_dossier);
    return rc == 0 ? 0 : (rc & 0xFF) == SQLITE_FULL ? ENOSPC : EIO;
}

// The runtime's syncs of a folder are counted, and can fail, from the first fault or count asked.
void suivre_les_dossiers() { rt::Definir_panne_synchronisation(&panne_de_synchronisation); }

std::atomic<int> g_sans_liens{0};

}  // namespace

namespace detail {

bool Liens_refuses() { return g_sans_liens.load(std::memory_order_acquire) > 0; }

void Regler_moteur() {
    static std::once_flag fait;
    // Refused once the engine has started (a raw connection opened first): it then
    // keeps its count, which changes nothing else.
    std::call_once(fait, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

const char* Nom_vfs() {
    static std::once_flag fait;
    std::call_once(fait, [] {
        Regler_moteur();
        g_systeme = sqlite3_vfs_find(nullptr);
        g_vfs = *g_systeme;  // the system's methods, called with this copy (same data)
        g_vfs.pNext = nullptr;
        g_vfs.zName = "tamervila";
        g_vfs.szOsFile = static_cast<int>(sizeof(Fichier)) + g_systeme->szOsFile;
        g_vfs.xOpen = v_open;
        sqlite3_vfs_register(&g_vfs, 0);
    });
    return g_vfs.zName;
}

Ecrit_du_programme Dernier_ecrit(uint64_t appareil, uint64_t inode) {
    Ecrits& e = ecrits();
    std::lock_guard<std::mutex> verrou(e.m);
    const auto it = e.fichiers.find({appareil, inode});
    return it == e.fichiers.end() ? Ecrit_du_programme{} : it->second;
}

uint64_t Numero_des_ecrits() {
    Ecrits& e = ecrits();
    std::lock_guard<std::mutex> verrou(e.m);
    return e.numero;
}

sqlite3_file* Fichier_systeme(sqlite3_file* f) { return f && f->pMethods == &Methodes ? vrai(f) : f; }

int Panne_due(Operation_fichier op) { return panne_due(op); }

int Attendre_en_veille(const std::function<int()>& attente, const std::function<void()>& arreter) {
    if (!Veille_vivante()) return attente();
    // Long work under a progress window: the wait (a commit's sync of every page the work
    // wrote) runs on a thread of its own while this one, blocked until it ends, keeps the
    // Veille's signs coming. Nothing else touches the file meanwhile.
    std::mutex m;
    std::condition_variable fin;
    bool fini = false, arrete = false;
    int rc = SQLITE_OK;
    std::thread fil;
    try {
        fil = std::thread([&] {
            const int r = attente();
            std::lock_guard<std::mutex> g(m);
            rc = r;
            fini = true;
            fin.notify_one();
        });
    } catch (const std::system_error&) {
        return attente();
    }
    for (;;) {
        {
            std::unique_lock<std::mutex> g(m);
            if (fin.wait_for(g, Signe_pendant_synchronisation, [&] { return fini; })) break;
        }
        const bool arreter_demande = Signe_de_veille() != 0;
        if (arreter_demande && arreter && !arrete) {
            arreter();
            arrete = true;
        }
    }
    fil.join();
    return rc;
}

Hors_pannes::Hors_pannes() { ++t_hors_pannes; }
Hors_pannes::~Hors_pannes() { --t_hors_pannes; }

}  // namespace detail

void Freiner_operations_fichier(Operation_fichier sorte, std::function<void()> frein) {
    g_freinee.store(false, std::memory_order_release);
    g_sorte_freinee = sorte;
    g_frein = std::move(frein);
    if (g_frein) g_freinee.store(true, std::memory_order_release);
}

Disque_sans_liens::Disque_sans_liens() { g_sans_liens.fetch_add(1, std::memory_order_acq_rel); }
Disque_sans_liens::~Disque_sans_liens() { g_sans_liens.fetch_sub(1, std::memory_order_acq_rel); }

void Injecter_panne_fichier(long operation, Operation_fichier sorte, Panne panne, Duree duree) {
    suivre_les_dossiers();
    std::lock_guard<std::mutex> verrou(g_m);
    for (auto& c : g_comptes) c.store(0, std::memory_order_relaxed);
    g_sorte = sorte;
    g_restant = operation < 1 ? 1 : operation;
    g_disque_plein = panne == Panne::Disque_plein;
    g_durable = duree == Duree::Durable;
    g_active = false;
    g_armee.store(true, std::memory_order_release);
}

void Retirer_panne_fichier() {
    std::lock_guard<std::mutex> verrou(g_m);
    g_armee.store(false, std::memory_order_release);
    g_restant = 0;
    g_active = false;
}

bool Panne_fichier_en_attente() {
    std::lock_guard<std::mutex> verrou(g_m);
    return g_armee.load(std::memory_order_acquire) && g_restant > 0;
}

long Operations_fichier_comptees(Operation_fichier sorte) {
    return g_comptes[static_cast<int>(sorte)].load(std::memory_order_relaxed);
}

void Compter_operations_fichier() {
    suivre_les_dossiers();
    for (auto& c : g_comptes) c.store(0, std::memory_order_relaxed);
}

}  // namespace dao
