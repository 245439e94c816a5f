/*
 * Drives an AuditLogsView against a scripted back end and checks what it shows and exports. Each
 * test pins the clock, serves the users list and the audit events generated by auditEvents, and
 * builds the view inside one host window. Tests then wait on the controller's rows, read its tiles
 * and labels by object name, and act through the dropdowns, the search field, the pager and the
 * buttons. File dialogs are faked, so exports go to a known path that the test reads back.
 */
#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "kit/app_dropdown.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/metric_tile.h"
#include "kit/pager.h"
#include "kit/premium_dialog.h"
#include "features/audit/application/audit_logs_controller.h"
#include "features/audit/audit_support.h"
#include "features/audit/presentation/audit_logs_view.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "support/fake_file_dialogs.h"
#include "support/painted_actions.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace credit_dialogs;

namespace {

QString label(QWidget* scope, const QString& name) {
    auto* found = scope->findChild<QLabel*>(name);
    return found ? found->text() : QStringLiteral("<none>");
}

QString tile(QWidget* scope, const char* name) {
    auto* found = scope->findChild<MetricTile*>(QLatin1String(name));
    return found ? found->valueView()->text() : QStringLiteral("<none>");
}

class AuditLogsViewTest : public ::testing::Test {
protected:
    // Pinning the clock to 23:00 on 10 March fixes both what counts as "today" and the date in the
    // suggested export name. The fallback set by serveAudit answers "/audit" by limit and offset,
    // with 1234 events by default.
    void SetUp() override {
        setHasCachedReads(false);
        now = QDateTime(QDate(2026, 3, 10), QTime(23, 0));
        Clock::pin(now);
        road.timeout = kAnsweredDeadline;
        road.start();
        road.backend.answer("GET", QStringLiteral("/users"), ScriptedReply::json(Json::array()));
        serveAudit(road.backend, auditEvents(1234, now));
        window = std::make_unique<QWidget>();
        window->resize(1300, 1000);
        dialogs = std::make_shared<FakeFileDialogs>();
        scoped = std::make_unique<ScopedFileDialogs>(dialogs);
    }
    // The window, and the view it owns, is destroyed while the fake dialogs are still installed.
    // The clock is unpinned last so it does not leak into later tests.
    void TearDown() override {
        window.reset();
        scoped.reset();
        Clock::reset();
    }
    // The view is a child of the window, which owns and deletes it. Callers get a raw pointer that
    // stays valid until TearDown.
    AuditLogsView* show() {
        auto* view = new AuditLogsView(*road.repository, window.get());
        view->resize(1260, 960);
        window->show();
        view->show();
        return view;
    }

    QDateTime now;
    Road road;
    std::unique_ptr<QWidget> window;
    std::shared_ptr<FakeFileDialogs> dialogs;
    std::unique_ptr<ScopedFileDialogs> scoped;
};

} // namespace

TEST_F(AuditLogsViewTest, OverTwelveHundredEventsFiltersPagesAndExports) {
    AuditLogsView* view = show();
    // The controller pages through the fallback until all 1234 events are in. The tiles are read
    // only after that.
    ASSERT_TRUE(waitUntil([&] { return view->controller().rows().size() == 1234; }));
    EXPECT_EQ(tile(view, "audit-tile-loaded"), QStringLiteral("1234"));
    // One a minute back from 23:00: all of them today.
    EXPECT_EQ(tile(view, "audit-tile-today"), QStringLiteral("1234"));
    // auditEvents cycles actors by i % 3 and actions by i % 4, so 1234 events hold 3 users and 4
    // actions.
    EXPECT_EQ(tile(view, "audit-tile-users"), QStringLiteral("3"));
    EXPECT_EQ(tile(view, "audit-tile-actions"), QStringLiteral("4"));
    EXPECT_EQ(label(view, QStringLiteral("audit-range")),
              QString::fromUtf8("A mostrar 1–10 de 1234 registos"));
    auto* pager = view->findChild<Pager*>(QStringLiteral("audit-pager"));
    // With ten rows a page, 1234 rows make 124 pages, the last holding 4. The first page has no
    // previous page.
    EXPECT_EQ(pager->pageText(), QStringLiteral("Página 1 de 124"));
    EXPECT_FALSE(pager->previousButton()->isEnabled());
    EXPECT_FALSE(view->findChild<QLabel*>(QStringLiteral("audit-truncated"))->isVisible());

    // Actor and search narrow the list, paged by ten.
    auto* user = view->findChild<AppDropdownBox*>(QStringLiteral("audit-user"));
    user->setCurrentIndex(user->findData(QStringLiteral("Ana Mussa")));
    emit user->activated(user->currentIndex());
    // Ana Mussa is actor i % 3 == 0, that is i = 0, 3, …, 1233, which makes 412 events.
    EXPECT_EQ(view->filtered().size(), 412);
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("audit-search"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("reg-1")));
    // "REG-1", "REG-10".."REG-19", "REG-100".. of Ana's events (every third id from 1).
    const int matched = int(view->filtered().size());
    ASSERT_GT(matched, 20);
    ASSERT_TRUE(typeText(search, QStringLiteral("0")));
    // REG-10, REG-100 to REG-109 and REG-1000 to REG-1099 of Ana's ids.
    EXPECT_EQ(view->filtered().size(), 39);
    // 39 matches at ten a page make 4 pages, so three clicks reach the last one, which holds rows
    // 31 to 39.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(pager->nextButton(), Qt::LeftButton);
    }
    EXPECT_EQ(pager->pageText(), QStringLiteral("Página 4 de 4"));
    EXPECT_EQ(label(view, QStringLiteral("audit-range")),
              QString::fromUtf8("A mostrar 31–39 de 39 registos"));
    EXPECT_FALSE(pager->nextButton()->isEnabled());

    // The export holds every filtered event, not only the page shown.
    const QTemporaryDir folder;
    dialogs->savePath = folder.filePath(QStringLiteral("audit.csv"));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("audit-export")),
                      Qt::LeftButton);
    EXPECT_EQ(outcome(window.get()).title, QStringLiteral("Auditoria exportada"));
    // The suggested name takes the pinned date, 2026-03-10.
    EXPECT_EQ(dialogs->suggestedNames, QStringList{QStringLiteral("auditoria_2026-03-10.csv")});
    QFile file(*dialogs->savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Every line is quoted, so each line break between two lines appears as a closing quote, a
    // newline and an opening quote. A header plus 39 rows makes 40 lines and 39 such joins, which
    // shows the export holds all filtered rows and not the 9 on screen.
    EXPECT_EQ(bytes.count("\"\n\""), 39);
    EXPECT_TRUE(bytes.startsWith("\"Entidade\""));

    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("audit-clear")), Qt::LeftButton);
    // Clearing drops both the actor and the search text.
    EXPECT_EQ(view->filtered().size(), 1234);
    auto* sizes = view->findChild<AppDropdownBox*>(QStringLiteral("audit-page-size"));
    sizes->setCurrentIndex(2);
    emit sizes->activated(2);
    // 25 pages of 1234 rows fit a page size of 50 at the third choice.
    EXPECT_EQ(pager->pageText(), QStringLiteral("Página 1 de 25"));
}

// A file that cannot be written is reported, never passed over.
TEST_F(AuditLogsViewTest, AFailedWriteOfTheExportIsReported) {
    AuditLogsView* view = show();
    ASSERT_TRUE(waitUntil([&] { return view->controller().rows().size() == 1234; }));
    // The folder does not exist, so opening the file for writing fails. The process id keeps the
    // name from matching a folder some other run made.
    dialogs->savePath = QDir::temp().filePath(
        QStringLiteral("no-such-folder-%1/audit.csv").arg(QCoreApplication::applicationPid()));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("audit-export")),
                      Qt::LeftButton);
    const Outcome shown = outcome(window.get());
    EXPECT_EQ(shown.title, QStringLiteral("Exportação não concluída"));
    EXPECT_FALSE(shown.message.isEmpty());
}

TEST_F(AuditLogsViewTest, MoreEventsThanItKeepsAreToldAboveTheTableAndInTheExport) {
    // This replaces the default fallback with 10050 events, more than the 10000 the controller
    // keeps.
    serveAudit(road.backend, auditEvents(10050, now));
    AuditLogsView* view = show();
    // Loading 10000 rows page by page takes longer, so the wait gets 60 seconds.
    ASSERT_TRUE(waitUntil([&] { return view->controller().rows().size() == 10000; }, 60000));
    auto* note = view->findChild<QLabel*>(QStringLiteral("audit-truncated"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), auditTruncationNote(10000));
    const QTemporaryDir folder;
    dialogs->savePath = folder.filePath(QStringLiteral("audit.csv"));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("audit-export")),
                      Qt::LeftButton);
    EXPECT_EQ(outcome(window.get()).title, QStringLiteral("Auditoria exportada"));
    QFile file(*dialogs->savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The note is written as a last quoted field after the rows.
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).endsWith(auditTruncationNote(10000) + "\"\n"));
}

TEST_F(AuditLogsViewTest, AFailedLoadOffersARetryAndTheDetailsShowTheEvent) {
    // Clearing the fallback leaves only the scripted 500 answer for "/audit", so the load fails.
    road.backend.setFallback({});
    road.backend.answer("GET", QStringLiteral("/audit"),
                        ScriptedReply::json(Json{{"message", "x"}}, 500));
    AuditLogsView* view = show();
    auto* table = view->findChild<DataTable*>(QStringLiteral("audit-table"));
    ASSERT_TRUE(waitUntil([&] { return table->failure().has_value(); }));
    EXPECT_EQ(*table->failure(),
              QString::fromUtf8("Não foi possível carregar os eventos de auditoria."));
    // With no rows loaded, the range reads zero and there is nothing to export.
    EXPECT_EQ(label(view, QStringLiteral("audit-range")), QStringLiteral("A mostrar 0 registos"));
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("audit-export"))->isEnabled());

    // The back end is rescripted so that the refresh is answered with 3 events.
    serveAudit(road.backend, auditEvents(3, now));
    road.backend.answer("GET", QStringLiteral("/audit"), ScriptedReply::json(Json::array()));
    road.backend.setFallback({});
    road.backend.answer("GET", QStringLiteral("/audit"),
                        ScriptedReply::json(Json(auditEvents(3, now))));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("audit-refresh")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->controller().rows().size() == 3; }));
    EXPECT_FALSE(table->failure().has_value());
    auto open = paintedAction(table, 0, QStringLiteral("audit-row-details"));
    ASSERT_NE(open, nullptr);
    open->click();
    auto* dialog = waitForVisible<PremiumDialog>(window.get());
    ASSERT_NE(dialog, nullptr);
    QStringList shown;
    for (QLabel* text : dialog->findChildren<QLabel*>()) {
        shown.append(text->text());
    }
    // The first row is id 1, created at exactly the pinned 23:00 and carrying amount_cents 1000 *
    // 1 and reason "Teste". Both facts appear in the dialog's labels.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Auditoria AD000001 · 10 mar 2026 às 23:00:00")));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Montante: 1000\nMotivo: Teste")));
    click(dialog, QStringLiteral("audit-details-done"));
}

TEST_F(AuditLogsViewTest, Screenshots) {
    AuditLogsView* view = show();
    auto* table = view->findChild<DataTable*>(QStringLiteral("audit-table"));
    // A row height above zero shows that the table has laid out its rows, so the grab is not an
    // empty frame.
    ASSERT_TRUE(waitUntil([&] {
        return view->controller().rows().size() == 1234 && table->view()->isVisible() &&
               table->view()->rowHeight(0) > 0;
    }));
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(20);
        EXPECT_TRUE(view->grab().save(
            screenshotPath(QStringLiteral("audit_log_") + (brightness == Brightness::Dark
                                                               ? QStringLiteral("dark.png")
                                                               : QStringLiteral("light.png")))));
    }
    // The light theme is put back so that later tests do not run dark.
    applyAppTheme(appTheme(Brightness::Light));
}
