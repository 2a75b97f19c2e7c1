// The database schema of ZEM_BASE.MDB, kept in one place.
//
// Every table of the program is described here with the database layer's own
// types: fields in their order, kinds, text sizes, defaults, the counter key, the
// indexes the shared recordsets seek on ("i_num", "num") and the secondary
// indexes of the look-ups, and the rows the template ships with.
//
// The template ZEM_00.MDB (built by tv_make_template) holds every table but the
// three that Ouvrir_base adds when a file lacks them (Benefs, Passif, Prelevmt);
// those three are created from the same descriptions.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"

namespace store {

// The kind (Type_Dep) of an expense that is no beneficiary's: a payment to a
// supplier of the shop. Outside 1, 2, 3 and 21 and not below 3, so the row
// enters no payment-slip queue (Type_Dep < 3, Type_Dep = 3), no article's
// credit, no journal category and no list of aids, loans or sales. It is also
// the template's default of Depenses.Type_Dep.
inline constexpr int Type_depense_sans_nature = 99;

// One row to write: field names and values.
using Ligne_initiale = std::vector<std::pair<std::string, dao::Variant>>;

struct Table_schema {
    dao::TableDef Definition;
    // Not in the template: Ouvrir_base adds the table when the file lacks it.
    bool Ajoutee_a_l_ouverture = false;
    // Rows the template holds (BANQUES, textes, MDPS).
    std::vector<Ligne_initiale> Lignes_initiales;
    // Fields of the schema that a book made by an earlier release lacks:
    // Completer_champs adds them at the open, and Verifier_schema takes a book
    // without them.
    std::vector<std::string> Champs_ajoutes;
};

// Every table, in a fixed order.
const std::vector<Table_schema>& Schema();

// Writes the table's template rows into a book that holds the table.
void Ecrire_lignes_initiales(dao::Database& base, const Table_schema& t);

// The least value of each counter that starts above 0 (Depenses: 21, so that its
// first key is 22), which a counter set back to its rows' largest key keeps.
std::map<std::string, int64_t> Compteurs_minimaux();

// Two names of a table, field or index alike without regard to case, as the engine
// takes them.
bool Meme_nom(std::string_view a, std::string_view b);

// One table by name, without regard to case; throws std::out_of_range for a name
// that is not a table of the program.
const Table_schema& Table_du_schema(std::string_view nom);

// A table's definition as the book holds it; none when the book has no such table
// (a book of an earlier release). Any other fault throws.
std::optional<dao::TableDef> Definition_lue(const dao::Database& base, const std::string& table);

// The schema a book of the program holds once opened, in the canonical form of
// dao::Database::SchemaObjects: a template made by Creer_modele, given what the
// first open adds (store::Completer_base). Made once per process, from a temporary
// file of `dossier`, so it follows the schema and the first open as they are.
const std::vector<dao::SchemaObject>& Schema_attendu(const std::filesystem::path& dossier);

// Checks that a book, given what the first open adds (store::Completer_base), holds
// the program's schema and nothing else: its tables, columns (place, type,
// default, constraints), table constraints, indexes, triggers and views are those
// of Schema_attendu, each defined alike. A trigger, view, index, table or
// constraint in excess, one missing, or one defined otherwise makes it another
// kind of book. Throws dao::Erreur(errItemNotFound) naming the first such object:
// those missing first, then those in excess or unlike.
void Verifier_schema(const dao::Database& base);

// The first difference between a schema and the one expected, in the words of
// Verifier_schema ("index X de la table T absent", "déclencheur Y de la table T en
// trop" ...: those missing first, then those in excess or unlike), and how many objects
// differ; "" and 0 when they are alike.
struct Ecart_de_schema {
    std::string premier;
    size_t nombre = 0;
};
// How Verifier_schema names an object ("index X de la table T", "champ T.C" ...), and
// what names it whatever its definition (its kind, its table and its name, without
// regard to case).
std::string Nommer_objet(const dao::SchemaObject& o);
std::string Cle_objet(const dao::SchemaObject& o);
Ecart_de_schema Comparer_schemas(const std::vector<dao::SchemaObject>& attendu, const std::vector<dao::SchemaObject>& lu);
// The error Verifier_schema throws for that difference: errItemNotFound, "La base ne
// correspond pas au schéma du programme : <difference>.".
dao::Erreur Erreur_de_schema(const std::string& difference);

// Brings the look-up indexes of a book made by an earlier release to the schema's:
// adds those it lacks, makes again those it holds under a schema's name but defined
// otherwise, drops those an earlier release made and the schema gave up (a renamed
// index is given up under its old name, listed in schema.cpp). A table's key (the
// index "i_num" or "num" its recordsets seek on) is the book's own, made with the
// table by every release: it is never added nor changed here, so a book without it
// is not one the program made (Verifier_schema refuses it). Then it drops
// the optimizer statistics an ANALYZE may have left, so that every list runs on
// the plans its indexes were chosen for. Done once per file in a process (the
// first open of the file); a failure (the file held by another program, a full
// disk) stops it there, the book working as before, only slower at worst, and it
// is tried again at the next open.
// Returns true when the book holds them all (false after such a failure); `avancement`
// hears of each index made.
bool Completer_index(dao::Database& base, const dao::Avancement& avancement = {});
// The same now, whether this process did it for the file or not (a book of an older
// format put in the place of another).
bool Completer_index_maintenant(dao::Database& base, const dao::Avancement& avancement = {});

// Gives a book made by an earlier release the fields of the schema it lacks, with
// what its rows held before (Depenses.flag_totaux: each aid and loan as
// Octroi_porte reads it), in one transaction of `espace`: all of it or nothing.
// Done at every open (Ouvrir_base, Essayer_ouverture), before the recordsets are
// opened; a book that has every field is only read. Throws dao::Erreur.
void Completer_champs(dao::Workspace& espace, dao::Database& base);

// Whether the grant of an aid or loan was carried to its beneficiary's running
// totals (debit, and Credit for an aid): Depenses.flag_totaux, 1 carried, 0 not
// (he was struck off at the grant). A row written before the field existed
// (Null) is read from what the book still tells: carried, unless the
// beneficiary is struck off (`suppr`) and was on the grant's day (his striking-off
// date `sortie` on or before its `Date`, or no such date).
bool Octroi_porte(const dao::Variant& flag_totaux, bool suppr, const dao::Variant& sortie, const dao::Variant& date);

// Writes the template database at `chemin`: every table of the schema but those
// added at open, with their indexes and rows. The file is built under a temporary
// name next to it and renamed at the end, so a failure leaves no half-made
// template (an existing file at `chemin` is replaced only on success).
// Throws dao::Erreur or rt::Erreur_fichier.
void Creer_modele(const std::filesystem::path& chemin);

}  // namespace store
