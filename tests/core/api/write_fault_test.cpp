
#include "road_support.h"

#include "core/application/clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>

#include <random>

using namespace std::chrono_literals;

// Random schedules of writes, retries, cancellations, reads and restarts against an idempotent
// back end that times out, drops connections, fails with 5xx and 401, before or after applying a
// write. Whatever happens, every write the repository accepted is applied exactly once or still
// stored on the device for the user to settle (or was cancelled at the user's request); none is
// applied twice.
namespace {

using Fault = FakeBackend::Fault;

const QString kOpenWrite = QStringLiteral("Existe uma operação por confirmar. Abra Pendências e "
                                          "consulte o resultado antes de criar outra.");

struct Schedule {
    explicit Schedule(unsigned seed) : actions(seed), faults(seed * 7919u + 1u) {}

    std::mt19937 actions;
    std::mt19937 faults;

    int below(std::mt19937& rng, int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(rng);
    }

    Fault nextFault() {
        if (outageLeft > 0) {
            --outageLeft;
            return outage;
        }
        // Mostly clean answers; time-outs are rarer because each costs a whole deadline.
        const int roll = below(faults, 100);
        if (roll < 60)
            return Fault::None;
        if (roll < 66) {
            // An outage: the next requests all fail alike, so the transport's repeats run out.
            const Fault kinds[] = {Fault::ErrorBeforeApply, Fault::DropBeforeApply,
                                   Fault::Unauthorized};
            outage = kinds[below(faults, 3)];
            outageLeft = 1 + below(faults, 4);
            return outage;
        }
        if (roll < 72)
            return Fault::DropBeforeApply;
        if (roll < 79)
            return Fault::DropAfterApply;
        if (roll < 86)
            return Fault::ErrorBeforeApply;
        if (roll < 92)
            return Fault::ErrorAfterApply;
        if (roll < 96)
            return Fault::Unauthorized;
        if (roll < 98)
            return Fault::SilenceBeforeApply;
        return Fault::SilenceAfterApply;
    }

    Fault outage = Fault::None;
    int outageLeft = 0;
};

struct Outcome {
    int made = 0;
    int stored = 0;
    int appliedOnce = 0;
    int cancelled = 0; // accepted, never applied, cancelled at the user's request
    int cancels = 0;   // cancellations the back end answered
};

int numberOf(const Json& body) {
    return int(readInt(body, "n", -1));
}

Outcome runSchedule(unsigned seed) {
    Schedule schedule(seed);
    Road road;
    road.timeout = 20ms;
    road.repeatDelay = 1ms;
    road.start();
    road.backend.setIdempotent(true);
    road.backend.setFaultPlan([&schedule](const RecordedRequest&) { return schedule.nextFault(); });
    // Half the schedules write before the cut-off, where an unknown operation is never resent
    // blindly.
    Clock::pin(seed % 2 ? QDateTime(QDate(2026, 11, 1), QTime(8, 0), Qt::UTC)
                        : QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC));

    QSet<int> made; // writes the repository accepted (stored before sending)
    // The write behind each key whose cancellation was asked. Whether the back end cancelled it
    // is read from the back end at the end: the answer may have been lost on the way back (a
    // time-out on a busy machine), and the write is cancelled all the same.
    QHash<QString, int> cancelAsked;
    int next = 0;
    int cancels = 0;
    std::optional<int> lastFailed; // a write the user may submit again right away

    const auto storedNumbers = [&road]() {
        QList<int> numbers;
        for (const PendingWrite& write : runSync(road.repository->pending(), 15s)) {
            numbers.append(numberOf(write.body));
        }
        return numbers;
    };

    const int steps = 4 + schedule.below(schedule.actions, 3);
    for (int step = 0; step < steps; ++step) {
        const int action = schedule.below(schedule.actions, 10);
        const std::optional<int> again = std::exchange(lastFailed, std::nullopt);
        if (action < 5 || (action == 5 && again)) {
            const int n = action == 5 ? *again : ++next;
            try {
                runSync(road.repository->write(QStringLiteral("POST"), QStringLiteral("/payments"),
                                               Json{{"n", n}}),
                        5s);
                made.insert(n);
            } catch (const ApiFailure& failure) {
                // Refused before anything was stored: an open write is in the way or in process.
                const bool refusedUpFront =
                    failure.message() == kOpenWrite || failure.status() == 425;
                if (!refusedUpFront) {
                    made.insert(n);
                }
                lastFailed = n;
            }
        } else if (action == 6) {
            const auto pending = runSync(road.repository->pending(), 15s);
            if (!pending.isEmpty()) {
                try {
                    runSync(road.repository->retry(pending.first()), 15s);
                } catch (const ApiFailure&) {
                }
            }
        } else if (action == 7) {
            const auto pending = runSync(road.repository->pending(), 15s);
            if (!pending.isEmpty()) {
                cancelAsked.insert(pending.first().key, numberOf(pending.first().body));
                try {
                    runSync(road.repository->cancel(pending.first()), 15s);
                    ++cancels;
                } catch (const ApiFailure&) {
                }
            }
        } else if (action == 8) {
            try {
                runSync(road.repository->get(QStringLiteral("/loans")), 15s);
            } catch (const ApiFailure&) {
            }
        } else {
            road.restart();
        }
        EXPECT_LE(storedNumbers().size(), 1) << "seed " << seed << " step " << step;
    }

    // The device as the next start of the program finds it.
    road.restart();
    const QList<int> stored = storedNumbers();
    QMap<int, int> applications;
    for (const FakeBackend::Applied& applied : road.backend.applied()) {
        ++applications[numberOf(applied.body)];
    }
    QSet<int> cancelledNumbers;
    for (const QString& key : road.backend.cancelledKeys()) {
        if (cancelAsked.contains(key)) {
            cancelledNumbers.insert(cancelAsked.value(key));
        }
    }

    Outcome outcome;
    outcome.made = int(made.size());
    outcome.stored = int(stored.size());
    outcome.cancels = cancels;
    for (auto it = applications.constBegin(); it != applications.constEnd(); ++it) {
        EXPECT_EQ(it.value(), 1) << "seed " << seed << ": write " << it.key() << " applied twice";
        EXPECT_TRUE(made.contains(it.key()))
            << "seed " << seed << ": write " << it.key() << " applied although it was refused";
    }
    for (const int n : made) {
        // Applied and still stored is fine: settling it finds its operation confirmed.
        if (applications.value(n) == 1) {
            ++outcome.appliedOnce;
        } else if (cancelledNumbers.contains(n)) {
            ++outcome.cancelled;
        } else {
            EXPECT_TRUE(stored.contains(n)) << "seed " << seed << ": write " << n << " vanished";
        }
    }
    Clock::reset();
    return outcome;
}

} // namespace

TEST(WriteFaults, EveryAcceptedWriteIsAppliedOnceOrStillStored) {
    QElapsedTimer clock;
    clock.start();
    Outcome total;
    constexpr unsigned kSchedules = 200;
    for (unsigned seed = 1; seed <= kSchedules; ++seed) {
        const Outcome outcome = runSchedule(seed);
        total.made += outcome.made;
        total.stored += outcome.stored;
        total.appliedOnce += outcome.appliedOnce;
        total.cancelled += outcome.cancelled;
        total.cancels += outcome.cancels;
        if (HasFailure()) {
            break;
        }
    }
    // The schedules did exercise every ending.
    EXPECT_GT(total.appliedOnce, 200);
    EXPECT_GT(total.stored, 10);
    EXPECT_GT(total.cancels, 0);
    RecordProperty("elapsed_ms", int(clock.elapsed()));
    std::printf("%d writes accepted: %d applied once, %d stored, %d cancelled (%d cancellations); "
                "%lld ms\n",
                total.made, total.appliedOnce, total.stored, total.cancelled, total.cancels,
                static_cast<long long>(clock.elapsed()));
}
