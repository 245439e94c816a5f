/*
 * Tests how DashboardMetrics reads the reply JSON and the helpers used alongside it: whole-number
 * counts, the choice of trend period, ageing bands with shares and severities, recent entries,
 * distributions and their labels, trend axis labels and series, the greeting, and activity labels.
 * The cases feed malformed members next to valid ones to pin the fallback for each, whether zero,
 * a default word, a dash or dropping the item.
 */
#include "core/domain/json.h"
#include "dashboard_model/dashboard_metrics.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Dereferences the parse result directly, so each literal passed in must be valid JSON.
Json reply(const char* text) {
    return *parseJson(QByteArray(text));
}

} // namespace

TEST(DashboardMetrics, CountsReadWholeNumbersOnly) {
    const Json data = reply(R"({"a": 42, "b": "42", "c": null, "d": "abc", "e": 12.5, "f": 12.0,
                                "g": "12.0", "h": -3, "i": [1], "j": true})");
    const DashboardMetrics metrics(data);
    const struct {
        const char* key;
        qint64 count;
    } cases[] = {{"a", 42}, {"b", 42}, {"c", 0},  {"missing", 0}, {"d", 0}, {"e", 0},
                 {"f", 0},  {"g", 0},  {"h", -3}, {"i", 0},       {"j", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(metrics.count(c.key), c.count) << c.key;
    }
    // A reply that is no object reads as zeros.
    const Json list = Json::array();
    EXPECT_EQ(DashboardMetrics(list).count("a"), 0);
}

TEST(DashboardMetrics, TrendsTakeTheFirstPresentPeriod) {
    const struct {
        const char* reply;
        qsizetype points;
    } cases[] = {
        {R"({"trends": {"period": [], "12": [{"bucket": "2025-01"}]}})", 0},
        {R"({"trends": {"12": [{"bucket": "2025-01"}]}})", 1},
        {R"({"trends": {"period": null, "6": [{"bucket": "2025-01"}]}})", 1},
        {R"({"trends": {"period": 5, "12": [{"bucket": "2025-01"}]}})", 0},
        {R"({"trends": {"3": [{"bucket": "2025-01"}, 7, "x", {"bucket": "2025-02"}]}})", 2},
        {R"({"trends": [{"bucket": "2025-01"}]})", 0},
        {R"({})", 0},
    };
    for (const auto& c : cases) {
        const Json data = reply(c.reply);
        // A member counts as present unless it is missing or null. An empty or non-array "period"
        // still wins and gives no points, while a null one falls through to the next key. Inside
        // the chosen list, items that aren't objects are dropped, and trends that aren't an object
        // give nothing.
        EXPECT_EQ(DashboardMetrics(data).trends().size(), c.points) << c.reply;
    }
}

TEST(DashboardMetrics, AgeingBandsFollowTheAgeingOrderWithShares) {
    const Json data = reply(R"({"ageing": [
        {"band": "Mais de 180 dias", "outstandingCents": 150000, "loans": 2},
        {"band": "Em dia", "outstandingCents": "2500", "loans": "6"},
        {"band": "X", "loans": 0}, "not a band"]})");
    const QList<AgeingBand> bands = DashboardMetrics(data).ageingBands();
    // "not a band" is dropped. Shares come from loans, 6 / (6 + 2 + 0) = 0.75 and 2 / 8 = 0.25,
    // and amounts come from outstandingCents, given as a number or as text. The result comes as X,
    // Em dia, then Mais de 180 dias, whatever the reply order.
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[0], (AgeingBand{QStringLiteral("X"), Money(0), 0.0, 0}));
    EXPECT_EQ(bands[1], (AgeingBand{QStringLiteral("Em dia"), Money(2500), 0.75, 6}));
    EXPECT_EQ(bands[2], (AgeingBand{QStringLiteral("Mais de 180 dias"), Money(150000), 0.25, 2}));

    const Json idle = reply(R"({"ageing": [{"band": "Em dia", "loans": 0},
                                           {"band": "1 até 30 dias", "loans": 0}]})");
    for (const AgeingBand& band : DashboardMetrics(idle).ageingBands()) {
        // When every band has zero loans, each share is 0 rather than a division by zero.
        EXPECT_EQ(band.share, 0.0);
    }
    EXPECT_TRUE(DashboardMetrics(reply(R"({"ageing": []})")).ageingBands().isEmpty());
}

TEST(DashboardMetrics, SeverityOfEachBand) {
    const struct {
        const char* band;
        AgeingSeverity severity;
    } cases[] = {{"Em dia", AgeingSeverity::healthy},
                 {"1 até 30 dias", AgeingSeverity::watch},
                 {"31 até 90 dias", AgeingSeverity::warning},
                 {"91 até 180 dias", AgeingSeverity::critical},
                 {"Mais de 180 dias", AgeingSeverity::critical},
                 {"em dia", AgeingSeverity::critical},
                 {"", AgeingSeverity::critical}};
    for (const auto& c : cases) {
        // Only the exact band names map to a milder severity. A different case, as in "em dia", or
        // an empty name falls to critical.
        EXPECT_EQ(ageingSeverity(QString::fromUtf8(c.band)), c.severity) << c.band;
    }
}

TEST(DashboardMetrics, RecentEntriesInReplyOrder) {
    const Json data = reply(R"({
        "recent_repayments": [
            {"at": "2025-03-07", "client": "Ana Mondlane", "amountCents": 1250050},
            {"client": null},
            7],
        "recent_activity": [
            {"at": "2025-03-07T23:30:00Z", "actor": "Rui", "action": "loans.disburse"},
            {"at": "ontem"}],
        "recent_disbursements": {"client": "x"}})");
    const DashboardMetrics metrics(data);
    // Timestamps with a time are converted to local time before their date is formatted, so the
    // expected date is derived the same way and the test holds in any time zone.
    const QString utcLate = QDateTime(QDate(2025, 3, 7), QTime(23, 30), Qt::UTC)
                                .toLocalTime()
                                .date()
                                .toString(QStringLiteral("dd/MM/yyyy"));
    // The true argument formats amountCents as money (1250050 becomes "12.500,50 MT"), and false
    // passes the action text through. A missing name becomes "Cliente" or "Utilizador", and a
    // missing or unreadable date becomes "—". The 7 is dropped, and a member that isn't an array
    // gives no entries.
    EXPECT_EQ(metrics.entries("recent_repayments", true),
              (QList<RecentEntry>{
                  {QStringLiteral("Ana Mondlane"), QStringLiteral("12.500,50 MT"),
                   QStringLiteral("07/03/2025")},
                  {QStringLiteral("Cliente"), QStringLiteral("0,00 MT"), QStringLiteral("—")}}));
    EXPECT_EQ(
        metrics.entries("recent_activity", false),
        (QList<RecentEntry>{{QStringLiteral("Rui"), QStringLiteral("loans.disburse"), utcLate},
                            {QStringLiteral("Utilizador"), QString(), QStringLiteral("—")}}));
    EXPECT_TRUE(metrics.entries("recent_disbursements", true).isEmpty());
}

TEST(DashboardMetrics, DistributionsKeepPositiveCountsLargestFirst) {
    const Json data = reply(R"({"loan_distribution": [
        {"label": "active", "count": 3}, {"label": "settled", "count": 0},
        {"label": "written_off", "count": "5"}, {"count": 2}, {"label": "x", "count": 1.5}]})");
    // Zero counts and the fractional 1.5 are dropped. "5" reads as 5, codes are translated, a
    // missing label becomes "Não informado", and the order is by count, largest first.
    EXPECT_EQ(DashboardMetrics(data).distribution("loan_distribution"),
              (QList<DistributionEntry>{{QStringLiteral("Abatidos"), 5},
                                        {QStringLiteral("Vigentes"), 3},
                                        {QStringLiteral("Não informado"), 2}}));
}

TEST(DashboardMetrics, DistributionLabels) {
    const struct {
        const char* code;
        const char* label;
    } cases[] = {{"male", "Masculino"},
                 {"female", "Feminino"},
                 {"other", "Outro"},
                 {"not_informed", "Não informado"},
                 {"active", "Vigentes"},
                 {"settled", "Liquidados"},
                 {"written_off", "Abatidos"},
                 {"", "Não informado"},
                 {"Male", "Male"},
                 {"corporate", "corporate"}};
    for (const auto& c : cases) {
        // Matching is case-sensitive: "Male" and unknown codes pass through unchanged, while an
        // empty code reads as not informed.
        EXPECT_EQ(distributionLabel(QString::fromUtf8(c.code)), QString::fromUtf8(c.label));
    }
}

TEST(DashboardMetrics, AxisLabelsSpreadOverAtMostFivePoints) {
    const auto points = [](int n) {
        QList<Json> list;
        for (int i = 0; i < n; ++i) {
            // Buckets run 2025-01, 2025-02 and so on, with the month zero-padded and wrapping
            // after twelve.
            list.append(Json{{"bucket", QStringLiteral("2025-%1")
                                            .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                            .toStdString()}});
        }
        return list;
    };
    EXPECT_EQ(trendLabels({}), QStringList());
    EXPECT_EQ(trendLabels(points(1)), QStringList{QStringLiteral("Jan")});
    EXPECT_EQ(trendLabels(points(5)), (QStringList{"Jan", "Fev", "Mar", "Abr", "Mai"}));
    // Points 0, 1, 3, 4, 5 of six and 0, 3, 6, 8, 11 of twelve.
    EXPECT_EQ(trendLabels(points(6)), (QStringList{"Jan", "Fev", "Abr", "Mai", "Jun"}));
    EXPECT_EQ(trendLabels(points(12)), (QStringList{"Jan", "Abr", "Jul", "Set", "Dez"}));

    const struct {
        Json point;
        const char* label;
    } cases[] = {
        {Json{{"bucket", "2025-03"}}, "Mar"},
        {Json{{"bucket", "2025-02-01"}}, "1 Fev"},
        {Json{{"bucket", "2025-03-07"}}, "7 Mar"},
        {Json{{"bucket", "2025-13"}}, ""},
        {Json{{"bucket", "2025"}}, ""},
        {Json{{"bucket", nullptr}, {"month", "2025-12"}}, "Dez"},
        {Json{{"month", "2025-11"}}, "Nov"},
        {Json::object(), ""},
    };
    for (const auto& c : cases) {
        // A year-month bucket gives the month name, and a full date gives the day without a
        // leading zero plus the month. A month past 12 or a year alone gives an empty label. A
        // null bucket falls back to "month".
        EXPECT_EQ(trendLabels({c.point}), QStringList{QString::fromUtf8(c.label)})
            << c.point.dump();
    }
}

TEST(DashboardMetrics, TrendSeriesAndInterleaving) {
    const QList<Json> points{Json{{"disbursed_cents", 500}, {"requests", "3"}},
                             Json{{"disbursed_cents", "700"}, {"requests", 2.5}}};
    // Series values are read like counts, so "3" gives 3 and 2.5 gives 0. Interleaving alternates
    // first and second and pads the shorter series with zeros.
    EXPECT_EQ(trendSeries(points, "disbursed_cents"), (QList<qint64>{500, 700}));
    EXPECT_EQ(trendSeries(points, "requests"), (QList<qint64>{3, 0}));
    EXPECT_EQ(interleaveSeries({1, 2, 3}, {9}), (QList<double>{1, 9, 2, 0, 3, 0}));
    EXPECT_EQ(interleaveSeries({}, {4, 5}), (QList<double>{0, 4, 0, 5}));
    EXPECT_TRUE(interleaveSeries({}, {}).isEmpty());
}

TEST(DashboardMetrics, Greeting) {
    const QDate day(2025, 3, 7);
    const struct {
        QTime time;
        const char* name;
        const char* greeting;
    } cases[] = {
        {QTime(9, 0), "", "Bom dia 👋"},
        {QTime(0, 0), "  Ana   Mondlane ", "Bom dia, Ana 👋"},
        {QTime(11, 59), "Ana", "Bom dia, Ana 👋"},
        {QTime(12, 0), "", "Boa tarde 👋"},
        {QTime(18, 59), "", "Boa tarde 👋"},
        {QTime(19, 0), "Rui\tSitoe", "Boa noite, Rui 👋"},
        {QTime(23, 59), "   ", "Boa noite 👋"},
    };
    for (const auto& c : cases) {
        // Morning runs until 11:59, afternoon from 12:00 to 18:59, and night from 19:00. Only the
        // first word of the trimmed name is used, split on any whitespace, and a blank name drops
        // the comma.
        EXPECT_EQ(dashboardGreeting(QDateTime(day, c.time), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.greeting));
    }
}

TEST(DashboardMetrics, ActivityLabels) {
    const struct {
        const char* code;
        const char* label;
    } cases[] = {
        {"loans.disburse", "Crédito desembolsado"},
        {"organization-settings.batch-update", "Definições actualizadas em lote"},
        {"field-visits.check-in", "Field visits check in"},
        {"users", "Utilizador"},
        {"", "Actividade"},
        {".create", "Registo criado"},
        {"payments.reverse", "Pagamento reverse"},
        {"clients.archive.v2", "Cliente archive.v2"},
        {"Loans.create", "Loans criado"},
        {"requests.rejected", "Pedido de crédito recusado"},
        {"members.login", "Utilizador sessão iniciada"},
        {"payment-accounts.", "Conta"},
    };
    for (const auto& c : cases) {
        // A code splits at its first dot into resource and action. Known pairs get full phrases. A
        // known resource with an unknown action gives the resource noun plus the raw action, as in
        // "Pagamento reverse". An unknown resource has hyphens turned to spaces and its first
        // letter raised. Matching is case-sensitive, and a missing part falls back to a generic
        // word.
        EXPECT_EQ(activityLabel(QString::fromUtf8(c.code)), QString::fromUtf8(c.label)) << c.code;
    }
}
