/*
 * Tests the earnings report. The first tests cover its pure helpers: the date range of each
 * period, reading a figure from JSON, expense categories, and telling a missing server route from
 * other failures. The later tests drive EarningsView over the finance road's scripted back end.
 * The view reads /finance/earnings for the chosen period, then shows either the content page or
 * the failure page of a stacked widget. The tests wait for the controller to stop loading before
 * reading any label.
 */
#include "theme/app_theme.h"
#include "kit/elided_label.h"
#include "kit/metric_tile.h"
#include "features/finance/application/finance_controller.h"
#include "features/finance/domain/earnings.h"
#include "features/finance/presentation/earnings_view.h"
#include "finance_test_support.h"
#include "support/screenshots.h"
#include "support/widget_waits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>

#include <limits>

// The periods at month and year ends and across leap days.
TEST(Earnings, PeriodRanges) {
    struct Case {
        QDate today;
        EarningsPeriod period;
        QDate from;
        QDate to;
    };
    // This month, this year and the last 12 months all end on the given day, and last month covers
    // the whole previous month. For example, on 2025-03-15 the last 12 months start on 2024-03-16.
    const Case cases[] = {
        {{2025, 3, 15}, EarningsPeriod::thisMonth, {2025, 3, 1}, {2025, 3, 15}},
        {{2025, 3, 15}, EarningsPeriod::lastMonth, {2025, 2, 1}, {2025, 2, 28}},
        {{2024, 3, 15}, EarningsPeriod::lastMonth, {2024, 2, 1}, {2024, 2, 29}},
        {{2025, 3, 15}, EarningsPeriod::thisYear, {2025, 1, 1}, {2025, 3, 15}},
        {{2025, 3, 15}, EarningsPeriod::last12, {2024, 3, 16}, {2025, 3, 15}},
        {{2025, 1, 10}, EarningsPeriod::lastMonth, {2024, 12, 1}, {2024, 12, 31}},
        {{2025, 1, 1}, EarningsPeriod::thisMonth, {2025, 1, 1}, {2025, 1, 1}},
        {{2024, 12, 31}, EarningsPeriod::thisYear, {2024, 1, 1}, {2024, 12, 31}},
        // The 30th of a 28-day February rolls over.
        {{2024, 2, 29}, EarningsPeriod::last12, {2023, 3, 2}, {2024, 2, 29}},
        {{2024, 12, 31}, EarningsPeriod::last12, {2024, 1, 1}, {2024, 12, 31}},
        {{2025, 2, 28}, EarningsPeriod::last12, {2024, 2, 29}, {2025, 2, 28}},
        {{2025, 3, 31}, EarningsPeriod::lastMonth, {2025, 2, 1}, {2025, 2, 28}},
    };
    // A failure message names the date and the period's label.
    for (const Case& c : cases) {
        EXPECT_EQ(earningsRange(c.period, QDateTime(c.today, QTime(18, 0))),
                  (EarningsRange{c.from, c.to}))
            << c.today.toString(Qt::ISODate).toStdString() << " "
            << earningsPeriodLabel(c.period).toStdString();
    }
}

TEST(Earnings, FiguresCategoriesAndTheMissingServer) {
    // The members cover a numeric string, an integer, an unreadable string, a null and a negative
    // value; one key is absent.
    const Json e{{"a", "12.5"}, {"b", 7}, {"c", "x"}, {"d", nullptr}, {"e", -2.5}};
    // '12.5' gives 13 and -2.5 gives -3: halves round away from zero.
    EXPECT_EQ(earningsFigure(e, "a"), 13);
    EXPECT_EQ(earningsFigure(e, "b"), 7);
    EXPECT_EQ(earningsFigure(e, "c"), std::nullopt); // sent but unreadable: shown as a dash
    // A null member reads as 0, like an absent one, unlike an unreadable string.
    EXPECT_EQ(earningsFigure(e, "d"), 0);
    EXPECT_EQ(earningsFigure(e, "absent"), 0);
    EXPECT_EQ(earningsFigure(e, "e"), -3);
    // The entry that is not an object is skipped, the numeric category 4 becomes the text '4', and
    // '99.5' cents rounds to 100.
    EXPECT_EQ(expenseCategoryFigures(Json{
                  {"expensesByCategory", Json::array({{{"category", "Energia"}, {"cents", "99.5"}},
                                                      "nada",
                                                      {{"category", 4}, {"cents", 10}}})}}),
              (QList<ExpenseCategoryFigure>{{QStringLiteral("Energia"), 100},
                                            {QStringLiteral("4"), 10}}));
    // A member that is not an array gives no categories instead of failing.
    EXPECT_TRUE(expenseCategoryFigures(Json{{"expensesByCategory", "x"}}).isEmpty());
    // 404, 'not found' in any letter case, 'Cannot GET' and 'não encontrado' each count as a
    // missing route; a permission message does not.
    EXPECT_TRUE(missingOnServer(QStringLiteral("Erro 404")));
    EXPECT_TRUE(missingOnServer(QStringLiteral("Route NOT FOUND")));
    EXPECT_TRUE(missingOnServer(QStringLiteral("Cannot GET /v1/finance/earnings")));
    EXPECT_TRUE(missingOnServer(QStringLiteral("O registo não encontrado")));
    EXPECT_FALSE(missingOnServer(QStringLiteral("Sem permissão")));
}

namespace {

class EarningsViewTest : public FinanceRoadTest {
protected:
    // The view's parent is the host window, so the window deletes it unless a test deletes it
    // first.
    EarningsView* open() {
        auto* view = new EarningsView(*host, host->window.get());
        host->window->resize(1280, 1000);
        view->resize(1280, 1000);
        host->window->show();
        settle(view);
        return view;
    }
    // A helper that uses ASSERT must return void, and a failed ASSERT ends only this helper, not
    // the calling test.
    static void settle(EarningsView* view) {
        ASSERT_TRUE(waitUntil([view] { return !view->controller().loading(); }));
    }
    static QString label(QWidget* view, const char* name) {
        auto* found = view->findChild<QLabel*>(QString::fromUtf8(name));
        return found ? found->text() : QStringLiteral("<none>");
    }
    // Joins label and value as 'label: value', the form the assertions compare.
    static QString tile(QWidget* view, const QString& name) {
        auto* found = view->findChild<MetricTile*>(name);
        return found
                   ? found->labelView()->text() + QStringLiteral(": ") + found->valueView()->text()
                   : QStringLiteral("<none>");
    }
    // The object name of the current page tells content from failure.
    static QWidget* body(QWidget* view) {
        return view->findChild<QStackedWidget*>()->currentWidget();
    }
    // Empty until an earnings request has been sent.
    QString lastEarningsTarget() const {
        const auto sent = road.backend.requestsTo("GET", QStringLiteral("/finance/earnings"));
        return sent.isEmpty() ? QString() : sent.last().target;
    }
};

} // namespace

TEST_F(EarningsViewTest, TheHeadlineAndFourSectionsOfThePeriodChosen) {
    // A net of −250.000 cents, with 100.000 gross and 350.000 in expenses, turns the headline into
    // a loss that shows its magnitude, 2.500,00 MT.
    road.backend.answer(
        "GET", QStringLiteral("/finance/earnings"),
        ScriptedReply::json(Json{
            {"netCents", -250000},
            {"grossCents", 100000},
            {"expensesCents", 350000},
            {"interestCents", "12.5"},
            {"expensesByCategory", Json::array({{{"category", "Energia"}, {"cents", 150000}},
                                                {{"category", "Salários"}, {"cents", 200000}}})},
            {"reversedCents", 45000},
            {"reversedCount", 3},
            {"pendingPrincipalCents", 9000000}}));
    EarningsView* view = open();
    // The default period is this month, so the request runs from the 1st to the current day, 15
    // March.
    EXPECT_EQ(lastEarningsTarget(),
              QStringLiteral("/finance/earnings?from=2025-03-01&to=2025-03-15"));
    EXPECT_EQ(label(view, "earnings-range"), QStringLiteral("01 mar 2025 a 15 mar 2025"));
    EXPECT_EQ(body(view)->objectName(), QStringLiteral("earnings-content"));
    EXPECT_EQ(label(view, "earnings-headline-label"), QStringLiteral("Prejuízo do período"));
    EXPECT_EQ(label(view, "earnings-headline-value"), QStringLiteral("2.500,00 MT"));
    auto* value = view->findChild<QLabel*>(QStringLiteral("earnings-headline-value"));
    // A loss is painted in the scheme's error colour.
    EXPECT_EQ(value->palette().color(QPalette::WindowText), activeTokens().scheme.error);
    EXPECT_EQ(label(view, "earnings-headline-detail"),
              QStringLiteral("1.000,00 MT ganhos (juros, mora, multas e outras receitas) − "
                             "3.500,00 MT despesas da instituição"));
    // The string '12.5' rounds to 13 cents, shown as 0,13 MT.
    EXPECT_EQ(tile(view, QStringLiteral("earnings-tile-interestCents")),
              QStringLiteral("Juros recebidos: 0,13 MT"));
    // Amount and count of reversals share one tile, split by a middle dot.
    EXPECT_EQ(tile(view, QStringLiteral("earnings-tile-reversedCents")),
              QStringLiteral("Estornos: 450,00 MT · 3"));
    EXPECT_EQ(tile(view, QStringLiteral("earnings-tile-pendingPrincipalCents")),
              QStringLiteral("Capital por recuperar: 90.000,00 MT"));
    EXPECT_EQ(tile(view, QStringLiteral("earnings-category-0")),
              QStringLiteral("Energia: 1.500,00 MT"));
    EXPECT_EQ(tile(view, QStringLiteral("earnings-category-1")),
              QStringLiteral("Salários: 2.000,00 MT"));
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        EXPECT_TRUE(view->grab().save(
            screenshotPath(QStringLiteral("earnings_%1.png")
                               .arg(brightness == Brightness::Dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light")))));
    }
    applyAppTheme(appTheme(Brightness::Light));

    // Another period: a gain of 0, and no categories leave only the total.
    road.backend.answer("GET", QStringLiteral("/finance/earnings"),
                        ScriptedReply::json(Json{{"netCents", 0}}));
    QTest::mouseClick(view->findChild<QAbstractButton*>(QStringLiteral("earnings-period-1")),
                      Qt::LeftButton);
    // Waiting for the new reply's content first keeps settle() from passing on the earlier load,
    // which has already finished.
    ASSERT_TRUE(waitUntil([&] { return view->controller().earnings() == Json{{"netCents", 0}}; }));
    settle(view);
    EXPECT_EQ(view->period(), EarningsPeriod::lastMonth);
    EXPECT_EQ(lastEarningsTarget(),
              QStringLiteral("/finance/earnings?from=2025-02-01&to=2025-02-28"));
    EXPECT_EQ(label(view, "earnings-headline-label"), QStringLiteral("Ganho líquido do período"));
    EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor::fromRgba(0xFF34C759));
    // With no categories, no category tile exists at all.
    EXPECT_EQ(view->findChild<MetricTile*>(QStringLiteral("earnings-category-0")), nullptr);
    // Missing expenses read as 0.
    EXPECT_EQ(tile(view, QStringLiteral("earnings-tile-expensesCents")),
              QStringLiteral("Total de despesas: 0,00 MT"));

    // Button 3 picks the last 12 months; the request's target is then polled for the new range.
    QTest::mouseClick(view->findChild<QAbstractButton*>(QStringLiteral("earnings-period-3")),
                      Qt::LeftButton);
    settle(view);
    ASSERT_TRUE(waitUntil([&] {
        return lastEarningsTarget() ==
               QStringLiteral("/finance/earnings?from=2024-03-16&to=2025-03-15");
    }));
}

// Hostile figures: what the back end sent and cannot be read shows "—", a missing member keeps
// 0,00 MT, and the most negative net has no magnitude to show, so it is no wrapped amount.
TEST_F(EarningsViewTest, FiguresThatCannotBeReadShowADash) {
    // Each member tries another way a figure can fail: NaN and inf strings, a double far beyond
    // any cent count, the lowest qint64, and an unsigned value above qint64's range.
    road.backend.answer(
        "GET", QStringLiteral("/finance/earnings"),
        ScriptedReply::json(Json{
            {"netCents", std::numeric_limits<qint64>::min()},
            {"grossCents", "NaN"},
            {"expensesCents", "inf"},
            {"interestCents", 1e308},
            {"lateInterestCents", "1e308"},
            {"penaltyCents", "abc"},
            {"collectedCents", 18446744073709551615ULL},
            {"reversedCents", 45000},
            {"reversedCount", "abc"},
            {"expensesByCategory", Json::array({{{"category", "Energia"}, {"cents", "NaN"}}})}}));
    EarningsView* view = open();
    EXPECT_EQ(label(view, "earnings-headline-value"), QStringLiteral("—"));
    EXPECT_EQ(label(view, "earnings-headline-detail"),
              QStringLiteral("— ganhos (juros, mora, multas e outras receitas) − "
                             "— despesas da instituição"));
    // otherIncomeCents is absent, so it reads 0,00 MT. reversedCount is unreadable, so only the
    // count's half of its tile shows a dash.
    const struct {
        const char* tile;
        const char* shown;
    } cases[] = {
        {"earnings-tile-interestCents", "Juros recebidos: —"},
        {"earnings-tile-lateInterestCents", "Juros de mora: —"},
        {"earnings-tile-penaltyCents", "Multas e comissões: —"},
        {"earnings-tile-otherIncomeCents", "Outras receitas: 0,00 MT"},
        {"earnings-tile-collectedCents", "Recebido de clientes: —"},
        {"earnings-tile-reversedCents", "Estornos: 450,00 MT · —"},
        {"earnings-category-0", "Energia: —"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tile(view, QString::fromUtf8(c.tile)), QString::fromUtf8(c.shown)) << c.tile;
    }
}

// A back end without the earnings answers 404, whatever its message says: the screen says the
// server does not offer the report yet. Any other failure shows its own text.
TEST_F(EarningsViewTest, AMissingEndpointSaysTheServerLacksTheReport) {
    const QString missing = QStringLiteral(
        "O servidor ainda não tem este relatório. Publique a versão nova do backend.");
    struct Case {
        ScriptedReply reply;
        bool missing;
    };
    // A 404 is enough whether the body is JSON, HTML or a bare 'Not Found'. The 403 shows the
    // controller's own error text instead.
    const Case cases[] = {
        {ScriptedReply::json(Json{{"message", "Cannot GET /v1/finance/earnings"}}, 404), true},
        {ScriptedReply::text("<pre>Cannot GET /v1/finance/earnings</pre>", 404, "text/html"), true},
        {ScriptedReply::json(Json{{"message", "Not Found"}}, 404), true},
        {ScriptedReply::json(Json{{"message", "Sem acesso."}}, 403), false},
    };
    for (const Case& c : cases) {
        road.backend.answer("GET", QStringLiteral("/finance/earnings"), c.reply);
        EarningsView* view = open();
        // Every case fails the load, so the failure page must be the current one.
        ASSERT_TRUE(view->controller().error().has_value());
        EXPECT_EQ(body(view)->objectName(), QStringLiteral("earnings-failure"));
        EXPECT_EQ(label(view, "earnings-failure-text"),
                  QStringLiteral("Não foi possível calcular os ganhos."));
        EXPECT_EQ(label(view, "earnings-failure-detail"),
                  c.missing ? missing : *view->controller().error());
        // Retry is tried only on the ordinary failure.
        if (!c.missing) {
            // "Tentar novamente" loads again.
            road.backend.answer("GET", QStringLiteral("/finance/earnings"),
                                ScriptedReply::json(Json{{"netCents", 100}}));
            QTest::mouseClick(view->findChild<QAbstractButton*>(QStringLiteral("earnings-retry")),
                              Qt::LeftButton);
            // Waits for the error to clear and then for loading to end before reading the new
            // headline.
            ASSERT_TRUE(waitUntil([&] { return !view->controller().error(); }));
            settle(view);
            EXPECT_EQ(body(view)->objectName(), QStringLiteral("earnings-content"));
            // 100 cents reads as 1,00 MT.
            EXPECT_EQ(label(view, "earnings-headline-value"), QStringLiteral("1,00 MT"));
        }
        // Each case opens a new view on the shared host window, so the old one is deleted before
        // the next case.
        delete view;
    }
}
