/*
 * Tests StageTerms, which reads a stage's JSON reply and turns it into display text. That text
 * covers the term, the rate, the client's risk, the identity check, the analysis opinion and the
 * per-stage summary pairs. Reading is lenient: numbers given as strings are parsed, bad types fall
 * back to defaults, and a reply that is not an object is read as an empty one. termsOf parses JSON
 * literals, and labelsOf keeps only the labels of summary pairs.
 */
#include "features/credit/domain/stage_terms.h"
#include "support/qt_printers.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

namespace {

StageTerms termsOf(const char* json) {
    return StageTerms(Json::parse(json));
}

using Pairs = QList<std::pair<QString, QString>>;

QStringList labelsOf(const Pairs& pairs) {
    QStringList labels;
    for (const auto& pair : pairs) {
        labels << pair.first;
    }
    return labels;
}

} // namespace

// termDays wins over term when it is above zero. The rate is basis points over 100, and the period
// falls back to yearly.
TEST(StageTermsTest, WritesTheTermAndTheRateInWords) {
    const struct {
        const char* json;
        const char* term;
        const char* rate;
    } cases[] = {
        {R"({"ratePeriod": "monthly", "rateBps": 250})", "0 meses", "2,50% ao mês"},
        {R"({"rateBps": "199.6"})", "0 meses", "2,00% ao ano"},
        {R"({"rateBps": 1200, "ratePeriod": "term", "termDays": 1})", "1 dia", "12,00% no período"},
        {R"({"rateBps": 7, "ratePeriod": "weekly", "termDays": 45, "term": 3})", "45 dias",
         "0,07% ao ano"},
        {R"({"termDays": 0, "term": 6})", "6 meses", "0,00% ao ano"},
        {R"({"term": 1, "termUnit": "weeks"})", "1 semana", "0,00% ao ano"},
        {R"({"term": "4", "termUnit": "weeks"})", "4 semanas", "0,00% ao ano"},
        {R"({"term": 1, "termUnit": "days"})", "1 dia", "0,00% ao ano"},
        {R"({"term": 1, "termUnit": "years"})", "1 mês", "0,00% ao ano"},
        {R"({"termDays": "x", "term": 2.6, "rateBps": "abc"})", "3 meses", "0,00% ao ano"},
        {R"({"rateBps": -150})", "0 meses", "-1,50% ao ano"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const StageTerms terms = termsOf(c.json);
        EXPECT_EQ(terms.termLabel(), q(c.term));
        EXPECT_EQ(terms.rateLabel(), q(c.rate));
    }
}

TEST(StageTermsTest, ReadsTheClientsRiskAndTheAnalysis) {
    const StageTerms regular =
        termsOf(R"({"clientRisk": {"label": "Regular", "score": 64, "riskClass": "fair"},
                    "kycState": "pending", "analysis": {"opinion": "favourable"}})");
    // The score is added to the label out of 100. A fair class raises no warning, and a pending
    // check reads as under review.
    EXPECT_EQ(regular.clientRiskLabel(), q("Regular (64/100)"));
    EXPECT_FALSE(regular.clientRiskWarning());
    EXPECT_EQ(regular.clientRiskWarningText(), std::nullopt);
    EXPECT_EQ(regular.kycLabel(), q("Em revisão"));
    EXPECT_EQ(regular.opinionLabel(), q("Favorável"));

    // A clientRisk that is not an object is read as an empty one, whose class is "none" and whose
    // label says there is no history.
    const StageTerms none = termsOf(R"({"clientRisk": "bad", "analysis": {}})");
    EXPECT_EQ(none.clientRisk(), Json::object());
    EXPECT_EQ(none.clientRiskClass(), q("none"));
    EXPECT_EQ(none.clientRiskLabel(), q("Sem histórico"));
    EXPECT_FALSE(none.clientRiskWarning());
    // A missing identity state also reads as under review.
    EXPECT_EQ(none.kycLabel(), q("Em revisão"));
    EXPECT_EQ(none.opinionLabel(), q("Sem análise financeira"));
    EXPECT_EQ(termsOf("{}").clientRiskLabel(), q("Sem histórico"));
    // With no analysis member there is no analysis at all, while an empty analysis object only has
    // no opinion.
    EXPECT_EQ(termsOf("{}").analysis(), std::nullopt);

    EXPECT_EQ(termsOf(R"({"kycState": "verified"})").kycLabel(), q("Verificada"));
    EXPECT_EQ(termsOf(R"({"kycState": "expired"})").kycLabel(), q("Documento expirado"));
    EXPECT_EQ(termsOf(R"({"analysis": {"opinion": "conditional"}})").opinionLabel(),
              q("Favorável com condições"));
    EXPECT_EQ(termsOf(R"({"analysis": {"opinion": "unfavourable"}})").opinionLabel(),
              q("Desfavorável"));
    // An analysis given as a string counts as no analysis.
    EXPECT_EQ(termsOf(R"({"analysis": "favourable"})").opinionLabel(), q("Sem análise financeira"));
}

TEST(StageTermsTest, WarnsAboutBlockedClientsAndBadPayers) {
    // The reasons are joined with " · " inside the warning for a blocked client.
    const StageTerms blocked =
        termsOf(R"({"clientRisk": {"riskClass": "blocked", "reasons": ["Atrasos", "Dívida"]}})");
    EXPECT_TRUE(blocked.clientRiskWarning());
    EXPECT_EQ(blocked.clientRiskReasons(), (QStringList{q("Atrasos"), q("Dívida")}));
    EXPECT_EQ(blocked.clientRiskWarningText(),
              q("Cliente bloqueado: Atrasos · Dívida. Só avance com decisão excepcional do gestor "
                "na Central de risco."));

    // No reasons leave the space between the colon and the point empty.
    EXPECT_EQ(termsOf(R"({"clientRisk": {"riskClass": "bad"}})").clientRiskWarningText(),
              q("Mau pagador: . Avalie garantias reforçadas antes de avançar."));
    // Reasons that are not strings are turned into their text: 3 becomes "3" and true becomes
    // "true".
    EXPECT_EQ(termsOf(R"({"clientRisk": {"riskClass": "bad", "reasons": [3, true]}})")
                  .clientRiskReasons(),
              (QStringList{q("3"), q("true")}));
}

// The analysis stage lists ten figures, and approval and disbursement add three more. The amounts
// are cents: 5000000 gives 50.000,00 MT.
TEST(StageTermsTest, ListsTheFiguresOfEachStage) {
    const StageTerms terms = termsOf(R"({
        "clientName": "Ana Mucavele", "clientCode": "CL-0042", "productName": "Crédito PME",
        "amountCents": 5000000, "termDays": 0, "term": 12, "termUnit": "months",
        "rateBps": "250", "ratePeriod": "monthly", "interestCents": 1500000,
        "totalCents": 6500000, "installmentCount": 12, "firstInstallmentCents": "541666.6",
        "firstDueDate": "2025-03-10", "kycState": "verified",
        "clientRisk": {"label": "Bom", "score": 81, "riskClass": "good"},
        "analysis": {"opinion": "conditional", "paymentCapacityCents": "1200000"}})");
    const Pairs analysis{
        {q("Cliente"), q("Ana Mucavele · CL-0042")}, {q("Produto"), q("Crédito PME")},
        {q("Capital"), q("50.000,00 MT")},           {q("Prazo"), q("12 meses")},
        {q("Taxa aplicada"), q("2,50% ao mês")},     {q("Juros"), q("15.000,00 MT")},
        {q("Total a pagar"), q("65.000,00 MT")},     {q("Prestações"), q("12 × 5.416,67 MT")},
        {q("1.º vencimento"), q("10 mar 2025")},     {q("Histórico do cliente"), q("Bom (81/100)")},
    };
    EXPECT_EQ(terms.summaryPairs(QStringLiteral("financial-analysis")), analysis);
    // The approval list is the analysis list followed by the identity check, the opinion and the
    // payment capacity, in that order.
    Pairs approval = analysis;
    approval << std::pair{q("Identificação"), q("Verificada")}
             << std::pair{q("Parecer da análise"), q("Favorável com condições")}
             << std::pair{q("Capacidade de pagamento"), q("12.000,00 MT")};
    EXPECT_EQ(terms.summaryPairs(QStringLiteral("credit-approval")), approval);
    EXPECT_EQ(terms.summaryPairs(QStringLiteral("credit-disbursement")), approval);

    // Absent members: the defaults, no due date, no payment capacity (null counts as absent).
    const StageTerms bare = termsOf(R"({"clientCode": "", "firstDueDate": 20250310,
                    "analysis": {"paymentCapacityCents": null}})");
    const Pairs pairs = bare.summaryPairs(QStringLiteral("credit-authorization"));
    EXPECT_EQ(labelsOf(pairs), (QStringList{q("Cliente"), q("Produto"), q("Capital"), q("Prazo"),
                                            q("Taxa aplicada"), q("Juros"), q("Total a pagar"),
                                            q("Prestações"), q("Histórico do cliente"),
                                            q("Identificação"), q("Parecer da análise")}));
    // With no name, and an empty code, the client reads "—", and so does the missing product.
    EXPECT_EQ(pairs.value(0).second, q("—"));
    EXPECT_EQ(pairs.value(1).second, q("—"));
    EXPECT_EQ(pairs.value(7).second, q("0 × 0,00 MT"));
    // A due date string that cannot be read keeps its pair at index 8, shown as "—".
    EXPECT_EQ(termsOf(R"({"firstDueDate": "amanhã"})")
                  .summaryPairs(QStringLiteral("financial-analysis"))
                  .value(8),
              (std::pair{q("1.º vencimento"), q("—")}));
    // A reply that is not an object reads as an empty one.
    EXPECT_EQ(StageTerms(Json::array()).data(), Json::object());
}
