#include "core/domain/failures.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/presentation/credit_stages_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

#include <array>

namespace {

// A back end that answers at once: 100 loans, a few lookup rows.
class ListRepository final : public Repository {
public:
    QCoro::Task<Json> get(QString path) override {
        if (path.startsWith(QLatin1String("/loans"))) {
            co_return loans();
        }
        if (path.startsWith(QLatin1String("/requests"))) {
            co_return requests();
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
    // 100 requests before the committee, with codes, amounts and terms.
    static Json requests() {
        static const char* const names[] = {"Solange Macuacua", "Hugo Sitoe", "Ana Cossa",
                                            "Rosa Nhaca",       "João Tembe", "Marta Sol"};
        Json rows = Json::array();
        for (int i = 0; i < 100; ++i) {
            rows.push_back(
                Json{{"id", QStringLiteral("00000000-0000-4000-9000-%1")
                                .arg(i, 12, 10, QLatin1Char('0'))
                                .toStdString()},
                     {"status", "committee"},
                     {"code", "CR-" + std::to_string(1000 + i)},
                     {"client_name", std::string(names[i % 6]) + " " + std::to_string(i)},
                     {"officer_name", "Equipa de crédito"},
                     {"amount_cents", 50000 * (i + 1)},
                     {"months", 6 + i % 18}});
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

// The same keystrokes typed into the stage screen's search field: the controller filters, the
// tiles and counts are set and the list's model is reset with the rows to show, row buttons
// included (all of it runs before the key event returns). First argument 0: the loan table of
// "credit-status", 1: the request list of "credit-approval". Second argument 0: up to the model
// update; 1: the event loop's turn after it as well (deferred deletion of the replaced row
// buttons, layout and the repaint of the offscreen window).
void viewFilterOnKeystroke(benchmark::State& state) {
    ListRepository repository;
    const bool loans = state.range(0) == 0;
    const bool withRepaint = state.range(1) == 1;
    CreditStagesView view(loans ? QStringLiteral("credit-status")
                                : QStringLiteral("credit-approval"),
                          repository, QStringLiteral("manager"));
    view.resize(1280, 900);
    view.show();
    QApplication::processEvents();
    if (view.controller().cases().size() != 100) {
        state.SkipWithError("the cases did not load");
        return;
    }
    auto* field = view.findChild<QLineEdit*>(loans ? QStringLiteral("credit-loan-search")
                                                   : QStringLiteral("credit-search"));
    const std::array<QString, 6> typed = {QStringLiteral("s"),   QStringLiteral("so"),
                                          QStringLiteral("sol"), QStringLiteral("sola"),
                                          QStringLiteral("sol"), QStringLiteral("-10")};
    std::size_t key = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        field->setText(typed[key]);
        shown += view.controller().visible().size();
        key = (key + 1) % typed.size();
        if (withRepaint) {
            QApplication::processEvents();
        } else {
            state.PauseTiming();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(viewFilterOnKeystroke)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

} // namespace
