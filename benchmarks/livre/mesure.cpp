#include "benchmarks/livre/mesure.h"

#include "platform/runtime/memoire.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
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

void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<std::function<void()>()>& preparer_brut) {
    Comparer(state, programme, preparer_brut, {});
}

void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<std::function<void()>()>& preparer_brut, const std::function<void()>& avant) {
    auto une_fois = [&](const std::function<void()>& f) {
        if (avant) avant();
        return Chronometrer(f);
    };
    // Once to warm the caches, once for the memory, before the baseline exists.
    une_fois(programme);
    ::malloc_trim(0);
    if (avant) avant();
    Remettre_pic();
    programme();
    const double pic = Pic_mo();
    std::vector<double> cpu, mur, brut_cpu, brut_mur;
    {
        std::function<void()> brut = preparer_brut();
        une_fois(brut);
        for (auto _ : state) {
            const Temps p = une_fois(programme);
            const Temps b = une_fois(brut);
            cpu.push_back(p.cpu_ms);
            mur.push_back(p.mur_ms);
            brut_cpu.push_back(b.cpu_ms);
            brut_mur.push_back(b.mur_ms);
            state.SetIterationTime(p.mur_ms / 1e3);
        }
    }
    ::malloc_trim(0);
    const double c = Mediane(cpu), m = Mediane(mur), bc = Mediane(brut_cpu), bm = Mediane(brut_mur);
    state.counters["cpu_ms"] = c;
    state.counters["mur_ms"] = m;
    state.counters["brut_cpu_ms"] = bc;
    state.counters["brut_mur_ms"] = bm;
    state.counters["ratio_cpu"] = bc > 0 ? c / bc : 0;
    state.counters["ratio_mur"] = bm > 0 ? m / bm : 0;
    state.counters["pic_mo"] = pic;
}

void Comparaison(benchmark::internal::Benchmark* b) { b->UseManualTime()->Unit(benchmark::kMillisecond); }

void Mesurer(benchmark::State& state, const std::function<void()>& programme) {
    programme();
    ::malloc_trim(0);
    Remettre_pic();
    programme();
    const double pic = Pic_mo();
    std::vector<double> cpu, mur;
    for (auto _ : state) {
        const Temps p = Chronometrer(programme);
        cpu.push_back(p.cpu_ms);
        mur.push_back(p.mur_ms);
        state.SetIterationTime(p.mur_ms / 1e3);
    }
    state.counters["cpu_ms"] = Mediane(cpu);
    state.counters["mur_ms"] = Mediane(mur);
    state.counters["pic_mo"] = pic;
}

}  // namespace bench
