#include "core/domain/failures.h"
#include "features/credit/application/credit_stages_controller.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

// A back end that answers at once: 100 loans, a few lookup rows.
class ListRepository final : public Repository {
public:
    QCoro::Task<Json> get(QString path) override {
        if (path.startsWith(QLatin1String("/loans"))) {
            co_return loans();
        }
        co_return Json::array();
    }
    QCoro::Task<Json> write(QString, QString path, Json) override {
        throw ArgumentError(path);
        co_return Json();
    }
    QCoro::Task<QByteArray> bytes(QString path) override {
        throw ArgumentError(path);
        co_return QByteArray();
    }
    QCoro::Task<QList<PendingWrite>> pending() override { co_return QList<PendingWrite>(); }
    QCoro::Task<Json> retry(PendingWrite) override { co_return Json::object(); }
    QCoro::Task<QString> cancel(PendingWrite) override { co_return QString(); }

private:
    static Json loans() {
        static const char* const names[] = {"Solange Macuacua", "Hugo Sitoe", "Ana Cossa",
                                            "Rosa Nhaca",       "João Tembe", "Marta Sol"};
        static const char* const statuses[] = {"active", "overdue", "paid", "settled"};
        Json rows = Json::array();
        for (int i = 0; i < 100; ++i) {
            rows.push_back(
                Json{{"id", QStringLiteral("00000000-0000-4000-8000-%1")
                                .arg(i, 12, 10, QLatin1Char('0'))
                                .toStdString()},
                     {"status", statuses[i % 4]},
                     {"contract_number", "CT-" + std::to_string(1000 + i)},
                     {"client_name", std::string(names[i % 6]) + " " + std::to_string(i)},
                     {"balance_cents", 10000 * (i + 1)}});
        }
        return rows;
    }
};

// One keystroke in the search field of the loan table: the query changes and the filtered list
// is ready to be shown.
void filterOnKeystroke(benchmark::State& state) {
    ListRepository repository;
    CreditStagesController controller(repository, QStringLiteral("credit-status"));
    auto load = controller.load();
    // The repository answers without suspending, so the load has already finished.
    if (controller.cases().size() != 100) {
        state.SkipWithError("the cases did not load");
        return;
    }
    // 0: every status (the query alone decides), 1: the active loans only.
    controller.setFilter(state.range(0) == 0 ? QStringLiteral("Todos") : QStringLiteral("Vigente"));
    const std::array<QString, 6> typed = {QStringLiteral("s"),   QStringLiteral("so"),
                                          QStringLiteral("sol"), QStringLiteral("sola"),
                                          QStringLiteral("sol"), QStringLiteral("ct-10")};
    std::size_t key = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        controller.setQuery(typed[key]);
        shown += controller.visible().size();
        key = (key + 1) % typed.size();
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(filterOnKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace
