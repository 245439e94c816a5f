#include "core/async/detached.h"
#include "features/clients/presentation/generic_records_view.h"
#include "shell_model/application/route_page_controller.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/domain/workspace_route_data.h"
#include "shell/presentation/workspace.h"
#include "support/run_sync.h"
#include "support/session_world.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

namespace {

Json rowsOf(const char* prefix, int count) {
    Json rows = Json::array();
    for (int n = 1; n <= count; ++n) {
        rows.push_back(Json{{"id", std::string(prefix) + "-" + std::to_string(n)},
                            {"reference", std::string(prefix) + std::to_string(1000 + n)},
                            {"client_name", "Cliente " + std::to_string(n)},
                            {"amount_cents", 150000 + n},
                            {"method", "mpesa"},
                            {"created_at", "2026-11-02T09:30:00Z"}});
    }
    return rows;
}

// From `select` to the laid-out page of a list whose 50 rows are in the memory cache: the shell
// paints them from memory before the back end's answer arrives. The back end's answer (and the
// profile check) is awaited outside the timing.
void BM_WorkspaceRouteSwitch(benchmark::State& state) {
    SessionWorld world;
    world.addMember(QStringLiteral("ana@tolvenar.test"), QStringLiteral("Palavra-Passe 1"),
                    QStringLiteral("manager"));
    const QStringList routes{QStringLiteral("payments"), QStringLiteral("receipts")};
    world.backend.answer("GET", routeEndpoint(routes[0], 0, QString()),
                         ScriptedReply::json(rowsOf("pag", 50)));
    world.backend.answer("GET", routeEndpoint(routes[1], 0, QString()),
                         ScriptedReply::json(rowsOf("rec", 50)));
    world.backend.answer("GET", QStringLiteral("/notifications"),
                         ScriptedReply::json(Json::array()));
    SessionStack stack = world.compose();
    runSync(stack->service().login(QStringLiteral("ana@tolvenar.test"),
                                   QStringLiteral("Palavra-Passe 1")));
    Workspace workspace(
        *stack.session, [](ThemeMode) {}, routes[0]);
    workspace.resize(1280, 800);
    workspace.show();
    // The rows of the list on show, read by its own controller.
    const auto shownRows = [&]() -> qsizetype {
        auto* list = qobject_cast<GenericRecordsView*>(workspace.currentScreen());
        return list ? list->controller().rows().size() : -1;
    };
    const auto shownList = [&]() -> const RoutePageController* {
        auto* list = qobject_cast<GenericRecordsView*>(workspace.currentScreen());
        return list ? &list->controller() : nullptr;
    };
    const auto settled = [&] {
        const RoutePageController* c = shownList();
        return c && !c->loading() && !c->refreshing() && c->rows().size() == 50 &&
               !workspace.controller().loading();
    };
    for (const QString& route : {routes[1], routes[0]}) {
        detached(workspace.select(route), QStringLiteral("bench"));
        if (!waitUntil(settled, 20000)) {
            state.SkipWithError("the lists were not read");
            return;
        }
    }
    int next = 1;
    for (auto _ : state) {
        const QString& route = routes[next];
        detached(workspace.select(route), QStringLiteral("bench"));
        while (shownRows() != 50 || !shownList() || shownList()->route() != route) {
            QCoreApplication::processEvents();
        }
        // The page's layout runs before the next frame is painted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        workspace.layout()->activate();
        state.PauseTiming();
        if (!waitUntil(settled, 20000)) {
            state.SkipWithError("the back end did not answer");
            break;
        }
        // As the program's event loop does between frames: the widgets the last page let go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        next = 1 - next;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_WorkspaceRouteSwitch)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3);
