#include "kit/folded_filter_proxy.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <array>
#include <memory>

namespace {

// 10,000 loans: code, client (accented names), state and amount.
std::unique_ptr<QStandardItemModel> tenThousandLoans() {
    static const char* const names[] = {"Conceição Macuácua", "João Tembe",  "Ana Cossa",
                                        "Rosa Nhaca",         "Hugo Sitoe",  "Marta Sol",
                                        "Inês Mabote",        "Luís Muianga"};
    static const char* const states[] = {"Activo", "Em atraso", "Pago", "Reestruturado"};
    auto model = std::make_unique<QStandardItemModel>(0, 4);
    for (int i = 0; i < 10'000; ++i) {
        model->appendRow(
            {new QStandardItem(QStringLiteral("CR-2025/%1").arg(i, 5, 10, QChar(u'0'))),
             new QStandardItem(QString::fromUtf8(names[i % 8]) + QStringLiteral(" %1").arg(i)),
             new QStandardItem(QString::fromUtf8(states[i % 4])),
             new QStandardItem(QStringLiteral("%1,00 MT").arg(1000 + i * 7))});
    }
    return model;
}

const std::array<QString, 6> kTyped = {QStringLiteral("m"),   QStringLiteral("ma"),
                                       QStringLiteral("mac"), QStringLiteral("macu"),
                                       QStringLiteral("mac"), QStringLiteral("joao atraso")};

// One keystroke in a list's search field over 10,000 rows whose folded texts are kept: the query
// changes and the proxy holds the rows to show. Argument 0: the proxy alone; 1: with a table view
// over it that takes the row changes (no painting).
void BM_FoldedFilterKeystroke(benchmark::State& state) {
    const auto model = tenThousandLoans();
    FoldedFilterProxy proxy;
    proxy.setSourceModel(model.get());
    std::unique_ptr<QTableView> view;
    if (state.range(0) == 1) {
        view = std::make_unique<QTableView>();
        view->setModel(&proxy);
    }
    proxy.setQuery(QStringLiteral("x"));
    benchmark::DoNotOptimize(proxy.rowCount());
    std::size_t key = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        proxy.setQuery(kTyped[key]);
        shown += proxy.rowCount();
        key = (key + 1) % kTyped.size();
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_FoldedFilterKeystroke)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first keystroke after the rows arrived: every row's text is read and folded once.
void BM_FoldedFilterFirstKeystroke(benchmark::State& state) {
    const auto model = tenThousandLoans();
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto proxy = std::make_unique<FoldedFilterProxy>();
        proxy->setSourceModel(model.get());
        state.ResumeTiming();
        proxy->setQuery(QStringLiteral("conceicao"));
        shown += proxy->rowCount();
    }
    benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_FoldedFilterFirstKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
