/*
 * Tests the dashboard's display specs built from a DashboardMetrics reply: the nine indicator
 * cards in their fixed order, the pending and paid projections, and the layout column counts at
 * each width. Figures come in cents as JSON numbers or numeric strings and are shown as "MT"
 * amounts with dot thousands and comma decimals. A missing figure counts as zero. An unreadable,
 * infinite or out-of-range figure shows "—", as does a total that would pass the 64-bit range.
 */
#include "core/domain/json.h"
#include "dashboard_model/dashboard_blocks.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(DashboardBlocks, IndicatorCardsInTableOrder) {
    // Numbers and numeric strings ("35", "42000") are read alike.
    const Json data = *parseJson(R"({"clients": 128, "active_loans": "35",
        "pending_requests": 4, "outstanding_cents": 98765432, "overdue_cents": 150000,
        "overdue_loans": 3, "due_soon_cents": "42000", "due_soon_loans": 2,
        "disbursed_this_month_cents": 1250000, "collected_this_month_cents": 830050,
        "pending_late_interest_cents": 99999, "paid_late_interest_cents": 777})");
    // Cents become two-decimal amounts, e.g. 98765432 becomes "987.654,32 MT". Cards 0 and 5 both
    // show disbursed_this_month_cents, and card 6 shows collected_this_month_cents. Only the
    // overdue and due-soon cards carry a list target in their last field.
    const QList<KpiCardSpec> cards = kpiCards(DashboardMetrics(data));
    const QList<KpiCardSpec> expected{
        {"home:disbursed", "Créditos concedidos", "12.500,00 MT", "35 créditos activos",
         DashboardAccent::primary, ""},
        {"home:overdue", "Créditos vencidos", "1.500,00 MT", "3 créditos em atraso · ver lista",
         DashboardAccent::error, "finance-overdue"},
        {"home:due-soon", "A vencer em 7 dias", "420,00 MT", "2 créditos · ver lista",
         DashboardAccent::amber, "finance-upcoming"},
        {"home:late-interest", "Juros em atraso", "—", "não separado pela API",
         DashboardAccent::error, ""},
        {"home:clients", "Clientes activos", "128", "clientes cadastrados",
         DashboardAccent::secondary, ""},
        {"home:daily-disbursement", "Desembolso diário", "12.500,00 MT", "no período seleccionado",
         DashboardAccent::tertiary, ""},
        {"home:daily-repayment", "Reembolso diário", "8.300,50 MT", "no período seleccionado",
         DashboardAccent::secondary, ""},
        {"home:portfolio", "Carteira activa", "987.654,32 MT", "saldo actual por receber",
         DashboardAccent::primary, ""},
        {"home:pending-requests", "Pedidos pendentes", "4", "aguardam decisão",
         DashboardAccent::tertiary, ""},
    };
    ASSERT_EQ(cards.size(), expected.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // On a mismatch, the card's right field is printed to show which card failed.
        EXPECT_EQ(cards[i], expected[i]) << cards[i].right.toStdString();
    }
}

TEST(DashboardBlocks, OverdueInterestIsNeverAMeasuredZero) {
    // The back end sends no overdue interest apart: the card says so rather than 0,00 MT, with
    // or without late-interest figures in the reply.
    for (const char* text : {R"({})", R"({"pending_late_interest_cents": 5000,
                                         "late_interest_cents": 0})"}) {
        const Json data = *parseJson(QByteArray(text));
        const KpiCardSpec card = kpiCards(DashboardMetrics(data))[3];
        EXPECT_EQ(card.title, QStringLiteral("Juros em atraso"));
        EXPECT_EQ(card.value, QStringLiteral("—"));
        EXPECT_NE(card.value, QStringLiteral("0,00 MT"));
        EXPECT_EQ(card.caption, QStringLiteral("não separado pela API"));
    }
}

TEST(DashboardBlocks, GuestZerosAndUnreadablePortfolio) {
    const Json guest = *parseJson(R"({"clients": 0, "outstanding_cents": 0, "demo": true})");
    const QList<KpiCardSpec> cards = kpiCards(DashboardMetrics(guest));
    // Zeros are readable values: they show "0,00 MT" and "0", not the dash that "abc" gives below.
    // The demo flag changes none of them.
    EXPECT_EQ(cards[0].value, QStringLiteral("0,00 MT"));
    EXPECT_EQ(cards[0].caption, QStringLiteral("0 créditos activos"));
    EXPECT_EQ(cards[4].value, QStringLiteral("0"));
    EXPECT_EQ(cards[7].value, QStringLiteral("0,00 MT"));
    const Json odd = *parseJson(R"({"outstanding_cents": "abc"})");
    EXPECT_EQ(kpiCards(DashboardMetrics(odd))[7].value, QStringLiteral("—"));
}

TEST(DashboardBlocks, Projections) {
    const Json data = *parseJson(R"({"pending_principal_cents": 60000,
        "pending_interest_cents": "30000", "pending_late_interest_cents": 10000,
        "pending_penalty_cents": 12.5})");
    // Shares are each part over the total, here 60000 + 30000 + 10000 + 0 = 100000 cents, giving
    // 0.6, 0.3 and 0.1. The penalty 12.5 is not whole and shows 0,00 MT. The last row is the
    // total, marked true.
    const ProjectionSpec pending = pendingProjection(DashboardMetrics(data));
    EXPECT_EQ(pending.title, QStringLiteral("Projecção pendente"));
    EXPECT_EQ(pending.accent, DashboardAccent::error);
    EXPECT_EQ(pending.rows,
              (QList<ProjectionRow>{{"Capital a ser devolvido", "600,00 MT", 0.6, false},
                                    {"Juros a ser devolvido", "300,00 MT", 0.3, false},
                                    {"Mora a ser paga", "100,00 MT", 0.1, false},
                                    {"Multa a ser paga", "0,00 MT", 0.0, false},
                                    {"Total a ser pago", "1.000,00 MT", 1.0, true}}));
    // The paid projection reads other members, none present here, so every row is zero. Even the
    // total's share is 0.0 when the total is zero.
    const ProjectionSpec paid = paidProjection(DashboardMetrics(data));
    EXPECT_EQ(paid.title, QStringLiteral("Projecção paga"));
    EXPECT_EQ(paid.accent, DashboardAccent::green);
    EXPECT_EQ(paid.rows, (QList<ProjectionRow>{{"Capital pago", "0,00 MT", 0.0, false},
                                               {"Juros pago", "0,00 MT", 0.0, false},
                                               {"Mora paga", "0,00 MT", 0.0, false},
                                               {"Multa paga", "0,00 MT", 0.0, false},
                                               {"Total pago", "0,00 MT", 0.0, true}}));
}

// Hostile replies: a figure that cannot be read shows "—" (a missing one 0), and a total past
// the 64-bit range shows "—", never a wrapped negative amount.
TEST(DashboardBlocks, HostileFiguresShowADashNeverAMadeUpOrWrappedAmount) {
    const struct {
        const char* member;
        const char* value; // JSON text
        const char* shown; // the projection row and the indicator's text
        const char* total;
    } cases[] = {
        {"pending_principal_cents", R"("NaN")", "—", "—"},
        {"pending_principal_cents", R"("inf")", "—", "—"},
        {"pending_principal_cents", R"("1e308")", "—", "—"},
        {"pending_principal_cents", "1e308", "—", "—"},
        {"pending_principal_cents", R"("abc")", "—", "—"},
        {"pending_principal_cents", "18446744073709551615", "—", "—"},
        {"pending_principal_cents", "9223372036854775807", "92.233.720.368.547.758,07 MT", "—"},
        {"pending_principal_cents", "null", "0,00 MT", "500,00 MT"},
    };
    // Each case sets one principal over 50000 cents of interest. 9223372036854775807 is the
    // largest 64-bit value: it still shows as an amount, but adding the interest passes the range,
    // so the total is a dash. 18446744073709551615 is already past the range and shows a dash.
    for (const auto& c : cases) {
        Json data = *parseJson(R"({"pending_interest_cents": 50000})");
        // The "null" case leaves the member out, so only the interest counts and the total is
        // 500,00 MT.
        if (std::string_view(c.value) != "null") {
            data[c.member] = *parseJson(QByteArray(c.value));
        }
        const ProjectionSpec pending = pendingProjection(DashboardMetrics(data));
        EXPECT_EQ(pending.rows[0].amount, QString::fromUtf8(c.shown)) << c.value;
        EXPECT_EQ(pending.rows[4].amount, QString::fromUtf8(c.total)) << c.value;
        // Without a total there are no shares to draw.
        if (std::string_view(c.total) == "—") {
            // With the total shown as a dash, the other rows' shares fall to zero instead of being
            // computed from a wrapped total.
            EXPECT_EQ(pending.rows[1].share, 0.0) << c.value;
        }
    }
    const Json junk = *parseJson(R"({"disbursed_this_month_cents": "NaN", "active_loans": "inf",
        "overdue_cents": 1e308, "clients": "abc", "pending_requests": "1e308",
        "collected_this_month_cents": "18446744073709551616"})");
    const QList<KpiCardSpec> cards = kpiCards(DashboardMetrics(junk));
    EXPECT_EQ(cards[0].value, QStringLiteral("—"));
    // active_loans "inf" turns only the count in the caption into a dash. The absent
    // due_soon_cents keeps its zero default.
    EXPECT_EQ(cards[0].caption, QStringLiteral("— créditos activos"));
    EXPECT_EQ(cards[1].value, QStringLiteral("—"));
    EXPECT_EQ(cards[2].value, QStringLiteral("0,00 MT")); // missing: the default
    EXPECT_EQ(cards[4].value, QStringLiteral("—"));
    EXPECT_EQ(cards[6].value, QStringLiteral("—"));
    EXPECT_EQ(cards[8].value, QStringLiteral("—"));

    // Each band holds the largest 64-bit loan count, so their sum passes the range and every share
    // is 0 rather than a value from a wrapped sum.
    const Json bands = *parseJson(R"({"ageing": [{"band": "Em dia", "loans": 9223372036854775807},
        {"band": "1 até 30 dias", "loans": 9223372036854775807}]})");
    for (const AgeingBand& band : DashboardMetrics(bands).ageingBands()) {
        EXPECT_EQ(band.share, 0.0);
    }
}

TEST(DashboardBlocks, Breakpoints) {
    const struct {
        int width;
        int kpi;
        int panels;
        int actions;
        bool sideBySide;
    } cases[] = {{1280, 4, 3, 5, true}, {1150, 4, 3, 5, true}, {1149, 4, 2, 5, true},
                 {1000, 4, 2, 5, true}, {999, 2, 2, 5, true},  {900, 2, 2, 5, true},
                 {899, 2, 2, 5, false}, {730, 2, 2, 5, false}, {729, 2, 1, 5, false},
                 {720, 2, 1, 5, false}, {719, 2, 1, 2, false}, {540, 2, 1, 2, false},
                 {539, 1, 1, 2, false}, {420, 1, 1, 2, false}, {419, 1, 1, 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(kpiColumns(c.width), c.kpi) << c.width;
        EXPECT_EQ(panelColumns(c.width), c.panels) << c.width;
        EXPECT_EQ(quickActionColumns(c.width, 5), c.actions) << c.width;
        EXPECT_EQ(projectionsSideBySide(c.width), c.sideBySide) << c.width;
    }
}
