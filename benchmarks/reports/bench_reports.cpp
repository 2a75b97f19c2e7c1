// A long listing: 16 350 detail lines (the display cap of the lists) read through
// Tampon keys joined to Depenses, AGENTS and Articles, laid out, then written to PDF.
// Beside each step a raw baseline measured in turns (benchmarks/livre/mesure.h): the
// same rows read through SQLite, the same pages drawn with QPdfWriter and QPainter.
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "benchmarks/livre/grand_livre.h"
#include "benchmarks/livre/mesure.h"
#include "platform/dao/dao.h"
#include "platform/reports/report.h"
#include "platform/reports/rendu.h"
#include "tests/commun/dossiers_essai.h"
#include "tests/reports/modele_liste.h"

namespace fs = std::filesystem;
using rt::Variant;

namespace {

constexpr int lignes = 16350;


// In a folder of this process alone (two runs side by side never share one), removed
// with what it holds when the process ends.
struct Base_longue {
    fs::path dossier = test_commun::Nouveau_dossier("bench_reports_");
    fs::path base = dossier / "ZEM_BASE.MDB";
    fs::path modele = dossier / "List23A.RPT";

    ~Base_longue() {
        std::error_code ec;
        fs::remove_all(dossier, ec);
    }
    Base_longue() {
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

// ---- Raw baselines: SQLite and QPdfWriter with nothing of ours -----------------

// The rows of the listing read through the Tampon keys, every column read.
void Lire_brut(sqlite3* db) {
    static const char* const sql =
        "SELECT Tampon.num_chap, Depenses.Date, Depenses.montant, Articles.code, Articles.libelle, AGENTS.Nom, "
        "AGENTS.Prenom FROM Tampon LEFT JOIN Depenses ON Tampon.num_chap = Depenses.num "
        "LEFT JOIN AGENTS ON Depenses.num_agent = AGENTS.num LEFT JOIN Articles ON Depenses.Num_Article = Articles.num";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    sqlite3_finalize(st);
}

// The same pages drawn straight with QPdfWriter and QPainter: each text at its place
// in one font, each rule and box; no font per text, no clipping, no direction.
void Ecrire_pdf_brut(const reports::Document& doc, const fs::path& chemin) {
    QPdfWriter pdf(QString::fromStdString(chemin.string()));
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&pdf);
    const double k = pdf.logicalDpiX() / 25.4, ky = pdf.logicalDpiY() / 25.4;
    QFont police("DejaVu Sans");
    police.setPointSizeF(8.5);
    p.setFont(police);
    for (size_t n = 0; n < doc.pages.size(); ++n) {
        if (n) pdf.newPage();
        for (const reports::Trace& t : doc.pages[n].traces) {
            const QRectF r(t.x * k, t.y * ky, t.largeur * k, t.hauteur * ky);
            switch (t.genre) {
            case reports::Trace::Genre::Texte:
                p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                           QString::fromUtf8(t.texte.data(), qsizetype(t.texte.size())));
                break;
            case reports::Trace::Genre::Trait: p.drawLine(r.topLeft(), r.bottomRight()); break;
            case reports::Trace::Genre::Cadre: p.drawRect(r); break;
            }
        }
    }
    p.end();
}

// ---- The report engine beside them ----------------------------------------------

// Reading and laying out, beside reading the same rows raw.
void BM_Lecture_et_mise_en_page(benchmark::State& state) {
    const auto& b = base_longue();
    size_t pages = 0;
    bench::Comparer(
        state,
        [&] {
            reports::Document doc = reports::preparer_document(b.base.string(), b.modele.string(), "");
            pages = doc.pages.size();
            benchmark::DoNotOptimize(doc);
        },
        [&] {
            auto c = std::shared_ptr<sqlite3>(bench::Ouvrir_brut(b.base, true), sqlite3_close);
            return std::function<void()>([c] { Lire_brut(c.get()); });
        });
    state.counters["pages"] = double(pages);
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_Lecture_et_mise_en_page)->Apply(bench::Comparaison);

// Writing the PDF of the laid-out pages, beside the same pages drawn raw.
void BM_Ecriture_pdf(benchmark::State& state) {
    const auto& b = base_longue();
    reports::assurer_application_qt();
    reports::Document doc = reports::preparer_document(b.base.string(), b.modele.string(), "");
    const fs::path pdf = b.dossier / "liste.pdf", brut = b.dossier / "brut.pdf";
    bench::Comparer(
        state, [&] { reports::ecrire_pdf(doc, pdf.string()); },
        [&] { return std::function<void()>([&] { Ecrire_pdf_brut(doc, brut); }); });
    state.counters["pages"] = double(doc.pages.size());
    state.counters["Mo"] = double(fs::file_size(pdf)) / 1e6;
    state.counters["brut_Mo"] = double(fs::file_size(brut)) / 1e6;
}
BENCHMARK(BM_Ecriture_pdf)->Apply(bench::Comparaison);

// What a print without a screen does: read, lay out, write the PDF and the text;
// beside it the rows read raw and the same pages drawn raw.
void BM_Impression_complete(benchmark::State& state) {
    const auto& b = base_longue();
    reports::assurer_application_qt();
    reports::Sortie_sans_ecran sortie(b.dossier / "sortie");
    const reports::Document doc = reports::preparer_document(b.base.string(), b.modele.string(), "");
    const fs::path brut = b.dossier / "brut.pdf";
    bench::Comparer(
        state,
        [&] {
            reports::Report r;
            r.DataFiles(0) = b.base.string();
            r.ReportFileName = b.modele.string();
            if (r.PrintReport() != 0) throw std::runtime_error(r.Texte_erreur());
            sortie.vider();
        },
        [&] {
            auto c = std::shared_ptr<sqlite3>(bench::Ouvrir_brut(b.base, true), sqlite3_close);
            return std::function<void()>([c, &doc, brut] {
                Lire_brut(c.get());
                Ecrire_pdf_brut(doc, brut);
            });
        });
    state.counters["lignes"] = lignes;
}
BENCHMARK(BM_Impression_complete)->Apply(bench::Comparaison);

}  // namespace

BENCHMARK_MAIN();
