#include "tests/commun/gestes_en_panne.h"

#include <gtest/gtest.h>

#include <exception>
#include <vector>

#include "platform/dao/dao.h"
#include "platform/dao/panne.h"
#include "platform/dao/panne_fichier.h"
#include "platform/runtime/nombres.h"
#include "store/base.h"
#include "store/etat.h"
#include "tests/commun/pannes.h"

namespace test_commun {

namespace {

struct Sorte {
    dao::Panne panne;
    dao::Duree duree;
    bool annulation;  // the rollback that follows fails too
    long numero;
    const char* nom;
};
constexpr Sorte Sortes[] = {
    {dao::Panne::Verrou, dao::Duree::Une_fois, false, dao::errLocked, "busy"},
    {dao::Panne::Entree_sortie, dao::Duree::Une_fois, false, dao::errDiskIO, "disk error"},
    {dao::Panne::Disque_plein, dao::Duree::Une_fois, false, dao::errDiskFull, "full disk"},
    // Lasting: every step fails from then on (a vanished disk fails the same way, with
    // the number of a disk error), or every write.
    {dao::Panne::Page_abimee, dao::Duree::Durable, false, dao::errCannotOpen, "damaged page, lasting"},
    {dao::Panne::Lecture_seule, dao::Duree::Durable, false, 3051, "read-only file, lasting"},
    {dao::Panne::Entree_sortie, dao::Duree::Une_fois, true, dao::errDiskIO, "disk error, and its rollback"},
};

// What Quit does to the book: it closes (never refused: no transaction is open), and
// the book opens again for the next run.
void Verifier_quitter() {
    try {
        store::Fermer_base();
    } catch (const dao::Erreur& e) {
        ADD_FAILURE() << "Quit cannot close the book: " << e.Description;
        return;
    }
    EXPECT_FALSE(store::etat().Base_donnees.IsOpen()) << "Quit leaves the book open";
    store::Ouvrir_base();
}

std::string Boites_depuis(const forms::Headless& h, std::size_t debut) {
    std::string t;
    for (std::size_t i = debut; i < h.boxes().size(); ++i) t += "[" + h.boxes()[i].text + "] ";
    return t;
}

// "Erreur N° " and its number, or "Erreur n° " as the archive window writes it.
bool Est_une_erreur(const std::string& t) {
    return t.find("Erreur N°") != std::string::npos || t.find("Erreur n°") != std::string::npos;
}

// The error told with its number written as every message writes it, the blank
// of its sign before it ("Erreur N°  3260").
bool Erreur_dite(const forms::Headless& h, std::size_t debut, long numero) {
    for (std::size_t i = debut; i < h.boxes().size(); ++i) {
        const std::string& t = h.boxes()[i].text;
        if (Est_une_erreur(t) && t.find("° " + rt::Str(numero)) != std::string::npos) return true;
    }
    return false;
}

bool Une_erreur_dite(const forms::Headless& h, std::size_t debut) {
    for (std::size_t i = debut; i < h.boxes().size(); ++i)
        if (Est_une_erreur(h.boxes()[i].text)) return true;
    return false;
}

}  // namespace

// One kind of fault: made to happen at the `n`-th step (or operation of the file) from
// now, withdrawn at the end of the gesture.
struct Faute {
    std::string nom;
    long numero;
    std::function<void(int)> injecter;
    std::function<bool()> en_attente;
    std::function<void()> retirer;
    bool reads_too = true;  // a gesture that only reads meets it (the loop checks it reached the file)
    int max = 0;            // 0: the loop's own bound
};

std::vector<Faute> Fautes(int max_etapes) {
    std::vector<Faute> f;
    for (const Sorte& s : Sortes)
        f.push_back({s.nom, s.numero,
                     [s](int n) {
                         dao::Injecter_panne(n, s.panne, s.duree);
                         if (s.annulation) dao::Injecter_panne_annulation(1, s.panne);
                     },
                     [] { return dao::Panne_en_attente(); }, [] { dao::Retirer_panne(); },
                     s.panne != dao::Panne::Lecture_seule});
    // Under the engine: each write or sync of the file failing in turn.
    for (const Panne_de_fichier& p : Pannes_de_fichier)
        f.push_back({p.nom, p.numero, [p](int n) { dao::Injecter_panne_fichier(n, p.sorte, p.panne, p.duree); },
                     [] { return dao::Panne_fichier_en_attente(); }, [] { dao::Retirer_panne_fichier(); },
                     false /* a gesture that writes nothing meets none */, 4 * max_etapes});
    return f;
}

void Chaque_etape_du_geste_en_panne(const std::string& nom, forms::Headless& h, const std::function<void()>& remettre,
                                    const std::function<void(const Essai&)>& scenario, int max_etapes) {
    for (const Faute& s : Fautes(max_etapes)) {
        const int borne = s.max ? s.max : max_etapes;
        bool termine = false;
        int etape = 1;
        for (; etape < borne && !termine; ++etape) {
            SCOPED_TRACE(nom + ", " + s.nom + " at step " + std::to_string(etape));
            remettre();
            bool joue = false;
            std::string sortie;
            try {
                scenario([&](const Geste_en_panne& g) {
                    joue = true;
                    const std::string saisie = g.saisie ? g.saisie() : std::string();
                    const std::size_t avant = h.boxes().size();
                    {
                        struct Retrait {
                            const Faute& f;
                            ~Retrait() { f.retirer(); }
                        } retrait{s};
                        s.injecter(etape);
                        g.geste();
                        termine = s.en_attente();
                    }
                    h.clear_answers();
                    h.clear_scripts();
                    if (termine) return;
                    EXPECT_TRUE(g.fenetre.Visible()) << "the window closed behind the clerk";
                    Verifier_apres_panne();
                    if (!g.passe_outre || !g.passe_outre()) {
                        EXPECT_TRUE(Erreur_dite(h, avant, s.numero)) << "no \"Erreur N° " << s.numero
                                                                     << "\" told: " << Boites_depuis(h, avant);
                    }
                    if (g.saisie) { EXPECT_EQ(g.saisie(), saisie) << "the typing was lost"; }
                    // The window is usable: another action, then the same gesture, the fault
                    // gone, work.
                    if (g.autre) {
                        const std::size_t apres = h.boxes().size();
                        g.autre();
                        h.clear_answers();
                        h.clear_scripts();
                        EXPECT_FALSE(Une_erreur_dite(h, apres)) << "another action fails: " << Boites_depuis(h, apres);
                    }
                    const std::size_t apres = h.boxes().size();
                    g.geste();
                    h.clear_answers();
                    h.clear_scripts();
                    EXPECT_FALSE(Une_erreur_dite(h, apres)) << "the gesture made again fails: " << Boites_depuis(h, apres);
                });
            } catch (const forms::Fin_programme&) {
                sortie = "the program ended";
            } catch (const std::exception& e) {
                sortie = std::string("an error left the handler: ") + e.what();
            }
            if (!sortie.empty() || !joue) {
                ADD_FAILURE() << (joue ? sortie : "the scenario made no gesture");
                return;
            }
            Verifier_quitter();
        }
        EXPECT_TRUE(termine) << nom << ", " << s.nom << ": still failing at step " << borne;
        // A gesture that only reads meets no fault on a file made read-only.
        if (s.reads_too) {
            EXPECT_GT(etape, 2) << nom << ", " << s.nom << ": the gesture never reached the database";
        }
    }
}

}  // namespace test_commun
