// A long listing: 16 350 detail lines (the display cap of the lists) read through
// Tampon keys joined to Depenses, AGENTS and Articles, laid out, then written to PDF.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/dao/dao.h"
#include "platform/reports/report.h"
#include "platform/reports/rendu.h"
#include "tests/reports/modele_liste.h"

namespace fs = std::filesystem;
using rt::Variant;

namespace {

constexpr int lignes = 16350;


struct Base_longue {
    fs::path dossier = fs::temp_directory_path() / "tv_bench_reports";
    fs::path base = dossier / "ZEM_BASE.MDB";
    fs::path modele = dossier / "List23A.RPT";

    Base_longue() {
        fs::remove_all(dossier);
        fs::create_directories(dossier);
        std::ofstream(modele, std::ios::binary) << Modele_liste_tampon;
        dao::Workspace ws = dao::DBEngine::CreateWorkspace("Bench", "admin", "");
        dao::Database db = ws.CreateDatabase(base.string());
        using T = dao::TypeChamp;
        auto table = [&](const char* nom, std::vector<std::pair<const char*, T>> champs) {
            dao::TableDef t = db.CreateTableDef(nom);
            for (auto [n, type] : champs) t.Append(t.CreateField(n, type, 60));
            db.TableDefs_Append(t);
        };
        table("AGENTS", {{"num", T::Counter}, {"Nom", T::Text}, {"Prenom", T::Text}});
        table("Articles", {{"num", T::Counter}, {"code", T::Text}, {"libelle", T::Text}});
        table("Depenses", {{"num", T::Counter}, {"Date", T::Date}, {"Num_Article", T::Long}, {"num_agent", T::Long},
                           {"montant", T::Double}});
        table("Tampon", {{"num_chap", T::Long}});
        std::vector<std::pair<const char*, T>> ch;
        static const char* noms[] = {"ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "ch7"};
        for (const char* n : noms) ch.emplace_back(n, T::Text);
        table("textes", ch);

        ws.BeginTrans();
        db.Execute("INSERT INTO textes (ch1, ch4, ch5) VALUES (?, ?, ?)", dao::dbFailOnError,
                   {"CAISSE DES OEUVRES SOCIALES", "Liste détaillée des allocations", "accordées du 01/01/2024 au 31/12/2024"});
        for (int i = 1; i <= 300; ++i)
            db.Execute("INSERT INTO AGENTS (Nom, Prenom) VALUES (?, ?)", dao::dbFailOnError,
                       {"NOM" + std::to_string(i), "Prénom " + std::to_string(i)});
        for (int i = 1; i <= 25; ++i)
            db.Execute("INSERT INTO Articles (code, libelle) VALUES (?, ?)", dao::dbFailOnError,
                       {"A" + std::to_string(i), "Article de budget numéro " + std::to_string(i)});
        for (int i = 1; i <= lignes; ++i) {
            rt::Date d{2024, 1 + i % 12, 1 + i % 28};
            db.Execute("INSERT INTO Depenses (Date, Num_Article, num_agent, montant) VALUES (?, ?, ?, ?)",
                       dao::dbFailOnError, {d, 1 + i % 25, 1 + i % 300, 1000.0 + (i % 977) * 13.25});
            db.Execute("INSERT INTO Tampon (num_chap) VALUES (?)", dao::dbFailOnError, {i});
        }
        ws.CommitTrans();
        db.Close();
    }
};

const Base_longue& base_longue() {
    static Base_longue b;
    return b;
}

void BM_Lecture_et_mise_en_page(benchmark::State& state) {
    const auto& b = base_longue();
    size_t pages = 0;
    for (auto _ : state) {
        reports::Document doc = reports::preparer_document(b.base.string(), b.modele.string(), "");
        pages = doc.pages.size();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["pages"] = double(pages);
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_Lecture_et_mise_en_page)->Unit(benchmark::kMillisecond);

void BM_Ecriture_pdf(benchmark::State& state) {
    const auto& b = base_longue();
    reports::Document doc = reports::preparer_document(b.base.string(), b.modele.string(), "");
    fs::path pdf = b.dossier / "liste.pdf";
    for (auto _ : state) reports::ecrire_pdf(doc, pdf.string());
    state.counters["pages"] = double(doc.pages.size());
    state.counters["Mo"] = double(fs::file_size(pdf)) / 1e6;
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_Ecriture_pdf)->Unit(benchmark::kMillisecond);

// What a print without a screen does: read, lay out, write the PDF and the text.
void BM_Impression_complete(benchmark::State& state) {
    const auto& b = base_longue();
    reports::Sortie_sans_ecran sortie(b.dossier / "sortie");
    for (auto _ : state) {
        reports::Report r;
        r.DataFiles(0) = b.base.string();
        r.ReportFileName = b.modele.string();
        if (r.PrintReport() != 0) state.SkipWithError(r.Texte_erreur().c_str());
        sortie.vider();
    }
    state.SetItemsProcessed(state.iterations() * lignes);
}
BENCHMARK(BM_Impression_complete)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
