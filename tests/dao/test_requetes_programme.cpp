// The database layer against real files: every query the windows write prepares.
#include <algorithm>
#include <thread>
#include <cstdio>
#include <chrono>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dao/panne.h"
#include "tests/commun/base_abimee.h"
#include "tests/dao/dao_fixture.h"

using namespace dao_test;
using dao::Recordset;
using rt::Date;
using rt::Variant;

namespace {

TEST_F(DaoTest, EveryQueryOfTheProgramPrepares) {
    add_agent("BENALI");
    add_depense("05/01/2024", 7, 100);
    std::ifstream corpus(DAO_CORPUS);
    ASSERT_TRUE(corpus.good());
    std::string line;
    int count = 0;
    // Every statement runs inside a transaction rolled back at the end, so the corpus's writes
    // leave the fixture's rows as set up.
    ws.BeginTrans();
    while (std::getline(corpus, line)) {
        if (line.empty() || line.rfind("--", 0) == 0) continue;
        ++count;
        std::vector<Variant> params;
        // One text parameter per question mark keeps the parameter count equal to the
        // placeholders.
        for (size_t p = line.find('?'); p != std::string::npos; p = line.find('?', p + 1)) params.emplace_back("x*");
        try {
            if (line.rfind("select", 0) == 0 || line.rfind("Select", 0) == 0 || line.rfind("SELECT", 0) == 0) {
                Recordset rs = db.OpenRecordset(line, params);
                // Reading each field of the first row, when there is one, makes conversion run as
                // well as preparation.
                for (int k = 0; k < rs.FieldCount() && !rs.Eof(); ++k) rs(k).Value();
            } else {
                db.Execute(line, dao::dbFailOnError, params);
            }
        } catch (const dao::Erreur& e) {
            // ADD_FAILURE records the query and carries on, so one run lists every failing
            // statement.
            ADD_FAILURE() << line << "\n  -> " << e.Number << " " << e.Description;
        }
    }
    ws.Rollback();
    EXPECT_GT(count, 150);
}

}  // namespace
