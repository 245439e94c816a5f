/*
 * Tests how a list screen's table reflects the state of its controller. A small ResourceController
 * subclass reads "/rows" from a FakeRepository. The parameterised test drives it to one of five
 * phases, asks tableStateOf for a DataTableState using the case's ListStateTexts, and compares the
 * result with the expected state. It then gives that state to a DataTable and checks that exactly
 * one of the table's four named parts is visible, and when the stale-failure notice appears. Reads
 * left pending are parked in the repository and finished in TearDown. A second test types into a
 * ListScreenFrame's search field and checks how many rows the filtered table shows and where the
 * keyboard focus ends up.
 */
#include "data/api/cached_reads.h"
#include "data/application/resource_controller.h"
#include "kit/data_table.h"
#include "kit/failure_notice.h"
#include "kit/folded_filter_proxy.h"
#include "kit/list_screen_frame.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The rows of "/rows", as a list screen's controller holds them.
class FrameRowsController : public ResourceController {
public:
    using ResourceController::ResourceController;

    // Empty means nothing applied so far or an applied read with no rows; during a refresh the
    // earlier rows keep this false.
    bool isEmpty() const override { return rows.isEmpty(); }
    // The step given to run reads the list and returns a closure, so rows change only when run
    // applies that closure, not while the read is awaited. The cases below expect true after a
    // reply and false after a failed read.
    QCoro::Task<bool> load() {
        return run([this](Repository* repository) -> QCoro::Task<ApplyStep> {
            const Json read = co_await repository->get(QStringLiteral("/rows"));
            QStringList names;
            for (const Json& row : read) {
                names.append(QString::fromStdString(row.get<std::string>()));
            }
            // The names are captured by value, so the closure still owns them after the coroutine
            // frame ends.
            co_return [this, names] { rows = names; };
        });
    }

    // Public so the test body can build its table model from whatever was applied.
    QStringList rows;
};

// Where the controller stands when the state is read.
enum class Phase {
    firstLoadPending, // nothing shown yet, the read on its way
    refreshPending,   // rows shown, a second read on its way
    refreshFailed,    // rows shown, the second read failed
    firstLoadFailed,  // nothing shown, the read failed
    loadedEmpty,      // the read gave no rows
};

// One parameterised case; name also becomes the gtest case name, so it may hold only letters and
// digits.
struct StateCase {
    const char* name;
    Phase phase;
    // Passed to tableStateOf; expected is what that call must return for this phase and these
    // texts.
    ListStateTexts texts;
    DataTableState expected;
    // The table's part in view instead of the rows (none: the rows), and whether the notice of a
    // failed refresh stands over them.
    std::optional<QString> page;
    // Only the failed-refresh case sets this to true.
    bool staleNotice = false;
};

const ListStateTexts kTexts{.loading = QStringLiteral("A carregar linhas…"),
                            .empty = QStringLiteral("Nenhuma linha.")};

// Each of these helpers copies kTexts and changes one field, so a case differs from the default in
// one way only.
ListStateTexts withSpinner() {
    ListStateTexts texts = kTexts;
    texts.spinner = true;
    return texts;
}

ListStateTexts withOwnFailure() {
    ListStateTexts texts = kTexts;
    texts.failure = QStringLiteral("Não foi possível carregar as linhas.");
    return texts;
}

ListStateTexts failureElsewhere() {
    ListStateTexts texts = kTexts;
    texts.failureInTable = false;
    return texts;
}

// The expected state echoes the spinner, loading and empty texts of the case's texts; only loading
// and failure vary from case to case.
DataTableState expectedState(bool loading, std::optional<QString> failure,
                             const ListStateTexts& texts = kTexts) {
    DataTableState state;
    state.loading = loading;
    state.spinner = texts.spinner;
    state.loadingText = texts.loading;
    state.emptyText = texts.empty;
    state.failure = std::move(failure);
    return state;
}

const QString kServerDown = QStringLiteral("Servidor indisponível.");

class ListStateOfTest : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override { setHasCachedReads(false); }

    // Drives the controller to the case's phase; a pending read is left waiting.
    void reach(Phase phase) {
        // Both refresh phases first need shown rows: one successful two-row load, so that the
        // second load runs over existing rows.
        const bool withRows = phase == Phase::refreshPending || phase == Phase::refreshFailed;
        if (withRows) {
            repository.reply(QStringLiteral("/rows"), Json::array({"Ana", "Bento"}));
            ASSERT_TRUE(runSync(controller.load()));
        }
        switch (phase) {
        case Phase::firstLoadPending:
        case Phase::refreshPending:
            // The read is held unanswered, and a held count of 1 shows the load is parked at its
            // get. The task is kept in pending so it is not destroyed mid-read.
            repository.holdReads(true);
            pending = controller.load();
            ASSERT_EQ(repository.heldCount(), 1);
            break;
        case Phase::refreshFailed:
        case Phase::firstLoadFailed:
            // A 503 with kServerDown as its text; the cases expect this text as the failure unless
            // the screen names its own.
            repository.fail(QStringLiteral("/rows"), kServerDown, 503);
            ASSERT_FALSE(runSync(controller.load()));
            break;
        case Phase::loadedEmpty:
            repository.reply(QStringLiteral("/rows"), Json::array());
            ASSERT_TRUE(runSync(controller.load()));
            break;
        }
    }

    // A held read must be answered, released and run to its end while the repository and
    // controller still exist. Members are destroyed in reverse order: pending, then controller,
    // then repository.
    void TearDown() override {
        if (pending) {
            // An empty reply lets the parked load finish without changing the rows the case
            // already checked.
            repository.reply(QStringLiteral("/rows"), Json::array());
            repository.releaseAll();
            runSync(std::move(*pending));
        }
    }

    FakeRepository repository;
    // Takes the repository, so the repository must be declared above it to be built first and
    // destroyed last.
    FrameRowsController controller{repository};
    std::optional<QCoro::Task<bool>> pending;
};

} // namespace

TEST_P(ListStateOfTest, TheTableSaysWhatTheControllerKnows) {
    const StateCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(reach(c.phase));
    // The whole state is compared with operator==, so every field of expected must match, texts
    // included.
    const DataTableState state = tableStateOf(controller, c.texts);
    EXPECT_EQ(state, c.expected);

    // The model has two rows in the refresh phases and none in the others.
    QStandardItemModel model;
    for (const QString& row : std::as_const(controller.rows)) {
        model.appendRow(new QStandardItem(row));
    }
    DataTable table;
    table.setModel(&model);
    table.setState(state);
    // The first name is the part holding the rows; a case whose page is empty expects that one.
    const QStringList pages{QStringLiteral("data-table-view"), QStringLiteral("data-table-empty"),
                            QStringLiteral("data-table-loading"),
                            QStringLiteral("data-table-failure")};
    const QString page = c.page.value_or(QStringLiteral("data-table-view"));
    for (const QString& name : pages) {
        auto* part = table.findChild<QWidget*>(name);
        ASSERT_NE(part, nullptr) << name.toStdString();
        // isVisibleTo is checked against the table, so the answer holds without showing any
        // window.
        EXPECT_EQ(part->isVisibleTo(&table), name == page) << name.toStdString();
    }
    auto* stale = table.findChild<FailureNotice*>(QStringLiteral("data-table-stale"));
    EXPECT_EQ(stale->isVisibleTo(&table), c.staleNotice);
    // A failed refresh keeps the server's text, with the same retry label the full failure page
    // uses.
    if (c.staleNotice) {
        EXPECT_EQ(stale->message(), kServerDown);
        EXPECT_EQ(stale->retryButton()->text(), QStringLiteral("Tentar novamente"));
    }
    // The full failure page shows the expected failure: kServerDown, or the screen's own text when
    // it gives one.
    if (page == QStringLiteral("data-table-failure")) {
        auto* failure = table.findChild<FailureNotice*>(QStringLiteral("data-table-failure"));
        EXPECT_EQ(failure->message(), *c.expected.failure);
        EXPECT_EQ(failure->retryButton()->text(), QStringLiteral("Tentar novamente"));
    }
    // With the spinner on, both the loading text and the spinner are shown.
    if (page == QStringLiteral("data-table-loading")) {
        auto* text = table.findChild<QWidget*>(QStringLiteral("data-table-loading-text"));
        EXPECT_TRUE(text->isVisibleTo(&table));
        EXPECT_TRUE(table.findChild<QWidget*>(QStringLiteral("data-table-spinner"))
                        ->isVisibleTo(&table));
    }
}

// For example, firstLoadPending with kTexts gives loading true and still the empty part, because
// spinner is false; with withSpinner it gives the loading part. With failureElsewhere a failed
// first load gives no failure and the empty part. A failed refresh keeps the rows under the stale
// notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListStateOfTest,
    ::testing::Values(
        StateCase{"LoadingWithoutRowsSaysSo", Phase::firstLoadPending, kTexts,
                  expectedState(true, std::nullopt), QStringLiteral("data-table-empty")},
        StateCase{"LoadingWithTheSpinner", Phase::firstLoadPending, withSpinner(),
                  expectedState(true, std::nullopt, withSpinner()),
                  QStringLiteral("data-table-loading")},
        StateCase{"ARefreshKeepsTheRows", Phase::refreshPending, kTexts,
                  expectedState(false, std::nullopt), std::nullopt},
        StateCase{"AFailedRefreshKeepsTheRowsUnderANotice", Phase::refreshFailed, kTexts,
                  expectedState(false, kServerDown), std::nullopt, true},
        StateCase{"AFailureWithoutRowsOffersARetry", Phase::firstLoadFailed, kTexts,
                  expectedState(false, kServerDown), QStringLiteral("data-table-failure")},
        StateCase{"AScreenMayNameItsFailure", Phase::firstLoadFailed, withOwnFailure(),
                  expectedState(false, QStringLiteral("Não foi possível carregar as linhas."),
                                withOwnFailure()),
                  QStringLiteral("data-table-failure")},
        StateCase{"AScreenThatSaysItsFailureItselfLeavesTheTableEmpty", Phase::firstLoadFailed,
                  failureElsewhere(), expectedState(false, std::nullopt, failureElsewhere()),
                  QStringLiteral("data-table-empty")},
        StateCase{"NoRowsIsTheEmptyText", Phase::loadedEmpty, kTexts,
                  expectedState(false, std::nullopt), QStringLiteral("data-table-empty")}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// A list screen built on the frame: its search field narrows the table's rows as it is typed
// and keeps the keyboard while the rows change under it.
TEST(ListScreenFrame, TheSearchFiltersTheProxyAndKeepsTheFocus) {
    // The frame builds its rows into the given screen widget, which is shown later.
    QWidget screen;
    ListScreenFrame frame(&screen);
    QStandardItemModel model;
    for (const char* name : {"Ana Mabunda", "Bento Cossa", "Célia Mabunda", "Dércio Nhaca"}) {
        model.appendRow(new QStandardItem(QString::fromUtf8(name)));
    }
    // The proxy sits over the model. searchFilters binds the search field to it, and addTable
    // shows the proxy's rows while the model stays the source.
    FoldedFilterProxy proxy;
    proxy.setSourceModel(&model);
    QLineEdit* search = frame.addSearchRow({.name = QStringLiteral("frame-search"),
                                            .placeholder = QStringLiteral("Pesquisar"),
                                            .rowName = QStringLiteral("frame-filters")});
    frame.searchFilters(&proxy);
    DataTable* table = frame.addTable(
        &model, {.name = QStringLiteral("frame-table"), .widths = {0}, .maxWidth = 800}, &proxy);
    // The accessors return the same widgets the add calls returned.
    EXPECT_EQ(frame.search(), search);
    EXPECT_EQ(frame.table(), table);
    // The search field's accessible name is taken from its placeholder.
    EXPECT_EQ(search->accessibleName(), QStringLiteral("Pesquisar"));
    // The window must be shown and exposed before the field can take focus and receive typing.
    ASSERT_TRUE(showExposed(&screen, {900, 600}));
    EXPECT_EQ(table->view()->model()->rowCount(), 4);

    ASSERT_TRUE(clickToFocus(search));
    // A lowercase query matches the two rows whose surname starts with a capital, so the matching
    // ignores case.
    ASSERT_TRUE(typeText(search, QStringLiteral("mabunda")));
    EXPECT_EQ(table->view()->model()->rowCount(), 2);
    // With the text now "mabunda cel" one row is left: the third source row, whose given name has
    // an accent the query lacks and comes before the surname. So the terms match out of order and
    // with accents folded.
    ASSERT_TRUE(typeText(search, QStringLiteral(" cel")));
    EXPECT_EQ(table->view()->model()->rowCount(), 1);
    // sourceRow maps the proxy row back through the proxy to its row in the model.
    EXPECT_EQ(table->sourceRow(0), 2);
    EXPECT_EQ(QApplication::focusWidget(), search);
    // The whole text is replaced; no row matches, the table is empty, and the field keeps focus.
    ASSERT_TRUE(replaceText(search, QStringLiteral("zzz")));
    EXPECT_EQ(table->view()->model()->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), search);
}
