// Faults of the file layer, for tests: the Nth read, write, sync or truncation of a file
// from now fails as a disk error or a full disk would, under the engine itself.
//
// Every connection the layer opens reaches its files (the book, its journal, a copy made
// of it) through a thin layer over the system's: it passes everything through, counts
// the operations, and makes the one asked for fail with the engine's own code (an I/O
// error of a read, a write, a sync or a truncation, or a full disk). Unlike the fault
// switch of panne.h, which fails a whole statement before it runs, the engine here meets
// the fault inside its work and recovers as it would from a real one: it takes back the
// statement or the whole transaction, leaves a journal that the next read plays back.
//
//     dao::Panne_fichier_injectee panne(1, dao::Operation_fichier::Ecriture, dao::Panne::Entree_sortie);
//     EXPECT_THROW(db.Execute("update ...", dao::dbFailOnError), dao::Erreur);  // errDiskIO
//
// The engine never renames a file: the renames and links counted are the layer's own, as
// it puts a file in place of a book while keeping the book under another name
// (DBEngine::Remplacer_en_gardant, the repair). The syncs of a folder counted are the
// layer's own and those of the runtime's files (rt::Synchroniser_dossier), once a fault
// was injected or the operations counted.
//
// A fault happens once, or lasts (Duree::Durable): from its operation on every operation
// of that sort fails until the fault is withdrawn, as on a vanished disk. The header read
// by which an open proves the file the program's is not an operation here, nor the reads
// by which a connection looks for other writers (its witness, Database::Temoin_fichier).
#pragma once

#include <functional>

#include "platform/dao/panne.h"

namespace dao {

enum class Operation_fichier {
    Lecture,
    Ecriture,
    Synchronisation,
    Troncature,
    Renommage,  // a link or a rename by which the layer puts a database file in place of another
    Synchronisation_dossier,  // a sync of a folder's entries (the layer's, and rt::Synchroniser_dossier's)
    Toute,      // any of the six
};

// The `operation`-th operation of sort `sorte` from now (1 = the next one) fails with
// `panne`: Panne::Disque_plein is a full disk, any other an I/O error of that operation.
// Replaces a fault not yet reached, or a lasting one.
void Injecter_panne_fichier(long operation, Operation_fichier sorte, Panne panne, Duree duree = Duree::Une_fois);
// Withdraws the fault, reached or not.
void Retirer_panne_fichier();
// True while an injected fault has not been reached.
bool Panne_fichier_en_attente();

// Operations of sort `sorte` made since the last call of Compter_operations_fichier (or
// of Injecter_panne_fichier).
long Operations_fichier_comptees(Operation_fichier sorte);
void Compter_operations_fichier();

// `frein` runs before each operation of sort `sorte` from now (on the thread that makes
// it, before any fault), until it is given again empty: a step of the engine made slow
// where it meets the file.
void Freiner_operations_fichier(Operation_fichier sorte, std::function<void()> frein);

// While it lives, every second name (a hard link) the layer gives a file is refused as
// a disk whose files have one name only refuses it (vfat, exFAT: EPERM), whatever the
// disk: the layer then copies the file's bytes instead.
class Disque_sans_liens {
public:
    Disque_sans_liens();
    ~Disque_sans_liens();
    Disque_sans_liens(const Disque_sans_liens&) = delete;
    Disque_sans_liens& operator=(const Disque_sans_liens&) = delete;
};

// Injects on construction, withdraws on destruction.
class Panne_fichier_injectee {
public:
    Panne_fichier_injectee(long operation, Operation_fichier sorte, Panne panne, Duree duree = Duree::Une_fois) {
        Injecter_panne_fichier(operation, sorte, panne, duree);
    }
    ~Panne_fichier_injectee() { Retirer_panne_fichier(); }
    Panne_fichier_injectee(const Panne_fichier_injectee&) = delete;
    Panne_fichier_injectee& operator=(const Panne_fichier_injectee&) = delete;
};

}  // namespace dao
