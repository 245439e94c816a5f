/*
 * Tests the credit stage action rules: which actions a role is offered for a case's status,
 * whether a named action is accepted, which stage a case moves to, and the confirmation texts and
 * small helpers around them. caseIn fixes the code, client and amount of every case, so texts can
 * be compared word for word. Only the status and the payment count vary between calls. values
 * flattens a menu into one string list so that both order and divider positions are checked by a
 * single equality.
 */
#include "features/credit/domain/stage_actions_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString kId = QStringLiteral("00000000-0000-4000-8000-000000000001");

// The amount of 1234567 cents is what the cancel text below renders as 12.345,67 MT. The payment
// count drives whether a repayment receipt is offered.
CreditCase caseIn(const QString& status, qint64 payments = 0, const QString& id = kId) {
    CreditCase c;
    c.id = id;
    c.status = status;
    c.paymentsCount = payments;
    c.code = QStringLiteral("CT-9");
    c.client = QStringLiteral("Zita Cossa");
    c.amountCents = 1234567;
    return c;
}

// A divider has no value of its own, so it is written as "---". This lets a separator's position
// be asserted like any other entry.
QStringList values(const QList<StageActionEntry>& entries) {
    QStringList out;
    for (const StageActionEntry& e : entries) {
        out.append(e.divider ? QStringLiteral("---") : e.value);
    }
    return out;
}

} // namespace

TEST(StageActionsRules, MenuFollowsTheRoleAndTheCase) {
    const CreditPermissions manager{QStringLiteral("manager")};
    const CreditPermissions operatorRole{QStringLiteral("operator")};
    const CreditPermissions guarantor{QStringLiteral("guarantor")};

    // The manager on an analysis case gets advance and archive, while the guarantor on a
    // documentation case gets advance alone.
    EXPECT_EQ(values(stageProcessActions(manager, caseIn(QStringLiteral("analysis")))),
              (QStringList{QStringLiteral("advance"), QStringLiteral("archive")}));
    EXPECT_EQ(values(stageProcessActions(guarantor, caseIn(QStringLiteral("documentation")))),
              QStringList{QStringLiteral("advance")});
    // A running loan without payments: no repayment receipt.
    EXPECT_EQ(values(stageProcessActions(manager, caseIn(QStringLiteral("active")))),
              (QStringList{"repay", "cancel", "---", "disbursement-receipt", "contract",
                           "guarantee", "debt-confession", "credit-statement", "archive"}));
    // The operator on an overdue case with one payment gets neither cancel nor archive. The single
    // payment adds repayment-receipt right after disbursement-receipt.
    EXPECT_EQ(values(stageProcessActions(operatorRole, caseIn(QStringLiteral("overdue"), 1))),
              (QStringList{"repay", "---", "disbursement-receipt", "repayment-receipt", "contract",
                           "guarantee", "debt-confession", "credit-statement"}));
    // Only the first three entries are compared: a paid case starts with reverse and then the
    // divider.
    EXPECT_EQ(values(stageProcessActions(manager, caseIn(QStringLiteral("paid"), 3))).first(3),
              (QStringList{"reverse", "---", "disbursement-receipt"}));
    // An operator is offered nothing at all for an approved case.
    EXPECT_TRUE(stageProcessActions(operatorRole, caseIn(QStringLiteral("approved"))).isEmpty());

    // With one payment the entries are repay, cancel, divider, disbursement-receipt,
    // repayment-receipt. That puts the repayment receipt at index 4, and archive stays last.
    const QList<StageActionEntry> labelled =
        stageProcessActions(manager, caseIn(QStringLiteral("active"), 1));
    EXPECT_EQ(labelled.first().label, QStringLiteral("Registar reembolso"));
    EXPECT_EQ(labelled.at(1).label, QStringLiteral("Cancelar crédito"));
    EXPECT_EQ(labelled.at(4).label, QStringLiteral("Recibo de reembolso"));
    EXPECT_EQ(labelled.last().label, QStringLiteral("Arquivar processo"));
}

// Matching is by exact name. "advanced" is refused next to an accepted "advance", an empty name is
// refused, and the repayment receipt is refused until the case has a payment.
TEST(StageActionsRules, OnlyOfferedOrPanelActionsAreAllowed) {
    const CreditPermissions manager{QStringLiteral("manager")};
    const CreditPermissions operatorRole{QStringLiteral("operator")};
    const CreditCase committee = caseIn(QStringLiteral("committee"));
    EXPECT_TRUE(isStageActionAllowed(manager, committee, QStringLiteral("advance")));
    EXPECT_TRUE(isStageActionAllowed(manager, committee, QStringLiteral("back")));
    EXPECT_FALSE(isStageActionAllowed(operatorRole, committee, QStringLiteral("back")));
    EXPECT_FALSE(isStageActionAllowed(operatorRole, committee, QStringLiteral("advance")));
    // The operator is refused advance and back on the committee case but is still accepted for
    // "malparado".
    EXPECT_TRUE(isStageActionAllowed(operatorRole, committee, QStringLiteral("malparado")));
    EXPECT_FALSE(isStageActionAllowed(manager, committee, QStringLiteral("advanced")));
    EXPECT_FALSE(isStageActionAllowed(manager, committee, QString()));
    EXPECT_FALSE(isStageActionAllowed(manager, caseIn(QStringLiteral("active")),
                                      QStringLiteral("repayment-receipt")));
    EXPECT_TRUE(isStageActionAllowed(manager, caseIn(QStringLiteral("active"), 1),
                                     QStringLiteral("repayment-receipt")));
}

// documentation has no step back and approved has no advance target, so the stage chain has open
// ends on both sides.
TEST(StageActionsRules, StageMapsReasonsAndTexts) {
    EXPECT_EQ(advanceTarget(QStringLiteral("documentation")), QStringLiteral("analysis"));
    EXPECT_EQ(advanceTarget(QStringLiteral("committee")), QStringLiteral("approved"));
    EXPECT_EQ(advanceTarget(QStringLiteral("approved")), std::nullopt);
    EXPECT_EQ(stepBackTarget(QStringLiteral("committee"))->stage, QStringLiteral("analysis"));
    EXPECT_EQ(stepBackTarget(QStringLiteral("committee"))->label, QStringLiteral("Análise"));
    EXPECT_EQ(stepBackTarget(QStringLiteral("analysis"))->label, QStringLiteral("Documentação"));
    EXPECT_FALSE(stepBackTarget(QStringLiteral("documentation")));
    // The operation name is put into the sentence in lower case.
    EXPECT_EQ(advanceReason(QStringLiteral("Análise Financeira")),
              QStringLiteral("Processo avançado pela operação análise financeira."));

    // The cents are shown with dots between thousands and a comma before the two decimals: 1234567
    // becomes 12.345,67.
    EXPECT_EQ(
        cancelConfirmationText(caseIn(QStringLiteral("active"))),
        QStringLiteral("O crédito CT-9 de Zita Cossa fica encerrado e o saldo de 12.345,67 MT "
                       "deixa de ser cobrável. A operação fica registada na auditoria e só "
                       "pode ser revertida por uma segunda autorização."));
    // The largest balance a row can hold is shown as it is, never wrapped into a negative.
    CreditCase huge = caseIn(QStringLiteral("active"));
    // 9223372036854775807 cents must come out as 92.233.720.368.547.758,07, with all digits kept.
    huge.amountCents = std::numeric_limits<qint64>::max();
    EXPECT_TRUE(cancelConfirmationText(huge).contains(
        QStringLiteral("o saldo de 92.233.720.368.547.758,07 MT deixa")))
        << cancelConfirmationText(huge).toStdString();
    CreditCase percent = caseIn(QStringLiteral("paid"));
    // A client name with a "%2" must appear literally and not be replaced by the amount.
    percent.client = QStringLiteral("%2 Lda");
    // The balance in this text comes from the second argument. An empty object gives 0,00 MT even
    // though the case itself carries 1234567 cents.
    EXPECT_EQ(reverseConfirmationText(percent, Json::object()),
              QStringLiteral("O crédito CT-9 de %2 Lda volta a ficar vigente com o saldo de 0,00 "
                             "MT. A reversão exige um gestor diferente de quem encerrou e fica "
                             "registada na auditoria."));

    // A resolution counts as open when reversal_id is missing or null. Only "x" closes one, and
    // open ones keep their order.
    const Json a{{"id", "r1"}, {"reversal_id", "x"}};
    const Json b{{"id", "r2"}, {"reversal_id", nullptr}};
    const Json c{{"id", "r3"}};
    EXPECT_EQ(openResolutions({a, b, c}), (QList<Json>{b, c}));
    EXPECT_TRUE(openResolutions({a}).isEmpty());

    // The reason is trimmed first: "  ab  " leaves 2 characters and is refused, while " abc "
    // leaves 3 and passes.
    EXPECT_EQ(archiveReasonMessage(QStringLiteral("  ab  ")),
              QStringLiteral("Indique o motivo do arquivamento."));
    EXPECT_EQ(archiveReasonMessage(QStringLiteral(" abc ")), std::nullopt);
}
