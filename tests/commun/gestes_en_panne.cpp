#include "tests/commun/gestes_en_panne.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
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

// A box that says a save was made ("Sauvegarde effectuée avec succès", "Dépense
// enregistrée avec succès" ...).
bool Un_succes_dit(const forms::Headless& h, std::size_t debut) {
    for (std::size_t i = debut; i < h.boxes().size(); ++i)
        if (h.boxes()[i].text.find("succès") != std::string::npos) return true;
    return false;
}

// Every row of every table of the program's book, as text, read by a connection of
// the engine's own (no fault of the file layer reaches it): two are equal when nothing
// was written. Empty when there is no book. The prints' working tables (the heading
// texts, the lines of a print) are left out: every print writes them afresh before it
// prints, and nothing else reads them.
std::string Contenu_du_livre() {
    const std::string& base = store::etat().Chemin_base;
    sqlite3* db = nullptr;
    std::string contenu;
    if (base.empty() || sqlite3_open_v2(base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return contenu;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::vector<std::string> tables;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) NOT IN ('textes', 'tampon') "
                           "ORDER BY name", -1, &s, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const std::string& t : tables) {
        contenu += t + "\n";
        std::string nom = t;
        for (std::size_t i = 0; (i = nom.find('"', i)) != std::string::npos; i += 2) nom.insert(i, "\"");
        if (sqlite3_prepare_v2(db, ("SELECT * FROM \"" + nom + "\"").c_str(), -1, &s, nullptr) != SQLITE_OK) {
            contenu += std::string("? ") + sqlite3_errmsg(db) + "\n";
            sqlite3_finalize(s);
            continue;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char* v = sqlite3_column_text(s, c);
                contenu += v ? reinterpret_cast<const char*>(v) : "<null>";
                contenu += '|';
            }
            contenu += '\n';
        }
        if (rc != SQLITE_DONE) contenu += std::string("? ") + sqlite3_errmsg(db) + "\n";
        sqlite3_finalize(s);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return contenu;
}


// Where two contents of the book first differ, for the message.
std::string Premiere_difference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t debut = a.rfind('\n', i == 0 ? 0 : i - 1);
    const std::size_t d = debut == std::string::npos ? 0 : debut + 1;
    auto ligne = [&](const std::string& t) { return t.substr(d, t.find('\n', d) - d); };
    return "before: [" + ligne(a) + "] after: [" + ligne(b) + "]";
}

// The faults of the file layer that the loop makes at a few of the operations of
// their sort that a good run of the gesture makes (the first, the last and some
// between), and then on, until the gesture no longer reaches them: a read that fails
// once; each operation failing from then on, as an I/O error and as a full disk; the
// disk vanishing.
constexpr int Points_par_faute = 4;
constexpr Panne_de_fichier Pannes_echantillonnees[] = {
    {dao::Operation_fichier::Lecture, dao::Panne::Entree_sortie, dao::Duree::Une_fois, dao::errDiskIO, "file read error"},
    {dao::Operation_fichier::Lecture, dao::Panne::Entree_sortie, dao::Duree::Durable, dao::errDiskIO,
     "file read error, lasting"},
    {dao::Operation_fichier::Lecture, dao::Panne::Disque_plein, dao::Duree::Durable, dao::errDiskFull,
     "full disk on read, lasting"},
    {dao::Operation_fichier::Ecriture, dao::Panne::Entree_sortie, dao::Duree::Durable, dao::errDiskIO,
     "file write error, lasting"},
    {dao::Operation_fichier::Ecriture, dao::Panne::Disque_plein, dao::Duree::Durable, dao::errDiskFull,
     "full disk on write, lasting"},
    {dao::Operation_fichier::Synchronisation, dao::Panne::Entree_sortie, dao::Duree::Durable, dao::errDiskIO,
     "file sync error, lasting"},
    {dao::Operation_fichier::Synchronisation, dao::Panne::Disque_plein, dao::Duree::Durable, dao::errDiskFull,
     "full disk on sync, lasting"},
    {dao::Operation_fichier::Troncature, dao::Panne::Entree_sortie, dao::Duree::Durable, dao::errDiskIO,
     "file truncation error, lasting"},
    {dao::Operation_fichier::Troncature, dao::Panne::Disque_plein, dao::Duree::Durable, dao::errDiskFull,
     "full disk on truncation, lasting"},
    Disque_disparu,
};

constexpr dao::Operation_fichier Sortes_d_operation[] = {
    dao::Operation_fichier::Lecture, dao::Operation_fichier::Ecriture, dao::Operation_fichier::Synchronisation,
    dao::Operation_fichier::Troncature, dao::Operation_fichier::Toute};

// The points of a sampled fault, among the `n` operations of its sort of a good run.
std::vector<long> Points(long n) {
    std::vector<long> p;
    if (n <= Points_par_faute)
        for (long i = 1; i <= n; ++i) p.push_back(i);
    else
        for (long i = 0; i < Points_par_faute; ++i) p.push_back(1 + i * (n - 1) / (Points_par_faute - 1));
    return p;
}

}  // namespace

// One kind of fault: made to happen at the `n`-th step (or operation of the file) from
// now, withdrawn at the end of the gesture.
struct Faute {
    std::string nom;
    long numero;
    std::function<void(long)> injecter;
    std::function<bool()> en_attente;
    std::function<void()> retirer;
    bool reads_too = true;  // a gesture that only reads meets it (the loop checks it reached the file)
    int max = 0;            // 0: the loop's own bound
    // A fault of the file tried at a few operations of this sort only (Points).
    std::optional<dao::Operation_fichier> echantillon = {};
};

std::vector<Faute> Fautes(int max_etapes) {
    std::vector<Faute> f;
    for (const Sorte& s : Sortes)
        f.push_back({s.nom, s.numero,
                     [s](long n) {
                         dao::Injecter_panne(static_cast<int>(n), s.panne, s.duree);
                         if (s.annulation) dao::Injecter_panne_annulation(1, s.panne);
                     },
                     [] { return dao::Panne_en_attente(); }, [] { dao::Retirer_panne(); },
                     s.panne != dao::Panne::Lecture_seule});
    // Under the engine: each write or sync of the file failing in turn, then the others
    // at a few points.
    auto sous_le_moteur = [&](const Panne_de_fichier& p, bool echantillon) {
        f.push_back({p.nom, p.numero, [p](long n) { dao::Injecter_panne_fichier(n, p.sorte, p.panne, p.duree); },
                     [] { return dao::Panne_fichier_en_attente(); }, [] { dao::Retirer_panne_fichier(); },
                     false /* a gesture that writes nothing meets none */, 4 * max_etapes,
                     echantillon ? std::optional(p.sorte) : std::nullopt});
    };
    for (const Panne_de_fichier& p : Pannes_de_fichier) sous_le_moteur(p, false);
    for (const Panne_de_fichier& p : Pannes_echantillonnees) sous_le_moteur(p, true);
    return f;
}

void Chaque_etape_du_geste_en_panne(const std::string& nom, forms::Headless& h, const std::function<void()>& remettre,
                                    const std::function<void(const Essai&)>& scenario, int max_etapes) {
    // A good run first: the operations of the file of each sort it makes.
    long comptes[std::size(Sortes_d_operation)] = {};
    std::string livre_bon;  // the book once the gesture is done
    {
        SCOPED_TRACE(nom + ", without a fault");
        remettre();
        bool joue = false;
        try {
            scenario([&](const Geste_en_panne& g) {
                joue = true;
                const std::size_t avant = h.boxes().size();
                dao::Compter_operations_fichier();
                g.geste();
                for (std::size_t i = 0; i < std::size(Sortes_d_operation); ++i)
                    comptes[i] = dao::Operations_fichier_comptees(Sortes_d_operation[i]);
                livre_bon = Contenu_du_livre();
                h.clear_answers();
                h.clear_scripts();
                EXPECT_FALSE(Une_erreur_dite(h, avant)) << "the gesture fails without a fault: " << Boites_depuis(h, avant);
            });
        } catch (const forms::Fin_programme&) {
            ADD_FAILURE() << "the program ended";
            return;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an error left the handler: " << e.what();
            return;
        }
        if (!joue) {
            ADD_FAILURE() << "the scenario made no gesture";
            return;
        }
        Verifier_quitter();
    }
    for (const Faute& s : Fautes(max_etapes)) {
        std::vector<long> points;
        long borne = s.max ? s.max : max_etapes;
        if (s.echantillon) {
            const auto i = std::find(std::begin(Sortes_d_operation), std::end(Sortes_d_operation), *s.echantillon) -
                           std::begin(Sortes_d_operation);
            points = Points(comptes[i]);
            borne += comptes[i];
        }
        std::size_t prochain = 0;
        bool termine = false;
        long etape = 0;
        while (!termine) {
            etape = prochain < points.size() ? points[prochain++] : etape + 1;
            if (etape >= borne) break;
            SCOPED_TRACE(nom + ", " + s.nom + " at step " + std::to_string(etape));
            remettre();
            bool joue = false;
            std::string sortie;
            try {
                scenario([&](const Geste_en_panne& g) {
                    joue = true;
                    const std::string saisie = g.saisie ? g.saisie() : std::string();
                    const std::string livre = Contenu_du_livre();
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
                    Verifier_apres_panne();
                    // The fault told, and nothing of the save in the book (or all of it, the
                    // fault met after it); or, the engine having got over the fault by itself
                    // (a read it made again, a setting it does without), nothing told and the
                    // gesture done as a good run does it, the window closed if it closes then.
                    const bool outre = g.passe_outre && g.passe_outre();
                    const std::string livre_apres = Contenu_du_livre();
                    const bool rien = livre_apres == livre, tout = livre_apres == livre_bon;
                    const bool dite = Une_erreur_dite(h, avant);
                    if (!dite && !outre) {
                        EXPECT_TRUE(tout) << "a fault met and not told, the save not whole: "
                                          << Premiere_difference(livre_bon, livre_apres);
                        if (!g.fenetre.Visible()) return;
                    } else {
                        EXPECT_TRUE(g.fenetre.Visible()) << "the window closed behind the clerk";
                        if (!outre) {
                            EXPECT_TRUE(Erreur_dite(h, avant, s.numero)) << "no \"Erreur N° " << s.numero
                                                                         << "\" told: " << Boites_depuis(h, avant);
                        }
                        EXPECT_TRUE(rien || tout) << "part of the failed save is in the book: "
                                                  << Premiere_difference(livre, livre_apres) << "; against the save whole: "
                                                  << Premiere_difference(livre_bon, livre_apres);
                        if (rien) {
                            EXPECT_FALSE(Un_succes_dit(h, avant))
                                << "a success told, nothing saved: " << Boites_depuis(h, avant);
                        }
                    }
                    if (g.saisie && dite) { EXPECT_EQ(g.saisie(), saisie) << "the typing was lost"; }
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
            EXPECT_GT(etape, 1) << nom << ", " << s.nom << ": the gesture never reached the database";
        }
    }
}

}  // namespace test_commun
