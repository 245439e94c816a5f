/*
 * Tests the risk centre view against a scripted back end with the clock pinned. They cover paging
 * and filtering of risk-score rows, the priority chip, the empty state, the summary cards chosen
 * by currency, the card layout for a large sum, the analysis dialog leading to an override
 * decision, and failed decisions. They also check that the decision needs both a client and a
 * deciding role, test the client history panel, and take screenshots in both themes. Each test
 * first builds a view through the fixture's show(), which parents it to one window and counts the
 * reloads it asks for; it then drives widgets found by object name and checks labels, the pager
 * and the requests the back end received.
 */
#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "kit/data_table.h"
#include "kit/pager.h"
#include "kit/premium_dialog.h"
#include "kit/result_dialog.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "features/risk/presentation/client_history_panel.h"
#include "features/risk/presentation/risk_center_view.h"
#include "features/risk/presentation/risk_override_dialog.h"
#include "support/painted_actions.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

#include <gtest/gtest.h>

using namespace credit_dialogs;

namespace {

// Rows with delays 0..22 days, balances 1.000,00 each.
QList<Json> scoreRows(int count) {
    // Row i gets client c-i, contract CT-i, score 600 + i and i days past due. Highest-delay-first
    // order therefore puts the row built last first and "Cliente 0" last.
    QList<Json> rows;
    for (int i = 0; i < count; ++i) {
        // 100000 cents is 1.000,00 once shown, so any sum over n rows is n × 1.000,00.
        rows.append(Json{{"client_id", ss(QStringLiteral("c-%1").arg(i))},
                         {"client_name", ss(QStringLiteral("Cliente %1").arg(i))},
                         {"loan_id", ss(QStringLiteral("CT-%1").arg(i))},
                         {"balance_cents", 100000},
                         {"days_past_due", i},
                         {"band", "B"},
                         {"score", 600 + i}});
    }
    return rows;
}

QString text(QWidget* scope, const QString& name) {
    auto* label = scope->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

class RiskCentreViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This is set before the road starts, so every test begins from the same reading mode.
        setHasCachedReads(false);
        // A fixed instant keeps any output that depends on today's date the same on every run.
        Clock::pin(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        // The timeout must be in place before start() for the road to use it.
        road.timeout = kAnsweredDeadline;
        road.start();
        // This is the default summary reply. It carries no currencies, so the cards fall back to
        // the loaded rows. A test may script a different reply before calling show().
        road.backend.answer("GET", QStringLiteral("/dashboard"),
                            ScriptedReply::json(Json{{"clients", 3}}));
        // The window parents every view, so destroying it in TearDown also destroys the view and
        // any dialogs opened on it.
        window = std::make_unique<QWidget>();
        window->resize(1280, 900);
    }
    void TearDown() override {
        // Widgets go first, while the clock is still pinned, and only then is the clock released.
        window.reset();
        Clock::reset();
    }

    // The reload callback only counts, returning a task that has already finished. Tests read
    // `reloads` to learn whether the view asked for fresh data, for example after a saved
    // decision. canDecide defaults to true, the role that may decide.
    RiskCenterView* show(QList<Json> rows, bool canDecide = true) {
        auto* view = new RiskCenterView(
            std::move(rows), *road.repository,
            [this]() -> QCoro::Task<> {
                ++reloads;
                return nothingToDo();
            },
            canDecide, window.get());
        view->resize(1240, 880);
        window->show();
        view->show();
        return view;
    }
    // A coroutine that completes at once, so the callback has a real task to return.
    static QCoro::Task<> nothingToDo() { co_return; }

    Road road;
    std::unique_ptr<QWidget> window;
    int reloads = 0;
};

} // namespace

// With ten rows a page, 23 rows make ceil(23 / 10) = 3 pages. The third page holds 23 − 20 = 3
// rows, ending with the lowest delay.
TEST_F(RiskCentreViewTest, TwentyThreeRowsPageByTenAndFiltersReturnToTheFirstPage) {
    RiskCenterView* view = show(scoreRows(23));
    auto* pager = view->findChild<Pager*>(QStringLiteral("risk-pager"));
    EXPECT_EQ(pager->pageText(), QStringLiteral("1 / 3"));
    EXPECT_EQ(text(view, QStringLiteral("risk-results")),
              QString::fromUtf8("23 resultados · ordenados por maior atraso"));
    // Highest delay first.
    EXPECT_EQ(readText(view->visible().first(), "client_name"), QStringLiteral("Cliente 22"));
    // Two clicks from the first page reach the last one, where only "previous" stays enabled.
    QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
    QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
    EXPECT_EQ(pager->pageText(), QStringLiteral("3 / 3"));
    ASSERT_EQ(view->visible().size(), 3);
    EXPECT_EQ(readText(view->visible().last(), "client_name"), QStringLiteral("Cliente 0"));
    EXPECT_FALSE(pager->nextButton()->isEnabled());
    EXPECT_TRUE(pager->previousButton()->isEnabled());

    auto* search = view->findChild<QLineEdit*>(QStringLiteral("risk-search"));
    ASSERT_TRUE(clickToFocus(search));
    // Typing into the search sends the pager back to page 1. Three pages remain, so the word still
    // matches enough rows.
    ASSERT_TRUE(typeText(search, QStringLiteral("cliente")));
    EXPECT_EQ(pager->pageText(), QStringLiteral("1 / 3"));

    QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
    auto* band = view->findChild<QComboBox*>(QStringLiteral("risk-band"));
    // The band "1–30 dias" drops the row with 0 days: 22 rows, still ceil(22 / 10) = 3 pages,
    // again from page 1.
    band->setCurrentIndex(2); // "1–30 dias"
    EXPECT_EQ(view->filtered().size(), 22);
    EXPECT_EQ(pager->pageText(), QStringLiteral("1 / 3"));

    QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
    // New rows 0..21 go through the same band filter, which again drops row 0, giving 21. The page
    // also returns to the first.
    view->setRows(scoreRows(22));
    EXPECT_EQ(pager->pageText(), QStringLiteral("1 / 3"));
    // The filters stay across new rows.
    EXPECT_EQ(view->filtered().size(), 21);
    // Clearing empties the search and the band, so all 22 rows are back.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("risk-clear")), Qt::LeftButton);
    EXPECT_EQ(view->filtered().size(), 22);
    EXPECT_TRUE(search->text().isEmpty());
}

// "Apenas prioritários" is a chip: a checkable button reached with Tab and toggled with Space
// as with the mouse; the filter follows it and "Limpar filtros" releases it. Under each client
// the table shows the contract's code, else its identifier.
TEST_F(RiskCentreViewTest, ThePriorityChipFiltersAndTheTableShowsTheContractCode) {
    // Row 0 gets a long loan identifier plus a contract number. Row 1 becomes the only row with 45
    // days late, while the other two stay at 0 and 2 days.
    QList<Json> rows = scoreRows(3);
    rows[0]["loan_id"] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    rows[0]["contract_number"] = "CT-2026/0007";
    rows[1]["days_past_due"] = 45;
    RiskCenterView* view = show(rows);
    auto* chip = view->findChild<QPushButton*>(QStringLiteral("risk-priority"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), QStringLiteral("Apenas prioritários"));
    EXPECT_TRUE(chip->isCheckable());
    // The chip's "kind" property switches from "outlined" to "filled" as it is checked, which
    // gives it its look.
    EXPECT_EQ(chip->property("kind").toString(), QStringLiteral("outlined"));
    EXPECT_NE(chip->focusPolicy() & Qt::TabFocus, 0);

    auto* band = view->findChild<QComboBox*>(QStringLiteral("risk-band"));
    // The chip must come right after the band box in the tab order, so one Tab from the box lands
    // on it.
    band->setFocus();
    ASSERT_TRUE(waitUntil([&] { return band->hasFocus(); }));
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chip);
    // Space toggles the focused chip just as a click would. Only the 45-day row passes the
    // priority filter.
    pressKey(Qt::Key_Space);
    EXPECT_TRUE(chip->isChecked());
    EXPECT_EQ(chip->property("kind").toString(), QStringLiteral("filled"));
    ASSERT_EQ(view->filtered().size(), 1);
    EXPECT_EQ(readText(view->filtered().first(), "client_name"), QStringLiteral("Cliente 1"));

    // "Limpar filtros" must also uncheck the chip, not only clear the rows' filter.
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("risk-clear")), Qt::LeftButton);
    EXPECT_FALSE(chip->isChecked());
    EXPECT_EQ(view->filtered().size(), 3);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(view->filtered().size(), 1);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(view->filtered().size(), 3);

    // Sorted by delay, the table lists row 1 (45 days, CT-1), row 2 (2 days, CT-2), then row 0 (0
    // days). Row 0's subtitle shows its contract number instead of its loan identifier.
    QAbstractItemModel* model = view->findChild<DataTable*>(QStringLiteral("risk-table"))->model();
    QStringList contracts;
    for (int row = 0; row < model->rowCount(); ++row) {
        contracts.append(model->index(row, 0).data(DataTable::SubtitleRole).toString());
    }
    EXPECT_EQ(contracts, (QStringList{QStringLiteral("CT-1"), QStringLiteral("CT-2"),
                                      QStringLiteral("CT-2026/0007")}));
}

TEST_F(RiskCentreViewTest, NoRowsShowDashesEmptyBarsAndNoPages) {
    // An empty list makes the first three cards show a dash instead of a computed value, while the
    // count card shows 0.
    RiskCenterView* view = show({});
    EXPECT_EQ(text(view, QStringLiteral("risk-portfolio-heading")),
              QStringLiteral("Monitorização interna"));
    EXPECT_TRUE(text(view, QStringLiteral("risk-portfolio-text"))
                    .startsWith(QStringLiteral("Indicadores dos 0 registos carregados")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(view, QStringLiteral("risk-card-value-%1").arg(i)), QString::fromUtf8("—"));
    }
    EXPECT_EQ(text(view, QStringLiteral("risk-card-value-3")), QStringLiteral("0"));
    EXPECT_EQ(text(view, QStringLiteral("risk-empty")),
              QString::fromUtf8("Sem avaliações de risco disponíveis"));
    auto* pager = view->findChild<Pager*>(QStringLiteral("risk-pager"));
    // With no rows there are no pages, so the pager reads "0 / 0" with both buttons disabled.
    EXPECT_EQ(pager->pageText(), QStringLiteral("0 / 0"));
    EXPECT_FALSE(pager->previousButton()->isEnabled());
    EXPECT_FALSE(pager->nextButton()->isEnabled());
    // The summary read once at start.
    EXPECT_TRUE(
        waitUntil([&] { return road.backend.count("GET", QStringLiteral("/dashboard")) == 1; }));
}

TEST_F(RiskCentreViewTest, TheSummaryOfTheInstitutionsCurrencyDecidesTheCards) {
    // The summary holds two currencies. The cards must take the MZN entry and ignore the much
    // larger USD one.
    road.backend.answer(
        "GET", QStringLiteral("/dashboard"),
        ScriptedReply::json(Json{{"currencies", Json::array({{{"currency", "MZN"},
                                                              {"outstandingCents", 400000},
                                                              {"par30Cents", 100000},
                                                              {"par90Cents", 0}},
                                                             {{"currency", "USD"},
                                                              {"outstandingCents", 99900000},
                                                              {"par30Cents", 99900000}}})}}));
    // A row flagged as demo switches the portfolio heading to the demonstration text.
    Json demo = scoreRows(1).first();
    demo["demo"] = true;
    RiskCenterView* view = show({demo});
    ASSERT_TRUE(waitUntil([&] { return view->summary().has_value(); }));
    // From the MZN entry: 400000 cents shows as 4.000,00 MT, and 100000 / 400000 overdue past 30
    // days shows as 25,0%.
    EXPECT_EQ(text(view, QStringLiteral("risk-card-value-0")), QString::fromUtf8("4.000,00 MT"));
    EXPECT_EQ(text(view, QStringLiteral("risk-card-value-1")), QStringLiteral("25,0%"));
    // The note appears because the summary holds more than the one currency shown.
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("risk-currency-note"))->isVisible());
    EXPECT_EQ(text(view, QStringLiteral("risk-portfolio-heading")),
              QString::fromUtf8("Ambiente de demonstração · dados fictícios"));
}

// A sum of millions stays on one line in its card at the usual width: broken at its thousands
// point it read as two numbers ("1." over "008.761,95 MT").
TEST_F(RiskCentreViewTest, ALargeSumShowsWholeOnOneLine) {
    // Row 0 carries 100876195 − 27 × 100000 cents, and the other 27 rows carry 100000 each. The
    // default summary has no currencies, so the card sums the rows to exactly 100876195 cents,
    // shown as 1.008.761,95 MT.
    QList<Json> rows = scoreRows(28);
    for (int i = 0; i < rows.size(); ++i) {
        rows[i]["balance_cents"] = i == 0 ? 100876195 - 27 * 100000 : 100000;
    }
    RiskCenterView* view = show(rows);
    // The view is narrowed after show() so the card is laid out again at the narrower width before
    // it is checked.
    view->resize(1000, 880);
    auto* value = view->findChild<QLabel*>(QStringLiteral("risk-card-value-0"));
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(waitUntil([&] { return value->text() == QString::fromUtf8("1.008.761,95 MT"); }))
        << value->text().toStdString();
    // Pending layout events are pumped before measuring, so the label's size reflects the final
    // layout.
    pumpEvents(5);
    const QFontMetrics metrics(value->font());
    // Less than two line heights means the text never wrapped. A width at least the text's advance
    // means it was not cut short either.
    EXPECT_LT(value->height(), 2 * metrics.height()) << "the sum wraps";
    EXPECT_GE(value->width(), metrics.horizontalAdvance(value->text()));
}

TEST_F(RiskCentreViewTest, TheAnalysisShowsTheExplanationAndLeadsToTheDecision) {
    // The explanation is scripted only for c-5. That is the first table row, since six rows sorted
    // by delay put 5 days on top.
    road.backend.answer("GET", QStringLiteral("/risk-scores/c-5/explain"),
                        ScriptedReply::json(Json{{"effectiveDecision", "approve"},
                                                 {"overdue", {{"overdue_cents", 150000}}}}));
    road.backend.answer("POST", QStringLiteral("/risk-overrides"),
                        ScriptedReply::json(Json{{"id", "o-1"}}));
    RiskCenterView* view = show(scoreRows(6));
    auto* table = view->findChild<DataTable*>(QStringLiteral("risk-table"));
    // The details action is drawn inside the table cell, so it is reached through the
    // painted-action helper, not as a child widget.
    auto open = paintedAction(table, 0, QStringLiteral("risk-row-details"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->toolTip(), QStringLiteral("Ver análise de risco"));
    open->click();
    auto* analysis = waitForVisible<PremiumDialog>(window.get());
    ASSERT_NE(analysis, nullptr);
    QStringList shown;
    for (QLabel* label : analysis->findChildren<QLabel*>()) {
        shown.append(label->text());
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Empréstimos activos")));
    // The scripted 150000 overdue cents must appear formatted as 1.500,00 MT in the dialog.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("1.500,00 MT")));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("0,00 MT")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Contactar cliente e confirmar regularização")));

    click(analysis, QStringLiteral("risk-analysis-decide"));
    auto* decision = waitForVisible<RiskOverrideDialog>(window.get());
    ASSERT_NE(decision, nullptr);
    auto* box = decision->findChild<QComboBox*>(QStringLiteral("risk-override-decision"));
    // Index 1 of the decision box is sent as "reject", as the request body checked below shows.
    box->setCurrentIndex(1);
    auto* reason = decision->findChild<QPlainTextEdit*>(QStringLiteral("risk-override-reason"));
    ASSERT_TRUE(clickToFocus(reason));
    // After trimming, "  ok " leaves just "ok".
    ASSERT_TRUE(typeText(reason, QStringLiteral("  ok ")));
    // Two characters after trimming: refused in the dialog, which stays open; nothing is sent.
    click(decision, QStringLiteral("risk-override-save"));
    auto* error = decision->findChild<QLabel*>(QStringLiteral("risk-override-reason-error"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), RiskOverrideDialog::shortReasonMessage());
    EXPECT_TRUE(decision->isVisible());
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/risk-overrides")), 0);

    // The typed "k" is appended, so the trimmed reason becomes "ok k", which is long enough.
    ASSERT_TRUE(typeText(reason, QStringLiteral("k")));
    decision->findChild<QLineEdit*>(QStringLiteral("risk-override-expiry"))
        ->setText(QStringLiteral("31/12/2026"));
    click(decision, QStringLiteral("risk-override-save"));
    EXPECT_EQ(outcome(window.get()),
              (Outcome{QStringLiteral("Decisão de risco guardada"),
                       QStringLiteral("A decisão excepcional foi registada com auditoria.")}));
    const auto posts = road.backend.requestsTo("POST", QStringLiteral("/risk-overrides"));
    ASSERT_EQ(posts.size(), 1);
    // The body has exactly four members, in this order, with the reason trimmed.
    EXPECT_EQ(dumpJson(posts.first().json()),
              QByteArray(R"({"clientId":"c-5","decision":"reject","reason":"ok k",)"
                         R"("expiresAt":"2026-12-31T23:59:59Z"})"));
    // A saved decision asks the view to reload once.
    EXPECT_EQ(reloads, 1);
}

TEST_F(RiskCentreViewTest, ADecisionWithoutExpirySendsThreeMembersAndAFailureIsReported) {
    // The server refuses with 403. The view shows its own permission message instead of the
    // server's text.
    road.backend.answer("POST", QStringLiteral("/risk-overrides"),
                        ScriptedReply::json(Json{{"message", "Sem permissão"}}, 403));
    RiskCenterView* view = show(scoreRows(1));
    // The decision is started directly for a row and left running while the test fills in the
    // dialog.
    detached(view->override(scoreRows(1).first()), QStringLiteral("test decision"));
    auto* decision = waitForVisible<RiskOverrideDialog>(window.get());
    ASSERT_NE(decision, nullptr);
    auto* reason = decision->findChild<QPlainTextEdit*>(QStringLiteral("risk-override-reason"));
    ASSERT_TRUE(clickToFocus(reason));
    ASSERT_TRUE(typeText(reason, QStringLiteral("Garantia")));
    click(decision, QStringLiteral("risk-override-save"));
    EXPECT_EQ(outcome(window.get()),
              (Outcome{QStringLiteral("Decisão não guardada"),
                       QStringLiteral("Não possui permissão para realizar esta operação.")}));
    const auto posts = road.backend.requestsTo("POST", QStringLiteral("/risk-overrides"));
    ASSERT_EQ(posts.size(), 1);
    // With no expiry typed, no expiresAt member is sent. The untouched decision box sends
    // "approve".
    EXPECT_EQ(dumpJson(posts.first().json()),
              QByteArray(R"({"clientId":"c-0","decision":"approve","reason":"Garantia"})"));
    // A failed save must not ask for a reload.
    EXPECT_EQ(reloads, 0);
}

// The decision is offered only for a row that names its client, and only to a role that may
// decide.
TEST_F(RiskCentreViewTest, TheDecisionIsOfferedOnlyWithAClientAndARoleThatDecides) {
    // The row has no client_id, so neither the explanation read nor the decision is offered.
    RiskCenterView* view = show({Json{{"client_name", "Sem id"}, {"days_past_due", 3}}});
    detached(view->details(view->rows().first()), QStringLiteral("test analysis"));
    auto* analysis = waitForVisible<PremiumDialog>(window.get());
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->findChild<QPushButton*>(QStringLiteral("risk-analysis-decide")), nullptr);
    click(analysis, QStringLiteral("risk-analysis-close"));
    ASSERT_TRUE(waitUntil([&] { return window->findChildren<PremiumDialog*>().isEmpty(); }));
    // The only request so far is the summary, so the dialog opened without reading an explanation.
    EXPECT_EQ(road.backend.requests().size(), 1); // the summary alone: no explanation read
    // This view is deleted before the second one is shown, so the searches below find only the new
    // view's dialogs.
    delete view;

    // The second view gets canDecide false, a role that may read but not decide.
    RiskCenterView* reader = show(scoreRows(1), false);
    detached(reader->details(reader->rows().first()), QStringLiteral("test analysis"));
    analysis = waitForVisible<PremiumDialog>(window.get());
    ASSERT_NE(analysis, nullptr);
    EXPECT_EQ(analysis->findChild<QPushButton*>(QStringLiteral("risk-analysis-decide")), nullptr);
    click(analysis, QStringLiteral("risk-analysis-close"));
    ASSERT_TRUE(waitUntil([&] { return window->findChildren<PremiumDialog*>().isEmpty(); }));
    // Even when called directly, override() opens no dialog for this role. runSync waits for it to
    // finish before the check.
    runSync(reader->override(reader->rows().first()));
    EXPECT_TRUE(window->findChildren<RiskOverrideDialog*>().isEmpty());
}

TEST_F(RiskCentreViewTest, TheClientHistoryReadsFiltersAndSaysWhenTheServerLacksIt) {
    // A 404 on the client list is reported as the server lacking this report, with a hint to
    // publish the new back end.
    road.backend.answer("GET", QStringLiteral("/risk/clients"),
                        ScriptedReply::json(Json{{"message", "Not Found"}}, 404));
    RiskCenterView* view = show(scoreRows(3));
    view->findChild<QTabBar*>(QStringLiteral("risk-mode"))->setCurrentIndex(1);
    ASSERT_TRUE(view->showingHistory());
    ClientHistoryPanel* panel = view->history();
    auto* failure = panel->findChild<QWidget*>(QStringLiteral("risk-history-failure"));
    ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); }));
    EXPECT_EQ(text(panel, QStringLiteral("risk-history-failure-text")),
              QString::fromUtf8("Não foi possível carregar o histórico de clientes."));
    EXPECT_EQ(text(panel, QStringLiteral("risk-history-failure-detail")),
              QString::fromUtf8("O servidor ainda não tem este relatório. Publique a versão nova "
                                "do backend."));

    // This reply is scripted before retrying. It holds a client with a class and a code, one with
    // neither an identifier nor a class, and one with the class "good".
    road.backend.answer("GET", QStringLiteral("/risk/clients"),
                        ScriptedReply::json(Json::array(
                            {{{"clientId", "a"},
                              {"name", "Ana"},
                              {"code", "CL-AB"},
                              {"riskClass", "watch"},
                              {"label", "Em observação"}},
                             {{"name", "Sem classe"}},
                             {{"clientId", "b"}, {"name", "Bento"}, {"riskClass", "good"}}})));
    click(panel, QStringLiteral("risk-history-retry"));
    ASSERT_TRUE(waitUntil([&] { return panel->rows().has_value(); }));
    EXPECT_FALSE(failure->isVisible());
    auto* chips = panel->findChild<QTabBar*>(QStringLiteral("risk-history-classes"));
    // The first tab counts all three clients. The tab at index 3 counts the one "watch" client
    // under its shown name, "Atenção".
    EXPECT_EQ(chips->tabText(0), QStringLiteral("Todos (3)"));
    EXPECT_EQ(chips->tabText(3), QString::fromUtf8("Atenção (1)"));
    chips->setCurrentIndex(3);
    ASSERT_EQ(panel->shown().size(), 1);
    // The row shows the label sent by the server rather than the tab's name.
    EXPECT_EQ(panel->shown().first().classLabel(), QString::fromUtf8("Em observação"));
    chips->setCurrentIndex(1);
    // No loaded client falls in the class at index 1, so the panel shows its empty notice.
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("risk-history-none"))->isVisible());
    chips->setCurrentIndex(0);
    auto* search = panel->findChild<QLineEdit*>(QStringLiteral("risk-history-search"));
    ASSERT_TRUE(clickToFocus(search));
    // Lowercase "cl-ab" still finds the client whose code is "CL-AB".
    ASSERT_TRUE(typeText(search, QStringLiteral("cl-ab")));
    ASSERT_EQ(panel->shown().size(), 1);
    search->clear();
    // A client without an identifier offers no decision.
    DataTable* table = panel->table();
    // Once the search is cleared, row 0 is Ana, who has an identifier, and row 1 is the client
    // without one.
    EXPECT_NE(paintedAction(table, 0, QStringLiteral("risk-history-decide")), nullptr);
    EXPECT_EQ(paintedAction(table, 1, QStringLiteral("risk-history-decide")), nullptr);
    paintedAction(table, 0, QStringLiteral("risk-history-decide"))->click();
    auto* decision = waitForVisible<RiskOverrideDialog>(window.get());
    ASSERT_NE(decision, nullptr);
    // Cancelling closes the dialog without posting anything.
    click(decision, QStringLiteral("risk-override-cancel"));
    ASSERT_TRUE(waitUntil([&] { return window->findChildren<RiskOverrideDialog*>().isEmpty(); }));
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/risk-overrides")), 0);

    // Leaving the mode discards the panel; coming back reads again.
    view->findChild<QTabBar*>(QStringLiteral("risk-mode"))->setCurrentIndex(0);
    EXPECT_FALSE(view->showingHistory());
    view->findChild<QTabBar*>(QStringLiteral("risk-mode"))->setCurrentIndex(1);
    // Three reads in all: the first 404, the retry, and the fresh read after returning to the
    // mode.
    ASSERT_TRUE(
        waitUntil([&] { return road.backend.count("GET", QStringLiteral("/risk/clients")) == 3; }));
}

TEST_F(RiskCentreViewTest, Screenshots) {
    // The restructured row copies row 0 apart from its flag, so two rows share client c-0.
    Json restructured = scoreRows(1).first();
    restructured["restructured"] = true;
    QList<Json> rows = scoreRows(12);
    rows[3]["days_past_due"] = 45;
    rows[4]["days_past_due"] = 120;
    // One row loses its delay field entirely, so the screenshots include a row without one.
    rows[5].erase("days_past_due");
    // Identifiers as the back end gives them, with the codes a person reads.
    rows[4]["client_id"] = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    rows[4]["client_code"] = "CL-0042";
    rows[4]["loan_id"] = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d";
    rows[4]["contract_number"] = "CT-2026/0007";
    rows[4]["assessed_at"] = "2026-12-17T06:00:00Z";
    rows[4]["officer_name"] = "Hugo Sitoe";
    rows.append(restructured);
    road.backend.answer("GET", QStringLiteral("/risk/clients"),
                        ScriptedReply::json(Json::array(
                            {{{"clientId", "a"},
                              {"name", "Ana Mussa"},
                              {"code", "CL-001"},
                              {"riskClass", "watch"},
                              {"score", 64},
                              {"loans", 3},
                              {"settledLoans", 2},
                              {"maxDaysLate", 40},
                              {"currentDaysOverdue", 12},
                              {"currentOverdueCents", 150000},
                              {"reasons", Json::array({"Atraso recente", "Reestruturação"})}},
                             {{"clientId", "b"},
                              {"name", "Bento Sitoe"},
                              {"code", "CL-002"},
                              {"riskClass", "good"},
                              {"score", 91},
                              {"loans", 2},
                              {"settledLoans", 2}}})));
    RiskCenterView* view = show(rows);
    // A tall view and window let the portfolio fit in one image.
    view->resize(1240, 1900);
    window->resize(1280, 1950);
    auto* table = view->findChild<DataTable*>(QStringLiteral("risk-table"));
    // The grab waits until the table is visible and its first row has a height, so the image is
    // not of an empty layout.
    ASSERT_TRUE(
        waitUntil([&] { return table->view()->isVisible() && table->view()->rowHeight(0) > 0; }));
    const auto shoot = [&](const QString& name) {
        // Each image is taken in light and then dark. The theme returns to light afterwards, so
        // later steps start from it.
        for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
            applyAppTheme(appTheme(brightness));
            pumpEvents(20);
            EXPECT_TRUE(view->grab().save(screenshotPath(
                name + (brightness == Brightness::Dark ? QStringLiteral("_dark.png")
                                                       : QStringLiteral("_light.png")))));
        }
        applyAppTheme(appTheme(Brightness::Light));
    };
    shoot(QStringLiteral("risk_centre_portfolio"));
    // The exposures with the priority chip on.
    auto* chip = view->findChild<QPushButton*>(QStringLiteral("risk-priority"));
    chip->click();
    ASSERT_TRUE(chip->isChecked());
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(20);
        // With the chip on, only the loans panel is grabbed.
        EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("risk-loans-panel"))
                        ->grab()
                        .save(screenshotPath(QStringLiteral("risk_centre_priority_") +
                                             (brightness == Brightness::Dark
                                                  ? QStringLiteral("dark.png")
                                                  : QStringLiteral("light.png")))));
    }
    applyAppTheme(appTheme(Brightness::Light));
    // This second click turns the chip off again before the history screenshots.
    chip->click();

    view->findChild<QTabBar*>(QStringLiteral("risk-mode"))->setCurrentIndex(1);
    // The grab waits until the history rows have loaded and the table is visible.
    ASSERT_TRUE(waitUntil([&] {
        return view->history()->rows().has_value() && view->history()->table()->isVisible();
    }));
    view->resize(1240, 700);
    shoot(QStringLiteral("risk_centre_history"));
    view->findChild<QTabBar*>(QStringLiteral("risk-mode"))->setCurrentIndex(0);

    // The dialog takes the theme it opens in.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(20);
        // Each pass opens a new dialog after its theme is applied, since the dialog takes the
        // theme it opens in.
        detached(view->details(rows.at(4)), QStringLiteral("test analysis"));
        auto* analysis = waitForVisible<PremiumDialog>(window.get());
        ASSERT_NE(analysis, nullptr);
        pumpEvents(50);
        EXPECT_TRUE(analysis->grab().save(
            screenshotPath(QStringLiteral("risk_analysis_") +
                           (brightness == Brightness::Dark ? QStringLiteral("dark.png")
                                                           : QStringLiteral("light.png")))));
        click(analysis, QStringLiteral("risk-analysis-close"));
        // Waiting until the dialog is gone keeps the next pass from finding this one instead of
        // the new dialog.
        ASSERT_TRUE(waitUntil([&] { return window->findChildren<PremiumDialog*>().isEmpty(); }));
    }
}
