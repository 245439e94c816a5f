/*
 * Fills every text the back end can return with a probe string carrying markup, opens each
 * workspace screen or dialog over it, and checks two things: the markup is shown as typed, and the
 * probe reports no image opened. A Scene wires a FakeWorkspaceHost, its scripted repository and a
 * layout column on the host window. Each ScreenCase opens one screen through the Scene and says
 * how to tell that the text arrived. The parameterised test runs every case in a fresh Scene. A
 * separate test walks the categories of the institution settings screen.
 */
#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "kit/data_table.h"
#include "kit/dialog_host.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/clients/presentation/client_actions.h"
#include "features/clients/presentation/clients_view.h"
#include "features/clients/presentation/generic_records_view.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_permissions.h"
#include "features/credit/presentation/credit_detail_panel.h"
#include "features/notifications/presentation/notification_bell.h"
#include "features/notifications/presentation/notification_center_popup.h"
#include "features/profile/presentation/profile_dialog.h"
#include "features/reports/presentation/reports_page.h"
#include "shell_model/application/figures_controller.h"
#include "shell_model/application/route_page_controller.h"
#include "features/search/presentation/workspace_search_dialog.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/settings_controller_support.h"
#include "features/updates/application/update_check.h"
#include "features/updates/presentation/update_card.h"
#include "support/fake_workspace_host.h"
#include "support/markup_probe.h"
#include "support/memory_key_value_store.h"
#include "support/painted_actions.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A coroutine that is already finished, handed to the profile hooks as a check that completes at
// once.
QCoro::Task<> verified() {
    co_return;
}

// Returns a fixed catalogue as a coroutine, so the update checker can await it as it would await a
// fetched one.
QCoro::Task<QList<Json>> catalogueOf(QList<Json> entries) {
    co_return entries;
}

// One shell over a back end whose every text is hostile, and whatever a case opens over it.
struct Scene {
    // The user's role and name and the organization name carry the probe, so the shell's own texts
    // are hostile before any case runs. The notifications first page is answered empty, and the
    // pending list is cleared.
    explicit Scene(const MarkupProbe& probe)
        : probe(probe), host(Json{{"id", "u-1"},
                                  {"role", ss(probe.text())},
                                  {"name", ss(probe.text(QStringLiteral("Ana ")))},
                                  {"email", "ana@tolvenar.test"},
                                  {"active", true}}) {
        host.organizationName = probe.text(QStringLiteral("Crédito "));
        host.repository.reply(QStringLiteral("/notifications?limit=3&offset=0"), Json::array());
        host.repository.setPending({});
        column = new QVBoxLayout(host.window.get());
    }

    QString hostile(const QString& prefix = QString()) const { return probe.text(prefix); }
    // Converts through ss, so the hostile text can be placed directly into Json members.
    std::string text(const QString& prefix = QString()) const { return ss(hostile(prefix)); }
    QWidget* window() const { return host.window.get(); }
    // Stores a shared owner in kept for the Scene's lifetime and returns the raw pointer for the
    // caller to use.
    template <typename T> T* keep(std::shared_ptr<T> object) {
        kept.push_back(object);
        return object.get();
    }

    // A client, a loan request, a notification or a receipt: every member that a screen may
    // show holds the hostile text.
    Json record(const char* id) const {
        // Numbers, dates, the category and the nulls stay well formed, so only the text members
        // carry the probe.
        return Json{{"id", id},
                    {"code", text()},
                    {"name", text(QStringLiteral("Ana "))},
                    {"client_name", text(QStringLiteral("Ana "))},
                    {"title", text(QStringLiteral("Aviso "))},
                    {"body", text()},
                    {"phone", text()},
                    {"document", text()},
                    {"status", text()},
                    {"product_name", text()},
                    {"officer_name", text()},
                    {"method", text()},
                    {"notes", text()},
                    {"amount_cents", 150000},
                    {"months", 12},
                    {"category", "overdue"},
                    {"created_at", "2025-03-01T10:00:00Z"},
                    {"read_at", nullptr},
                    {"archived_at", nullptr}};
    }

    // A reference: the MarkupProbe must outlive the Scene, and each test declares it first.
    const MarkupProbe& probe;
    FakeWorkspaceHost host;
    // Built on the host window, which becomes its parent. Each case stacks its widget here so that
    // it shows inside the exposed window.
    QVBoxLayout* column = nullptr;
    // Destroyed before the shell they work for.
    std::vector<std::shared_ptr<void>> kept;
};

struct ScreenCase {
    const char* name;
    // Opens the screen or dialog; false when it could not.
    std::function<bool(Scene&)> open;
    // Whether the hostile text reached the screen; by default a shown label holds it as typed.
    std::function<bool(Scene&)> shows = [](Scene&) {
        return MarkupProbe::shownLiterally(MarkupProbe::bold());
    };
};

// The RoutePageController is parented to the view, so deleting the view deletes it. The actions
// object is kept by the Scene instead. The first page answers with one hostile client, the host's
// route is set to clients, and the open is run to completion within 30 seconds before the view is
// returned.
ClientsView* clientsView(Scene& s) {
    auto* actions = s.keep(std::make_shared<ClientActions>(s.host));
    auto* records = new RoutePageController([&s]() -> Repository& { return s.host.api(); },
                                            QString());
    auto* view = new ClientsView(s.host, s.host, *actions, *records, s.window());
    records->setParent(view);
    s.column->addWidget(view);
    // The path and query must match the request exactly, or the reply is not used.
    s.host.repository.reply(QStringLiteral("/clients?limit=50&offset=0&q="),
                            Json::array({s.record("c-1")}));
    s.host.controller().setRoute(QStringLiteral("clients"));
    runSync(records->open(QStringLiteral("clients")), 30s);
    return view;
}

// Builds the view without opening it. Each caller first scripts kReceipts with a reply or a
// failure and then opens the route itself.
GenericRecordsView* receiptsView(Scene& s) {
    auto* records = new RoutePageController([&s]() -> Repository& { return s.host.api(); },
                                            QString());
    auto* view = new GenericRecordsView(*records, WorkspaceRole::manager, s.window());
    records->setParent(view);
    s.column->addWidget(view);
    return view;
}

const QString kReceipts = QStringLiteral("/receipts?limit=50&offset=0&q=");

const ScreenCase kScreenCases[] = {
    {"ClientsListAndArchiveConfirmation",
     [](Scene& s) {
         ClientsView* view = clientsView(s);
         // Looks up the remove action painted on row 0. It is null if the row or its button never
         // appeared, which fails the case instead of crashing.
         auto remove =
             paintedAction(view->findChild<DataTable*>(), 0, QStringLiteral("client-remove"));
         if (remove == nullptr) {
             return false;
         }
         remove->click();
         // Waits up to 15000 ms for the confirmation alert that the remove click opens.
         return ui::waitForDialog<AppleAlertDialog>(15000) != nullptr;
     }},
    {"RecordDetails",
     [](Scene& s) {
         s.host.repository.reply(kReceipts, Json::array({s.record("r-1")}));
         GenericRecordsView* view = receiptsView(s);
         runSync(view->controller().open(QStringLiteral("receipts")), 30s);
         // Started detached rather than run to completion, so the test keeps going while the
         // action runs and waits for its dialog instead.
         detached(view->runRowAction(QStringLiteral("details"), 0), QStringLiteral("details"));
         return ui::waitForDialog<PremiumDialog>(15000) != nullptr;
     }},
    {"RecordsTableFailure",
     [](Scene& s) {
         // The first load fails with status 422, and the hostile text is the error message, so the
         // table's failure state is what must show it.
         s.host.repository.fail(kReceipts, s.hostile(), 422);
         GenericRecordsView* view = receiptsView(s);
         runSync(view->controller().open(QStringLiteral("receipts")), 30s);
         return true;
     }},
    {"RecordsKeptUnderAFailure",
     [](Scene& s) {
         s.host.repository.reply(kReceipts, Json::array({s.record("r-1")}));
         GenericRecordsView* view = receiptsView(s);
         runSync(view->controller().open(QStringLiteral("receipts")), 30s);
         // A first load succeeds with a hostile record. The reload then fails with a hostile
         // message, so the kept rows and the failure text are on screen together.
         s.host.repository.fail(kReceipts, s.hostile(QStringLiteral("Falhou: ")), 422);
         runSync(view->controller().load(), 30s);
         return true;
     }},
    {"ProfileDialog",
     [](Scene& s) {
         // The first hook is the check that completes at once. The second is left null.
         auto* actions = s.keep(std::make_shared<ProfileActions>(
             s.host, ProfileSessionHooks{[] { return verified(); }, nullptr}));
         detached(actions->showProfileDialog(), QStringLiteral("profile"));
         return ui::waitForDialog<ProfileDialog>(15000) != nullptr;
     }},
    {"UpdateCard",
     [](Scene& s) {
         const QList<Json> entries{Json{{"id", "tolvenar-macos"},
                                        {"buildNumber", kRunningBuild + 1},
                                        {"version", s.text()},
                                        {"downloadUrl", "https://dl.tolvenar.test/a.dmg"}}};
         auto checker =
             std::make_shared<const UpdateChecker>([entries] { return catalogueOf(entries); });
         auto* card = new UpdateCard(checker, s.window());
         s.column->addWidget(card);
         return waitUntil([card] { return card->isVisible(); });
     }},
    {"ReportsPageFailure",
     [](Scene& s) {
         s.host.repository.fail(QStringLiteral("/reports/portfolio"), s.hostile(), 422);
         // The report is loaded, here to a 422 failure, before the page is added to the column.
         auto* page = new ReportsPage(s.host, s.window());
         runSync(page->controller().load(), 30s);
         s.column->addWidget(page);
         return true;
     }},
    {"NotificationCentre",
     [](Scene& s) {
         const QList<Json> shell{s.record("n-1")};
         // The bell's list and the centre's page of 100 both hold the same hostile notification.
         // Marking it read fails with a hostile message.
         s.host.controller().replaceNotifications(shell);
         s.host.repository.reply(QStringLiteral("/notifications?limit=100&offset=0"),
                                 Json::array({s.record("n-1")}));
         s.host.repository.failWrite(QStringLiteral("/notifications/n-1/read"), s.hostile(), 422);
         auto* bell = s.keep(std::make_shared<NotificationBell>(s.host, s.window()));
         NotificationCenterPopup* centre = bell->openCentre()->centre();
         if (!waitUntil([centre] { return !centre->loading(); })) {
             return false;
         }
         // Read-all triggers the failing write. The case passes once the centre shows a notice,
         // which is where that failure text lands.
         QTest::mouseClick(centre->findChild<QToolButton*>("notification-read-all"),
                           Qt::LeftButton);
         return waitUntil([centre] { return !centre->notice().isEmpty(); });
     }},
    {"SearchResults",
     [](Scene& s) {
         s.host.repository.reply(QStringLiteral("/search?limit=12&scope=clients&q=ana"),
                                 Json::array({s.record("c-1")}));
         auto* dialog = new WorkspaceSearchDialog(
             DialogContext(s.window()), workspaceSections([](const QString&) { return true; }),
             s.host.repository, 1h);
         // Deleted when closed, since the window is passed only through DialogContext and the test
         // keeps no owner for it.
         dialog->setAttribute(Qt::WA_DeleteOnClose);
         dialog->show();
         dialog->setScope(QStringLiteral("clients"));
         if (!clickToFocus(dialog->field()) || !typeText(dialog->field(), QStringLiteral("ana"))) {
             return false;
         }
         // Runs the pending search now instead of waiting for the debounce, and then waits until
         // searching ends.
         dialog->flushDebounce();
         return waitUntil([dialog] { return !dialog->searching(); });
     },
     [](Scene& s) {
         auto* dialog = ui::waitForDialog<WorkspaceSearchDialog>();
         return dialog && dialog->rowTitles().join(QString()).contains(MarkupProbe::bold()) &&
                s.host.repository.getCount(
                    QStringLiteral("/search?limit=12&scope=clients&q=ana")) == 1;
     }},
    {"CreditDetailPanel",
     [](Scene& s) {
         auto* panel = new CreditDetailPanel(s.window());
         s.column->addWidget(panel);
         // The record id is a UUID string, and the manager permissions are given explicitly.
         panel->setCase(
             CreditCase::fromJson(s.record("3f2504e0-4f89-41d3-9a0c-000000000001"), false),
             CreditPermissions{QStringLiteral("manager")}, false);
         panel->show();
         return true;
     }},
};

class ScreensOutsideText : public ::testing::TestWithParam<ScreenCase> {
protected:
    // Cached reads are off for the case and are reset off again afterwards. This keeps answers
    // coming from the scripted repository and stops the global flag from carrying over into later
    // tests.
    void SetUp() override { setHasCachedReads(false); }
    void TearDown() override {
        MarkupProbe::closeKitDialogs();
        setHasCachedReads(false);
    }
};

} // namespace

TEST_P(ScreensOutsideText, ShowsItLiterallyAndLoadsNothing) {
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    Scene scene(probe);
    // The window is shown and exposed at a fixed size before the case opens, so its widgets are
    // laid out and painted.
    ASSERT_TRUE(showExposed(scene.window(), QSize(1280, 860)));
    ASSERT_TRUE(GetParam().open(scene));
    ASSERT_TRUE(waitUntil([&] { return GetParam().shows(scene); }));
    // Twenty rounds of events let late paints and loads happen before the markup and image checks.
    pumpEvents(20);
    // The probe must report no place where the markup was rendered as markup, so an empty list is
    // expected.
    EXPECT_EQ(MarkupProbe::markupShown(), QStringList());
    EXPECT_FALSE(probe.imageOpened());
}

INSTANTIATE_TEST_SUITE_P(Workspace, ScreensOutsideText, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings screen's previews and lists over institution settings whose texts are hostile.
TEST(SettingsOutsideText, PreviewsAndListsShowItLiterallyAndLoadNothing) {
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    Json settings = defaultSettings();
    for (const char* key : {"tradeName", "legalName", "currency", "phonePrefix", "timezone"}) {
        settings[key] = ss(probe.text());
    }
    for (const char* list : {"messages", "branches"}) {
        for (Json& record : settings[list]) {
            for (const char* key : {"body", "name", "city"}) {
                record[key] = ss(probe.text(QStringLiteral("Olá ")));
            }
        }
    }
    FakeRepository repository;
    repository.reply(QStringLiteral("/organization-settings"), backendRows(settings));
    MemoryKeyValueStore memory;
    PreferencesSettingsStore store{memory};
    // The display name passed to the controller is hostile too, and settings are stored in memory
    // only.
    InstitutionSettingsController controller(QStringLiteral("org-1"), probe.text(), QString(),
                                             repository, &store);
    runSync(controller.load());
    // Category, the screen's mode, the button that unfolds the texts, and whether they are
    // shown in labels (the others paint them or show them in their editors).
    const struct {
        const char* category;
        bool general;
        const char* unfold;
        bool inLabels;
    } shown[] = {{"regional", true, nullptr, true},
                 {"notifications", true, "message-toggle", true},
                 {"appearance", true, nullptr, false},
                 {"institution", false, nullptr, false},
                 {"identity", false, nullptr, false}};
    for (const auto& c : shown) {
        SCOPED_TRACE(c.category);
        // A fresh view for each category, so no earlier category's widgets remain for the probe to
        // find.
        auto view = std::make_unique<InstitutionSettingsView>(controller, true, c.general);
        controller.selectCategory(QString::fromLatin1(c.category));
        ASSERT_TRUE(showExposed(view.get(), QSize(1280, 900)));
        ASSERT_EQ(view->category(), QString::fromLatin1(c.category));
        if (c.unfold != nullptr) {
            auto* unfold = view->findChild<QAbstractButton*>(QString::fromLatin1(c.unfold));
            ASSERT_NE(unfold, nullptr);
            // Message texts stay folded until this toggle is clicked, so they are not shown
            // without it.
            QTest::mouseClick(unfold, Qt::LeftButton);
        }
        pumpEvents(20);
        // Only the label check depends on inLabels. The markup and image checks run for every
        // category.
        if (c.inLabels) {
            EXPECT_TRUE(MarkupProbe::shownLiterally(MarkupProbe::bold(), view.get()));
        }
        EXPECT_EQ(MarkupProbe::markupShown(), QStringList());
        EXPECT_FALSE(probe.imageOpened());
    }
    // Restores the default institution settings, which applyInstitutionSettings sets globally, so
    // later tests start from them.
    applyInstitutionSettings(defaultSettings());
}
