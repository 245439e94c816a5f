#include "core/domain/clock.h"
#include "features/credit/domain/restructuring_plan.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QList>

namespace {

// The longest schedule a restructuring can produce: 360 monthly instalments from a 31st, so
// every short month takes the month-end path.
void BM_RestructuredSchedule360(benchmark::State& state) {
    const QDate start(2024, 1, 31);
    for (auto _ : state) {
        QList<ScheduleRow> rows =
            restructuredSchedule(QStringLiteral("monthly"), 0, 360, 123456789, 10800, start, 2.35);
        benchmark::DoNotOptimize(rows.constData());
    }
    state.counters["rows"] = 360;
}
BENCHMARK(BM_RestructuredSchedule360)->Unit(benchmark::kMicrosecond);

// The whole request body of such a plan, as a submission builds it: position from 360 paid
// and unpaid instalments, the schedule with today's paid row, and the JSON with its dates.
void BM_RestructuringPayload360(benchmark::State& state) {
    QList<Json> installments;
    for (int i = 1; i <= 360; ++i) {
        installments.append(Json{{"number", i},
                                 {"principal_cents", 250000},
                                 {"interest_cents", 12500},
                                 {"paid_cents", i <= 60 ? 262500 : 0}});
    }
    CreditCase creditCase;
    creditCase.id = QStringLiteral("3f2a1c4e-8b7d-4e21-9c3a-5d6e7f8a9b0c");
    creditCase.status = QStringLiteral("active");
    creditCase.months = 360;
    const Json selections = {{"term", "10800:2.35:months:360"}, {"reason", "hardship"}};
    const Json texts = {{"graceDays", "10"}, {"justification", "Acordo"}};
    Clock::pin(QDateTime(QDate(2025, 1, 21), QTime(10, 0)));
    for (auto _ : state) {
        const Json body =
            RestructuringPlan::fromForm(creditCase, installments, selections, texts).toPayload();
        benchmark::DoNotOptimize(&body);
    }
    Clock::reset();
}
BENCHMARK(BM_RestructuringPayload360)->Unit(benchmark::kMicrosecond);

} // namespace
