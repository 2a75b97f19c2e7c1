// The start-up as the clerk meets it: a process from its launch until its main window has
// shown (tv_demarrage_mesure: main()'s work on the Qt face, then the window hidden once
// drawn), on a program folder that the clerk's last session quit. Each side is a whole
// process timed from outside (the wall time from its launch to its end, the CPU time the
// system counts for it), the two sides in turns:
//   - on an empty book, beside a bare Qt main window shown and drawn (tv_fenetre_nue);
//   - the same with the fonts' cache cold: each process of either side finds the system's
//     font configuration without a cache (tests/commun/polices_sans_cache.h) and a cache
//     folder of its own, empty, as the first start after the fonts changed finds it (and
//     every start of an account whose cache cannot be written);
//   - on the working book of a million expenses (benchmarks/livre/), beside the same
//     start-up on an empty book: a start-up that does not grow with the book;
//   - a whole session that changes nothing (start, main window, quit; no screen) on the
//     working book, beside the same on an empty book: a quit that finds its last copy
//     still the book's copies nothing.
// The counters are mesure.h's (cpu_ms, mur_ms, brut_*, ratios, charge), without a peak:
// the system counts a launched process's peak from the launcher's own.
//
// With TV_DEMARRAGE_DOSSIERS set, the two program folders are made there and kept
// (vide/, travail/), to start the same processes again by hand.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/fenetres.h"
#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "platform/forms/forms.h"
#include "shell/acces.h"
#include "shell/config.h"
#include "shell/form1.h"
#include "shell/note_de_sortie.h"
#include "store/base.h"
#include "store/etat.h"
#include "store/schema.h"
#include "tests/commun/dossiers_essai.h"
#include "tests/commun/polices_sans_cache.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Executable(const char* nom) { return fs::read_symlink("/proc/self/exe").parent_path() / nom; }

struct Mesure {
    double mur_ms = 0;
    double cpu_ms = 0;
};

// Runs the command to its end: its wall time and its CPU time (user and system).
Mesure Lancer(const std::vector<std::string>& commande) {
    std::vector<char*> argv;
    for (const std::string& a : commande) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("lancement impossible : " + commande[0]);
    posix_spawn_file_actions_destroy(&actions);
    int statut = 0;
    struct rusage ru {};
    if (wait4(pid, &statut, 0, &ru) != pid) throw std::runtime_error("attente impossible");
    const auto fin = std::chrono::steady_clock::now();
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
        throw std::runtime_error(commande[0] + " a fini en erreur (" + std::to_string(statut) + ")");
    Mesure m;
    m.mur_ms = std::chrono::duration<double, std::milli>(fin - debut).count();
    m.cpu_ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    return m;
}

double Mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A program folder as the clerk's has it after a session quit: its files, the book
// (`base`, or none: the start makes it from the template), and one start and quit of
// the program (no screen) before any measure. The session runs in a process of its own
// (this program started again with --preparer): the folder's lock is the process's
// until it ends.
int Session_de_preparation(const fs::path& dossier) {
    store::etat().Dossier_programme = dossier;
    forms::Headless h;
    app::Enregistrer_toutes_les_fenetres();
    shell::Form1 f{fs::path()};
    try {
        f.Show();
        h.answer(forms::vbYes);
        f.mnu_5.User_click();
    } catch (const forms::Fin_programme& e) {
        return e.code;
    }
    return 1;
}

fs::path Preparer_dossier(const fs::path& dossier, const fs::path* base) {
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    store::Creer_modele(dossier / "ZEM_00.MDB");
    shell::Ecrire_configuration(dossier / "ZEM_CFIG.CFG", -1,
                                {"COMITE DES OEUVRES SOCIALES", "DIRECTION", "", "", "", "", "", "", "", "", "", "", "",
                                 "", "", ""});
    shell::Ecrire_groupe_travail(dossier / "system.mdw", {"ADMIN", shell::Empreinte_code("Mesure1")});
    if (base) fs::copy_file(*base, dossier / "ZEM_BASE.MDB");
    Lancer({fs::read_symlink("/proc/self/exe").string(), "--preparer", dossier.string()});
    if (shell::Note_de_sortie::Lire(dossier).livre.vide())
        throw std::runtime_error("la session de préparation n'a pas quitté");
    return dossier;
}

// Where the folders are made: kept under $TV_DEMARRAGE_DOSSIERS, else removed at the end.
fs::path Racine() {
    if (const char* d = std::getenv("TV_DEMARRAGE_DOSSIERS"); d && *d) return d;
    static const test_commun::Dossier_jetable r("bench_demarrage_");
    return r.chemin();
}

const fs::path& Dossier_vide() {
    static const fs::path d = Preparer_dossier(Racine() / "vide", nullptr);
    return d;
}

const fs::path& Dossier_de_travail() {
    static const fs::path d = [] {
        const fs::path base = bench::Livre_de_travail().base();
        store::Fermer_base();
        return Preparer_dossier(Racine() / "travail", &base);
    }();
    return d;
}

// The program's processes beside the baseline's, in turns, after one of each unmeasured;
// `avant` (when given) runs before each process, outside its measure.
void Comparer_processus(benchmark::State& state, const std::vector<std::string>& programme,
                        const std::vector<std::string>& brut, const std::function<void()>& avant = {}) {
    auto lancer = [&](const std::vector<std::string>& commande) {
        if (avant) avant();
        return Lancer(commande);
    };
    lancer(programme);
    lancer(brut);
    std::vector<double> mur, cpu, brut_mur, brut_cpu;
    for (auto _ : state) {
        for (int i = 0; i < std::max(bench::Echantillons_minimum, 7); ++i) {
            const Mesure p = lancer(programme);
            const Mesure b = lancer(brut);
            mur.push_back(p.mur_ms);
            cpu.push_back(p.cpu_ms);
            brut_mur.push_back(b.mur_ms);
            brut_cpu.push_back(b.cpu_ms);
        }
        state.SetIterationTime(Mediane(mur) / 1e3);
    }
    state.counters["mur_ms"] = Mediane(mur);
    state.counters["cpu_ms"] = Mediane(cpu);
    state.counters["brut_mur_ms"] = Mediane(brut_mur);
    state.counters["brut_cpu_ms"] = Mediane(brut_cpu);
    state.counters["ratio_mur"] = Mediane(mur) / Mediane(brut_mur);
    state.counters["ratio_cpu"] = Mediane(cpu) / Mediane(brut_cpu);
    state.counters["min_mur_ms"] = *std::min_element(mur.begin(), mur.end());
    state.counters["brut_min_mur_ms"] = *std::min_element(brut_mur.begin(), brut_mur.end());
    state.counters["echantillons"] = static_cast<double>(mur.size());
    state.counters["charge"] = bench::Charge();
}

std::vector<std::string> Demarrage(const fs::path& dossier) {
    return {Executable("tv_demarrage_mesure").string(), dossier.string()};
}

void BM_Demarrage_livre_vide(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Comparer_processus(state, Demarrage(Dossier_vide()), {Executable("tv_fenetre_nue").string()});
}
BENCHMARK(BM_Demarrage_livre_vide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// An environment variable set for the time of a benchmark, as it was afterwards.
class Variable_du_banc {
public:
    Variable_du_banc(const char* nom, const std::string& valeur) : nom_(nom) {
        if (const char* v = std::getenv(nom)) avant_ = v;
        ::setenv(nom, valeur.c_str(), 1);
    }
    ~Variable_du_banc() {
        if (avant_)
            ::setenv(nom_, avant_->c_str(), 1);
        else
            ::unsetenv(nom_);
    }
    Variable_du_banc(const Variable_du_banc&) = delete;
    Variable_du_banc& operator=(const Variable_du_banc&) = delete;

private:
    const char* nom_;
    std::optional<std::string> avant_;
};

void BM_Demarrage_livre_vide_cache_froid(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::vector<std::string> programme = Demarrage(Dossier_vide());
    const fs::path polices = Racine() / "polices", cache = polices / "cache";
    fs::create_directories(polices);
    Variable_du_banc configuration(
        "FONTCONFIG_FILE", test_commun::Configuration_polices_sans_cache(polices / "fonts.conf", cache).string());
    Comparer_processus(state, programme, {Executable("tv_fenetre_nue").string()}, [&] {
        fs::remove_all(cache);
        fs::create_directories(cache);
    });
}
BENCHMARK(BM_Demarrage_livre_vide_cache_froid)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Demarrage_livre_de_travail(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Comparer_processus(state, Demarrage(Dossier_de_travail()), Demarrage(Dossier_vide()));
}
BENCHMARK(BM_Demarrage_livre_de_travail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A session that only shows the main window and quits (the start, the window, the quit
// answered; no screen), on the working book beside the same on an empty book: with the
// book as its last quit copied it, the quit copies nothing, and the session does not grow
// with the book.
void BM_Session_sans_changement_livre_de_travail(benchmark::State& state) {
    const std::string moi = fs::read_symlink("/proc/self/exe").string();
    Comparer_processus(state, {moi, "--preparer", Dossier_de_travail().string()},
                       {moi, "--preparer", Dossier_vide().string()});
}
BENCHMARK(BM_Session_sans_changement_livre_de_travail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--preparer") return Session_de_preparation(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
