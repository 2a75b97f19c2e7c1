#include "benchmarks/livre/mesure.h"

#include "platform/runtime/memoire.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace {

// Every benchmark process takes its memory as the program does from its start
// (app/main.cpp), its baselines included.
[[maybe_unused]] const bool allocation_reglee = (rt::Regler_allocation(), true);

double Ligne_status_mo(const char* cle) {
    std::ifstream f("/proc/self/status");
    std::string ligne;
    const std::string tete = std::string(cle) + ":";
    while (std::getline(f, ligne))
        if (ligne.rfind(tete, 0) == 0) return std::stod(ligne.substr(tete.size())) / 1024.0;  // kB
    return 0;
}

double Maintenant_ms(clockid_t horloge) {
    struct timespec t;
    ::clock_gettime(horloge, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Mediane(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

double Resident_mo() { return Ligne_status_mo("VmRSS"); }
double Pic_mo() { return Ligne_status_mo("VmHWM"); }

void Remettre_pic() {
    // Writing 5 to clear_refs brings the peak back to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

Temps Chronometrer(const std::function<void()>& f) {
    const double cpu = Maintenant_ms(CLOCK_PROCESS_CPUTIME_ID), mur = Maintenant_ms(CLOCK_MONOTONIC);
    f();
    return {Maintenant_ms(CLOCK_PROCESS_CPUTIME_ID) - cpu, Maintenant_ms(CLOCK_MONOTONIC) - mur};
}

double Charge() {
    std::ifstream f("/proc/loadavg");
    double une_minute = 0;
    f >> une_minute;
    return une_minute;
}

namespace {

// Samples of one work: CPU and wall times.
struct Serie {
    std::vector<double> cpu, mur;
    void Ajouter(const Temps& t) {
        cpu.push_back(t.cpu_ms);
        mur.push_back(t.mur_ms);
    }
    double Total_mur() const {
        double s = 0;
        for (double m : mur) s += m;
        return s;
    }
};

// The samples each median takes at least: Echantillons_minimum, or more when
// TV_BENCH_ECHANTILLONS asks for them (7 pairs on a busy machine).
std::size_t Echantillons() {
    static const std::size_t n = [] {
        const char* v = std::getenv("TV_BENCH_ECHANTILLONS");
        const int demande = v ? std::atoi(v) : 0;
        return static_cast<std::size_t>(std::max(Echantillons_minimum, demande));
    }();
    return n;
}

bool Assez(const Serie& s) { return s.mur.size() >= Echantillons() && s.Total_mur() >= Duree_minimum_ms; }

// The program's peak memory: its work run once after the memory freed so far went
// back to the system and the peak was brought down to the present.
double Mesurer_pic(const std::function<void()>& programme, const std::function<void()>& avant) {
    ::malloc_trim(0);
    if (avant) avant();
    Remettre_pic();
    programme();
    return Pic_mo();
}

void Publier(benchmark::State& state, const Serie& p, const Serie* b, double pic) {
    const double c = Mediane(p.cpu), m = Mediane(p.mur);
    state.counters["cpu_ms"] = c;
    state.counters["mur_ms"] = m;
    if (b) {
        const double bc = Mediane(b->cpu), bm = Mediane(b->mur);
        state.counters["brut_cpu_ms"] = bc;
        state.counters["brut_mur_ms"] = bm;
        state.counters["ratio_cpu"] = bc > 0 ? c / bc : 0;
        state.counters["ratio_mur"] = bm > 0 ? m / bm : 0;
        const double pc = *std::min_element(p.cpu.begin(), p.cpu.end());
        const double bp = *std::min_element(b->cpu.begin(), b->cpu.end());
        state.counters["min_cpu_ms"] = pc;
        state.counters["brut_min_cpu_ms"] = bp;
        state.counters["ratio_min_cpu"] = bp > 0 ? pc / bp : 0;
    }
    state.counters["pic_mo"] = pic;
    state.counters["echantillons"] = static_cast<double>(p.mur.size());
    state.counters["charge"] = Charge();
}

}  // namespace

void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<std::function<void()>()>& preparer_brut) {
    Comparer(state, programme, preparer_brut, {});
}

void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<std::function<void()>()>& preparer_brut, const std::function<void()>& avant) {
    // One setting-up before every work, whichever side runs it.
    Comparer(state, programme, avant, [&]() -> Travail_brut { return {preparer_brut(), avant}; });
}

void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<void()>& avant_programme, const std::function<Travail_brut()>& preparer_brut) {
    auto une_fois = [](const std::function<void()>& f, const std::function<void()>& avant) {
        if (avant) avant();
        return Chronometrer(f);
    };
    // Once to warm the caches, once for the memory, before the baseline exists.
    une_fois(programme, avant_programme);
    const double pic = Mesurer_pic(programme, avant_programme);
    Serie p, b;
    {
        const Travail_brut brut = preparer_brut();
        une_fois(brut.travail, brut.avant);
        for (auto _ : state) {
            // The two works in turn, each sample of one beside the other's.
            while (!Assez(p)) {
                p.Ajouter(une_fois(programme, avant_programme));
                b.Ajouter(une_fois(brut.travail, brut.avant));
            }
            state.SetIterationTime(Mediane(p.mur) / 1e3);
        }
    }
    ::malloc_trim(0);
    Publier(state, p, &b, pic);
}

void Comparaison(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

void Mesurer(benchmark::State& state, const std::function<void()>& programme) { Mesurer(state, programme, {}); }

void Mesurer(benchmark::State& state, const std::function<void()>& programme, const std::function<void()>& avant) {
    if (avant) avant();
    programme();
    const double pic = Mesurer_pic(programme, avant);
    Serie p;
    for (auto _ : state) {
        while (!Assez(p)) {
            if (avant) avant();
            p.Ajouter(Chronometrer(programme));
        }
        state.SetIterationTime(Mediane(p.mur) / 1e3);
    }
    Publier(state, p, nullptr, pic);
}

}  // namespace bench
