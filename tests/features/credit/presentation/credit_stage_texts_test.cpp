/*
 * Tests the helpers that turn credit data into screen text and colours: the loan line taken from a
 * loan row, the badge and chip colours, and the row menu for a role and a case. Cases are built
 * with CreditCase::fromJson from only a status, an identifier and a payment count. Menu entries
 * are flattened to strings so that a whole menu, with its dividers, is compared in one assertion.
 */
#include "features/credit/presentation/credit_stage_texts.h"

#include "features/credit/domain/stage_actions_rules.h"

#include <gtest/gtest.h>

namespace {

// A fixed identifier, so built cases carry one; the last menu check passes "" instead to see the
// menu without it.
constexpr const char* kTextsId = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

// Every other field of the case is absent; payments defaults to 0, and only the overdue menu case
// passes 1.
CreditCase caseIn(const char* status, const char* id = kTextsId, int payments = 0) {
    return CreditCase::fromJson(Json{{"id", id}, {"status", status}, {"payments_count", payments}},
                                true);
}

// Each divider becomes "|", so the expected list also shows where the menu's separators fall.
QStringList stageValues(const QList<StageActionEntry>& entries) {
    QStringList out;
    for (const StageActionEntry& entry : entries) {
        out.append(entry.divider ? QStringLiteral("|") : entry.value);
    }
    return out;
}

} // namespace

// The loan's own line: whatever the row states, never a made-up one.
TEST(CreditStageTexts, LoanLineComesFromTheRowOrIsADash) {
    struct Case {
        Json row;
        QString expected;
    };
    // The rate may be in basis points, as a number or a numeric string: 3000 gives "30%" and "250"
    // gives "2,5%", with a decimal comma. Frequency and rate are joined by " · ", and either can
    // stand alone. A null frequency with an unreadable rate, or a row with no such field, gives
    // "—".
    const Case cases[] = {
        {Json{{"payment_frequency", "monthly"}, {"annual_rate_bps", 3000}}, "Mensal · 30%"},
        {Json{{"payment_frequency", "weekly"}, {"interest_rate_bps", "250"}}, "Semanal · 2,5%"},
        {Json{{"frequency", "biweekly"}, {"rate", 12.75}}, "Quinzenal · 12,75%"},
        // Basis points win over a plain percentage.
        {Json{{"rate_bps", 125}, {"rate", 99}}, "1,25%"},
        {Json{{"payment_frequency", "quarterly"}}, "Trimestral"},
        {Json{{"payment_frequency", nullptr}, {"annual_rate_bps", "abc"}}, "—"},
        {Json{{"client_name", "Ana"}}, "—"},
        {Json(), "—"},
    };
    // Each row is checked on its own, and dump() puts the JSON that gave the wrong text in the
    // failure message.
    for (const Case& c : cases) {
        EXPECT_EQ(loanLineText(c.row), c.expected) << c.row.dump();
    }
}

TEST(CreditStageTexts, LoanBadgeAndRequestChipColours) {
    // The primary colour comes back only for statuses with no colour of their own, as "cancelled"
    // shows. In these cases the third argument changes only the grey of Encerrado.
    const QColor primary(0x0F6CBD);
    EXPECT_EQ(loanBadgeColor(QStringLiteral("Vigente"), primary, false), QColor(0x34C759));
    EXPECT_EQ(loanBadgeColor(QStringLiteral("Liquidado"), primary, false), QColor(0x5E5CE6));
    EXPECT_EQ(loanBadgeColor(QStringLiteral("Encerrado"), primary, true), QColor(0x98989D));
    EXPECT_EQ(loanBadgeColor(QStringLiteral("Encerrado"), primary, false), QColor(0x6E6E73));
    EXPECT_EQ(loanBadgeColor(QStringLiteral("Abatido"), primary, false), QColor(0xFF3B30));
    EXPECT_EQ(loanBadgeColor(QStringLiteral("Malparado"), primary, false), QColor(0xFF9500));
    EXPECT_EQ(loanBadgeColor(QStringLiteral("cancelled"), primary, false), primary);

    // Request chips use the same orange and green as the loan badges; other statuses, such as
    // analysis, fall back to the primary colour.
    EXPECT_EQ(requestChipColor(caseIn("rejected"), primary), QColor(0xFF9500));
    EXPECT_EQ(requestChipColor(caseIn("disbursed"), primary), QColor(0x34C759));
    EXPECT_EQ(requestChipColor(caseIn("analysis"), primary), primary);
}

TEST(CreditStageTexts, RowMenuFollowsTheRoleAndTheCase) {
    const CreditPermissions manager{QStringLiteral("manager")};
    const CreditPermissions operatorRole{QStringLiteral("operator")};
    // Manager, overdue, one payment: repay and cancel, a divider, then the documents, ending with
    // archive. A settled case offers reverse instead and has no repayment receipt.
    EXPECT_EQ(
        stageValues(stageProcessActions(manager, caseIn("overdue", kTextsId, 1))),
        (QStringList{"repay", "cancel", "|", "disbursement-receipt", "repayment-receipt",
                     "contract", "guarantee", "debt-confession", "credit-statement", "archive"}));
    EXPECT_EQ(stageValues(stageProcessActions(manager, caseIn("settled"))),
              (QStringList{"reverse", "|", "disbursement-receipt", "contract", "guarantee",
                           "debt-confession", "credit-statement", "archive"}));
    // Nothing for an operator on a request in documentation: the row has no menu button.
    EXPECT_TRUE(stageProcessActions(operatorRole, caseIn("documentation")).isEmpty());
    // Without an identifier only the advance remains.
    EXPECT_EQ(stageValues(stageProcessActions(manager, caseIn("documentation", ""))),
              QStringList{"advance"});
}
