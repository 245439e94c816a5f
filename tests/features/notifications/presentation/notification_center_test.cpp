/*
 * Drives the notification bell and its pop-up centre against a fake workspace host and a
 * repository that records every call. The bell's badge follows the unread count of the
 * controller's shell list. Opening the centre loads the notification list from the repository, and
 * a successful load replaces that shell list. Tests click tiles and buttons, then check which
 * PATCH paths were sent and when a reload follows. They also check how failures surface as a
 * notice or an error panel, and where the menu sits. The clock is pinned for every test, so ages
 * and written read_at stamps are fixed.
 */
#include "features/notifications/presentation/notification_bell.h"

#include "theme/app_theme.h"
#include "core/domain/clock.h"
#include "shell_model/application/workspace_controller.h"
#include "support/fake_workspace_host.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

// The path of the centre's full load. Counting GETs on it tells whether an action triggered a
// reload.
const QString kList = QStringLiteral("/notifications?limit=100&offset=0");
// Each test pins the clock to this instant. Rows from note() are created 125 s before it, so their
// tiles read two minutes old.
const QDateTime kCentreNow(QDate(2025, 6, 10), QTime(12, 0, 0));

// Builds a complete row titled "Aviso " plus its id; titles() relies on that title to identify
// rows in view order. The defaults give an unread, unarchived overdue row.
Json note(const char* id, Json readAt = nullptr, Json archivedAt = nullptr,
          const char* category = "overdue") {
    return Json{{"id", id},
                {"title", std::string("Aviso ") + id},
                {"body", "Prestação em atraso do cliente"},
                {"category", category},
                {"created_at", ss(kCentreNow.addSecs(-125).toString(Qt::ISODate))},
                {"read_at", readAt},
                {"archived_at", archivedAt}};
}

// Keeps only calls of one HTTP method, in the order the repository received them. Tests can
// therefore assert both which ids were sent and in what sequence.
QStringList paths(const FakeRepository& repository, const QString& method) {
    QStringList out;
    for (const FakeRepository::Call& call : repository.calls) {
        if (call.method == method) {
            out.append(call.path);
        }
    }
    return out;
}

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pinning the clock first makes any read_at stamp written during a test equal to this
        // instant in UTC.
        Clock::pin(kCentreNow);
        host.window->resize(1100, 720);
    }
    void TearDown() override {
        // The centre menu is deleted while the bell still exists to reach it. The real clock is
        // restored afterwards.
        if (bell) {
            delete bell->centre();
        }
        bell.reset();
        Clock::reset();
    }

    // The shell holds `shell`; the back end answers the centre's load with `server`.
    NotificationCenterPopup* open(const QList<Json>& shell, const Json& server) {
        // The shell list and the canned reply must both be in place before openCentre, because its
        // load is awaited just below.
        host.controller().replaceNotifications(shell);
        host.repository.reply(kList, server);
        bell = std::make_unique<NotificationBell>(host, host.window.get());
        NotificationCenterMenu* menu = bell->openCentre();
        NotificationCenterPopup* centre = menu->centre();
        // A failed load also ends loading, so this wait returns for both outcomes.
        EXPECT_TRUE(waitUntil([centre] { return !centre->loading(); }));
        return centre;
    }

    // Lists the titles of the rows visible under the active filter, in display order.
    QStringList titles(NotificationCenterPopup* centre) const {
        QStringList out;
        for (const NotificationRef& n : centre->visibleNotifications()) {
            out.append(readText(*n, "title"));
        }
        return out;
    }

    FakeWorkspaceHost host;
    std::unique_ptr<NotificationBell> bell;
};

} // namespace

TEST_F(NotificationCenterTest, BellCountsUnreadOfTheShellListAndFollowsIt) {
    // A bell built over an empty shell list shows no badge and a fixed tooltip.
    bell = std::make_unique<NotificationBell>(host, host.window.get());
    EXPECT_EQ(bell->badgeText(), QString());
    EXPECT_EQ(bell->toolTip(), QStringLiteral("Centro de notificações"));
    // Archived without read_at is not counted.
    host.controller().replaceNotifications(
        {note("a"), note("b", "2025-06-01"), note("c", nullptr, "2025-06-02")});
    // Of a, b (read) and c (archived without read_at), only a counts.
    EXPECT_EQ(bell->unreadCount(), 1);
    EXPECT_EQ(bell->badgeText(), QStringLiteral("1"));
    QList<Json> many;
    for (int i = 0; i < 100; ++i) {
        many.append(note("x"));
    }
    // A hundred unread rows reach the cap, so the text is "99+". Dropping one gives "99", the last
    // uncapped value.
    host.controller().replaceNotifications(many);
    EXPECT_EQ(bell->badgeText(), QStringLiteral("99+"));
    many.removeLast();
    host.controller().replaceNotifications(many);
    EXPECT_EQ(bell->badgeText(), QStringLiteral("99"));
}

TEST_F(NotificationCenterTest, TheBadgeKeepsItsCountThroughLoadsAndPolls) {
    // Ten unread notifications, three of them the newest.
    Json ten = Json::array();
    for (int i = 0; i < 10; ++i) {
        ten.push_back(note(std::to_string(i).c_str()));
    }
    Json three = Json::array({ten[0], ten[1], ten[2]});
    // Two list sizes are answered: a page of the three newest rows and the full list of ten. If
    // the short page ever set the count, "3" would appear in seen and fail the check below.
    host.repository.reply(QStringLiteral("/notifications?limit=3&offset=0"), three);
    host.repository.reply(kList, ten);
    // Answered with an empty list, so a load that asks for it gets a reply.
    host.repository.reply(QStringLiteral("/clients"), Json::array());
    bell = std::make_unique<NotificationBell>(host, host.window.get());
    QStringList seen;
    // Records the badge text after every change of the controller, skipping empty texts. This
    // catches values shown in the middle of loads and polls, not just the final one.
    QObject::connect(&host.controller(), &Notifier::changed, bell.get(), [&] {
        if (!bell->badgeText().isEmpty()) {
            seen.append(bell->badgeText());
        }
    });

    // The route loads, the program comes back to the front (a poll read and a reload), then the
    // route is reloaded, polled and reloaded again, as the day goes.
    runSync(host.controller().load());
    // Coming to the foreground starts a refresh by itself. Waiting for it to end keeps it from
    // overlapping the explicit calls below.
    host.controller().setForeground(true);
    ASSERT_TRUE(waitUntil([&] { return !host.controller().refreshing(); }));
    runSync(host.controller().refreshNotifications());
    runSync(host.controller().load());
    EXPECT_EQ(bell->badgeText(), QStringLiteral("10"));
    EXPECT_FALSE(seen.isEmpty());
    // Every non-empty text ever shown must be "10". The joined list is printed when this fails.
    EXPECT_EQ(seen.filter(QStringLiteral("10")).size(), seen.size())
        << seen.join(u',').toStdString();

    // A failed read within a load keeps the count it had.
    host.repository.fail(kList, QStringLiteral("Falha."));
    runSync(host.controller().load());
    EXPECT_EQ(bell->badgeText(), QStringLiteral("10"));
    // The controller goes back to the background before teardown.
    host.controller().setForeground(false);
}

TEST_F(NotificationCenterTest, TabsCountAndFilterTheLoadWhichBecomesTheShellList) {
    // One row of each read/archived pairing.
    const Json server =
        Json::array({note("a"), note("b", "2025-06-01"), note("c", nullptr, "2025-06-02"),
                     note("d", "2025-06-01", "2025-06-02")});
    NotificationCenterPopup* centre = open({}, server);
    // After the load, the shell list holds all four rows, while the bell counts only a.
    EXPECT_EQ(host.controller().notifications().size(), 4);
    EXPECT_EQ(bell->unreadCount(), 1);

    // The all tab hides archived rows, so it counts a and b. Archived holds c and d, and unread
    // holds a alone.
    EXPECT_EQ(centre->count(NotificationFilter::all), 2);
    EXPECT_EQ(centre->count(NotificationFilter::unread), 1);
    EXPECT_EQ(centre->count(NotificationFilter::archived), 2);
    EXPECT_EQ(titles(centre), (QStringList{"Aviso a", "Aviso b"}));

    QTest::mouseClick(centre->findChild<QAbstractButton*>("notification-filter-archived"),
                      Qt::LeftButton);
    EXPECT_EQ(titles(centre), (QStringList{"Aviso c", "Aviso d"}));
    QTest::mouseClick(centre->findChild<QAbstractButton*>("notification-filter-unread"),
                      Qt::LeftButton);
    EXPECT_EQ(titles(centre), (QStringList{"Aviso a"}));
    // The mark-all button is shown while a row is unread.
    EXPECT_TRUE(centre->findChild<QToolButton*>("notification-read-all")->isVisibleTo(centre));
}

TEST_F(NotificationCenterTest, EmptyTabsSayWhatIsEmpty) {
    NotificationCenterPopup* centre = open({}, Json::array({note("b", "2025-06-01")}));
    auto* text = centre->findChild<QLabel*>("notification-empty-text");
    // With only a read row, the unread and archived tabs are both empty, and each names its own
    // kind of emptiness.
    centre->setFilter(NotificationFilter::unread);
    EXPECT_EQ(text->text(), QStringLiteral("Sem notificações novas"));
    centre->setFilter(NotificationFilter::archived);
    EXPECT_EQ(text->text(), QStringLiteral("Arquivo vazio"));
    // Nothing unread (an archived one without read_at does not count): no "mark all".
    host.repository.reply(kList, Json::array({note("c", nullptr, "2025-06-02")}));
    // Reloads from the new reply. That reply holds only an archived row, so the all tab is empty
    // too.
    runSync(centre->refresh());
    centre->setFilter(NotificationFilter::all);
    EXPECT_EQ(text->text(), QStringLiteral("Sem notificações"));
    EXPECT_FALSE(centre->findChild<QToolButton*>("notification-read-all")->isVisibleTo(centre));
}

TEST_F(NotificationCenterTest, TapReadsOnceWithoutReloadAndArchiveReloads) {
    const Json server = Json::array({note("n/1"), note("n2", "2025-06-01")});
    // The window must be shown and exposed so that visualRect gives real positions for clicks.
    ASSERT_TRUE(showExposed(host.window.get(), QSize(1100, 720)));
    NotificationCenterPopup* centre = open({}, server);
    auto* list = centre->findChild<NotificationListView*>("notification-list");
    // Counting loads now lets the checks below tell a reload from none.
    const int loadsBefore = host.repository.getCount(kList);

    // A tap on the unread tile marks it read; the id goes into the path encoded.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center() - QPoint(60, 0));
    // The click lands 60 px left of the row's centre, on the tile rather than at the centre of
    // actionRect. The wait holds until busy drops, once the PATCH has settled.
    ASSERT_TRUE(waitUntil([&] { return !centre->busy(); }));
    ASSERT_EQ(host.repository.calls.last().method, QStringLiteral("PATCH"));
    // The "/" in id n/1 is percent-encoded as %2F, so the id stays a single path segment.
    EXPECT_EQ(host.repository.calls.last().path, QStringLiteral("/notifications/n%2F1/read"));
    EXPECT_EQ(host.repository.calls.last().body, Json::object());
    EXPECT_EQ(host.repository.getCount(kList), loadsBefore); // no reload
    // The row is updated locally with the pinned instant in UTC, without a reload.
    EXPECT_EQ((*centre->notifications()[0])["read_at"], "2025-06-10T12:00:00.000Z");
    EXPECT_EQ(bell->unreadCount(), 0); // the shell's list too

    // A tap on a tile already read sends nothing.
    const auto callsBefore = host.repository.calls.size();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center() - QPoint(60, 0));
    // Pumping events first lets any stray request be recorded before the counts are compared.
    pumpEvents(10);
    EXPECT_EQ(host.repository.calls.size(), callsBefore);

    // The archive button archives and reloads.
    host.repository.reply(kList, Json::array({note("n2", "2025-06-01")}));
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {},
        NotificationListView::actionRect(list->visualRect(list->model()->index(1, 0))).center());
    // Waits for exactly one more load, then looks for the archive PATCH among the recorded calls.
    ASSERT_TRUE(waitUntil([&] { return host.repository.getCount(kList) == loadsBefore + 1; }));
    EXPECT_TRUE(paths(host.repository, "PATCH").contains("/notifications/n2/archive"));
    ASSERT_TRUE(waitUntil([&] { return !centre->refreshing(); }));
    EXPECT_EQ(titles(centre), (QStringList{"Aviso n2"}));
}

TEST_F(NotificationCenterTest, RestoreOfAnArchivedUnreadOneAndItsTapReadsIt) {
    ASSERT_TRUE(showExposed(host.window.get(), QSize(1100, 720)));
    // An archived row without read_at, shown under the archived tab.
    NotificationCenterPopup* centre = open({}, Json::array({note("c", nullptr, "2025-06-02")}));
    centre->setFilter(NotificationFilter::archived);
    auto* list = centre->findChild<NotificationListView*>("notification-list");
    const QRect row = list->visualRect(list->model()->index(0, 0));
    // Tapping it sends a read PATCH, because the row was never read even though it is archived.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() - QPoint(60, 0));
    ASSERT_TRUE(waitUntil([&] { return !centre->busy(); }));
    EXPECT_EQ(paths(host.repository, "PATCH"), QStringList{"/notifications/c/read"});

    // On an archived row, the action button restores instead of archiving.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      NotificationListView::actionRect(row).center());
    ASSERT_TRUE(waitUntil([&] { return paths(host.repository, "PATCH").size() == 2; }));
    EXPECT_EQ(paths(host.repository, "PATCH").last(), QStringLiteral("/notifications/c/restore"));
}

TEST_F(NotificationCenterTest, MarkAllSendsEachUnreadInListOrderThenReloads) {
    // Rows a, c and e are unread, b is read, and d is archived without read_at, so d is not
    // unread.
    const QList<Json> shell{note("a"), note("b", "2025-06-01"), note("c"),
                            note("d", nullptr, "2025-06-02"), note("e")};
    // The same rows seed both the shell list and the server reply.
    NotificationCenterPopup* centre = open(shell, Json(QList<Json>(shell.begin(), shell.end())));
    const int loadsBefore = host.repository.getCount(kList);
    // The reload that follows mark-all returns nothing; only the number of loads is checked.
    host.repository.reply(kList, Json::array());
    QTest::mouseClick(centre->findChild<QToolButton*>("notification-read-all"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.repository.getCount(kList) == loadsBefore + 1; }));
    // The three unread ids are sent in list order, each with an empty body. A full run leaves no
    // notice.
    EXPECT_EQ(
        paths(host.repository, "PATCH"),
        (QStringList{"/notifications/a/read", "/notifications/c/read", "/notifications/e/read"}));
    for (const FakeRepository::Call& call : host.repository.calls) {
        if (call.method == QLatin1String("PATCH")) {
            EXPECT_EQ(call.body, Json::object());
        }
    }
    EXPECT_EQ(centre->notice(), QString());
}

// Hostile rows: a repeated id is sent once; rows whose id is "", null, an object, a list or a
// decimal are never sent (no "/notifications//read", no path holding JSON).
TEST_F(NotificationCenterTest, MarkAllSendsEachDistinctUsableIdOnce) {
    // Replaces the id of an otherwise normal row.
    auto withId = [](Json id) {
        Json n = note("x");
        n["id"] = std::move(id);
        return n;
    };
    // Expected sends: a once despite two rows, 42 as decimal text, and b once. The ids "", null,
    // an object, an array and 1.5 are skipped. The object holding "b" adds no extra b.
    const QList<Json> shell{note("a"),
                            withId(""),
                            note("a"),
                            withId(nullptr),
                            withId(Json{{"id", "b"}}),
                            withId(Json::array({"b"})),
                            withId(1.5),
                            withId(42),
                            note("b")};
    NotificationCenterPopup* centre = open(shell, Json(QList<Json>(shell.begin(), shell.end())));
    const int loadsBefore = host.repository.getCount(kList);
    QTest::mouseClick(centre->findChild<QToolButton*>("notification-read-all"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.repository.getCount(kList) == loadsBefore + 1; }));
    EXPECT_EQ(
        paths(host.repository, "PATCH"),
        (QStringList{"/notifications/a/read", "/notifications/42/read", "/notifications/b/read"}));
    EXPECT_EQ(centre->notice(), QString());
}

TEST_F(NotificationCenterTest, ATapOrAnArchiveOfARowWithoutUsableIdSendsNothing) {
    ASSERT_TRUE(showExposed(host.window.get(), QSize(1100, 720)));
    // An object id gives no usable path.
    Json broken = note("x");
    broken["id"] = Json{{"nested", "{}"}};
    NotificationCenterPopup* centre = open({}, Json::array({broken}));
    auto* list = centre->findChild<NotificationListView*>("notification-list");
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center() - QPoint(60, 0));
    // Busy is awaited after each click, so a late request would still be caught by the final
    // check.
    ASSERT_TRUE(waitUntil([&] { return !centre->busy(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      NotificationListView::actionRect(row).center());
    ASSERT_TRUE(waitUntil([&] { return !centre->busy(); }));
    EXPECT_TRUE(paths(host.repository, "PATCH").isEmpty());
}

TEST_F(NotificationCenterTest, MarkAllThatFailsPartWayReloadsAndSaysSo) {
    const QList<Json> shell{note("a"), note("b"), note("c")};
    NotificationCenterPopup* centre = open(shell, Json(QList<Json>(shell.begin(), shell.end())));
    // The PATCH for b fails with this message.
    host.repository.failWrite(QStringLiteral("/notifications/b/read"),
                              QStringLiteral("Sem ligação ao servidor."));
    // The back end holds "a" as read now.
    host.repository.reply(kList,
                          Json::array({note("a", "2025-06-10T11:59:00Z"), note("b"), note("c")}));
    const int loadsBefore = host.repository.getCount(kList);
    QTest::mouseClick(centre->findChild<QToolButton*>("notification-read-all"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.repository.getCount(kList) == loadsBefore + 1; }));
    // Both flags are awaited, because the reload runs after the failed sequence.
    ASSERT_TRUE(waitUntil([&] { return !centre->refreshing() && !centre->loading(); }));
    // The run stopped at the failure: "c" was never sent.
    EXPECT_EQ(paths(host.repository, "PATCH"),
              (QStringList{"/notifications/a/read", "/notifications/b/read"}));
    // The notice is a fixed prefix followed by the failure message.
    EXPECT_EQ(centre->notice(), QStringLiteral("Não foi possível marcar todas como lidas: Sem "
                                               "ligação ao servidor."));
    // The reloaded list still holds b and c as unread, and both the tab and the bell show 2.
    EXPECT_EQ(centre->count(NotificationFilter::unread), 2);
    EXPECT_EQ(bell->unreadCount(), 2);
}

TEST_F(NotificationCenterTest, FailedLoadShowsTheShellListOrTheErrorPanel) {
    // The load fails, but the shell list has rows, so the centre shows those rows instead of the
    // error state.
    host.repository.fail(kList, QStringLiteral("Sem ligação"));
    NotificationCenterPopup* centre = open({note("a"), note("b", "2025-06-01")}, Json());
    EXPECT_FALSE(centre->loadFailed());
    EXPECT_EQ(titles(centre), (QStringList{"Aviso a", "Aviso b"}));
    // The bell is dropped so that a fresh one opens a new centre over an emptied shell list.
    bell.reset();

    host.controller().replaceNotifications({});
    bell = std::make_unique<NotificationBell>(host, host.window.get());
    centre = bell->openCentre()->centre();
    ASSERT_TRUE(waitUntil([centre] { return !centre->loading(); }));
    // With nothing to fall back on, the failure shows the error text and counts zero.
    EXPECT_TRUE(centre->loadFailed());
    EXPECT_EQ(centre->findChild<QLabel*>("notification-empty-text")->text(),
              QStringLiteral("Não foi possível carregar"));
    EXPECT_EQ(centre->count(NotificationFilter::all), 0);
    auto* retry = centre->findChild<QToolButton*>("notification-retry");
    EXPECT_EQ(retry->toolTip(), QStringLiteral("Tentar novamente"));
    host.repository.reply(kList, Json::array({note("z")}));
    // Retry reloads, and after a good reply the error clears and the new row appears.
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([centre] { return !centre->refreshing() && !centre->loading(); }));
    EXPECT_FALSE(centre->loadFailed());
    EXPECT_EQ(titles(centre), QStringList{"Aviso z"});
}

TEST_F(NotificationCenterTest, OpensAtTheTopRightAndClosesByItsButtonOrEscape) {
    ASSERT_TRUE(showExposed(host.window.get(), QSize(1100, 720)));
    open({}, Json::array({note("a")}));
    QPointer<NotificationCenterMenu> menu = bell->centre();
    const QPoint windowTopRight = host.window->mapToGlobal(QPoint(host.window->width(), 0));
    // The menu's right edge sits 16 px inside the window's right edge, and its top 64 px below the
    // window's top, in global coordinates. The +1 is needed because QRect::right() is the last
    // pixel inside the rectangle.
    EXPECT_EQ(menu->geometry().right() + 1, windowTopRight.x() - 16);
    EXPECT_EQ(menu->geometry().top(), windowTopRight.y() + 64);
    EXPECT_EQ(bell->openCentre(), menu.data()); // one centre at a time
    // Escape closes the menu and it is deleted, which the QPointer sees as null.
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&menu] { return menu.isNull(); }));

    // Opening again creates a new menu, which is closed by its close button this time.
    menu = bell->openCentre();
    ASSERT_TRUE(waitUntil([&menu] { return !menu->centre()->loading(); }));
    QTest::mouseClick(menu->centre()->findChild<QToolButton*>("notification-close"),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&menu] { return menu.isNull(); }));
}

TEST_F(NotificationCenterTest, TileDefaultsAndIcons) {
    // These callbacks supply the tiles' time labels and icons.
    NotificationCenterCallbacks callbacks = workspaceNotificationCallbacks(host);
    EXPECT_EQ(callbacks.timeLabel(Json(ss(kCentreNow.addSecs(-3600).toString(Qt::ISODate)))),
              QStringLiteral("Há 1 h"));
    EXPECT_EQ(callbacks.iconFor(QStringLiteral("overdue")),
              fluentIcon(QStringLiteral("Warning24Regular")));
    // An empty category falls back to the checkmark icon, and approval shares the document icon.
    EXPECT_EQ(callbacks.iconFor(QString()), fluentIcon(QStringLiteral("Checkmark24Regular")));
    EXPECT_EQ(callbacks.iconFor(QStringLiteral("approval")),
              callbacks.iconFor(QStringLiteral("document")));
    // A row with only an id is shown with the default title "Notificação".
    NotificationCenterPopup* centre = open({}, Json::array({Json{{"id", "bare"}}}));
    auto* list = centre->findChild<NotificationListView*>("notification-list");
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("Notificação"));
}

TEST_F(NotificationCenterTest, Screenshots) {
    // Four rows of varied age, category and read state, two of them unread.
    const Json server = Json::array(
        {note("1", nullptr, nullptr, "overdue"),
         Json{{"id", "2"},
              {"title", "Pedido de crédito aprovado"},
              {"body", "O pedido PED-2025-000114 de Amélia Cossa foi aprovado pelo comité."},
              {"category", "approval"},
              {"created_at", ss(kCentreNow.addSecs(-3 * 3600).toString(Qt::ISODate))},
              {"read_at", nullptr},
              {"archived_at", nullptr}},
         Json{{"id", "3"},
              {"title", "Documento carregado"},
              {"body", "Comprovativo de residência"},
              {"category", "document"},
              {"created_at", ss(kCentreNow.addDays(-1).toString(Qt::ISODate))},
              {"read_at", "2025-06-09T10:00:00Z"},
              {"archived_at", nullptr}},
         Json{{"id", "4"},
              {"title", "Reconciliação concluída"},
              {"body", ""},
              {"created_at", ss(kCentreNow.addDays(-4).toString(Qt::ISODate))},
              {"read_at", "2025-06-09T10:00:00Z"},
              {"archived_at", nullptr}}});
    ASSERT_TRUE(showExposed(host.window.get(), QSize(1100, 720)));
    NotificationCenterPopup* centre = open({}, server);
    NotificationCenterMenu* menu = bell->centre();
    // The bell is placed and shown so that its own image includes the badge.
    bell->move(1000, 12);
    bell->show();
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        const QString suffix = brightness == Brightness::Dark ? "dark" : "light";
        // In each theme, the menu must fit within kMaxHeight and be exactly kWidth wide before
        // both images are saved.
        EXPECT_LE(menu->height(), NotificationCenterPopup::kMaxHeight);
        EXPECT_EQ(menu->width(), NotificationCenterPopup::kWidth);
        EXPECT_TRUE(menu->grab().save(screenshotPath("notification_centre_" + suffix + ".png")));
        EXPECT_TRUE(bell->grab().save(screenshotPath("notification_bell_" + suffix + ".png")));
    }
    // The theme goes back to light so that it does not carry into later tests.
    applyAppTheme(appTheme(Brightness::Light));
    EXPECT_EQ(centre->count(NotificationFilter::unread), 2);
}
