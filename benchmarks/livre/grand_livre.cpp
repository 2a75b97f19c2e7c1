#include "benchmarks/livre/grand_livre.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/dao/brut.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/format.h"
#include "store/outils.h"
#include "store/schema.h"
#include "tests/commun/dossiers_essai.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

void Executer(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string m = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(m + " in " + sql);
    }
}

// `n` rows through one prepared statement; `lier` binds row i.
template <class Lier>
void Remplir(sqlite3* db, const char* sql, int n, Lier&& lier) {
    // No row asked, no statement: a bare model may lack the tables that the
    // program adds at its first open.
    if (n <= 0) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    for (int i = 0; i < n; ++i) {
        lier(st, i);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// Binds day `j` of the two years covered (from Premier_jour) as the database keeps
// a date at `i`, its month at `i` + 1 and, with `annee`, its year at `i` + 2; gives
// the year.
int Lier_jour(sqlite3_stmt* st, int i, int j, bool annee = true) {
    const auto d = std::chrono::year_month_day{std::chrono::sys_days{Premier_jour} + std::chrono::days{j}};
    char texte[16];
    std::snprintf(texte, sizeof texte, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    sqlite3_bind_text(st, i, texte, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, i + 1, static_cast<int>(unsigned(d.month())));
    if (annee) sqlite3_bind_int(st, i + 2, int(d.year()));
    return int(d.year());
}

// Where the books are made and kept: $TV_BENCH_LIVRES, or the build folder's.
fs::path Dossier_des_livres() {
    if (const char* d = std::getenv("TV_BENCH_LIVRES"); d && *d) return d;
    return TV_BENCH_LIVRES_DEFAUT;
}

// The working copies of programs that ended without removing them.
void Retirer_restes(const fs::path& livres) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(livres, ec)) {
        const std::string nom = e.path().filename().string();
        const std::string tete = "tv_bench_livre_";
        if (nom.rfind(tete, 0) == 0) {
            const long pid = std::atol(nom.c_str() + tete.size());
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        } else if (nom.size() > 5 && nom.ends_with(".part")) {
            const long pid = std::atol(nom.c_str() + 6);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove(e.path(), ec);
        }
    }
}

// What makes a book: the generator's version, the volumes and the schema of a new
// book once opened (its text as the file holds it). Written in hexadecimal.
constexpr int Version_generateur = 2;

std::string Cle_du_livre(const Volumes& v, const fs::path& modele) {
    std::string texte = std::to_string(Version_generateur) + v.schema;
    for (long x : {long(v.chapitres), long(v.articles_par_chapitre), long(v.agents), long(v.depenses),
                   long(v.depenses_mandatees), long(v.toutes_natures), long(v.remb), long(v.recettes),
                   long(v.transferts), long(v.mois), long(v.instances), long(v.passif), long(v.produits),
                   long(v.entrees_stock), long(v.fournisseurs)})
        texte += "," + std::to_string(x);
    // Volumes added since are named only when they are asked for: the books made
    // before them keep their name.
    if (v.remb_coop > 0) texte += ",remb_coop=" + std::to_string(v.remb_coop);
    sqlite3* db = Ouvrir_brut(modele, true);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY type, name", -1, &st, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 3; ++c)
                if (const unsigned char* t = sqlite3_column_text(st, c)) texte += reinterpret_cast<const char*>(t);
    sqlite3_finalize(st);
    sqlite3_close(db);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : texte) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

void Ecrire_boutique(sqlite3* db, const Volumes& v);
void Ecrire_remb_coop(sqlite3* db, const Volumes& v);

// A schema kept in store/formats, by name.
const store::Schema_publie& Schema_publie(const std::string& nom) {
    for (const store::Schema_publie& s : store::Schemas_publies())
        if (s.nom == nom) return s;
    throw std::invalid_argument("no schema kept under the name " + nom);
}

// The account of beneficiary i as registration writes it: the typed number (its digits,
// which N_CCP holds as a number), its key beside it in clef.
std::string Compte_ccp(int i) { return std::to_string(1000000 + i); }

// Chapters, articles and beneficiaries as the program's layer writes them (the same
// rows, in the same order).
void Ecrire_references(sqlite3* db, const Volumes& v) {
    sqlite3_stmt* ch = nullptr;
    sqlite3_stmt* ar = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO Chapitres (code, libelle, a_Libelle) VALUES (?, 'Chapitre', 'باب')", -1, &ch,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO Articles (code, Rubrique, libelle, a_Libelle, Num_Chapitre) "
                           "VALUES (?, 'R', 'Article', 'مادة', ?)",
                           -1, &ar, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (int c = 1; c <= v.chapitres; ++c) {
        const std::string code = std::to_string(100 + c);
        sqlite3_bind_text(ch, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(ch) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(ch);
        const int64_t num_ch = sqlite3_last_insert_rowid(db);
        for (int a = 1; a <= v.articles_par_chapitre; ++a) {
            const std::string code_ar = std::to_string(1000 + (c - 1) * v.articles_par_chapitre + a);
            sqlite3_bind_text(ar, 1, code_ar.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(ar, 2, num_ch);
            if (sqlite3_step(ar) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_reset(ar);
        }
    }
    sqlite3_finalize(ch);
    sqlite3_finalize(ar);
    Remplir(db, "INSERT INTO AGENTS (Nom, Prenom, ccp, N_CCP, clef) VALUES (?, 'Mohamed', ?, ?, ?)", v.agents,
            [](sqlite3_stmt* st, int i) {
                const std::string nom = "AGENT" + std::to_string(i + 1);
                const std::string ccp = Compte_ccp(i + 1);
                const std::string clef = store::Cle_CCP(ccp);
                sqlite3_bind_text(st, 1, nom.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, ccp.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 3, 1000000 + i + 1);
                sqlite3_bind_text(st, 4, clef.c_str(), -1, SQLITE_TRANSIENT);
            });
}

}  // namespace

Grand_livre::Grand_livre(const Volumes& v) : volumes_(v) {
    const fs::path livres = Dossier_des_livres();
    fs::create_directories(livres);
    Retirer_restes(livres);
    // Named after the process, for Retirer_restes, and made as mkdtemp makes them: a
    // process of the same number elsewhere (another pid namespace) never holds it.
    dossier_ = test_commun::Creer_dossier_unique(livres, "tv_bench_livre_" + std::to_string(::getpid()) + "_");
    if (v.schema.empty()) {
        store::Creer_modele(base());
        // What the first open adds (tables, indexes, the running balances) belongs to
        // the book's schema too.
        Ouvrir();
        store::Fermer_base();
    } else {
        store::Creer_livre_de(Schema_publie(v.schema), base().string());
    }

    // A book of the same volumes and the same schema is made once and kept beside
    // the others; each program works on a copy of it.
    const fs::path garde = livres / ("livre_" + Cle_du_livre(v, base()) + ".MDB");
    if (fs::exists(garde)) {
        fs::copy_file(garde, base(), fs::copy_options::overwrite_existing);
        Lire_articles();
        return;
    }

    if (!v.schema.empty()) {
        // An earlier release's book: nothing of it through the program, whose open
        // would bring it up to date.
        sqlite3* db = Ouvrir_brut(base());
        Executer(db, "BEGIN");
        Ecrire_references(db, v);
        Executer(db, "COMMIT");
        sqlite3_close(db);
    } else {
    // Chapters, articles and agents through the program's layer (their text keys are
    // ordered by its own collation).
    Ouvrir();
    store::Etat& e = store::etat();
    {
        dao::Transaction t(e.Espace_travail);
        for (int c = 1; c <= v.chapitres; ++c) {
            dao::Recordset& ch = e.Table_chapitres;
            ch.AddNew();
            ch("code") = std::to_string(100 + c);
            ch("libelle") = "Chapitre";
            ch("a_Libelle") = "باب";
            ch.Update();
            const int64_t num_ch = ch("num").Long();
            for (int a = 1; a <= v.articles_par_chapitre; ++a) {
                dao::Recordset& ar = e.Table_articles;
                ar.AddNew();
                ar("code") = std::to_string(1000 + (c - 1) * v.articles_par_chapitre + a);
                ar("Rubrique") = "R";
                ar("libelle") = "Article";
                ar("a_Libelle") = "مادة";
                ar("Num_Chapitre") = dao::Variant(num_ch);
                ar.Update();
            }
        }
        dao::Recordset& ag = e.Table_agents;
        for (int i = 1; i <= v.agents; ++i) {
            ag.AddNew();
            ag("Nom") = "AGENT" + std::to_string(i);
            ag("Prenom") = "Mohamed";
            ag("ccp") = Compte_ccp(i);
            ag("N_CCP") = 1000000 + i;
            ag("clef") = store::Cle_CCP(Compte_ccp(i));
            ag.Update();
        }
        t.Valider();
    }
    store::Fermer_base();
    }
    Lire_articles();

    sqlite3* db = Ouvrir_brut(base());
    Executer(db, "BEGIN");
    Ecrire_mouvements(db, v, articles_, chapitres_);
    Ecrire_boutique(db, v);
    Ecrire_remb_coop(db, v);
    Executer(db, "COMMIT");
    sqlite3_close(db);

    // Kept whole or not at all: written under another name, then renamed.
    const fs::path provisoire = dossier_ / "livre.part";
    fs::copy_file(base(), provisoire, fs::copy_options::overwrite_existing);
    fs::rename(provisoire, garde);
}

void Grand_livre::Lire_articles() {
    articles_.clear();
    chapitres_.clear();
    sqlite3* db = Ouvrir_brut(base(), true);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT num, Num_Chapitre FROM Articles ORDER BY num", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("Articles");
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        articles_.push_back(sqlite3_column_int64(st, 0));
        chapitres_.push_back(sqlite3_column_int64(st, 1));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void Ecrire_mouvements(sqlite3* db, const Volumes& v, const std::vector<int64_t>& articles,
                       const std::vector<int64_t>& chapitres) {
    std::mt19937 gen(7);
    const int nb_articles = static_cast<int>(articles.size());
    std::uniform_int_distribution<int> article(0, nb_articles - 1);
    std::uniform_int_distribution<int> agent(1, v.agents > 0 ? v.agents : 1);
    std::uniform_int_distribution<int> centimes(100, 500000);
    std::uniform_int_distribution<int> jour(0, Jours_couverts - 1);
    std::uniform_int_distribution<int> sur_cent(0, 99);
    auto un_montant = [&] { return centimes(gen) / 100.0; };
    auto un_article = [&] { return articles[article(gen)]; };
    // Binds a date of the two years covered as the database keeps it, with its
    // month and year, at `i`, `i` + 1 and `i` + 2.
    auto lier_date = [&](sqlite3_stmt* st, int i) { Lier_jour(st, i, jour(gen)); };
    // Kinds as a fund's book holds them: loans, aids, operating expenses and
    // cooperative sales.
    auto une_nature = [&] {
        const int p = sur_cent(gen);
        return p < 40 ? 2 : p < 70 ? 1 : p < 90 ? 3 : 21;
    };

    // The first `depenses_mandatees` expenses are on slips of 40 lines.
    constexpr int Lignes_par_bordereau = 40;
    auto bordereau = [&](sqlite3_stmt* st, int i, int colonne) {
        const int b = i < v.depenses_mandatees ? 1 + i / Lignes_par_bordereau : -1;
        sqlite3_bind_int64(st, colonne, b);
        sqlite3_bind_int64(st, colonne + 1, b > 0 ? b : 0);
    };
    if (v.mois > 0) {
        // Row i of n falls in month i * mois / n, on a day drawn from 1 to 28;
        // binds Date, MM and AA at 1, 2, 3 and the fiscal year at `exercice`.
        std::uniform_int_distribution<int> jour(1, 28), tirage(0, 19);
        auto date = [&](sqlite3_stmt* st, int i, int n, int exercice) {
            const int m = static_cast<int>(static_cast<int64_t>(i) * v.mois / n);
            const int annee = 2021 + m / 12, mois = 1 + m % 12;
            char texte[32];
            std::snprintf(texte, sizeof texte, "%04d-%02d-%02d", annee, mois, jour(gen));
            sqlite3_bind_text(st, 1, texte, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 2, mois);
            sqlite3_bind_int(st, 3, annee);
            sqlite3_bind_int(st, exercice, annee);
        };
        Remplir(db,
                "INSERT INTO Depenses (Date, MM, AA, exercice, Num_Article, num_agent, montant, Type_Dep, num_bord, Page) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                v.depenses, [&](sqlite3_stmt* st, int i) {
                    date(st, i, v.depenses, 4);
                    const int t = tirage(gen);
                    const bool cooperative = t >= 18;
                    sqlite3_bind_int64(st, 5, cooperative ? -1 : un_article());
                    sqlite3_bind_int64(st, 6, t >= 15 && t < 18 ? -1 : agent(gen));
                    sqlite3_bind_double(st, 7, un_montant());
                    sqlite3_bind_int(st, 8, t < 10 ? 2 : t < 15 ? 1 : t < 18 ? 3 : 21);
                    bordereau(st, i, 9);
                });
        Remplir(db,
                "INSERT INTO Remb (Date, MM, AA, exercice, Num_Article, num_agent, montant, Num_Depense) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                v.remb, [&](sqlite3_stmt* st, int i) {
                    date(st, i, v.remb, 4);
                    const bool cooperative = tirage(gen) < 2;
                    sqlite3_bind_int64(st, 5, cooperative ? -1 : un_article());
                    sqlite3_bind_int64(st, 6, agent(gen));
                    sqlite3_bind_double(st, 7, un_montant());
                    sqlite3_bind_int(st, 8, cooperative ? 21 : -1);
                });
        Remplir(db, "INSERT INTO Recettes (Date, MM, AA, exercice, Num_Article, montant) VALUES (?, ?, ?, ?, ?, ?)",
                v.recettes, [&](sqlite3_stmt* st, int i) {
                    date(st, i, v.recettes, 4);
                    sqlite3_bind_int64(st, 5, un_article());
                    sqlite3_bind_double(st, 6, un_montant());
                });
        Remplir(db,
                "INSERT INTO Transf (Date, MM, AA, exercice, art_source, montant, art_Dest) VALUES (?, ?, ?, ?, ?, ?, ?)",
                v.transferts, [&](sqlite3_stmt* st, int i) {
                    date(st, i, v.transferts, 4);
                    sqlite3_bind_int64(st, 5, un_article());
                    sqlite3_bind_double(st, 6, un_montant());
                    sqlite3_bind_int64(st, 7, un_article());
                });
    } else {
        // The book the budget benchmarks measure: two years of movements.
        Remplir(db,
                "INSERT INTO Depenses (Date, MM, AA, Num_Chapitre, Num_Article, num_agent, montant, Type_Dep, exercice,"
                " num_bord, Page) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2025, ?, ?)",
                v.depenses, [&](sqlite3_stmt* st, int i) {
                    lier_date(st, 1);
                    const int a = article(gen);
                    const int nature = v.toutes_natures ? une_nature() : 2;
                    sqlite3_bind_int64(st, 4, chapitres[a]);
                    sqlite3_bind_int64(st, 5, articles[a]);
                    sqlite3_bind_int64(st, 6, nature == 3 ? -1 : agent(gen));
                    sqlite3_bind_double(st, 7, un_montant());
                    sqlite3_bind_int(st, 8, nature);
                    bordereau(st, i, 9);
                });
        int64_t premiere_depense = 0;
        {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT min(num) FROM Depenses", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) premiere_depense = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        std::uniform_int_distribution<int> depense(0, v.depenses > 0 ? v.depenses - 1 : 0);
        // Half the repayments were imported (no article, no loan), half typed
        // against a loan and its article.
        Remplir(db,
                "INSERT INTO Remb (Date, MM, AA, Num_Article, num_agent, montant, Num_Depense, exercice) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, 2025)",
                v.remb, [&](sqlite3_stmt* st, int i) {
                    lier_date(st, 1);
                    const bool importe = i % 2 == 0;
                    sqlite3_bind_int64(st, 4, importe ? -1 : articles[article(gen)]);
                    sqlite3_bind_int64(st, 5, agent(gen));
                    sqlite3_bind_double(st, 6, un_montant());
                    sqlite3_bind_int64(st, 7, importe ? -1 : premiere_depense + depense(gen));
                });
        Remplir(db, "INSERT INTO Recettes (Date, MM, AA, Num_Article, montant, exercice) VALUES (?, ?, ?, ?, ?, 2025)",
                v.recettes, [&](sqlite3_stmt* st, int) {
                    lier_date(st, 1);
                    sqlite3_bind_int64(st, 4, articles[article(gen)]);
                    sqlite3_bind_double(st, 5, un_montant());
                });
        Remplir(db,
                "INSERT INTO Transf (Date, MM, AA, art_source, montant, art_Dest, exercice) "
                "VALUES (?, ?, ?, ?, ?, ?, 2025)",
                v.transferts, [&](sqlite3_stmt* st, int) {
                    lier_date(st, 1);
                    sqlite3_bind_int64(st, 4, articles[article(gen)]);
                    sqlite3_bind_double(st, 5, un_montant());
                    sqlite3_bind_int64(st, 6, articles[article(gen)]);
                });
    }
    Remplir(db,
            "INSERT INTO Bordereaux (num, ordre, num_txt, Date, JJ, MM, AA, Nbre, notif) "
            "VALUES (?, ?, '1', '2025-01-20', 20, 1, 2025, ?, 1)",
            (v.depenses_mandatees + Lignes_par_bordereau - 1) / Lignes_par_bordereau, [&](sqlite3_stmt* st, int i) {
                sqlite3_bind_int64(st, 1, i + 1);
                sqlite3_bind_int64(st, 2, i + 1);
                sqlite3_bind_int64(st, 3, std::min(Lignes_par_bordereau, v.depenses_mandatees - i * Lignes_par_bordereau));
            });
    Remplir(db,
            "INSERT INTO Instces (num_agent, Date, MM, AA, objet, NB_P, date_tr, exercice, N_Article, suite) "
            "VALUES (?, '2025-01-10', 1, 2025, 'Dossier', 2, '2025-01-20', 2025, ?, ?)",
            v.instances, [&](sqlite3_stmt* st, int i) {
                sqlite3_bind_int64(st, 1, agent(gen));
                sqlite3_bind_int64(st, 2, un_article());
                sqlite3_bind_int(st, 3, i % 2);
            });
    Remplir(db,
            "INSERT INTO Passif (Num, Num_Agent, Date, N_Article, Objet, Montant, Remb, Solde) "
            "VALUES (?, ?, '2015-06-01', ?, 'Prêt antérieur', ?, 0, 0)",
            v.passif, [&](sqlite3_stmt* st, int i) {
                sqlite3_bind_int64(st, 1, i + 1);
                sqlite3_bind_int64(st, 2, agent(gen));
                sqlite3_bind_int64(st, 3, un_article());
                sqlite3_bind_double(st, 4, un_montant());
            });
}

namespace {

// The shop's rows: products, suppliers, purchase lines; the cooperative sales
// given a product and a quantity.
void Ecrire_boutique(sqlite3* db, const Volumes& v) {
    if (v.produits <= 0) return;
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> produit(1, v.produits), quantite(1, 5), jour(0, Jours_couverts - 1);
    std::uniform_int_distribution<int> fournisseur(1, v.fournisseurs > 0 ? v.fournisseurs : 1), sur_vingt(0, 19);
    Remplir(db,
            "INSERT INTO Produits (num, code, denom, a_denom, unite, a_unite, cout, PV, PV2, stock_alerte, "
            "Stock_actuel, flag_hist) VALUES (?, ?, ?, '', 'U', 'وحـدة', 10, 12, 12, 0, 0, 0)",
            v.produits, [&](sqlite3_stmt* st, int i) {
                const std::string code = "P" + std::to_string(100000 + i);
                const std::string denom = "Produit " + std::to_string(100000 + (i * 7919) % v.produits);
                sqlite3_bind_int64(st, 1, i + 1);
                sqlite3_bind_text(st, 2, code.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, denom.c_str(), -1, SQLITE_TRANSIENT);
            });
    Remplir(db, "INSERT INTO Fournisseurs (num, code, Nom, Prenom, Obs, Arch) VALUES (?, 'F', ?, 'Ali', ' ', 0)",
            v.fournisseurs, [&](sqlite3_stmt* st, int i) {
                const std::string nom = "FOURNISSEUR" + std::to_string(i + 1);
                sqlite3_bind_int64(st, 1, i + 1);
                sqlite3_bind_text(st, 2, nom.c_str(), -1, SQLITE_TRANSIENT);
            });
    Remplir(db,
            "INSERT INTO MVM_STOCK (Date, MM, num_produit, Num_Fourniss, entree, PU, contrepartie, flag_fact, "
            "Num_Fact, Flag_Hist) VALUES (?, ?, ?, ?, ?, 9.5, ?, 0, 0, 0)",
            v.entrees_stock, [&](sqlite3_stmt* st, int) {
                Lier_jour(st, 1, jour(gen), false);
                sqlite3_bind_int64(st, 3, produit(gen));
                sqlite3_bind_int64(st, 4, fournisseur(gen));
                sqlite3_bind_double(st, 5, 5 * quantite(gen));
                sqlite3_bind_int(st, 6, sur_vingt(gen) == 0 ? 3 : 1);
            });
    // Every cooperative sale names a product: the product and quantity follow
    // from its key, so no draw of the other rows moves.
    const std::string ventes = "UPDATE Depenses SET num_produit = 1 + (num * 7) % " + std::to_string(v.produits) +
                               ", sortie = 1 + num % 5 WHERE Type_Dep = 21";
    Executer(db, ventes.c_str());
}

// The repayments of cooperative purchases, as the card records them (no article,
// 21 for their expense, the way paid in Num_cheque).
void Ecrire_remb_coop(sqlite3* db, const Volumes& v) {
    std::mt19937 gen(13);
    std::uniform_int_distribution<int> agent(1, v.agents > 0 ? v.agents : 1), centimes(500, 50000),
        jour(0, Jours_couverts - 1), mode(0, 3);
    Remplir(db,
            "INSERT INTO Remb (Date, MM, AA, montant, num_agent, Num_Depense, Num_Article, Num_cheque, exercice) "
            "VALUES (?, ?, ?, ?, ?, 21, -1, ?, ?)",
            v.remb_coop, [&](sqlite3_stmt* st, int) {
                sqlite3_bind_int(st, 7, Lier_jour(st, 1, jour(gen)));
                sqlite3_bind_double(st, 4, centimes(gen) / 100.0);
                sqlite3_bind_int64(st, 5, agent(gen));
                sqlite3_bind_text(st, 6, mode(gen) == 0 ? "Chèque" : "Espèces", -1, SQLITE_STATIC);
            });
}

}  // namespace

Grand_livre::~Grand_livre() {
    store::Etat& e = store::etat();
    if (e.Chemin_base == base().string()) {
        store::Fermer_base();
        e.Espace_travail.Close();
    }
    std::error_code ec;
    fs::remove_all(dossier_, ec);
}

void Grand_livre::Ouvrir() const {
    store::Etat& e = store::etat();
    e.Dossier_programme = dossier_;
    e.Chemin_base = base().string();
    if (!e.Espace_travail.IsSet()) e.Espace_travail = dao::DBEngine::CreateWorkspace("Special", "ADMIN", "");
    store::Ouvrir_base();
}

const Grand_livre& Livre_d_un_million() {
    static const Grand_livre livre{Volumes{}};
    return livre;
}

const Grand_livre& Livre_ouvert(const Volumes& v) {
    static const Grand_livre& livre = [&v]() -> const Grand_livre& {
        static const Grand_livre l{v};
        l.Ouvrir();
        return l;
    }();
    if (!(livre.volumes() == v)) throw std::logic_error("a program measures one book: other volumes asked for");
    return livre;
}

Volumes Volumes_de_travail() {
    Volumes v;
    v.agents = 10'000;
    v.mois = 60;
    v.instances = 10'000;
    v.passif = 5'000;
    return v;
}

const Grand_livre& Livre_de_travail() { return Livre_ouvert(Volumes_de_travail()); }

const Grand_livre& Livre_de_travail_ancien() {
    static const Grand_livre livre{[] {
        Volumes v = Volumes_de_travail();
        v.schema = store::Schemas_publies().front().nom;
        return v;
    }()};
    return livre;
}

sqlite3* Ouvrir_brut(const std::filesystem::path& base, bool lecture_seule) {
    sqlite3* db = nullptr;
    // Opened as the program opens its own (platform/dao/connections.cpp): the connection
    // used by one thread at a time, without the engine's lock around every call.
    const int drapeaux = (lecture_seule ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(base.string().c_str(), &db, drapeaux, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("open " + base.string());
    }
    // The program's connection settings (lock wait, page cache, statement journals,
    // its collation and query functions, which the book's triggers call).
    dao::Regler_connexion(db);
    return db;
}

Connexion_brute::Connexion_brute(const std::filesystem::path& base, bool lecture_seule)
    : db(Ouvrir_brut(base, lecture_seule)) {}

Connexion_brute::~Connexion_brute() { sqlite3_close(db); }

sqlite3_stmt* Connexion_brute::Preparer(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

void Connexion_brute::Executer(const char* sql) const {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

void Lire_tout(sqlite3_stmt* st) {
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    sqlite3_reset(st);
}

}  // namespace bench
