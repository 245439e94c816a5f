#include "core/domain/json.h"
#include "features/credit/domain/loan_payments.h"
#include "features/loan_book/domain/collection_case.h"
#include "features/loan_book/domain/portfolio_loan.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2025, 3, 10), QTime(15, 30));

Json loan(const char* id, const char* client = "Ana Mª Conceição", const char* code = "CT-1") {
    return Json{{"id", id}, {"client_name", client}, {"contract_number", code}};
}

} // namespace

// What an instalment still owes decides whether it is a case at all.
TEST(CollectionCase, RemainingCentsFollowOneRule) {
    struct Case {
        Json row;
        qint64 remaining;
    };
    const Case cases[] = {
        // A stated 0 settles the instalment whatever principal, interest and paid say.
        {{{"remaining_cents", 0}, {"principal_cents", 10000}, {"interest_cents", 2000}}, 0},
        {{{"principal_cents", 10000}, {"interest_cents", 2000}, {"paid_cents", 12000}}, 0},
        {{{"principal_cents", 10000}, {"interest_cents", 2000}, {"paid_cents", 5000}}, 7000},
        {{{"remaining_cents", "12.5"}}, 13},
        {{{"remaining_cents", -12.5}}, -13},
        {{{"remaining_cents", nullptr}, {"principal_cents", "300"}}, 300},
        {{{"remaining_cents", "abc"}, {"principal_cents", 300}}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectionCase::remainingOf(c.row), c.remaining) << c.row.dump();
        // The credit workflow's plan reads the same rule.
        EXPECT_EQ(InstallmentRow::fromJson(c.row).remainingCents, c.remaining) << c.row.dump();
    }
}

TEST(CollectionCase, ClassifiesByTheDueDateAgainstTheDayOfTheLoad) {
    struct Case {
        Json due;
        QString status;
        QDate date;
    };
    const Case cases[] = {
        {"2025-03-09", CollectionCase::overdue(), QDate(2025, 3, 9)},
        {"2025-03-10", CollectionCase::dueToday(), QDate(2025, 3, 10)},
        {"2025-03-11", CollectionCase::upcoming(), QDate(2025, 3, 11)},
        // Written in UTC: the UTC calendar day counts.
        {"2025-03-11T23:30:00Z", CollectionCase::upcoming(), QDate(2025, 3, 11)},
        {nullptr, CollectionCase::dueToday(), QDate(2025, 3, 10)},
        {"amanhã", CollectionCase::dueToday(), QDate(2025, 3, 10)},
    };
    for (const Case& c : cases) {
        Json row{{"number", 2}};
        if (!c.due.is_null()) {
            row["due_date"] = c.due;
        }
        const CollectionCase item = CollectionCase::fromJson(loan("L1"), row, 500, kNow);
        EXPECT_EQ(item.status, c.status) << c.due.dump();
        EXPECT_EQ(item.dueDate, c.date) << c.due.dump();
    }
    const CollectionCase bare =
        CollectionCase::fromJson(Json{{"id", 7}}, Json{{"number", "x"}}, 1, kNow);
    EXPECT_EQ(bare.loanId, QStringLiteral("7"));
    EXPECT_EQ(bare.clientName, QStringLiteral("Cliente"));
    EXPECT_EQ(bare.code, QStringLiteral("—"));
    EXPECT_EQ(bare.number, 0);
}

TEST(CollectionCase, CasesLeaveOutSettledInstalmentsAndRunByDueDateAcrossLoans) {
    const QList<Json> loans{loan("L1"), loan("L2", "Bento", "CT-2")};
    const QList<QList<Json>> plans{
        {Json{{"number", 1}, {"due_date", "2025-04-01"}, {"remaining_cents", 100}},
         Json{{"number", 2}, {"due_date", "2025-02-01"}, {"remaining_cents", 0}}},
        {Json{{"number", 1}, {"due_date", "2025-03-01"}, {"remaining_cents", 200}}}};
    const QList<CollectionCase> cases = collectionCases(loans, plans, kNow);
    ASSERT_EQ(cases.size(), 2);
    EXPECT_EQ(cases[0].loanId, QStringLiteral("L2"));
    EXPECT_EQ(cases[1].loanId, QStringLiteral("L1"));
    EXPECT_EQ(collectionTotals(cases), (CollectionTotals{200, 0, 1, 300}));
}

TEST(CollectionCase, SearchIsAccentFoldedAndQueueKeepsOneStatus) {
    const CollectionCase item =
        CollectionCase::fromJson(loan("L1", "Ana  MARIA Conceição", "CT-Ábaco"),
                                 Json{{"number", 3}, {"due_date", "2025-03-09"}}, 123456, kNow);
    const QString all = CollectionCase::allQueues();
    struct Case {
        QString search;
        QString queue;
        bool passes;
    };
    const Case cases[] = {
        {QString(), all, true},
        {QStringLiteral("   "), all, true},
        {QStringLiteral("ana maria conceicao"), all, true},
        {QStringLiteral("ct-abaco"), all, true},
        {QStringLiteral("em atraso"), all, true},
        {QStringLiteral("prestacao 3"), all, true},
        {QStringLiteral("prestação 4"), all, false},
        {QStringLiteral("09/03/2025"), all, true},
        {QStringLiteral("1.234,56"), all, true},
        {QStringLiteral("Bento"), all, false},
        {QString(), CollectionCase::overdue(), true},
        {QString(), CollectionCase::dueToday(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(collectionMatches(item, c.search, c.queue), c.passes)
            << c.search.toStdString() << " / " << c.queue.toStdString();
    }
}

TEST(PortfolioLoan, ReadsStatusAmountsAndClient) {
    const PortfolioLoan paid = PortfolioLoan::fromJson(Json{
        {"id", "L1"}, {"status", "paid"}, {"principal_cents", "12.5"}, {"balance_cents", "x"}});
    EXPECT_EQ(paid.stateLabel, PortfolioLoan::settled());
    EXPECT_EQ(paid.principalCents, 13);
    EXPECT_EQ(paid.balanceCents, 0);
    EXPECT_EQ(paid.clientName, QStringLiteral("Cliente"));
    EXPECT_EQ(PortfolioLoan::fromJson(Json{{"status", "settled"}}).stateLabel,
              PortfolioLoan::settled());
    EXPECT_EQ(PortfolioLoan::fromJson(Json{{"status", "overdue"}}).stateLabel,
              PortfolioLoan::overdue());
    EXPECT_EQ(PortfolioLoan::fromJson(Json{{"status", "pending"}}).stateLabel,
              PortfolioLoan::active());
    EXPECT_EQ(PortfolioLoan::fromJson(Json::object()).stateLabel, PortfolioLoan::active());
}

TEST(PortfolioLoan, FiguresCountActiveAndOverdueLoans) {
    struct Case {
        QStringList statuses;
        QString rate;
        QString active;
    };
    const Case cases[] = {
        {{}, QStringLiteral("0.0%"), QStringLiteral("00")},
        {{"settled", "overdue", "active"}, QStringLiteral("50.0%"), QStringLiteral("02")},
        {{"paid", "settled"}, QStringLiteral("0.0%"), QStringLiteral("00")},
        {{"overdue", "active", "active"}, QStringLiteral("33.3%"), QStringLiteral("03")},
    };
    for (const Case& c : cases) {
        QList<PortfolioLoan> loans;
        for (const QString& status : c.statuses) {
            loans.append(PortfolioLoan::fromJson(
                Json{{"status", ss(status)}, {"principal_cents", 100}, {"balance_cents", 40}}));
        }
        const PortfolioFigures figures = portfolioFigures(loans);
        EXPECT_EQ(figures.overdueRateText(), c.rate) << c.statuses.join(',').toStdString();
        EXPECT_EQ(figures.activeCountText(), c.active);
        EXPECT_EQ(figures.principalCents, 100 * c.statuses.size());
        EXPECT_EQ(figures.balanceCents, 40 * c.statuses.size());
    }
}

TEST(PortfolioLoan, SearchIsLowerCasedAndUntrimmed) {
    const PortfolioLoan loan =
        PortfolioLoan::fromJson(Json{{"status", "overdue"}, {"contract_number", "CT-9"}});
    const QString all = PortfolioLoan::allStates();
    EXPECT_TRUE(portfolioMatches(loan, QStringLiteral("cliente"), all));
    EXPECT_TRUE(portfolioMatches(loan, QStringLiteral("ct-9"), all));
    EXPECT_TRUE(portfolioMatches(loan, QStringLiteral(" "), all));
    EXPECT_FALSE(portfolioMatches(loan, QStringLiteral("  "), all));
    EXPECT_TRUE(portfolioMatches(loan, QString(), PortfolioLoan::overdue()));
    EXPECT_FALSE(portfolioMatches(loan, QString(), PortfolioLoan::settled()));
}
