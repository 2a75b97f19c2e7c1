// The format of a book: the schema of the release that wrote it, and the number its
// header carries to say so.
//
// Every schema a release of the program gave its books is kept here as data
// (store/formats/*.sql: the definitions a book of that release holds once opened, a
// script the engine's own tool runs as it is). A book carries in its header the
// format of the release that last brought its schema up to date (the engine's
// user_version): 0 for the releases before the format was written, Format_courant
// for this one, which writes it when it makes a book (the template) and when it brings
// an older book up to date.
//
// Every open reads it: an older book is brought up to date, a book of a newer release
// is refused by name before anything is written to it, a file that is no book of the
// program (Prouver_livre) is refused, left as it was. An archive is proved further before anything of it runs: its
// schema, as the file holds it, must be the schema of a release of its format
// (Prouver_archive).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dao/dao.h"

namespace store {

// The format this release writes.
inline constexpr int64_t Format_courant = 1;

// The error of a book whose format the program cannot take: a newer release's, or
// none of the program's ("Format de base de données non reconnu").
inline constexpr long errFormat = 3343;

// The schema a release gave its books, kept as data.
struct Schema_publie {
    std::string nom;     // its file in store/formats, without ".sql"
    int64_t format = 0;  // the format its books carry
    std::string script;  // its definitions, as its books hold them
};
// Every one, oldest first; this release's last.
const std::vector<Schema_publie>& Schemas_publies();
// A release's schema in the form of dao::Database::SchemaObjects.
const std::vector<dao::SchemaObject>& Objets_du_schema(const Schema_publie& s);

// Writes at `chemin` (a new file) a book as a release made it: its schema, the rows
// of the template, and its format in the header. For the tests and the benchmarks
// that take a book of an earlier release.
void Creer_livre_de(const Schema_publie& s, const std::string& chemin);

// The format of an open book, read from its header (nothing of the file runs).
// Throws dao::Erreur(errFormat), naming the file, for a book of a newer release
// ("une version plus récente de Tamervila") and for a format the program never wrote.
int64_t Lire_format(const dao::Database& base);

// Proves that an archive is the program's own before anything of it runs: its format
// (Lire_format), every row of its schema table, then its schema as the file holds it,
// which must be, object for object, the schema of a release of that format, and the
// program's application id in its header (every release wrote it into its books;
// errFormat, "n'est pas une base de Tamervila"). A row named "sqlite_..." is refused
// unless it is one of the engine's own in the form the engine gives it: the counters
// (sqlite_sequence), the optimizer's statistics (sqlite_stat1, sqlite_stat4), the
// index it makes for a constraint of a table (sqlite_autoindex_<table>_<n>, without
// statement). Throws
// dao::Erreur(errItemNotFound) naming the first object by which it differs from the
// nearest such release (the message of Verifier_schema). Returns the format. Reads
// only the file's schema: no trigger, check or index of the archive is run.
int64_t Prouver_archive(const dao::Database& base);

// Proves that the file open as the book is a book of the program before anything is
// written to it (Ouvrir_base): not empty, the program's application id in its header,
// a format of a release (a newer release's book is refused by Lire_format's message),
// every row of its schema table as Prouver_archive proves it, every object of its
// schema (by its kind, table and name: the statement of a damaged book's object may be
// damaged too) one that a release of its format or a later one gives its books (a book
// never opened by its release lacks what the open adds; one whose update was stopped
// holds part of the next release's), and every table that the books of every release
// hold before their first open. Otherwise throws dao::Erreur(errFormat): "Le fichier
// '<file>' n'est pas une base de Tamervila (<why>)", that it was left as it was, and
// how to bring the book back from an archive. Reads the header and the schema only.
void Prouver_livre(const dao::Database& base);

// A file the engine could not open as the book: throws Prouver_livre's refusal
// (errFormat, "n'est pas une base de Tamervila", left as it was, what to do) when it is
// no database at all or another program's (dao::DBEngine::Nature_fichier), which no
// repair can make a book; returns for any other (a damaged book, a disk fault), which
// its open's error tells.
void Prouver_fichier_illisible(const std::string& chemin);

// Writes Format_courant into a book's header (a new book, an older one brought up to
// date).
void Ecrire_format_courant(dao::Database& base);

// The AutoNumber counters of an archive: refused (dao::Erreur errCannotOpen, naming the
// table and the counter) when one is not a whole number, or stands more than
// Ecart_compteur_maximal past its table's largest key (at the engine's last number,
// every new row would fail as if the disk were full).
inline constexpr int64_t Ecart_compteur_maximal = int64_t{1} << 31;
void Verifier_compteurs(const dao::Database& base);

// The values of an archive's rows, which every window must be able to show: a value
// of its field's kind (a number in a number field, a date in a date field, a text in a
// text field no longer than the field), a key of a counter above 0 and of any other
// key not below 0, an amount or any other number below 10^13 in size (beyond, no
// centime of it can be told) but a CCP account (N_CCP: as long as a 64-bit field
// holds, as the card and the imports take it), a date that is a day of the calendar (no 30 February)
// from the year 1 to 9999, a fiscal year or a date's year from 0 to 9999, a month from
// 0 to 12. Refused (dao::Erreur
// errTypeMismatch) naming the table, the row (its key) and the field of the first
// value that is not. Regles_contenu gives them for the tables and fields the book has,
// for the whole-file check (dao::DBEngine::CheckDatabase) to check them in its own
// reading of the rows; Refuser_valeur throws the refusal of the value it found.
std::vector<dao::RegleTable> Regles_contenu(const dao::Database& base);
[[noreturn]] void Refuser_valeur(const dao::Database& base, const dao::ValeurRefusee& refusee);

}  // namespace store
