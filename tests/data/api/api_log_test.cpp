/*
 * Checks that API reads are logged by method, path and a short summary of the answer. The query
 * string and the fragment, which can carry client names, are left out.
 */
#include "road_support.h"

#include "support/captured_log.h"

namespace {

// Search texts in a query name clients, who are personal data: the developer log keeps the path.
TEST(ApiLog, ReadsAreLoggedWithoutTheirQuery) {
    Road road;
    road.start();
    road.backend.answer("GET", QStringLiteral("/clients"),
                        ScriptedReply::json(Json{{"data", Json::array({1, 2})}}));
    road.backend.answer("GET", QStringLiteral("/loans"),
                        ScriptedReply::json(Json{{"message", "x"}}, 404));
    road.backend.answer("GET", QStringLiteral("/me"), ScriptedReply::json(Json{{"id", "u1"}}));

    CapturedLog log;
    // Both queries and the fragment on /me carry personal names. The 404 still has to be logged as
    // a failure.
    runSync(road.repository->get(QStringLiteral("/clients?search=Maria%20Chissano&limit=20")));
    EXPECT_EQ(
        apiFailureOf(road.repository->get(QStringLiteral("/loans?client=Joana+Mabote"))).status(),
        404);
    runSync(road.repository->get(QStringLiteral("/me#Rui")));

    // No line may hold any of the names, the parameter name or even a question mark, so no part of
    // the query survives.
    EXPECT_EQ(
        log.linesContaining({QStringLiteral("Maria"), QStringLiteral("Chissano"),
                             QStringLiteral("Joana"), QStringLiteral("Mabote"),
                             QStringLiteral("Rui"), QStringLiteral("search"), QStringLiteral("?")}),
        QStringList());
    // The summaries seen are a list with its length (two items), a failure with its status, and an
    // object shown as a map.
    EXPECT_EQ(log.linesContaining({QStringLiteral("GET /clients -> list (2)")}).size(), 1)
        << log.text().toStdString();
    EXPECT_EQ(log.linesContaining({QStringLiteral("GET /loans failed: 404")}).size(), 1)
        << log.text().toStdString();
    EXPECT_EQ(log.linesContaining({QStringLiteral("GET /me -> map")}).size(), 1)
        << log.text().toStdString();
}

} // namespace
