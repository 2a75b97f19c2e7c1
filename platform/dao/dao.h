// The database engine the windows are written against, on SQLite.
//
// The object model is that of the old desktop engine: an engine object with its
// settings, workspaces holding transactions, databases opened in a workspace, and
// recordsets (table-type cursors and query results) moved through row by row.
// Query texts are written in the old engine's dialect (#mm/dd/yyyy# dates,
// DELETE * FROM, LIKE with * ? #, True/False, names in any case) and translated
// here. Values typed by the clerk never go into the text: they are bound as
// parameters ("?" in the text, values in order).
//
// Handles (Workspace, Database, Recordset) are shared references: copying one
// refers to the same open object, and closing it closes it for every copy.
//
// Every failure throws dao::Erreur with the engine's number and description. A lock held
// by another session (after DBEngine::LockTimeout), a disk or I/O error, a full disk or a
// damaged file always throws, whatever the options.
//
// Transactions belong to the workspace (BeginTrans, CommitTrans, Rollback). A write of
// several rows holds one with the guard dao::Transaction (below), which rolls back unless
// told to commit. A transaction always ends: a rollback sends its ROLLBACK whatever failed
// before it, a failed commit rolls back, and after any failure no transaction is open. A
// database is never closed inside a transaction: Close throws errInTransaction and the
// database stays open.
//
// Closing a Database closes every recordset opened on it: any later use of such a
// recordset (or of one of its fields) throws errObjectClosed (3420).
//
// Files: a database of this program carries its application id in the SQLite header
// (files with id 0, and empty files, are accepted too); anything else fails to open
// with errCannotOpen and is left untouched. The header is read through the engine's own
// connection: no other descriptor of the file is opened while the engine may hold it
// (closing one would drop the engine's locks). Commits are synced to disk (rollback
// journal); once every handle on a file is closed, the file alone holds all the data.
//
// Query results are read as they are moved through, and a result moved through forward
// holds only its current row (a result over one table keeps the keys of the rows it let
// go). One that goes back runs its query again; when the book was written since it read
// its rows (by this program, or by another: the engine's data version), a result over one
// table finds each row it held by its key instead (one deleted since is passed over, and
// no row it did not hold comes in), and any other result runs its query again and throws
// errDataChanged. Before a write through a handle on the same file, a result still being
// read reads and keeps the rows ahead of it (so that they are what the query found, and
// no lock of ours holds up the write); nothing else is read again. A window closes the
// results it no longer needs. Table recordsets read one row at a time by key.
//
// Closing a database keeps its idle engine connection (page cache, prepared statements)
// for the next open of the same file, as long as the file is provably unchanged (its
// identity, size and time of last change, and the engine's change counter in its
// header): the entry windows close and reopen the book before their saves without losing
// the cache. Every open applies its settings (the lock wait, DBEngine::LockTimeout now),
// to a kept connection too.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/erreurs.h"
#include "platform/runtime/fichiers.h"
#include "platform/runtime/memoire.h"
#include "platform/runtime/nombres.h"
#include "platform/runtime/variant.h"

namespace rt {
class Fichier_provisoire;
}

namespace dao {

using rt::Variant;

// Option of Database::Execute: any failure of the statement is an error.
inline constexpr int dbFailOnError = 128;

// Error numbers the windows test for.
inline constexpr long errItemNotFound = 3265;      // item not found in this collection (missing table)
inline constexpr long errObjectClosed = 3420;      // object invalid or no longer set
inline constexpr long errNoCurrentRecord = 3021;   // no current record
inline constexpr long errUpdateWithoutEdit = 3020; // update or CancelUpdate without AddNew or Edit
inline constexpr long errCannotOpen = 3049;        // cannot open database (damaged or not a database)
inline constexpr long errFileNotFound = 3024;      // could not find file
inline constexpr long errPermissionDenied = 70;    // permission denied
inline constexpr long errSyntax = 3075;            // syntax error in query expression
inline constexpr long errDuplicateKey = 3022;      // duplicate value in a unique index
inline constexpr long errTypeMismatch = 3421;      // data type conversion error
inline constexpr long errFieldTooSmall = 3163;     // text longer than the field's size
inline constexpr long errRecordDeleted = 3167;     // the current record was deleted
inline constexpr long errReadOnly = 3027;          // recordset or field cannot be updated
inline constexpr long errDatabaseExists = 3204;    // destination database already exists
inline constexpr long errTableNotFound = 3078;     // query names a table that does not exist
inline constexpr long errNoIndex = 3019;           // Seek without a current index
inline constexpr long errNotAnIndex = 3800;        // Index names no index of the table
inline constexpr long errInTransaction = 3246;     // operation not allowed inside a transaction
inline constexpr long errLocked = 3260;            // locked by another session
inline constexpr long errDiskIO = 3043;            // disk or network error
inline constexpr long errDiskFull = 3026;          // not enough space on disk
inline constexpr long errLectureSeule = 3051;      // the file, or its disk, is read-only
inline constexpr long errTooFewParameters = 3061;  // parameters given do not match the query's
inline constexpr long errInUse = 3045;             // file in use (held by another process, or a journal beside it)
inline constexpr long errAlreadyOpen = 3356;       // the file is open in this program
inline constexpr long errAnnule = 3059;            // the clerk cancelled the work (a dao::Veille)
inline constexpr long errDataChanged = 3197;       // the data changed since it was read (read again)

struct Erreur : rt::Erreur_numerotee {
    using rt::Erreur_numerotee::Erreur_numerotee;
};

// The last step of putting a file under a database file's name failed: the sync of the
// folder after the rename. The name already holds the new file, but the disk did not
// confirm it; the file it replaced is no longer there, unless it was kept (`Gardee`).
// Number and description are those of the sync's failure, the file named.
struct Erreur_apres_mise_en_place : Erreur {
    Erreur_apres_mise_en_place(long number, std::string description, std::string fichier, bool remplace,
                               std::string gardee)
        : Erreur(number, std::move(description)),
          Fichier(std::move(fichier)),
          Remplace(remplace),
          Gardee(std::move(gardee)) {}
    std::string Fichier;    // the name the new file holds
    bool Remplace = false;  // a file stood under that name, and the new one replaced it
    std::string Gardee;     // the file it replaced, kept under this name; "" when none was kept
};

// Field kinds of the old engine, with the SQLite declared type they are stored as.
enum class TypeChamp {
    Boolean,   // Yes/No: stored 1 / 0, read as bool
    Integer,   // 16-bit in the old engine; stored as a 64-bit integer
    Long,      // 32-bit in the old engine; stored as a 64-bit integer
    Counter,   // AutoNumber: integer key given by the engine
    Double,
    Date,      // stored as "yyyy-mm-dd[ hh:mm:ss]", read as rt::Date
    Text,      // with a size in characters
    Memo,
};

struct Bookmark {
    int64_t value = -1;
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

class RecordsetImpl;
class LectureImpl;
class InstructionImpl;
class DatabaseImpl;
class WorkspaceImpl;

class Recordset;

// One field of the current record. Reading gives the value of the current row
// (or of the row being edited); assigning is allowed between AddNew/Edit and Update.
class Field {
public:
    Field(std::shared_ptr<RecordsetImpl> rs, int index) : rs_(std::move(rs)), index_(index) {}

    Variant Value() const;
    operator Variant() const { return Value(); }
    Field& operator=(const Variant& v);
    Field& operator=(const Field& other) { return *this = other.Value(); }

    std::string Name() const;
    TypeChamp Type() const;
    int Size() const;

    // Shorthands for the usual conversions (Null gives 0, "" or false): the same as
    // Value().to_text() ..., read without the copies of a Variant when the stored value
    // is already of the field's kind.
    std::string Text() const;
    double Double() const;
    int64_t Long() const;
    bool Bool() const { return Value().to_bool(); }
    bool IsNull() const;

private:
    std::shared_ptr<RecordsetImpl> rs_;
    int index_;
};

class Recordset {
public:
    Recordset() = default;  // unset: every use fails with errObjectClosed
    explicit Recordset(std::shared_ptr<RecordsetImpl> impl) : impl_(std::move(impl)) {}

    bool IsSet() const { return impl_ != nullptr; }
    bool IsOpen() const;

    // Position. Eof/Bof follow the old engine: both true on an empty recordset.
    bool Eof() const;
    bool Bof() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Exact number of records (not only those visited).
    int64_t RecordCount() const;
    // 0-based position of the current record, -1 when none.
    int64_t AbsolutePosition() const;

    // Searches: the criteria is an expression in the query dialect ("num = 5", "Nom = 'X'");
    // typed values are passed as parameters. NoMatch tells the outcome; on no match the
    // current record stays where it was.
    void FindFirst(std::string_view criteria, std::vector<Variant> params = {});
    void FindNext(std::string_view criteria, std::vector<Variant> params = {});
    void FindLast(std::string_view criteria, std::vector<Variant> params = {});
    void FindPrevious(std::string_view criteria, std::vector<Variant> params = {});
    bool NoMatch() const;

    // Table-type recordsets only: choose an index by name ("i_num", "num"), then Seek.
    void Index(std::string_view name);
    std::string Index() const;
    void Seek(std::string_view op, const Variant& key);

    // Editing. After Update of an AddNew the new record is current (on a query
    // recordset it is appended at the end of the records), and its AutoNumber is readable.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    // 0 none, 1 edit in progress, 2 AddNew in progress.
    int EditMode() const;

    Bookmark GetBookmark() const;
    void SetBookmark(const Bookmark& b);
    // The bookmark of the last record added or changed.
    Bookmark LastModified() const;

    // Runs the query again (a table recordset rereads the table); moves to the first record.
    void Requery();
    void Close();

    // The rows the recordset holds in memory now. A query result moved through forward
    // holds only its current row; one moved back, searched, counted or written through,
    // or still being read when the file was written (it then read the rows ahead of it),
    // holds the rows it has read. A table recordset holds its current row at most.
    int64_t Lignes_gardees() const;

    // Fields by name (without regard to case) and by position.
    Field operator()(std::string_view name) const;
    Field operator()(int index) const;
    Field Fields(std::string_view name) const { return (*this)(name); }
    Field Fields(int index) const { return (*this)(index); }
    int FieldCount() const;

    const std::shared_ptr<RecordsetImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<RecordsetImpl> impl_;
};

// Describes a field for CreateTableDef (the old engine's Field object before append).
struct FieldDef {
    std::string Name;
    TypeChamp Type = TypeChamp::Text;
    int Size = 255;              // Text only
    bool Required = false;
    bool AllowZeroLength = true;
    Variant DefaultValue;        // Null = no default
};

// An index of a table: the table recordsets use it by name (Index + Seek).
struct IndexDef {
    std::string Name;
    std::vector<std::string> Fields;
    bool Unique = false;
};

// A table definition: either one that exists (read from the file) or one being built.
struct TableDef {
    std::string Name;
    std::vector<FieldDef> Fields;
    std::vector<IndexDef> Indexes;
    // For a table with a Counter field: the first AutoNumber given is CounterSeed + 1.
    int64_t CounterSeed = 0;

    FieldDef CreateField(std::string name, TypeChamp type, int size = 0) const {
        FieldDef f;
        f.Name = std::move(name);
        f.Type = type;
        if (type == TypeChamp::Text) f.Size = size > 0 ? size : 50;
        return f;
    }
    void Append(FieldDef f) { Fields.push_back(std::move(f)); }
};

// One object of a file's schema, in a canonical form: two files made by different
// spellings of the same statements (case, quotes, blanks, comments) describe alike,
// and a table that ALTER TABLE ... ADD COLUMN extended describes as one made whole
// with that column last. The engine's own tables (sqlite_...) are left out.
struct SchemaObject {
    // "table": Definition is what follows its column list (WITHOUT ROWID ...), or
    //          the whole statement of a table without one (virtual, or made AS a query);
    // "column": Definition is its place from 0, ": ", then its declared type and
    //          constraints ("3: text ( 30 ) collate jetci default 'x'");
    // "constraint": a table constraint (PRIMARY KEY, UNIQUE, CHECK, FOREIGN KEY);
    //          Name and Definition are its text;
    // "index", "trigger", "view": Definition is the whole statement.
    std::string Type;
    std::string Table;       // the table it belongs to (a view: itself)
    std::string Name;        // as the file spells it
    std::string Definition;
};

// One row of a file's schema table (sqlite_master) as the file keeps it, the engine's own
// objects included (its counters, its statistics, the indexes it makes for a constraint,
// which have no statement: Sql none).
struct LigneSchema {
    std::string Type;
    std::string Name;
    std::string Table;
    std::optional<std::string> Sql;
};

class Database {
public:
    Database() = default;
    explicit Database(std::shared_ptr<DatabaseImpl> impl) : impl_(std::move(impl)) {}

    bool IsSet() const { return impl_ != nullptr; }
    bool IsOpen() const;
    std::string Name() const;  // the file path

    // A table name opens a table-type recordset (a cursor over the table, Index/Seek allowed);
    // any other text is a query, opened as an updatable result when it reads one table.
    Recordset OpenRecordset(std::string_view source, std::vector<Variant> params = {});
    // Runs an action statement. With dbFailOnError a failure throws and the statement changes
    // nothing; without it the rows that a constraint of the table refuses are skipped and the
    // others written, as in the old engine, but any other failure (a lock, a disk error, a
    // full disk, a damaged file) still throws. A select query fails with error 3065.
    void Execute(std::string_view sql, int options = 0, std::vector<Variant> params = {});
    // Rows touched by the last Execute.
    int64_t RecordsAffected() const;

    // The definition of a table by name (any case); throws Erreur(3265) when it is missing.
    TableDef TableDefs(std::string_view name) const;
    std::vector<std::string> TableNames() const;
    // Every table, column, table constraint, index (but those the engine makes for a
    // constraint), trigger and view of the file: tables first, each followed by its
    // columns and constraints, in the order the file keeps them.
    std::vector<SchemaObject> SchemaObjects() const;
    // Every row of the file's schema table, in the order the file keeps them. Reading
    // them runs nothing of the file.
    std::vector<LigneSchema> Lignes_du_schema() const;
    TableDef CreateTableDef(std::string name) const {
        TableDef d;
        d.Name = std::move(name);
        return d;
    }
    // Appends a table definition to the database (creates the table).
    void TableDefs_Append(const TableDef& def);
    // Adds an index to an existing table (errItemNotFound for a table or field it
    // lacks); nothing happens when the table has an index of that name already.
    void Indexes_Append(std::string_view table, const IndexDef& index);
    // Drops the index of that name (as Indexes_Append names it) from a table
    // (errItemNotFound for a table it lacks); nothing happens when there is none.
    void Indexes_Delete(std::string_view table, std::string_view index);
    // Adds a field to an existing table (errItemNotFound for a missing table); its
    // existing rows take its default, Null when it has none. Nothing happens when the
    // table has a field of that name already. A counter cannot be added (3376).
    void Fields_Append(std::string_view table, const FieldDef& field);
    // Runs a script of the program's own (statements separated by semicolons, as the
    // engine's tool reads them): one step of the fault switch. Never a text typed or
    // read from outside.
    void Executer_script(std::string_view script);
    // Drops the optimizer's statistics (what an ANALYZE left in the file), so that
    // every query runs on the plans its indexes give, the same on every book.
    void Statistiques_Supprimer();

    // The number a program keeps in the file's header for its own use (the engine's
    // user_version): 0 until one is written. Reading it runs nothing of the file.
    int64_t Version_utilisateur() const;
    // Writes it; inside a transaction it is written, or rolled back, with the transaction.
    void Ecrire_version_utilisateur(int64_t version);
    // The file as it stands now (rt::Etat_fichier: device, inode, size, the times of its
    // inode's last change, which no program can put back, and of its last write, and the
    // engine's counters in its header, read through this connection's own descriptor):
    // any write to it by any program gives another. Empty when it cannot be told, or
    // inside a transaction (whose writes are not yet the file's).
    rt::Etat_fichier Etat_fichier() const;
    // The file as this connection has known it since its open: `ouverture`, a number that
    // this open of a connection alone has (a kept connection's next open gets another);
    // `etat`, the file as it stands now (Etat_fichier) while no other connection or
    // program has written it since this open, empty once another has (the engine's data
    // version on this connection, which every other writer's commit moves and this
    // connection's own commits never move; the file's device and inode no longer those of
    // its path; or its size or times no longer those the program's own last write left,
    // as a write that did not go through the engine leaves them: for good, until the next
    // open), or when it cannot be told (inside a transaction among them). The store's
    // trust of the book rests on it (store/confiance.h).
    struct Temoin {
        uint64_t ouverture = 0;
        rt::Etat_fichier etat;
    };
    Temoin Temoin_fichier() const;

    // True when the file's header carries the application id of the program's files (an
    // empty file, or a plain one, carries none). Reading it runs nothing of the file.
    bool Marque_du_programme() const;
    // The AutoNumber counters of the file (the engine's sqlite_sequence): for each table
    // that has one, the last number given, and the largest key its rows hold (Null when
    // it has none). Reading them runs nothing of the file.
    struct Compteur {
        std::string Table;
        Variant Dernier;
        Variant Plus_grande_cle;
    };
    std::vector<Compteur> Compteurs() const;

    // Closes the database and every recordset opened on it. Inside a transaction of its
    // workspace it throws errInTransaction and closes nothing: commit or roll back first.
    void Close();

    const std::shared_ptr<DatabaseImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<DatabaseImpl> impl_;
};

// A query's rows read once, forward, each value as the engine holds it: no Variant is
// made, a text is seen in place. For work that reads many rows once and keeps none (the
// running balances made from the money tables):
//
//     dao::Lecture l(base, "select Num_Article, centimes(montant) from Depenses where exercice = ?", {annee});
//     while (l.Suivante())
//         if (l.Genre(1) == dao::Genre_valeur::Entier) total[l.Entier(0)] += l.Entier(1);
//
// The text is in the query dialect, its values bound as parameters (errTooFewParameters
// when their number is not the query's; an action query fails with 3219, as in
// OpenRecordset). A value reads as the engine gives it, whatever the field's declared
// kind: Null, an integer, a real or a text (a date is its stored text, a Yes/No field 0
// or 1, a blob its bytes as a text). Entier gives an integer's value (0 for any other
// kind), Reel a real's or an integer's (0 for Null and a text), Texte a text's (empty for
// any other kind), valid until the next Suivante. A read fails as every read of the layer
// fails (a lock, a disk error, a damaged page: dao::Erreur of the same number and
// message), and each row is a step of the fault switch (panne.h). The statement is given
// back at the end of the rows, after a failure, by Fermer and when the object goes: no
// read lock is left behind.
//
// A write on the file, or a transaction's statement, through any handle of this process
// ends a read still under way (it would find the write in the rows ahead of it): its next
// Suivante throws errDataChanged. Closing the database ends it too (errObjectClosed).
enum class Genre_valeur { Nul, Entier, Reel, Texte };

// A text as a field of no declared kind gives it back: the date it holds when it is in a
// date's stored form ("yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss"), else none (it stays a text).
std::optional<rt::Date> Date_stockee(std::string_view texte);

class Lecture {
public:
    Lecture(const Database& base, std::string_view sql, std::vector<Variant> params = {});
    ~Lecture();
    Lecture(Lecture&&) noexcept;
    Lecture& operator=(Lecture&&) noexcept;
    Lecture(const Lecture&) = delete;
    Lecture& operator=(const Lecture&) = delete;

    // Moves to the next row (the first, at the first call); false past the last.
    bool Suivante();
    // The columns of a row.
    int Colonnes() const;
    // Column i (from 0) of the current row.
    Genre_valeur Genre(int i) const;
    int64_t Entier(int i) const;
    double Reel(int i) const;
    std::string_view Texte(int i) const;
    // Column i as a value, as the engine holds it (a text stays a text, even in a
    // date's stored form).
    Variant Valeur(int i) const;
    // Column i of a whole, number or date field as the recordset's field of that kind
    // reads it: a whole number (0 for Null, another value rounded as Long rounds it), a
    // number (0 for Null), a date (none for Null; a text in the stored form, else the
    // date the text says; a number the old engine's day number). A field of another
    // kind reads otherwise through a recordset (a date's Long is its day number).
    int64_t Long(int i) const;
    double Double(int i) const;
    std::optional<rt::Date> Date(int i) const;
    // The same date as the grids show it ("dd/mm/yyyy"), "" for Null, written into the
    // caller's text.
    void Jour(int i, std::string& jour) const;
    // The same whole number, nothing for Null: a key that may name no row.
    std::optional<int64_t> Long_ou_rien(int i) const;
    // Column i's text as a recordset's field gives it: "" for Null, a text as the engine
    // holds it, another value made a text (kept in the column's buffer). Valid until the
    // next row.
    std::string_view Texte_champ(int i) const;
    // Gives the statement back; Suivante is then false.
    void Fermer();

private:
    std::unique_ptr<LectureImpl> impl_;
};

// An action statement (INSERT, UPDATE, DELETE) prepared once and run for each set of values
// given: a write of many rows (the running balances made again) without the text looked
// up, nor a statement taken and given back, at every row.
//
//     dao::Instruction ajout(base, "INSERT INTO Cumuls_agents (num_agent, Bloc, Centimes, Lignes) VALUES (?, ?, ?, ?)");
//     for (const auto& [agent, bloc, centimes, lignes] : blocs) ajout.Executer({{agent, bloc, centimes, lignes}});
//
// Each run is Execute with dbFailOnError: the values bound as parameters (as many as the
// query takes, else errTooFewParameters), pending reads finished first, any failure thrown
// as Execute throws it and the run then changes nothing; RecordsAffected tells its rows. Any
// other statement fails with 3065 (a select) or errSyntax. The statement is given back when
// the object goes, or when the database is closed (a run then throws errObjectClosed).
class Instruction {
public:
    Instruction(const Database& base, std::string_view sql);
    ~Instruction();
    Instruction(Instruction&&) noexcept;
    Instruction& operator=(Instruction&&) noexcept;
    Instruction(const Instruction&) = delete;
    Instruction& operator=(const Instruction&) = delete;

    void Executer(std::span<const Variant> valeurs);

private:
    std::unique_ptr<InstructionImpl> impl_;
};

class Workspace {
public:
    Workspace() = default;
    explicit Workspace(std::shared_ptr<WorkspaceImpl> impl) : impl_(std::move(impl)) {}

    bool IsSet() const { return impl_ != nullptr; }
    std::string Name() const;
    std::string UserName() const;

    // Opens (shared, read and write) a database file; errFileNotFound when it is missing,
    // errCannotOpen when the file is not a database of this program's engine.
    Database OpenDatabase(const std::string& path);
    // Creates a new, empty database file of this program (errDatabaseExists when the file exists).
    Database CreateDatabase(const std::string& path);

    // One transaction over every database opened in this workspace (nested ones are
    // savepoints). A failed CommitTrans throws and rolls the transaction back (so does a
    // result still being read that cannot read the rows ahead of it first). Rollback ends
    // the level whatever it meets: a result that cannot read its rows lets go of its
    // statement, and a rollback the engine reports failed has ended the transaction all
    // the same; it throws only when no transaction is open. If a database of the
    // transaction was lost meanwhile (its last handle dropped, or the engine took the whole
    // transaction back when a savepoint's rollback failed), CommitTrans rolls everything
    // back and throws errInTransaction: work is never reported saved when part of it is
    // gone. Prefer the guard dao::Transaction to calling these by hand.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const;

    // Closes every database of the workspace, rolling back a transaction left open.
    void Close();

    const std::shared_ptr<WorkspaceImpl>& impl() const { return impl_; }

private:
    std::shared_ptr<WorkspaceImpl> impl_;
};

// A transaction held by a scope: begun on the workspace when made, committed only by
// Valider(), rolled back when the scope is left otherwise (an exception, an early return).
// Every write of several rows runs inside one:
//
//     void Enregistrer_bordereau(...) {
//         dao::Transaction t(store::etat().Espace_travail);
//         ... AddNew/Update, Execute(..., dao::dbFailOnError) ...
//         t.Valider();   // throws if the commit fails; nothing is then written
//     }
//
// Guards nest (an inner one is a savepoint of the outer). A database of the workspace may
// not be closed while a guard is open (Close throws errInTransaction).
class Transaction {
public:
    explicit Transaction(Workspace ws);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits. Throws dao::Erreur when the commit fails (the transaction is then rolled
    // back) or when a transaction begun inside this one is still open.
    void Valider();
    // Rolls back now rather than at the end of the scope.
    void Annuler();
    bool Terminee() const { return terminee_; }

private:
    Workspace ws_;
    int niveau_ = 0;
    bool terminee_ = false;
};

// The engine's settings of a connection for one long piece of work that makes indexes
// over whole tables (an older book brought up to date): its sorts spill to temporary
// files in pieces the size of a small page cache, and the machine's spare cores sort
// and merge those pieces, where the connection's own settings (a large cache and every
// temporary in memory, for the windows' many small statements) sort each index in one
// piece, in memory, on one core: several times the memory, and the wall time of one
// core. Made before the work's dao::Transaction (so that it goes after it: the settings
// cannot change inside a transaction, and nothing changes then); the connection's own
// settings come back when it goes, however the work ended.
//
//     dao::Reglages_travail_long reglages(base);
//     dao::Transaction t(espace);
//     ... Indexes_Append ...
//     t.Valider();
class Reglages_travail_long {
public:
    explicit Reglages_travail_long(const Database& base);
    ~Reglages_travail_long();
    Reglages_travail_long(const Reglages_travail_long&) = delete;
    Reglages_travail_long& operator=(const Reglages_travail_long&) = delete;

    // The page cache of the work, in KiB, and the cores that help the sorts beside the
    // work's own: what the machine has, less the work's, at most Coeurs_aidants_maximum.
    static constexpr int64_t Cache_kio = 8192;
    static constexpr int Coeurs_aidants_maximum = 3;
    static int Coeurs_aidants();

    // The settings a connection has now: its page cache (the engine's cache_size, negative
    // in KiB), where its temporaries go (temp_store: 0 default, 1 file, 2 memory) and the
    // cores that help its sorts (threads).
    struct Reglages {
        int64_t cache = 0;
        int64_t temporaires = 0;
        int64_t coeurs = 0;
        bool operator==(const Reglages&) const = default;
    };
    static Reglages En_vigueur(const Database& base);

private:
    std::shared_ptr<DatabaseImpl> base_;
    // The connection's own settings, read when the guard was made; none when nothing changed.
    std::optional<Reglages> avant_;
    // The helpers' pieces kept in neither heap (rt::Grands_tableaux_apart), while the
    // settings are the work's.
    std::optional<rt::Grands_tableaux_apart> tableaux_apart_;
};

// Rows of one table before and after a repair (Before is -1 when the damaged file
// could not tell how many rows the table held).
struct RowCount {
    std::string Table;
    int64_t Before = 0;
    int64_t After = 0;
    bool ReadError = false;  // some pages of the damaged table could not be read
    bool Lost() const { return Before < 0 || After < Before || ReadError; }
};

struct RepairReport {
    std::vector<RowCount> Tables;  // every table of the file, in the file's order
    std::string Original;          // where the original file was kept ("" when no row was lost)
    std::vector<std::string> Ecartes;  // journal files left beside the file and not kept with it: where they were set aside
    bool RowsLost() const {
        for (const RowCount& t : Tables)
            if (t.Lost()) return true;
        return false;
    }
};

// What the values of a table's fields may be, for the whole-file check: a value the layer
// could not give back as its field's kind, or that the program cannot show, is refused.
// A field is checked by its kind: Counter a whole number from 1; Boolean, Integer, Long
// Null or a whole number from Min to Max; Double Null or a number strictly between -1e13
// and 1e13; Date Null, a text "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" that is a day of the
// calendar from the year 0001 (as Date_stockee reads it: 2025-02-30 and 2025-02-29 are
// none) or the old engine's day number from the year 100 to 9999;
// Text Null or a text of at most Size characters; Memo Null or a text.
struct RegleChamp {
    std::string Name;
    TypeChamp Type = TypeChamp::Text;
    int Size = 255;
    int64_t Min = std::numeric_limits<int64_t>::min();
    int64_t Max = std::numeric_limits<int64_t>::max();
    // A number of a Double field stays below this in size.
    double Borne = 1e13;
};
struct RegleTable {
    std::string Table;
    // The field that numbers a row in a refusal ("" for the row id).
    std::string Key;
    std::vector<RegleChamp> Fields;
};
// The first value refused: its table, its row (the key field's value as text) and field.
struct ValeurRefusee {
    std::string Table;
    std::string Row;
    std::string Field;
};

// Called with the name of each step of the file operations below, just before it
// runs: a test makes one throw (or stop the process) to see what is left there.
using StepHook = std::function<void(std::string_view step)>;

// Progress of a long file operation: the step's name, units done, units in all (0: unknown).
using Avancement = std::function<void(std::string_view etape, int64_t fait, int64_t total)>;
// What the operation is told through it may throw (the clerk's Cancel): the operation then
// stops, leaves what it stops as it was before, and lets the exception through.

// The steps of BackupDatabase, as the clerk reads them.
inline constexpr std::string_view Etape_copie = "Copie de la base";
inline constexpr std::string_view Etape_verification = "Vérification de la copie";
inline constexpr std::string_view Etape_comparaison = "Comparaison avec la dernière copie";

// Work that one statement can make long (an index made on a million rows, the whole-file
// check, the copy of a table) still gives signs of life: while a Veille lives, `signe` is
// called every few thousand steps of the engine, within every statement of every
// connection of this thread, the file operations' own included. A progress window keeps
// its event loop alive with it. When `signe` returns true (the clerk cancelled), the
// statement under way stops and throws errAnnule; the work's guards then take back what
// it did. `signe` must not run statements itself: a call made while it runs is skipped.
// Veilles nest; the innermost one is called.
class Veille {
public:
    explicit Veille(std::function<bool()> signe);
    ~Veille();
    Veille(const Veille&) = delete;
    Veille& operator=(const Veille&) = delete;

private:
    std::function<bool()> signe_;
    Veille* precedente_;
    friend int Signe_de_veille();
};

// What putting a file under a database file's name did (DBEngine::Remplacer_en_gardant,
// CompactDatabase, the repair).
struct Mise_en_place {
    std::string gardee;                // the file replaced, kept under this name; "" when none was kept
    std::vector<std::string> ecartes;  // journal files found beside the name that belonged to no file kept,
                                       // set aside alone: their names now
};

// The engine's settings and its file-level operations.
//
// The files the operations make are written under a temporary name beside their
// target (platform/runtime/dossiers.h: owner read and write only), checked, then
// renamed over it: a failure, or a process stopped at any point, never leaves a
// half-written target. Temporary files left by a stopped process are removed by
// rt::Supprimer_provisoires.
struct DBEngine {
    static std::string IniPath;
    static std::string DefaultUser;
    static std::string DefaultPassword;
    static std::string SystemDB;
    // How long, in milliseconds, a statement waits for a lock held by another session
    // before failing with errLocked (5000). Applies to databases opened afterwards (a
    // connection kept from an earlier open takes it too).
    static int LockTimeout;

    static Workspace CreateWorkspace(const std::string& name, const std::string& user,
                                     const std::string& password);
    // The engine connections made for databases since the program started. Closing a
    // database keeps its connection, with its page cache, for the next open of the same
    // file when that file is provably unchanged since: such an open makes none.
    static int64_t Connexions_ouvertes();
    // A consistent copy of a database file into a new file (which must not exist), put in
    // place as every file that takes a database file's name (journal files left beside
    // that name set aside, told in what it gives; a disk without links served the same).
    static Mise_en_place CompactDatabase(const std::string& source, const std::string& destination);
    // A backup of a database file: a consistent snapshot of what was committed, even
    // while another connection or process writes to it, checked (integrity_check),
    // then put in place of `destination` (replaced when it exists). Steps
    // "verification" and "renommage". The copy (its bytes written, against those of the
    // source's pages) and the check (units unknown) report through `avancement`; what it
    // throws stops the backup before the rename: `destination` is then as it was.
    static void BackupDatabase(const std::string& source, const std::string& destination,
                               const StepHook& step = {}, const Avancement& avancement = {});
    // A copy of a database file's pages as they stand, byte for byte, into `destination`
    // (replaced when it exists): read under a read lock of the file, so that what was
    // committed is copied whole while no other process can commit (a journal a writer left
    // played back first), synced, then proved against the file's pages read again under
    // the same lock (a torn or short copy is refused: errDiskIO), then put in place. No
    // check of the pages' own structure: the copy is the file as it is. A file in
    // write-ahead mode, whose log holds part of it, is copied by the engine instead
    // (VACUUM INTO). Steps "verification" and "renommage"; the copy and the proof report
    // their bytes through `avancement` (Etape_copie, Etape_verification); what it throws
    // stops the copy before the rename: `destination` is then as it was. Gives the file's
    // state as it was copied (Database::Etat_fichier's form), or an empty state for a file
    // in write-ahead mode (the engine's copy is not the file's pages).
    //
    // `avant_de_placer`, when given, runs on the copy (its path) once it is proved the
    // file's and the file let go, before the rename (a check of the copy's own): what it
    // throws (the copy found damaged, the clerk's Cancel) stops the copy there,
    // `destination` as it was. Journal files left beside `destination` are set aside alone
    // (Mise_en_place::ecartes), their names given in `ecartes` when it is given.
    static rt::Etat_fichier Copier_base(const std::string& source, const std::string& destination,
                                        const StepHook& step = {}, const Avancement& avancement = {},
                                        const std::function<void(const std::string& copie)>& avant_de_placer = {},
                                        std::vector<std::string>* ecartes = nullptr);
    // Runs the engine's whole-file check (integrity_check): errCannotOpen with the
    // first fault found, errLocked when another holds the file. Writes nothing.
    static void CheckDatabase(const std::string& path);
    // The same, with the values of the tables of `regles` checked in the very reading of
    // their rows the index check makes: the first value refused (in the order of the
    // file's tables, then of their rows) when the file is otherwise sound.
    static std::optional<ValeurRefusee> CheckDatabase(const std::string& path, const std::vector<RegleTable>& regles);
    // True when the files `a` and `b` hold the same bytes, read whole as they lie (nothing
    // of them runs through the engine: no journal beside either is played); false when they
    // differ or either cannot be read. Reports the bytes compared through `avancement`
    // (Etape_comparaison); what it throws stops the comparison.
    static bool Memes_octets(const std::string& a, const std::string& b, const Avancement& avancement = {});
    // True when a rollback journal or a write-ahead log stands beside the file: a
    // transaction is under way in some process, or was cut short.
    static bool HasJournal(const std::string& path);
    // The journal beside the file that would change what the engine reads of it, read as
    // it lies (nothing of it runs): a rollback journal whose header was written, with a
    // record the engine would play back that is not the file's page, or the file's size
    // not the one the journal brings it back to; a write-ahead log with a transaction
    // ended in it (a frame that closes one, its salts and checksums whole) whose pages or
    // size are not the file's. "" when there is none: the file alone is what was
    // committed (a journal zeroed, a log with its header alone, frames of a transaction
    // never ended or left from before the log was restarted change nothing).
    static std::string Journal_a_jouer(const std::string& path);
    // Copies the database file `path` into `copie` (a file of the program), and its
    // rollback journal and write-ahead log beside it under the copy's name, each synced, for
    // the engine to play them back in the copy. Throws
    // dao::Erreur, a full disk as such (errDiskFull); the files copied beside `copie` so
    // far are its caller's to remove.
    static void Copier_avec_journaux(const std::string& path, rt::Fichier_provisoire& copie);
    // What a file is for the engine, read from its header alone (nothing of it runs,
    // nothing is written): a database of the program's kind (its application id, or none,
    // or an empty file); no database at all (the engine reads no database header in it: a
    // text, a picture, a header damaged past any repair); another program's database
    // (another application id); or not told (missing, a folder, unreadable, a disk fault:
    // its open says what it meets).
    enum class Nature { Base, Pas_une_base, Base_d_un_autre_programme, Inconnue };
    static Nature Nature_fichier(const std::string& path);
    // What a start finds beside a database file, and what it did with it.
    enum class Journal {
        Aucun,     // no rollback journal
        Annule,    // the journal of a writer that stopped midway: played back, its transaction undone
        Supprime,  // a journal that held no transaction (its header never written, or cleared): removed
        Occupe,    // another program holds the file, its journal is live: left as it is
    };
    // Settles the rollback journal beside a database file before anything else opens
    // it: a live one (another program writing) is left; one a writer left when it
    // stopped is played back by the engine; one that holds no transaction, which the
    // engine ignores but which would stop every repair and import, is removed, while
    // the file is held so that no writer can be starting one.
    static Journal Regler_journal(const std::string& path);
    // Repairs a database file: every row that can be read is copied, table by table,
    // into the new file `work` (which must not exist), whose indexes are rebuilt and
    // which is then checked; the rows of every table are counted before and after.
    // The repaired file takes the place of `path`; when rows were lost the original
    // is first kept under `keep` (the report says so). It keeps the file's application
    // id and user version; every AutoNumber counter is set back to its table's largest
    // key, or to the value `compteurs_minimaux` gives its table when that is larger (a
    // counter far past its rows, or at its end, would fail every new row). Refused, the
    // file untouched: errInUse while a journal stands beside the file or another process
    // holds it (the file is held for the whole repair, so none can start writing
    // meanwhile), errAlreadyOpen while this process has it open, errCannotOpen when not
    // even its list of tables can be read. Steps "reparation", "verification",
    // "renommage".
    static RepairReport RepairDatabase(const std::string& path, const std::string& work,
                                       const std::string& keep, const StepHook& step = {},
                                       const std::map<std::string, int64_t>& compteurs_minimaux = {});
    // Puts `nouveau` (a temporary file of the program in the folder of `path`, closed by
    // every connection) in place of the database file `path`, which is kept, with its
    // journal files, under `keep`: a free name of the same folder (errDatabaseExists when
    // it is taken; nothing kept when there is no file at `path`). The file first gets that
    // second name (a link; a copy of its bytes, synced and read back, on a disk whose files
    // have one name only), then the rename puts `nouveau` over `path`: a failure, or a
    // process stopped, at any point leaves `path` naming the file replaced or `nouveau`,
    // never nothing, and the file replaced never without a name. Journal files beside a
    // name where no file is are set aside alone (Mise_en_place::ecartes). The folder is
    // synced before the rename and after it: a sync that fails stops there. Steps
    // "renommage" (before anything is done) and "garde" (the second name given, the rename
    // not yet made). Each link and rename is an operation of the file layer
    // (Operation_fichier::Renommage), each sync of the folder too (Synchronisation_dossier).
    // Throws dao::Erreur naming the file and the reason; `path` is then as it was
    // (Reprendre_mise_en_place takes back what a process stopped midway left).
    static Mise_en_place Remplacer_en_gardant(rt::Fichier_provisoire& nouveau, const std::string& path,
                                              const std::string& keep, const StepHook& step = {});
    // Keeps the database file `path` under `keep` too, a free name of its folder, with its
    // journal files moved beside that name: a second name of the file, or on a disk whose
    // files have one name only a copy of its bytes, synced and read back against it; the
    // folder synced. Throws dao::Erreur; nothing is then made or moved.
    static void Garder_sous(const std::string& path, const std::string& keep);
    // Takes back what Garder_sous made when the step it served failed: the journal files
    // beside `keep` go back beside `path` (where it has none of its own), then `keep` goes;
    // a journal that cannot go back stays beside `keep`, which stays with it. The folder
    // synced. The journals that stayed.
    static std::vector<std::string> Reprendre_garde(const std::string& path, const std::string& keep);
    // What a replacement stopped midway (the process killed between its steps) left beside
    // the database file `path`, as the note it wrote before it began tells it: while the
    // file there is still the one it was to replace, the journal files moved come back
    // beside `path` and the name it was being kept under goes, once proved the file the
    // step made. A file the program did not make under that name (a clerk's own link, a
    // file that bore the name already) is never touched. A journal that cannot come back
    // leaves the note, and the kept name, for the next start.
    struct Reprise {
        std::vector<std::string> retires;  // the kept names removed
        std::vector<std::string> restes;   // the journal files that could not come back
    };
    static Reprise Reprendre_mise_en_place(const std::string& path);
};

// The schema (in the form of Database::SchemaObjects) that a script of definitions
// makes: CREATE statements separated by semicolons, as a file keeps them. The script
// runs on an empty database in memory, never on a file; a statement that is not a
// definition, or fails, throws errSyntax.
std::vector<SchemaObject> Schema_du_script(std::string_view script);

// Escapes the LIKE wildcards of a typed text so it matches literally ("AB*" -> "AB[*]").
std::string EchapperLike(std::string_view typed);

// ---- Sums of amounts -----------------------------------------------------------------
// Every connection knows the function centimes(x): an amount's whole centimes as its
// cell shows it (rt::Centimes, the decimal figure rounded half away from zero: 1.005
// counts 101, never the binary product's 100). A SUM of amounts is written
//
//     select sum(centimes(montant)) as S from Remb where Date >= ?
//
// and read with Somme_lue. centimes() gives an INTEGER for an amount within the bound
// (rt::Centimes_maximum), so that such sums are exact; a REAL for an amount above it
// (a row written by another program), x * 100 rounded beyond Centimes' reach; Null
// for Null.

// The value of a SUM of centimes(): 0 for Null (no row); an INTEGER sum as it is; a
// REAL sum (it took in an amount above the bound) while it is whole and below 10^15
// centimes, where it is still exact; out of reach beyond (rt::Hors_limites).
rt::Somme_centimes Somme_lue(const Variant& somme);
// The same sum as an amount (its centimes / 100, 0 for Null); a sum out of reach
// as the figure it comes to, to a double's precision.
double Montant_somme(const Variant& somme);

}  // namespace dao
