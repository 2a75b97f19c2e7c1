// Start-up and shut-down of the program, driven headless on a real program folder.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "platform/dao/panne_fichier.h"
#include "platform/runtime/ecriture.h"
#include "platform/runtime/fichiers.h"
#include "shell/config.h"
#include "shell/dossier.h"
#include "shell/f_mps.h"
#include "shell/form_v2.h"
#include "shell/maintenance.h"
#include "shell/note_de_sortie.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/commun/base_abimee.h"
#include "tests/shell/programme_test.h"

namespace test_shell {
namespace {

namespace fs = std::filesystem;
using forms::Boite;

class Demarrage : public Programme {};

// ---- Required files --------------------------------------------------------------

TEST_F(Demarrage, A_missing_file_ends_the_program_with_its_message) {
    struct Cas {
        const char* fichier;
        const char* message;
    };
    for (const Cas& c : {Cas{"ZEM_CFIG.CFG", "Fichier 'ZEM_CFIG' absent"}, Cas{"system.mdw", "Un fichier system est absent"},
                         Cas{"ZEM_00.MDB", "Fichier ZEM_00 absent"}}) {
        SCOPED_TRACE(c.fichier);
        TearDown();
        SetUp();
        fs::remove(dossier / c.fichier);
        EXPECT_FALSE(Demarrer());
        ASSERT_EQ(h.boxes().size(), 1u);
        EXPECT_EQ(h.boxes()[0].text, c.message);
        EXPECT_EQ(h.boxes()[0].flags, forms::vbOKOnly);
        EXPECT_EQ(h.boxes()[0].title, "Tamervila");
        EXPECT_FALSE(fs::exists(dossier / "ZEM_BASE.MDB"));
        h.clear_boxes();
    }
}

TEST_F(Demarrage, A_damaged_file_ends_the_program_with_a_message) {
    {
        std::ofstream(dossier / "system.mdw") << "TAMERVILA-WORKGROUP 1\nuser=ADMIN\nhash=pas-une-empreinte\n";
        EXPECT_FALSE(Demarrer());
        EXPECT_EQ(Messages(), std::vector<std::string>{"Un fichier system est endommagé"});
        // A refused start leaves nothing of its own: its lock file goes with it.
        EXPECT_FALSE(fs::exists(dossier / shell::Fichier_verrou));
    }
    TearDown();
    SetUp();
    {
        fs::resize_file(dossier / "ZEM_CFIG.CFG", 84 * 19);  // one identity record short
        EXPECT_FALSE(Demarrer());
        EXPECT_EQ(Messages(), std::vector<std::string>{"Fichier 'ZEM_CFIG' endommagé"});
        EXPECT_FALSE(fs::exists(dossier / "ZEM_BASE.MDB"));
    }
    TearDown();
    SetUp();
    {
        // A template that is no database: no half-made database is left.
        std::ofstream(dossier / "ZEM_00.MDB", std::ios::trunc) << "pas une base";
        EXPECT_FALSE(Demarrer());
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_TRUE(m[0].starts_with("Erreur N° ")) << m[0];
        EXPECT_FALSE(fs::exists(dossier / "ZEM_BASE.MDB"));
    }
    TearDown();
    SetUp();
    {
        // A text standing as the book: no book of the program, which no repair can make
        // one. Said once, with what to do, and left as it was; then the end.
        std::ofstream(dossier / "ZEM_BASE.MDB") << "pas une base";
        EXPECT_FALSE(Demarrer());
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_NE(m[0].find("n'est pas une base de Tamervila (ce n'est pas une base de données)"), std::string::npos)
            << m[0];
        EXPECT_EQ(m[0].find("Chargeent"), std::string::npos) << m[0];
        EXPECT_EQ(Contenu(dossier / "ZEM_BASE.MDB"), "pas une base");
        EXPECT_FALSE(fs::exists(dossier / "ARCHIVES" / "ZEM_BASE.MDB"));
    }
}

// Every end on an error gives a status other than 0, so that whatever started the
// program can tell it did not run; a normal quit gives 0.
TEST_F(Demarrage, Every_end_on_an_error_gives_a_status_other_than_zero) {
    const struct {
        const char* cas;
        std::function<void()> preparer;
        int code;
    } cas[] = {
        {"configuration missing", [this] { fs::remove(dossier / "ZEM_CFIG.CFG"); }, store::Code_fin_erreur},
        {"workgroup damaged",
         [this] { std::ofstream(dossier / "system.mdw") << "TAMERVILA-WORKGROUP 1\nuser=ADMIN\n"; },
         store::Code_fin_erreur},
        {"template no database",
         [this] { std::ofstream(dossier / "ZEM_00.MDB", std::ios::trunc) << "pas une base"; },
         store::Code_fin_erreur},
        {"book no database", [this] { std::ofstream(dossier / "ZEM_BASE.MDB") << "pas une base"; },
         store::Code_fin_erreur},
        {"code prompt left",
         [this] {
             Definir_codes(Code_un, "");
             h.on_show<shell::Form_v2>([](shell::Form_v2& w) { w.Image1(1).Click(); });
         },
         shell::Code_fin_acces_refuse},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        TearDown();
        SetUp();
        c.preparer();
        EXPECT_FALSE(Demarrer());
        EXPECT_EQ(code_fin, c.code);
        h.clear_boxes();
    }

    // Quitting: 0, unless a step of the quit failed.
    TearDown();
    SetUp();
    ASSERT_TRUE(Demarrer());
    EXPECT_TRUE(Quitter());
    EXPECT_EQ(code_fin, 0);
    TearDown();
    SetUp();
    ASSERT_TRUE(Demarrer());
    fs::create_directories(dossier / "ARCHIVES" / "ZEM_BASE.MDB" / "dedans");
    EXPECT_TRUE(Quitter());
    EXPECT_EQ(code_fin, store::Code_fin_erreur);
}

// A folder that is not a program folder is refused as it was found: no lock file of
// this start left in it, and nothing of it removed (a file named as the repair's work
// file is someone else's there). A lock file that was there before stays.
TEST_F(Demarrage, A_refused_folder_is_left_as_it_was) {
    for (const bool verrou_avant : {false, true}) {
        SCOPED_TRACE(verrou_avant);
        TearDown();
        SetUp();
        fs::remove(dossier / "ZEM_CFIG.CFG");
        std::ofstream(dossier / shell::Fichier_reparation) << "le travail de quelqu'un";
        if (verrou_avant) std::ofstream(dossier / shell::Fichier_verrou);
        const auto avant = Fichiers(dossier);
        EXPECT_FALSE(Demarrer());
        EXPECT_EQ(Messages(), std::vector<std::string>{"Fichier 'ZEM_CFIG' absent"});
        EXPECT_EQ(code_fin, store::Code_fin_erreur);
        EXPECT_EQ(Fichiers(dossier), avant);
    }
    // Once it holds the program's files, the same folder starts.
    Ecrire_config(-1);
    EXPECT_TRUE(Demarrer());
}

// Who owns a file.
uid_t Proprietaire(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// Another account's program folder ends the start with the status of a folder this
// account cannot use, saying why in both languages, not as if another copy were working
// there, and touching nothing. (A folder of its own it cannot write in is told as the
// installation's tests show.)
TEST_F(Demarrage, Another_accounts_folder_ends_with_its_own_status) {
    if (::geteuid() != 0) GTEST_SKIP() << "another account's folder is made by the administrator only";
    const auto avant = Fichiers(dossier);
    const Depart d = Demarrer_en_tant_que(65534);
    EXPECT_EQ(d.statut, shell::Code_fin_dossier_interdit) << d.dit;
    EXPECT_EQ(d.dit, "Ce dossier du programme appartient à un autre compte :\n" + dossier.string() +
                         "\nهذا المجلد يخص حسابا آخر.\nUn dossier du programme ne sert qu'au compte qui l'a créé.\n"
                         "لا يخدم مجلد البرنامج إلا الحساب الذي أنشأه.\n");
    EXPECT_EQ(Fichiers(dossier), avant);
}

// A file of the folder the clerk's account cannot read (the administrator's, or its own
// rights taken away) is told as such, with its path and why, never as damaged; the start
// ends on an error, the folder as it was.
TEST_F(Demarrage, A_file_the_account_cannot_read_is_told_so_never_damaged) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another account is made by the administrator only";
    const uid_t commis = 60051;
    const std::string autre_compte = "Il appartient à un autre compte, qui ne permet pas à ce compte de le lire.\n"
                                     "لا يمكن قراءة ملف من مجلد البرنامج : إنه يخص حسابا آخر لا يسمح لهذا الحساب بقراءته.\n",
                      ses_droits = "Ses droits ne permettent pas à ce compte de le lire.\n"
                                   "لا يمكن قراءة ملف من مجلد البرنامج : صلاحياته لا تسمح لهذا الحساب بقراءته.\n";
    struct Cas {
        const char* fichier;
        uid_t proprietaire;
        fs::perms droits;
        const std::string& pourquoi;
    };
    const fs::perms prive = fs::perms::owner_read | fs::perms::owner_write;
    for (const Cas& c : {Cas{"system.mdw", 0, prive, autre_compte}, Cas{"ZEM_CFIG.CFG", 0, prive, autre_compte},
                         Cas{"system.mdw", commis, fs::perms::none, ses_droits},
                         Cas{"ZEM_CFIG.CFG", commis, fs::perms::owner_write, ses_droits}}) {
        SCOPED_TRACE(std::string(c.fichier) + " " + std::to_string(c.proprietaire));
        TearDown();
        SetUp();
        for (const auto& e : fs::recursive_directory_iterator(dossier)) ASSERT_EQ(::lchown(e.path().c_str(), commis, commis), 0);
        ASSERT_EQ(::chown(dossier.c_str(), commis, commis), 0);
        const fs::path fichier = dossier / c.fichier;
        ASSERT_EQ(::chown(fichier.c_str(), c.proprietaire, c.proprietaire), 0);
        fs::permissions(fichier, c.droits);
        const auto avant = Fichiers(dossier);
        const Depart d = Demarrer_en_tant_que(commis);
        EXPECT_EQ(d.statut, store::Code_fin_erreur);
        EXPECT_EQ(d.dit, "Un fichier du dossier du programme ne peut pas être lu :\n" + fichier.string() + "\n" + c.pourquoi);
        EXPECT_EQ(Fichiers(dossier), avant);
    }
}

// Two accounts: a's folder opened to all (chmod 777) without its lock file. b's start
// is refused as another account's, saying so, and leaves nothing there; a lock file b
// left there (as a start of an earlier release did) does not keep a out while nothing
// holds it.
TEST_F(Demarrage, Another_account_cannot_lock_the_owner_out) {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts are made by the administrator only";
    const uid_t a = 60001, b = 60002;
    for (const auto& e : fs::recursive_directory_iterator(dossier)) ASSERT_EQ(::lchown(e.path().c_str(), a, a), 0);
    ASSERT_EQ(::chown(dossier.c_str(), a, a), 0);
    fs::permissions(dossier, fs::perms::all);
    fs::remove(dossier / shell::Fichier_verrou);
    const auto avant = Fichiers(dossier);

    const Depart de_b = Demarrer_en_tant_que(b);
    EXPECT_EQ(de_b.statut, shell::Code_fin_dossier_interdit) << de_b.dit;
    EXPECT_NE(de_b.dit.find("Ce dossier du programme appartient à un autre compte"), std::string::npos) << de_b.dit;
    EXPECT_NE(de_b.dit.find("هذا المجلد يخص حسابا آخر."), std::string::npos) << de_b.dit;
    EXPECT_EQ(de_b.dit.find("endommagé"), std::string::npos) << de_b.dit;
    EXPECT_EQ(Fichiers(dossier), avant);

    // The lock file b's start left, b's own, unreadable to a.
    {
        std::ofstream(dossier / shell::Fichier_verrou);
    }
    ASSERT_EQ(::chown((dossier / shell::Fichier_verrou).c_str(), b, b), 0);
    fs::permissions(dossier / shell::Fichier_verrou, fs::perms::owner_read | fs::perms::owner_write);
    const Depart de_a = Demarrer_en_tant_que(a);
    EXPECT_TRUE(de_a.demarre) << de_a.statut << " " << de_a.dit;
    EXPECT_EQ(Proprietaire(dossier / shell::Fichier_verrou), a);
}

// A program folder opened to all (chmod -R 777) is its owner's only again once the
// owner's program starts, before any note found there is trusted: a book another account
// put in its place, with the note made to match it, is not taken as the last quit left
// it, and its balances are compared with its rows.
TEST_F(Demarrage, The_owners_start_takes_back_a_folder_opened_to_all) {
    ASSERT_TRUE(Demarrer());
    ASSERT_TRUE(Quitter());
    ASSERT_TRUE(fs::exists(dossier / shell::Fichier_note_de_sortie));
    ASSERT_EQ(std::system(("chmod -R 777 '" + dossier.string() + "'").c_str()), 0);
    ASSERT_TRUE(Redemarrer());
    auto mode = [](const fs::path& p) { return fs::symlink_status(p).permissions() & fs::perms::all; };
    EXPECT_EQ(mode(dossier), fs::perms::owner_all);
    const fs::perms fichier = fs::perms::owner_read | fs::perms::owner_write;
    for (const auto& e : fs::recursive_directory_iterator(dossier))
        EXPECT_EQ(mode(e.path()), e.is_directory() ? fs::perms::owner_all : fichier) << e.path();
    ASSERT_TRUE(Quitter());
    Messages();

    if (::geteuid() != 0) return;  // two accounts are made by the administrator only
    // Another account, the folder open to it, puts a book of its own in place: the
    // program's, with a balance no row makes; then writes the note that book would have.
    const uid_t autre = 60002;
    fs::permissions(dossier, fs::perms::all);
    const fs::path base = dossier / "ZEM_BASE.MDB", sienne = dossier / "sienne.MDB";
    fs::copy_file(base, sienne);
    test_commun::Autre_programme(sienne.string())
        .Executer("INSERT INTO Cumuls_mois (Source, Genre, exercice, Mois, Centimes, Lignes) "
                  "VALUES (1, 0, 2025, '2025-06', 100000, 1)");
    ASSERT_EQ(::chown(sienne.c_str(), autre, autre), 0);
    fs::rename(sienne, base);
    dao::Database db = dao::DBEngine::CreateWorkspace("Autre", "ADMIN", "").OpenDatabase(base.string());
    shell::Note_de_sortie note;
    note.livre = db.Etat_fichier();
    db.Close();
    note.Ecrire(dossier);
    ASSERT_TRUE(Redemarrer());
    // The book left to the account that owns it, and told so once.
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_NE(m[0].find("\n  ZEM_BASE.MDB : il appartient à un autre compte, qui peut le changer.\n"), std::string::npos)
        << m[0];
    EXPECT_EQ(m[1], "Les cumuls de la base ne correspondaient plus à ses lignes : ils ont été refaits à partir des "
                    "lignes.");
    EXPECT_EQ(mode(dossier), fs::perms::owner_all);
}

// A book another program holds is not damaged: start-up says so once and ends,
// without the repair and without touching it.
TEST_F(Demarrage, A_book_held_by_another_program_is_told_once) {
    Installer_base();
    const std::string avant = Contenu(dossier / "ZEM_BASE.MDB");
    const int attente = dao::DBEngine::LockTimeout;
    dao::DBEngine::LockTimeout = 50;
    {
        test_commun::Autre_programme autre((dossier / "ZEM_BASE.MDB").string());
        autre.Executer("BEGIN EXCLUSIVE");
        EXPECT_FALSE(Demarrer());
    }
    dao::DBEngine::LockTimeout = attente;
    const std::vector<std::string> m = Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].rfind("Erreur N°  " + std::to_string(dao::errLocked) + "\n", 0), 0u) << m[0];
    EXPECT_EQ(m[0].find("Chargeent"), std::string::npos) << m[0];
    EXPECT_EQ(code_fin, store::Code_fin_erreur);
    EXPECT_TRUE(ouvertes.empty());
    EXPECT_EQ(Contenu(dossier / "ZEM_BASE.MDB"), avant);
}

// Another program's database as that program leaves it while it runs, or when it stops
// midway, its last writes beside it: in a write-ahead log (`wal`), or as a transaction
// under way whose journal holds the pages it changed, some of them written into the file
// already. `marque`: its header carries the program's application id.
void Base_etrangere_et_son_journal(const fs::path& base, bool wal, bool marque) {
    const std::string autre = (base.parent_path() / "autre.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(autre.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    auto executer = [&](const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
    if (marque) executer("PRAGMA application_id = 1414941761");
    if (wal) executer("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0");
    executer("CREATE TABLE notes (texte TEXT); INSERT INTO notes VALUES ('à garder')");
    if (!wal)
        executer("PRAGMA cache_size = 10; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                 "WHERE i < 3000) INSERT INTO notes SELECT hex(randomblob(100)) FROM n");
    const char* cote = wal ? "-wal" : "-journal";
    ASSERT_TRUE(fs::exists(autre + cote));
    fs::copy_file(autre, base, fs::copy_options::overwrite_existing);
    fs::copy_file(autre + cote, base.string() + cote, fs::copy_options::overwrite_existing);
    if (!wal) executer("ROLLBACK");
    sqlite3_close_v2(db);
    fs::remove(autre);
}

// A file standing as the book that no release made (another program's database, an
// empty file) is refused before anything is written to it: start-up says what it is and
// how to bring the book back, offers no repair (which would rewrite it) and ends; the
// file stays byte for byte as it was. So is a book carrying a trigger named as the
// engine's own objects, which no release made either.
TEST_F(Demarrage, A_file_that_is_no_book_of_the_program_is_refused_and_left_as_it_was) {
    // The folder is made afresh for each case.
    fs::path base;
    const auto Autre_base = [&](const std::string& sql) {
        std::ofstream(base, std::ios::binary | std::ios::trunc).close();
        test_commun::Autre_programme(base.string()).Executer(sql);
    };
    const struct {
        const char* cas;
        std::function<void()> preparer;
        const char* pourquoi;
    } cas[] = {
        {"another program's database",
         [&] { Autre_base("CREATE TABLE notes (texte TEXT); INSERT INTO notes VALUES ('à garder')"); },
         "son en-tête ne porte pas la marque du programme"},
        {"another program's database bearing the program's mark",
         [&] { Autre_base("CREATE TABLE notes (texte TEXT); PRAGMA application_id = 1414941761"); },
         "table notes en trop"},
        {"an empty file", [&] { std::ofstream(base, std::ios::binary | std::ios::trunc).close(); },
         "il ne contient aucune table"},
        {"a book carrying a trigger named as the engine's",
         [&] {
             Installer_base();
             test_commun::Autre_programme(base.string())
                 .Executer("PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) "
                           "VALUES ('trigger', 'sqlite_cache', 'Depenses', 0, 'CREATE TRIGGER sqlite_cache AFTER "
                           "UPDATE ON Depenses BEGIN UPDATE AGENTS SET Nom=''PIRATE''; END')");
         },
         "déclencheur sqlite_cache de la table Depenses en trop"},
        // Its log or journal beside it is not played back into it, nor the log turned into a journal.
        {"another program's database in write-ahead mode, its log beside it",
         [&] { Base_etrangere_et_son_journal(base, true, false); }, "son en-tête ne porte pas la marque du programme"},
        {"another program's database and the journal of a transaction under way",
         [&] { Base_etrangere_et_son_journal(base, false, false); }, "son en-tête ne porte pas la marque du programme"},
        {"another program's database bearing the program's mark and the journal of a transaction under way",
         [&] { Base_etrangere_et_son_journal(base, false, true); }, "table notes en trop"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        TearDown();
        SetUp();
        base = dossier / "ZEM_BASE.MDB";
        c.preparer();
        const std::string avant = Contenu(base);
        std::map<std::string, std::string> cotes;
        for (const char* cote : {"-journal", "-wal", "-shm"})
            cotes[cote] = fs::exists(base.string() + cote) ? Contenu(base.string() + cote) : "<none>";
        EXPECT_FALSE(Demarrer());
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].rfind("Erreur N°  3343\n", 0), 0u) << m[0];
        EXPECT_NE(m[0].find("Le fichier '" + base.string() + "' n'est pas une base de Tamervila (" + c.pourquoi + ")"),
                  std::string::npos)
            << m[0];
        EXPECT_NE(m[0].find("restaurez une archive (menu « Importer la base de données »)"), std::string::npos) << m[0];
        EXPECT_EQ(m[0].find("Chargeent"), std::string::npos) << m[0];
        EXPECT_TRUE(ouvertes.empty());
        EXPECT_EQ(code_fin, store::Code_fin_erreur);
        EXPECT_TRUE(Contenu(base) == avant);
        for (const auto& [cote, octets] : cotes)
            EXPECT_TRUE((fs::exists(base.string() + cote) ? Contenu(base.string() + cote) : "<none>") == octets) << cote;
        // Nothing of its proof is left beside it.
        for (const fs::directory_entry& f : fs::directory_iterator(dossier))
            EXPECT_EQ(f.path().filename().string().find(".tamervila-"), std::string::npos) << f.path();
    }
}

TEST_F(Demarrage, First_start_makes_the_database_and_stores_the_fiscal_year) {
    // Names in the program folder are matched without regard to case.
    fs::rename(dossier / "ZEM_00.MDB", dossier / "zem_00.mdb");
    ASSERT_TRUE(Demarrer());
    EXPECT_TRUE(h.boxes().empty());
    EXPECT_TRUE(fs::exists(dossier / "ZEM_BASE.MDB"));
    EXPECT_TRUE(fs::is_directory(dossier / "ARCHIVES"));
    store::Etat& e = store::etat();
    EXPECT_EQ(e.Exercice_courant, 2025);
    EXPECT_EQ(f->Label1(7).Caption(), "Exercice :  2025");
    EXPECT_EQ(Valeur("select exercice from Permn").to_long(), 2025);
    EXPECT_EQ(e.Langue, -1);
    EXPECT_EQ(e.Acces_restreint, 0);
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(f->WindowState(), forms::vbMaximized);
    // Captions in French, identity lines 1, 2 and 4, trimmed.
    EXPECT_EQ(f->mnu_0.Caption(), "Fichier");
    EXPECT_EQ(f->Label4(4).Caption(), "Nouveaux");
    EXPECT_EQ(f->Label1(0).Caption(), "COMITE DES OEUVRES SOCIALES");
    EXPECT_EQ(f->Label1(1).Caption(), "DIRECTION DE L'ÉDUCATION");
    EXPECT_EQ(f->Label1(2).Caption(), "WILAYA DE L'EST");
    // The identity strings are cut to their widths; the guide button hides
    // without its file.
    EXPECT_EQ(e.Identite_latine_3.Brut(), "12 bis" + std::string(14, ' '));
    EXPECT_EQ(e.Identite_arabe_1.Lire(), "لجنة الخدمات الاجتماعية");
    EXPECT_FALSE(f->SSCommand1.Visible());
    EXPECT_FALSE(e.Code_maitre.empty());
    EXPECT_EQ(e.Mot_de_passe_base, "");
}

TEST_F(Demarrage, A_stored_fiscal_year_is_read_and_contact_lines_come_from_their_file) {
    Executer_sql("INSERT INTO Permn (exercice) VALUES (?)", {dao::Variant(2031)});
    rt::Ecrire_valeurs(dossier / "Identifs.TXT", {rt::Variant("Cité \"El Amel\""), rt::Variant("021 00 00")});
    ASSERT_TRUE(Demarrer());
    store::Etat& e = store::etat();
    EXPECT_EQ(e.Exercice_courant, 2031);
    EXPECT_EQ(f->Label1(7).Caption(), "Exercice :  2031");
    // A short file fills what it has; the double quote survives.
    EXPECT_EQ(e.Adresse_organisme, "Cité \"El Amel\"");
    EXPECT_EQ(e.Telephone_organisme, "021 00 00");
    EXPECT_EQ(e.Courriel_organisme, "");
}

// ---- Access codes ----------------------------------------------------------------

struct Cas_code {
    const char* nom;
    const char* niveau1;
    const char* niveau2;
    std::vector<std::string> saisies;  // typed at the prompt, in order
    bool ouvert;
    int restreint;
};

TEST_F(Demarrage, The_code_prompt_decides_the_access) {
    const std::vector<Cas_code> cas = {
        {"no code: no prompt", "", "", {}, true, 0},
        {"level 1 alone, typed in lower case", Code_un, "", {"  UN1 "}, true, 0},
        {"level 1 while level 2 exists", Code_un, Code_deux, {"un1"}, true, 1},
        {"level 2", Code_un, Code_deux, {"deux2"}, true, 0},
        {"master code", Code_un, Code_deux, {"maitre7"}, true, 0},
        {"right at the third attempt", Code_un, "", {"x", "y", "un1"}, true, 0},
        {"three failures", Code_un, Code_deux, {"x", "y", "z"}, false, 0},
        {"an empty entry matches no unset level", "", Code_deux, {"", "", ""}, false, 0},
        {"equal codes give level 1", Code_deux, Code_deux, {"DEUX2"}, true, 1},
    };
    for (const Cas_code& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        Definir_codes(c.niveau1, c.niveau2);
        if (!c.saisies.empty())
            h.on_show<shell::Form_v2>([&](shell::Form_v2& w) {
                for (const std::string& s : c.saisies) {
                    w.Text1.Type(s);
                    w.Image1(0).Click();
                    if (!w.Visible()) break;
                    EXPECT_EQ(w.Text1.Text(), "");  // a wrong code is wiped from the box
                }
            });
        EXPECT_EQ(Demarrer(), c.ouvert);
        const bool invite = std::find(h.shown().begin(), h.shown().end(), "Form_v2") != h.shown().end();
        EXPECT_EQ(invite, !c.saisies.empty());
        if (c.ouvert) {
            EXPECT_EQ(store::etat().Acces_restreint, c.restreint);
            EXPECT_EQ(f->mnu_0.Enabled(), c.restreint == 0);
            EXPECT_EQ(f->mnu_6.Enabled(), c.restreint == 0);
        } else {
            EXPECT_FALSE(store::etat().Base_donnees.IsOpen());
        }
        // Each wrong code but the one that ends the prompt is told.
        const std::vector<std::string> echecs(c.saisies.empty() ? 0 : c.saisies.size() - 1, "Code d'accès incorrect");
        EXPECT_EQ(Messages(), echecs);
    }
}

TEST_F(Demarrage, A_code_whose_hash_is_not_the_programs_keeps_its_level_locked) {
    struct Cas {
        const char* nom;
        std::string empreinte;
    } cas[] = {{"crafted settings", Empreinte_etrangere(Code_un)}, {"empty hash", ""}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        Installer_base();
        Executer_sql("UPDATE MDPS SET C1 = ?, C2 = 0, C3 = ?", {dao::Variant(true), dao::Variant(c.empreinte)});
        // The prompt still shows; neither the code nor an empty entry opens, the master code does.
        int essais = 0;
        h.on_show<shell::Form_v2>([&](shell::Form_v2& w) {
            for (const std::string& s : {std::string(Code_un), std::string(), std::string(Code_maitre)}) {
                ++essais;
                w.Text1.Type(s);
                w.Image1(0).Click();
                if (!w.Visible()) break;
            }
        });
        ASSERT_TRUE(Demarrer());
        EXPECT_EQ(essais, 3);
        EXPECT_EQ(Messages(), (std::vector<std::string>{"Code d'accès incorrect", "Code d'accès incorrect"}));
        EXPECT_EQ(store::etat().Acces_restreint, 0);
        // The level cannot be changed as if it had no code.
        h.on_show<shell::F_mps>([](shell::F_mps& w) {
            w.Text1(2).Type("neuf");
            w.Text1(3).Type("neuf");
            w.Image1(2).Click();
        });
        Choisir("mnu_verr");
        EXPECT_EQ(Messages(), std::vector<std::string>{"Saisie incorrecte"});
        EXPECT_EQ(Valeur("select C3 from MDPS").to_text(), c.empreinte);
    }
}

TEST_F(Demarrage, The_prompt_quit_picture_ends_the_program_and_takes_ten_characters) {
    Definir_codes(Code_un, "");
    h.on_show<shell::Form_v2>([](shell::Form_v2& w) {
        EXPECT_EQ(w.Text1.MaxLength(), 10);
        EXPECT_EQ(w.Text1.PasswordChar(), "*");
        EXPECT_EQ(w.Label1.Caption(), "Code d'accès");
        w.Image1(1).Click();
    });
    EXPECT_FALSE(Demarrer());
    EXPECT_EQ(store::etat().Retour_dialogue, 8);
}

TEST_F(Demarrage, Restricted_mode_hides_and_refuses_what_level_1_may_not_do) {
    Definir_codes(Code_un, Code_deux);
    h.on_show<shell::Form_v2>([](shell::Form_v2& w) { w.Text1.Type("un1\r"); });
    ASSERT_TRUE(Demarrer());
    for (const char* nom : {"F_Inst", "D_Fonct", "Jrnal", "New_Rect", "Ag_Bis", "Agents", "Form29", "Q_Agent",
                            "Disponib", "Recap_Coop"})
        Fenetre_factice(nom);
    Executer_sql("INSERT INTO Articles (code) VALUES ('01')");

    EXPECT_FALSE(f->mnu_Dispo.Visible());
    EXPECT_FALSE(f->BCCP_mnu.Visible());
    EXPECT_FALSE(f->tnor.Visible());
    for (int i : {1, 2, 3, 6}) {
        EXPECT_FALSE(f->Image5(i).Visible()) << i;
        EXPECT_FALSE(f->Label4(i).Visible()) << i;
        // Even called directly, the buttons' action is refused.
        f->Executer("Image5(" + std::to_string(i) + ")");
    }
    f->Label4(3).Click();
    f->Image6(2).Click();
    f->Executer("mnu_Dispo");
    f->Executer("mnu_7");
    f->Executer("Image7");
    f->Label1(0).Click();
    EXPECT_TRUE(ouvertes.empty());
    EXPECT_TRUE(h.boxes().empty());

    // Still there: the journal from "Editions", the cooperative, the fiscal
    // year label, buttons 4 and 8, and button 0 opens the read-only card.
    Choisir("mnu_etat_p");
    Choisir("L_Coop");
    Executer_sql("INSERT INTO Communes (denom) VALUES ('X')");
    Executer_sql("INSERT INTO AGENTS (Nom, suppr) VALUES ('A', False)");
    f->Image5(0).Click();
    f->Label4(4).Click();
    f->Image5(8).Click();
    EXPECT_EQ(ouvertes, (std::vector<std::string>{"Jrnal", "Recap_Coop", "Ag_Bis", "Form29", "Q_Agent"}));
    f->Label1(7).Click();
    EXPECT_EQ(h.shown().back(), "A_S");
}

// ---- Shut-down -------------------------------------------------------------------

TEST_F(Demarrage, Declining_the_quit_question_writes_nothing) {
    ASSERT_TRUE(Demarrer());
    const std::string config = Contenu(dossier / "ZEM_CFIG.CFG");
    EXPECT_FALSE(Quitter(false));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Veuiller Confirmer Fin de Travail !!"});
    // The language changes; the close box asks in Arabic.
    f->Image5(7).Click();
    h.answer(forms::vbNo);
    f->User_close();
    ASSERT_EQ(h.boxes().size(), 1u);
    EXPECT_EQ(h.boxes()[0].text, "تأكـيد  انـتهاء  الـحـصـة");
    EXPECT_EQ(h.boxes()[0].flags, forms::vbYesNo | forms::vbQuestion);
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(store::etat().Base_donnees.IsOpen());
    EXPECT_FALSE(fs::exists(dossier / "R_Ecran.TXT"));
    EXPECT_FALSE(fs::exists(dossier / "ARCHIVES" / "ZEM_BASE.MDB"));
    EXPECT_EQ(Contenu(dossier / "ZEM_CFIG.CFG"), config);
}

TEST_F(Demarrage, Quitting_writes_the_backup_the_screen_choice_and_the_language) {
    ASSERT_TRUE(Demarrer());
    const std::string avant = Contenu(dossier / "ZEM_CFIG.CFG");
    // An older read-only copy is replaced.
    std::ofstream(dossier / "ARCHIVES" / "ZEM_BASE.MDB") << "ancienne";
    fs::permissions(dossier / "ARCHIVES" / "ZEM_BASE.MDB", fs::perms::owner_read);
    f->Label4(7).Click();
    EXPECT_TRUE(Quitter());
    EXPECT_EQ(Messages(), std::vector<std::string>{"تأكـيد  انـتهاء  الـحـصـة"});
    EXPECT_FALSE(store::etat().Base_donnees.IsOpen());
    // A checked copy of the whole book, its owner's only.
    EXPECT_NO_THROW(dao::DBEngine::CheckDatabase((dossier / "ARCHIVES" / "ZEM_BASE.MDB").string()));
    EXPECT_EQ(Lignes_de_la_base(dossier / "ARCHIVES" / "ZEM_BASE.MDB"), Lignes_de_la_base(dossier / "ZEM_BASE.MDB"));
    EXPECT_EQ(fs::status(dossier / "ARCHIVES" / "ZEM_BASE.MDB").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Contenu(dossier / "R_Ecran.TXT"), "1\r\n0\r\n0\r\n");
    // Record 4 only changed, and in it only the language word.
    const std::string apres = Contenu(dossier / "ZEM_CFIG.CFG");
    ASSERT_EQ(apres.size(), avant.size());
    std::string attendu = avant;
    attendu[3 * 84 + 8] = '\x01';
    attendu[3 * 84 + 9] = '\x00';
    EXPECT_EQ(apres, attendu);
}

TEST_F(Demarrage, Language_switched_back_leaves_the_file_alone_and_an_odd_word_becomes_Arabic) {
    ASSERT_TRUE(Demarrer());
    const auto heure = fs::last_write_time(dossier / "ZEM_CFIG.CFG");
    f->Image5(7).Click();
    f->Image5(7).Click();
    EXPECT_TRUE(Quitter());
    EXPECT_EQ(fs::last_write_time(dossier / "ZEM_CFIG.CFG"), heure);

    TearDown();
    SetUp();
    Ecrire_config(0);
    ASSERT_TRUE(Demarrer());
    EXPECT_EQ(store::etat().Langue, 1);
    // The dialogs the desktop draws itself speak the configuration's language.
    EXPECT_EQ(forms::Desktop::current().langue_des_dialogues(), 1);
    EXPECT_EQ(f->mnu_0.Caption(), "مـلـفـات");
    EXPECT_EQ(f->Label1(0).Caption(), "لجنة الخدمات الاجتماعية");
    EXPECT_TRUE(Quitter());
    EXPECT_EQ(shell::Lire_configuration(dossier / "ZEM_CFIG.CFG").Langue, 1);
}

TEST_F(Demarrage, The_quit_backup_shows_its_progress_and_a_cancel_keeps_the_earlier_copy) {
    ASSERT_TRUE(Demarrer());
    h.clear_progressions();  // the first start's check of the running balances
    EXPECT_TRUE(Quitter());
    ASSERT_EQ(h.progressions().size(), 1u);
    const forms::Progression_vue p = h.progressions()[0];
    EXPECT_EQ(p.titre, "Sauvegarde de la base");
    EXPECT_TRUE(p.annulable);
    EXPECT_EQ(p.noms_etapes(), (std::vector<std::string>{"Copie de la base", "Vérification de la copie",
                                                          "Schéma de la copie", "Contrôle du fichier",
                                                          "Contenu de la copie"}));
    EXPECT_GT(p.etapes[0].total, 0);
    EXPECT_TRUE(p.fermee);

    // Cancelled, while the copy is proved or while it is checked, the quit says, in the
    // session's language, that no copy was made and which is kept, before the program
    // ends; the copy of the last quit stays.
    for (const char* etape : {"Vérification de la copie", "Contrôle du fichier"}) {
        SCOPED_TRACE(etape);
        TearDown();
        SetUp();
        ASSERT_TRUE(Demarrer());
        h.clear_progressions();
        std::ofstream(dossier / "ARCHIVES" / "ZEM_BASE.MDB") << "ancienne";
        const std::string date = shell::Ecrit_le(dossier / "ARCHIVES" / "ZEM_BASE.MDB");
        f->Image5(7).Click();
        Messages();
        h.cancel_at(etape);
        EXPECT_TRUE(Quitter());
        ASSERT_EQ(h.progressions().size(), 1u);
        EXPECT_TRUE(h.progressions()[0].annulee);
        EXPECT_EQ(Messages(), (std::vector<std::string>{"تأكـيد  انـتهاء  الـحـصـة",
                                                        "لم تُحفظ النسخة الاحتياطية للقاعدة : أوقفتَ نسخها.\nالنسخة "
                                                        "الاحتياطية المؤرخة في " + date + " محفوظة كما هي.\nستُحفظ "
                                                        "النسخة عند المغادرة القادمة."}));
        EXPECT_EQ(code_fin, 0);
        EXPECT_EQ(Contenu(dossier / "ARCHIVES" / "ZEM_BASE.MDB"), "ancienne");
        for (const auto& e : fs::directory_iterator(dossier / "ARCHIVES"))
            EXPECT_EQ(e.path().filename(), "ZEM_BASE.MDB");  // no temporary file left
        EXPECT_EQ(shell::Lire_configuration(dossier / "ZEM_CFIG.CFG").Langue, 1);
    }
}

// The quit copies the book only when its last copy is no longer the book's: a session that
// changed nothing copies nothing and shows no progress; an entry saved, the book written by
// another program, the copy written or replaced since, or the note of the last copy gone,
// and the book is copied again, whole, byte for byte: a book the import accepts. The last
// copy is kept first under a dated name, the clerk told, unless the book is its
// continuation and the copy still the one the note names.
TEST_F(Demarrage, A_quit_copies_the_book_only_when_its_last_copy_is_no_longer_the_book) {
    const fs::path copie = dossier / "ARCHIVES" / "ZEM_BASE.MDB", livre = dossier / "ZEM_BASE.MDB";
    ASSERT_TRUE(Demarrer());
    EXPECT_TRUE(Quitter());
    ASSERT_EQ(Contenu(copie), Contenu(livre));
    // The book the last copy's continuation, the copy not the one the note names.
    const char* Copie_changee = "La dernière copie de sauvegarde n'est pas celle que la dernière sortie a notée vérifiée : ";
    const struct {
        const char* nom;
        std::function<void()> pendant;  // during the session
        bool copie, gardee;
        const char* dit;  // the start of what the quit says of the copy kept, its one true reason
    } cas[] = {
        {"nothing changed", {}, false, false, ""},
        {"an entry saved",
         [] {
             store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (77, '77', 'Sept')",
                                                dao::dbFailOnError);
         },
         true, false, ""},
        {"nothing changed since", {}, false, false, ""},
        {"the book written by another program",
         [&] { test_commun::Autre_programme(livre.string()).Executer("UPDATE Chapitres SET libelle = 'Huit' WHERE num = 77"); },
         true, true,
         "La base n'est pas la suite de la dernière copie de sauvegarde (base écrite par un autre programme pendant la "
         "session) : "},
        {"the copy written since, the same bytes",
         [&] {
             std::fstream c(copie, std::ios::in | std::ios::out | std::ios::binary);
             c.write("S", 1);
         },
         true, true, Copie_changee},
        {"the copy replaced by a file of the same bytes",
         [&] {
             fs::copy_file(copie, dossier / "ARCHIVES" / "autre");
             fs::rename(dossier / "ARCHIVES" / "autre", copie);
         },
         true, true, Copie_changee},
        {"the note of the last copy gone", [&] { fs::remove(dossier / shell::Fichier_note_de_sortie); }, true, true,
         Copie_changee},
        {"nothing changed at last", {}, false, false, ""},
    };
    size_t gardees = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(Redemarrer());
        Messages();
        h.clear_progressions();
        if (c.pendant) c.pendant();
        const rt::Etat_fichier avant = rt::Etat_du_fichier(copie);
        EXPECT_TRUE(Quitter());
        EXPECT_EQ(code_fin, 0);
        const std::vector<forms::Progression_vue> p = h.progressions();
        EXPECT_EQ(std::count_if(p.begin(), p.end(), [](const auto& v) { return v.titre == "Sauvegarde de la base"; }),
                  c.copie ? 1 : 0);
        EXPECT_EQ(rt::Etat_du_fichier(copie) != avant, c.copie);
        EXPECT_TRUE(Contenu(copie) == Contenu(livre));
        const std::vector<std::string> m = Messages();
        ASSERT_EQ(m.size(), c.gardee ? 2u : 1u);
        if (c.gardee) {
            EXPECT_EQ(m[1].rfind(c.dit, 0), 0u) << m[1];
        }
        gardees += c.gardee;
    }
    // The copy is a book the import takes, with the entry saved.
    const fs::path essai = dossier / "essai.MDB";
    fs::copy_file(copie, essai);
    EXPECT_NO_THROW(shell::Verifier_base_programme(essai));
    EXPECT_EQ(Valeur("SELECT libelle FROM Chapitres WHERE num = 77").to_text(), "Huit");
    // No temporary file left: the copy and those kept.
    size_t gardees_la = 0;
    for (const auto& e : fs::directory_iterator(dossier / "ARCHIVES")) {
        const std::string nom = e.path().filename().string();
        if (nom.ends_with("_COPIE.ZEM")) ++gardees_la;
        else EXPECT_EQ(nom, "ZEM_BASE.MDB");
    }
    EXPECT_EQ(gardees_la, gardees);
}

// A folder holding the notes of an earlier release starts as one without notes: the book
// is checked whole once, and the quit leaves its one note in their place, which the next
// start trusts.
TEST_F(Demarrage, A_folder_with_the_former_notes_starts_as_one_without_notes) {
    ASSERT_TRUE(Demarrer());
    ASSERT_TRUE(Quitter());
    fs::remove(dossier / shell::Fichier_note_de_sortie);
    rt::Ecrire_fichier_sur(dossier / ".tamervila.cumuls", "1:2:3:4.5:6\n");
    rt::Ecrire_fichier_sur(dossier / ".tamervila.copie", "1:2\n3:4\n");
    auto verifiee = [&] {
        for (const forms::Progression_vue& p : h.progressions())
            if (p.titre == "Vérification de la base") return true;
        return false;
    };
    for (const bool premiere : {true, false}) {
        SCOPED_TRACE(premiere ? "the first start" : "the next one");
        h.clear_progressions();
        ASSERT_TRUE(Redemarrer());
        EXPECT_EQ(verifiee(), premiere);
        ASSERT_TRUE(Quitter());
        EXPECT_FALSE(fs::exists(dossier / ".tamervila.cumuls"));
        EXPECT_FALSE(fs::exists(dossier / ".tamervila.copie"));
        EXPECT_FALSE(shell::Note_de_sortie::Lire(dossier).livre.vide());
    }
}

TEST_F(Demarrage, A_failed_backup_is_told_and_the_language_is_still_written) {
    ASSERT_TRUE(Demarrer());
    // The copy cannot replace a folder standing where it goes.
    fs::create_directories(dossier / "ARCHIVES" / "ZEM_BASE.MDB" / "dedans");
    f->Image5(7).Click();
    EXPECT_TRUE(Quitter());
    ASSERT_EQ(h.boxes().size(), 2u);
    // The refusal told with the file and the system's reason.
    const std::string& dit = h.boxes()[1].text;
    EXPECT_EQ(dit.rfind("لم تُحفظ النسخة الاحتياطية للقاعدة.\nلا توجد أي نسخة احتياطية سابقة.\nستُحفظ النسخة "
                        "عند المغادرة القادمة.\n" + std::string(rt::Debut_isolat) +
                            "Erreur N°  70   Permission refusée : '",
                        0),
              0u)
        << dit;
    EXPECT_TRUE(dit.ends_with("' n'a pas pu être renommé en '" + (dossier / "ARCHIVES" / "ZEM_BASE.MDB").string() +
                              "' (Is a directory)." + std::string(rt::Fin_isolat)))
        << dit;
    EXPECT_EQ(code_fin, store::Code_fin_erreur);
    EXPECT_EQ(h.boxes()[1].flags, forms::vbExclamation);
    EXPECT_EQ(shell::Lire_configuration(dossier / "ZEM_CFIG.CFG").Langue, 1);
    EXPECT_TRUE(fs::is_directory(dossier / "ARCHIVES" / "ZEM_BASE.MDB"));
    for (const auto& e : fs::directory_iterator(dossier / "ARCHIVES")) {
        EXPECT_EQ(e.path().filename(), "ZEM_BASE.MDB");  // no temporary file left
    }
}

// A full disk under the quit's copy, met by the engine where it writes the copy: the clerk
// reads what a damaged book gets told, in the session's language (no copy made, the copy of
// its date kept), what to do, and the disk's own words on their own line; the last copy
// stays whole, no temporary file is left, and the end is an error's.
TEST_F(Demarrage, A_full_disk_at_quit_says_no_copy_was_made_and_which_is_kept) {
    const struct {
        int langue;
        std::string dit;
    } cas[] = {
        {-1, "Le disque est plein : la copie de sauvegarde de la base n'a pas été faite.\nLa copie de sauvegarde du "
             "{date} est gardée telle quelle.\nLibérez de la place sur le disque : la prochaine sortie fera la "
             "copie.\nErreur N° "},
        {1, "القرص ممتلئ : لم تُحفظ النسخة الاحتياطية للقاعدة.\nالنسخة الاحتياطية المؤرخة في {date} محفوظة كما "
            "هي.\nحرر مكانا على القرص : ستُحفظ النسخة عند المغادرة القادمة.\n" + std::string(rt::Debut_isolat) +
            "Erreur N° "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.langue);
        TearDown();
        SetUp();
        Ecrire_config(c.langue);
        ASSERT_TRUE(Demarrer());
        ASSERT_TRUE(Quitter());
        ASSERT_TRUE(Redemarrer());
        store::etat().Base_donnees.Execute("INSERT INTO Chapitres (num, code, libelle) VALUES (5, '05', 'Nouveau')",
                                           dao::dbFailOnError);
        const fs::path copie = dossier / "ARCHIVES" / "ZEM_BASE.MDB";
        const std::string avant = Contenu(copie);
        std::string attendu = c.dit;
        attendu.replace(attendu.find("{date}"), 6, shell::Ecrit_le(copie));
        Messages();
        {
            dao::Panne_fichier_injectee plein(1, dao::Operation_fichier::Ecriture, dao::Panne::Disque_plein,
                                              dao::Duree::Durable);
            EXPECT_TRUE(Quitter());
        }
        ASSERT_EQ(h.boxes().size(), 2u);
        EXPECT_EQ(h.boxes()[1].flags, forms::vbExclamation);
        EXPECT_EQ(h.boxes()[1].text.rfind(attendu, 0), 0u) << h.boxes()[1].text;
        EXPECT_EQ(code_fin, store::Code_fin_erreur);
        EXPECT_TRUE(Contenu(copie) == avant);
        for (const auto& e : fs::directory_iterator(dossier / "ARCHIVES"))
            EXPECT_EQ(e.path().filename(), "ZEM_BASE.MDB");  // no temporary file left
    }
}

// A book the quit backup finds damaged (its header no longer a book's): the clerk reads,
// in the session's language, that the book is damaged, which copy is kept, and what the
// next start will offer, never the engine's own words; the copy of the last quit stays,
// and the end is an error's. The next start names the damage and offers that copy, when it
// passes the whole check (No the default); Yes puts it in place, keeps the damaged file
// beside under a dated name, and the program goes on with the copy.
TEST_F(Demarrage, A_damaged_book_at_quit_is_told_and_the_next_start_offers_its_last_copy) {
    const struct {
        int langue;
        std::string endommagee, gardee, refus, offre, remise;
    } cas[] = {
        {-1, "La base de données est endommagée : sa copie de sauvegarde n'a pas été faite.\n",
         "La copie de sauvegarde du {date} est gardée telle quelle.\nAu prochain démarrage, Tamervila vérifiera la base "
         "et proposera de remettre cette copie à sa place (le travail fait depuis n'y sera pas) ou de la réparer.",
         "n'est pas une base de Tamervila",
         "La dernière copie de sauvegarde de la base, faite le {date}, est saine.\nLa remettre à la place de la base ? "
         "Le travail fait depuis le {date} n'y est pas.",
         "La copie du {date} a été remise à la place de la base."},
        {1, "قاعدة الـمـعـطـيات تالفة : لم تُحفظ نسختها الاحتياطية.\n",
         "النسخة الاحتياطية المؤرخة في {date} محفوظة كما هي.\nعند التشغيل القادم، سيفحص تامرفيلا القاعدة ويقترح وضع "
         "هذه النسخة مكانها (دون العمل المنجز بعدها) أو تصليحها.",
         "ليس قاعدة لتامرفيلا : تُرك كما هو. لاسترجاع الدفتر، ضع هذا الملف خارج مجلد البرنامج",
         "آخر نسخة احتياطية للقاعدة، المؤرخة في {date}، سليمة.\nهل تريد وضعها مكان القاعدة ؟ العمل المنجز بعد {date} "
         "ليس فيها.",
         "وُضعت نسخة {date} مكان القاعدة."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.langue);
        TearDown();
        SetUp();
        const fs::path copie = dossier / "ARCHIVES" / "ZEM_BASE.MDB", livre = dossier / "ZEM_BASE.MDB";
        Ecrire_config(c.langue);
        ASSERT_TRUE(Demarrer());
        // The last quit's copy, holding a chapter that the session then changes.
        Executer_sql("INSERT INTO Chapitres (num, code, libelle) VALUES (5, '05', 'Gardé')");
        ASSERT_TRUE(Quitter());
        ASSERT_TRUE(Redemarrer());
        Messages();
        Executer_sql("UPDATE Chapitres SET libelle = 'Perdu' WHERE num = 5");
        const std::string avant = Contenu(copie);
        const std::string date = shell::Ecrit_le(copie);
        auto avec_date = [&](std::string t) {
            for (size_t p; (p = t.find("{date}")) != std::string::npos;) t.replace(p, 6, date);
            return t;
        };
        {
            std::fstream l(livre, std::ios::in | std::ios::out | std::ios::binary);
            l.write("pas un livre....", 16);
        }
        const std::string abime = Contenu(livre);
        EXPECT_TRUE(Quitter());
        ASSERT_EQ(h.boxes().size(), 2u);
        EXPECT_EQ(h.boxes()[1].flags, forms::vbExclamation);
        EXPECT_EQ(h.boxes()[1].text, c.endommagee + avec_date(c.gardee));
        Messages();
        EXPECT_EQ(code_fin, store::Code_fin_erreur);
        EXPECT_TRUE(Contenu(copie) == avant);

        // The next start: No, the default, ends it with the book as it was.
        // The refusal with the offer, then, once declined, the refusal and what to do.
        EXPECT_FALSE(Redemarrer());
        ASSERT_EQ(h.boxes().size(), 2u);
        EXPECT_EQ(h.boxes()[0].flags, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2);
        std::vector<std::string> m = Messages();
        for (const std::string& t : m) {
            EXPECT_EQ(t.rfind("Erreur N°  3343\n", 0), 0u) << t;
            EXPECT_NE(t.find(c.refus), std::string::npos) << t;
        }
        EXPECT_NE(m[0].find(avec_date(c.offre)), std::string::npos) << m[0];
        EXPECT_TRUE(Contenu(livre) == abime);

        // Yes: the copy in place, the damaged file kept beside it.
        h.answer(forms::vbYes);
        ASSERT_TRUE(Redemarrer());
        m = Messages();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[1].rfind(avec_date(c.remise), 0), 0u) << m[1];
        EXPECT_EQ(Valeur("SELECT libelle FROM Chapitres WHERE num = 5").to_text(), "Gardé");
        std::vector<fs::path> gardes;
        for (const auto& e : fs::directory_iterator(dossier))
            if (e.path().filename().string().starts_with("ZEM_BASE_REMPLACEE_")) gardes.push_back(e.path());
        ASSERT_EQ(gardes.size(), 1u);
        EXPECT_TRUE(Contenu(gardes[0]) == abime);
        for (const std::string& t : m) EXPECT_NE(t.find(gardes[0].filename().string()), std::string::npos) << t;
    }
}

// ---- Screen resolution -------------------------------------------------------------

TEST_F(Demarrage, The_screen_choice_is_applied_at_start_and_undone_at_quit) {
    rt::Ecrire_valeurs(dossier / "R_Ecran.TXT", {rt::Variant(0), rt::Variant(1), rt::Variant(0)});
    ASSERT_TRUE(Demarrer());
    using Taille = std::pair<int64_t, int64_t>;
    EXPECT_EQ(poste.resolutions(), (std::vector<Taille>{{1024, 768}}));
    EXPECT_TRUE(f->R1.Checked());
    EXPECT_FALSE(f->R0.Checked());
    EXPECT_EQ(store::etat().Largeur_ecran_depart, 1024);
    EXPECT_EQ(store::etat().Hauteur_ecran_depart, 768);
    // The entry already chosen does nothing; R2 then R0 go back to the start.
    Choisir("R1");
    Choisir("R2");
    EXPECT_EQ(store::etat().Resolution_changee, -1);
    Choisir("R0");
    EXPECT_EQ(poste.resolutions(), (std::vector<Taille>{{1024, 768}, {800, 600}, {1024, 768}}));
    EXPECT_EQ(store::etat().Resolution_changee, 0);
    Choisir("R2");
    EXPECT_TRUE(Quitter());
    EXPECT_EQ(Contenu(dossier / "R_Ecran.TXT"), "0\r\n0\r\n1\r\n");
    EXPECT_EQ(poste.resolutions().back(), (Taille{1024, 768}));
    EXPECT_EQ(poste.resolutions().size(), 5u);
}

TEST_F(Demarrage, Both_choices_in_the_file_apply_in_turn_and_no_file_keeps_the_screen) {
    ASSERT_TRUE(Demarrer());
    EXPECT_TRUE(poste.resolutions().empty());
    EXPECT_TRUE(f->R0.Checked());
    f.reset();
    store::Fermer_base();

    std::ofstream(dossier / "R_Ecran.TXT") << "1\r\n1\r\n1\r\n";
    poste.effacer();
    ASSERT_TRUE(Demarrer());
    EXPECT_EQ(poste.resolutions().size(), 2u);
    EXPECT_TRUE(f->R2.Checked());
    EXPECT_FALSE(f->R1.Checked());
    EXPECT_EQ(store::etat().Choix_R2, 1);
}

}  // namespace
}  // namespace test_shell
