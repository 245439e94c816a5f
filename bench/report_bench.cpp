/*
 * Four benchmarks share one lazily built fake repository that pages clients, loans and payments
 * 100 at a time, and each of them first calls prepare with the fixed clock time. rowsOf drives a
 * ReportController's coroutine load by spinning the event loop. Its rows feed the CSV and PDF
 * benchmarks and the cached texts of the bare view. In the screen and bare-view benchmarks, widget
 * teardown is kept out of the timing. The screen benchmark stops with an error when a table holds
 * a row count other than 10,000.
 */
#include "theme/app_theme.h"
#include "screen_bench_setup.h"
#include "data/api/cached_reads.h"
#include "core/domain/clock.h"
#include "kit/data_table.h"
#include "features/reports/application/report_controller.h"
#include "features/reports/application/report_documents.h"
#include "features/reports/domain/report_files.h"
#include "features/reports/presentation/report_view.h"
#include "support/fake_repository.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

// A report of 10,000 loans and 10,000 payments on the report screen (every page read from a
// repository that answers at once, the rows built, the preview filled, painted and scrolled),
// side by side with a bare QTableView over a QStandardItemModel holding the same texts; the CSV
// of those rows; the PDF at growing sizes, which should grow linearly.

namespace {

// With 100 records per page this gives 100 full pages of loans and payments.
constexpr int kRecords = 10000;
const QSize kWindow(1280, 800);
const QDateTime kNow(QDate(2025, 3, 28), QTime(12, 0));

// A day of March 2025 for record i.
std::string day(int i) {
    // The day cycles through 1 to 27, zero-padded, e.g. i=26 gives 2025-03-27 and i=27 gives
    // 2025-03-01.
    return QStringLiteral("2025-03-%1").arg(1 + i % 27, 2, 10, QLatin1Char('0')).toStdString();
}

// The lists of the two kinds that print loans and payments, page by page.
FakeRepository& repository() {
    // Built once on first use and kept on the heap for the rest of the process, so every benchmark
    // reads the same replies.
    static FakeRepository* made = [] {
        auto* fake = new FakeRepository();
        Json clients = Json::array();
        for (int i = 0; i < 100; ++i) {
            clients.push_back(Json{{"id", "c" + std::to_string(i)},
                                   {"name", "Cliente Ção " + std::to_string(i)}});
        }
        fake->reply(QStringLiteral("/clients?limit=100&offset=0"), clients);
        // An empty second page of clients and an empty first page of requests end those listings.
        fake->reply(QStringLiteral("/clients?limit=100&offset=100"), Json::array());
        fake->reply(QStringLiteral("/requests?limit=100&offset=0"), Json::array());
        // The loop runs to page 100 inclusive, 101 pages in all; at offset 10000 the inner loop
        // adds nothing, so that last page is empty and ends the listing.
        for (int page = 0; page <= kRecords / 100; ++page) {
            Json loans = Json::array();
            Json payments = Json::array();
            for (int i = page * 100; i < std::min(kRecords, page * 100 + 100); ++i) {
                // Loans cycle through the 100 clients by i % 100, and every ninth loan (i % 9 ==
                // 0) is overdue.
                loans.push_back(Json{{"code", "CR-2025/" + std::to_string(i)},
                                     {"client_id", "c" + std::to_string(i % 100)},
                                     {"principal_cents", 1000000 + i},
                                     {"annual_rate_bps", 2400},
                                     {"term_months", 12},
                                     {"status", i % 9 == 0 ? "overdue" : "active"},
                                     {"outstanding_cents", 500000 + i},
                                     {"disbursed_at", day(i)}});
                payments.push_back(Json{{"reference", "PG-" + std::to_string(i)},
                                        {"amount_cents", 95000},
                                        {"created_at", day(i)}});
            }
            const QString offset = QString::number(page * 100);
            fake->reply(QStringLiteral("/loans?limit=100&offset=") + offset, loans);
            fake->reply(QStringLiteral("/payments?limit=100&offset=") + offset, payments);
        }
        return fake;
    }();
    return *made;
}

void prepare() {
    prepareScreenBench(kNow);
}

void paintNow(QTableView* view) {
    // repaint paints synchronously, and processing events afterwards flushes whatever the paint
    // queued.
    view->viewport()->repaint();
    QCoreApplication::processEvents();
}

// Down the preview a page at a time, ten times, painting each.
void scroll(QTableView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    for (int i = 0; i < 10; ++i) {
        bar->setValue(bar->value() + bar->pageStep());
        paintNow(view);
    }
}

// The lambda takes the kind by value so the coroutine frame holds its own copy, and the loop spins
// events until the awaited load finishes and sets the flag, while the controller is still alive on
// this stack.
QList<ReportRow> rowsOf(const QString& kind) {
    ReportController controller(repository());
    controller.setPeriod(QDate(2025, 3, 1), kNow.date());
    bool done = false;
    auto load = [](ReportController* c, QString k, bool* flag) -> QCoro::Task<> {
        co_await c->load(k);
        *flag = true;
    };
    load(&controller, kind, &done);
    while (!done) {
        QCoreApplication::processEvents();
    }
    return controller.rows();
}

// Both kinds' rows as texts, as the bare view holds them.
const QList<QStringList>& texts(const QString& kind) {
    // The static map keeps the texts per kind, so only the first call for a kind pays for the
    // load.
    static std::map<QString, QList<QStringList>> made;
    auto found = made.find(kind);
    if (found == made.end()) {
        QList<QStringList> lines;
        for (const ReportRow& row : rowsOf(kind)) {
            lines.append(row.cells);
        }
        found = made.emplace(kind, lines).first;
    }
    return found->second;
}

void BM_ReportScreen(benchmark::State& state) {
    prepare();
    FakeRepository& fake = repository();
    QWidget window;
    window.resize(kWindow);
    window.show();
    for (auto _ : state) {
        for (const QString& kind : {QStringLiteral("Créditos"), QStringLiteral("Registos")}) {
            auto view = std::make_unique<ReportView>(kind, fake, &window);
            view->resize(kWindow);
            view->show();
            // The view starts its own load, and the event loop is spun until the controller
            // reports it is no longer loading.
            while (view->controller().loading()) {
                QCoreApplication::processEvents();
            }
            auto* table = view->findChild<DataTable*>(QStringLiteral("report-table"));
            // A short or long table ends the benchmark with an error instead of timing an
            // incomplete report.
            if (table->view()->model()->rowCount() != kRecords) {
                state.SkipWithError("the report lacks rows");
                return;
            }
            paintNow(table->view());
            scroll(table->view());
            // Destroying the view is excluded from the time.
            state.PauseTiming();
            view.reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ReportScreen)->Unit(benchmark::kMillisecond);

void BM_ReportBareView(benchmark::State& state) {
    prepare();
    // Both kinds are cached here so the loads stay out of the timed loop.
    texts(QStringLiteral("Créditos"));
    texts(QStringLiteral("Registos"));
    for (auto _ : state) {
        for (const QString& kind : {QStringLiteral("Créditos"), QStringLiteral("Registos")}) {
            const QList<QStringList>& lines = texts(kind);
            // One column beyond the texts is added and filled with an empty item per row;
            // lines.first() requires at least one row.
            auto model = std::make_unique<QStandardItemModel>(0, int(lines.first().size()) + 1);
            auto view = std::make_unique<QTableView>();
            view->setModel(model.get());
            for (const QStringList& line : lines) {
                QList<QStandardItem*> items;
                for (const QString& text : line) {
                    items.append(new QStandardItem(text));
                }
                items.append(new QStandardItem());
                model->appendRow(items);
            }
            view->verticalHeader()->setDefaultSectionSize(44);
            view->horizontalHeader()->setStretchLastSection(true);
            // The height is 592 pixels: a 44-pixel header, twelve 44-pixel rows and 20 more.
            view->resize(kWindow.width(), 44 + 12 * 44 + 20);
            view->show();
            paintNow(view.get());
            scroll(view.get());
            state.PauseTiming();
            // The view goes before the model it shows, both with timing paused.
            view.reset();
            model.reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ReportBareView)->Unit(benchmark::kMillisecond);

void BM_ReportCsv(benchmark::State& state) {
    prepare();
    const QList<ReportRow> credits = rowsOf(QStringLiteral("Créditos"));
    const QList<ReportRow> records = rowsOf(QStringLiteral("Registos"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(reportCsv(QStringLiteral("Créditos"), credits));
        benchmark::DoNotOptimize(reportCsv(QStringLiteral("Registos"), records));
    }
}
BENCHMARK(BM_ReportCsv)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State& state) {
    prepare();
    const QList<ReportRow> all = rowsOf(QStringLiteral("Créditos"));
    // Takes the first 1000, 2000 or 4000 loan rows, all within the 10,000 loaded.
    const QList<ReportRow> rows = all.mid(0, state.range(0));
    const auto settings = std::make_shared<const Json>(Json{{"legalName", "Caixa, SA"}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildReportPdf({.kind = QStringLiteral("Créditos"),
                                                 .rows = rows,
                                                 .start = QDateTime(QDate(2025, 3, 1), QTime()),
                                                 .end = kNow,
                                                 .periodicity = QStringLiteral("Mensal"),
                                                 .issuedAt = kNow},
                                                settings));
    }
    // Passing the row count lets the benchmark library fit the timings to the linear curve
    // requested below.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReportPdf)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
