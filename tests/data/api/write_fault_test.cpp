#include "road_support.h"

#include "core/domain/clock.h"

#include <QElapsedTimer>
#include <QMap>

#include <cstdio>
#include <random>

using namespace std::chrono_literals;

// Random schedules of writes, retries, cancellations, reads and restarts (also while a request is
// in flight) against an idempotent back end that times out, drops connections, fails with 5xx
// and 401, before or after applying a write, over a device store that now and then fails to
// save. Whatever happens, every write the repository accepted (stored on the device) is applied
// exactly once, or is still stored for the user to settle, or was cancelled at the back end at
// the user's request; a write it did not accept was refused before anything was sent and is
// never applied; none is applied twice.
//
// TOLVENAR_FAULT_SCHEDULES sets the number of schedules (200 by default) and TOLVENAR_FAULT_SEED
// the seed of the first (1 by default; the others follow it one by one), so a failing schedule,
// whose seed the run prints, can be run again alone.
namespace {

using Fault = FakeBackend::Fault;

// Limits that only keep a broken schedule from hanging; nothing waits for them.
constexpr auto kTaskLimit = 30s;
constexpr qint64 kWaitLimitMs = 30000;

unsigned scheduleCount() {
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("TOLVENAR_FAULT_SCHEDULES", &ok);
    return ok && count > 0 ? unsigned(count) : 200u;
}

unsigned firstSeed() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("TOLVENAR_FAULT_SEED").trimmed().toUInt(&ok);
    return ok && seed > 0 ? seed : 1u;
}

struct Schedule {
    explicit Schedule(unsigned seed)
        : actions(seed), faults(seed * 7919u + 1u), device(seed * 104729u + 7u) {}

    std::mt19937 actions;
    std::mt19937 faults;
    std::mt19937 device;

    static int below(std::mt19937& rng, int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(rng);
    }

    // The back end's fault for the next request, and the status its error answers carry.
    Fault nextFault(FakeBackend& backend) {
        const int statuses[] = {500, 502, 503, 504};
        backend.setErrorStatus(statuses[below(faults, 4)]);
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

    // Whether the device store refuses this write: the unconfirmed write's entry now and then,
    // a device copy of a read a little more often.
    bool deviceRefuses(const QString& key) {
        if (!deviceFaults) {
            return false;
        }
        const bool pending = key.contains(QLatin1String(".pending"));
        return below(device, 100) < (pending ? 8 : 12);
    }

    Fault outage = Fault::None;
    int outageLeft = 0;
    bool deviceFaults = true;
};

// Each accepted write ends under exactly one heading: applied once (still stored or not: settling
// it finds its operation confirmed), cancelled, still stored without being applied, lost, or
// applied twice; so the five add up to `accepted`.
struct Outcome {
    int accepted = 0;
    int appliedOnce = 0;
    int cancelled = 0; // accepted, never applied, cancelled at the back end at the user's request
    int stored = 0;    // accepted, never applied, still on the device for the user to settle
    int lost = 0;
    int appliedTwice = 0;
    int appliedUnaccepted = 0;
    int cancels = 0;          // cancellations the back end answered
    int inFlightRestarts = 0; // restarts while a request of the schedule was under way
    int deviceRefusals = 0;
};

int numberOf(const Json& body) {
    return int(readInt(body, "n", -1));
}

// A task started now and watched until it ends, so that the schedule can act while it runs.
struct Flight {
    bool done = false;
    bool succeeded = false;
};

template <typename T> QCoro::Task<> watch(QCoro::Task<T> task, std::shared_ptr<Flight> flight) {
    try {
        co_await task;
        flight->succeeded = true;
    } catch (...) {
    }
    flight->done = true;
}

// A step of this suite may wait long: under the sanitizers on a loaded machine a faulty
// back end's retries take seconds.
bool waitLong(const std::function<bool()>& condition) {
    return waitUntil(condition, kWaitLimitMs);
}

Outcome runSchedule(unsigned seed) {
    Schedule schedule(seed);
    Road road;
    road.timeout = 20ms;
    road.repeatDelay = 1ms;
    road.start();
    road.backend.setIdempotent(true);
    road.backend.setFaultPlan(
        [&schedule, &road](const RecordedRequest&) { return schedule.nextFault(road.backend); });
    // Half the schedules write before the cut-off, where an unknown operation is never resent
    // blindly.
    Clock::pin(seed % 2 ? QDateTime(QDate(2026, 11, 1), QTime(8, 0), Qt::UTC)
                        : QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC));

    Outcome outcome;
    // What the device saw: every write it stored as the user's unconfirmed write, by number and
    // by idempotency key.
    const QString pendingKey = QStringLiteral("tolvenar.%1.pending.user-1").arg(kScope);
    QSet<int> accepted;
    QHash<QString, int> numberOfKey;
    road.device->onWrite = [&](const QString& key, const QString& value) {
        if (key != pendingKey) {
            return;
        }
        for (const Json& item : parseJson(value.toUtf8()).value_or(Json::array())) {
            const int n = numberOf(member(item, "body"));
            accepted.insert(n);
            numberOfKey.insert(readText(item, "key"), n);
        }
    };
    road.device->refuseWrite = [&](const QString& key) {
        const bool refused = schedule.deviceRefuses(key);
        outcome.deviceRefusals += refused ? 1 : 0;
        return refused;
    };

    QSet<int> succeeded; // writes whose caller was told they went through
    int next = 0;
    std::optional<int> lastFailed; // a write the user may submit again right away

    const auto storedNumbers = [&road]() {
        QList<int> numbers;
        for (const PendingWrite& write : runSync(road.repository->pending(), kTaskLimit)) {
            numbers.append(numberOf(write.body));
        }
        return numbers;
    };
    const auto firstPending = [&road]() -> std::optional<PendingWrite> {
        const auto pending = runSync(road.repository->pending(), kTaskLimit);
        return pending.isEmpty() ? std::nullopt : std::optional<PendingWrite>(pending.first());
    };
    const auto writeNumber = [&road](int n) {
        return road.repository->write(QStringLiteral("POST"), QStringLiteral("/payments"),
                                      Json{{"n", n}});
    };

    const int steps = 4 + Schedule::below(schedule.actions, 4);
    for (int step = 0; step < steps; ++step) {
        const int action = Schedule::below(schedule.actions, 12);
        const std::optional<int> again = std::exchange(lastFailed, std::nullopt);
        if (action < 5 || (action == 5 && again)) {
            const int n = action == 5 ? *again : ++next;
            try {
                runSync(writeNumber(n), kTaskLimit);
                succeeded.insert(n);
            } catch (const SyncTimeout&) {
                throw;
            } catch (const std::exception&) {
                lastFailed = n;
            }
        } else if (action == 6) {
            if (const auto pending = firstPending()) {
                try {
                    runSync(road.repository->retry(*pending), kTaskLimit);
                } catch (const ApiFailure&) {
                } catch (const StateError&) {
                }
            }
        } else if (action == 7) {
            if (const auto pending = firstPending()) {
                try {
                    runSync(road.repository->cancel(*pending), kTaskLimit);
                    ++outcome.cancels;
                } catch (const ApiFailure&) {
                } catch (const StateError&) {
                }
            }
        } else if (action == 8) {
            try {
                runSync(road.repository->get(QStringLiteral("/loans")), kTaskLimit);
            } catch (const ApiFailure&) {
            }
        } else if (action == 9) {
            road.restart();
        } else {
            // The program closes while a write, retry or cancellation is under way: after one
            // to three of its requests have reached the back end, or once it has ended.
            auto flight = std::make_shared<Flight>();
            std::optional<int> written;
            const int kind = Schedule::below(schedule.actions, 3);
            const std::optional<PendingWrite> pending = kind == 0 ? std::nullopt : firstPending();
            if (kind == 0 || !pending) {
                written = ++next;
                watch(writeNumber(*written), flight);
            } else if (kind == 1) {
                watch(road.repository->retry(*pending), flight);
            } else {
                watch(road.repository->cancel(*pending), flight);
            }
            const qsizetype before = road.backend.requests().size();
            const int reached = 1 + Schedule::below(schedule.actions, 3);
            EXPECT_TRUE(waitLong([&] {
                return flight->done || road.backend.requests().size() >= before + reached;
            })) << "seed "
                << seed << " step " << step;
            outcome.inFlightRestarts += flight->done ? 0 : 1;
            road.restart();
            EXPECT_TRUE(waitLong([&] { return flight->done; }))
                << "seed " << seed << " step " << step << ": a task outlived its repository";
            if (written && flight->succeeded) {
                succeeded.insert(*written);
            }
        }
        EXPECT_LE(storedNumbers().size(), 1) << "seed " << seed << " step " << step;
    }

    // The device as the next start of the program finds it.
    schedule.deviceFaults = false;
    road.restart();
    const QList<int> stored = storedNumbers();
    EXPECT_TRUE(runSync(road.repository->unreadablePending(), kTaskLimit).isEmpty())
        << "seed " << seed << ": a readable entry was taken for a damaged one";
    QMap<int, int> applications;
    for (const FakeBackend::Applied& applied : road.backend.applied()) {
        ++applications[numberOf(applied.body)];
    }
    // The back end's own record: a cancellation whose answer was lost counts as well.
    QSet<int> cancelledNumbers;
    for (const QString& key : road.backend.cancelledKeys()) {
        if (numberOfKey.contains(key)) {
            cancelledNumbers.insert(numberOfKey.value(key));
        }
    }

    outcome.accepted = int(accepted.size());
    for (auto it = applications.constBegin(); it != applications.constEnd(); ++it) {
        if (it.value() > 1) {
            ADD_FAILURE() << "seed " << seed << ": write " << it.key() << " applied " << it.value()
                          << " times";
        }
        if (!accepted.contains(it.key())) {
            ++outcome.appliedUnaccepted;
            ADD_FAILURE() << "seed " << seed << ": write " << it.key()
                          << " applied although it was never stored";
        }
    }
    for (const int n : succeeded) {
        EXPECT_EQ(applications.value(n), 1)
            << "seed " << seed << ": write " << n << " reported done but applied "
            << applications.value(n) << " times";
    }
    for (const int n : accepted) {
        // Applied and still stored is fine: settling it finds its operation confirmed.
        if (applications.value(n) == 1) {
            ++outcome.appliedOnce;
        } else if (applications.value(n) > 1) {
            ++outcome.appliedTwice; // reported above
        } else if (cancelledNumbers.contains(n)) {
            ++outcome.cancelled;
        } else if (stored.contains(n)) {
            ++outcome.stored;
        } else {
            ++outcome.lost;
            ADD_FAILURE() << "seed " << seed << ": write " << n << " vanished";
        }
    }
    road.device->onWrite = nullptr;
    road.device->refuseWrite = nullptr;
    Clock::reset();
    return outcome;
}

} // namespace

TEST(WriteFaults, EveryAcceptedWriteIsAppliedOnceOrStillStored) {
    QElapsedTimer clock;
    clock.start();
    const unsigned schedules = scheduleCount();
    const unsigned first = firstSeed();
    Outcome total;
    unsigned ran = 0;
    for (unsigned seed = first; seed - first < schedules; ++seed) {
        const Outcome outcome = runSchedule(seed);
        ++ran;
        total.accepted += outcome.accepted;
        total.stored += outcome.stored;
        total.appliedOnce += outcome.appliedOnce;
        total.cancelled += outcome.cancelled;
        total.lost += outcome.lost;
        total.appliedTwice += outcome.appliedTwice;
        total.appliedUnaccepted += outcome.appliedUnaccepted;
        total.cancels += outcome.cancels;
        total.inFlightRestarts += outcome.inFlightRestarts;
        total.deviceRefusals += outcome.deviceRefusals;
        if (HasFailure()) {
            std::printf("The schedule of seed %u failed; run it alone with TOLVENAR_FAULT_SEED=%u "
                        "TOLVENAR_FAULT_SCHEDULES=1.\n",
                        seed, seed);
            break;
        }
    }
    EXPECT_EQ(total.appliedOnce + total.cancelled + total.stored + total.lost + total.appliedTwice,
              total.accepted)
        << "every accepted write ends under one heading";
    EXPECT_EQ(total.lost, 0);
    EXPECT_EQ(total.appliedTwice, 0);
    EXPECT_EQ(total.appliedUnaccepted, 0);
    // The schedules did exercise every ending and every kind of fault.
    EXPECT_GT(total.appliedOnce, int(ran));
    EXPECT_GT(total.stored, int(ran / 20));
    EXPECT_GT(total.cancels, 0);
    // How many restarts find their request still under way depends on the machine's speed (on a
    // fast idle one the loopback back end often answers within the same turn of the event loop):
    // one schedule in forty is what the slowest and the fastest runs both reach.
    EXPECT_GT(total.inFlightRestarts, int(ran / 40));
    EXPECT_GT(total.deviceRefusals, int(ran / 10));
    RecordProperty("schedules", int(ran));
    RecordProperty("elapsed_ms", int(clock.elapsed()));
    std::printf("%u schedules from seed %u, %d writes accepted: %d applied once, %d cancelled, "
                "%d still stored unapplied, %d lost, %d applied twice; %d applied unaccepted (%d "
                "cancellations answered, %d restarts in flight, %d device writes refused); %lld "
                "ms\n",
                ran, first, total.accepted, total.appliedOnce, total.cancelled, total.stored,
                total.lost, total.appliedTwice, total.appliedUnaccepted, total.cancels,
                total.inFlightRestarts, total.deviceRefusals,
                static_cast<long long>(clock.elapsed()));
}
