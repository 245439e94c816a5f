/*
 * Checks how a client's credit profile is built from the client row, the client's loans and each
 * loan's instalment rows, all measured against a pinned "now". The first tests call the static
 * helpers `ClientCreditProfile::from`, `cents` and `riskText` directly. The fixture tests go
 * through `CreditStagesController` over a `FakeRepository`. There `load()` must succeed first, so
 * the case list holds the one request. Then `creditProfile` reads the loans, the schedules of
 * loans with a balance, and the risk row, and the scripted replies decide each outcome.
 */
#include "core/domain/clock.h"
#include "features/credit/application/client_credit_profile.h"
#include "features/credit/application/credit_stages_controller.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

namespace {

// The reference instant for every overdue decision: a due date before 2026-05-15 counts as past,
// and this same day does not.
const QDateTime kNow(QDate(2026, 5, 15), QTime(10, 30));

// The client id defaults to "c1", the id of the client row in the table test, so those loans
// belong to that client.
Json loan(const char* id, Json balance, const char* clientId = "c1") {
    return Json{{"id", id}, {"client_id", clientId}, {"balance_cents", std::move(balance)}};
}

// Takes `Json` rather than numbers so a case can pass strings, decimals or null and show how
// `cents` copes with them.
Json instalment(Json due, Json principal, Json interest, Json paid) {
    return Json{{"due_date", std::move(due)},
                {"principal_cents", std::move(principal)},
                {"interest_cents", std::move(interest)},
                {"paid_cents", std::move(paid)}};
}

} // namespace

// Each case gives the loans and the instalment rows keyed by loan id, then the expected open debt
// in cents and the history sentence. The sentence counts loans, settled loans (zero balance) and
// loans with a past open instalment.
TEST(ClientCreditProfileTest, DebtAndHistoryFollowTheOpenInstalments) {
    struct Case {
        const char* name;
        QList<Json> loans;
        QHash<QString, QList<Json>> rows;
        qint64 debt;
        QString history;
    };
    const Json lastMonth = "2026-04-15";
    const Json nextMonth = "2026-06-15";
    // Worked example from the fourth case: the June row owes 1000+80-0 = 1080 and the April row
    // owes 1000+100-300 = 800. The earlier April row is the one counted, so the debt is 800, and
    // it lies before `kNow`, so the loan is overdue. In the undated case, "500" + "20.5" - null
    // gives 520.5, which rounds to 521.
    const QList<Case> cases = {
        {"no loans", {}, {}, 0, QStringLiteral("Sem histórico de crédito na instituição")},
        {"a loan without balance is settled",
         {loan("l1", 0)},
         {},
         0,
         QStringLiteral("1 crédito na instituição · 1 liquidado · sem prestações em atraso")},
        {"a balance with every instalment paid is neither settled nor overdue",
         {loan("l1", 5000)},
         {{"l1", {instalment(lastMonth, 1000, 100, 1100)}}},
         0,
         QStringLiteral("1 crédito na instituição · 0 liquidados · sem prestações em atraso")},
        {"the earliest open instalment counts, a past one makes the loan overdue",
         {loan("l1", 2000)},
         {{"l1", {instalment(nextMonth, 1000, 80, 0), instalment(lastMonth, 1000, 100, 300)}}},
         800,
         QStringLiteral("1 crédito na instituição · 0 liquidados · 1 com prestações em atraso")},
        {"an undated open instalment adds its amount and is not overdue",
         {loan("l1", 2000)},
         {{"l1", {instalment("", "500", "20.5", nullptr)}}},
         521,
         QStringLiteral("1 crédito na instituição · 0 liquidados · sem prestações em atraso")},
        {"dated instalments come before undated ones",
         {loan("l1", 2000)},
         {{"l1", {instalment("sem data", 900, 0, 0), instalment(nextMonth, 400, 0, 0)}}},
         400,
         QStringLiteral("1 crédito na instituição · 0 liquidados · sem prestações em atraso")},
        {"three loans, two overdue",
         {loan("a", 100), loan("b", 100), loan("c", 100)},
         {{"a", {instalment(lastMonth, 100, 0, 0)}},
          {"b", {instalment("2026-05-14T09:00:00Z", 50, 0, 0)}},
          {"c", {instalment(kNow.date().toString(Qt::ISODate).toStdString(), 70, 0, 0)}}},
         220,
         QStringLiteral("3 créditos na instituição · 0 liquidados · 2 com prestações em atraso")},
    };
    // The income "150000.5" rounds half up to 150001, and the unreadable expenses "abc" read as 0.
    // Every case asserts both.
    const Json client{
        {"id", "c1"}, {"monthly_income_cents", "150000.5"}, {"monthly_expenses_cents", "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClientCreditProfile profile =
            ClientCreditProfile::from(client, c.loans, c.rows, kNow);
        EXPECT_EQ(profile.installmentDebtCents, c.debt);
        EXPECT_EQ(profile.history, c.history);
        EXPECT_EQ(profile.monthlyIncomeCents, 150001);
        EXPECT_EQ(profile.monthlyExpensesCents, 0);
    }
}

// A value that is not a number or a numeric string gives 0 and never throws. Surrounding spaces in
// a string are accepted.
TEST(ClientCreditProfileTest, CentsRoundHalvesAwayFromZero) {
    EXPECT_EQ(ClientCreditProfile::cents(Json("150000.5")), 150001);
    EXPECT_EQ(ClientCreditProfile::cents(Json(-2.5)), -3);
    EXPECT_EQ(ClientCreditProfile::cents(Json(" 42 ")), 42);
    EXPECT_EQ(ClientCreditProfile::cents(Json("abc")), 0);
    EXPECT_EQ(ClientCreditProfile::cents(Json()), 0);
    EXPECT_EQ(ClientCreditProfile::cents(Json(true)), 0);
}

// The sentence is the label, then "(score/100)" when there is a score, then the reasons, each
// joined by " · ". A null label or a non-object gives an empty string even when a score is
// present.
TEST(ClientCreditProfileTest, RiskSentence) {
    EXPECT_EQ(ClientCreditProfile::riskText(
                  Json{{"label", "Risco médio"}, {"score", 55}, {"reasons", {"Atraso recente"}}}),
              QStringLiteral("Risco médio (55/100) · Atraso recente"));
    EXPECT_EQ(ClientCreditProfile::riskText(Json{{"label", "Risco médio"}}),
              QStringLiteral("Risco médio"));
    EXPECT_EQ(ClientCreditProfile::riskText(Json{{"label", nullptr}, {"score", 10}}), QString());
    EXPECT_EQ(ClientCreditProfile::riskText(Json::array()), QString());
}

namespace {

constexpr const char* kProfileClientId = "0b6f3c8e-1d2a-4c5b-9e7f-8a9b0c1d2e3f";
constexpr const char* kRequestId = "5a1e2b3c-4d5e-4f60-8172-93a4b5c6d7e8";

// The fixture scripts every list that `load()` reads, so the controller ends up with exactly one
// case. That case points at the client row carrying the income and expenses.
class CreditProfileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pinned before `load()` so overdue checks compare against `kNow`, not the wall clock.
        // `TearDown` resets it so later tests are not affected.
        Clock::pin(kNow);
        repository.reply(QStringLiteral("/requests"), Json::array({{{"id", kRequestId},
                                                                    {"stage", "analysis"},
                                                                    {"client_id", kProfileClientId},
                                                                    {"client_name", "Ana"}}}));
        repository.reply(QStringLiteral("/clients"),
                         Json::array({{{"id", kProfileClientId},
                                       {"name", "Ana"},
                                       {"monthly_income_cents", 900000},
                                       {"monthly_expenses_cents", 200000}}}));
        repository.reply(QStringLiteral("/users"), Json::array());
        repository.reply(QStringLiteral("/payment-accounts"), Json::array());
        repository.reply(QStringLiteral("/products"), Json::array());
        ASSERT_TRUE(runSync(controller.load()));
        ASSERT_EQ(controller.cases().size(), 1);
    }
    void TearDown() override { Clock::reset(); }

    QString loansPath() const {
        // The loans query the controller sends: first page of 100, filtered by the client's id.
        return QStringLiteral("/loans?limit=100&offset=0&clientId=") + QLatin1String(kProfileClientId);
    }

    FakeRepository repository;
    CreditStagesController controller{repository, QStringLiteral("financial-analysis")};
};

} // namespace

// The loans reply includes a loan of another client, which is dropped before counting. That leaves
// 2 loans, 1 settled (l2, balance 0) and a debt of 800 from l1's earliest open instalment.
TEST_F(CreditProfileReadTest, ReadsTheClientsLoansSchedulesAndRisk) {
    EXPECT_EQ(readText(controller.clientOf(controller.cases().first()), "name"),
              QStringLiteral("Ana"));
    repository.reply(loansPath(),
                     Json::array({loan("l1", 2000, kProfileClientId), loan("l2", 0, kProfileClientId),
                                  loan("other", 5000, "someone-else")}));
    repository.reply(QStringLiteral("/loans/l1/installments"),
                     Json::array({instalment("2026-04-15", 1000, 100, 300),
                                  instalment("2026-06-15", 1000, 80, 0)}));
    // A risk reply with a score but no label gives an empty `riskText`, so the history sentence
    // stays as computed from the loans.
    repository.reply(QStringLiteral("/clients/%1/risk").arg(QLatin1String(kProfileClientId)),
                     Json{{"score", 30}});

    const auto profile = runSync(controller.creditProfile(controller.cases().first()));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->monthlyIncomeCents, 900000);
    EXPECT_EQ(profile->monthlyExpensesCents, 200000);
    EXPECT_EQ(profile->installmentDebtCents, 800);
    EXPECT_EQ(
        profile->history,
        QStringLiteral("2 créditos na instituição · 1 liquidado · 1 com prestações em atraso"));
    // Only the loan with a balance has its schedule read; the other client's loan is not read.
    EXPECT_EQ(repository.getCount(QStringLiteral("/loans/l1/installments")), 1);
    EXPECT_EQ(repository.getCount(QStringLiteral("/loans/l2/installments")), 0);
    EXPECT_EQ(repository.getCount(QStringLiteral("/loans/other/installments")), 0);

    // A risk label replaces the history; a failed risk read leaves it.
    repository.reply(
        QStringLiteral("/clients/%1/risk").arg(QLatin1String(kProfileClientId)),
        Json{{"label", "Risco médio"}, {"score", 55}, {"reasons", {"Atraso recente"}}});
    EXPECT_EQ(runSync(controller.creditProfile(controller.cases().first()))->history,
              QStringLiteral("Risco médio (55/100) · Atraso recente"));
    repository.fail(QStringLiteral("/clients/%1/risk").arg(QLatin1String(kProfileClientId)),
                    QStringLiteral("Sem ligação"));
    EXPECT_EQ(
        runSync(controller.creditProfile(controller.cases().first()))->history,
        QStringLiteral("2 créditos na instituição · 1 liquidado · 1 com prestações em atraso"));
}

// A failed loans or schedule read, or a loans list with a non-object entry, makes the whole
// profile throw rather than return a partial result.
TEST_F(CreditProfileReadTest, FailsOnABrokenLoanOrScheduleReadAndIsNoneWithoutClient) {
    repository.fail(loansPath(), QStringLiteral("Falhou"), 500);
    EXPECT_THROW(runSync(controller.creditProfile(controller.cases().first())), ApiFailure);

    repository.reply(loansPath(), Json::array({loan("l1", 2000, kProfileClientId), 7}));
    EXPECT_THROW(runSync(controller.creditProfile(controller.cases().first())), FormatError);

    repository.reply(loansPath(), Json::array({loan("l1", 2000, kProfileClientId)}));
    repository.fail(QStringLiteral("/loans/l1/installments"), QStringLiteral("Falhou"), 500);
    EXPECT_THROW(runSync(controller.creditProfile(controller.cases().first())), ApiFailure);

    // A reply that is not a list is no loans at all.
    repository.reply(loansPath(), Json{{"total", 0}});
    const auto profile = runSync(controller.creditProfile(controller.cases().first()));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->history, QStringLiteral("Sem histórico de crédito na instituição"));

    // A case whose id matches no loaded request has no client row. The profile is then an empty
    // optional, not an error.
    CreditCase stranger = controller.cases().first();
    stranger.id = QStringLiteral("11111111-2222-4333-8444-555555555555");
    EXPECT_TRUE(controller.clientOf(stranger).is_null());
    EXPECT_FALSE(runSync(controller.creditProfile(stranger)).has_value());
}

// Uses an id with '/', '?', '=' and a space to show the encoding. In the query the space becomes
// '+', while in path segments it becomes "%20". Reserved characters are percent-encoded in both.
TEST(CreditProfilePathTest, IdentifiersAreEncodedInRequestPaths) {
    FakeRepository repository;
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({{{"id", kRequestId}, {"stage", "analysis"}, {"client_id", "a/b?x=1 2"}}}));
    repository.reply(QStringLiteral("/clients"),
                     Json::array({{{"id", "a/b?x=1 2"}, {"name", "Beto"}}}));
    repository.reply(QStringLiteral("/users"), Json::array());
    repository.reply(QStringLiteral("/payment-accounts"), Json::array());
    repository.reply(QStringLiteral("/products"), Json::array());
    CreditStagesController controller(repository, QStringLiteral("financial-analysis"));
    ASSERT_TRUE(runSync(controller.load()));
    ASSERT_EQ(controller.cases().size(), 1);
    repository.reply(QStringLiteral("/loans"), Json::array({loan("l/1 x", 100, "a/b?x=1 2")}));
    repository.reply(QStringLiteral("/loans/l%2F1%20x/installments"), Json::array());
    repository.reply(QStringLiteral("/clients/a%2Fb%3Fx%3D1%202/risk"), Json{{"label", "Baixo"}});

    const auto profile = runSync(controller.creditProfile(controller.cases().first()));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->history, QStringLiteral("Baixo"));
    QStringList paths;
    for (const auto& call : repository.calls) {
        paths << call.path;
    }
    EXPECT_TRUE(
        paths.contains(QStringLiteral("/loans?limit=100&offset=0&clientId=a%2Fb%3Fx%3D1+2")))
        << paths.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(paths.contains(QStringLiteral("/loans/l%2F1%20x/installments")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/clients/a%2Fb%3Fx%3D1%202/risk")));
}
