// The registers of earlier loans (F_Passif) and of pending files (F_Inst) on a
// book of 10 000 beneficiaries with 50 000 earlier loans and 50 000 pending
// files: opening each window lists every row with its beneficiary's names. Each
// beside its floor: the window's two queries on a raw connection of the program's
// settings, making the cell texts of its grid, checked cell by cell against the
// window's before the measure. Each pair measured in turns (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "loans/f_inst.h"
#include "loans/f_passif.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"
#include "store/etat.h"

namespace {

const bench::Grand_livre& Le_livre() {
    bench::Volumes v;
    v.agents = 10'000;
    v.depenses = 20'000;
    v.remb = 10'000;
    v.recettes = 1'000;
    v.transferts = 100;
    v.mois = 60;
    v.instances = 50'000;
    v.passif = 50'000;
    return bench::Livre_ouvert(v);
}

// A register's floor: its first and last dates (the period boxes and title), then its
// listing, on a raw connection of the program's settings, each row's cells made by the
// register's own floor.
class Registre_plancher {
public:
    Registre_plancher(const char* periode, const char* liste)
        : c_(Le_livre().base(), true), periode_(c_.Preparer(periode)), liste_(c_.Preparer(liste)) {}
    ~Registre_plancher() {
        sqlite3_finalize(periode_);
        sqlite3_finalize(liste_);
    }
    Registre_plancher(const Registre_plancher&) = delete;
    Registre_plancher& operator=(const Registre_plancher&) = delete;

    const bench::Cellules& cellules() const { return g_; }

protected:
    // The period, then `ligne(n)` for each row n (from 1) of the listing, which stands on it.
    template <class Ligne>
    void Lister(Ligne ligne) {
        if (sqlite3_step(periode_) == SQLITE_ROW) {
            premier_ = bench::Date_grille(sqlite3_column_text(periode_, 0), sqlite3_column_bytes(periode_, 0));
            dernier_ = bench::Date_grille(sqlite3_column_text(periode_, 1), sqlite3_column_bytes(periode_, 1));
            titre_ = "Période du " + premier_ + " au " + dernier_;
        }
        sqlite3_reset(periode_);
        g_.Vider(8);
        for (int64_t n = 1; sqlite3_step(liste_) == SQLITE_ROW; ++n) ligne(n);
        sqlite3_reset(liste_);
    }
    // Column c of the row: a date as the grids show it, a text trimmed after a blank.
    std::string Date(int c) const {
        return bench::Date_grille(sqlite3_column_text(liste_, c), sqlite3_column_bytes(liste_, c));
    }
    std::string Texte(int c) const {
        std::string s = " ";
        s += bench::Sans_blancs(sqlite3_column_text(liste_, c), sqlite3_column_bytes(liste_, c));
        return s;
    }

    bench::Connexion_brute c_;
    sqlite3_stmt* periode_;
    sqlite3_stmt* liste_;
    std::string premier_, dernier_, titre_;
    bench::Cellules g_;
};

// F_Passif's floor: every cell as the window writes it: the row's number, the date, the
// beneficiary's names and the object trimmed after a blank, each amount in its mask
// (nothing for 0 or below).
class Passif_plancher : public Registre_plancher {
public:
    Passif_plancher()
        : Registre_plancher("select min(Date) as D1, max(Date) as D2 from Passif",
                            "select P.Num, P.Date, P.Objet, P.Montant, P.Remb, P.Solde, A.Nom, A.Prenom from Passif as P"
                            " left join AGENTS as A on A.num = P.Num_Agent order by P.Date, P.Num") {}

    void operator()() {
        static const bench::Montant_rapide masque(forms::Masque_cumul);
        auto montant = [&](int c) {
            const double x = sqlite3_column_double(liste_, c);
            return x > 0 ? masque(x) : std::string();
        };
        Lister([&](int64_t n) {
            g_.Ajouter(bench::Nombre(n));
            g_.Ajouter(Date(1));
            g_.Ajouter(Texte(6));
            g_.Ajouter(Texte(7));
            g_.Ajouter(Texte(2));
            g_.Ajouter(montant(3));
            g_.Ajouter(montant(4));
            g_.Ajouter(montant(5));
        });
    }
};

void BM_Passif_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    {
        // The floor makes the window's cells, or the benchmark stops.
        loans::F_Passif f;
        f.Load();
        Passif_plancher plancher;
        plancher();
        const bool memes = bench::Memes_cellules(state, {&f.Grid1}, {&plancher.cellules()});
        f.Unload();
        if (!memes) return;
    }
    int64_t lignes = 0;
    bench::Comparer(
        state,
        [&] {
            loans::F_Passif f;
            f.Load();
            lignes = f.Liste.Nombre();
            f.Unload();
        },
        [] {
            auto plancher = std::make_shared<Passif_plancher>();
            return std::function<void()>([plancher] { (*plancher)(); });
        });
    if (lignes < 50'000) state.SkipWithError("the register is not listed whole");
    state.counters["lignes"] = static_cast<double>(lignes);
}
BENCHMARK(BM_Passif_ouverture)->Apply(bench::Comparaison);

// F_Inst's floor: every cell as the window writes it: the row's number, the two dates,
// the beneficiary's names and the object trimmed after a blank, the scale as Str writes a
// number, "OUI" for a file followed up.
class Instances_plancher : public Registre_plancher {
public:
    Instances_plancher()
        : Registre_plancher("SELECT min(Date), max(Date) FROM Instces WHERE suppr = 0",
                            "SELECT I.num, I.Date, I.objet, I.NB_P, I.date_tr, I.suite, A.Nom, A.Prenom"
                            " FROM Instces AS I LEFT JOIN AGENTS AS A ON A.num = I.num_agent"
                            " WHERE I.suppr = 0 ORDER BY I.Date, I.num") {}

    void operator()() {
        Lister([&](int64_t n) {
            g_.Ajouter(bench::Nombre(n));
            g_.Ajouter(Date(1));
            g_.Ajouter(Texte(6));
            g_.Ajouter(Texte(7));
            g_.Ajouter(Texte(2));
            g_.Ajouter(rt::Str(sqlite3_column_double(liste_, 3)));
            g_.Ajouter(Date(4));
            g_.Ajouter(sqlite3_column_int64(liste_, 5) == 1 ? "OUI" : "");
        });
    }
};

void BM_Instances_ouverture(benchmark::State& state) {
    Le_livre();
    forms::Headless h;
    {
        // The floor makes the window's cells, or the benchmark stops.
        loans::F_Inst f;
        f.Load();
        Instances_plancher plancher;
        plancher();
        const bool memes = bench::Memes_cellules(state, {&f.Grid1}, {&plancher.cellules()});
        f.Unload();
        if (!memes) return;
    }
    int64_t lignes = 0;
    bench::Comparer(
        state,
        [&] {
            loans::F_Inst f;
            f.Load();
            lignes = f.Liste.Nombre();
            f.Unload();
        },
        [] {
            auto plancher = std::make_shared<Instances_plancher>();
            return std::function<void()>([plancher] { (*plancher)(); });
        });
    if (lignes < 50'000) state.SkipWithError("the register is not listed whole");
    state.counters["lignes"] = static_cast<double>(lignes);
}
BENCHMARK(BM_Instances_ouverture)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
