#include "data/api/cached_reads.h"
#include "features/credit/application/credit_commands.h"
#include "features/finance/application/finance_controller.h"
#include "features/finance/domain/finance_areas.h"
#include "features/loan_book/application/collections_controller.h"
#include "support/loopback_road.h"
#include "support/run_sync.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The instalment plans behind collections and the overdue and upcoming finance areas: 100 loans,
// one plan read per loan, over the real data road to a loopback back end that answers every
// request 150 ms late (a distant back end). The plans read one after another are the reference.
namespace {

constexpr int kLoans = 100;
constexpr int kLatencyMs = 150;

QString loanId(int i) {
    return QStringLiteral("3f2504e0-4f89-41d3-9a0c-%1").arg(i, 12, 10, QLatin1Char('0'));
}

struct LatentRoad : LoopbackRoad {
    LatentRoad() {
        Json loans = Json::array();
        for (int i = 0; i < kLoans; ++i) {
            loans.push_back(Json{{"id", ss(loanId(i))},
                                 {"code", ss(QStringLiteral("CR-%1").arg(i))},
                                 {"client_name", "Cliente"}});
            Json plan = Json::array();
            for (int n = 1; n <= 12; ++n) {
                plan.push_back(Json{{"number", n},
                                    {"due_date", ss(QDate(2025, 1, 10).addMonths(n + i % 3)
                                                        .toString(Qt::ISODate))},
                                    {"remaining_cents", 150000}});
            }
            backend.answer("GET", QStringLiteral("/loans/%1/installments").arg(loanId(i)),
                           ScriptedReply::json(Json{{"data", plan}}).after(kLatencyMs));
        }
        backend.answer("GET", QStringLiteral("/loans"),
                       ScriptedReply::json(Json{{"data", loans}}).after(kLatencyMs));
        startRoad();
    }
};

// Runs `load` once per iteration and times it by the wall clock.
template <typename Load> void timeLoads(benchmark::State& state, Load load) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        load();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
}

// The plans alone, with the argument as the number of reads in flight (1: the plans one after
// another, as they were read before).
void BM_LoanPlansRead(benchmark::State& state) {
    LatentRoad road;
    const int inFlight = int(state.range(0));
    timeLoads(state, [&] {
        const QList<LoanPlan> plans = runSync(
            CreditCommands(*road.client).loansWithInstallments(inFlight), std::chrono::minutes(1));
        if (plans.size() != kLoans) {
            state.SkipWithError("not every plan was read");
        }
    });
}
BENCHMARK(BM_LoanPlansRead)
    ->Arg(1)
    ->Arg(CreditCommands::kPlanReadsInFlight)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The collections screen's load, from a controller with nothing to show to its cases applied.
void BM_CollectionsLoad(benchmark::State& state) {
    LatentRoad road;
    timeLoads(state, [&] {
        setHasCachedReads(false);
        CollectionsController controller(*road.client);
        if (!runSync(controller.load(), std::chrono::minutes(1)) || controller.isEmpty()) {
            state.SkipWithError("the collections did not load");
        }
    });
}
BENCHMARK(BM_CollectionsLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The finance area "Vencidos": the accounts, then the loans and their plans.
void BM_OverdueAreaLoad(benchmark::State& state) {
    LatentRoad road;
    road.backend.answer("GET", QStringLiteral("/accounts"),
                        ScriptedReply::json(Json{{"data", Json::array()}}).after(kLatencyMs));
    timeLoads(state, [&] {
        setHasCachedReads(false);
        FinanceController controller(*road.client);
        if (!runSync(controller.load(FinanceArea::overdue), std::chrono::minutes(1)) ||
            controller.isEmpty()) {
            state.SkipWithError("the overdue instalments did not load");
        }
    });
}
BENCHMARK(BM_OverdueAreaLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
