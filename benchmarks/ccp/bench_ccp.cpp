// The CCP files: writing the transfer file of a slip of 5 000 lines, and reading a
// debit file of 10 000 lines of either kind, each beside a raw baseline on the same
// bytes (plain fwrite with the same flush to disk; a bare split into lines).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <functional>
#include <stdexcept>
#include <string>

#include "benchmarks/livre/mesure.h"
#include "ccp/prelevements.h"
#include "ccp/virement.h"
#include "tests/commun/dossiers_essai.h"

namespace fs = std::filesystem;

namespace {

constexpr int Lignes_bordereau = 5'000;
constexpr int Lignes_prelevements = 10'000;

// Names and first names are picked by i % 8 and i % 7, so each name pair comes back only every 56
// lines.
const char* const Noms[] = {"BENALI", "BOUDIAF", "KHELIFI", "HAMIDI", "SAÏDI", "MEZIANE", "BÉLAÏD", "ZITOUNI"};
const char* const Prenoms[] = {"AHMED", "FATIMA", "MOHAMED-AMINE", "ZOÉ", "KARIM", "NADIA", "ABDELKADER"};

// The fixed seed gives the same slip on every call, so both transfer benchmarks compose the same
// bytes.
ccp::Bordereau_virement Bordereau() {
    std::mt19937 gen(17);
    std::uniform_int_distribution<int64_t> compte(1'000'000, 9'999'999'999);
    // Drawn in centimes and divided by 100.0, so amounts run from 10.00 to 500 000.00.
    std::uniform_int_distribution<int> centimes(1'000, 50'000'000);
    ccp::Bordereau_virement b;
    b.compte_caisse = "7654321";
    b.cle_caisse = " /24";
    b.date = rt::Date{2024, 3, 15};
    b.numero = 7;
    for (int i = 0; i < Lignes_bordereau; ++i)
        b.lignes.push_back({compte(gen), " /68", Noms[i % 8], Prenoms[i % 7], centimes(gen) / 100.0});
    return b;
}

// A monthly debit file of either kind, in Windows-1252, CR LF.
std::string Fichier_alger() {
    // Each file has its own fixed seed, so every run reads the same text.
    std::mt19937 gen(19);
    std::uniform_int_distribution<int64_t> compte(1'000'000, 9'999'999'999);
    std::uniform_int_distribution<int> centimes(1'000, 5'000'000);
    std::string f;
    char ligne[128];
    for (int i = 0; i < Lignes_prelevements; ++i) {
        const int c = centimes(gen);
        // Each line is 94 characters plus CR LF: account on 10 digits, name on 27, amount as 11
        // digits, a dot and 2 (c = 123456 gives 00000001234.56), date, 13 blanks, object on 20.
        // The literal is split so the D after the last escape is not read as part of it.
        std::snprintf(ligne, sizeof ligne, "%010lld%-27s%011d.%02d05/03/2024%13s%-20s\r\n",
                      static_cast<long long>(compte(gen)), "B\xC9LA\xCF" "D NADIA", c / 100, c % 100, "",
                      "PRET 12/2023");
        f += ligne;
    }
    return f;
}

std::string Fichier_de() {
    std::mt19937 gen(23);
    // Accounts reach 11 digits here, matching the %011lld field below.
    std::uniform_int_distribution<int64_t> compte(1'000'000, 99'999'999'999);
    std::uniform_int_distribution<int> centimes(1'000, 5'000'000);
    std::string lignes;
    long long total = 0;
    char ligne[128];
    for (int i = 0; i < Lignes_prelevements; ++i) {
        const int c = centimes(gen);
        // The header needs the total in centimes. At most 10 000 × 5 000 000 = 5·10^10, which fits
        // the long long and its 13-digit field.
        total += c;
        std::snprintf(ligne, sizeof ligne, "*00000000%011lld45%013d%-27s\r\n", static_cast<long long>(compte(gen)),
                      c, "KHELIFI KARIM");
        lignes += ligne;
    }
    char entete[128];
    // The header is written after the lines because it carries their total and count. It is then
    // put in front of them.
    std::snprintf(entete, sizeof entete, "*00000000%013d%013lld%07d052024%14s\r\n", 0, total, Lignes_prelevements,
                  "");
    return entete + lignes;
}

fs::path Dossier() {
    // The static directory is made once, and every call returns the same path. main removes it
    // after the benchmarks.
    static const test_commun::Dossier_jetable d("bench_ccp_");
    return d.chemin();
}

void BM_Composer_virement(benchmark::State& state) {
    const ccp::Bordereau_virement b = Bordereau();
    // This measures only the composition in memory; nothing touches the disk.
    bench::Mesurer(state, [&] { benchmark::DoNotOptimize(ccp::Composer_fichier_virement(b)); });
    state.counters["lignes"] = Lignes_bordereau;
}
BENCHMARK(BM_Composer_virement)->Apply(bench::Comparaison);

// The transfer file written (under a temporary name, synced, checked, renamed), beside
// the same bytes through fwrite, flushed to disk the same way.
void BM_Ecrire_virement(benchmark::State& state) {
    const ccp::Bordereau_virement b = Bordereau();
    // The baseline writes exactly the bytes the program composes, so both sides put the same size
    // on disk.
    const std::string octets = ccp::Composer_fichier_virement(b).octets;
    const std::string chemin = (Dossier() / "brut.TXT").string();
    bench::Comparer(
        state,
        [&] {
            const ccp::Resultat_virement r = ccp::Ecrire_fichier_virement(Dossier(), b);
            if (!r.ok) throw std::runtime_error(r.message);
        },
        [&] {
            // Each run overwrites brut.TXT and syncs it before closing, as the program's write
            // does.
            return std::function<void()>([&] {
                FILE* f = std::fopen(chemin.c_str(), "wb");
                std::fwrite(octets.data(), 1, octets.size(), f);
                std::fflush(f);
                ::fsync(fileno(f));
                std::fclose(f);
            });
        });
    state.counters["lignes"] = Lignes_bordereau;
}
BENCHMARK(BM_Ecrire_virement)->Apply(bench::Comparaison);

// The same file cut into lines, each copied once, nothing else: the baseline of both
// readers.
void Decouper(const std::string& f) {
    std::vector<std::string> lignes;
    size_t debut = 0;
    // Lines are cut at LF only, so each keeps its CR. A final CR LF ends the loop without an empty
    // line, and a last line with no LF runs to the end of the text.
    while (debut < f.size()) {
        size_t fin = f.find('\n', debut);
        if (fin == std::string::npos) fin = f.size();
        lignes.emplace_back(f, debut, fin - debut);
        debut = fin + 1;
    }
    benchmark::DoNotOptimize(lignes);
}

void BM_Lire_prelevements_CCP(benchmark::State& state) {
    const std::string f = Fichier_alger();
    bench::Comparer(
        state,
        [&] {
            const ccp::Lecture_prelevements r = ccp::Lire_prelevements_CCP(f);
            if (r.lignes.size() != Lignes_prelevements) throw std::runtime_error("lines lost");
            benchmark::DoNotOptimize(r);
        },
        [&] { return std::function<void()>([&] { Decouper(f); }); });
    state.counters["lignes"] = Lignes_prelevements;
}
BENCHMARK(BM_Lire_prelevements_CCP)->Apply(bench::Comparaison);

void BM_Lire_prelevements_DE(benchmark::State& state) {
    const std::string f = Fichier_de();
    bench::Comparer(
        state,
        [&] {
            const ccp::Lecture_prelevements r = ccp::Lire_prelevements_DE(f);
            // The DE reader must also report that its lines agree with the header (Concorde), or
            // the measure stops.
            if (r.lignes.size() != Lignes_prelevements || !r.Concorde()) throw std::runtime_error("lines lost");
            benchmark::DoNotOptimize(r);
        },
        [&] { return std::function<void()>([&] { Decouper(f); }); });
    state.counters["lignes"] = Lignes_prelevements;
}
BENCHMARK(BM_Lire_prelevements_DE)->Apply(bench::Comparaison);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removal comes after Shutdown so that no benchmark can still be writing into the directory.
    fs::remove_all(Dossier());
    return 0;
}
