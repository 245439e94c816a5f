/*
 * Checks how the risk feature reads loosely typed JSON rows and turns them into display texts.
 * RiskObservation places one loan row by its delay into a band, a priority and an action.
 * PortfolioRisk adds balances into an outstanding total and PAR shares, and uses a server summary
 * over the rows whenever it is given one. ClientRisk reads a client's history row, and
 * RiskCommands fetches and posts through a FakeRepository. Most tests run a table of rows through
 * the same assertions, so each case pins one rule: delays given as integer text count, fractions,
 * negatives and nulls do not, and any unknown figure shows as "—" rather than a guessed number.
 */
#include "core/domain/failures.h"
#include "data/localization/app_locale.h"
#include "features/risk/application/risk_commands.h"
#include "features/risk/domain/client_risk.h"
#include "features/risk/domain/portfolio_risk.h"
#include "features/risk/domain/risk_observation.h"
#include "features/risk/domain/risk_texts.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Turns the UTF-8 literals below into QString, so expectations with accents compare correctly.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Builds the smallest loan row the risk types read: a fixed client id, a balance in cents and a
// delay that may be any JSON value, text or null included, so cases can probe lenient reading. The
// restructured key is written only when asked for, so a row without it is the default case.
Json scoreRow(Json days, Json balance = 100000, bool restructured = false) {
    Json row{{"client_id", "c"}, {"balance_cents", balance}, {"days_past_due", days}};
    if (restructured) {
        row["restructured"] = true;
    }
    return row;
}

} // namespace

TEST(RiskObservation, BandsPriorityAndActionsFollowTheDelay) {
    struct Case {
        Json days;
        bool restructured;
        const char* band;
        bool priority;
        const char* action;
    };
    // Band edges are pinned at 0/1, 30/31 and 90/91, and 60 and 90 sit at the top of their bands.
    // The text "31" is placed as the number would be, but 12.5 and even 12.0 fall to "Sem
    // informação", as does -3, so a delay must be a JSON integer or integer text. Restructuring
    // sets priority and the agreement action on its own, even when the delay is 0 or unknown.
    const Case cases[] = {
        {0, false, "Em dia", false, "Manter acompanhamento periódico"},
        {0, true, "Em dia", true, "Acompanhar cumprimento do acordo"},
        {1, false, "1–30 dias", false, "Contactar cliente e confirmar regularização"},
        {30, false, "1–30 dias", false, "Contactar cliente e confirmar regularização"},
        {"31", false, "31–60 dias", true, "Reavaliar capacidade de pagamento e plano de cobrança"},
        {60, false, "31–60 dias", true, "Reavaliar capacidade de pagamento e plano de cobrança"},
        {90, false, "61–90 dias", true, "Reavaliar capacidade de pagamento e plano de cobrança"},
        {91, false, "Mais de 90 dias", true, "Rever estratégia de recuperação e garantias"},
        {-3, false, "Sem informação", false, "Completar dados de acompanhamento"},
        {"", true, "Sem informação", true, "Completar dados de acompanhamento"},
        {12.5, false, "Sem informação", false, "Completar dados de acompanhamento"},
        {12.0, false, "Sem informação", false, "Completar dados de acompanhamento"},
        {nullptr, false, "Sem informação", false, "Completar dados de acompanhamento"},
    };
    for (const Case& c : cases) {
        const Json row = scoreRow(c.days, 100000, c.restructured);
        const RiskObservation observation(row);
        // The delay's JSON dump goes into each failure message, so a broken case names its input.
        EXPECT_EQ(observation.band(), u(c.band)) << c.days.dump();
        EXPECT_EQ(observation.isPriority(), c.priority) << c.days.dump();
        EXPECT_EQ(observation.recommendedAction(), u(c.action)) << c.days.dump();
    }
    // Only the boolean true counts as restructured.
    const Json text{{"days_past_due", 0}, {"restructured", "true"}};
    EXPECT_FALSE(RiskObservation(text).restructured());
}

TEST(RiskObservation, MatchesNameIdAndContract) {
    const Json row{{"client_name", "Ana Mussa"}, {"client_id", "C-77"}, {"loan_id", "LN-9"}};
    const RiskObservation observation(row);
    // An empty query counts as a match.
    EXPECT_TRUE(observation.matches(QString()));
    // Lower-case text still finds the capitalised name and id, and one query may cover both fields
    // at once.
    EXPECT_TRUE(observation.matches(QStringLiteral("ana mussa c-77")));
    EXPECT_TRUE(observation.matches(QStringLiteral("ln-9")));
    EXPECT_FALSE(observation.matches(QStringLiteral("pedro")));
}

// Where a person reads the client and the contract, the codes show, and the last assessment
// reads as a date; without a code the identifier stays, and a missing one says so. The search
// finds a row by the codes it shows.
TEST(RiskTexts, CodesAndAReadableAssessmentTime) {
    const char* client = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    const char* loan = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    const Json coded{{"client_id", client},
                     {"client_code", "CL-0042"},
                     {"loan_id", loan},
                     {"contract_number", "CT-2026/0007"},
                     {"assessed_at", "2026-12-17T06:00:00"},
                     {"days_past_due", 0}};
    const Json bare{
        {"client_id", client}, {"loan_id", loan}, {"loan_code", "  "}, {"assessed_at", "mensal"}};
    const Json missing{{"client_name", "Ana"}};
    const auto value = [](const Json& row, const char* label) {
        for (const auto& [name, text] : riskAnalysisFields(row, std::nullopt)) {
            if (name == u(label)) {
                return text;
            }
        }
        return QStringLiteral("<none>");
    };
    // Codes win when present. A blank code ("  ") counts as absent, so the raw loan id shows. An
    // assessment that is not a timestamp ("mensal") is shown as it stands. A row with neither
    // codes nor ids reads "Não informado" in all three fields.
    const struct {
        const Json* row;
        QString reference, contract, assessed;
    } cases[] = {
        {&coded, u("CL-0042"), u("CT-2026/0007"), u("17 dez 2026, 06:00")},
        {&bare, u(client), u(loan), u("mensal")},
        {&missing, u("Não informado"), u("Não informado"), u("Não informado")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value(*c.row, "Referência"), c.reference) << c.row->dump();
        EXPECT_EQ(value(*c.row, "Contrato"), c.contract) << c.row->dump();
        // riskContract must agree with the "Contrato" field, so both paths pick the contract text
        // the same way.
        EXPECT_EQ(riskContract(*c.row), c.contract) << c.row->dump();
        EXPECT_EQ(value(*c.row, "Última avaliação"), c.assessed) << c.row->dump();
    }
    // Search covers the contract number and the client code. The bare row has no code, so the same
    // client-code query misses it.
    EXPECT_TRUE(RiskObservation(coded).matches(QStringLiteral("ct-2026/0007")));
    EXPECT_TRUE(RiskObservation(coded).matches(QStringLiteral("cl-0042")));
    EXPECT_FALSE(RiskObservation(bare).matches(QStringLiteral("cl-0042")));
}

TEST(PortfolioRisk, ParFromRowsNeedsCompleteRows) {
    // The balances of 100000, 50000 and 50000 cents make 200000 in all (2.000,00 MT). The 45- and
    // 120-day rows give PAR30 of 100000/200000 = 50,0%. Only the 120-day row counts for PAR90,
    // giving 50000/200000 = 25,0%. Those same two rows are the priority ones.
    const QList<Json> rows{scoreRow(0, 100000), scoreRow(45, 50000), scoreRow(120, 50000)};
    const PortfolioRisk risk(rows, std::nullopt, QStringLiteral("MZN"));
    EXPECT_EQ(risk.outstandingLabel(), u("2.000,00 MT"));
    EXPECT_EQ(risk.par30(), u("50,0%"));
    EXPECT_EQ(risk.par90(), u("25,0%"));
    EXPECT_EQ(risk.priorityCount(), 2);

    const QList<Json> none;
    // With no rows there is nothing to divide by, so the total and the share both read "—".
    const PortfolioRisk empty(none, std::nullopt, QStringLiteral("MZN"));
    EXPECT_EQ(empty.outstandingLabel(), u("—"));
    EXPECT_EQ(empty.par30(), u("—"));

    // One row without a balance makes the total unknown. The total and every share built on it
    // then show "—" rather than a partial sum.
    const QList<Json> noBalance{scoreRow(0, 100000), scoreRow(10, nullptr)};
    const PortfolioRisk unknown(noBalance, std::nullopt, QStringLiteral("MZN"));
    EXPECT_EQ(unknown.outstandingLabel(), u("—"));
    EXPECT_EQ(unknown.par30(), u("—"));
    EXPECT_EQ(unknown.par90(), u("—"));

    // A missing delay still leaves the total known (100000 + 50000 = 1.500,00 MT). The PAR share
    // becomes unknown, because that row cannot be placed on either side of 30 days.
    const QList<Json> noDelay{scoreRow(0, 100000), scoreRow(nullptr, 50000)};
    const PortfolioRisk partial(noDelay, std::nullopt, QStringLiteral("MZN"));
    EXPECT_EQ(partial.outstandingLabel(), u("1.500,00 MT"));
    EXPECT_EQ(partial.par30(), u("—"));
}

TEST(PortfolioRisk, TheSummaryDecidesWhenThereIsOne) {
    const QList<Json> rows{scoreRow(45, 100000)};
    // The summary's four fields read, in order, as outstanding, PAR30, PAR90 and a count of other
    // currencies, as the later tests confirm. When a summary is given, the figures come from it:
    // the single 45-day row would give 100% PAR30 here. A zero outstanding yields "0,0%" rather
    // than "—", even though the PAR cents of 500 and 900 exceed it.
    const PortfolioRisk zero(rows, PortfolioSummary{0, 500, 900, 0}, QStringLiteral("MZN"));
    EXPECT_EQ(zero.outstandingLabel(), u("0,00 MT"));
    EXPECT_EQ(zero.par30(), u("0,0%"));
    EXPECT_EQ(zero.par90(), u("0,0%"));
    // 100 of 400 cents is 25,0%.
    const PortfolioRisk quarter(rows, PortfolioSummary{400, 100, 0, 0}, QStringLiteral("MZN"));
    EXPECT_EQ(quarter.par30(), u("25,0%"));

    // A "currencies" value that is not an array means no summary at all. An empty array is a valid
    // summary of zeros.
    EXPECT_EQ(PortfolioRisk::summaryFrom(Json{{"currencies", "x"}}, QStringLiteral("MZN")),
              std::nullopt);
    EXPECT_EQ(
        PortfolioRisk::summaryFrom(Json{{"currencies", Json::array()}}, QStringLiteral("MZN")),
        (PortfolioSummary{0, 0, 0, 0}));
    // The entries are read one by one. The number 7 is not an object and is skipped. "1000" as
    // text counts as 1000. 12.5 is not whole and adds 0 to PAR90. The entry without a currency is
    // taken as the institution's own, so it adds 500 outstanding, and its "x" adds 0 to PAR30. The
    // totals are 1500 outstanding, 200 PAR30, 0 PAR90 and no other currencies.
    const Json dashboard{
        {"currencies", Json::array({7,
                                    {{"currency", "MZN"},
                                     {"outstandingCents", "1000"},
                                     {"par30Cents", 200},
                                     {"par90Cents", 12.5}},
                                    {{"outstandingCents", 500}, {"par30Cents", "x"}}})}};
    EXPECT_EQ(PortfolioRisk::summaryFrom(dashboard, QStringLiteral("MZN")),
              (PortfolioSummary{1500, 200, 0, 0}));
}

// The first card's sums past the 64-bit range show "—", from the summary as from the rows, and the
// PAR figures over them are no wrapped percentages either.
TEST(PortfolioRisk, SumsPastTheRangeShowADash) {
    // Two entries each holding the largest qint64 cannot be added in 64 bits. summaryFrom still
    // yields a summary here, and the labels built from it are what must show "—".
    const qint64 max = std::numeric_limits<qint64>::max();
    const Json entry{{"outstandingCents", max}, {"par30Cents", max}, {"par90Cents", 0}};
    const auto summary = PortfolioRisk::summaryFrom(
        Json{{"currencies", Json::array({entry, entry})}}, QStringLiteral("MZN"));
    ASSERT_TRUE(summary);
    const QList<Json> none;
    const PortfolioRisk fromSummary(none, summary, QStringLiteral("MZN"));
    EXPECT_EQ(fromSummary.outstandingLabel(), u("—"));
    EXPECT_EQ(fromSummary.par30(), u("—"));

    // The same overflow, this time reached from two rows with the largest balance.
    const QList<Json> rows{scoreRow(45, max), scoreRow(120, max)};
    const PortfolioRisk fromRows(rows, std::nullopt, QStringLiteral("MZN"));
    EXPECT_EQ(fromRows.outstandingLabel(), u("—"));
    EXPECT_EQ(fromRows.par30(), u("—"));
    // One row of the largest balance is still a figure, and its share needs no 64-bit product.
    const QList<Json> one{scoreRow(45, max)};
    const PortfolioRisk single(one, std::nullopt, QStringLiteral("MZN"));
    // qint64's maximum is 9223372036854775807 cents. It prints with dots between thousands and a
    // comma before the last two digits, and its PAR30 is max over max, which is 100,0%.
    EXPECT_EQ(single.outstandingLabel(), u("92.233.720.368.547.758,07 MT"));
    EXPECT_EQ(single.par30(), u("100,0%"));
}

// Amounts of other currencies are counted apart, never added to the institution's cents.
TEST(PortfolioRisk, OtherCurrenciesAreNeverAddedAsPlainCents) {
    // Totals are kept in the currency passed in, here given as "MT", and the MZN entry is still
    // added. The USD entry only raises the fourth field to 1. That leaves 100000 outstanding and
    // 25000 PAR30, which is 25,0%.
    const Json dashboard{{"currencies", Json::array({{{"currency", "MZN"},
                                                      {"outstandingCents", 100000},
                                                      {"par30Cents", 25000},
                                                      {"par90Cents", 0}},
                                                     {{"currency", "USD"},
                                                      {"outstandingCents", 900000},
                                                      {"par30Cents", 900000},
                                                      {"par90Cents", 900000}}})}};
    const auto summary = PortfolioRisk::summaryFrom(dashboard, QStringLiteral("MT"));
    ASSERT_TRUE(summary);
    EXPECT_EQ(*summary, (PortfolioSummary{100000, 25000, 0, 1}));
    const QList<Json> none;
    const PortfolioRisk risk(none, summary, QStringLiteral("MT"));
    EXPECT_EQ(risk.outstandingLabel(), u("1.000,00 MT"));
    EXPECT_EQ(risk.par30(), u("25,0%"));
    EXPECT_FALSE(risk.otherCurrenciesNote().isEmpty());

    // Working from rows, a row tagged USD stays out of both the total and PAR90 even at 120 days
    // late, so PAR90 is 0 of 100000. The note counts that row and names the currency the totals
    // are kept in.
    Json dollars = scoreRow(120, 900000);
    dollars["currency"] = "USD";
    const QList<Json> rows{scoreRow(0, 100000), dollars};
    const PortfolioRisk fromRows(rows, std::nullopt, QStringLiteral("MZN"));
    EXPECT_EQ(fromRows.outstandingLabel(), u("1.000,00 MT"));
    EXPECT_EQ(fromRows.par90(), u("0,0%"));
    EXPECT_EQ(fromRows.otherCurrenciesNote(),
              u("Valores noutras moedas não somados (1): os totais são em MZN."));
}

TEST(PortfolioRisk, FilterSortsByDelayWithUnknownDelaysLast) {
    QList<Json> rows;
    // The expected order C,A,D,B follows the delays 95, 5 and 0 in descending order, with B, which
    // has no delay, last.
    rows.append(Json{{"client_name", "A"}, {"days_past_due", 5}, {"restructured", true}});
    rows.append(Json{{"client_name", "B"}});
    rows.append(Json{{"client_name", "C"}, {"days_past_due", 95}});
    rows.append(Json{{"client_name", "D"}, {"days_past_due", 0}});
    const PortfolioRisk risk(rows, std::nullopt, QStringLiteral("MZN"));
    auto names = [](const QList<Json>& list) {
        QStringList out;
        for (const Json& row : list) {
            out.append(readText(row, "client_name"));
        }
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(names(risk.filtered(QStringLiteral("Todas"), false, {})), QStringLiteral("C,A,D,B"));
    // Priority-only keeps C, which is past 90 days, and A, which is only 5 days late but
    // restructured.
    EXPECT_EQ(names(risk.filtered(QStringLiteral("Todas"), true, {})), QStringLiteral("C,A"));
    EXPECT_EQ(names(risk.filtered(u("Sem informação"), false, {})), QStringLiteral("B"));
    EXPECT_EQ(names(risk.filtered(QStringLiteral("Todas"), false, QStringLiteral("d"))),
              QStringLiteral("D"));
    // The counts run in band order: Em dia (D), 1–30 (A), 31–60, 61–90, over 90 (C), then Sem
    // informação (B).
    EXPECT_EQ(risk.bandCounts(), (QList<int>{1, 1, 0, 0, 1, 1}));
}

TEST(ClientRisk, ReadsTheHistoryRowLeniently) {
    // Each field is read leniently. The score 72.5 rounds to 73, the non-text reason 3 is shown as
    // text, the loan count "4" is read from text and 2.4 settled loans reads as 2.
    const ClientRisk full(Json{{"clientId", "c1"},
                               {"name", "Ana"},
                               {"code", "CL-01"},
                               {"riskClass", "watch"},
                               {"label", "Vigiar"},
                               {"score", 72.5},
                               {"reasons", Json::array({"Atraso", 3})},
                               {"loans", "4"},
                               {"settledLoans", 2.4},
                               {"maxDaysLate", 0},
                               {"currentDaysOverdue", 12},
                               {"currentOverdueCents", 150000}});
    EXPECT_EQ(full.classLabel(), QStringLiteral("Vigiar"));
    EXPECT_EQ(full.scoreText(), QStringLiteral("73/100"));
    EXPECT_EQ(full.reasonsText(), u("Atraso · 3"));
    EXPECT_EQ(full.loansText(), u("4 · 2 liquidados"));
    // A worst delay of 0 reads "Sem atrasos". The current overdue text joins 12 days with 150000
    // cents, shown as 1.500,00 MT.
    EXPECT_EQ(full.worstDelayText(), QStringLiteral("Sem atrasos"));
    EXPECT_EQ(full.overdueNowText(), u("12 dias · 1.500,00 MT"));
    // The query is trimmed and compared without regard to case, so " cl-0 " finds part of the code
    // "CL-01".
    EXPECT_TRUE(full.matches(QStringLiteral("  cl-0 ")));
    EXPECT_EQ(clientRiskColor(full.riskClass()), QColor::fromRgba(0xFFFF9500));

    // An empty object reads as a client without history: placeholder texts, an empty id, the class
    // "none" and no colour.
    const ClientRisk bare(Json::object());
    EXPECT_EQ(bare.name(), u("—"));
    EXPECT_EQ(bare.clientId(), QString());
    EXPECT_EQ(bare.riskClass(), QStringLiteral("none"));
    EXPECT_EQ(bare.classLabel(), u("Sem histórico"));
    EXPECT_EQ(bare.scoreText(), u("—"));
    EXPECT_EQ(bare.reasonsText(), u("—"));
    EXPECT_EQ(bare.overdueNowText(), QStringLiteral("Em dia"));
    EXPECT_EQ(clientRiskColor(bare.riskClass()), std::nullopt);

    const QList<ClientRisk> rows{full, bare};
    // A chip's text is its own label followed by a count of matching rows. The first chip counts
    // both rows and the fourth counts one.
    EXPECT_EQ(riskClassChipText(riskClassChips().at(0), rows), QStringLiteral("Todos (2)"));
    EXPECT_EQ(riskClassChipText(riskClassChips().at(3), rows), u("Atenção (1)"));
    // Reasons that are not a list, and a row that is an array rather than an object, raise format
    // errors instead of giving blanks.
    const Json notAList{{"reasons", "x"}};
    EXPECT_THROW(ClientRisk{notAList}, FormatError);
    EXPECT_THROW(ClientRisk{Json::array()}, FormatError);
}

TEST(RiskCommands, ReadsHistoryAndSummaryAndPostsTheOverride) {
    FakeRepository repository;
    // The fake answers each path with the reply set for it. Setting a new reply for the same path
    // replaces the old one, which the second round below relies on.
    repository.reply(QStringLiteral("/risk/clients"), Json::array({{{"clientId", "a"}}}));
    repository.reply(QStringLiteral("/dashboard"),
                     Json{{"currencies", Json::array({{{"outstandingCents", 10}}})}});
    RiskCommands commands(repository);
    const QList<ClientRisk> history = runSync(commands.clientHistory());
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().clientId(), QStringLiteral("a"));
    // The only dashboard entry has no currency, so it counts as the institution's and its 10 cents
    // come through.
    EXPECT_EQ(runSync(commands.portfolioSummary()), (PortfolioSummary{10, 0, 0, 0}));

    // A history element that is not an object, and a dashboard that is an array, each make the
    // command throw FormatError.
    repository.reply(QStringLiteral("/risk/clients"), Json::array({1}));
    EXPECT_THROW(runSync(commands.clientHistory()), FormatError);
    repository.reply(QStringLiteral("/dashboard"), Json::array());
    EXPECT_THROW(runSync(commands.portfolioSummary()), FormatError);

    runSync(commands.override(QStringLiteral("c1"), QStringLiteral("approve"), QString(),
                              QStringLiteral("ok!")));
    runSync(commands.override(QStringLiteral("c1"), QStringLiteral("reject"),
                              QStringLiteral("2026-12-31"), QStringLiteral("Risco")));
    // Six calls were made: four reads (two answered, two failing to parse) and the two posts. The
    // posts therefore sit at indices 4 and 5.
    ASSERT_EQ(repository.calls.size(), 6);
    EXPECT_EQ(repository.calls.at(4).path, QStringLiteral("/risk-overrides"));
    // An empty expiry is left out of the body altogether. A given date is sent as the last second
    // of that day, in UTC.
    EXPECT_EQ(repository.calls.at(4).body.dump(),
              R"({"clientId":"c1","decision":"approve","reason":"ok!"})");
    EXPECT_EQ(
        repository.calls.at(5).body.dump(),
        R"({"clientId":"c1","decision":"reject","reason":"Risco","expiresAt":"2026-12-31T23:59:59Z"})");
}
