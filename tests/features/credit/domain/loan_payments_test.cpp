/*
 * Tests payment helpers: the form's request JSON, the body that binds a payment to a loan, and the
 * lenient reader for instalment rows.
 */
#include "features/credit/domain/loan_payments.h"

#include <gtest/gtest.h>

// toJson writes accountId, amountCents and method in that order, and leaves out a reference made
// only of blanks.
TEST(LoanPaymentsTest, ThePaymentBodyEndsWithTheLoanPaid) {
    const PaymentForm form{.accountId = QStringLiteral("acc"),
                           .amountCents = 2500,
                           .method = QStringLiteral("emola"),
                           .externalReference = QStringLiteral("   ")};
    // A reference of blanks was not typed.
    EXPECT_EQ(form.toJson().dump(), R"({"accountId":"acc","amountCents":2500,"method":"emola"})");
    // paymentBody replaces any loanId in the given body with the loan's id, placed last. A body
    // that is not an object is replaced by one holding only loanId.
    EXPECT_EQ(
        paymentBody(Json{{"loanId", "other"}, {"method", "cash"}}, QStringLiteral("L1")).dump(),
        R"({"method":"cash","loanId":"L1"})");
    EXPECT_EQ(paymentBody(Json::array({1}), QStringLiteral("L1")), (Json{{"loanId", "L1"}}));
    EXPECT_EQ(paymentMethods().size(), 7);
}

// fromRows reads digit strings as numbers and rounds 250.5 to 251. Unreadable paid cents read as
// 0, and a non-text due date becomes empty text. A null remaining becomes 1251, which is 1000 +
// 251 with nothing paid, while a given remaining (400) is kept.
TEST(LoanPaymentsTest, ReadsInstalmentRowsLeniently) {
    const QList<InstallmentRow> rows = InstallmentRow::fromRows({Json{{"number", "2"},
                                                                      {"due_date", "2025-02-10"},
                                                                      {"principal_cents", "1000"},
                                                                      {"interest_cents", 250.5},
                                                                      {"paid_cents", "x"},
                                                                      {"remaining_cents", nullptr}},
                                                                 Json{{"number", 3},
                                                                      {"due_date", 20250310},
                                                                      {"principal_cents", 1000},
                                                                      {"remaining_cents", "400"}},
                                                                 Json("not a row")});
    // A row that is not an object still yields a default row, so the list keeps three entries.
    EXPECT_EQ(rows, (QList<InstallmentRow>{{.number = 2,
                                            .dueDate = QStringLiteral("2025-02-10"),
                                            .principalCents = 1000,
                                            .interestCents = 251,
                                            .paidCents = 0,
                                            .remainingCents = 1251},
                                           {.number = 3,
                                            .dueDate = QString(),
                                            .principalCents = 1000,
                                            .interestCents = 0,
                                            .paidCents = 0,
                                            .remainingCents = 400},
                                           {}}));
}
