#include "core/domain/clock.h"
#include "kit/data_table.h"
#include "features/products/presentation/simulator_panel.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>

#include <memory>

namespace {

// The simulator shown over one declining-balance product whose terms reach `maxMonths`.
struct ShownSimulator {
    explicit ShownSimulator(int maxMonths) {
        Clock::pin(QDateTime(QDate(2025, 1, 31), QTime(9, 0)));
        repository.reply(QStringLiteral("/products?limit=100&offset=0"),
                         Json::array({{{"id", "p1"},
                                       {"name", "Habitação"},
                                       {"annual_rate_bps", 1800},
                                       {"min_months", 1},
                                       {"max_months", maxMonths}}}));
        window = std::make_unique<QWidget>();
        window->resize(1280, 1000);
        panel = new SimulatorPanel(repository, QString(), window.get());
        panel->resize(1280, 1000);
        window->show();
        while (panel->loading()) {
            pumpEvents(1);
        }
        amount = panel->findChild<QLineEdit*>(QStringLiteral("simulator-amount"));
        term = panel->findChild<QLineEdit*>(QStringLiteral("simulator-term"));
        view = panel->findChild<DataTable*>(QStringLiteral("simulator-schedule"))->view();
        amount->setText(QStringLiteral("250.000,00"));
        term->setText(QString::number(maxMonths));
        QCoreApplication::processEvents();
    }
    ~ShownSimulator() { Clock::reset(); }

    FakeRepository repository;
    std::unique_ptr<QWidget> window;
    SimulatorPanel* panel = nullptr;
    QLineEdit* amount = nullptr;
    QLineEdit* term = nullptr;
    QTableView* view = nullptr;
};

// One keystroke in the amount of a 360-instalment plan: the text read, the plan simulated, the
// summary's texts set and the schedule's model reset.
void BM_SimulatorKeystroke360(benchmark::State& state) {
    ShownSimulator shown(360);
    const QString texts[] = {QStringLiteral("250.000,01"), QStringLiteral("250.000,00")};
    int i = 0;
    for (auto _ : state) {
        shown.amount->setText(texts[i++ % 2]);
    }
    state.counters["rows"] = double(shown.panel->schedule()->rowCount());
}
BENCHMARK(BM_SimulatorKeystroke360)->Unit(benchmark::kMillisecond);

// A 10,000-instalment plan made and shown in the table: the keystroke, the layout it causes and
// the table's first paint.
void BM_SimulatorTenThousandRows(benchmark::State& state) {
    ShownSimulator shown(10000);
    const QString texts[] = {QStringLiteral("9999"), QStringLiteral("10000")};
    int i = 0;
    for (auto _ : state) {
        shown.term->setText(texts[i++ % 2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        shown.view->viewport()->repaint();
    }
    state.counters["rows"] = double(shown.panel->schedule()->rowCount());
}
BENCHMARK(BM_SimulatorTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
