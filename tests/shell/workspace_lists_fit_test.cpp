/*
 * Renders the finance reversals, collections, portfolio, audit and client-history screens inside a
 * real Workspace at 1280 × 800, fed by a scripted backend. It then measures that names, status
 * pills and sums are not cut and that no sideways scrolling appears. SetUp scripts the shared
 * reads and pins the clock. start() logs in and builds the workspace on its route, so a test adds
 * any extra answers before calling it. expectNameAndStatusWhole does the per-cell width arithmetic
 * against the header sections, and shoot() saves light and dark pictures, leaving the light theme
 * applied.
 */
#include "shell/presentation/workspace.h"

#include "theme/app_theme.h"
#include "core/domain/clock.h"
#include "kit/data_table.h"
#include "kit/elided_label.h"
#include "kit/metric_tile.h"
#include "kit/status_pill.h"
#include "features/audit/audit_support.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/finance/presentation/finance_view.h"
#include "features/loan_book/application/collections_controller.h"
#include "features/loan_book/presentation/collections_view.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "support/screenshots.h"
#include "support/session_world.h"
#include "support/widget_waits.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>

// What a day at a laptop's 1280 × 800 met: with the side bar open, the lists and their tiles
// must read whole in the width the workspace leaves them, with realistic names and sums.

namespace {

// Shared by every payment row below and by the single account in the /accounts answer.
constexpr const char* kAccount = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Builds sixteen payment rows with long multi-part names and nine-digit cent amounts, all varied
// by n. The name cycles through six entries by n % 6 and the method through four by n % 4, and
// rows 5, 10 and 15 are reversed. For n = 7 the id ends in 000000000007 (n padded to twelve
// digits) and amount_cents is 125000000 + 7 × 731 = 125005117.
Json payments() {
    const char* names[] = {"Felizarda Mabunda Nhantumbo", "Esperança da Graça Cossa",
                           "Hugo Sitoe",          "Benedita Macuácua Langa",
                           "Zacarias Muianga",    "Celeste Tembe Matsinhe"};
    const char* methods[] = {"bank_transfer", "mpesa", "cash", "emola"};
    Json rows = Json::array();
    for (int n = 1; n <= 16; ++n) {
        rows.push_back(Json{{"id", "5d1c2b3a-0000-4000-8000-" +
                                       QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0'))
                                           .toStdString()},
                            {"reference", "PAG-2026-" + std::to_string(1000 + n)},
                            {"loan_code", "CT-2026-" + std::to_string(300 + n)},
                            {"client_name", names[n % 6]},
                            {"account_id", kAccount},
                            {"method", methods[n % 4]},
                            {"amount_cents", 125000000 + n * 731},
                            {"reversed", n % 5 == 0},
                            {"created_at", "2026-11-02T09:30:00Z"}});
    }
    return rows;
}

// gtest builds a new fixture for each test, so each gets its own SessionWorld, stack and
// workspace, and scripted answers do not carry over.
class WorkspaceListsFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is pinned before any screen is built, so the installment due dates below
        // compare against a fixed now. Installment 4 of l-1 falls before it, and l-2's single
        // installment falls on it.
        Clock::pin(QDateTime(QDate(2026, 11, 10), QTime(10, 0)));
        // Every read the shell and the tested screens make at start is scripted here, before
        // start() logs in.
        world.backend.answer("GET", QStringLiteral("/organization-settings"),
                             ScriptedReply::json(Json{{"data", Json::array()}}));
        world.backend.answer("GET", QStringLiteral("/dashboard"),
                             ScriptedReply::json(Json{{"clients", 12}}));
        world.backend.answer("GET", QStringLiteral("/notifications"),
                             ScriptedReply::json(Json::array()));
        world.backend.answer(
            "GET", QStringLiteral("/accounts"),
            ScriptedReply::json(Json::array(
                {{{"id", kAccount}, {"name", "Conta M-Pesa Empresarial"}, {"active", true}}})));
        world.backend.answer("GET", QStringLiteral("/payments"), ScriptedReply::json(payments()));
        world.backend.answer(
            "GET", QStringLiteral("/loans"),
            ScriptedReply::json(Json::array({{{"id", "l-1"},
                                              {"code", "CT-2026-301"},
                                              {"client_name", "Felizarda Mabunda Nhantumbo"}},
                                             {{"id", "l-2"},
                                              {"code", "CT-2026-302"},
                                              {"client_name", "Hugo Sitoe"}}})));
        // The two installments of l-1 and the one of l-2 are the three collection rows the second
        // test waits for. Their remaining amounts add up to 82808190 + 145432050 + 31250 =
        // 228271490 cents, which is the 2.282.714,90 MT of the last tile.
        world.backend.answer("GET", QStringLiteral("/loans/l-1/installments"),
                             ScriptedReply::json(Json::array(
                                 {{{"number", 4},
                                   {"due_date", "2026-10-02"},
                                   {"remaining_cents", 82808190}},
                                  {{"number", 5},
                                   {"due_date", "2026-12-02"},
                                   {"remaining_cents", 145432050}}})));
        world.backend.answer("GET", QStringLiteral("/loans/l-2/installments"),
                             ScriptedReply::json(Json::array({{{"number", 1},
                                                                {"due_date", "2026-11-10"},
                                                                {"remaining_cents", 31250}}})));
    }

    // The workspace is destroyed first. Then the pinned clock, institution settings and theme,
    // which are process-wide, go back to their defaults so the next test does not inherit them.
    void TearDown() override {
        workspace.reset();
        Clock::reset();
        applyInstitutionSettings(defaultSettings());
        applyAppTheme(appTheme(Brightness::Light));
    }

    // Adds a manager, builds the session stack and logs in synchronously before the Workspace
    // exists, so the workspace opens on a signed-in session at the given route. A failing ASSERT
    // here only ends this helper, hence callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void start(const QString& route) {
        world.addMember(kMemberEmail, kMemberPassword, QStringLiteral("manager"),
                        QStringLiteral("Ana Macuácua"));
        stack = world.compose();
        runSync(stack->service().login(kMemberEmail, kMemberPassword));
        workspace = std::make_unique<Workspace>(
            *stack.session, [](ThemeMode) {}, route);
        ASSERT_TRUE(showExposed(workspace.get(), QSize(1280, 800)));
        // Waiting for wide() ensures the side bar stands beside the page before any measurement,
        // which is the layout these tests size against.
        ASSERT_TRUE(waitUntil([&] { return workspace->wide(); }));
    }

    // Each picture is taken after the theme changes and events are pumped, so restyling lands
    // first; file names end in _1280_light.png or _1280_dark.png.
    void shoot(const QString& name) {
        for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
            applyAppTheme(appTheme(brightness));
            pumpEvents(20);
            ui::grabTo(workspace.get(),
                       QStringLiteral("%1_1280_%2.png")
                           .arg(name, brightness == Brightness::Dark ? QStringLiteral("dark")
                                                                     : QStringLiteral("light")));
        }
        // The light theme is restored so later checks in the same test see the default palette.
        applyAppTheme(appTheme(Brightness::Light));
    }

    SessionWorld world;
    SessionStack stack;
    std::unique_ptr<Workspace> workspace;
};

// The name and the status of a view row read whole after the inset and the cell's padding, and
// no other text has a word cut (they may wrap, and be cut after a word when the row has no more
// room).
void expectNameAndStatusWhole(DataTable* table, int row, int nameColumn) {
    QTableView* view = table->view();
    QAbstractItemModel* model = view->model();
    QFont bold = view->font();
    bold.setWeight(QFont::DemiBold);
    // Every column but the last is checked.
    for (int c = 0; c < model->columnCount() - 1; ++c) {
        const QModelIndex index = model->index(row, c);
        const QString text = index.data().toString();
        // room is the header section width less the table's cell inset and a fixed 4 pixels; every
        // branch below compares against it.
        const int room = view->horizontalHeader()->sectionSize(c) - table->cellInset() - 4;
        // A cell carrying a pill colour is a status pill and must fit its whole pill, with the dot
        // included when PillDotRole is true.
        if (index.data(DataTable::PillColorRole).isValid()) {
            EXPECT_GE(room,
                      statusPillSize(text, index.data(DataTable::PillDotRole).toBool()).width())
                << "column " << c << " cuts " << text.toStdString();
        } else if (c == nameColumn) {
            // A name may wrap onto the row's two lines, at a blank.
            const QFontMetrics metrics(index.data(DataTable::SubtitleRole).isValid()
                                           ? bold
                                           : view->font());
            // least starts as the one-line width and drops to the smaller of the wider halves over
            // every blank split. For "Ab Cd Ef" it takes the minimum of the full width,
            // max(w("Ab"), w("Cd Ef")) and max(w("Ab Cd"), w("Ef")), the narrowest two-line
            // layout. A name with no blank must fit on one line.
            int least = metrics.horizontalAdvance(text);
            for (qsizetype at = text.indexOf(u' '); at >= 0; at = text.indexOf(u' ', at + 1)) {
                least = std::min(least, std::max(metrics.horizontalAdvance(text.left(at)),
                                                 metrics.horizontalAdvance(text.mid(at + 1))));
            }
            // Names keep back four pixels more than pills do.
            EXPECT_GE(room - 4, least) << "column " << c << " cuts " << text.toStdString();
        } else {
            // Other texts may wrap between words, but no word is cut: an amount or a code
            // keeps every character, inside the padding the cell keeps on either side.
            const int padding = itemTextPadding(activeTokens()) - table->reclaimedPadding();
            const QFontMetrics metrics(view->font());
            for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
                EXPECT_GE(room + 3 - 2 * padding, metrics.horizontalAdvance(word))
                    << "column " << c << " cuts " << word.toStdString() << " room " << room;
            }
        }
    }
}

} // namespace

// Opens the reversals finance route and measures the first rows of the payments list, whose client
// name sits in column 3.
TEST_F(WorkspaceListsFitTest, ReversalsShowNamesStatusesAndTheirCommandWithoutScrolling) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("finance-reversals")));
    FinanceView* finance = nullptr;
    DataTable* table = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        finance = qobject_cast<FinanceView*>(workspace->currentScreen());
        table = finance ? finance->findChild<DataTable*>(QStringLiteral("finance-table")) : nullptr;
        // Waiting for all 16 rows, not just the table, ensures the payments read has arrived
        // before anything is measured.
        return table != nullptr && table->view()->model()->rowCount() == 16;
    }));
    pumpEvents(20);
    QTableView* view = table->view();
    // The page is narrower than the window by the side bar and the page's margins.
    EXPECT_LT(view->viewport()->width(), 1280 - 264 - 40);
    // Only rows 0–11 are measured.
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        expectNameAndStatusWhole(table, row, 3);
    }
    // A zero maximum means the columns fit the viewport with no range to scroll sideways.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    const QRect button = table->actionRect(0, QStringLiteral("finance-reverse"));
    EXPECT_FALSE(button.isEmpty());
    // The reverse command of row 0 must lie inside the visible viewport, not beyond its edge.
    EXPECT_TRUE(view->viewport()->rect().contains(button));
    shoot(QStringLiteral("finance_reversals"));
}

TEST_F(WorkspaceListsFitTest, CollectionsTilesShowLargeSumsWhole) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("collections")));
    CollectionsView* collections = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        collections = qobject_cast<CollectionsView*>(workspace->currentScreen());
        // Three rows are expected: the two installments of l-1 and the one of l-2.
        return collections != nullptr && !collections->controller().loading() &&
               collections->controller().rows().size() == 3;
    }));
    pumpEvents(20);
    // The expected tile texts, in order. The first equals installment 4's remaining 82808190 cents
    // and the second l-2's 31250 cents. The fourth is the sum of all three rows, written with dots
    // between thousands and a comma before the cents.
    const QStringList values{QStringLiteral("828.081,90 MT"), QStringLiteral("312,50 MT"),
                             QStringLiteral("1"), QStringLiteral("2.282.714,90 MT")};
    const QList<MetricTile*> tiles =
        collections->findChild<QWidget*>(QStringLiteral("collections-tiles"))
            ->findChildren<MetricTile*>();
    // findChildren returns the tiles in child creation order, which the values list above follows.
    ASSERT_EQ(tiles.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const ElidedLabel* value = tiles.at(i)->valueView();
        EXPECT_EQ(value->text(), values.at(i));
        // linesFor at the label's own width must yield the value as one line, so it is neither
        // wrapped nor elided.
        EXPECT_EQ(value->linesFor(value->width()), QStringList{values.at(i)});
    }
    DataTable* table = collections->findChild<DataTable*>(QStringLiteral("collections-table"));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The collections table puts the name in column 0.
        expectNameAndStatusWhole(table, row, 0);
    }
    EXPECT_EQ(table->view()->horizontalScrollBar()->maximum(), 0);
    shoot(QStringLiteral("collections"));
}

// Pictures of the other lists whose titles now read in capitals, in the workspace at 1280 × 800.
TEST_F(WorkspaceListsFitTest, ScreenshotsOfThePortfolioTheClientHistoryAndTheAuditLog) {
    // The users, audit and risk answers are added before start(), so they are in place when the
    // workspace first reads.
    world.backend.answer("GET", QStringLiteral("/users"), ScriptedReply::json(Json::array()));
    Json events = Json::array();
    // The 40 audit events are built around the pinned clock's now and copied into a JSON array,
    // the shape the audit read answers with.
    for (const Json& event : auditEvents(40, Clock::now())) {
        events.push_back(event);
    }
    world.backend.answer("GET", QStringLiteral("/audit"), ScriptedReply::json(events));
    // Two risk clients: the second carries no overdue fields and no reasons.
    world.backend.answer(
        "GET", QStringLiteral("/risk/clients"),
        ScriptedReply::json(Json::array(
            {{{"clientId", "a"},
              {"name", "Felizarda Mabunda Nhantumbo"},
              {"code", "CL-000412"},
              {"riskClass", "watch"},
              {"score", 58},
              {"loans", 3},
              {"settledLoans", 2},
              {"maxDaysLate", 45},
              {"currentDaysOverdue", 12},
              {"currentOverdueCents", 150000},
              {"reasons", Json::array({"Atraso recente", "Reestruturação"})}},
             {{"clientId", "b"}, {"name", "Hugo Sitoe"}, {"code", "CL-000087"},
              {"riskClass", "good"}, {"score", 91}, {"loans", 2}, {"settledLoans", 2}}})));
    world.backend.answer("GET", QStringLiteral("/risk-scores"), ScriptedReply::json(Json::array()));
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("portfolio")));
    ASSERT_TRUE(waitUntil([&] {
        auto* table = workspace->currentScreen()
                          ? workspace->currentScreen()->findChild<DataTable*>(
                                QStringLiteral("portfolio-table"))
                          : nullptr;
        return table != nullptr && table->view()->model()->rowCount() == 2;
    }));
    shoot(QStringLiteral("portfolio"));

    // runSync waits for select to finish; the table wait that follows covers the audit data read.
    runSync(workspace->select(QStringLiteral("audit")));
    ASSERT_TRUE(waitUntil([&] {
        auto* table = workspace->currentScreen()
                          ? workspace->currentScreen()->findChild<DataTable*>(
                                QStringLiteral("audit-table"))
                          : nullptr;
        return table != nullptr && table->view()->model()->rowCount() > 0;
    }));
    shoot(QStringLiteral("audit"));

    runSync(workspace->select(QStringLiteral("risk-scores")));
    QTabBar* mode = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        mode = workspace->currentScreen()
                   ? workspace->currentScreen()->findChild<QTabBar*>(QStringLiteral("risk-mode"))
                   : nullptr;
        return mode != nullptr;
    }));
    // The second tab brings up the risk-history panel, whose table must be visible and show both
    // scripted clients before the picture.
    mode->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] {
        auto* panel = workspace->currentScreen()->findChild<QWidget*>(QStringLiteral("risk-history"));
        auto* table = panel ? panel->findChild<DataTable*>() : nullptr;
        return table != nullptr && table->isVisible() && table->view()->model()->rowCount() == 2;
    }));
    shoot(QStringLiteral("client_history"));
}
