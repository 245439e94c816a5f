/*
 * Tests the reports page and the accounting periods page in two settings. ReportsOverBackendTest
 * composes a session through SessionWorld over a scripted back end, logs a manager in and opens a
 * Workspace on a route: the reports page shows four metric tiles from /reports/portfolio and saves
 * each report download, and the periods screen closes a month by POST and reloads its list.
 * ReportsPageStatesTest builds the pages over a FakeWorkspaceHost with a fake repository to show
 * the failed, empty and busy states and to take screenshots in both themes. Replies must be
 * scripted before start() or load(), since those read at once.
 */
#include "features/reports/presentation/reports_page.h"

#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "kit/data_table.h"
#include "kit/date_picker_field.h"
#include "kit/elided_label.h"
#include "kit/metric_tile.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/reports/application/reports_page_rules.h"
#include "features/reports/presentation/accounting_periods_page.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell_model/application/figures_controller.h"
#include "shell_model/application/route_page_controller.h"
#include "shell_model/application/workspace_controller.h"
#include "shell/presentation/workspace.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_workspace_host.h"
#include "support/screenshots.h"
#include "support/session_world.h"
#include "support/widget_waits.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// The tiles are read in their fixed order: clients, pending requests, outstanding amount and
// overdue amount.
QString tileValue(ReportsPage& page, int index) {
    return page.metricTiles().at(index)->valueView()->text();
}

// The reports and periods pages over a real shell, session and loopback back end.
class ReportsOverBackendTest : public ::testing::Test {
protected:
    // Each download path answers with its own path followed by "-bytes", typed as PDF or CSV, so
    // each saved file can be matched to the request that filled it.
    void SetUp() override {
        world.backend.answer("GET", QStringLiteral("/organization-settings"),
                             ScriptedReply::json(Json{{"data", Json::array()}}));
        world.backend.answer("GET", QStringLiteral("/notifications"),
                             ScriptedReply::json(Json::array()));
        world.backend.answer(
            "GET", QStringLiteral("/reports/portfolio"),
            ScriptedReply::json(
                Json{{"clients", 128}, {"pending_requests", 7}, {"outstanding_cents", 987654321}}));
        for (const ReportDownload& d : reportDownloads()) {
            world.backend.answer("GET", d.path,
                                 ScriptedReply::text(d.path.toUtf8() + "-bytes", 200,
                                                     d.pdf ? "application/pdf" : "text/csv"));
        }
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override {
        // The page is built over the workspace, so it is deleted first; the shared institution
        // settings and theme are then reset for the next test.
        page.reset();
        workspace.reset();
        applyInstitutionSettings(defaultSettings());
        applyAppTheme(appTheme(Brightness::Light));
    }

    // Adds a manager, composes the session stack, logs in synchronously, then opens the workspace
    // on the route and waits for it to settle. Replies that the route reads on opening must be
    // scripted before this call.
    void start(const QString& route) {
        world.addMember(kMemberEmail, kMemberPassword, QStringLiteral("manager"),
                        QStringLiteral("Ana Macuácua"));
        stack = world.compose();
        runSync(stack->service().login(kMemberEmail, kMemberPassword));
        workspace = std::make_unique<Workspace>(
            *stack.session, [](ThemeMode) {}, route);
        ASSERT_TRUE(showExposed(workspace.get(), QSize(1280, 800)));
        ASSERT_TRUE(settled());
    }

    // The wait ends only when the shell's controller is neither loading nor refreshing and the
    // workspace is not busy.
    bool settled() const {
        return waitUntil([&] {
            return !workspace->controller().loading() && !workspace->controller().refreshing() &&
                   !workspace->busy();
        });
    }

    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<QWidget> page;
    QTemporaryDir folder;
};

TEST_F(ReportsOverBackendTest, ShowsTheFiguresAndSavesEachReportUnderItsName) {
    start(QStringLiteral("reports"));
    auto dialogs = std::make_shared<FakeFileDialogs>();
    ScopedFileDialogs installed(dialogs);
    auto* reports = new ReportsPage(*workspace);
    page.reset(reports);
    runSync(reports->controller().load());
    ASSERT_TRUE(showExposed(reports, QSize(1100, 700)));
    EXPECT_EQ(tileValue(*reports, 0), QStringLiteral("128"));
    EXPECT_EQ(tileValue(*reports, 1), QStringLiteral("7"));
    // 987654321 cents show as "9.876.543,21 MT", with dots between thousands and a comma before
    // the cents; overdue, absent from the reply, shows as zero.
    EXPECT_EQ(tileValue(*reports, 2), QStringLiteral("9.876.543,21 MT"));
    EXPECT_EQ(tileValue(*reports, 3), QStringLiteral("0,00 MT"));
    EXPECT_FALSE(reports->findChild<QWidget*>(QStringLiteral("reports-failure"))->isVisible());

    for (const ReportDownload& d : reportDownloads()) {
        SCOPED_TRACE(d.fileName.toStdString());
        const QString target = folder.filePath(d.fileName);
        dialogs->savePath = target;
        // Clearing the request log makes the count below exactly one download per click.
        world.backend.clearRequests();
        ui::click(reports, d.key);
        const auto shown = ui::takeFeedback(15000);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, QStringLiteral("Relatório guardado"));
        EXPECT_EQ(shown->message, QStringLiteral("Relatório guardado em ") + target);
        EXPECT_EQ(world.backend.count("GET", d.path), 1);
        EXPECT_EQ(dialogs->suggestedNames.last(), d.fileName);
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), d.path.toUtf8() + "-bytes");
    }
    // Four reports, one suggested name each.
    EXPECT_EQ(dialogs->suggestedNames.size(), 4);

    // Cancelling the save dialog ends quietly, after the download.
    dialogs->savePath.reset();
    world.backend.clearRequests();
    ui::click(reports, QStringLiteral("report-portfolio-pdf"));
    // The fifth suggested name shows that the dialog was asked; no feedback follows within 300 ms,
    // and the download was still made once.
    ASSERT_TRUE(waitUntil([&] { return dialogs->suggestedNames.size() == 5; }));
    EXPECT_FALSE(ui::takeFeedback(300));
    EXPECT_EQ(world.backend.count("GET", QStringLiteral("/reports/portfolio.pdf")), 1);

    // A refused download says what failed and saves nothing.
    world.backend.answer("GET", QStringLiteral("/reports/central-bank.csv"),
                         ScriptedReply::json(Json{{"message", "Relatório indisponível."}}, 422));
    dialogs->savePath = folder.filePath(QStringLiteral("never.csv"));
    ui::click(reports, QStringLiteral("report-central-bank-csv"));
    const auto failed = ui::takeFeedback(15000);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->title, QStringLiteral("Relatório não gerado"));
    EXPECT_TRUE(failed->message.startsWith(QStringLiteral("Não foi possível gerar o relatório: ")))
        << failed->message.toStdString();
    EXPECT_EQ(dialogs->suggestedNames.size(), 5);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("never.csv"))));
}

TEST_F(ReportsOverBackendTest, ClosingMarchPostsItsPeriodAndTheListReloads) {
    // The route reads the periods as soon as it opens, so this first reply, with one closed
    // February, is scripted before start().
    world.backend.answer(
        "GET", QStringLiteral("/accounting-periods"),
        ScriptedReply::json(Json::array({Json{{"id", "p-1"},
                                              {"period", "2025-02"},
                                              {"status", "closed"},
                                              {"closed_at", "2025-03-02T10:00:00Z"}}})));
    world.backend.answer("POST", QStringLiteral("/accounting-periods/2025-03/close"),
                         ScriptedReply::json(Json{{"period", "2025-03"}}));
    start(QStringLiteral("accounting-periods"));
    // The shell's own screen, which the shell loads with the route and after the write.
    auto* periods = qobject_cast<AccountingPeriodsPage*>(workspace->currentScreen());
    ASSERT_NE(periods, nullptr);
    ASSERT_TRUE(waitUntil([&] { return periods->table()->view()->model()->rowCount() == 1; }));
    // The second list is staged before the close, so only the reload after the write returns two
    // rows.
    world.backend.answer(
        "GET", QStringLiteral("/accounting-periods"),
        ScriptedReply::json(Json::array({Json{{"id", "p-1"}, {"period", "2025-02"}},
                                         Json{{"id", "p-2"}, {"period", "2025-03"}}})));

    const int readsBefore = world.backend.count("GET", QStringLiteral("/accounting-periods"));
    ui::click(periods, QStringLiteral("accounting-period-close"));
    auto* dialog = ui::waitForDialog<AccountingPeriodCloseDialog>(15000);
    ASSERT_NE(dialog, nullptr);
    // It starts on the current month.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("accounting-period-month-text")),
              accountingPeriodMonthText(today));

    // The tile opens the picker, bounded to 2000 .. ten years ahead.
    ui::click(dialog, QStringLiteral("accounting-period-month"));
    auto* picker = ui::waitForDialog<DatePickerDialog>(15000);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(ui::labelText(picker, QStringLiteral("date-picker-help")),
              QStringLiteral("Seleccione o período contabilístico"));
    QCalendarWidget* calendar = picker->calendar();
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(today.year() + 10, 12, 31));
    // A date before the minimum is clamped to 1 January 2000.
    calendar->setSelectedDate(QDate(1999, 12, 31));
    EXPECT_EQ(calendar->selectedDate(), QDate(2000, 1, 1));
    // Any day picks its month: 20 March 2025 gives the text "03/2025" and the first of March as
    // the dialog's month.
    calendar->setSelectedDate(QDate(2025, 3, 20));
    ui::click(picker, QStringLiteral("date-picker-select"));
    ASSERT_TRUE(waitUntil([&] {
        return ui::labelText(dialog, QStringLiteral("accounting-period-month-text")) ==
               QStringLiteral("03/2025");
    }));
    EXPECT_EQ(dialog->month(), QDate(2025, 3, 1));

    ui::click(dialog, QStringLiteral("accounting-period-confirm"));
    const auto shown = ui::takeFeedback(15000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, QStringLiteral("Operação confirmada"));
    // Exactly one POST went to the March close path, with an empty JSON object as its body.
    const auto posted =
        world.backend.requestsTo("POST", QStringLiteral("/accounting-periods/2025-03/close"));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first().json(), Json::object());
    ASSERT_TRUE(waitUntil([&] {
        return world.backend.count("GET", QStringLiteral("/accounting-periods")) > readsBefore;
    }));
    // The reload after the write read the screen's own list again.
    ASSERT_TRUE(waitUntil([&] { return periods->table()->view()->model()->rowCount() == 2; }));

    // Cancelling the dialog sends nothing.
    ASSERT_TRUE(settled());
    ui::click(periods, QStringLiteral("accounting-period-close"));
    dialog = ui::waitForDialog<AccountingPeriodCloseDialog>(15000);
    ASSERT_NE(dialog, nullptr);
    ui::click(dialog, QStringLiteral("accounting-period-cancel"));
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    // The POST count stays at one after the cancel.
    EXPECT_EQ(world.backend.count("POST", QStringLiteral("/accounting-periods/2025-03/close")), 1);
}

// The pages over a shell double, for the states of the controller.
class ReportsPageStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both notification pages and the pending list answer empty, so only the report reads in
        // each test can fail.
        host.repository.reply(QStringLiteral("/notifications?limit=3&offset=0"), Json::array());
        host.repository.reply(QStringLiteral("/notifications?limit=100&offset=0"), Json::array());
        host.repository.setPending({});
    }
    // A manager user on the reports route.
    FakeWorkspaceHost host{Json{{"id", "u-1"}, {"role", "manager"}}, QStringLiteral("reports")};
};

// A failed portfolio read shows its message and hides the metrics rather than show zeros. A retry
// that returns only clients shows 5 in the first tile.
TEST_F(ReportsPageStatesTest, AFailedReadShowsTheFailureAndRetriesNeverZeros) {
    host.repository.fail(QStringLiteral("/reports/portfolio"), QStringLiteral("Sem ligação."));
    ReportsPage page(host);
    runSync(page.controller().load());
    ASSERT_TRUE(showExposed(&page, QSize(1000, 600)));
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("reports-failure"))->isVisible());
    EXPECT_EQ(ui::labelText(&page, QStringLiteral("reports-failure-text")),
              QStringLiteral("Sem ligação."));
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("reports-metrics"))->isVisible());

    host.repository.reply(QStringLiteral("/reports/portfolio"), Json{{"clients", 5}});
    ui::click(&page, QStringLiteral("reports-retry"));
    ASSERT_TRUE(waitUntil(
        [&] { return page.findChild<QWidget*>(QStringLiteral("reports-metrics"))->isVisible(); }));
    EXPECT_FALSE(page.findChild<QWidget*>(QStringLiteral("reports-failure"))->isVisible());
    EXPECT_EQ(tileValue(page, 0), QStringLiteral("5"));
}

// An empty list shows the table's empty text, and a busy host disables the close button. A failure
// then hides the empty text in favour of the table's failure view, and retryRequested reloads the
// list.
TEST_F(ReportsPageStatesTest, PeriodsPageEmptyFailedAndBusyStates) {
    host.repository.reply(QStringLiteral("/accounting-periods"), Json::array());
    AccountingPeriodsPage page(host);
    runSync(page.controller().load());
    ASSERT_TRUE(showExposed(&page, QSize(1000, 600)));
    EXPECT_TRUE(page.closeButton()->isEnabled());
    EXPECT_EQ(page.closeButton()->text(), QStringLiteral("Encerrar período"));
    auto* empty = page.findChild<QLabel*>(QStringLiteral("data-table-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Nenhum período encerrado."));

    host.setBusy(true);
    EXPECT_FALSE(page.closeButton()->isEnabled());
    host.setBusy(false);

    host.repository.fail(QStringLiteral("/accounting-periods"),
                         QStringLiteral("Serviço indisponível."), 503);
    runSync(page.controller().load());
    ASSERT_EQ(page.table()->failure(), QStringLiteral("Serviço indisponível."));
    // A failure never looks like an empty list.
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(page.findChild<QWidget*>(QStringLiteral("data-table-failure"))->isVisible());
    host.repository.reply(QStringLiteral("/accounting-periods"),
                          Json::array({Json{{"period", "2025-01"}, {"status", "closed"}}}));
    // The retry signal is emitted directly, reloading in place of a click on the failure's button.
    emit page.table()->retryRequested();
    ASSERT_TRUE(waitUntil([&] { return !page.table()->failure(); }));
    EXPECT_EQ(page.table()->view()->model()->rowCount(), 1);
}

// Large figures are shot in both themes, each theme with a fresh page and with the period dialog
// opened and then cancelled.
TEST_F(ReportsPageStatesTest, Screenshots) {
    host.repository.reply(QStringLiteral("/reports/portfolio"),
                          Json{{"clients", 1284},
                               {"pending_requests", 37},
                               {"outstanding_cents", 4598712345},
                               {"overdue_cents", 18765400}});
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        ReportsPage page(host);
        runSync(page.controller().load());
        ASSERT_TRUE(showExposed(&page, QSize(1100, 560)));
        pumpEvents(30);
        const QString suffix =
            brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(
            page.grab().save(screenshotPath(QStringLiteral("reports_page_%1.png").arg(suffix))));
        // The dialog runs detached, so the test can grab it while it waits for an answer.
        detached(chooseAccountingPeriod(DialogContext(&page)), QStringLiteral("period"));
        auto* dialog = ui::waitForDialog<AccountingPeriodCloseDialog>(15000);
        ASSERT_NE(dialog, nullptr);
        pumpEvents(30);
        EXPECT_TRUE(dialog->grab().save(
            screenshotPath(QStringLiteral("accounting_period_dialog_%1.png").arg(suffix))));
        ui::click(dialog, QStringLiteral("accounting-period-cancel"));
        ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    }
    // Left in the light theme for the tests that follow.
    applyAppTheme(appTheme(Brightness::Light));
}

} // namespace
