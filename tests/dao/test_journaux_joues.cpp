// A journal or a log beside a file is judged one to play (DBEngine::Journal_a_jouer)
// wherever the engine itself, opening the file with it, changes the file: against the
// journals and logs the engine writes, stopped at any of its writes.
//
// Writers run through a file layer of this test's own that passes everything to the
// system's and notes each creation, write, truncation, sync and removal of a named file.
// The files a stop leaves are then made again from those notes, cut after any operation:
// as they were (a process killed), with the next write torn midway, or with the power lost
// (each write not yet synced to its file kept, lost or torn). The writers cover rollback
// journals in every mode (DELETE, PERSIST, TRUNCATE) and synchronous level (OFF, NORMAL,
// FULL), page sizes from 512 to 65536, transactions that spill their cache (a segment for
// each spill when the journal is synced), committed, rolled back and vacuumed; two files
// written in one transaction (their journals name a super-journal); write-ahead logs
// committed, rolled back after a spill, checkpointed and restarted. Beside them, journals and
// logs remade by hand from the engine's own, each for one way the engine reads them.
//
// Each state is judged where it lies, then the file and its journal and log are copied into
// a folder of their own, opened by the engine and read, and closed: where that changes a
// byte or the size of the file, the judgment must have named a journal. A journal named
// where the engine changes nothing is the prudent way, counted; each journal or log remade by
// hand has the judgment it is given. The cuts and losses come from a seed, printed;
// TV_GRAINE_JOURNAUX gives another.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/dao/dao_fixture.h"

namespace fs = std::filesystem;

namespace {

// ---- The writers' file layer: the system's, each change of a named file noted ----------

struct Operation {
    enum Sorte { Creation, Ecriture, Troncature, Synchronisation, Suppression } sorte;
    std::string chemin;
    int64_t position = 0;  // where a write begins; the size a truncation leaves
    std::string octets;    // what a write writes
};

struct Notes {
    bool actives = false;
    std::vector<Operation> operations;
};

Notes& notes() {
    static Notes n;
    return n;
}

void noter(Operation::Sorte sorte, const char* chemin, int64_t position, std::string octets = {}) {
    if (notes().actives && chemin) notes().operations.push_back({sorte, chemin, position, std::move(octets)});
}

struct Fichier_note {
    sqlite3_file base;
    sqlite3_file* vrai;  // the system's, right after this one
    const char* chemin;  // the engine's name for it, kept by the engine until the close; null for none
};

sqlite3_vfs* g_systeme = nullptr;

sqlite3_file* vrai(sqlite3_file* f) { return reinterpret_cast<Fichier_note*>(f)->vrai; }
const char* chemin_de(sqlite3_file* f) { return reinterpret_cast<Fichier_note*>(f)->chemin; }

int n_close(sqlite3_file* f) { return vrai(f)->pMethods->xClose(vrai(f)); }
int n_read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return vrai(f)->pMethods->xRead(vrai(f), p, n, o); }
int n_write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    const int rc = vrai(f)->pMethods->xWrite(vrai(f), p, n, o);
    if (rc == SQLITE_OK) noter(Operation::Ecriture, chemin_de(f), o, std::string(static_cast<const char*>(p), size_t(n)));
    return rc;
}
int n_truncate(sqlite3_file* f, sqlite3_int64 t) {
    const int rc = vrai(f)->pMethods->xTruncate(vrai(f), t);
    if (rc == SQLITE_OK) noter(Operation::Troncature, chemin_de(f), t);
    return rc;
}
// The sync noted, not made: the states a stop leaves are made again from the notes, where
// a sync says which writes a lost power spares.
int n_sync(sqlite3_file* f, int) {
    noter(Operation::Synchronisation, chemin_de(f), 0);
    return SQLITE_OK;
}
int n_size(sqlite3_file* f, sqlite3_int64* t) { return vrai(f)->pMethods->xFileSize(vrai(f), t); }
int n_lock(sqlite3_file* f, int l) { return vrai(f)->pMethods->xLock(vrai(f), l); }
int n_unlock(sqlite3_file* f, int l) { return vrai(f)->pMethods->xUnlock(vrai(f), l); }
int n_reserved(sqlite3_file* f, int* r) { return vrai(f)->pMethods->xCheckReservedLock(vrai(f), r); }
int n_control(sqlite3_file* f, int op, void* arg) { return vrai(f)->pMethods->xFileControl(vrai(f), op, arg); }
int n_sector(sqlite3_file* f) { return vrai(f)->pMethods->xSectorSize(vrai(f)); }
int n_device(sqlite3_file* f) { return vrai(f)->pMethods->xDeviceCharacteristics(vrai(f)); }
int n_shm_map(sqlite3_file* f, int i, int n, int e, void volatile** p) {
    return vrai(f)->pMethods->xShmMap(vrai(f), i, n, e, p);
}
int n_shm_lock(sqlite3_file* f, int o, int n, int fl) { return vrai(f)->pMethods->xShmLock(vrai(f), o, n, fl); }
void n_shm_barrier(sqlite3_file* f) { vrai(f)->pMethods->xShmBarrier(vrai(f)); }
int n_shm_unmap(sqlite3_file* f, int d) { return vrai(f)->pMethods->xShmUnmap(vrai(f), d); }
int n_fetch(sqlite3_file* f, sqlite3_int64, int, void** p) {
    // No mapped pages: every read goes through xRead.
    (void)f;
    *p = nullptr;
    return SQLITE_OK;
}
int n_unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods Methodes_notees = {
    3,         n_close,  n_read,   n_write,    n_truncate, n_sync,        n_size,      n_lock,  n_unlock,  n_reserved,
    n_control, n_sector, n_device, n_shm_map,  n_shm_lock, n_shm_barrier, n_shm_unmap, n_fetch, n_unfetch,
};

int n_open(sqlite3_vfs*, sqlite3_filename nom, sqlite3_file* f, int flags, int* sortie) {
    auto* fichier = reinterpret_cast<Fichier_note*>(f);
    fichier->vrai = reinterpret_cast<sqlite3_file*>(fichier + 1);
    fichier->vrai->pMethods = nullptr;
    fichier->chemin = nom;
    struct stat st {};
    const bool nouveau = nom && (flags & SQLITE_OPEN_CREATE) && ::stat(nom, &st) != 0;
    const int rc = g_systeme->xOpen(g_systeme, nom, fichier->vrai, flags, sortie);
    if (rc == SQLITE_OK && nouveau) noter(Operation::Creation, nom, 0);
    // The engine calls xClose whenever the methods are set, the open failed or not.
    fichier->base.pMethods = fichier->vrai->pMethods ? &Methodes_notees : nullptr;
    return rc;
}

int n_delete(sqlite3_vfs*, const char* nom, int synchroniser) {
    const int rc = g_systeme->xDelete(g_systeme, nom, synchroniser);
    if (rc == SQLITE_OK) noter(Operation::Suppression, nom, 0);
    return rc;
}

const char* Vfs_note() {
    static sqlite3_vfs vfs;
    static std::once_flag fait;
    std::call_once(fait, [] {
        g_systeme = sqlite3_vfs_find(nullptr);
        vfs = *g_systeme;
        vfs.pNext = nullptr;
        vfs.zName = "essai_journaux_notes";
        vfs.szOsFile = static_cast<int>(sizeof(Fichier_note)) + g_systeme->szOsFile;
        vfs.xOpen = n_open;
        vfs.xDelete = n_delete;
        sqlite3_vfs_register(&vfs, 0);
    });
    return vfs.zName;
}

// While it lives, the engine's random numbers (a journal's nonce, a log's salts, a
// super-journal's name) come from the seed: the same writes at every run of a seed.
class Hasard_du_moteur {
public:
    explicit Hasard_du_moteur(uint32_t graine) {
        sqlite3_test_control(SQLITE_TESTCTRL_PRNG_SEED, int(graine | 1u), static_cast<sqlite3*>(nullptr));
    }
    ~Hasard_du_moteur() { sqlite3_test_control(SQLITE_TESTCTRL_PRNG_SEED, 0, static_cast<sqlite3*>(nullptr)); }
    Hasard_du_moteur(const Hasard_du_moteur&) = delete;
    Hasard_du_moteur& operator=(const Hasard_du_moteur&) = delete;
};

// ---- Sessions of a writer, and the files a stop leaves ----------------------------------

using Etat = std::map<std::string, std::string>;  // each file there by its path, and its bytes

struct Session {
    std::string nom;
    Etat depart;                            // the folder before the writer opened it
    std::vector<Operation> operations;      // what the writer did to it, in order
    std::map<std::string, size_t> marques;  // the operations done at each mark of its work
};

void executer(sqlite3* db, const std::string& sql) {
    char* erreur = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erreur);
    const std::string message = erreur ? erreur : "";
    sqlite3_free(erreur);
    if (rc != SQLITE_OK) throw std::runtime_error(sql + " : " + message);
}

Etat Lire_dossier(const fs::path& dossier) {
    Etat etat;
    for (const fs::directory_entry& e : fs::directory_iterator(dossier))
        if (e.is_regular_file()) etat[e.path().string()] = dao_test::read_file(e.path().string());
    return etat;
}

void Vider(const fs::path& dossier) {
    for (const fs::directory_entry& e : fs::directory_iterator(dossier)) fs::remove_all(e.path());
}

void Ecrire_fichier(const std::string& chemin, const std::string& octets) {
    std::ofstream f(chemin, std::ios::binary | std::ios::trunc);
    f.write(octets.data(), std::streamsize(octets.size()));
}

void Poser(const fs::path& dossier, const Etat& etat) {
    Vider(dossier);
    for (const auto& [chemin, octets] : etat) Ecrire_fichier(chemin, octets);
}

// Rows whose texts are of many lengths, the same at every run.
std::string Lignes(const std::string& table, int nombre) {
    return "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " + std::to_string(nombre) +
           ") INSERT INTO " + table +
           "(texte) SELECT printf('%06d ', i) || substr('une ligne du livre de la caisse, ses montants et ses "
           "agents, sa date et son objet, recopiee pour remplir les pages du fichier', 1 + i % 40, 20 + i % 70) FROM k";
}

// A file of `page`-byte pages, some twelve of them (six of the largest), in rollback mode.
void Creer_base(const fs::path& chemin, int page) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(chemin.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    executer(db, "PRAGMA page_size = " + std::to_string(page) +
                     "; CREATE TABLE t(n INTEGER PRIMARY KEY, texte TEXT); " + Lignes("t", page * (page > 8192 ? 6 : 12) / 80));
    sqlite3_close_v2(db);
}

// Runs `instructions` on the file `livre` through the noting layer, from its opening to its
// close; an instruction "#name" marks the point its work has reached.
Session Enregistrer(const std::string& nom, const fs::path& dossier, const fs::path& livre,
                    const std::vector<std::string>& instructions) {
    Session s;
    s.nom = nom;
    s.depart = Lire_dossier(dossier);
    notes().operations.clear();
    notes().actives = true;
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(livre.c_str(), &db, SQLITE_OPEN_READWRITE, Vfs_note()) != SQLITE_OK)
            throw std::runtime_error("ouverture de " + livre.string());
        for (const std::string& i : instructions) {
            if (!i.empty() && i[0] == '#') s.marques[i.substr(1)] = notes().operations.size();
            else executer(db, i);
        }
        sqlite3_close_v2(db);
    } catch (...) {
        sqlite3_close_v2(db);
        notes().actives = false;
        throw;
    }
    notes().actives = false;
    s.operations = std::move(notes().operations);
    notes().operations.clear();
    return s;
}

enum class Coupure { Nette, Ecriture_dechiree, Courant_perdu };

const char* nom_de(Coupure c) {
    switch (c) {
    case Coupure::Nette: return "net";
    case Coupure::Ecriture_dechiree: return "l'écriture suivante déchirée";
    case Coupure::Courant_perdu: return "le courant perdu";
    }
    return "";
}

void Ecrire_dans(std::string& contenu, int64_t position, std::string_view octets) {
    if (contenu.size() < size_t(position) + octets.size()) contenu.resize(size_t(position) + octets.size(), '\0');
    contenu.replace(size_t(position), octets.size(), octets);
}

// How much of an `n`-byte write a torn one leaves: some whole sectors, or any length.
size_t Dechirure(size_t n, std::mt19937& alea) {
    if (n == 0) return 0;
    if (n > 512 && alea() % 2 == 0) return size_t(alea() % (n / 512)) * 512;
    return size_t(alea() % n);
}

// The files of the session's folder as a stop after its first `coupe` operations leaves them.
Etat Etat_apres(const Session& s, size_t coupe, Coupure coupure, std::mt19937& alea) {
    Etat etat = s.depart;
    // Power lost: the writes made to a file since it was last synced each reached the disk,
    // or not, or in part.
    std::map<std::string, size_t> synchronise;
    if (coupure == Coupure::Courant_perdu)
        for (size_t i = 0; i < coupe; ++i)
            if (s.operations[i].sorte == Operation::Synchronisation) synchronise[s.operations[i].chemin] = i + 1;
    for (size_t i = 0; i < coupe; ++i) {
        const Operation& op = s.operations[i];
        const auto it = etat.find(op.chemin);
        switch (op.sorte) {
        case Operation::Creation: etat.try_emplace(op.chemin); break;
        case Operation::Suppression: etat.erase(op.chemin); break;
        case Operation::Synchronisation: break;
        case Operation::Troncature:
            if (it != etat.end()) it->second.resize(size_t(op.position), '\0');
            break;
        case Operation::Ecriture: {
            if (it == etat.end()) break;
            std::string_view octets = op.octets;
            if (coupure == Coupure::Courant_perdu && i >= synchronise[op.chemin]) {
                const unsigned sort = alea() % 8;
                if (sort < 2) break;
                if (sort == 2) octets = octets.substr(0, Dechirure(octets.size(), alea));
            }
            Ecrire_dans(it->second, op.position, octets);
            break;
        }
        }
    }
    if (coupure == Coupure::Ecriture_dechiree && coupe < s.operations.size() &&
        s.operations[coupe].sorte == Operation::Ecriture) {
        const Operation& op = s.operations[coupe];
        if (const auto it = etat.find(op.chemin); it != etat.end())
            Ecrire_dans(it->second, op.position,
                        std::string_view(op.octets).substr(0, Dechirure(op.octets.size(), alea)));
    }
    return etat;
}

// ---- The engine and the judgment, side by side -------------------------------------------

struct Bilan {
    int cas = 0;       // a file with a journal or a log beside it, judged and opened
    int joues = 0;     // the engine changed the file: all must be judged to play
    int prudents = 0;  // judged to play, the engine changing nothing
    std::vector<std::string> manques;  // the engine changed the file, the judgment named nothing
    std::vector<std::string> prudences;
};

// What became of a file with a journal or a log beside it: whether the engine, opening it,
// changed it; whether the judgment named a journal.
struct Issue {
    bool moteur = false, juge = false;
    bool operator==(const Issue&) const = default;
};
const Issue Jouee{true, true}, Sans_effet{false, false}, Par_prudence{false, true};

std::ostream& operator<<(std::ostream& o, const Issue& i) {
    return o << "{le moteur " << (i.moteur ? "change" : "laisse") << " le fichier, le jugement "
             << (i.juge ? "nomme un journal" : "ne nomme rien") << "}";
}

// True when the engine, opening the file `nom` of `a` with its journal and log, copied into
// `b`, and reading it, changes a byte or the size of the file.
bool Moteur_change(const fs::path& a, const fs::path& b, const std::string& nom) {
    Vider(b);
    for (const char* fin : {"", "-journal", "-wal"})
        if (fs::exists(a / (nom + fin))) fs::copy_file(a / (nom + fin), b / (nom + fin));
    const std::string avant = dao_test::read_file((a / nom).string());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((b / nom).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return dao_test::read_file((b / nom).string()) != avant;
}

class JournauxJoues : public test_commun::Dossier_temporaire {
protected:
    fs::path a, b;  // where the states lie and are judged; where the engine opens their copy
    Bilan bilan;
    static constexpr const char* Livres[] = {"livre.db", "autre.db"};

    void SetUp() override {
        Dossier_temporaire::SetUp();
        a = fs::canonical(dossier_) / "a";
        b = fs::canonical(dossier_) / "b";
        fs::create_directory(a);
        fs::create_directory(b);
    }

    std::string livre() const { return (a / "livre.db").string(); }
    std::string journal() const { return livre() + "-journal"; }
    std::string log() const { return livre() + "-wal"; }

    // Judges each file of `etat` with a journal or a log beside it, then has the engine open
    // it. Returns what became of the file `livre.db`.
    std::optional<Issue> Juger(const Etat& etat, const std::string& quoi) {
        Poser(a, etat);
        // Every file judged before the engine opens any copy: its playback may remove a
        // super-journal the other's journal names.
        std::vector<std::pair<std::string, std::string>> juges;
        for (const char* nom : Livres) {
            const std::string chemin = (a / nom).string();
            if (etat.count(chemin) && (etat.count(chemin + "-journal") || etat.count(chemin + "-wal")))
                juges.emplace_back(nom, dao::DBEngine::Journal_a_jouer(chemin));
        }
        std::optional<Issue> du_livre;
        for (const auto& [nom, juge] : juges) {
            if (juges.size() > 1) Poser(a, etat);
            const bool change = Moteur_change(a, b, nom);
            if (nom == std::string("livre.db")) du_livre = Issue{change, !juge.empty()};
            ++bilan.cas;
            const std::string cas = quoi + " (" + nom + ")";
            if (change) {
                ++bilan.joues;
                if (juge.empty()) bilan.manques.push_back(cas);
                else EXPECT_TRUE(juge == (a / nom).string() + "-journal" || juge == (a / nom).string() + "-wal")
                    << cas << " : " << juge;
            } else if (!juge.empty()) {
                ++bilan.prudents;
                bilan.prudences.push_back(cas);
            }
        }
        return du_livre;
    }

    // The states of `s` cut after `nombre` operations drawn from `alea`, each stop drawn too.
    void Couper(const Session& s, int nombre, std::mt19937& alea) {
        for (int k = 0; k < nombre; ++k) {
            const size_t coupe = alea() % (s.operations.size() + 1);
            const unsigned tirage = alea() % 5;
            const Coupure coupure = tirage < 2   ? Coupure::Nette
                                    : tirage < 3 ? Coupure::Ecriture_dechiree
                                                 : Coupure::Courant_perdu;
            const Etat etat = Etat_apres(s, coupe, coupure, alea);
            Juger(etat, s.nom + ", arrêté après " + std::to_string(coupe) + " opérations sur " +
                            std::to_string(s.operations.size()) + ", " + nom_de(coupure));
        }
    }
};

// The work of the writers: each transaction spills its cache of two pages.
std::vector<std::string> Travail_avec_retour(const std::string& mode, const std::string& synchrone) {
    return {"PRAGMA journal_mode = " + mode,
            "PRAGMA synchronous = " + synchrone,
            "PRAGMA cache_size = 2",
            "BEGIN",
            "UPDATE t SET texte = upper(texte) WHERE n % 3 = 0",
            "#apres_maj",
            "INSERT INTO t(texte) SELECT texte || 'x' FROM t WHERE n % 2 = 0",
            "#apres_ajout",
            "COMMIT",
            "BEGIN",
            "DELETE FROM t WHERE n % 4 = 1",
            "UPDATE t SET texte = lower(texte) WHERE n % 5 = 0",
            "ROLLBACK",
            "BEGIN",
            "DELETE FROM t WHERE n % 3 = 2",
            "UPDATE t SET texte = texte || ' fin' WHERE n % 7 = 0",
            "COMMIT",
            "VACUUM"};
}

std::vector<std::string> Travail_en_avance(const std::string& synchrone, int points_de_controle) {
    return {"PRAGMA journal_mode = WAL",
            "PRAGMA synchronous = " + synchrone,
            "PRAGMA cache_size = 2",
            "PRAGMA wal_autocheckpoint = " + std::to_string(points_de_controle),
            "BEGIN",
            "UPDATE t SET texte = upper(texte) WHERE n % 3 = 0",
            "COMMIT",
            "#un",
            "BEGIN",
            "UPDATE t SET texte = texte || 'x' WHERE n % 4 = 0",
            "COMMIT",
            "#deux",
            "BEGIN",
            "INSERT INTO t(texte) SELECT texte || 'y' FROM t WHERE n % 2 = 0",
            "COMMIT",
            "BEGIN",
            "DELETE FROM t WHERE n % 4 = 1",
            "UPDATE t SET texte = lower(texte) WHERE n % 5 = 0",
            "ROLLBACK",
            "BEGIN",
            "UPDATE t SET texte = texte || 'z' WHERE n % 11 = 0",
            "COMMIT",
            "PRAGMA wal_checkpoint(PASSIVE)",
            "BEGIN",
            "DELETE FROM t WHERE n % 3 = 2",
            "COMMIT"};
}

// ---- Journals and logs remade by hand -----------------------------------------------------

uint32_t Lire32(std::string_view s, size_t i) {
    return uint32_t(uint8_t(s[i])) << 24 | uint32_t(uint8_t(s[i + 1])) << 16 | uint32_t(uint8_t(s[i + 2])) << 8 |
           uint32_t(uint8_t(s[i + 3]));
}

std::string Octets32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

void Ecrire32(std::string& s, size_t i, uint32_t v) { s.replace(i, 4, Octets32(v)); }

// `s` with the 32-bit words given written at their places (a journal's header changed).
std::string Avec32(std::string s, std::initializer_list<std::pair<size_t, uint32_t>> mots) {
    for (const auto& [i, v] : mots) Ecrire32(s, i, v);
    return s;
}

// A rollback journal's record: the page's number, its bytes, and the checksum of the
// journal's format (the header's nonce plus every 200th byte of the page), or one off.
std::string Enregistrement(uint32_t numero, std::string_view page, uint32_t nonce, bool juste = true) {
    uint32_t somme = nonce;
    for (int64_t k = int64_t(page.size()) - 200; k > 0; k -= 200) somme += uint8_t(page[size_t(k)]);
    return Octets32(numero) + std::string(page) + Octets32(juste ? somme : somme + 1);
}

// The record that names a super-journal, at the end of a journal.
std::string Nom_de_super_journal(const std::string& nom) {
    uint32_t somme = 0;
    for (const char c : nom) somme += uint32_t(int(static_cast<signed char>(c)));
    return nom + Octets32(uint32_t(nom.size())) + Octets32(somme) +
           std::string("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
}

std::string Jusqua_multiple(std::string s, size_t secteur) {
    s.resize((s.size() + secteur - 1) / secteur * secteur, '\0');
    return s;
}

// The checksums of a write-ahead log made again from its header on, in the byte order its
// magic gives.
void Resommer_log(std::string& w) {
    const bool gros = (Lire32(w, 0) & 1) != 0;
    const size_t page = Lire32(w, 8);
    uint32_t s0 = 0, s1 = 0;
    auto sommer = [&](size_t de, size_t n) {
        for (size_t i = de; i < de + n; i += 8) {
            uint32_t x = Lire32(w, i), y = Lire32(w, i + 4);
            if (!gros) x = __builtin_bswap32(x), y = __builtin_bswap32(y);
            s0 += x + s1;
            s1 += y + s0;
        }
    };
    sommer(0, 24);
    Ecrire32(w, 24, s0);
    Ecrire32(w, 28, s1);
    for (size_t t = 32; t + 24 + page <= w.size(); t += 24 + page) {
        sommer(t, 8);
        sommer(t + 24, page);
        Ecrire32(w, t + 16, s0);
        Ecrire32(w, t + 20, s1);
    }
}

uint32_t Graine() {
    if (const char* g = std::getenv("TV_GRAINE_JOURNAUX"); g && *g) return uint32_t(std::strtoul(g, nullptr, 10));
    return 3417u;
}

TEST_F(JournauxJoues, EveryJournalOrLogTheEnginePlaysIntoTheFileIsOneToPlay) {
    const uint32_t graine = Graine();
    std::printf("journaux joués : graine %u (TV_GRAINE_JOURNAUX en donne une autre)\n", graine);
    const Hasard_du_moteur hasard(graine);
    std::mt19937 alea(graine);
    const int Pages[] = {512, 1024, 2048, 4096, 8192, 16384, 32768, 65536};
    const std::string autre = (a / "autre.db").string();

    // Rollback journals, every mode and level of sync, each with a page size of its own.
    int rang = int(graine % 8);
    for (const char* mode : {"DELETE", "PERSIST", "TRUNCATE"})
        for (const char* synchrone : {"OFF", "NORMAL", "FULL"}) {
            const int page = Pages[rang++ % 8];
            Vider(a);
            Creer_base(livre(), page);
            const Session s = Enregistrer(std::string("journal ") + mode + ", synchronous " + synchrone + ", pages de " +
                                              std::to_string(page),
                                          a, livre(), Travail_avec_retour(mode, synchrone));
            Couper(s, 40, alea);
        }

    // Two files in one transaction: their journals name a super-journal, removed once the
    // transaction is committed, before the journals.
    for (const char* synchrone : {"OFF", "FULL"}) {
        const int page = Pages[rang++ % 8];
        Vider(a);
        Creer_base(livre(), page);
        Creer_base(autre, 1024);
        const Session s = Enregistrer(
            std::string("deux fichiers, synchronous ") + synchrone + ", pages de " + std::to_string(page), a, livre(),
            {"ATTACH '" + autre + "' AS autre", "PRAGMA synchronous = " + std::string(synchrone),
             "PRAGMA autre.synchronous = " + std::string(synchrone), "PRAGMA cache_size = 2",
             "PRAGMA autre.cache_size = 2", "BEGIN", "UPDATE t SET texte = upper(texte) WHERE n % 3 = 0",
             "UPDATE autre.t SET texte = upper(texte) WHERE n % 2 = 0", "COMMIT", "BEGIN",
             "INSERT INTO t(texte) SELECT texte || 'x' FROM t WHERE n % 2 = 0",
             "DELETE FROM autre.t WHERE n % 3 = 0", "COMMIT"});
        Couper(s, 25, alea);
    }

    // Write-ahead logs: committed, rolled back after a spill, checkpointed, restarted.
    for (const char* synchrone : {"OFF", "NORMAL", "FULL"}) {
        const int page = Pages[rang++ % 8];
        Vider(a);
        Creer_base(livre(), page);
        const Session s = Enregistrer(std::string("log, synchronous ") + synchrone + ", pages de " + std::to_string(page),
                                      a, livre(), Travail_en_avance(synchrone, 6));
        Couper(s, 40, alea);
    }

    // By hand, from the journal of a writer stopped midway (nothing synced, pages of 1024
    // bytes): its header, then its records, the pages as they were.
    Vider(a);
    Creer_base(livre(), 1024);
    const Session retour = Enregistrer("journal fait main", a, livre(), Travail_avec_retour("DELETE", "OFF"));
    const Etat maj = Etat_apres(retour, retour.marques.at("apres_maj"), Coupure::Nette, alea);
    const std::string& fichier = maj.at(livre());
    const std::string& j = maj.at(journal());
    ASSERT_EQ(Lire32(j, 8), 0xFFFFFFFFu);
    const uint32_t nonce = Lire32(j, 12), pages_avant = Lire32(j, 16);
    ASSERT_EQ(Lire32(j, 24), 1024u);
    ASSERT_EQ(fichier.size(), size_t(pages_avant) * 1024);  // an update of texts of the same length
    const std::string entete = j.substr(0, 512);
    // A page the writer already wrote into the file, as the journal holds it.
    uint32_t ecrite = 0;
    std::string avant;
    for (size_t p = 512; p + 1032 <= j.size() && ecrite == 0; p += 1032) {
        const uint32_t numero = Lire32(j, p);
        if (fichier.compare(size_t(numero - 1) * 1024, 1024, j, p + 4, 1024) != 0) {
            ecrite = numero;
            avant = j.substr(p + 4, 1024);
        }
    }
    ASSERT_NE(ecrite, 0u) << "the writer spilled no page into the file";
    const std::string dans_le_fichier = fichier.substr(size_t(ecrite - 1) * 1024, 1024);
    const std::string bruit(1024, '\xA5');
    const std::string super_journal = livre() + "-mj0A1B2C3D";
    // Two segments of one record each: the first's record the file's first page as it
    // lies, the second's (with a nonce of its own) `page` for the page the writer wrote.
    auto deux_segments = [&](const std::string& page) {
        return Jusqua_multiple(Avec32(entete, {{8, 1}}) + Enregistrement(1, fichier.substr(0, 1024), nonce), 512) +
               Avec32(entete, {{8, 1}, {12, nonce + 7}}) + Enregistrement(ecrite, page, nonce + 7);
    };

    struct Fait_main {
        const char* nom;
        std::function<void(Etat&)> faire;
        Issue attendue;  // what the engine does with it, and the judgment
    };
    const Fait_main faits[] = {
        {"a torn record of a page past the file's size, then a page the file no longer holds",
         [&](Etat& e) { e[journal()] = entete + Enregistrement(pages_avant + 3, bruit, nonce, false) +
                                       Enregistrement(ecrite, avant, nonce); },
         Jouee},
        {"a torn record of a page within the file's size, then a page the file no longer holds",
         [&](Etat& e) { e[journal()] = entete + Enregistrement(1, bruit, nonce, false) + Enregistrement(ecrite, avant, nonce); },
         Sans_effet},
        {"a record of page 0, then a page the file no longer holds",
         [&](Etat& e) { e[journal()] = entete + Enregistrement(0, bruit, nonce) + Enregistrement(ecrite, avant, nonce); },
         Sans_effet},
        {"a page recorded twice, the file's own bytes the last",
         [&](Etat& e) {
             e[journal()] = entete + Enregistrement(ecrite, avant, nonce) + Enregistrement(ecrite, dans_le_fichier, nonce);
         },
         Sans_effet},
        {"a page recorded twice, the file's own bytes the first",
         [&](Etat& e) {
             e[journal()] = entete + Enregistrement(ecrite, dans_le_fichier, nonce) + Enregistrement(ecrite, avant, nonce);
         },
         Jouee},
        {"a journal counting one record, a second one past it",
         [&](Etat& e) {
             e[journal()] =
                 Avec32(entete, {{8, 1}}) + Enregistrement(ecrite, dans_le_fichier, nonce) + Enregistrement(ecrite, avant, nonce);
         },
         Sans_effet},
        {"a first segment of no record, the next header where its records would be",
         [&](Etat& e) {
             e[journal()] = Avec32(entete, {{8, 0}}) + Avec32(entete, {{8, 1}, {12, nonce + 7}}) +
                            Enregistrement(ecrite, avant, nonce + 7);
         },
         Jouee},
        {"a first segment of no record, records after it",
         [&](Etat& e) { e[journal()] = Avec32(entete, {{8, 0}}) + Enregistrement(ecrite, avant, nonce); },
         Sans_effet},
        {"two segments, their pages the file's own",
         [&](Etat& e) { e[journal()] = deux_segments(dans_le_fichier); },
         Sans_effet},
        {"two segments, the second's header whole",
         [&](Etat& e) { e[journal()] = deux_segments(avant); },
         Jouee},
        {"a header giving sectors of 32 bytes: its records at the 32nd byte",
         [&](Etat& e) {
             e[journal()] =
                 Avec32(entete.substr(0, 32), {{20, 32}}) + Enregistrement(ecrite, avant, nonce) + std::string(512, '\0');
         },
         Jouee},
        {"a header whose page size is nought",
         [&](Etat& e) { e[journal()] = Avec32(entete, {{24, 0}}) + Enregistrement(ecrite, avant, nonce); },
         Jouee},
        {"a header whose page size is nought, its record the file's own page",
         [&](Etat& e) { e[journal()] = Avec32(entete, {{24, 0}}) + Enregistrement(ecrite, dans_le_fichier, nonce); },
         Sans_effet},
        {"a header torn past its count: its sector and page sizes nought",
         [&](Etat& e) { e[journal()] = Avec32(entete, {{20, 0}, {24, 0}}) + Enregistrement(ecrite, avant, nonce); },
         Sans_effet},
        {"a journal of its header alone, shorter than the engine's own sector",
         [&](Etat& e) { e[journal()] = Avec32(entete.substr(0, 511), {{16, pages_avant - 2}}); },
         Sans_effet},
        {"a journal of its header alone, one sector of the engine's own",
         [&](Etat& e) { e[journal()] = Avec32(entete, {{16, pages_avant - 2}}); },
         Jouee},
        {"a journal naming a super-journal that is not there",
         [&](Etat& e) {
             e[journal()] =
                 Jusqua_multiple(entete + Enregistrement(ecrite, avant, nonce), 512) + Nom_de_super_journal(super_journal);
         },
         Sans_effet},
        {"a journal naming a super-journal that is there, empty",
         [&](Etat& e) {
             e[journal()] =
                 Jusqua_multiple(entete + Enregistrement(ecrite, avant, nonce), 512) + Nom_de_super_journal(super_journal);
             e[super_journal] = "";
         },
         Sans_effet},
        {"a journal naming a super-journal that is there",
         [&](Etat& e) {
             e[journal()] =
                 Jusqua_multiple(entete + Enregistrement(ecrite, avant, nonce), 512) + Nom_de_super_journal(super_journal);
             e[super_journal] = journal() + std::string(1, '\0');
         },
         Jouee},
        {"a journal naming a super-journal, the name's checksum wrong",
         [&](Etat& e) {
             std::string nom = Nom_de_super_journal(super_journal);
             nom[nom.size() - 9] ^= 1;
             e[journal()] = Jusqua_multiple(entete + Enregistrement(ecrite, avant, nonce), 512) + nom;
         },
         Jouee},
        {"the file short of its last page by less than a page, that page recorded",
         [&](Etat& e) {
             e[livre()].resize(fichier.size() - 100);
             e[journal()] = entete + Enregistrement(pages_avant, fichier.substr(fichier.size() - 1024), nonce);
         },
         Jouee},
        {"the file short of its last page by less than a page, no record",
         [&](Etat& e) {
             e[livre()].resize(fichier.size() - 100);
             e[journal()] = entete;
         },
         Sans_effet},
        {"a header of pages of 512 bytes beside a file of 1024",
         [&](Etat& e) {
             // The half of the page the writer changed, as a page of its own.
             const uint32_t moitie = avant.compare(0, 512, dans_le_fichier, 0, 512) != 0 ? 0 : 1;
             e[journal()] = Avec32(entete, {{16, pages_avant * 2}, {24, 512}}) +
                            Enregistrement((ecrite - 1) * 2 + 1 + moitie, avant.substr(512 * moitie, 512), nonce);
         },
         Jouee},
        {"a journal beside an empty file",
         [&](Etat& e) {
             e[livre()].clear();
             e[journal()] = entete + Enregistrement(ecrite, avant, nonce);
         },
         Sans_effet},
    };
    for (const Fait_main& f : faits) {
        Etat e = maj;
        f.faire(e);
        EXPECT_EQ(Juger(e, std::string("fait main : ") + f.nom), f.attendue) << f.nom;
    }

    // A journal shorter than the sector its header gives, but a whole sector of the engine's
    // own: the engine reads its header and brings the file back to its size then.
    {
        Etat e = Etat_apres(retour, retour.marques.at("apres_ajout"), Coupure::Nette, alea);
        std::string& jj = e.at(journal());
        ASSERT_GT(e.at(livre()).size(), size_t(Lire32(jj, 16)) * 1024) << "the writer's insert did not grow the file";
        jj.resize(1024);
        Ecrire32(jj, 20, 4096);
        EXPECT_EQ(Juger(e, "fait main : a journal of 1024 bytes whose header gives sectors of 4096"), Jouee);
    }

    // By hand, from a log of two transactions, never checkpointed.
    Vider(a);
    Creer_base(livre(), 1024);
    const Session avance = Enregistrer("log fait main", a, livre(), Travail_en_avance("FULL", 0));
    const Etat deux = Etat_apres(avance, avance.marques.at("deux"), Coupure::Nette, alea);
    {
        Etat e = deux;
        std::string& w = e.at(log());
        Ecrire32(w, 4, 3007001);
        Resommer_log(w);
        // The engine refuses to open the file beside a log of another version: what it holds
        // is not known.
        EXPECT_EQ(Juger(e, "fait main : a log of another version, its checksums whole"), Par_prudence);
    }
    {
        // The frames after the first commit of a salt the header does not give: the engine
        // reads the first transaction only.
        Etat e = deux;
        std::string& w = e.at(log());
        size_t t = 32;
        while (t + 1048 <= w.size() && Lire32(w, t + 4) == 0) t += 1048;
        ASSERT_LT(t + 1048, w.size()) << "a single transaction in the log";
        for (t += 1048; t + 1048 <= w.size(); t += 1048) Ecrire32(w, t + 8, Lire32(w, t + 8) + 1);
        EXPECT_EQ(Juger(e, "fait main : the frames after the first commit of a newer salt"), Jouee);
    }
    {
        Etat e = deux;
        e[livre()].clear();
        EXPECT_EQ(Juger(e, "fait main : a log beside an empty file"), Sans_effet);
    }
    {
        // The log beside a file of pages of 4096 bytes.
        Etat e = deux;
        Vider(a);
        Creer_base(livre(), 4096);
        e[livre()] = dao_test::read_file(livre());
        EXPECT_EQ(Juger(e, "fait main : a log of pages of 1024 bytes beside a file of 4096"), Par_prudence);
    }

    {
        // Frames of 1024 bytes that hold the bytes of a file of pages of 4096: the engine reads
        // a page of 4096 bytes from such a frame only in part, and refuses to copy such a log
        // into the file. The judgment does not follow it there.
        Etat e = deux;
        Vider(a);
        Creer_base(livre(), 4096);
        const std::string quatre = dao_test::read_file(livre());
        std::string w = e.at(log()).substr(0, 32);
        for (uint32_t k = 1; k <= 2; ++k) {
            std::string trame = Octets32(k) + Octets32(k == 2 ? uint32_t(quatre.size() / 1024) : 0) + w.substr(16, 8) +
                                std::string(8, '\0') + quatre.substr((k - 1) * 1024, 1024);
            w += trame;
        }
        Resommer_log(w);
        e[livre()] = quatre;
        e[log()] = w;
        EXPECT_EQ(Juger(e, "fait main : a log of pages of 1024 bytes, the file's own bytes, beside a file of 4096"),
                  Par_prudence);
    }

    std::printf("journaux joués : %d cas, le fichier changé par le moteur dans %d, tous jugés à jouer sauf %zu ; "
                "%d jugés à jouer par prudence où le moteur ne change rien\n",
                bilan.cas, bilan.joues, bilan.manques.size(), bilan.prudents);
    for (const std::string& p : bilan.prudences) std::printf("  par prudence : %s\n", p.c_str());
    std::string manques;
    for (size_t i = 0; i < bilan.manques.size() && i < 30; ++i) manques += "\n  " + bilan.manques[i];
    EXPECT_TRUE(bilan.manques.empty()) << bilan.manques.size() << " journaux que le moteur joue, jugés sans effet :"
                                       << manques;
    // The cases prove something only where the engine plays some and not others.
    EXPECT_GT(bilan.joues, 50);
    EXPECT_GT(bilan.cas - bilan.joues, 50);
}

}  // namespace
