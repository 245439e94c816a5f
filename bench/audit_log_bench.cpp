/*
 * Builds 10,000 synthetic audit events and times two paths over them. The first is a keystroke in
 * the audit log search, after the view has read every page from a fake repository. The second is
 * the CSV export of all events from an index built over them. Setup runs before each timed loop.
 * Each loop sums a result size that is handed to DoNotOptimize, so the work is kept.
 */
#include "features/audit/application/audit_logs_controller.h"
#include "features/audit/domain/audit_log_index.h"
#include "features/audit/presentation/audit_logs_view.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QLineEdit>

#include <array>

namespace {

constexpr int kEvents = 10'000;

// Event i gets id i+1, action i%5, actor i%4, an amount of 1000·(i%300) cents and an entity code
// ending in i; event 301, for example, carries 1,000 cents. The reason text holds embedded double
// quotes.
QList<Json> tenThousandEvents() {
    static const char* const actions[] = {"loan.disburse", "client.update", "payment.reverse",
                                          "aml.status", "loan.restructure"};
    static const char* const actors[] = {"Conceição Macuácua", "João Tembe", "Ana Cossa",
                                         "Hugo Sitoe"};
    // Event i is stamped 97·i seconds before this time, in UTC ISO form, so event 0 is the newest
    // and event 9,999 is 969,903 seconds, about 11 days, older.
    const QDateTime newest(QDate(2026, 3, 10), QTime(18, 0));
    QList<Json> events;
    events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        events.append(
            Json{{"id", i + 1},
                 {"action", actions[i % 5]},
                 {"created_at", ss(newest.addSecs(-97 * i).toUTC().toString(Qt::ISODate))},
                 {"actor_name", actors[i % 4]},
                 {"entity_code", ss(QStringLiteral("CR-2026/%1").arg(i))},
                 {"details",
                  {{"amount_cents", 1000 * (i % 300)},
                   {"due_date", "2026-04-01"},
                   {"reason", "Pedido do cliente, com \"aspas\""}}}});
    }
    return events;
}

// Consecutive entries differ, including the wrap from the last back to the first, so each setText
// in the loop changes the field's text.
const std::array<QString, 6> kTyped = {QStringLiteral("c"),    QStringLiteral("cr"),
                                       QStringLiteral("cr-2"), QStringLiteral("cr-20"),
                                       QStringLiteral("joao"), QStringLiteral("estornado")};

} // namespace

// One keystroke in the audit log's search over 10,000 loaded events: the screen filters them,
// takes the page shown (10 rows) and sets the table, as a person typing sees it.
void BM_AuditLogKeystroke(benchmark::State& state) {
    const QList<Json> events = tenThousandEvents();
    FakeRepository repository;
    // Every page the view may request is scripted: one reply per offset, in steps of pageSize,
    // each holding that slice of the events.
    for (int offset = 0; offset < kEvents; offset += AuditLogsController::pageSize) {
        repository.reply(AuditLogsController::eventsPath(AuditLogsController::pageSize, offset),
                         Json(events.mid(offset, AuditLogsController::pageSize)));
    }
    // A one-row read at offset kEvents, past the last event, is answered with an empty array.
    repository.reply(AuditLogsController::eventsPath(1, kEvents), Json::array());
    // The user list answers empty.
    repository.reply(QStringLiteral("/users?limit=100&offset=0"), Json::array());
    AuditLogsView view(repository);
    // The load completes before timing starts, so only filtering, paging and setting the table are
    // measured.
    runSync(view.load());
    auto* search = view.findChild<QLineEdit*>(QStringLiteral("audit-search"));
    std::size_t key = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        search->setText(kTyped[key]);
        shown += view.filtered().size();
        key = (key + 1) % kTyped.size();
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_AuditLogKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The CSV export of 10,000 filtered events: every event's eight cells (read when the events were
// loaded), quoted and guarded, as bytes.
void BM_AuditCsvExport(benchmark::State& state) {
    const QList<Json> events = tenThousandEvents();
    // An empty name map: the index is built from the events alone.
    const QHash<QString, QString> names;
    const AuditLogIndex index(events, names);
    // Indices 0 to 9,999 in load order, so the export covers every event.
    QList<int> all(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        all[i] = i;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes += auditCsv(index, all).size();
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_AuditCsvExport)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
