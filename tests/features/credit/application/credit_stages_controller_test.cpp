/*
 * Drives CreditStagesController against a FakeRepository whose canned replies stand for the back
 * end's /requests, /loans, /clients, /users, /payment-accounts and /products reads. SetUp gives
 * every path a reply, and each test may override a path with reply, fail or remember before
 * calling load or changeStage; runSync then yields the load's success flag. Held reads (holdReads,
 * release, releaseAll) let a test order replies, so it can check stale stage loads, selections
 * made mid-load, disposal and destruction. The changed count kept by make shows which calls
 * announce a change, and the global cached-reads flag is reset around each test so the
 * memory-first pass runs only where a test turns it on.
 */
#include "data/api/cached_reads.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/domain/credit_stage.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

// Builds a UUID-shaped string with n zero-padded to twelve digits in the last group, so uuid(5)
// ends in 000000000005 and each n gives a distinct identifier.
QString uuid(int n) {
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// One request row with id uuid(n) and code PC-n; its client_id is uuid(900 + n), which for
// requests 1 and 2 matches the ids the /clients reply in SetUp gives Ana Sitoe and Beto Mondlane.
Json request(int n, const char* stage, const char* client, qint64 amountCents) {
    return Json{{"id", ss(uuid(n))},
                {"stage", stage},
                {"code", "PC-" + std::to_string(n)},
                {"client_name", client},
                {"amount_cents", amountCents},
                {"client_id", ss(uuid(900 + n))}};
}

// One loan row with id uuid(100 + n), so its ids never meet those of requests 1 to 7; its contract
// number CT-n is what the controller lists as the case code.
Json loanRow(int n, const char* status, const char* client, qint64 balanceCents) {
    return Json{{"id", ss(uuid(100 + n))},
                {"status", status},
                {"contract_number", "CT-" + std::to_string(n)},
                {"client_name", client},
                {"balance_cents", balanceCents}};
}

// Seven requests spread over the stage words; the rejected and cancelled rows appear in no stage
// checked below, so they prove those words are left out.
Json requestRows() {
    return Json::array({request(1, "documentation", "Ana Sitoe", 100000),
                        request(2, "analysis", "Beto Mondlane", 250000),
                        request(3, "committee", "Carla Soares", 50000),
                        request(4, "approved", "Dino Solomone", 300000),
                        request(5, "approved", "Eva Nhaca", 120000),
                        request(6, "rejected", "Fabio Sol", 90000),
                        request(7, "cancelled", "Gil Sol", 10000)});
}

// Seven loans; credit-status lists only the active, overdue, paid and disbursed ones (CT-1, 2, 3,
// 5 and 7), so the cancelled and archived rows must be dropped.
Json loanRows() {
    return Json::array(
        {loanRow(1, "active", "Solange Macuacua", 400000),
         loanRow(2, "overdue", "Hugo Sol", 150000), loanRow(3, "paid", "Iris Tembe", 0),
         loanRow(4, "cancelled", "Joana Sol", 70000),
         loanRow(5, "disbursed", "Karim Abdul", 200000), loanRow(6, "archived", "Lina Sol", 5000),
         loanRow(7, "active", "Mario Cossa", 100000)});
}

// Keeps the controller's order, so every comparison of codes also checks the order of the cases.
QStringList codesOf(const QList<CreditCase>& cases) {
    QStringList codes;
    for (const CreditCase& c : cases) {
        codes << c.code;
    }
    return codes;
}

class CreditStagesControllerTest : public ::testing::Test {
protected:
    // Gives every path the controller reads a default reply; a test body may overwrite one before
    // it loads.
    void SetUp() override {
        // The cached-reads flag is global, so clearing it here and in TearDown keeps a test that
        // enables it from leaking a memory-first pass into other tests.
        setHasCachedReads(false);
        repository.reply(QStringLiteral("/requests"), requestRows());
        repository.reply(QStringLiteral("/loans"), loanRows());
        // The second client name carries spaces that the lookups trim to Beto Mondlane.
        repository.reply(QStringLiteral("/clients"),
                         Json::array({{{"id", ss(uuid(901))}, {"name", "Ana Sitoe"}},
                                      {{"id", ss(uuid(902))}, {"name", " Beto Mondlane "}}}));
        // A user with an empty name and one with an empty role: their labels become " · manager"
        // and plain "Sara", as the disbursement test expects.
        repository.reply(QStringLiteral("/users"),
                         Json::array({{{"name", "Rui"}, {"role", "manager"}},
                                      {{"name", ""}, {"role", "manager"}},
                                      {{"name", "Sara"}, {"role", ""}}}));
        // Accounts arrive wrapped in a data list; the row without account_id yields no option,
        // which leaves only Caixa · MZN.
        repository.reply(QStringLiteral("/payment-accounts"),
                         Json{{"data", Json::array({{{"account_id", ss(uuid(500))},
                                                     {"name", "Caixa"},
                                                     {"currency", "MZN"}},
                                                    {{"name", "Sem identificador"}}})}});
        // Only a boolean false marks a product inactive: A is dropped, while B with the text
        // "false" and C without the field both stay, giving two products led by B.
        repository.reply(QStringLiteral("/products"),
                         Json::array({{{"name", "A"}, {"active", false}},
                                      {{"name", "B"}, {"active", "false"}},
                                      {{"name", "C"}}}));
    }
    void TearDown() override { setHasCachedReads(false); }

    // Returned in a unique_ptr so a test can destroy the controller mid-load; every changed signal
    // bumps notifications, and tests compare that count before and after a call.
    std::unique_ptr<CreditStagesController> make(const QString& stageKey) {
        auto controller = std::make_unique<CreditStagesController>(repository, stageKey);
        QObject::connect(controller.get(), &Notifier::changed, [this] { ++notifications; });
        return controller;
    }

    FakeRepository repository;
    int notifications = 0;
};

} // namespace

// Amounts of a hostile reply that add up beyond 64 bits make no total: the tile shows "—",
// never a wrapped sum.
TEST_F(CreditStagesControllerTest, AnAmountInFlowBeyondSixtyFourBitsIsNoTotal) {
    // INT64_MAX plus 1 cannot be summed in 64 bits, so the in-flow amount is nullopt while both
    // cases are still listed.
    repository.reply(
        QStringLiteral("/requests"),
        Json::array(
            {Json{{"id", "a"}, {"stage", "analysis"}, {"amount_cents", 9223372036854775807LL}},
             Json{{"id", "b"}, {"stage", "analysis"}, {"amount_cents", 1}}}));
    auto controller = make(QStringLiteral("financial-analysis"));
    ASSERT_TRUE(runSync(controller->load()));
    ASSERT_EQ(controller->cases().size(), 2);
    EXPECT_EQ(controller->indicators().amountInFlowCents, std::nullopt);

    // INT64_MAX - 1 plus 1 lands exactly on INT64_MAX, so the same load gives a real total at the
    // very edge.
    repository.reply(
        QStringLiteral("/requests"),
        Json::array(
            {Json{{"id", "a"}, {"stage", "analysis"}, {"amount_cents", 9223372036854775806LL}},
             Json{{"id", "b"}, {"stage", "analysis"}, {"amount_cents", 1}}}));
    ASSERT_TRUE(runSync(controller->load()));
    EXPECT_EQ(controller->indicators().amountInFlowCents, 9223372036854775807LL);
}

TEST_F(CreditStagesControllerTest, EachStageListsItsCasesTilesAndFilters) {
    // Each row holds a stage key, the codes that stage lists, its whole tile set, then a filter
    // word and a query together with the codes still visible under both.
    struct Row {
        const char* stageKey;
        QStringList codes;
        StageIndicators tiles;
        const char* filter;
        const char* query;
        QStringList visible;
    };
    // Authorization's 420000 is 300000 + 120000 from PC-4 and PC-5, and credit-status's 850000 is
    // 400000 + 150000 + 0 + 200000 + 100000 from its five loans. Queries match case-insensitively
    // after trimming: " SOL " keeps only Dino Solomone, and under Vigente "  sol " keeps Solange
    // Macuacua, because Hugo Sol is overdue and shows under Malparado.
    const QList<Row> rows = {
        {"financing", {"PC-1"}, {1, 0, 100000, 0}, "Todos", "", {"PC-1"}},
        // Every financing case is in documentation: another status word hides them all.
        {"financing", {"PC-1"}, {1, 0, 100000, 0}, "Em análise", "", {}},
        {"financial-analysis", {"PC-2"}, {1, 0, 250000, 0}, "Todos", "pc-2", {"PC-2"}},
        {"credit-approval", {"PC-3"}, {1, 0, 50000, 0}, "Em comité", "", {"PC-3"}},
        {"credit-authorization", {"PC-4", "PC-5"}, {2, 0, 420000, 0}, "Todos", " SOL ", {"PC-4"}},
        {"credit-disbursement", {"PC-4", "PC-5"}, {2, 0, 420000, 0}, "Aprovado", "nhaca", {"PC-5"}},
        {"credit-status",
         {"CT-1", "CT-2", "CT-3", "CT-5", "CT-7"},
         {5, 1, 850000, 20},
         "Vigente",
         "  sol ",
         {"CT-1"}},
        {"credit-status",
         {"CT-1", "CT-2", "CT-3", "CT-5", "CT-7"},
         {5, 1, 850000, 20},
         "Malparado",
         "",
         {"CT-2"}},
        {"credit-restructuring",
         {"CT-1", "CT-2", "CT-7"},
         {3, 1, 650000, 0},
         "Todos",
         "ct-",
         {"CT-1", "CT-2", "CT-7"}},
    };
    // Each row builds a fresh controller, so filter and query state never carries over between
    // rows.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.stageKey) + " " + row.filter + " '" + row.query + "'");
        auto controller = make(QString::fromUtf8(row.stageKey));
        // A controller reports loading from construction, before load has even been called.
        EXPECT_TRUE(controller->loading());
        ASSERT_TRUE(runSync(controller->load()));
        EXPECT_FALSE(controller->loading());
        EXPECT_FALSE(controller->refreshing());
        EXPECT_FALSE(controller->error());
        EXPECT_EQ(codesOf(controller->cases()), row.codes);
        EXPECT_EQ(controller->indicators(), row.tiles);
        controller->setFilter(QString::fromUtf8(row.filter));
        controller->setQuery(QString::fromUtf8(row.query));
        EXPECT_EQ(codesOf(controller->visible()), row.visible);
        controller->clearFilters();
        EXPECT_EQ(controller->filter(), QStringLiteral("Todos"));
        EXPECT_EQ(controller->query(), QString());
        EXPECT_EQ(codesOf(controller->visible()), row.codes);
        // stageProcesses must equal each case's processLabel in list order, e.g. PC-4 · Dino
        // Solomone.
        QStringList processes;
        for (const CreditCase& c : controller->cases()) {
            processes << c.processLabel();
        }
        EXPECT_EQ(controller->stageProcesses(), processes);
    }
}

// The authorisation names its authoriser by identifier: namesakes of the same role stay apart.
TEST_F(CreditStagesControllerTest, AuthorisersAreKnownByTheirIdentifiers) {
    // The two Rui managers share name and role, so each label gains its identifier; Tomás is alone
    // under his label and keeps it short; Sara has no id.
    repository.reply(
        QStringLiteral("/users"),
        Json::array({{{"id", ss(uuid(71))}, {"name", "Rui"}, {"role", "manager"}},
                     {{"id", ss(uuid(72))}, {"name", "Rui"}, {"role", "manager"}},
                     {{"name", "Sara"}},
                     {{"id", ss(uuid(73))}, {"name", "Tomás"}, {"role", "director"}}}));
    auto controller = make(QStringLiteral("credit-authorization"));
    ASSERT_TRUE(runSync(controller->load()));
    const QString first = QStringLiteral("Rui · manager · ") + uuid(71);
    const QString second = QStringLiteral("Rui · manager · ") + uuid(72);
    EXPECT_EQ(controller->authorizers(), QStringList({first, second, QStringLiteral("Sara"),
                                                      QStringLiteral("Tomás · director")}));
    // Sara has no identifier, so she is offered as a label but is absent from the id map.
    EXPECT_EQ(controller->authorizerIds(),
              (QHash<QString, QString>{{first, uuid(71)},
                                       {second, uuid(72)},
                                       {QStringLiteral("Tomás · director"), uuid(73)}}));
}

TEST_F(CreditStagesControllerTest, LookupListsAndProcessesOfDisbursement) {
    // Disbursement uses the SetUp replies: trimmed client names, user labels built from name and
    // role, and the one account that has an identifier.
    auto controller = make(QStringLiteral("credit-disbursement"));
    ASSERT_TRUE(runSync(controller->load()));
    EXPECT_EQ(controller->clients(),
              QStringList({QStringLiteral("Ana Sitoe"), QStringLiteral("Beto Mondlane")}));
    EXPECT_EQ(controller->clientIds().value(QStringLiteral("Beto Mondlane")), uuid(902));
    EXPECT_EQ(controller->authorizers(),
              QStringList({QStringLiteral("Rui · manager"), QStringLiteral(" · manager"),
                           QStringLiteral("Sara")}));
    EXPECT_EQ(controller->accounts(), StageOptions({{uuid(500), QStringLiteral("Caixa · MZN")}}));
    ASSERT_EQ(controller->products().size(), 2);
    EXPECT_EQ(readText(controller->products().at(0), "name"), QStringLiteral("B"));
    EXPECT_EQ(controller->stageProcesses(), QStringList({QStringLiteral("PC-4 · Dino Solomone"),
                                                         QStringLiteral("PC-5 · Eva Nhaca")}));
    // The filter words are the stage's configured statuses, as stageMeta gives them.
    EXPECT_EQ(controller->filterWords(), stageMeta(QStringLiteral("credit-disbursement")).statuses);

    // The same accounts from a bare list; a text gives none and no failure.
    repository.reply(
        QStringLiteral("/payment-accounts"),
        Json::array({{{"account_id", ss(uuid(500))}, {"name", "Caixa"}, {"currency", "MZN"}}}));
    // A bare array of accounts gives the same option as the data-wrapped form.
    ASSERT_TRUE(runSync(controller->load()));
    EXPECT_EQ(controller->accounts(), StageOptions({{uuid(500), QStringLiteral("Caixa · MZN")}}));
    // A text reply leaves the account list empty without setting an error, unlike a malformed
    // /clients reply in the failure test.
    repository.reply(QStringLiteral("/payment-accounts"), Json("indisponível"));
    ASSERT_TRUE(runSync(controller->load()));
    EXPECT_TRUE(controller->accounts().isEmpty());
    EXPECT_FALSE(controller->error());
}

TEST_F(CreditStagesControllerTest, NamesakeClientsStayChoosableUnderTheirOwnIdentifiers) {
    // Namesakes get a suffix: the two Maria Cossa rows, equal once trimmed, differ by code, the
    // João Tembe rows by phone, and the two Rosa rows, which have neither, by identifier. Único
    // stays bare, and the row whose id is sem-uuid gives no choice.
    repository.reply(
        QStringLiteral("/clients"),
        Json::array({{{"id", ss(uuid(1))}, {"name", "Maria Cossa"}, {"code", "CL-001"}},
                     {{"id", ss(uuid(2))}, {"name", "Maria Cossa "}, {"code", "CL-002"}},
                     {{"id", ss(uuid(3))}, {"name", "João Tembe"}, {"phone", "+258 84 111"}},
                     {{"id", ss(uuid(4))}, {"name", "João Tembe"}, {"phone", "+258 84 222"}},
                     {{"id", ss(uuid(5))}, {"name", "Rosa"}},
                     {{"id", ss(uuid(6))}, {"name", "Rosa"}},
                     {{"id", ss(uuid(7))}, {"name", "Único"}},
                     {{"id", "sem-uuid"}, {"name", "Sem identificador"}}}));
    auto controller = make(QStringLiteral("financing"));
    ASSERT_TRUE(runSync(controller->load()));
    const QStringList expected = {QStringLiteral("Maria Cossa · CL-001"),
                                  QStringLiteral("Maria Cossa · CL-002"),
                                  QStringLiteral("João Tembe · +258 84 111"),
                                  QStringLiteral("João Tembe · +258 84 222"),
                                  QStringLiteral("Rosa · ") + uuid(5),
                                  QStringLiteral("Rosa · ") + uuid(6),
                                  QStringLiteral("Único")};
    EXPECT_EQ(controller->clients(), expected);
    // The id map holds exactly the seven labels, so the sem-uuid row is left out of it too.
    ASSERT_EQ(controller->clientIds().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // Labels map back to uuid(1) through uuid(7) in reply order, and the choices keep that
        // same order.
        EXPECT_EQ(controller->clientIds().value(expected[i]), uuid(i + 1)) << i;
        EXPECT_EQ(controller->clientChoices().at(i).id, uuid(i + 1));
    }
    // A choice's name is the trimmed name without the disambiguating suffix.
    EXPECT_EQ(controller->clientChoices().at(1).name, QStringLiteral("Maria Cossa"));
}

TEST_F(CreditStagesControllerTest, TwoQuickStageChangesApplyOnlyTheLast) {
    auto controller = make(QStringLiteral("financing"));
    ASSERT_TRUE(runSync(controller->load()));
    ASSERT_EQ(codesOf(controller->cases()), QStringList{QStringLiteral("PC-1")});

    // From here reads wait in the fake until released, so both stage changes are outstanding at
    // once.
    repository.holdReads(true);
    controller->changeStage(QStringLiteral("credit-approval"));
    controller->changeStage(QStringLiteral("credit-status"));
    // Each stage load issues five reads, so two changes hold ten: index 0 is the /requests read
    // for credit-approval, and index 5 the /loans read for credit-status.
    ASSERT_EQ(repository.heldCount(), 10);
    EXPECT_EQ(repository.heldPath(0), QStringLiteral("/requests?limit=100&offset=0"));
    EXPECT_EQ(repository.heldPath(5), QStringLiteral("/loans?limit=100&offset=0"));
    // The earlier module's cases stay listed while the new one loads.
    EXPECT_TRUE(controller->refreshing());
    EXPECT_EQ(codesOf(controller->cases()), QStringList{QStringLiteral("PC-1")});
    // stageKey switches at once, even though the listed cases still belong to financing.
    EXPECT_EQ(controller->stageKey(), QStringLiteral("credit-status"));

    // The first change's replies arrive first: dropped, flags left to the last load.
    const int before = notifications;
    // Each release(0) frees the oldest held read, so five of them deliver exactly the first
    // change's replies.
    for (int i = 0; i < 5; ++i) {
        repository.release(0);
    }
    EXPECT_TRUE(waitUntil([&] { return repository.heldCount() == 5; }));
    // pumpEvents lets any queued handling of those replies run before the checks.
    pumpEvents();
    // An unchanged count and PC-1 still listed show the stale replies were dropped and did not
    // clear refreshing.
    EXPECT_EQ(notifications, before);
    EXPECT_TRUE(controller->refreshing());
    EXPECT_EQ(codesOf(controller->cases()), QStringList{QStringLiteral("PC-1")});

    // Releasing the last change's reads completes its load, which replaces the cases with the five
    // status loans.
    repository.releaseAll();
    EXPECT_TRUE(waitUntil([&] { return !controller->refreshing(); }));
    EXPECT_EQ(codesOf(controller->cases()),
              QStringList({QStringLiteral("CT-1"), QStringLiteral("CT-2"), QStringLiteral("CT-3"),
                           QStringLiteral("CT-5"), QStringLiteral("CT-7")}));
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->error());
}

TEST_F(CreditStagesControllerTest, ALateReplyOfTheFirstStageCannotOverwriteTheSecond) {
    auto controller = make(QStringLiteral("financing"));
    ASSERT_TRUE(runSync(controller->load()));
    repository.holdReads(true);
    controller->changeStage(QStringLiteral("credit-approval"));
    controller->changeStage(QStringLiteral("credit-restructuring"));
    ASSERT_EQ(repository.heldCount(), 10);
    // The last change answers first, the first change's replies come after it.
    for (int i = 0; i < 5; ++i) {
        // Index 5 is the second change's first read; releasing it five times frees that change's
        // reads before the first change's.
        repository.release(5);
    }
    EXPECT_TRUE(waitUntil([&] { return !controller->refreshing(); }));
    const QStringList restructuring = {QStringLiteral("CT-1"), QStringLiteral("CT-2"),
                                       QStringLiteral("CT-7")};
    EXPECT_EQ(codesOf(controller->cases()), restructuring);
    const int after = notifications;
    // The first change's replies now arrive late; twenty event pumps give them time to land, yet
    // the cases and the notification count stay put.
    repository.releaseAll();
    pumpEvents(20);
    EXPECT_EQ(codesOf(controller->cases()), restructuring);
    EXPECT_EQ(notifications, after);
}

TEST_F(CreditStagesControllerTest, AFailedReadKeepsThatListsEarlierRowsAndExposesTheError) {
    auto controller = make(QStringLiteral("financing"));
    ASSERT_TRUE(runSync(controller->load()));
    // The two clients from SetUp, kept to compare against after the failing reads.
    const QStringList clients = controller->clients();
    ASSERT_EQ(clients.size(), 2);

    // "/clients" fails outright: the new cases arrive, the clients stay, the error is shown.
    Json moreRequests = requestRows();
    moreRequests.push_back(request(8, "documentation", "Nuno Sol", 1000));
    repository.reply(QStringLiteral("/requests"), moreRequests);
    repository.fail(QStringLiteral("/clients"), QStringLiteral("Servidor indisponível."), 503);
    // One failed read makes the whole load report false, yet the successful /requests reply is
    // still applied.
    EXPECT_FALSE(runSync(controller->load()));
    EXPECT_EQ(controller->error(),
              std::optional<QString>(QStringLiteral("Servidor indisponível.")));
    EXPECT_EQ(codesOf(controller->cases()),
              QStringList({QStringLiteral("PC-1"), QStringLiteral("PC-8")}));
    EXPECT_EQ(controller->clients(), clients);
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->refreshing());

    // A map without a "data" list, or a row that is not an object, is no client list either:
    // the earlier list stays whole, never half refilled.
    for (const Json& reply :
         {Json{{"total", 3}}, Json::array({{{"id", ss(uuid(903))}, {"name", "Novo"}}, 7})}) {
        repository.reply(QStringLiteral("/clients"), reply);
        EXPECT_FALSE(runSync(controller->load()));
        EXPECT_TRUE(controller->error());
        EXPECT_EQ(controller->clients(), clients);
    }

    // The cases' own read fails: the cases shown stay (never an empty list).
    repository.reply(QStringLiteral("/clients"), Json::array());
    repository.fail(QStringLiteral("/requests"), QStringLiteral("Sem ligação."));
    EXPECT_FALSE(runSync(controller->load()));
    EXPECT_EQ(controller->error(), std::optional<QString>(QStringLiteral("Sem ligação.")));
    EXPECT_EQ(controller->cases().size(), 2);
    EXPECT_EQ(controller->visible().size(), 2);
    EXPECT_TRUE(controller->clients().isEmpty());

    // The next successful load clears the error.
    repository.reply(QStringLiteral("/requests"), requestRows());
    // requestRows has no PC-8, so the list shrinks back to PC-1.
    EXPECT_TRUE(runSync(controller->load()));
    EXPECT_FALSE(controller->error());
    EXPECT_EQ(codesOf(controller->cases()), QStringList{QStringLiteral("PC-1")});
}

TEST_F(CreditStagesControllerTest, TheSelectionIsFoundAgainByIdentifierAfterAReload) {
    auto controller = make(QStringLiteral("credit-authorization"));
    ASSERT_TRUE(runSync(controller->load()));
    // cases().at(1) in credit-authorization is PC-5, the second approved request.
    controller->select(controller->cases().at(1));
    ASSERT_EQ(controller->selected()->code, QStringLiteral("PC-5"));

    // Still listed: replaced by its fresh copy.
    Json rows = requestRows();
    // rows[4] is request 5, so its fresh copy carries amount 777 and code PC-5b under the same
    // uuid(5).
    rows[4]["amount_cents"] = 777;
    rows[4]["code"] = "PC-5b";
    repository.reply(QStringLiteral("/requests"), rows);
    ASSERT_TRUE(runSync(controller->load()));
    ASSERT_TRUE(controller->selected());
    EXPECT_EQ(controller->selected()->id, uuid(5));
    EXPECT_EQ(controller->selected()->amountCents, 777);
    EXPECT_EQ(controller->selected()->code, QStringLiteral("PC-5b"));

    // A case picked while a load runs is the one looked up when its replies arrive.
    repository.holdReads(true);
    // The load starts with its reads held; the selection moves to PC-4 before any reply, and the
    // lookup after the replies uses that newer selection.
    auto pending = controller->load();
    controller->select(controller->cases().at(0));
    repository.releaseAll();
    ASSERT_TRUE(runSync(std::move(pending)));
    EXPECT_EQ(controller->selected()->id, uuid(4));

    // No longer listed: cleared.
    repository.holdReads(false);
    // Index 3 is request 4, the selected case, so after this reload the selection is gone.
    rows.erase(3);
    repository.reply(QStringLiteral("/requests"), rows);
    ASSERT_TRUE(runSync(controller->load()));
    EXPECT_FALSE(controller->selected());

    // A selection without identifier takes the first new case without one.
    Json noIds = Json::array(
        {{{"stage", "approved"}, {"code", "X-1"}}, {{"stage", "approved"}, {"code", "X-2"}}});
    repository.reply(QStringLiteral("/requests"), noIds);
    ASSERT_TRUE(runSync(controller->load()));
    controller->select(controller->cases().at(1));
    ASSERT_TRUE(runSync(controller->load()));
    EXPECT_EQ(controller->selected()->code, QStringLiteral("X-1"));
}

TEST_F(CreditStagesControllerTest, FilterQueryAndSelectionChangesNotifyOnlyWhenTheyChange) {
    auto controller = make(QStringLiteral("credit-status"));
    ASSERT_TRUE(runSync(controller->load()));
    int count = notifications;
    controller->setQuery(QStringLiteral("sol"));
    EXPECT_EQ(notifications, ++count);
    controller->setQuery(QStringLiteral("sol"));
    controller->setFilter(QStringLiteral("Todos"));
    EXPECT_EQ(notifications, count);
    controller->setFilter(QStringLiteral("Vigente"));
    EXPECT_EQ(notifications, ++count);
    controller->select(controller->cases().first());
    EXPECT_EQ(notifications, ++count);
    controller->select(std::nullopt);
    EXPECT_EQ(notifications, ++count);
    controller->clearFilters();
    EXPECT_EQ(notifications, ++count);
    controller->clearFilters();
    EXPECT_EQ(notifications, count);
    // credit-status offers these five status words, in this order.
    EXPECT_EQ(controller->filterWords(),
              QStringList({QStringLiteral("Vigente"), QStringLiteral("Liquidado"),
                           QStringLiteral("Malparado"), QStringLiteral("Encerrado"),
                           QStringLiteral("Abatido")}));
}

TEST_F(CreditStagesControllerTest, AModuleOpenedAgainPaintsFromMemoryFirst) {
    // The five paths a financing load reads; only /payment-accounts carries no paging parameters.
    const QStringList paths = {
        QStringLiteral("/requests?limit=100&offset=0"),
        QStringLiteral("/clients?limit=100&offset=0"), QStringLiteral("/users?limit=100&offset=0"),
        QStringLiteral("/payment-accounts"), QStringLiteral("/products?limit=100&offset=0")};
    Json memoryRows = Json::array({request(9, "documentation", "Da memória", 1)});
    // Memory holds a PC-9 request and empty lists for the other four paths, so every path of the
    // load is remembered.
    repository.remember(paths[0], memoryRows);
    for (int i = 1; i < paths.size(); ++i) {
        repository.remember(paths[i], Json::array());
    }

    // No read answered by the back end yet in this process: no cache-only pass.
    {
        // With the flag off, a load ignores memory: it stays loading with no cases until the held
        // reads are released.
        auto controller = make(QStringLiteral("financing"));
        repository.holdReads(true);
        auto load = controller->load();
        EXPECT_TRUE(controller->loading());
        EXPECT_TRUE(controller->cases().isEmpty());
        repository.releaseAll();
        ASSERT_TRUE(runSync(std::move(load)));
    }

    // With the flag on, load paints PC-9 from memory before returning and reports refreshing
    // rather than loading; the reads are still held from the block above, so releaseAll lets them
    // through.
    setHasCachedReads(true);
    auto controller = make(QStringLiteral("financing"));
    auto load = controller->load();
    EXPECT_EQ(codesOf(controller->cases()), QStringList{QStringLiteral("PC-9")});
    EXPECT_FALSE(controller->loading());
    EXPECT_TRUE(controller->refreshing());
    repository.releaseAll();
    ASSERT_TRUE(runSync(std::move(load)));
    EXPECT_EQ(codesOf(controller->cases()), QStringList{QStringLiteral("PC-1")});
    EXPECT_FALSE(controller->refreshing());

    // One path missing from memory: nothing painted, the module waits for the back end.
    FakeRepository partial;
    partial.remember(paths[0], memoryRows);
    partial.reply(QStringLiteral("/requests"), requestRows());
    for (const char* path : {"/clients", "/users", "/payment-accounts", "/products"}) {
        partial.reply(QString::fromLatin1(path), Json::array());
    }
    // The cached-reads flag is still on here, so the empty wait shows that the missing path, not
    // the flag, blocks painting.
    CreditStagesController waiting(partial, QStringLiteral("financing"));
    partial.holdReads(true);
    auto waitingLoad = waiting.load();
    EXPECT_TRUE(waiting.loading());
    EXPECT_TRUE(waiting.cases().isEmpty());
    partial.releaseAll();
    ASSERT_TRUE(runSync(std::move(waitingLoad)));
    EXPECT_EQ(codesOf(waiting.cases()), QStringList{QStringLiteral("PC-1")});
}

TEST_F(CreditStagesControllerTest, ADisposedControllerTakesNoReply) {
    // Disposed before any reply: the released replies change nothing, the load reports false and
    // no notification fires.
    auto controller = make(QStringLiteral("financing"));
    repository.holdReads(true);
    auto load = controller->load();
    const int before = notifications;
    controller->dispose();
    repository.releaseAll();
    EXPECT_FALSE(runSync(std::move(load)));
    EXPECT_TRUE(controller->cases().isEmpty());
    EXPECT_TRUE(controller->clients().isEmpty());
    EXPECT_EQ(notifications, before);

    // Destroyed while its reads are out: nothing touches the freed controller.
    auto doomed = make(QStringLiteral("financing"));
    // Reads are still held from above, so doomed's load is outstanding when the controller is
    // destroyed, and releasing it resolves that load false.
    auto orphan = doomed->load();
    doomed.reset();
    repository.releaseAll();
    EXPECT_FALSE(runSync(std::move(orphan)));
}
