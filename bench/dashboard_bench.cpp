#include "core/domain/clock.h"
#include "features/dashboard/presentation/dashboard_view.h"
#include "support/dashboard_reply.h"
#include "support/fake_repository.h"
#include "support/fake_workspace_host.h"
#include "support/run_sync.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

// The dashboard of a manager over a full reply (12-point trends, every panel filled), shown.
struct ShownDashboard {
    ShownDashboard() : session(repository, Json{{"name", "Ana Macuácua"}, {"role", "manager"}}) {
        Clock::pin(QDateTime(QDate(2025, 12, 15), QTime(9, 0)));
        view = std::make_unique<DashboardView>(
            session, realisticDashboardReply(), dashboardMonth(QDate(2025, 12, 15)),
            [](DashboardPeriod) {}, [](const QString&) { return true; }, [](const QString&) {});
        view->resize(1280, 800);
        view->show();
        pumpEvents(20);
    }
    ~ShownDashboard() { Clock::reset(); }

    FakeRepository repository;
    FakeWorkspaceSession session;
    std::unique_ptr<DashboardView> view;
};

// One frame of the whole dashboard at 1280 × 800: every visible card, panel and chart painted.
void BM_DashboardPaint(benchmark::State& state) {
    ShownDashboard shown;
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        shown.view->render(&painter);
    }
}
BENCHMARK(BM_DashboardPaint)->Unit(benchmark::kMillisecond);

// A resize from 1000 to 999 wide and back: the indicator grid goes from four columns to two, and
// every block is laid out again.
void BM_DashboardBreakpointResize(benchmark::State& state) {
    ShownDashboard shown;
    // The breakpoints are those of the width beside the scroll bar.
    const int bar = 1280 - shown.view->layoutWidth();
    int width = 1000;
    for (auto _ : state) {
        width = width == 1000 ? 999 : 1000;
        shown.view->resize(width + bar, 800);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (shown.view->layoutWidth() != width) {
            state.SkipWithError("the dashboard was not laid out for the new width");
            return;
        }
    }
}
BENCHMARK(BM_DashboardBreakpointResize)->Unit(benchmark::kMillisecond);

} // namespace
