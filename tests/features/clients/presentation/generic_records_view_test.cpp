/*
 * Drives GenericRecordsView through a RoutePageController whose reads go to a FakeRepository
 * answering scripted request paths, then checks what a user would see: paging, model reuse, the
 * details dialog, the copied text, the failure, stale and empty states, role-gated write entries,
 * and column widths with themed screenshots. Each test scripts its replies first, builds the view
 * with make(), opens a route through the controller, and waits with runSync or a QTRY poll. Row
 * actions that leave the view are appended to handled, and the view's busy check returns
 * shellBusy. TearDown destroys the view before disposing of the controller it was built on.
 */
#include "features/clients/presentation/generic_records_view.h"

#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "kit/data_table.h"
#include "kit/premium_dialog.h"
#include "features/clients/application/records_table_model.h"
#include "shell_model/application/route_page_controller.h"
#include "support/fake_repository.h"
#include "support/painted_actions.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Path of one page read: 50 rows from the offset put in by arg, with an empty query, so
// kReceipts.arg(50) is the second page.
const QString kReceipts = QStringLiteral("/receipts?limit=50&offset=%1&q=");

// Receipt n of a list: a code, a client, an amount, a channel and a time of issue.
Json receipt(int n) {
    // n padded to 12 digits gives every row its own UUID-shaped id, and padded to 6 it gives the
    // code, so n = 7 yields REC-2025-000007 and amount_cents 150007.
    return Json{
        {"id", "0b6f3c1e-7a7d-4b8e-9a35-" +
                   QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
        {"code", QStringLiteral("REC-2025-%1").arg(n, 6, 10, QLatin1Char('0')).toStdString()},
        {"client_name", QStringLiteral("Cliente %1").arg(n).toStdString()},
        {"amount_cents", 150000 + n},
        {"method", "mpesa"},
        {"created_at", "2025-03-01T10:00:00Z"}};
}

// Builds rows n = from up to from + count - 1, so receipts(101, 20) holds receipts 101 to 120; a
// count of 0 gives an empty array.
Json receipts(int from, int count) {
    Json rows = Json::array();
    for (int n = from; n < from + count; ++n) {
        rows.push_back(receipt(n));
    }
    return rows;
}

// Each test gets a fresh repository, controller and view; replies scripted in one test never reach
// another.
class GenericRecordsViewTest : public ::testing::Test {
protected:
    // Cached reads are turned off so every read is answered by the repository, and the two
    // notification reads get empty lists so they have a scripted answer before the controller
    // exists.
    void SetUp() override {
        setHasCachedReads(false);
        repository.reply(QStringLiteral("/notifications?limit=3&offset=0"), Json::array());
        repository.reply(QStringLiteral("/notifications?limit=100&offset=0"), Json::array());
        controller = std::make_unique<RoutePageController>(
            [this]() -> Repository& { return repository; }, QString());
    }
    // The view is built on a reference to the controller, so it is destroyed first and the
    // controller disposed of after.
    void TearDown() override {
        view.reset();
        controller->dispose();
        setHasCachedReads(false);
    }

    // A list of 120 receipts, 50 a page.
    void scriptReceipts() {
        // Offsets 0, 50 and 100 are scripted; offset 150 is not, and the paging test checks it is
        // never read.
        repository.reply(kReceipts.arg(0), receipts(1, 50));
        repository.reply(kReceipts.arg(50), receipts(51, 50));
        repository.reply(kReceipts.arg(100), receipts(101, 20));
    }

    // Handler and busy check are installed before the view is shown at 1100×760; a failed exposure
    // is reported with EXPECT, so the caller still gets the view.
    GenericRecordsView* make(WorkspaceRole role = WorkspaceRole::operator_) {
        view = std::make_unique<GenericRecordsView>(*controller, role);
        view->setRowActionHandler([this](const QString& action, const Json& row) {
            handled.append({action, row});
        });
        view->setBusyCheck([this] { return shellBusy; });
        EXPECT_TRUE(showExposed(view.get(), QSize(1100, 760)));
        return view.get();
    }

    // Looks a child up by object name; it returns null when no such child exists.
    template <typename W> W* child(const QString& name) const { return view->findChild<W*>(name); }
    QString pageText() const { return child<QLabel>(QStringLiteral("records-page-label"))->text(); }
    QTableView* tableView() const { return view->table()->view(); }
    QString cell(int row, int column) const {
        return tableView()->model()->index(row, column).data().toString();
    }

    // A load in progress or a refresh in progress both count as unsettled; QTRY waits poll this
    // together with the expected cell.
    bool settled() const { return !controller->loading() && !controller->refreshing(); }

    // Chooses an entry of a row's menu the way the user does: through the row's menu button.
    void choose(int row, const QString& action) {
        // The menu is reached through the row's painted menu button, as a click would; the ASSERTs
        // end only this helper, not the test.
        QMenu* menu = openPaintedMenu(view->table(), row);
        ASSERT_NE(menu, nullptr);
        // Entries are named records-action- followed by the action, so "details" is found as
        // records-action-details.
        QAction* entry = menu->findChild<QAction*>(QStringLiteral("records-action-") + action);
        ASSERT_NE(entry, nullptr) << action.toStdString();
        entry->trigger();
    }

    // Reads which entries the model offers for a row from the actions column through
    // ActionValuesRole, without opening any menu.
    QStringList menuOf(int row) const {
        return view->model()
            ->index(row, view->model()->actionsColumn())
            .data(RecordsTableModel::ActionValuesRole)
            .toStringList();
    }

    FakeRepository repository;
    std::unique_ptr<RoutePageController> controller;
    // The shell's write runs.
    bool shellBusy = false;
    std::unique_ptr<GenericRecordsView> view;
    // Each action the view hands on, in order, with the row it came from.
    QList<QPair<QString, Json>> handled;
};

} // namespace

// Walks three pages of the scripted 120 receipts forward and one back, checking rows, the page
// label and both buttons.
TEST_F(GenericRecordsViewTest, PagesThroughAHundredAndTwentyRowsFiftyAtATime) {
    scriptReceipts();
    make();
    runSync(controller->open(QStringLiteral("receipts")));
    QTableView* table = tableView();
    auto* previous = child<QPushButton>(QStringLiteral("records-previous"));
    auto* next = child<QPushButton>(QStringLiteral("records-next"));

    // The model's own empty actions column is not shown twice: five data columns at most, then
    // one "ACÇÕES".
    const int columns = table->model()->columnCount();
    EXPECT_EQ(table->model()->headerData(columns - 1, Qt::Horizontal).toString(),
              QStringLiteral("ACÇÕES"));
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CLIENTE"));
    // The first page holds 50 rows, beginning with receipt 1.
    EXPECT_EQ(table->model()->rowCount(), 50);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Cliente 1"));
    EXPECT_EQ(pageText(), QStringLiteral("Página 1"));
    // On the first page only "next" can be pressed.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    // Clicking next reads offset 50; the wait polls for up to 15 s until the controller settles
    // and the first cell shows receipt 51.
    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(settled() && cell(0, 0) == QStringLiteral("Cliente 51"), 15000);
    EXPECT_EQ(pageText(), QStringLiteral("Página 2"));
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(settled() && cell(0, 0) == QStringLiteral("Cliente 101"), 15000);
    EXPECT_EQ(pageText(), QStringLiteral("Página 3"));
    // The third page has 20 rows, fewer than 50, so next is off and offset 150 was never asked
    // for.
    EXPECT_EQ(table->model()->rowCount(), 20);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(repository.getCount(kReceipts.arg(150)), 0);

    // While the other page is read, the rows stay and neither button takes a second click.
    repository.holdReads(true);
    QTest::mouseClick(previous, Qt::LeftButton);
    // With rows already shown, the read counts as a refresh, not a first load.
    EXPECT_TRUE(controller->refreshing());
    EXPECT_EQ(cell(0, 0), QStringLiteral("Cliente 101"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    // This second click lands on a disabled button; once released, only one read completes, which
    // is why the offset ends at 50 and not 0.
    QTest::mouseClick(previous, Qt::LeftButton);
    repository.holdReads(false);
    repository.releaseAll();

    QTRY_VERIFY_WITH_TIMEOUT(settled() && cell(0, 0) == QStringLiteral("Cliente 51"), 15000);
    EXPECT_EQ(pageText(), QStringLiteral("Página 2"));
    EXPECT_EQ(controller->offset(), 50);
    // The same QTableView is still shown, so the page change did not rebuild the table.
    EXPECT_EQ(table, tableView());
}

// A change of the controller that leaves the rows alone (the busy flag of a write, a poll)
// keeps the model, so selection and scrolling stay where the user left them.
TEST_F(GenericRecordsViewTest, RepaintsWithoutResettingWhenTheRowsStayTheSame) {
    scriptReceipts();
    make();
    runSync(controller->open(QStringLiteral("receipts")));
    // Counts resets of the view's model; only a real change in the rows may add one.
    int resets = 0;
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    // The rectangle of row 0's painted menu button, or an empty one when none is painted.
    const auto menuButton = [this] {
        const auto more = paintedAction(view->table(), 0, QStringLiteral("data-table-more"));
        return more ? more->rect() : QRect();
    };
    const QRect firstMenu = menuButton();
    ASSERT_FALSE(firstMenu.isEmpty());
    // A change notice and a replacement with equal rows must keep the model and leave the menu
    // button where it was.
    controller->notifyChanged();
    controller->replaceRows(controller->rows());
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(menuButton(), firstMenu);

    // Renaming one client is a real change: exactly one reset, and the new name is shown.
    QList<Json> changed = controller->rows();
    changed[0]["client_name"] = "Cliente renomeado";
    controller->replaceRows(changed);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Cliente renomeado"));
}

TEST_F(GenericRecordsViewTest, DetailsShowThePlainMembersOfTheRecord) {
    Json row = receipt(7);
    // A nested object member, which the details must leave out.
    row["balance"] = Json{{"nested", true}};
    repository.reply(kReceipts.arg(0), Json::array({row}));
    make();
    runSync(controller->open(QStringLiteral("receipts")));

    choose(0, QStringLiteral("details"));
    auto* dialog = waitForVisible<PremiumDialog>(view.get());
    ASSERT_NE(dialog, nullptr);
    // The dialog title is fixed; the subtitle names the record by its code.
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("premium-dialog-title"))->text(),
              QStringLiteral("Detalhes"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("premium-dialog-subtitle"))->text(),
              QStringLiteral("Registo · REC-2025-000007"));
    QStringList labels;
    QStringList values;
    for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("detail-label"))) {
        labels << label->text();
    }
    for (QLabel* label : dialog->findChildren<QLabel*>(QStringLiteral("detail-value"))) {
        values << label->text();
    }
    // The identifier (a UUID) and the nested member are left out.
    EXPECT_EQ(labels.size(), 5);
    EXPECT_TRUE(labels.contains(QStringLiteral("Cliente")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Canal")));
    EXPECT_FALSE(labels.contains(QStringLiteral("Referência")));
    EXPECT_FALSE(labels.contains(QStringLiteral("balance")));
    // The method and the time of issue are shown in readable form, the time as a day/month/year
    // date, not as their raw stored text.
    EXPECT_TRUE(values.contains(QStringLiteral("M-Pesa")));
    EXPECT_TRUE(values.contains(QStringLiteral("01/03/2025")));
    // No value may show any part of the id.
    for (const QString& value : values) {
        EXPECT_FALSE(value.contains(QStringLiteral("0b6f3c1e"))) << value.toStdString();
    }
    // The picture a reviewer looks at wears the program's theme.
    applyAppTheme(appTheme(Brightness::Light));
    pumpEvents(30);
    EXPECT_TRUE(dialog->grab().save(screenshotPath(QStringLiteral("records_details.png"))));
    // Done closes the dialog; the details never reach the row handler.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("details-done")),
                      Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(view->findChild<PremiumDialog*>() == nullptr, 15000);
    EXPECT_TRUE(handled.isEmpty());
}

TEST_F(GenericRecordsViewTest, CopiesAReceiptWithoutEverWritingNull) {
    Json undated = receipt(3);
    // Receipt 3 without a time of issue, to check what the copy writes for a missing member.
    undated.erase("created_at");
    repository.reply(kReceipts.arg(0), Json::array({receipt(2), undated}));
    make();
    runSync(controller->open(QStringLiteral("receipts")));
    // Clearing first lets the wait below tell the new text from whatever was on the clipboard.
    QGuiApplication::clipboard()->clear();

    choose(1, QStringLiteral("copy"));
    QString text;
    // The assignment inside the condition keeps the last clipboard text read for the checks that
    // follow.
    QTRY_VERIFY_WITH_TIMEOUT(!(text = QGuiApplication::clipboard()->text()).isEmpty(), 15000);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" — Recibo REC-2025-000003")))
        << text.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Montante: "))) << text.toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" MT"))) << text.toStdString();
    // A missing time of issue is written as a dash, never as "null".
    EXPECT_EQ(lines[2], QStringLiteral("Emitido: —"));
    EXPECT_FALSE(text.contains(QStringLiteral("null")));

    // Copying row 0 replaces the clipboard; there the time of issue is written as its raw stored
    // string, unlike in the details.
    choose(0, QStringLiteral("copy"));
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().endsWith(
                                 QStringLiteral("Emitido: 2025-03-01T10:00:00Z")),
                             15000);
    EXPECT_TRUE(handled.isEmpty());
}

// A first load that fails shows the failure panel with the server's message; its retry loads the
// list.
TEST_F(GenericRecordsViewTest, AFailedFirstLoadShowsItsMessageAndRetries) {
    // Reads of /receipts fail with this message and status 503.
    repository.fail(QStringLiteral("/receipts"), QStringLiteral("Servidor indisponível."), 503);
    make();
    runSync(controller->open(QStringLiteral("receipts")));
    ASSERT_TRUE(controller->error().has_value());

    auto* failure = child<QWidget>(QStringLiteral("data-table-failure"));
    ASSERT_TRUE(failure->isVisible());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("data-table-failure-text"))
                    ->text()
                    .contains(QStringLiteral("Servidor indisponível.")));
    // With no rows yet, neither the empty label nor any other visible label may claim the list is
    // empty.
    EXPECT_FALSE(child<QLabel>(QStringLiteral("data-table-empty"))->isVisible());
    for (QLabel* label : view->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->isVisible() &&
                     label->text() == QStringLiteral("Nenhum registo encontrado."));
    }

    // Real replies are scripted before the retry so the second read succeeds.
    scriptReceipts();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("data-table-retry")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(settled() && tableView()->model()->rowCount() == 50, 15000);
    EXPECT_TRUE(tableView()->isVisible());
    EXPECT_FALSE(failure->isVisible());
    // After a successful retry neither the failure panel nor the stale notice remains.
    EXPECT_FALSE(child<QWidget>(QStringLiteral("data-table-stale"))->isVisible());
}

TEST_F(GenericRecordsViewTest, AnEmptyListSaysSoOnlyOnceTheLoadEnded) {
    // Reads are held so the view can be checked while its first load is still pending.
    repository.holdReads(true);
    make();
    // The opening task is kept and awaited only after the reply is released.
    auto opening = controller->open(QStringLiteral("receipts"));
    auto* empty = child<QLabel>(QStringLiteral("data-table-empty"));
    EXPECT_EQ(empty->text(), QStringLiteral("A carregar recibos…"));
    // Next stays off while nothing has been read.
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("records-next"))->isEnabled());
    // The released read is answered by the empty list scripted here, after the open began.
    repository.reply(kReceipts.arg(0), Json::array());
    repository.holdReads(false);
    repository.releaseAll();
    runSync(std::move(opening));
    // Only once the load has ended does the empty label change from its loading text to the
    // no-records text.
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Nenhum registo encontrado."));
}

TEST_F(GenericRecordsViewTest, AFailedRefreshKeepsTheRowsUnderANotice) {
    scriptReceipts();
    make();
    runSync(controller->open(QStringLiteral("receipts")));
    // Status 0 with a connection message; the rows already read stay in the controller.
    repository.fail(kReceipts.arg(0), QStringLiteral("Sem ligação ao servidor."), 0);
    // Reloads the current page, which now fails.
    runSync(controller->load());

    // A failed refresh keeps the 50 rows on screen and shows the stale notice above them instead
    // of the failure panel.
    EXPECT_EQ(tableView()->model()->rowCount(), 50);
    EXPECT_TRUE(tableView()->isVisible());
    EXPECT_TRUE(child<QWidget>(QStringLiteral("data-table-stale"))->isVisible());
    EXPECT_TRUE(child<QLabel>(QStringLiteral("data-table-stale-text"))
                    ->text()
                    .contains(QStringLiteral("Sem ligação ao servidor.")));
    EXPECT_FALSE(child<QWidget>(QStringLiteral("data-table-failure"))->isVisible());

    // Rescripting before the notice's retry lets the reload succeed and clears the controller's
    // error.
    scriptReceipts();
    QTest::mouseClick(child<QPushButton>(QStringLiteral("data-table-stale-retry")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(
        settled() && !child<QWidget>(QStringLiteral("data-table-stale"))->isVisible(), 15000);
    EXPECT_FALSE(controller->error().has_value());
}

TEST_F(GenericRecordsViewTest, WriteEntriesGoToTheShellWithTheirRecord) {
    // Two payments, read through the same view under a different route.
    repository.reply(QStringLiteral("/payments?limit=50&offset=0&q="),
                     Json::array({Json{{"id", "p1"}, {"code", "PAG-1"}, {"amount_cents", 5000}},
                                  Json{{"id", "p2"}, {"code", "PAG-2"}, {"amount_cents", 7000}}}));
    make(WorkspaceRole::operator_);
    runSync(controller->open(QStringLiteral("payments")));
    // An operator is offered only the details entry.
    EXPECT_EQ(menuOf(1), QStringList{QStringLiteral("details")});

    // Changing the role on the shown view changes the menu at once, with no reload.
    view->setRole(WorkspaceRole::manager);
    EXPECT_EQ(menuOf(1), (QStringList{QStringLiteral("details"), QStringLiteral("reverse")}));
    choose(1, QStringLiteral("reverse"));
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 1, 15000);
    EXPECT_EQ(handled[0].first, QStringLiteral("reverse"));
    // The handler receives the very record of row 1 from the controller.
    EXPECT_EQ(handled[0].second, controller->rows().at(1));

    // While the shell's write runs, a further one is dropped, not queued.
    shellBusy = true;
    choose(0, QStringLiteral("reverse"));
    // Events are pumped so a dropped action would have had time to arrive.
    pumpEvents(20);
    EXPECT_EQ(handled.size(), 1);
    shellBusy = false;
    choose(0, QStringLiteral("reverse"));
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 2, 15000);
    // The second action carries row 0, whose code is PAG-1.
    EXPECT_EQ(textForm(member(handled[1].second, "code")), QStringLiteral("PAG-1"));
}

TEST_F(GenericRecordsViewTest, Screenshots) {
    // Three records with members other than the receipts' ones; the third has no document and no
    // time of issue.
    repository.reply(kReceipts.arg(0), Json::array({Json{{"id", "a"},
                                                         {"name", "Amélia Macuácua Cossa"},
                                                         {"document", "110100123456B"},
                                                         {"stage", "committee"},
                                                         {"status", "active"},
                                                         {"amount_cents", 8500000},
                                                         {"created_at", "2025-03-01T10:00:00Z"}},
                                                    Json{{"id", "b"},
                                                         {"name", "Loja Esperança de Maputo"},
                                                         {"document", "400123987"},
                                                         {"stage", "approved"},
                                                         {"status", "pending"},
                                                         {"amount_cents", 12500050},
                                                         {"created_at", "2025-02-14T08:30:00Z"}},
                                                    Json{{"id", "c"},
                                                         {"name", "Joaquim Nhantumbo"},
                                                         {"stage", "disbursed"},
                                                         {"status", "closed"},
                                                         {"amount_cents", 30000}}}));
    make(WorkspaceRole::manager);
    runSync(controller->open(QStringLiteral("receipts")));
    // Every column is wide enough for its header and its texts: nothing is cut.
    QTableView* table = tableView();
    const QFontMetrics metrics(table->font());
    // The last column, the actions column, is left out of the width checks.
    for (int c = 0; c < table->model()->columnCount() - 1; ++c) {
        const int width = table->horizontalHeader()->sectionSize(c);
        EXPECT_GE(width, metrics.horizontalAdvance(
                             table->model()->headerData(c, Qt::Horizontal).toString()));
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            // Each cell needs more than 12 px beyond its text width, so padding never cuts text.
            EXPECT_GT(width, metrics.horizontalAdvance(cell(r, c)) + 12)
                << cell(r, c).toStdString();
        }
    }
    // One screenshot for each brightness.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        const QString suffix =
            brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(
            view->grab().save(screenshotPath(QStringLiteral("records_view_%1.png").arg(suffix))));
    }
    // The light theme is applied again at the end.
    applyAppTheme(appTheme(Brightness::Light));
}
