// The check every test of the windows ends with (Livre_test::Verifier_cumuls)
// never passes over a book in silence: a book gone, a book without its running
// balances, a file that is no book, balances unlike the rows, each fails it; a test
// that leaves the folder so on purpose says why.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store/base.h"
#include "tests/commun/livre_test.h"

namespace {

namespace fs = std::filesystem;

class Verification : public test_commun::Livre_test {
protected:
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dossier / "ZEM_BASE.MDB").c_str(), &db), SQLITE_OK);
        char* erreur = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &erreur), SQLITE_OK) << (erreur ? erreur : "");
        sqlite3_free(erreur);
        sqlite3_close(db);
    }
};

TEST_F(Verification, A_book_gone_without_balances_unreadable_or_unlike_its_rows_fails_the_check) {
    store::Fermer_base();
    const fs::path livre = dossier / "ZEM_BASE.MDB", sain = dossier / "sain.MDB";
    fs::copy_file(livre, sain);
    Verifier_cumuls();  // a sound book passes

    const struct {
        const char* cas;
        std::function<void()> abimer;
        const char* echec;
    } cas[] = {
        {"the book gone", [&] { fs::remove(livre); }, "no book left"},
        {"no balances", [&] { Sql("drop table Cumuls_mois"); }, "running balances missing or unreadable"},
        {"no book at all", [&] { std::ofstream(livre, std::ios::binary | std::ios::trunc) << std::string(4096, 'x'); },
         "running balances missing or unreadable"},
        {"balances unlike the rows", [&] { Sql("insert into Cumuls_mois values (1, 1, 2025, '03', 100, 1)"); },
         "running balances of the book"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        fs::copy_file(sain, livre, fs::copy_options::overwrite_existing);
        c.abimer();
        EXPECT_NONFATAL_FAILURE(Verifier_cumuls(), c.echec);
    }

    // Said on purpose: nothing checked.
    fs::remove(livre);
    Sans_verification_des_cumuls("the test removes the book");
    Verifier_cumuls();
}

}  // namespace
