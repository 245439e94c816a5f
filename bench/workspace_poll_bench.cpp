/*
 * Times one WorkspaceController poll whose replies match what the controller already holds.
 * SteadyRepository answers every read with the same notification list and the same single pending
 * write, and any write throws. tick awaits one poll and sets a flag, which the checks expect to be
 * set by the time tick returns. A first poll has to report two changes and 100 notifications;
 * after that, every timed poll has to report none.
 */
#include "core/domain/failures.h"
#include "shell_model/application/workspace_controller.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// A repository that answers at once with the same replies every time: the poll of an idle
// shell whose pending write and notifications did not change.
class SteadyRepository final : public Repository {
public:
    SteadyRepository() {
        // One notification per polled slot, each with its own id: i = 7 ends the id in
        // 100000000007. Every third one (i % 3 == 0) is already read and the others are unread.
        for (int i = 0; i < WorkspaceController::kPollNotifications; ++i) {
            notifications.push_back(
                {{"id", "5b0c7f3e-1a2d-4c9b-8e7f-" + std::to_string(100000000000 + i)},
                 {"title", "Pagamento registado"},
                 {"body",
                  "O pagamento do contrato CT-" + std::to_string(1000 + i) + " foi confirmado."},
                 {"route", "payments"},
                 {"created_at", "2025-03-01T10:00:00.000Z"},
                 {"read_at", i % 3 == 0 ? Json("2025-03-01T11:00:00.000Z") : Json(nullptr)},
                 {"archived_at", nullptr}});
        }
        PendingWrite write;
        write.key = QStringLiteral("0f8b2c4e-7d1a-4e3b-9c5f-2a6d8e0b1c3d");
        write.userId = QStringLiteral("u1");
        write.method = QStringLiteral("POST");
        write.path = QStringLiteral("/payments");
        write.body = Json{{"loanId", "l1"}, {"amountCents", 150000}};
        write.createdAt = QStringLiteral("2025-03-01T10:00:00.000Z");
        pendingWrites = {write};
    }

    // Copies: QCoro 0.8 moves from a non-const lvalue given to co_return.
    QCoro::Task<Json> get(QString) override { co_return Json(notifications); }
    // The co_return makes this a coroutine, so the exception travels in the returned task instead
    // of leaving the call.
    QCoro::Task<Json> write(QString, QString path, Json) override {
        throw StateError(path);
        co_return Json();
    }
    QCoro::Task<QByteArray> bytes(QString) override { co_return QByteArray(); }
    QCoro::Task<QList<PendingWrite>> pending() override {
        co_return QList<PendingWrite>(pendingWrites);
    }
    QCoro::Task<Json> retry(PendingWrite) override { co_return Json::object(); }
    QCoro::Task<QString> cancel(PendingWrite) override { co_return QString(); }

    Json notifications = Json::array();
    QList<PendingWrite> pendingWrites;
};

// An already finished task, given as the source's second callable.
QCoro::Task<> noCheck() {
    co_return;
}

QCoro::Task<> tick(WorkspaceController* controller, bool* done) {
    co_await controller->poll();
    *done = true;
}

// One poll tick whose replies equal what the controller holds: both lists compared, nothing
// replaced, nobody told.
void BM_WorkspacePollUnchanged(benchmark::State& state) {
    SteadyRepository repository;
    WorkspaceController controller(
        WorkspaceSource{[&repository]() -> Repository& { return repository; },
                        [] { return noCheck(); }},
        std::chrono::hours(1));
    int changes = 0;
    // Counts every change signal, from the first poll and from the timed ones alike.
    QObject::connect(&controller, &Notifier::changed, [&changes] { ++changes; });

    bool done = false;
    tick(&controller, &done);
    // Exactly two changes, one per list, show that the first poll took both replies.
    if (!done || changes != 2 || controller.notifications().size() != 100) {
        state.SkipWithError("the first poll did not take the replies");
        return;
    }
    // Reset so that only the timed polls are counted below.
    changes = 0;
    for (auto _ : state) {
        done = false;
        tick(&controller, &done);
        benchmark::DoNotOptimize(done);
    }
    // The repository's list is checked as well, since it still has to hold 100 notifications after
    // every poll.
    if (!done || changes != 0 || controller.notifications().size() != 100 ||
        repository.notifications.size() != 100) {
        state.SkipWithError("an unchanged poll told its listeners");
    }
    state.counters["changes"] = double(changes);
}

} // namespace

// Five repetitions, each building its own repository and controller.
BENCHMARK(BM_WorkspacePollUnchanged)->Unit(benchmark::kMicrosecond)->Repetitions(5);
