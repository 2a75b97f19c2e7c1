// The trust of the book: the book as this process last committed it.
//
// An open, the start and the quit spare themselves work on a book the program knows: the
// proof that the file is a book of the program (store::Prouver_livre) and the comparison
// of its running balances with its rows (store/cumuls.h). What the program established of
// a file (Acquis) holds for the file as this process last committed it, and for nothing
// else: the program's own commits keep it (the triggers keep the balances with the rows);
// any change of the file not made by the program voids it, and the work is done again, at
// the next start at the latest.
//
//  - While the file is open, another's write is known from the connection's witness
//    (dao::Database::Temoin_fichier): the engine's data version on the program's
//    connection, which another connection's or program's commit moves and the program's
//    own never move; the file's device and inode still those of its path; its size and
//    times those the program's own last write left (a write that did not go through the
//    engine changes them).
//  - From a close to the next open, and from the quit to the next start, from the file's
//    state (rt::Etat_fichier, dao::Database::Etat_fichier: device, inode, size, times of
//    change and of writing, the header's counters) as the program left it: taken at the
//    close while the connection had seen no other writer, and written at the quit into
//    the note of the program folder (the shell's note of the quit, shell/note_de_sortie.h),
//    which the next start gives back.
//
// One object for the process (`confiance()`), holding the book and one other file at most
// (a copy the program checks); the kept connections of the database layer rest on the
// same witness. Used from the window's thread only.
//
//     store::Confiance& c = store::confiance();
//     if (!c.Tient(base, Confiance::Prouve)) { Prouver_livre(base); c.Etablir(base, Confiance::Prouve); }
//     ...
//     const rt::Etat_fichier note = c.Note_de_fin(base);        // at the quit: empty when not trusted
//     c.Fermeture(base);                                        // at each close
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace store {

class Confiance {
public:
    // What the program establishes of a file.
    enum Acquis : unsigned {
        Prouve = 1,  // a book of the program (store::Prouver_livre)
        Cumuls = 2,  // its running balances are what its rows add up to
        Entier = 4,  // the whole check passed: the engine's structure check, every index
                     // against its table, the values, the counters (shell::Verifier_livre)
    };
    static constexpr unsigned Tout = Prouve | Cumuls | Entier;

    // The start, before the first open: nothing is trusted but the book `chemin` as the
    // note of the last quit names it (its state, empty for none), of which all holds.
    void Depart(const std::string& chemin, const rt::Etat_fichier& note);

    // `acquis` established on the file as `base` holds it now: held while the file is
    // the program's alone. Nothing inside a transaction (its writes are not the file's yet).
    void Etablir(const dao::Database& base, unsigned acquis);

    // True when all of `acquis` hold on the file as `base` holds it now. A file the
    // program left (Fermeture, Depart) holds what it held when it is found exactly so.
    bool Tient(const dao::Database& base, unsigned acquis);

    // The file of `base` as this process last committed it, when it is still so: its
    // state (dao::Database::Etat_fichier); empty when another connection or program has
    // written it since the program knew it, or when it cannot be told (inside a
    // transaction among them). Two readings that are equal and not empty: the book did not
    // change in between (what a quit that copies nothing of an unchanged book asks).
    rt::Etat_fichier Etat(const dao::Database& base);

    // What the quit notes of the book: its state when all holds (Tout), empty otherwise.
    rt::Etat_fichier Note_de_fin(const dao::Database& base);

    // At each close (before it): the file as the program leaves it, for its next open;
    // nothing of it holds any more when another has written it.
    void Fermeture(const dao::Database& base);

private:
    struct Fichier {
        std::string chemin;
        uint64_t ouverture = 0;  // the open it follows (dao::Database::Temoin); 0: closed
        rt::Etat_fichier laisse; // closed: the file as the program left it
        unsigned acquis = 0;
    };
    std::vector<Fichier> fichiers_;  // the most recent last
    struct Vu_fichier {
        std::string chemin;
        dao::Database::Temoin temoin;
    };
    static Vu_fichier Voir(const dao::Database& base);
    Fichier* Suivre(const Vu_fichier& vu);
    Fichier* Trouver(const std::string& chemin);
    Fichier& Prendre(const std::string& chemin);
};

// The process's trust (Reinitialiser_etat starts it afresh, as a new process would).
Confiance& confiance();

// Closes `base` once its file is noted as the program leaves it (Confiance::Fermeture):
// for the files the program checks and works on apart from its book.
void Fermer_en_confiance(dao::Database& base);

}  // namespace store
