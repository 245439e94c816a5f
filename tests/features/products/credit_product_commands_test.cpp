/*
 * Checks the credit product commands and the controller against a scripted backend: each test
 * registers replies for method and path, runs one asynchronous call to completion with runSync,
 * then inspects the result and the requests the backend recorded. The controller's load reads
 * products and credit types together and keeps its previous lists when either read fails. The
 * row-level commands set the active state, refresh, save, create a type and list products for
 * simulation. The tests assert exact bodies, encoded paths, status codes and messages.
 */
#include "core/domain/failures.h"
#include "features/products/application/credit_product_commands.h"
#include "features/products/application/credit_products_controller.h"
#include "products_road.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

namespace {

// Every test runs on a started road, and the fatal assertion in SetUp stops the test before any
// request is scripted if starting fails.
class CreditProductCommandsTest : public ::testing::Test, protected ProductsRoad {
protected:
    void SetUp() override { ASSERT_TRUE(startRoad()); }

    // Builds a fresh command object over the shared client on each call, so the only thing carried
    // between calls is the scripted backend state.
    CreditProductCommands commands() { return CreditProductCommands(*client); }
};

} // namespace

TEST_F(CreditProductCommandsTest, LoadReadsProductsAndTypesTogetherAndKeepsBothOnAFailure) {
    // This reply wraps the rows in "data", while the second round sends a bare array, so both
    // reply shapes are accepted by the products read.
    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json({{"data", {productRow("p1", "Agro", "active")}}}));
    backend.answer("GET", "/credit-types",
                   ScriptedReply::json({{{"code", "agro"}, {"name", "Agrícola"}}}));
    CreditProductsController controller(*client);
    ASSERT_TRUE(runSync(controller.load()));
    ASSERT_EQ(controller.products().size(), 1);
    EXPECT_EQ(controller.products()[0].name(), QStringLiteral("Agro"));
    ASSERT_EQ(controller.creditTypes().size(), 1);
    EXPECT_EQ(controller.creditTypes()[0].name, QStringLiteral("Agrícola"));
    EXPECT_FALSE(controller.error());

    // The types fail while the products change: nothing is applied.
    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json(Json::array({productRow("p2", "Outro", "active")})));
    backend.answer("GET", "/credit-types",
                   ScriptedReply::json({{"message", "Falha nos tipos."}}, 400));
    // Outro never replaces Agro: the products read succeeded, but because the types read failed,
    // neither list is changed.
    EXPECT_FALSE(runSync(controller.load()));
    ASSERT_EQ(controller.products().size(), 1);
    EXPECT_EQ(controller.products()[0].name(), QStringLiteral("Agro"));
    EXPECT_EQ(controller.creditTypes().size(), 1);
    ASSERT_TRUE(controller.error());
    // The error text is taken from the failing reply's message.
    EXPECT_TRUE(controller.error()->contains(QStringLiteral("Falha nos tipos")));
}

TEST_F(CreditProductCommandsTest, SetActiveSendsTheWholeRecordWithItsVersion) {
    // The id "p 1" is percent-encoded in the path, so the answer is registered under "p%201".
    backend.answer("PATCH", "/products/p%201", ScriptedReply::json({{"version", 4}}));
    const CreditProduct product(
        productRow("p 1", "Agro", "inactive", {{"late_interest_cap_bps", 0}}));
    const Json reply = runSync(commands().setActive(product, true));
    EXPECT_EQ(reply, Json({{"version", 4}}));
    const auto sent = backend.requestsTo("PATCH", "/products/p%201");
    ASSERT_EQ(sent.size(), 1);
    Json expected = product.payload();
    // The body is the stored payload with its own version 3, not an incremented one, and with only
    // status and active flipped. The zero late-interest cap comes out under its camelCase key
    // rather than being dropped.
    expected["version"] = 3;
    expected["status"] = "active";
    expected["active"] = true;
    EXPECT_EQ(sent[0].json(), expected);
    EXPECT_EQ(sent[0].json().dump(), expected.dump()); // members in order
    EXPECT_EQ(sent[0].json()["lateInterestCapBps"], 0);
}

TEST_F(CreditProductCommandsTest, RefreshMergesTheCurrentObjectMatchingIdsAsTexts) {
    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json({5, {{"id", "7"}, {"version", 9}, {"status", "draft"}}}));
    CreditProduct product(Json{{"id", 7}, {"name", "Agro"}, {"version", 2}});
    // sameRow shares the row data, so its values show that refresh merges into that shared row in
    // place. The name survives because the reply does not carry one.
    const CreditProduct sameRow(product.shared());
    runSync(commands().refresh(product));
    EXPECT_EQ(sameRow.version(), 9);
    EXPECT_EQ(sameRow.statusValue(), QStringLiteral("draft"));
    EXPECT_EQ(sameRow.name(), QStringLiteral("Agro"));

    // No row with id "8" is in the successful list, so refresh throws an ApiFailure with status
    // 404 and this message.
    const CreditProduct gone(Json{{"id", "8"}});
    try {
        runSync(commands().refresh(gone));
        FAIL() << "no failure";
    } catch (const ApiFailure& failure) {
        EXPECT_EQ(failure.status(), 404);
        EXPECT_EQ(failure.message(), QStringLiteral("Produto de crédito não encontrado."));
    }
}

TEST_F(CreditProductCommandsTest, SaveAndCreateTypeSendTheirBodiesAsGiven) {
    backend.answer("POST", "/products", ScriptedReply::json({{"id", "new"}}));
    backend.answer("PATCH", "/products/p1", ScriptedReply::json({{"id", "p1"}}));
    backend.answer("POST", "/credit-types",
                   ScriptedReply::json(
                       {{"code", "salario-plus"}, {"name", "Salário Plus"}, {"active", true}}));
    const Json body = {{"name", "X"}, {"code", "Y"}};
    // Without a product, save POSTs to /products; with one, it PATCHes that product's path. Both
    // bodies are sent byte for byte as given.
    EXPECT_EQ(runSync(commands().save(std::nullopt, body)), Json({{"id", "new"}}));
    runSync(commands().save(CreditProduct(productRow("p1", "Agro", "active")), body));
    EXPECT_EQ(backend.requestsTo("POST", "/products").at(0).json().dump(), body.dump());
    EXPECT_EQ(backend.requestsTo("PATCH", "/products/p1").at(0).json().dump(), body.dump());

    const CreditType type = runSync(commands().createType(
        QStringLiteral("salario-plus"), QStringLiteral("Salário Plus"), QStringLiteral("")));
    EXPECT_EQ(type.code, QStringLiteral("salario-plus"));
    // The empty description is still sent, as an empty string under its own key.
    EXPECT_EQ(
        backend.requestsTo("POST", "/credit-types").at(0).json().dump(),
        Json({{"code", "salario-plus"}, {"name", "Salário Plus"}, {"description", ""}}).dump());
}

TEST_F(CreditProductCommandsTest, ActiveForSimulationKeepsReplyOrderAndSurvivesABadFee) {
    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json({productRow("p1", "Zeta", "active", {{"fees", {7}}}),
                                        productRow("p2", "Off", "inactive"),
                                        productRow("p3", "Alfa", "draft", {{"fees", "x"}})}));
    // The draft is kept and the inactive row is dropped. Reply order is preserved, so Zeta stays
    // ahead of Alfa. The text fee "x" does not fail the call.
    const QList<SimulationProduct> products = runSync(commands().activeForSimulation());
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].id, QStringLiteral("p1"));
    EXPECT_EQ(products[1].id, QStringLiteral("p3"));

    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json(Json::array({productRow("p2", "Off", "inactive")})));
    // A list holding only inactive products yields an empty result rather than a failure.
    EXPECT_TRUE(runSync(commands().activeForSimulation()).isEmpty());
}
