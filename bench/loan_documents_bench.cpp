/*
 * Benchmarks building a loan's credit contract PDF for plans of 12, 120, 360 and 720 monthly
 * instalments. A fake repository is given one loan reply and one client reply. The shared
 * institution branding is swapped for the default settings with a legal name during the run and
 * restored afterwards. Each iteration runs the asynchronous builder to completion within 60
 * seconds, and the counters report the last PDF's size and the time per instalment.
 */
#include "core/domain/formatters.h"
#include "services/pdf/institution_identity.h"
#include "features/loan_book/application/credit_contract_pdf.h"
#include "features/settings/domain/settings_schema.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <benchmark/benchmark.h>

#include <QDate>

#include <chrono>

namespace {

// A loan of `count` monthly instalments as the back end sends it, with its client.
void scriptLoan(FakeRepository& repository, int count) {
    Json rows = Json::array();
    // Each due date is 31 January 2026 moved n-1 months, so QDate clamps short months (n=2 gives
    // 28 February 2026); interest drops 100 per instalment, so n=720 still has 18000 cents.
    for (int n = 1; n <= count; ++n) {
        rows.push_back({{"number", n},
                        {"due_date", ss(dateOnly(QDate(2026, 1, 31).addMonths(n - 1)))},
                        {"principal_cents", 250000},
                        {"interest_cents", 90000 - n * 100}});
    }
    // The amount is the sum of the instalments' principals, computed in long long, e.g. 12
    // instalments give 3,000,000 cents.
    repository.reply(QStringLiteral("/loans/L1/360"), Json{{"loan",
                                                            {{"id", "L1"},
                                                             {"contract_number", "CT-2026-0001"},
                                                             {"client_id", "C1"},
                                                             {"amount_cents", 250000LL * count},
                                                             {"annual_rate_bps", 3600},
                                                             {"months", count},
                                                             {"purpose", "habitação"}}},
                                                           {"schedule", rows}});
    repository.reply(QStringLiteral("/clients/C1/360"), Json{{"client",
                                                              {{"name", "Zita Armando Cossa"},
                                                               {"phone", "+258841234567"},
                                                               {"document_number", "110100123456B"},
                                                               {"city", "Matola"}}}});
}

// The credit contract of a loan, from its replies to the PDF bytes: the reads, the frame over
// the applied settings, the clauses and Annex I with the whole plan.
void CreditContract(benchmark::State& state) {
    Json settings = defaultSettings();
    settings["legalName"] = "Caixa Comunitária de Crédito, SA";
    // The current branding is kept here so that the swap below can be undone once the timed loop
    // ends.
    const SettingsRef saved = institutionBranding().value();
    institutionBranding().setValue(std::make_shared<const Json>(settings));
    FakeRepository repository;
    const int count = int(state.range(0));
    scriptLoan(repository, count);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = runSync(buildCreditContractPdf(repository, QStringLiteral("L1")),
                                         std::chrono::seconds(60));
        benchmark::DoNotOptimize(bytes.constData());
        // Only the last iteration's length survives the loop to feed the KiB counter.
        size = bytes.size();
    }
    institutionBranding().setValue(saved);
    state.counters["KiB"] = double(size) / 1024.0;
    // Dividing the measured rate by count and inverting it turns the counter into the time spent
    // per instalment.
    state.counters["us_per_instalment"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CreditContract)->Arg(12)->Arg(120)->Arg(360)->Arg(720)->Unit(benchmark::kMillisecond);

} // namespace
