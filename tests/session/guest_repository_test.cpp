/*
 * Checks the guest repository behind a read-only demo mode, using the shared instance returned by
 * guestRepository(). Reads need no network: list endpoints return an empty array, the dashboard
 * returns zeroDashboard() and /me returns a fixed profile. Every write, download, retry and cancel
 * fails with a 403 ApiFailure.
 */
#include "core/domain/failures.h"
#include "session/infrastructure/guest_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

// The query's date range does not change the answer: this dated path still yields exactly
// zeroDashboard(), which has an empty currencies array and demo set to true.
TEST(GuestRepository, ReadsGiveEmptyDataAndTheZeroDashboard) {
    GuestRepository& guest = guestRepository();
    const Json dashboard =
        runSync(guest.get(QStringLiteral("/dashboard?from=2026-01-01&to=2026-01-31")));
    EXPECT_EQ(dashboard, zeroDashboard());
    EXPECT_EQ(dashboard["currencies"], Json::array());
    EXPECT_EQ(dashboard["demo"], true);
    for (const QString& path :
         {QStringLiteral("/loans?limit=100&offset=0"), QStringLiteral("/notifications"),
          QStringLiteral("/search?q=ana")}) {
        EXPECT_EQ(runSync(guest.get(path)), Json::array());
    }
    // The cache-only pass of a screen answers the same, without any network.
    EXPECT_EQ(guest.readFromMemory(QStringLiteral("/dashboard")), zeroDashboard());
}

// Changing the first returned profile must not change the next read, so each get("/me") gives the
// caller its own map.
TEST(GuestRepository, EachProfileReadIsASeparateMap) {
    GuestRepository& guest = guestRepository();
    Json first = runSync(guest.get(QStringLiteral("/me")));
    first["name"] = "Outro";
    const Json second = runSync(guest.get(QStringLiteral("/me")));
    EXPECT_EQ(second["name"], "Visitante");
    EXPECT_EQ(second, guestProfile());
    EXPECT_EQ(second["id"], "guest");
    EXPECT_EQ(second["role"], "operator");
    EXPECT_EQ(second["guest"], true);
    EXPECT_EQ(second["active"], true);
}

TEST(GuestRepository, EveryWriteAndDownloadIsRefused) {
    GuestRepository& guest = guestRepository();
    EXPECT_TRUE(runSync(guest.pending()).isEmpty());
    // expectRefusal runs the task and requires an ApiFailure with status 403 and the read-only
    // message. A task that completes normally is recorded as a failure.
    const auto expectRefusal = [](auto task) {
        try {
            runSync(std::move(task));
            ADD_FAILURE() << "accepted";
        } catch (const ApiFailure& failure) {
            EXPECT_EQ(failure.status(), 403);
            EXPECT_EQ(failure.message(),
                      QStringLiteral(
                          "O modo visitante é somente leitura. Entre para realizar operações."));
        }
    };
    for (const QString& method : {QStringLiteral("POST"), QStringLiteral("PUT"),
                                  QStringLiteral("PATCH"), QStringLiteral("DELETE")}) {
        expectRefusal(guest.write(method, QStringLiteral("/clients"), Json::object()));
    }
    expectRefusal(guest.bytes(QStringLiteral("/reports/portfolio.pdf")));
    // Even an empty PendingWrite is refused, so the refusal does not depend on what the write
    // holds.
    expectRefusal(guest.retry(PendingWrite{}));
    expectRefusal(guest.cancel(PendingWrite{}));
}
