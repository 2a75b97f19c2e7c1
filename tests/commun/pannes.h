// The fault loop of the write services: each step of a service made to fail in
// turn, and the book found as it was.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/dao/panne.h"
#include "platform/dao/panne_fichier.h"
#include "store/etat.h"

namespace test_commun {

// After a fault: no transaction is left open (for the layer or for the engine), and the
// program's book passes the engine's whole-file check.
inline void Verifier_apres_panne() {
    EXPECT_FALSE(dao::Transaction_ouverte()) << "a transaction stays open";
    const std::string& base = store::etat().Chemin_base;
    if (base.empty() || !std::filesystem::exists(base)) return;
    try {
        // A journal that a rollback under a lasting fault could not play back is played
        // back by the check.
        dao::DBEngine::CheckDatabase(base);
    } catch (const dao::Erreur& e) {
        ADD_FAILURE() << "the book fails its check: " << e.Description;
    }
}

// The faults of the file layer every fault loop also makes, under the engine: a disk
// error of a write or a sync, a full disk.
struct Panne_de_fichier {
    dao::Operation_fichier sorte;
    dao::Panne panne;
    dao::Duree duree;
    long numero;  // what the clerk is told
    const char* nom;
};
inline constexpr Panne_de_fichier Pannes_de_fichier[] = {
    {dao::Operation_fichier::Ecriture, dao::Panne::Entree_sortie, dao::Duree::Une_fois, dao::errDiskIO, "file write error"},
    {dao::Operation_fichier::Ecriture, dao::Panne::Disque_plein, dao::Duree::Une_fois, dao::errDiskFull, "full disk under the file"},
    {dao::Operation_fichier::Synchronisation, dao::Panne::Entree_sortie, dao::Duree::Une_fois, dao::errDiskIO, "file sync error"},
};
// The services' loop also makes the disk vanish: every operation of the file fails from
// the Nth on (a read among them), until it comes back.
inline constexpr Panne_de_fichier Disque_disparu = {dao::Operation_fichier::Toute, dao::Panne::Entree_sortie,
                                                   dao::Duree::Durable, dao::errDiskIO, "vanished disk"};

// Runs `service` again and again with its step 1, 2, ... failing in turn (a
// fault of kind `panne`), each run from the book that `preparer` puts in place
// (it may do nothing). While the fault is reached, the service reports failure
// or throws dao::Erreur, and `releve` finds the book as it was before the run;
// the first run that ends before its fault reports success and changes the
// book. A service still failing at step `max_etapes` is a failure of the test.
// Each step fails three ways: once; from then on (a lasting fault: every later
// step and rollback fails, until the fault is withdrawn); once, with the rollback
// that follows it failing too. After each, Verifier_apres_panne. Then the same with each
// operation of the file failing in turn under the engine, for each of Pannes_de_fichier and Disque_disparu:
// while the fault is reached the service fails and nothing of it is in the file.
//
//     int64_t ag = 0;
//     test_commun::Chaque_etape_en_panne("grant", dao::Panne::Verrou, [&] { ag = Agent(); },
//                                        [&] { return Livre(); }, [&] { return bool(Accorder(ag)); });
inline void Chaque_etape_en_panne(const std::string& nom, dao::Panne panne, const std::function<void()>& preparer,
                                  const std::function<std::string()>& releve, const std::function<bool()>& service,
                                  int max_etapes = 100) {
    enum class Facon { Une_fois, Durable, Avec_annulation };
    bool termine = false;
    for (int etape = 1; etape < max_etapes && !termine; ++etape) {
        for (const Facon facon : {Facon::Une_fois, Facon::Durable, Facon::Avec_annulation}) {
            SCOPED_TRACE(nom + ", step " + std::to_string(etape) +
                         (facon == Facon::Durable ? ", lasting" : facon == Facon::Avec_annulation ? ", and its rollback" : ""));
            preparer();
            const std::string avant = releve();
            bool fait = false;
            {
                dao::Panne_injectee p(etape, panne, facon == Facon::Durable ? dao::Duree::Durable : dao::Duree::Une_fois);
                if (facon == Facon::Avec_annulation) dao::Injecter_panne_annulation(1, panne);
                try {
                    fait = service();
                } catch (const dao::Erreur&) {
                }
                // The service ended before its faulty step.
                if (facon == Facon::Une_fois) termine = dao::Panne_en_attente();
            }
            Verifier_apres_panne();
            if (termine) {
                EXPECT_TRUE(fait);
                EXPECT_NE(releve(), avant);
                break;
            }
            EXPECT_FALSE(fait);
            EXPECT_EQ(releve(), avant);
        }
    }
    EXPECT_TRUE(termine) << nom;
    std::vector<Panne_de_fichier> fautes(std::begin(Pannes_de_fichier), std::end(Pannes_de_fichier));
    fautes.push_back(Disque_disparu);
    for (const Panne_de_fichier& f : fautes) {
        bool fini = false;
        for (long operation = 1; operation < 4 * max_etapes && !fini; ++operation) {
            SCOPED_TRACE(nom + ", " + f.nom + " at file operation " + std::to_string(operation));
            preparer();
            const std::string avant = releve();
            bool fait = false;
            {
                dao::Panne_fichier_injectee p(operation, f.sorte, f.panne, f.duree);
                try {
                    fait = service();
                } catch (const dao::Erreur&) {
                }
                fini = dao::Panne_fichier_en_attente();
            }
            Verifier_apres_panne();
            if (fini) {
                EXPECT_TRUE(fait);
                EXPECT_NE(releve(), avant);
                break;
            }
            EXPECT_FALSE(fait);
            EXPECT_EQ(releve(), avant);
        }
        EXPECT_TRUE(fini) << nom << ", " << f.nom;
    }
}

}  // namespace test_commun
