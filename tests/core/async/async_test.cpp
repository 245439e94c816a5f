/*
 * Tests four async helpers against small coroutines: a shared task whose one run answers every
 * awaiter, a serial queue that runs actions one at a time in call order, a bounded fan-out that
 * returns results in job order, and a detached runner whose failure is not thrown. The timer
 * coroutines give each run a real wait, and runSync drives a task to its end. Where the order of
 * completion matters, HeldJobs replaces the timers. Each of its jobs parks until the test calls
 * finish, and resuming it runs the helper's reaction inline. The test can therefore check which
 * jobs started after each step.
 */
#include "core/async/bounded_all.h"
#include "core/async/detached.h"
#include "core/async/serial_queue.h"
#include "core/async/shared_task.h"
#include "core/domain/failures.h"
#include "support/run_sync.h"

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

namespace {

// Counts each start of the body before it waits, so a test can prove that several awaiters shared
// one run; the timer lives in the coroutine frame until it fires.
QCoro::Task<int> delayedValue(int value, int ms, int* calls) {
    ++*calls;
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    co_return value;
}

// Fails with status 503 only after a timer, so the failure reaches awaiters that are already
// waiting rather than happening at the call.
QCoro::Task<int> delayedFailure(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    throw ApiFailure(QStringLiteral("falhou"), 503);
}

// Awaits the same shared task twice: with a value of 21 the result is 42, and the second await
// finds the run already done.
QCoro::Task<int> awaitBoth(SharedTask<int> shared) {
    const int a = co_await shared;
    const int b = co_await shared;
    co_return a + b;
}


// Jobs that wait until the test finishes them, so that the test decides the order of completion.
struct HeldJobs {
    // State that one job shares between its parked coroutine and finish; done and fails are set
    // before waiter is resumed, so the coroutine reads them when it wakes.
    struct Held {
        qsizetype index = 0;
        bool done = false;
        bool fails = false;
        std::coroutine_handle<> waiter;
    };
    struct Awaiter {
        std::shared_ptr<Held> held;
        // Returns done, so an await on a job already finished goes straight on without parking.
        bool await_ready() const noexcept { return held->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { held->waiter = handle; }
        void await_resume() const noexcept {}
    };

    // Finishes the running job `index`.
    void finish(qsizetype index, bool fails = false) {
        // Looks the job up among those still running; an index that is not there, because it never
        // started or has already finished, fails the test and returns.
        const auto it = std::find_if(running.begin(), running.end(),
                                     [index](const auto& held) { return held->index == index; });
        ASSERT_NE(it, running.end()) << index;
        const std::shared_ptr<Held> held = *it;
        // Removed before the resume below, because resuming can start the next job at once, which
        // pushes onto running and would invalidate this iterator and count a finished job as still
        // running.
        running.erase(it);
        held->done = true;
        held->fails = fails;
        // Resumes the job inline, so its result or failure, and whatever the helper does with it,
        // happens before finish returns.
        held->waiter.resume();
    }

    // The factory handed to boundedAll; it captures this, so the HeldJobs must outlive the task
    // that calls it.
    std::function<QCoro::Task<int>(qsizetype)> job() {
        return [this](qsizetype index) { return run(this, index); };
    }

    // Records the start and the peak number running, then parks until finished; it yields
    // index*10, or, when told to fail, throws an ApiFailure that names the index, so index 2 fails
    // with "falhou 2".
    static QCoro::Task<int> run(HeldJobs* jobs, qsizetype index) {
        auto held = std::make_shared<Held>();
        held->index = index;
        jobs->started.append(index);
        jobs->running.push_back(held);
        jobs->mostRunning = std::max(jobs->mostRunning, int(jobs->running.size()));
        co_await Awaiter{held};
        if (held->fails) {
            throw ApiFailure(QStringLiteral("falhou %1").arg(index), 503);
        }
        co_return int(index) * 10;
    }

    // Unfinished jobs in start order, so back() is always the newest.
    std::vector<std::shared_ptr<Held>> running;
    QList<qsizetype> started;
    int mostRunning = 0;
};

} // namespace

// One run of delayedValue(21) serves everyone: the first awaiter gets 21, awaitBoth gets 21+21=42,
// and calls stays 1.
TEST(SharedTask, EveryAwaiterGetsTheValueOfOneRun) {
    int calls = 0;
    auto shared = SharedTask<int>::start(delayedValue(21, 10, &calls));
    auto first = shared.task();
    auto second = awaitBoth(shared);
    EXPECT_EQ(runSync(std::move(first)), 21);
    EXPECT_EQ(runSync(std::move(second)), 42);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(shared.isDone());
    // A late awaiter is answered at once from the stored result.
    EXPECT_EQ(runSync(shared.task()), 21);
}

TEST(SharedTask, EveryAwaiterGetsTheSameFailure) {
    auto shared = SharedTask<int>::start(delayedFailure(5));
    auto first = shared.task();
    auto second = shared.task();
    // Pointers let each task be moved into runSync inside the loop.
    for (auto* task : {&first, &second}) {
        try {
            runSync(std::move(*task));
            FAIL() << "expected a failure";
        } catch (const ApiFailure& failure) {
            EXPECT_EQ(failure.status(), 503);
            EXPECT_EQ(failure.message(), QStringLiteral("falhou"));
        }
    }
}

TEST(SerialQueue, RunsInCallOrderAndContinuesAfterAFailure) {
    SerialQueue queue;
    QStringList log;
    auto step = [&log](QString name, int ms, bool fail) {
        return std::function<QCoro::Task<int>()>(
            [&log, name, ms, fail]() -> QCoro::Task<int> {
                // A capture-less lambda called at once takes log, name, ms and fail as coroutine
                // parameters, which are copied into the frame; captures of the outer lambda would
                // live in a lambda object that can be destroyed before the coroutine resumes.
                return [](QStringList* log, QString name, int ms, bool fail) -> QCoro::Task<int> {
                    log->append(QStringLiteral("start ") + name);
                    QTimer timer;
                    timer.setSingleShot(true);
                    timer.start(ms);
                    co_await timer;
                    log->append(QStringLiteral("end ") + name);
                    if (fail) {
                        throw StateError(name);
                    }
                    co_return name.toInt();
                }(&log, name, ms, fail);
            });
    };
    // Durations of 40, 5 and 1 ms: run together, step 3 would end first, so the log order proves
    // each step waits for the one before, and step 1 failing does not stop steps 2 and 3.
    auto first = queue.enqueue<int>(step(QStringLiteral("1"), 40, true));
    auto second = queue.enqueue<int>(step(QStringLiteral("2"), 5, false));
    auto third = queue.enqueue<int>(step(QStringLiteral("3"), 1, false));
    // Busy right after enqueuing, before any event has been processed.
    EXPECT_TRUE(queue.isBusy());
    EXPECT_THROW(runSync(std::move(first)), StateError);
    EXPECT_EQ(runSync(std::move(second)), 2);
    EXPECT_EQ(runSync(std::move(third)), 3);
    EXPECT_EQ(log, QStringList({"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
    pumpEvents(5);
    EXPECT_FALSE(queue.isBusy());
}

// 2000 actions that finish without ever suspending; only the last is awaited, and it must yield
// 1999 without the chain of completions resuming one another deeply enough to exhaust the stack.
TEST(SerialQueue, ALongChainOfInstantActionsDoesNotNest) {
    SerialQueue queue;
    std::vector<QCoro::Task<int>> tasks;
    for (int i = 0; i < 2000; ++i) {
        tasks.push_back(queue.enqueue<int>([i]() -> QCoro::Task<int> {
            return [](int v) -> QCoro::Task<int> { co_return v; }(i);
        }));
    }
    EXPECT_EQ(runSync(std::move(tasks.back())), 1999);
}

TEST(BoundedAll, KeepsJobOrderWithAtMostTheLimitInFlight) {
    HeldJobs jobs;
    // Ten jobs with at most three at once; the call itself starts jobs 0, 1 and 2.
    auto task = boundedAll<int>(10, 3, jobs.job());
    EXPECT_EQ(jobs.started, (QList<qsizetype>{0, 1, 2}));
    // The newest job always finishes first: the replies come back in reverse.
    while (!jobs.running.empty()) {
        EXPECT_LE(jobs.running.size(), 3u);
        // Finishing the newest frees a slot, so the next index starts inside finish: running goes
        // from {0,1,2} to {0,1,3}, then {0,1,4}, and so on until job 9 ends, then jobs 1 and 0.
        jobs.finish(jobs.running.back()->index);
    }
    // Results follow the job index as index*10, although the replies arrived in reverse.
    EXPECT_EQ(runSync(std::move(task)), (QList<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(jobs.mostRunning, 3);
    EXPECT_EQ(jobs.started.size(), 10);

    // No jobs gives an empty list.
    EXPECT_TRUE(runSync(boundedAll<int>(0, 3, jobs.job())).isEmpty());
}

// A failure stops new jobs; the running ones end, and the failure met first in job order is the
// one rethrown, even when a later job failed earlier.
TEST(BoundedAll, AFailureStopsNewJobsAndTheFirstInJobOrderIsRethrown) {
    HeldJobs jobs;
    auto task = boundedAll<int>(10, 3, jobs.job());
    // Job 1 succeeds, so job 3 takes its slot at once.
    jobs.finish(1);
    EXPECT_EQ(jobs.started, (QList<qsizetype>{0, 1, 2, 3}));
    // Job 3 fails first, and from here on no job 4 is started.
    jobs.finish(3, true);
    jobs.finish(2, true);
    // Job 2's failure started nothing either, which leaves only job 0 running.
    EXPECT_EQ(jobs.running.size(), 1u);
    jobs.finish(0);
    try {
        runSync(std::move(task));
        FAIL() << "expected a failure";
    } catch (const ApiFailure& failure) {
        EXPECT_EQ(failure.message(), QStringLiteral("falhou 2"));
    }
    EXPECT_EQ(jobs.started, (QList<qsizetype>{0, 1, 2, 3}));
}

// The task wraps delayedFailure in detached; awaiting it does not throw, and the coroutine goes on
// to set finished.
TEST(Detached, AFailureIsLoggedNotThrown) {
    bool finished = false;
    auto task = [](bool* finished) -> QCoro::Task<> {
        co_await detached(delayedFailure(1), QStringLiteral("teste"));
        *finished = true;
    }(&finished);
    EXPECT_NO_THROW(runSync(std::move(task)));
    EXPECT_TRUE(finished);
}
