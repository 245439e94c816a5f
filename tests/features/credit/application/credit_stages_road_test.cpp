/*
 * Drives CreditStagesController over the Road fixture, whose scripted backend answers each GET
 * path with a canned reply. SetUp scripts one overdue loan with its client and account, and empty
 * user and product lists. The test loads the restructuring module, makes the clients read fail
 * with status 403 to check that a failed load keeps the earlier rows, then scripts the
 * installments and risk paths of that loan and client to read a credit profile. Both SetUp and
 * TearDown switch cached reads off, so each test starts and ends without them.
 */
#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "features/credit/application/credit_stages_controller.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kRoadLoan = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
constexpr const char* kRoadClient = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

class CreditStagesRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHasCachedReads(false);
        road.timeout = kAnsweredDeadline;
        road.start();
        // Wraps each list under a "data" key, the envelope the data road has to unwrap before the
        // controller sees any row.
        const auto data = [](Json rows) { return ScriptedReply::json(Json{{"data", rows}}); };
        // The loan's client_id matches the client row's id, and its "overdue" status is what gives
        // the attention count of 1 checked below.
        road.backend.answer("GET", QStringLiteral("/loans"),
                            data(Json::array({{{"id", kRoadLoan},
                                               {"status", "overdue"},
                                               {"contract_number", "CT-77"},
                                               {"client_name", "Zita"},
                                               {"client_id", kRoadClient},
                                               {"balance_cents", 120000}}})));
        road.backend.answer("GET", QStringLiteral("/clients"),
                            data(Json::array({{{"id", kRoadClient}, {"name", "Zita"}}})));
        road.backend.answer("GET", QStringLiteral("/users"), data(Json::array()));
        road.backend.answer("GET", QStringLiteral("/payment-accounts"),
                            data(Json::array({{{"id", kRoadClient}, {"name", "Banco"}}})));
        road.backend.answer("GET", QStringLiteral("/products"), data(Json::array()));
    }
    void TearDown() override { setHasCachedReads(false); }

    Road road;
};

} // namespace

// Over the real data road: replies wrapped in "data", one failed read, and the profile's paths.
TEST_F(CreditStagesRoadTest, LoadsARestructuringModuleAndKeepsClientsWhenTheirReadFails) {
    CreditStagesController controller(*road.repository, QStringLiteral("credit-restructuring"));
    // The first load succeeds and issues exactly one /loans read.
    ASSERT_TRUE(runSync(controller.load()));
    ASSERT_EQ(controller.cases().size(), 1);
    EXPECT_EQ(controller.cases().first().code, QStringLiteral("CT-77"));
    EXPECT_EQ(controller.indicators().attentionCount, 1);
    EXPECT_EQ(controller.clients(), QStringList{QStringLiteral("Zita")});
    EXPECT_EQ(controller.accounts().size(), 1);
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/loans")), 1);

    // Answering the same path again replaces its reply, so only the clients read of the second
    // load fails.
    road.backend.answer("GET", QStringLiteral("/clients"),
                        ScriptedReply::json(Json{{"message", "Acesso negado."}}, 403));
    // A load with one failed read returns false and sets error(), yet the clients and cases from
    // the earlier successful load stay in place.
    EXPECT_FALSE(runSync(controller.load()));
    EXPECT_TRUE(controller.error());
    EXPECT_EQ(controller.clients(), QStringList{QStringLiteral("Zita")});
    EXPECT_EQ(controller.cases().size(), 1);

    // Both paths are built from the same identifiers as the loaded row. With principal 1000, no
    // interest and nothing paid, the expected installment debt is 1000 cents.
    road.backend.answer("GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kRoadLoan)),
                        ScriptedReply::json(Json::array({{{"due_date", "2000-01-01"},
                                                          {"principal_cents", 1000},
                                                          {"interest_cents", 0},
                                                          {"paid_cents", 0}}})));
    road.backend.answer("GET", QStringLiteral("/clients/%1/risk").arg(QLatin1String(kRoadClient)),
                        ScriptedReply::json(Json{{"label", "Alto"}, {"score", 80}}));
    // The profile is optional and is read for the first case; the risk reply's label and score
    // come back as the history text "Alto (80/100)".
    const auto profile = runSync(controller.creditProfile(controller.cases().first()));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->installmentDebtCents, 1000);
    EXPECT_EQ(profile->history, QStringLiteral("Alto (80/100)"));
}
