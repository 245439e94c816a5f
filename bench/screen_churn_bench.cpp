#include "support/screen_churn.h"

#include <benchmark/benchmark.h>

// Each list screen opened and closed 200 times in a signed-in manager's workspace, every list
// holding 1,000 records: the time of one opening and closing, and the heap bytes the process
// kept per opening ("bytes_per_cycle", ideally about 0) and the objects it kept in all
// ("objects_kept", 0). The first five openings, which fill what is made once, are not counted.

namespace {

constexpr int kCycles = 200;

void BM_ScreenChurn(benchmark::State& state, const char* route) {
    const QString key = QString::fromLatin1(route);
    screen_churn::Shell shell(1000);
    if (!shell.started) {
        state.SkipWithError("the workspace did not start");
        return;
    }
    for (int i = 0; i < 5; ++i) {
        if (!shell.cycle(key)) {
            state.SkipWithError("the screen did not open");
            return;
        }
    }
    screen_churn::LiveObjects objects;
    const std::size_t before = screen_churn::heapInUse();
    for (auto _ : state) {
        if (!shell.cycle(key)) {
            state.SkipWithError("the screen did not open");
            return;
        }
    }
    const std::size_t after = screen_churn::heapInUse();
    state.counters["bytes_per_cycle"] =
        (double(after) - double(before)) / double(state.iterations());
    state.counters["objects_kept"] = double(objects.count());
}

} // namespace

#define TOLVENAR_SCREEN_CHURN(name, route)                                                         \
    BENCHMARK_CAPTURE(BM_ScreenChurn, name, route)                                                 \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(kCycles)

TOLVENAR_SCREEN_CHURN(clients, "clients");
TOLVENAR_SCREEN_CHURN(businesses, "businesses");
TOLVENAR_SCREEN_CHURN(records_payments, "payments");
TOLVENAR_SCREEN_CHURN(report_credits, "report-credits");
TOLVENAR_SCREEN_CHURN(reports_page, "reports");
TOLVENAR_SCREEN_CHURN(finance_earnings, "finance-earnings");
TOLVENAR_SCREEN_CHURN(products, "products");
TOLVENAR_SCREEN_CHURN(admin_users, "admin-users");
TOLVENAR_SCREEN_CHURN(admin_aml, "admin-aml");
TOLVENAR_SCREEN_CHURN(audit, "audit");
TOLVENAR_SCREEN_CHURN(risk_scores, "risk-scores");
TOLVENAR_SCREEN_CHURN(financing, "financing");
