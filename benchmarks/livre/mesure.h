// A measure of the program beside its baseline, taken in turns.
//
// The machine the benchmarks run on is shared, and its load moves from one second to
// the next: a figure means something only beside a baseline measured under the same
// load. Comparer runs the program's work and the baseline's in turn, sample after
// sample, times each apart (the process's CPU time and the wall time), and reports
// their medians and ratios as counters:
//
//   cpu_ms, mur_ms             the program's work
//   brut_cpu_ms, brut_mur_ms   the baseline (raw SQLite, raw Qt ...) doing the same work
//   ratio_cpu, ratio_mur       program / baseline
//   min_cpu_ms, brut_min_cpu_ms, ratio_min_cpu
//                              the fastest sample of each side and their ratio: on a
//                              machine whose speed jumps while others work (a work
//                              taking 330 ms in one sample and 540 in the next), the
//                              two medians may fall on different speeds and their
//                              ratio swing, while the fastest samples meet on the
//                              free machine
//   pic_mo                     the process's peak resident memory while the program's
//                              work ran (measured before the baseline is set up, so
//                              that none of the baseline's memory counts in it)
//   echantillons               the samples each median is taken over
//   charge                     the machine's load average over the last minute, read
//                              as the measure ends (the figures mean little without it)
//
// Every median is taken over Echantillons_minimum samples at least (or the number
// TV_BENCH_ECHANTILLONS names, when larger), and more while
// the program's work has taken less than Duree_minimum_ms in all: the helper takes
// its samples itself, in the one iteration the benchmark runs (Comparaison). The
// Time column is then the median of the program's wall time; the CPU column counts
// every sample of both works.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// The process's resident memory and its peak since the last Remettre_pic, in MB.
double Resident_mo();
double Pic_mo();
void Remettre_pic();

inline constexpr int Echantillons_minimum = 5;
inline constexpr double Duree_minimum_ms = 500;

// The machine's load average over the last minute (/proc/loadavg).
double Charge();

struct Temps {
    double cpu_ms = 0;
    double mur_ms = 0;
};
// Runs `f` once and times it.
Temps Chronometrer(const std::function<void()>& f);

// The program's work beside its baseline. `preparer_brut` is called once the
// program's memory is measured, and gives the baseline's work (holding what it needs,
// a raw connection for instance, which goes when the measure ends).
void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<std::function<void()>()>& preparer_brut);
// The same, `avant` run before each work and not timed (a fresh file to write into).
void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<std::function<void()>()>& preparer_brut, const std::function<void()>& avant);

// A baseline that puts back what it wrote itself: `avant` runs before each of its
// works, untimed, on the baseline's own connection.
struct Travail_brut {
    std::function<void()> travail;
    std::function<void()> avant = {};
};
// The program's work, `avant_programme` run before each of its works (untimed, by the
// program), beside a baseline that undoes its own work: each side puts the book back
// through its own connection, so that neither finds the other's pages to read again.
void Comparer(benchmark::State& state, const std::function<void()>& programme,
              const std::function<void()>& avant_programme, const std::function<Travail_brut()>& preparer_brut);

// The settings of a benchmark made with Comparer or Mesurer (manual time,
// milliseconds): BENCHMARK(BM_...)->Apply(bench::Comparaison).
void Comparaison(benchmark::internal::Benchmark* b);

// The same measure without a baseline: the program's medians and its peak memory.
void Mesurer(benchmark::State& state, const std::function<void()>& programme);
// The same, `avant` run before each work and not timed.
void Mesurer(benchmark::State& state, const std::function<void()>& programme, const std::function<void()>& avant);

}  // namespace bench
