/*
 * Pins the pure rules that the loan-book screens rest on. These cover how an instalment's owed
 * amount is read and how CollectionCase classifies and filters instalments against a fixed load
 * time. They also cover how collectionCases and collectionTotals gather cases across loans, and
 * how PortfolioLoan reads status and amounts into portfolioFigures. Most tests run a table of
 * cases through the same call and print the offending JSON on failure. The last test pushes
 * unreadable and overflowing figures through both paths and moneyFigure to check they print as a
 * dash, never as a wrong amount.
 */
#include "core/domain/figures.h"
#include "core/domain/json.h"
#include "core/domain/money.h"
#include "features/credit/domain/loan_payments.h"
#include "features/loan_book/domain/collection_case.h"
#include "features/loan_book/domain/portfolio_loan.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Fixed load time. Classification compares each due date with its calendar day, so the hour plays
// no part.
const QDateTime kNow(QDate(2025, 3, 10), QTime(15, 30));

// Builds the loan side of a case. The default client name carries accents and a superscript
// letter, so search folding is exercised without extra setup.
Json loan(const char* id, const char* client = "Ana Mª Conceição", const char* code = "CT-1") {
    return Json{{"id", id}, {"client_name", client}, {"contract_number", code}};
}

} // namespace

// What an instalment still owes decides whether it is a case at all.
TEST(CollectionCase, RemainingCentsFollowOneRule) {
    // Each row is read two ways. figure is the optional that the collections desk uses, and
    // remaining is the plain integer of InstallmentRow. They differ only where a figure is present
    // but unreadable.
    struct Case {
        Json row;
        qint64 remaining;
        // What the collections desk shows: nothing for a figure sent but unreadable.
        std::optional<qint64> figure = remaining;
    };
    // Worked rows: 10000 + 2000 - 5000 leaves 7000. "12.5" rounds away from zero to 13, and -12.5
    // to -13. A null stated amount falls back to the principal string "300". An unreadable stated
    // amount does not fall back: it gives 0 in the plan and no figure on the desk. A NaN principal
    // counts 0 in the plan, so the 300 of interest remains.
    const Case cases[] = {
        // A stated 0 settles the instalment whatever principal, interest and paid say.
        {{{"remaining_cents", 0}, {"principal_cents", 10000}, {"interest_cents", 2000}}, 0},
        {{{"principal_cents", 10000}, {"interest_cents", 2000}, {"paid_cents", 12000}}, 0},
        {{{"principal_cents", 10000}, {"interest_cents", 2000}, {"paid_cents", 5000}}, 7000},
        {{{"remaining_cents", "12.5"}}, 13},
        {{{"remaining_cents", -12.5}}, -13},
        {{{"remaining_cents", nullptr}, {"principal_cents", "300"}}, 300},
        {{{"remaining_cents", "abc"}, {"principal_cents", 300}}, 0, std::nullopt},
        {{{"principal_cents", "NaN"}, {"interest_cents", 300}}, 300, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectionCase::remainingOf(c.row), c.figure) << c.row.dump();
        // The credit workflow's plan reads the same rule.
        EXPECT_EQ(InstallmentRow::fromJson(c.row).remainingCents, c.remaining) << c.row.dump();
    }
}

// Only kNow's day matters. A due day before it is overdue, the same day is due today and a later
// day is upcoming. A missing or unparseable due date counts as due on the load day itself.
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
    // Here the loan has only a numeric id and the instalment number is not numeric. The id becomes
    // text, the absent client and contract get fallback texts, and the number becomes 0.
    const CollectionCase bare =
        CollectionCase::fromJson(Json{{"id", 7}}, Json{{"number", "x"}}, 1, kNow);
    EXPECT_EQ(bare.loanId, QStringLiteral("7"));
    EXPECT_EQ(bare.clientName, QStringLiteral("Cliente"));
    EXPECT_EQ(bare.code, QStringLiteral("—"));
    EXPECT_EQ(bare.number, 0);
}

// L1's second instalment owes 0 and is dropped, though it is the oldest. L2 comes second in the
// input, but its earlier due date puts it first. The totals give 200 on the overdue case, nothing
// due today, one upcoming case and 300 in all.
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
    // The case owes 123456 cents and fell due the day before kNow, so it is overdue and its amount
    // prints as 1.234,56. The doubled blank and capitals in the client name must still fold to
    // match a single-spaced lower-case query.
    const CollectionCase item =
        CollectionCase::fromJson(loan("L1", "Ana  MARIA Conceição", "CT-Ábaco"),
                                 Json{{"number", 3}, {"due_date", "2025-03-09"}}, 123456, kNow);
    const QString all = CollectionCase::allQueues();
    struct Case {
        QString search;
        QString queue;
        bool passes;
    };
    // Each passing query hits a rendered field: the folded name or code, the status label, the
    // instalment label with its number, the due date as day/month/year, or the amount in
    // dot-grouped, comma-decimal form. A wrong instalment number or another client fails, and a
    // queue passes only its own status or the all-queues value.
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
    EXPECT_EQ(paid.balanceCents, std::nullopt); // a word: shown "—", not 0,00 MT
    EXPECT_EQ(paid.clientName, QStringLiteral("Cliente"));
    // Both paid and settled give the settled label, and overdue keeps its own. Pending, like a
    // missing status, counts as active.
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
    // The rate divides overdue loans by open ones, meaning active plus overdue. One of two gives
    // 50.0%, one of three gives 33.3%, and a book with nothing open gives 0.0%. The count of open
    // loans is padded to two digits.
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
        // Amounts sum over every loan, settled ones included.
        EXPECT_EQ(figures.principalCents, 100 * c.statuses.size());
        EXPECT_EQ(figures.balanceCents, 40 * c.statuses.size());
    }
}

TEST(PortfolioLoan, SearchIsLowerCasedAndUntrimmed) {
    const PortfolioLoan loan =
        PortfolioLoan::fromJson(Json{{"status", "overdue"}, {"contract_number", "CT-9"}});
    const QString all = PortfolioLoan::allStates();
    // Unlike the collections search, this one lowercases but neither trims nor collapses blanks. A
    // single space is found in the searched text, and two spaces are not.
    EXPECT_TRUE(portfolioMatches(loan, QStringLiteral("cliente"), all));
    EXPECT_TRUE(portfolioMatches(loan, QStringLiteral("ct-9"), all));
    EXPECT_TRUE(portfolioMatches(loan, QStringLiteral(" "), all));
    EXPECT_FALSE(portfolioMatches(loan, QStringLiteral("  "), all));
    EXPECT_TRUE(portfolioMatches(loan, QString(), PortfolioLoan::overdue()));
    EXPECT_FALSE(portfolioMatches(loan, QString(), PortfolioLoan::settled()));
}

// Hostile figures on the loan book: a figure sent that cannot be read shows "—" in its cell and in
// every total it is part of (a missing one counts 0), and a total past the 64-bit range shows
// "—", never a wrapped negative amount.
TEST(LoanBookFigures, HostileRepliesShowADash) {
    // max still prints as a single figure, but adding the other entry's 100 cents overflows, so
    // every total containing it must print a dash.
    const qint64 max = std::numeric_limits<qint64>::max();
    const struct {
        Json value;        // null: missing
        const char* one;   // the figure of that loan or instalment
        const char* total; // beside another of 1,00 MT
    } cases[] = {
        {Json("NaN"), "—", "—"},        {Json("inf"), "—", "—"},
        {Json("1e308"), "—", "—"},      {Json(1e308), "—", "—"},
        {Json("abc"), "—", "—"},        {Json(max), "92.233.720.368.547.758,07 MT", "—"},
        {Json(), "0,00 MT", "1,00 MT"},
    };
    for (const auto& c : cases) {
        Json row{{"status", "active"}};
        if (!c.value.is_null()) {
            row["principal_cents"] = c.value;
            row["balance_cents"] = c.value;
        }
        const PortfolioLoan lent = PortfolioLoan::fromJson(row);
        EXPECT_EQ(moneyFigure(lent.balanceCents), QString::fromUtf8(c.one)) << c.value.dump();
        const PortfolioFigures figures = portfolioFigures(
            {lent,
             PortfolioLoan::fromJson(Json{{"principal_cents", 100}, {"balance_cents", 100}})});
        EXPECT_EQ(moneyFigure(figures.principalCents), QString::fromUtf8(c.total))
            << c.value.dump();
        EXPECT_EQ(moneyFigure(figures.balanceCents), QString::fromUtf8(c.total)) << c.value.dump();

        // The same figure as an instalment's remaining amount: a missing one means nothing is
        // owed (no case); one that cannot be read is listed with "—" and makes its totals "—".
        Json instalment{{"number", 1}, {"due_date", "2025-03-01"}};
        if (!c.value.is_null()) {
            instalment["remaining_cents"] = c.value;
        }
        // Both instalments fall due before kNow's day, so each lands in the overdue total and
        // nothing is due today. The first loan's case is expected first, which listed[0] relies
        // on.
        const QList<CollectionCase> listed = collectionCases(
            {loan("L1"), loan("L2")},
            {{instalment},
             {Json{{"number", 1}, {"due_date", "2025-03-01"}, {"remaining_cents", 100}}}},
            kNow);
        const CollectionTotals totals = collectionTotals(listed);
        EXPECT_EQ(moneyFigure(totals.overdueCents), QString::fromUtf8(c.total)) << c.value.dump();
        EXPECT_EQ(moneyFigure(totals.totalCents), QString::fromUtf8(c.total)) << c.value.dump();
        EXPECT_EQ(moneyFigure(totals.dueTodayCents), QStringLiteral("0,00 MT"));
        if (!c.value.is_null()) {
            ASSERT_EQ(listed.size(), 2) << c.value.dump();
            EXPECT_EQ(moneyFigure(listed[0].remainingCents), QString::fromUtf8(c.one));
        }
    }
    // The fallback of principal + interest - paid never wraps either.
    EXPECT_EQ(CollectionCase::remainingOf(Json{{"principal_cents", max}, {"interest_cents", 1}}),
              std::nullopt);
    // For the same sum that cannot be held, the plan row gives 0 rather than an empty figure.
    EXPECT_EQ(InstallmentRow::fromJson(Json{{"principal_cents", max}, {"interest_cents", 1}})
                  .remainingCents,
              0);
}
