/*
 * Exercises the FinancingRules helpers behind the financing form: term label, hint and validation
 * per term unit, and the rate line that follows the typed term. It also covers risk banner texts,
 * the choice of default product, amount parsing, how a term is split for a request, and the
 * restatement text. Each helper takes a CreditProduct, a Json row or text and returns a value, so
 * the tests only compare outputs.
 */
#include "core/domain/failures.h"
#include "features/credit/domain/financing_rules.h"

#include <gtest/gtest.h>

using namespace FinancingRules;

namespace {

// Case identifier used for the restatement checks; no assertion reads it back.
const char* kCaseId = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

// Wraps a Json row, taken by value and moved, in a CreditProduct.
CreditProduct product(Json row) {
    return CreditProduct(std::move(row));
}

TEST(FinancingRules, TermLabelHintAndMessagesPerUnit) {
    // One form case: the product row, the expected label and hint, the text typed, and the message
    // expected, where nullopt means the term is accepted.
    struct Row {
        const char* what;
        Json product;
        const char* label;
        const char* hint;
        const char* typed;
        std::optional<QString> message;
    };
    const Json weeks = {{"term_unit", "weeks"}, {"min_term_days", 10}, {"max_term_days", 60}};
    const Json days = {{"term_unit", "days"}, {"min_term_days", 7}, {"max_term_days", 45}};
    const Json months = {{"term_unit", "months"}, {"min_months", 3}, {"max_months", 24}};
    const QString weeksRange = QStringLiteral("Use um prazo entre 2 e 8 semanas.");
    const QString daysRange = QStringLiteral("Use um prazo entre 7 e 45 dias.");
    const QString monthsRange = QStringLiteral("Use um prazo entre 3 e 24 meses.");
    const QString invalid = QStringLiteral("Prazo inválido.");
    // Typed text is trimmed first, so " 8 " passes, and must then be a plain integer. Decimals,
    // words, inner blanks and empty text give Prazo inválido., while a negative number is read and
    // rejected as out of range.
    const Row rows[] = {
        // 10 to 60 days are whole weeks 2 to 8 (10/7 rounded up, 60/7 rounded down).
        {"weeks inside", weeks, "Prazo (semanas)", "2–8", "4", std::nullopt},
        {"weeks lower bound", weeks, "Prazo (semanas)", "2–8", "2", std::nullopt},
        {"weeks upper bound with blanks", weeks, "Prazo (semanas)", "2–8", " 8 ", std::nullopt},
        {"weeks above", weeks, "Prazo (semanas)", "2–8", "9", weeksRange},
        {"weeks below", weeks, "Prazo (semanas)", "2–8", "1", weeksRange},
        {"days inside", days, "Prazo (dias)", "7–45", "30", std::nullopt},
        {"days above", days, "Prazo (dias)", "7–45", "46", daysRange},
        {"days negative", days, "Prazo (dias)", "7–45", "-7", daysRange},
        {"months inside", months, "Prazo (meses)", "3–24", "12", std::nullopt},
        {"months below", months, "Prazo (meses)", "3–24", "2", monthsRange},
        {"months decimal", months, "Prazo (meses)", "3–24", "12.5", invalid},
        {"months empty", months, "Prazo (meses)", "3–24", "", invalid},
        {"months words", months, "Prazo (meses)", "3–24", "doze", invalid},
        {"months inner blank", months, "Prazo (meses)", "3–24", "1 2", invalid},
        // Without limits a product offers one month only.
        {"no limits", Json::object(), "Prazo (meses)", "1–1", "1", std::nullopt},
        {"no limits above", Json::object(), "Prazo (meses)", "1–1", "2",
         QStringLiteral("Use um prazo entre 1 e 1 meses.")},
        // Weeks without day limits: 30 × 1 month = 30 days, weeks 5 to 4 (nothing fits).
        {"weeks from months", Json{{"term_unit", "weeks"}}, "Prazo (semanas)", "5–4", "5",
         QStringLiteral("Use um prazo entre 5 e 4 semanas.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const CreditProduct p = product(row.product);
        EXPECT_EQ(termLabel(p), QString::fromUtf8(row.label));
        EXPECT_EQ(termHint(p), QString::fromUtf8(row.hint));
        EXPECT_EQ(termMessage(p, QString::fromUtf8(row.typed)), row.message);
    }
    // unitDays gives the days in one unit for weeks and days. It gives 0 for months and for any
    // unknown unit, which is the case where the term is counted in months.
    EXPECT_EQ(unitDays(product(weeks)), 7);
    EXPECT_EQ(unitDays(product(days)), 1);
    EXPECT_EQ(unitDays(product(months)), 0);
    EXPECT_EQ(unitDays(product(Json{{"term_unit", "years"}})), 0);
}

// With tiers, the line names the applied bracket when the typed term is readable and inside them.
// Otherwise it lists all brackets: for empty text, words, or 5 weeks, which is past the last bound
// of 4.
TEST(FinancingRules, RateLineFollowsTheTypedTerm) {
    const Json tiers =
        Json::array({{{"upTo", 2}, {"rateBps", 800}}, {{"upTo", 4}, {"rateBps", 1250}}});
    const CreditProduct tiered = product({{"term_unit", "weeks"}, {"rate_tiers", tiers}});
    const QString all = QStringLiteral("até 2 semanas: 8.00% · até 4 semanas: 12.50%");
    struct Row {
        const char* typed;
        QString line;
    };
    const Row rows[] = {
        {"", QStringLiteral("Taxas por prazo: ") + all},
        {"abc", QStringLiteral("Taxas por prazo: ") + all},
        {"5", QStringLiteral("Taxas por prazo: ") + all},
        {"1", QStringLiteral("Taxa aplicada: 8.00% no período (escalão até 2 semanas)")},
        {" 2 ", QStringLiteral("Taxa aplicada: 8.00% no período (escalão até 2 semanas)")},
        {"3", QStringLiteral("Taxa aplicada: 12.50% no período (escalão até 4 semanas)")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(appliedRate(tiered, QString::fromUtf8(row.typed)), row.line);
    }
    // Without tiers, the product rate and its period word are shown whatever was typed.
    EXPECT_EQ(appliedRate(product({{"annual_rate_bps", 1800}}), QStringLiteral("6")),
              QStringLiteral("Taxa do produto: 18.00% anual"));
    EXPECT_EQ(
        appliedRate(product({{"annual_rate_bps", 350}, {"rate_period", "monthly"}}), QString()),
        QStringLiteral("Taxa do produto: 3.50% mensal"));
}

// The banner shows for riskClass blocked, bad or watch, matched case-sensitively. The text is the
// label, then the score as (N/100) when present (the string "55" is read too), then the reasons
// joined by a middle dot and a closing period.
TEST(FinancingRules, RiskBannerTexts) {
    const Json blocked = {{"riskClass", "blocked"},
                          {"label", "Risco bloqueado"},
                          {"score", 12},
                          {"reasons", Json::array({"Atrasos recentes", "Dívida elevada"})}};
    EXPECT_TRUE(showsRiskBanner(blocked));
    EXPECT_EQ(riskTone(blocked), RiskTone::severe);
    // Only the blocked class adds the sentence about an exceptional manager decision; bad, below,
    // takes the same severe tone without it.
    EXPECT_EQ(riskBannerText(blocked),
              QStringLiteral("Risco bloqueado (12/100): Atrasos recentes · Dívida elevada. Novo "
                             "crédito só com decisão excepcional do gestor na Central de risco."));

    Json noScore = blocked;
    noScore.erase("score");
    noScore["riskClass"] = "bad";
    EXPECT_EQ(riskTone(noScore), RiskTone::severe);
    EXPECT_EQ(riskBannerText(noScore),
              QStringLiteral("Risco bloqueado: Atrasos recentes · Dívida elevada."));

    const Json watch = {{"riskClass", "watch"}, {"label", "Em observação"}, {"score", "55"}};
    EXPECT_TRUE(showsRiskBanner(watch));
    EXPECT_EQ(riskTone(watch), RiskTone::watch);
    // Watch without reasons still gets the colon and the period.
    EXPECT_EQ(riskBannerText(watch), QStringLiteral("Em observação (55/100): ."));

    // Upper-case or unknown classes, a missing class, non-objects and an absent report show no
    // banner.
    for (const Json& quiet :
         {Json{{"riskClass", "good"}, {"label", "Bom"}}, Json{{"riskClass", "BLOCKED"}},
          Json{{"label", "Sem classe"}}, Json::array(), Json(nullptr)}) {
        SCOPED_TRACE(dumpJson(quiet).toStdString());
        EXPECT_FALSE(showsRiskBanner(quiet));
    }
    EXPECT_FALSE(showsRiskBanner(std::nullopt));
}

// defaultProductIndex picks the first quick-credit product, else 0, and gives -1 for an empty
// list. isQuickCredit compares the name ignoring case, accents and outer blanks, so a longer name
// fails. It also accepts a code containing rápido, with or without the accent.
TEST(FinancingRules, DefaultAndCaseProducts) {
    const QList<Json> products = {{{"id", 1}, {"name", "Crédito pessoal"}},
                                  {{"id", 2}, {"name", " CRÉDITO RÁPIDO "}},
                                  {{"id", 3}, {"name", "Rápido"}, {"code", "CR-RAPIDO"}}};
    EXPECT_EQ(defaultProductIndex(products), 1);
    EXPECT_EQ(defaultProductIndex({products[0], products[2]}), 1);
    EXPECT_EQ(defaultProductIndex({products[0]}), 0);
    EXPECT_EQ(defaultProductIndex({}), -1);
    EXPECT_TRUE(isQuickCredit({{"name", "credito rapido"}}));
    EXPECT_TRUE(isQuickCredit({{"code", "micro-rápido-01"}}));
    EXPECT_FALSE(isQuickCredit({{"name", "Crédito rápido mais"}}));
    // productIndexByName matches the exact name and falls back to index 0. productId writes a
    // numeric id as text and gives empty text when it is missing. productName falls back to
    // Produto.
    EXPECT_EQ(productIndexByName(products, QStringLiteral("Rápido")), 2);
    EXPECT_EQ(productIndexByName(products, QStringLiteral("Outro")), 0);
    EXPECT_EQ(productId(products[1]), QStringLiteral("2"));
    EXPECT_EQ(productId(Json{{"name", "x"}}), QString());
    EXPECT_EQ(productName(Json{{"id", "p"}}), QStringLiteral("Produto"));
}

TEST(FinancingRules, AmountsTermsAndRestatements) {
    // amountMessage takes Portuguese money text, with dots for thousands and a comma for decimals.
    // It refuses empty text, words, signs, exponents, fractions of a cent and an eleven-digit
    // amount.
    EXPECT_EQ(amountMessage(QStringLiteral("12.500,00")), std::nullopt);
    EXPECT_EQ(amountMessage(QString()), QStringLiteral("Montante inválido."));
    EXPECT_EQ(amountMessage(QStringLiteral("abc")), QStringLiteral("Montante inválido."));
    // The reader the save uses: a sign or an exponent is refused while the form is open.
    for (const char* text : {"-5", "-5,00", "1e9", "0,004", "12345678901"}) {
        EXPECT_EQ(amountMessage(QString::fromUtf8(text)), QStringLiteral("Montante inválido."))
            << text;
    }
    // amountCents reads 12.500,50 as 12500.50 MT, which is 1250050 cents. It throws FormatError
    // for zero and for the oversized amount instead of returning a value.
    EXPECT_EQ(amountCents(QStringLiteral("12.500,50")), 1250050);
    EXPECT_THROW(amountCents(QStringLiteral("0,00")), FormatError);
    EXPECT_THROW(amountCents(QStringLiteral("12345678901")), FormatError);

    // Weeks and days travel as one month and the term in days; months as months.
    EXPECT_EQ(requestTerm(4, 7), (RequestTerm{1, 28}));
    EXPECT_EQ(requestTerm(3, 1), (RequestTerm{1, 3}));
    EXPECT_EQ(requestTerm(12, 0), (RequestTerm{12, std::nullopt}));

    CreditCase creditCase;
    creditCase.id = QString::fromLatin1(kCaseId);
    creditCase.status = QStringLiteral("analysis");
    creditCase.version = 4;
    // restatementReason writes the amount in money format, the term with its unit label, and the
    // trimmed note on a third line. A note made only of blanks adds no line.
    const QString reason = restatementReason(1250000, 6, QStringLiteral("meses"),
                                             QStringLiteral("  Cliente antigo \n"));
    EXPECT_EQ(reason, QStringLiteral("Montante solicitado: 12.500,00 MT\nPrazo: 6 meses\nCliente "
                                     "antigo"));
    EXPECT_EQ(restatementReason(100, 2, QStringLiteral("semanas"), QStringLiteral("   ")),
              QStringLiteral("Montante solicitado: 1,00 MT\nPrazo: 2 semanas"));
    // restatementStage keeps the case's status, and uses documentation when the status is empty.
    EXPECT_EQ(restatementStage(creditCase), QStringLiteral("analysis"));
    creditCase.status.clear();
    EXPECT_EQ(restatementStage(creditCase), QStringLiteral("documentation"));
}

} // namespace
