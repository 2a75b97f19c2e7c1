// The fault loop of the write services: each step of a service made to fail in
// turn, and the book found as it was.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dao/dao.h"
#include "platform/dao/panne.h"

namespace test_commun {

// Runs `service` again and again with its step 1, 2, ... failing in turn (a
// fault of kind `panne`), each run from the book that `preparer` puts in place
// (it may do nothing). While the fault is reached, the service reports failure
// or throws dao::Erreur, and `releve` finds the book as it was before the run;
// the first run that ends before its fault reports success and changes the
// book. A service still failing at step `max_etapes` is a failure of the test.
//
//     int64_t ag = 0;
//     test_commun::Chaque_etape_en_panne("grant", dao::Panne::Verrou, [&] { ag = Agent(); },
//                                        [&] { return Livre(); }, [&] { return bool(Accorder(ag)); });
inline void Chaque_etape_en_panne(const std::string& nom, dao::Panne panne, const std::function<void()>& preparer,
                                  const std::function<std::string()>& releve, const std::function<bool()>& service,
                                  int max_etapes = 100) {
    bool termine = false;
    for (int etape = 1; etape < max_etapes && !termine; ++etape) {
        SCOPED_TRACE(nom + ", step " + std::to_string(etape));
        preparer();
        const std::string avant = releve();
        bool fait = false;
        {
            dao::Panne_injectee p(etape, panne);
            try {
                fait = service();
            } catch (const dao::Erreur&) {
            }
            termine = dao::Panne_en_attente();  // the service ended before its faulty step
        }
        if (termine) {
            EXPECT_TRUE(fait);
            EXPECT_NE(releve(), avant);
        } else {
            EXPECT_FALSE(fait);
            EXPECT_EQ(releve(), avant);
        }
    }
    EXPECT_TRUE(termine) << nom;
}

}  // namespace test_commun
