// The double-debit check (Dble_Pr) of one year on the working book (200 000
// repayments over five years, 10 000 beneficiaries): the year's repayments read in
// month and beneficiary order, those recorded twice listed. Beside it the window's
// floor: the same query with the same year on a raw connection of the program's
// settings, each row's month and beneficiary compared with the next, and the cells of
// the rows listed made as the grid shows them (the benchmark stops when one differs
// from the window's grid), measured in turns (benchmarks/livre/mesure.h).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>

#include "benchmarks/livre/cellules.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "ccp/dble_pr.h"
#include "platform/forms/forms.h"
#include "platform/runtime/nombres.h"

namespace {

// The window's work on a raw connection: every repayment of the year read once, in
// the window's order; the values of the one before kept (in buffers used again) until
// the next tells whether it is listed; the cells of those listed made.
class Plancher {
public:
    explicit Plancher(const bench::Grand_livre& livre) : c_(livre.base(), true) {
        st_ = c_.Preparer(
            "select Remb.num, Remb.num_agent, Remb.MM, Remb.montant, Remb.Date, Remb.Num_cheque, "
            "Agents.num as a_num, Agents.N_CCP, Agents.Nom, Agents.Prenom "
            "from Remb left join Agents on Agents.num = Remb.num_agent "
            "where Remb.AA = ? and (Remb.Num_Depense is null or Remb.Num_Depense <> 21) "
            "order by Remb.MM, Remb.num_agent, Remb.Date, Remb.num");
    }
    ~Plancher() { sqlite3_finalize(st_); }
    Plancher(const Plancher&) = delete;
    Plancher& operator=(const Plancher&) = delete;

    void operator()() {
        g_.Vider(6);
        sqlite3_bind_int(st_, 1, 2025);
        Ligne avant, courante;
        bool premiere = true;
        int n = 0;
        while (sqlite3_step(st_) == SQLITE_ROW) {
            courante.Lire(st_);
            if (!premiere && avant.mois == courante.mois && avant.agent == courante.agent) {
                g_.Ajouter(bench::Nombre(++n));
                g_.Ajouter(avant.trouve ? " " + rt::Nombre_texte(avant.ccp) + " " : std::string());
                g_.Ajouter(avant.trouve ? " " + avant.nom + "  " + avant.prenom : std::string());
                static const bench::Montant_rapide masque(forms::Masque_cellule);
                g_.Ajouter(masque(avant.montant));
                g_.Ajouter(avant.date);
                g_.Ajouter(" " + avant.objet);
            }
            std::swap(avant, courante);
            premiere = false;
        }
        sqlite3_reset(st_);
    }

    const bench::Cellules& cellules() const { return g_; }

private:
    struct Ligne {
        int64_t mois = 0, agent = 0;
        bool trouve = false;
        double ccp = 0, montant = 0;
        std::string nom, prenom, date, objet;

        void Lire(sqlite3_stmt* st) {
            agent = sqlite3_column_int64(st, 1);
            mois = sqlite3_column_int64(st, 2);
            montant = sqlite3_column_double(st, 3);
            date = bench::Date_grille(sqlite3_column_text(st, 4), sqlite3_column_bytes(st, 4));
            Copier(objet, sqlite3_column_text(st, 5), sqlite3_column_bytes(st, 5), false);
            trouve = sqlite3_column_type(st, 6) != SQLITE_NULL;
            if (trouve) {
                ccp = sqlite3_column_double(st, 7);
                Copier(nom, sqlite3_column_text(st, 8), sqlite3_column_bytes(st, 8), true);
                Copier(prenom, sqlite3_column_text(st, 9), sqlite3_column_bytes(st, 9), true);
            }
        }
        static void Copier(std::string& s, const unsigned char* t, int n, bool sans_blancs) {
            if (sans_blancs) {
                s.assign(bench::Sans_blancs(t, n));
            } else {
                s.assign(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")), t ? n : 0);
            }
        }
    };

    bench::Connexion_brute c_;
    sqlite3_stmt* st_ = nullptr;
    bench::Cellules g_;
};

void BM_Dble_Pr_une_annee(benchmark::State& state) {
    const bench::Grand_livre& livre = bench::Livre_de_travail();
    forms::Headless h;
    auto chercher = [](ccp::Dble_Pr& f) {
        f.Load();
        f.Text1.Text("2025");
        f.Valider_annee();
    };
    {
        // The floor makes the window's cells, or the benchmark stops.
        ccp::Dble_Pr f;
        chercher(f);
        Plancher plancher(livre);
        plancher();
        const bool memes = bench::Memes_cellules(state, {&f.Grid1}, {&plancher.cellules()});
        f.Unload();
        if (!memes) return;
    }
    int64_t lignes = 0;
    bench::Comparer(
        state,
        [&] {
            ccp::Dble_Pr f;
            chercher(f);
            lignes = f.Liste.Nombre();
            f.Unload();
        },
        [&] {
            auto plancher = std::make_shared<Plancher>(livre);
            return std::function<void()>([plancher] { (*plancher)(); });
        });
    state.counters["doubles"] = static_cast<double>(lignes);
}
BENCHMARK(BM_Dble_Pr_une_annee)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
