/*
 * Drives the workspace search dialog the way a user would, typing and clicking through QTest over
 * a real window. A FakeRepository records each request and can hold, fail or answer it by path.
 * Area matching happens on the device and sends nothing, while a searched scope sends one GET per
 * debounce window. The tests use a one-hour debounce and call flushDebounce to choose when the
 * request goes out. In the areas list a caption takes row 0, which shifts every expected row index
 * by one, and the last tests check the top bar's entry point and the dialog's size against its
 * window.
 */
#include "features/search/presentation/workspace_search_dialog.h"

#include "theme/app_theme.h"
#include "kit/dialog_panel.h"
#include "support/fake_workspace_host.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <chrono>

using namespace std::chrono_literals;

namespace {

QList<WorkspaceSection> allSections() {
    return workspaceSections([](const QString&) { return true; });
}

// Completes at once: the open callback must hand back a task, and this one has nothing to await.
QCoro::Task<> nothingMore() {
    co_return;
}

// Builds the request path the dialog is expected to send. q must already be in its encoded form,
// as the tests pass it.
QString searchPath(const QString& scope, const QString& q) {
    return QStringLiteral("/search?limit=12&scope=%1&q=%2").arg(scope, q);
}

class WorkspaceSearchDialogTest : public ::testing::Test {
protected:
    // Every test needs an exposed window of this size, because the dialog takes its size from the
    // window it opens over.
    void SetUp() override { ASSERT_TRUE(showExposed(&window, QSize(1100, 760))); }
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
    }

    // The dialog over the window; the back-end search waits `debounce` (long by default, so
    // that only an explicit flush sends it).
    WorkspaceSearchDialog* make(std::chrono::milliseconds debounce = 1h,
                                QList<WorkspaceSection> sections = allSections()) {
        // Focus goes into the field by a real click, so typed keys reach it as a user's would.
        dialog = new WorkspaceSearchDialog(DialogContext(&window), std::move(sections), repository,
                                           debounce);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(clickToFocus(dialog->field()));
        return dialog;
    }

    // Counts only requests whose path starts with /search, so other traffic through the repository
    // does not change the tally.
    int searches() const {
        int count = 0;
        for (const FakeRepository::Call& call : repository.calls) {
            count += call.path.startsWith(QLatin1String("/search")) ? 1 : 0;
        }
        return count;
    }

    QWidget window;
    FakeRepository repository;
    WorkspaceSearchDialog* dialog = nullptr;
};

} // namespace

TEST_F(WorkspaceSearchDialogTest, AreasAreFoundOnTheDeviceAsTheUserTypes) {
    make();
    // It opens on the areas scope with every section under "ACESSO RÁPIDO".
    QStringList rows = dialog->rowTitles();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), QStringLiteral("ACESSO RÁPIDO"));
    // One row for the "ACESSO RÁPIDO" caption plus one row per section.
    EXPECT_EQ(rows.size(), allSections().size() + 1);
    EXPECT_EQ(dialog->field()->placeholderText(), QStringLiteral("Que área procura?"));

    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("credito")));
    rows = dialog->rowTitles();
    EXPECT_EQ(rows.first(), QStringLiteral("ÁREAS ENCONTRADAS"));
    EXPECT_TRUE(rows.contains(QStringLiteral("Aprovar crédito")));
    EXPECT_FALSE(rows.contains(QStringLiteral("Clientes")));

    ASSERT_TRUE(replaceText(dialog->field(), QStringLiteral(" CLIENTES ")));
    // Row 0 is the caption, so the first match sits at index 1.
    EXPECT_EQ(dialog->rowTitles().value(1), QStringLiteral("Clientes"));

    ASSERT_TRUE(replaceText(dialog->field(), QStringLiteral("zzz")));
    EXPECT_EQ(dialog->findChild<QLabel*>("workspace-search-message")->text(),
              QStringLiteral("Nenhuma área encontrada. Experimente outro termo."));
    // After all this typing no wait is pending and no request has been sent.
    EXPECT_FALSE(dialog->debouncePending());
    EXPECT_EQ(searches(), 0);
}

TEST_F(WorkspaceSearchDialogTest, ThreeKeystrokesWithinTheWindowSendOneRequest) {
    repository.reply(searchPath("clients", "ana"),
                     Json::array({Json{{"id", "c1"}, {"name", "Ana"}}}));
    make();
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("workspace-search-scope-clients"),
                      Qt::LeftButton);
    EXPECT_EQ(dialog->scope(), QStringLiteral("clients"));
    EXPECT_EQ(dialog->findChild<QLabel*>("workspace-search-message")->text(),
              QStringLiteral("Introduza um nome ou referência para começar."));
    ASSERT_TRUE(clickToFocus(dialog->field()));
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("ana")));
    // Every keystroke restarted the wait: nothing has been sent yet.
    EXPECT_TRUE(dialog->searching());
    EXPECT_TRUE(dialog->debouncePending());
    EXPECT_EQ(searches(), 0);

    // flushDebounce sends at once what the timer would have sent, and waitUntil then lets the
    // reply arrive.
    dialog->flushDebounce();
    ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(repository.calls.last().method, QStringLiteral("GET"));
    EXPECT_EQ(repository.calls.last().path, searchPath("clients", "ana"));
    EXPECT_EQ(dialog->rowTitles(), QStringList{"Ana"});
    // The results arrive without moving focus out of the field.
    EXPECT_EQ(dialog->field(), QApplication::focusWidget());
}

TEST_F(WorkspaceSearchDialogTest, TheDebounceTimerSendsOnItsOwn) {
    repository.reply(searchPath("requests", "P+12%C3%A7"), Json::array());
    // A zero debounce lets the timer fire by itself while waitUntil runs. The space is sent as "+"
    // and "ç" as its UTF-8 percent-encoded bytes, which is how the reply path was written.
    make(0ms);
    dialog->setScope(QStringLiteral("requests"));
    ASSERT_TRUE(clickToFocus(dialog->field()));
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("P 12ç")));
    ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
    EXPECT_EQ(repository.calls.last().path, searchPath("requests", "P+12%C3%A7"));
    // An empty result array shows the no-results message, not a blank list.
    EXPECT_EQ(dialog->findChild<QLabel*>("workspace-search-message")->text(),
              QStringLiteral("Nenhum resultado encontrado. Experimente outro termo."));
}

TEST_F(WorkspaceSearchDialogTest, BlanksSendNothingAndHideTheClearButton) {
    make();
    dialog->setScope(QStringLiteral("contracts"));
    ASSERT_TRUE(clickToFocus(dialog->field()));
    // Blanks count as empty, so no search is pending and the clear button stays hidden.
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("   ")));
    EXPECT_FALSE(dialog->searching());
    EXPECT_FALSE(dialog->debouncePending());
    EXPECT_FALSE(dialog->clearButtonShown());
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("x")));
    EXPECT_TRUE(dialog->clearButtonShown());
    EXPECT_TRUE(dialog->debouncePending());
    // The clear button empties the field and starts a pass that sends nothing.
    QTest::mouseClick(dialog->findChild<QToolButton*>("workspace-search-clear"), Qt::LeftButton);
    EXPECT_EQ(dialog->field()->text(), QString());
    EXPECT_FALSE(dialog->debouncePending());
    EXPECT_EQ(searches(), 0);
}

TEST_F(WorkspaceSearchDialogTest, AStaleReplyNeverShows) {
    // Both replies are held back, so they can be released in the opposite order to the one they
    // were sent in.
    repository.reply(searchPath("clients", "a"), Json::array({Json{{"name", "Antigo"}}}));
    repository.reply(searchPath("clients", "ab"), Json::array({Json{{"name", "Novo"}}}));
    repository.holdReads(true);
    make();
    dialog->setScope(QStringLiteral("clients"));
    ASSERT_TRUE(clickToFocus(dialog->field()));
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("a")));
    dialog->flushDebounce();
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("b")));
    dialog->flushDebounce();
    // Two held reads show that each flush sent a request of its own.
    ASSERT_EQ(repository.heldCount(), 2);
    repository.release(1); // the newer reply first
    ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
    EXPECT_EQ(dialog->rowTitles(), QStringList{"Novo"});
    repository.release(0);
    // The older reply is delivered now, and the events are pumped so it would reach the list if it
    // were not thrown away.
    pumpEvents(20);
    EXPECT_EQ(dialog->rowTitles(), QStringList{"Novo"});
}

TEST_F(WorkspaceSearchDialogTest, AFailedSearchOffersToTryAgain) {
    // The fake fails this path with the given message and code 0.
    repository.fail(searchPath("clients", "ana"), QStringLiteral("Sem ligação"), 0);
    make();
    dialog->setScope(QStringLiteral("clients"));
    ASSERT_TRUE(clickToFocus(dialog->field()));
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("ana")));
    dialog->flushDebounce();
    ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
    EXPECT_EQ(dialog->error(), QStringLiteral("Não foi possível pesquisar. Tente novamente."));
    auto* retry = dialog->findChild<QPushButton*>("workspace-search-retry");
    ASSERT_TRUE(retry->isVisible());
    repository.reply(searchPath("clients", "ana"), Json::array({Json{{"id", "9"}}}));
    QTest::mouseClick(retry, Qt::LeftButton);
    // Retry goes through the debounce again rather than sending at once, so the test flushes it.
    EXPECT_TRUE(dialog->debouncePending());
    dialog->flushDebounce();
    ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
    EXPECT_EQ(dialog->rowTitles(), QStringList{"9"});

    // Back on "Áreas" the results go and the area list shows at once.
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("workspace-search-scope-areas"),
                      Qt::LeftButton);
    // Switching to Áreas drops the back-end results. The field keeps its text, so the caption is
    // the found-areas one.
    EXPECT_TRUE(dialog->results().isEmpty());
    EXPECT_EQ(dialog->rowTitles().first(), QStringLiteral("ÁREAS ENCONTRADAS"));
}

TEST_F(WorkspaceSearchDialogTest, EnterInAScopeOpensItWithTheTextEvenWithResults) {
    repository.reply(searchPath("clients", "Ana"), Json::array({Json{{"id", "c1"}}}));
    make();
    dialog->setScope(QStringLiteral("clients"));
    ASSERT_TRUE(clickToFocus(dialog->field()));
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("Ana")));
    dialog->flushDebounce();
    ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
    // With nothing highlighted, Enter opens the scope with the typed text, not with the first
    // row's id c1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(dialog->result());
    EXPECT_EQ(*dialog->result(), (WorkspaceSearchResult{"clients", "Ana"}));
}

TEST_F(WorkspaceSearchDialogTest, EnterInAreasOpensTheFirstMatchOrNothing) {
    make();
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("zzz")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // With no match, Enter does nothing and the dialog stays open.
    EXPECT_FALSE(dialog->result());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(replaceText(dialog->field(), QStringLiteral("contratos")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(dialog->result());
    EXPECT_EQ(*dialog->result(), (WorkspaceSearchResult{"contracts", ""}));
}

// Up and Down walk the results while the typing stays in the field, over the caption, and stop at
// either end; Return opens the result walked to.
TEST_F(WorkspaceSearchDialogTest, UpAndDownChooseTheResultThatReturnOpens) {
    make();
    QLineEdit* field = dialog->field();
    ASSERT_TRUE(typeText(field, QStringLiteral("c")));
    // Area rows follow the caption at row 0, so area i sits at row i + 1. At least three areas are
    // needed for the walk below.
    const QList<WorkspaceSection> areas = matchingAreas(allSections(), QStringLiteral("c"));
    ASSERT_GE(areas.size(), 3);
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), field);
    };
    // -1 means nothing is highlighted.
    EXPECT_EQ(dialog->highlightedRow(), -1);
    press(Qt::Key_Up);
    EXPECT_EQ(dialog->highlightedRow(), int(areas.size())) << "up first goes to the last";
    press(Qt::Key_Down);
    EXPECT_EQ(dialog->highlightedRow(), int(areas.size())) << "the last row holds";
    // From the last row, as many presses of Up as there are areas would reach row 0, but the
    // caption stops the walk at row 1.
    for (int i = 0; i < int(areas.size()); ++i) {
        press(Qt::Key_Up);
    }
    EXPECT_EQ(dialog->highlightedRow(), 1) << "the caption is never highlighted";
    press(Qt::Key_Down);
    // Two presses of Down move from row 1 to row 3, which is area index 2, and the field text is
    // left untouched.
    press(Qt::Key_Down);
    EXPECT_EQ(field->text(), QStringLiteral("c"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(dialog->result());
    EXPECT_EQ(*dialog->result(), (WorkspaceSearchResult{areas.at(2).path, QString()}));

    // In a searched scope: the second result found, by its own path and id.
    delete dialog;
    dialog = nullptr;
    repository.reply(searchPath("clients", "Ana"),
                     Json::array({Json{{"id", "c1"}, {"name", "ANA"}},
                                  Json{{"id", "c2"}, {"name", "ANABELA"}}}));
    make();
    dialog->setScope(QStringLiteral("clients"));
    ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("Ana")));
    dialog->flushDebounce();
    ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
    // Search results have no caption. From -1, two presses of Down highlight row 1, the second
    // result, so Enter opens it by its id rather than by the typed text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(dialog->result());
    EXPECT_EQ(*dialog->result(), (WorkspaceSearchResult{"clients", "c2"}));
}

TEST_F(WorkspaceSearchDialogTest, ScopesOfAUserWithoutSearchableAreas) {
    make(1h, workspaceSections([](const QString& route) {
             return route != QLatin1String("clients") && route != QLatin1String("requests") &&
                    route != QLatin1String("contracts");
         }));
    QStringList scopes;
    for (SearchScopeButton* chip : dialog->findChildren<SearchScopeButton*>()) {
        scopes.append(chip->text());
    }
    // Without clients, requests or contracts, only the Áreas chip remains.
    EXPECT_EQ(scopes, QStringList{"Áreas"});
}

TEST_F(WorkspaceSearchDialogTest, TheTopBarsSearchOpensTheChosenResult) {
    FakeWorkspaceHost host;
    // The host refuses the contracts route, so that scope's chip must be missing from the dialog.
    host.refused = QStringList{"contracts"};
    ASSERT_TRUE(showExposed(host.window.get(), QSize(1100, 760)));
    host.repository.reply(searchPath("clients", "ana"),
                          Json::array({Json{{"id", "c-7"}, {"name", "Ana Mabunda"}},
                                       Json{{"name", "Sem id"}, {"path", "businesses"}}}));
    auto opened = std::make_shared<QList<WorkspaceSearchResult>>();
    auto done = std::make_shared<bool>(false);
    // The state is passed in as parameters rather than captured, because a coroutine's parameters
    // live in its frame while a lambda's captures last only as long as the lambda object. The
    // finished flag shows that runWorkspaceSearch returned after opening the chosen result.
    const auto drive = [](FakeWorkspaceHost* h, std::shared_ptr<QList<WorkspaceSearchResult>> out,
                          std::shared_ptr<bool> finished) -> QCoro::Task<> {
        co_await runWorkspaceSearch(WorkspaceHostRef(*h), [out](WorkspaceSearchResult result) {
            out->append(result);
            return nothingMore();
        });
        *finished = true;
    };
    auto task = drive(&host, opened, done);
    // The coroutine opens the dialog itself, and waitForVisible fetches it from the host window.
    auto* search = waitForVisible<WorkspaceSearchDialog>(host.window.get());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->findChild<QAbstractButton*>("workspace-search-scope-contracts"), nullptr);
    search->setScope(QStringLiteral("clients"));
    ASSERT_TRUE(clickToFocus(search->field()));
    ASSERT_TRUE(typeText(search->field(), QStringLiteral("ana")));
    search->flushDebounce();
    ASSERT_TRUE(waitUntil([search] { return !search->searching(); }));
    EXPECT_EQ(search->rowTitles(), (QStringList{"Ana Mabunda", "Sem id"}));
    auto* list = search->findChild<QListView*>("workspace-search-results");
    // Clicks the second row, which has no id and carries its own path.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    ASSERT_EQ(opened->size(), 1);
    // The row's path takes the place of the scope, and because the row has no id, the typed query
    // stands in for it.
    EXPECT_EQ(opened->first(), (WorkspaceSearchResult{"businesses", "ana"}));
}

TEST_F(WorkspaceSearchDialogTest, Screenshots) {
    repository.reply(
        searchPath("clients", "ana"),
        Json::array(
            {Json{{"id", "c-7"}, {"name", "Ana Mabunda"}, {"subtitle", "NUIT 400123456 · Maputo"}},
             Json{{"id", "c-9"}, {"name", "Anabela Sitoe"}}}));
    // Kit dialogs take their colours when they open: each theme gets a dialog of its own.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        // Each theme saves an areas screenshot and a clients screenshot, and the clear button
        // resets the field between the two.
        const QString suffix = brightness == Brightness::Dark ? "dark" : "light";
        delete dialog;
        make();
        ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("cr")));
        EXPECT_TRUE(
            dialog->grab().save(screenshotPath("workspace_search_areas_" + suffix + ".png")));
        QTest::mouseClick(dialog->findChild<QToolButton*>("workspace-search-clear"),
                          Qt::LeftButton);
        dialog->setScope(QStringLiteral("clients"));
        ASSERT_TRUE(clickToFocus(dialog->field()));
        ASSERT_TRUE(typeText(dialog->field(), QStringLiteral("ana")));
        dialog->flushDebounce();
        ASSERT_TRUE(waitUntil([this] { return !dialog->searching(); }));
        EXPECT_TRUE(
            dialog->grab().save(screenshotPath("workspace_search_clients_" + suffix + ".png")));
    }
    // Restores the light theme for the tests that follow. The last dialog shows the full size of
    // 680 by 620 plus the panel's shadow margins on each side.
    applyAppTheme(appTheme(Brightness::Light));
    const QMargins room = DialogPanel::shadowRoom();
    EXPECT_EQ(dialog->width(), 680 + room.left() + room.right());
    EXPECT_EQ(dialog->height(), 620 + room.top() + room.bottom());
}

TEST_F(WorkspaceSearchDialogTest, ANarrowWindowGetsTheCompactLayout) {
    // The window is narrower than the full 680 by 620 panel, so the dialog takes the window's size
    // less 16 in width and 24 in height, plus the shadow margins.
    window.resize(400, 500);
    pumpEvents(10);
    make();
    const QMargins room = DialogPanel::shadowRoom();
    EXPECT_EQ(dialog->width(), 400 - 16 + room.left() + room.right());
    EXPECT_EQ(dialog->height(), 500 - 24 + room.top() + room.bottom());
}
