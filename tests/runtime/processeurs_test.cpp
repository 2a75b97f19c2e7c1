#include "platform/runtime/processeurs.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace {

// A thread that stands on its creator's processor leaves it, when the process may run
// elsewhere; one standing elsewhere stays where it is. Each thread is first put where the
// case wants it, as the system would have put it, then may go anywhere again.
TEST(Processeurs, UnFilQuiCommenceSurLeProcesseurDeSonCreateurLeQuitte) {
    cpu_set_t permis;
    ASSERT_EQ(sched_getaffinity(0, sizeof permis, &permis), 0);
    if (CPU_COUNT(&permis) < 2) GTEST_SKIP() << "the process may use one processor only";
    int premier = -1, second = -1;
    for (int p = 0; p < CPU_SETSIZE && second < 0; ++p)
        if (CPU_ISSET(p, &permis)) (premier < 0 ? premier : second) = p;

    struct Cas {
        int mis_sur;       // where the thread is put
        int createur;      // its creator's processor
        bool doit_partir;  // it leaves `mis_sur`
    } cas[] = {{premier, premier, true}, {second, premier, false}};
    // The system may move a thread of its own accord between two of its calls: a case
    // holds when one of a few tries shows it, and fails when none does.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.mis_sur);
        bool vu = false;
        for (int essai = 0; essai < 5 && !vu; ++essai) {
            int avant = -1, apres = -1;
            bool refuse = false;
            std::thread([&] {
                cpu_set_t un;
                CPU_ZERO(&un);
                CPU_SET(c.mis_sur, &un);
                if (sched_setaffinity(0, sizeof un, &un) != 0 || sched_setaffinity(0, sizeof permis, &permis) != 0) {
                    refuse = true;
                    return;
                }
                avant = rt::Processeur_courant();
                rt::Quitter_le_processeur(c.createur);
                apres = rt::Processeur_courant();
            }).join();
            if (refuse) GTEST_SKIP() << "the system does not let a thread choose its processors";
            vu = avant == c.mis_sur && (apres != c.mis_sur) == c.doit_partir;
        }
        EXPECT_TRUE(vu);
    }
}

}  // namespace
