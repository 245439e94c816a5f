/*
 * Drives the CollectionsView and PortfolioView screens end to end against the scripted backend
 * that Road owns. The fixture pins the clock and scripts a loan list, one instalment plan per
 * identified loan, the payment accounts and the payment post. Each test builds a view inside a
 * shared parent window and waits for its controller to finish loading. Tests read tiles by object
 * name and rows through the table's shown model, and click painted row actions. Helpers locate
 * forms and outcome dialogs under the window. The backend's request log shows which reads and
 * posts a user action caused, and when. Screenshots are saved in both themes before the light
 * theme is restored.
 */
#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "core/domain/clock.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/metric_tile.h"
#include "kit/premium_dialog.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "features/loan_book/application/collections_controller.h"
#include "features/loan_book/application/portfolio_controller.h"
#include "features/loan_book/presentation/collections_view.h"
#include "features/loan_book/presentation/portfolio_view.h"
#include "support/painted_actions.h"
#include "support/screenshots.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <limits>

#include <gtest/gtest.h>

using namespace credit_dialogs;

namespace {

// Fixed identifiers for the two plan-bearing loans and the payment account. Tests build instalment
// paths from the loan ones and compare the posted body against them.
constexpr const char* kLoanA = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
constexpr const char* kLoanB = "3f2504e0-4f89-41d3-9a0c-0305e82c3302";
constexpr const char* kAccount = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Wraps rows in the data envelope that the loan list and payment-account replies use. Instalment
// plans are scripted as bare arrays instead.
ScriptedReply data(Json rows) {
    return ScriptedReply::json(Json{{"data", std::move(rows)}});
}

// Returns the value text of the tile with that object name. A missing tile yields a marker text,
// so the comparison fails instead of dereferencing null.
QString tileValue(QWidget* screen, const char* name) {
    auto* tile = screen->findChild<MetricTile*>(QLatin1String(name));
    return tile ? tile->valueView()->text() : QStringLiteral("<none>");
}

class LoanBookViewsTest : public ::testing::Test {
protected:
    // Cached reads are switched off and the clock is pinned to a fixed morning before the road
    // starts. Every view built afterwards therefore classifies due dates against that day.
    void SetUp() override {
        setHasCachedReads(false);
        Clock::pin(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
        road.timeout = kAnsweredDeadline;
        road.start();
        // Three loans: the first is overdue, the second has no id and is settled, and the third is
        // active with its principal sent as a string. Only the first and third get a plan
        // scripted.
        road.backend.answer(
            "GET", QStringLiteral("/loans"),
            data(Json::array({{{"id", kLoanA},
                               {"contract_number", "CT-101"},
                               {"client_name", "Zita Cossa"},
                               {"status", "overdue"},
                               {"principal_cents", 1200000},
                               {"balance_cents", 800000}},
                              // No identifier: no instalments read for it.
                              {{"contract_number", "CT-000"}, {"status", "settled"}},
                              {{"id", kLoanB},
                               {"contract_number", "CT-102"},
                               {"client_name", "Hugo Sitoe"},
                               {"status", "active"},
                               {"principal_cents", "500000"},
                               {"balance_cents", 450000}}})));
        // First loan's plan. Instalment 1 owes 0 and drops out of collections. Instalment 2, due
        // the day before, states "105000.4", which rounds to 105000. Instalment 3, due on the day,
        // states nothing, so 100000 + 5000 - 5000 leaves 100000.
        road.backend.answer(
            "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanA)),
            ScriptedReply::json(Json::array(
                {{{"number", 1},
                  {"due_date", "2025-02-10"},
                  {"remaining_cents", 0},
                  {"principal_cents", 100000},
                  {"interest_cents", 5000}},
                 {{"number", 2}, {"due_date", "2025-03-09"}, {"remaining_cents", "105000.4"}},
                 {{"number", 3},
                  {"due_date", "2025-03-10"},
                  {"principal_cents", 100000},
                  {"interest_cents", 5000},
                  {"paid_cents", 5000}}})));
        // Second loan's plan: both instalments fall after the load day and are upcoming, 50000
        // cents each.
        road.backend.answer(
            "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanB)),
            ScriptedReply::json(Json::array(
                {{{"number", 1}, {"due_date", "2025-03-11"}, {"remaining_cents", 50000}},
                 {{"number", 2}, {"due_date", "2025-04-11"}, {"remaining_cents", 50000}}})));
        road.backend.answer("GET", QStringLiteral("/payment-accounts"),
                            data(Json::array({{{"id", kAccount}, {"name", "Caixa central"}}})));
        road.backend.answer("POST", QStringLiteral("/payments"),
                            ScriptedReply::json(Json{{"id", "p-1"}}));
        window = std::make_unique<QWidget>();
    }
    // The window goes first because every view is its child. The clock and the cache flag are then
    // reset so no later test inherits them.
    void TearDown() override {
        window.reset();
        Clock::reset();
        setHasCachedReads(false);
    }

    // Creates the view on the road's repository and parents it to the fixture window, which
    // deletes it in TearDown unless the test deletes it first.
    template <typename V> V* show(QSize size = {1280, 900}) {
        auto* view = new V(*road.repository, window.get());
        view->resize(size);
        window->resize(size);
        window->show();
        return view;
    }

    Road road;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(LoanBookViewsTest, CollectionsListClassifyAndSumTheOpenInstalments) {
    auto* view = show<CollectionsView>();
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    ASSERT_FALSE(view->controller().error());
    const QList<CollectionCase>& rows = view->controller().rows();
    // Four open cases remain of five instalments: the overdue 105000, the due-today 100000 and two
    // upcoming 50000s. The total tile adds them to 305000 cents, shown as 3.050,00 MT, while the
    // upcoming tile counts cases instead of summing them.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].status, CollectionCase::overdue());
    EXPECT_EQ(rows[0].remainingCents, 105000);
    EXPECT_EQ(rows[1].status, CollectionCase::dueToday());
    EXPECT_EQ(rows[1].remainingCents, 100000);
    EXPECT_EQ(rows[2].status, CollectionCase::upcoming());
    EXPECT_EQ(rows[2].clientName, QStringLiteral("Hugo Sitoe"));
    EXPECT_EQ(tileValue(view, "collections-tile-overdue"), QStringLiteral("1.050,00 MT"));
    EXPECT_EQ(tileValue(view, "collections-tile-today"), QStringLiteral("1.000,00 MT"));
    EXPECT_EQ(tileValue(view, "collections-tile-upcoming"), QStringLiteral("2"));
    EXPECT_EQ(tileValue(view, "collections-tile-total"), QStringLiteral("3.050,00 MT"));
    // One list read and one plan per loan with an identifier.
    EXPECT_EQ(road.backend.count("GET", QStringLiteral("/loans")), 1);
    EXPECT_EQ(road.backend.requests().size(), 3);

    auto* table = view->findChild<DataTable*>(QStringLiteral("collections-table"));
    QAbstractItemModel* shown = table->view()->model();
    EXPECT_EQ(shown->rowCount(), 4);
    // Search and queue only filter the rows of the load: they are never rebuilt per keystroke.
    QSignalSpy removed(table->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(table->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(table->model(), &QAbstractItemModel::modelReset);
    // The queue narrows the list, not the totals; an empty queue says so.
    auto* queue = view->findChild<AppDropdownBox*>(QStringLiteral("collections-queue"));
    // Due-today leaves only the first loan's instalment 3.
    queue->setCurrentText(CollectionCase::dueToday());
    EXPECT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(view->visible().value(0).remainingCents, 100000);
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("collections-search"));
    ASSERT_TRUE(clickToFocus(search));
    // The second loan's client has nothing due today, so searching for it inside this queue
    // empties the table.
    ASSERT_TRUE(typeText(search, QStringLiteral("sitoe")));
    EXPECT_EQ(shown->rowCount(), 0);
    EXPECT_EQ(table->state().emptyText, QStringLiteral("Não existem prestações pendentes."));
    EXPECT_EQ(tileValue(view, "collections-tile-total"), QStringLiteral("3.050,00 MT"));
    // Clear resets both the search text and the queue, which is why all four rows come back.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("collections-clear")),
                      Qt::LeftButton);
    EXPECT_EQ(shown->rowCount(), 4);
    EXPECT_TRUE(search->text().isEmpty());
    // Accents, capitals and blanks of the search fold away; the queue keeps its cases.
    ASSERT_TRUE(clickToFocus(search));
    // Once blanks, capitals and accents fold away, this query matches only the second loan's
    // instalment 2. Instalment 1 of the same loan fails on its number.
    ASSERT_TRUE(typeText(search, QStringLiteral("  SITOE   ct-102 a VENCER prestacao 2")));
    EXPECT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(view->visible().value(0).number, 2);
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("collections-clear")),
                      Qt::LeftButton);
    EXPECT_EQ(removed.count() + inserted.count() + reset.count(), 0);

    // After the screenshots the light theme is put back so later tests start from it.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(20);
        EXPECT_TRUE(view->grab().save(
            screenshotPath(QStringLiteral("collections_%1.png")
                         .arg(brightness == Brightness::Dark ? QStringLiteral("dark")
                                                             : QStringLiteral("light")))));
    }
    applyAppTheme(appTheme(Brightness::Light));
}

// The table's rows name their cases: a reload where a case owes less under the same key and
// place reaches its cell and the search.
TEST_F(LoanBookViewsTest, AReloadedCaseReadsAnewInItsCellAndTheSearch) {
    auto* view = show<CollectionsView>();
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    auto* table = view->findChild<DataTable*>(QStringLiteral("collections-table"));
    QAbstractItemModel* shown = table->view()->model();
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("collections-search"));
    ASSERT_TRUE(clickToFocus(search));
    // This query matches only the overdue instalment that owes 105000.
    ASSERT_TRUE(typeText(search, QStringLiteral("1.050,00")));
    ASSERT_EQ(shown->rowCount(), 1);

    // The new plan drops instalment 1 and lowers instalment 2 to 80000 under the same loan and
    // number, so the row keeps its key and place while its amount changes.
    road.backend.answer(
        "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanA)),
        ScriptedReply::json(Json::array(
            {{{"number", 2}, {"due_date", "2025-03-09"}, {"remaining_cents", 80000}},
             {{"number", 3}, {"due_date", "2025-03-10"}, {"remaining_cents", 100000}}})));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("collections-refresh")),
                      Qt::LeftButton);
    // Loading and refreshing must both be over and the first row must hold the new amount, so the
    // checks below see the reloaded data.
    ASSERT_TRUE(waitUntil([&] {
        return !view->controller().loading() && !view->controller().refreshing() &&
               view->controller().rows().value(0).remainingCents == 80000;
    }));
    // The search left in place no longer matches the changed row, so the filter reads the new cell
    // text rather than a copy from the first load.
    EXPECT_EQ(shown->rowCount(), 0);
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("collections-clear")),
                      Qt::LeftButton);
    ASSERT_EQ(shown->rowCount(), 4);
    // Column 3 is the owed amount: 80000 cents prints as 800,00 MT.
    EXPECT_EQ(shown->index(0, 3).data().toString(), QStringLiteral("800,00 MT"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("800,00")));
    EXPECT_EQ(shown->rowCount(), 1);
}

TEST_F(LoanBookViewsTest, APaymentPostsTheFormValuesForTheLoanAndReloadsBeforeItConfirms) {
    auto* view = show<CollectionsView>();
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    auto* table = view->findChild<DataTable*>(QStringLiteral("collections-table"));
    // Drops the load's requests so that the log checked below holds only what the payment caused.
    road.backend.clearRequests();
    // Row 1 is the first loan's due-today instalment, which owes 100000 cents, so the form's
    // amount is prefilled as 1.000,00.
    auto pay = paintedAction(table, 1, QStringLiteral("collections-row-pay"));
    ASSERT_NE(pay, nullptr);
    pay->click();
    RecordForm* form = recordForm(window.get(), QStringLiteral("Receber pagamento"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(input(form, QStringLiteral("amountCents"))->text(), QStringLiteral("1.000,00"));
    pick(window.get(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
    choose(form, QStringLiteral("method"), QStringLiteral("mpesa"));
    type(form, QStringLiteral("externalReference"), QStringLiteral("MP-77"));
    submit(form);
    ASSERT_NE(waitForVisible<ResultDialog>(window.get()), nullptr);
    // Copied as soon as the result dialog appears, so the log shows what had been requested by
    // then.
    const QList<RecordedRequest> before = road.backend.requests();
    EXPECT_EQ(outcome(window.get()),
              (Outcome{QStringLiteral("Pagamento registado"),
                       QStringLiteral("O recebimento foi confirmado e o saldo actualizado.")}));
    const QList<RecordedRequest> posts =
        road.backend.requestsTo("POST", QStringLiteral("/payments"));
    ASSERT_EQ(posts.size(), 1);
    // The body carries the chosen account id, the prefilled amount back in cents, the method and
    // reference entered, and the loan identifier of the row's case.
    EXPECT_EQ(posts[0].json(), (Json{{"accountId", kAccount},
                                     {"amountCents", 100000},
                                     {"method", "mpesa"},
                                     {"externalReference", "MP-77"},
                                     {"loanId", kLoanA}}));
    // The reload was done before the result showed.
    int listReads = 0;
    // The load's requests were cleared, so a /loans read in this log can only be the reload after
    // the payment.
    for (const RecordedRequest& request : before) {
        listReads += request.path() == QLatin1String("/loans") ? 1 : 0;
    }
    EXPECT_EQ(listReads, 1);
}

// A 409 that says why (a written-off loan owes nothing) is shown with that reason: the
// version-conflict sentence would send the user to refresh, which cannot help.
TEST_F(LoanBookViewsTest, APaymentRefusedWithAReasonShowsThatReason) {
    // Replaces the fixture's successful payment reply before the view exists.
    const Json refusal{{"message", "O crédito não tem valores em dívida."}};
    road.backend.answer("POST", QStringLiteral("/payments"), ScriptedReply::json(refusal, 409));
    auto* view = show<CollectionsView>();
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    auto* table = view->findChild<DataTable*>(QStringLiteral("collections-table"));
    auto pay = paintedAction(table, 1, QStringLiteral("collections-row-pay"));
    ASSERT_NE(pay, nullptr);
    pay->click();
    RecordForm* form = recordForm(window.get(), QStringLiteral("Receber pagamento"));
    ASSERT_NE(form, nullptr);
    pick(window.get(), form, QStringLiteral("accountId"), QStringLiteral("Caixa central"));
    choose(form, QStringLiteral("method"), QStringLiteral("mpesa"));
    submit(form);
    EXPECT_EQ(outcome(window.get()),
              (Outcome{QStringLiteral("Operação não confirmada"),
                       QStringLiteral("O crédito não tem valores em dívida.")}));
    // Exactly one post: the refusal is shown, not retried.
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/payments")), 1);
}

TEST_F(LoanBookViewsTest, AFailedPlanReadIsToldToTheUser) {
    auto* view = show<CollectionsView>();
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    // The second loan's plan turns into a 403 only after the list has loaded. Opening the plan
    // from row 2, that loan's first instalment, then meets the refusal.
    road.backend.answer("GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanB)),
                        ScriptedReply::json(Json{{"message", "Plano indisponível."}}, 403));
    auto* table = view->findChild<DataTable*>(QStringLiteral("collections-table"));
    auto plan = paintedAction(table, 2, QStringLiteral("collections-row-plan"));
    ASSERT_NE(plan, nullptr);
    plan->click();
    const Outcome shown = outcome(window.get());
    EXPECT_EQ(shown.title, QStringLiteral("Plano de prestações indisponível"));
    EXPECT_FALSE(shown.message.isEmpty());
    // No plan dialog opens when its read fails.
    EXPECT_TRUE(window->findChildren<PremiumDialog*>().isEmpty());
}

TEST_F(LoanBookViewsTest, PortfolioFiguresFilterAndContractDialog) {
    auto* view = show<PortfolioView>();
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    // Capital is 1200000 + 0 for the loan without figures + the string 500000 = 1700000 cents.
    // Balance is 800000 + 450000 = 1250000. One overdue loan of two open ones gives 50.0%, and
    // there are 02 open loans.
    EXPECT_EQ(tileValue(view, "portfolio-tile-capital"), QStringLiteral("17.000,00 MT"));
    EXPECT_EQ(tileValue(view, "portfolio-tile-balance"), QStringLiteral("12.500,00 MT"));
    EXPECT_EQ(tileValue(view, "portfolio-tile-overdue"), QStringLiteral("50.0%"));
    EXPECT_EQ(tileValue(view, "portfolio-tile-active"), QStringLiteral("02"));
    auto* table = view->findChild<DataTable*>(QStringLiteral("portfolio-table"));
    EXPECT_EQ(table->view()->model()->rowCount(), 3);
    auto* status = view->findChild<AppDropdownBox*>(QStringLiteral("portfolio-status"));
    // Only the loan without id is settled. It has no client name, so the fallback name lets the
    // search below still match it.
    status->setCurrentIndex(status->findData(PortfolioLoan::settled()));
    EXPECT_EQ(table->view()->model()->rowCount(), 1);
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("portfolio-search"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("cliente")));
    EXPECT_EQ(table->view()->model()->rowCount(), 1);
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("portfolio-clear")),
                      Qt::LeftButton);
    EXPECT_EQ(table->view()->model()->rowCount(), 3);

    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(20);
        EXPECT_TRUE(view->grab().save(
            screenshotPath(QStringLiteral("portfolio_%1.png")
                         .arg(brightness == Brightness::Dark ? QStringLiteral("dark")
                                                             : QStringLiteral("light")))));
    }
    applyAppTheme(appTheme(Brightness::Light));

    // Row 0 is the first loan, and its contract dialog lists all three of its instalments.
    auto open = paintedAction(table, 0, QStringLiteral("portfolio-row-open"));
    ASSERT_NE(open, nullptr);
    open->click();
    auto* dialog = waitForVisible<PremiumDialog>(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<DataTable*>(QStringLiteral("loan-installments-table"));
    ASSERT_EQ(list->model()->rowCount(), 3);
    // Paid instalments too, each with what its row states (none: 0).
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Prestação 1"));
    // Instalment 2's stated "105000.4" prints rounded as 1.050,00 MT.
    EXPECT_EQ(list->model()->index(1, 2).data().toString(), QStringLiteral("1.050,00 MT"));
    EXPECT_EQ(list->model()->index(2, 2).data().toString(), QStringLiteral("0,00 MT"));
    click(dialog, QStringLiteral("loan-installments-close"));
    EXPECT_TRUE(waitUntil([&] { return window->findChildren<PremiumDialog*>().isEmpty(); }));
}

TEST_F(LoanBookViewsTest, AFailedListReadOffersRetryAndKeepsTheFigures) {
    auto* view = show<PortfolioView>();
    ASSERT_TRUE(waitUntil([&] { return !view->controller().loading(); }));
    // An object with no list counts as a failed read, though the request itself answers.
    road.backend.answer("GET", QStringLiteral("/loans"), ScriptedReply::json(Json::object()));
    EXPECT_FALSE(runSync(view->load()));
    auto* table = view->findChild<DataTable*>(QStringLiteral("portfolio-table"));
    EXPECT_TRUE(table->failure());
    // The tiles keep the previous load's two open loans instead of dropping to zero.
    EXPECT_EQ(tileValue(view, "portfolio-tile-active"), QStringLiteral("02"));
}

// Hostile replies on both screens: a figure that cannot be read shows "—" in its cell and in the
// tiles that sum it, a sum past the 64-bit range shows "—"; a missing figure keeps 0,00 MT.
TEST_F(LoanBookViewsTest, HostileFiguresShowADashOnTheTilesAndCells) {
    // The loans carry no status and so count as active. The first loan's figures and instalment
    // are an ordinary 100 cents beside each hostile case.
    const struct {
        Json value; // the second loan's figures and its first instalment's remaining amount
        const char* cell;
        const char* tile;
    } cases[] = {
        {Json("NaN"), "—", "—"},
        {Json("inf"), "—", "—"},
        {Json("1e308"), "—", "—"},
        {Json("abc"), "—", "—"},
        {Json(std::numeric_limits<qint64>::max()), "92.233.720.368.547.758,07 MT", "—"},
    };
    for (const auto& c : cases) {
        road.backend.answer("GET", QStringLiteral("/loans"),
                            data(Json::array({{{"id", kLoanA},
                                               {"client_name", "Zita Cossa"},
                                               {"principal_cents", 100},
                                               {"balance_cents", 100}},
                                              {{"id", kLoanB},
                                               {"client_name", "Hugo Sitoe"},
                                               {"principal_cents", c.value},
                                               {"balance_cents", c.value}}})));
        road.backend.answer(
            "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanA)),
            ScriptedReply::json(Json::array(
                {{{"number", 1}, {"due_date", "2025-03-09"}, {"remaining_cents", 100}}})));
        road.backend.answer(
            "GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoanB)),
            ScriptedReply::json(Json::array(
                {{{"number", 1}, {"due_date", "2025-03-01"}, {"remaining_cents", c.value}}})));

        auto* portfolio = show<PortfolioView>();
        // The memory cache paints the previous case first: wait for this case's own reply.
        ASSERT_TRUE(waitUntil([&] {
            return !portfolio->controller().loading() && !portfolio->controller().refreshing();
        }));
        EXPECT_EQ(tileValue(portfolio, "portfolio-tile-capital"), QString::fromUtf8(c.tile))
            << c.value.dump();
        EXPECT_EQ(tileValue(portfolio, "portfolio-tile-balance"), QString::fromUtf8(c.tile));
        QAbstractItemModel* loans =
            portfolio->findChild<DataTable*>(QStringLiteral("portfolio-table"))->model();
        // Column 1 of row 1 is the second loan's capital cell.
        ASSERT_EQ(loans->rowCount(), 2);
        EXPECT_EQ(loans->index(1, 1).data().toString(), QString::fromUtf8(c.cell));
        delete portfolio;

        auto* collections = show<CollectionsView>();
        ASSERT_TRUE(waitUntil([&] {
            return !collections->controller().loading() && !collections->controller().refreshing();
        }));
        EXPECT_EQ(tileValue(collections, "collections-tile-overdue"), QString::fromUtf8(c.tile))
            << c.value.dump();
        EXPECT_EQ(tileValue(collections, "collections-tile-total"), QString::fromUtf8(c.tile));
        EXPECT_EQ(tileValue(collections, "collections-tile-today"), QStringLiteral("0,00 MT"));
        QAbstractItemModel* open =
            collections->findChild<DataTable*>(QStringLiteral("collections-table"))->model();
        // Both instalments fall due before the load day, the second loan's one earlier, so both
        // cases are overdue and nothing is due today. The hostile case sorts first, so row 0
        // column 3 holds its amount.
        ASSERT_EQ(open->rowCount(), 2) << c.value.dump();
        EXPECT_EQ(open->index(0, 3).data().toString(), QString::fromUtf8(c.cell));
        delete collections;
    }
}

namespace {

// Returns the header titles left to right as the view's shown model reports them.
QStringList headersOf(DataTable* table) {
    QStringList headers;
    QAbstractItemModel* model = table->view()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        headers.append(model->headerData(c, Qt::Horizontal).toString());
    }
    return headers;
}

} // namespace

// Both lists title their columns in capitals and show the client in bold over the contract code,
// which sorting and the search still read.
TEST_F(LoanBookViewsTest, TheClientCellIsTheNameOverTheCodeUnderTitlesInCapitals) {
    auto* collections = show<CollectionsView>();
    ASSERT_TRUE(waitUntil([&] { return !collections->controller().loading(); }));
    auto* table = collections->findChild<DataTable*>(QStringLiteral("collections-table"));
    EXPECT_EQ(headersOf(table),
              (QStringList{"CLIENTE / CONTRATO", "PRESTAÇÃO", "VENCIMENTO", "EM DÍVIDA", "ESTADO",
                           "ACÇÕES"}));
    QAbstractItemModel* shown = table->view()->model();
    // Row 2 is the second loan's first instalment: the display text is the client and the subtitle
    // role carries the contract code.
    EXPECT_EQ(shown->index(2, 0).data().toString(), QStringLiteral("Hugo Sitoe"));
    EXPECT_EQ(shown->index(2, 0).data(DataTable::SubtitleRole).toString(),
              QStringLiteral("CT-102"));
    // The search field carries its label above it, its hint inside.
    auto* label = collections->findChild<QLabel*>(QStringLiteral("collections-search-label"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("Pesquisar cliente ou contrato"));
    auto* search = collections->findChild<QLineEdit*>(QStringLiteral("collections-search"));
    EXPECT_EQ(search->placeholderText(),
              QStringLiteral("Nome, contrato, prestação, estado ou valor"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("ct-102")));
    // The code lives only in the subtitle, yet the search still matches both of that contract's
    // cases.
    EXPECT_EQ(shown->rowCount(), 2);
    EXPECT_EQ(shown->index(0, 0).data().toString(), QStringLiteral("Hugo Sitoe"));

    auto* portfolio = show<PortfolioView>();
    ASSERT_TRUE(waitUntil([&] { return !portfolio->controller().loading(); }));
    table = portfolio->findChild<DataTable*>(QStringLiteral("portfolio-table"));
    EXPECT_EQ(headersOf(table), (QStringList{"CLIENTE / CONTRATO", "CAPITAL", "SALDO POR RECEBER",
                                             "ESTADO", "ACÇÕES"}));
    // Row 0 is the first loan, its cell built the same way as in collections.
    EXPECT_EQ(table->view()->model()->index(0, 0).data().toString(), QStringLiteral("Zita Cossa"));
    EXPECT_EQ(table->view()->model()->index(0, 0).data(DataTable::SubtitleRole).toString(),
              QStringLiteral("CT-101"));
}
