/*
 * Tests the shell's organisation actions: resolving the organisation's display name, switching
 * organisation through a dialog, changing the theme and editing a user. Each fixture test builds a
 * FakeWorkspaceHost from a profile JSON and an InstitutionSettingsController bound to that host's
 * fake repository and an in-memory preferences store. Replies and failures registered on the
 * repository steer the code under test, and the recorded calls, feedbacks, writes and counters are
 * checked afterwards. Dialog-driven actions run as coroutine tasks that are not awaited: the test
 * finds the visible dialog or form, clicks it, then waits on a shared flag until the task ends.
 */
#include "shell/presentation/organization_edits.h"

#include "kit/premium_dialog.h"
#include "kit/record_form.h"
#include "features/settings/application/institution_branding.h"
#include "services/pdf/institution_identity.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "shell_model/application/organization_directory.h"
#include "support/fake_workspace_host.h"
#include "support/memory_key_value_store.h"
#include "support/run_sync.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

const QString kMine = QStringLiteral("/organizations/mine");
const QString kSettings = QStringLiteral("/organization-settings");
// The first organisation has a string id and a padded name, the second a numeric id; the tests
// check that resolved names are trimmed, that switch options show the names unpadded of nothing,
// and that the id 2 matches the text "2".
const Json kOrganizations = Json::array({Json{{"id", "o-1"}, {"name", "  Crédito Rural  "}},
                                         Json{{"id", 2}, {"name", "Fundo Solidário"}}});

// An already finished task, given as the verify and resolve steps so a test can log their order
// without doing any work.
QCoro::Task<> nothingMore() {
    co_return;
}

// Flattens the recorded calls to "METHOD path", e.g. "GET /organizations/mine", so a whole call
// sequence is compared in one check.
QStringList pathsOf(const FakeRepository& repository) {
    QStringList out;
    for (const FakeRepository::Call& call : repository.calls) {
        out.append(call.method + QLatin1Char(' ') + call.path);
    }
    return out;
}

class OrganizationEditsTest : public ::testing::Test {
protected:
    // Captures the branding before the test changes it, because TearDown applies it back so one
    // test's theme or name does not reach the next.
    void SetUp() override { brandingBefore = institutionBranding().value(); }
    void TearDown() override {
        // Disposes the controller before the branding is restored.
        if (settings) {
            settings->dispose();
        }
        applyInstitutionSettings(brandingBefore);
    }

    // Every call replaces settings with a controller for the new host's repository, always for
    // organisation "o-1" whatever the profile says; in a test that calls make twice, settings
    // follows the latest host.
    std::unique_ptr<FakeWorkspaceHost> make(Json profile) {
        auto host = std::make_unique<FakeWorkspaceHost>(std::move(profile));
        settings = std::make_shared<InstitutionSettingsController>(
            QStringLiteral("o-1"), QStringLiteral("Gestor"), QString(), host->repository, &store);
        return host;
    }

    SettingsRef brandingBefore;
    MemoryKeyValueStore memory;
    // Built from memory, so memory must stay declared above it: members are initialised in
    // declaration order.
    PreferencesSettingsStore store{memory};
    std::shared_ptr<InstitutionSettingsController> settings;
};

} // namespace

// nameOf finds an id in the GET /organizations/mine list, matching the numeric id 2 through "2"
// and trimming the name; an unknown id gives an empty string. select posts the chosen id.
TEST(OrganizationDirectoryTest, MineNameOfAndSelect) {
    FakeRepository repository;
    repository.reply(kMine, kOrganizations);
    OrganizationDirectory directory(repository);
    EXPECT_EQ(runSync(directory.nameOf(QStringLiteral("o-1"))), QStringLiteral("Crédito Rural"));
    EXPECT_EQ(runSync(directory.nameOf(QStringLiteral("2"))), QStringLiteral("Fundo Solidário"));
    EXPECT_EQ(runSync(directory.nameOf(QStringLiteral("o-9"))), QString());
    runSync(directory.select(QStringLiteral("o-1")));
    EXPECT_EQ(repository.calls.last().method, QStringLiteral("POST"));
    EXPECT_EQ(repository.calls.last().path, QStringLiteral("/organizations/select"));
    EXPECT_EQ(repository.calls.last().body, (Json{{"organizationId", "o-1"}}));
    // A single object instead of a list makes mine() throw.
    repository.reply(kMine, Json{{"id", "o-1"}});
    EXPECT_THROW(runSync(directory.mine()), std::exception);
}

// A name in the profile wins under either key spelling; otherwise the given fallback is trimmed ("
// B  " gives "B"); a guest with an empty fallback gets the generic label.
TEST(OrganizationNameTest, ProfileNameThenResolvedThenDefault) {
    EXPECT_EQ(profileOrganizationName(Json{{"organization_name", "Banco A"}}, "B"), "Banco A");
    EXPECT_EQ(profileOrganizationName(Json{{"organizationName", "Banco C"}}, "B"), "Banco C");
    EXPECT_EQ(profileOrganizationName(Json{{"organization_id", "o-1"}}, "  B  "), "B");
    EXPECT_EQ(profileOrganizationName(Json{{"guest", true}, {"organization_id", "o-1"}}, ""),
              QStringLiteral("Organização actual"));
}

TEST_F(OrganizationEditsTest, ANameInTheProfileNeedsNoRequest) {
    // The name is returned and passed once to the callback, and the organisation list is never
    // requested.
    auto host = make(Json{{"id", "u"}, {"role", "manager"}, {"organization_name", "Banco A"}});
    QStringList resolved;
    EXPECT_EQ(runSync(resolveOrganizationName(WorkspaceHostRef(*host), settings.get(),
                                              [&](QString name) { resolved.append(name); })),
              QStringLiteral("Banco A"));
    EXPECT_EQ(resolved, QStringList{"Banco A"});
    EXPECT_EQ(host->repository.getCount(kMine), 0);

    // A guest with only an id: no request, nothing resolved.
    auto guest = make(Json{{"id", "g"}, {"guest", true}, {"organizationId", "o-1"}});
    // The guest gets an empty name and the callback, left empty, is never needed.
    EXPECT_EQ(runSync(resolveOrganizationName(WorkspaceHostRef(*guest), settings.get(), {})),
              QString());
    EXPECT_EQ(guest->repository.getCount(kMine), 0);
}

TEST_F(OrganizationEditsTest, AnIdIsResolvedThroughTheDirectoryAndFillsThePlaceholders) {
    // The settings list is empty, so the resolved name fills both the trade and the legal name,
    // and the loaded settings brand the program.
    auto host = make(Json{{"id", "u"}, {"role", "manager"}, {"organization_id", "o-1"}});
    host->repository.reply(kMine, kOrganizations);
    host->repository.reply(kSettings, Json::array());
    QStringList resolved;
    runSync(initializeInstitutionSettings(WorkspaceHostRef(*host), settings,
                                          [&](QString name) { resolved.append(name); }));
    EXPECT_EQ(resolved, QStringList{"Crédito Rural"});
    EXPECT_EQ(settings->saved()["tradeName"], "Crédito Rural");
    EXPECT_EQ(settings->saved()["legalName"], "Crédito Rural");
    // The program is branded with the loaded settings.
    EXPECT_EQ(currentInstitutionSettings()["tradeName"], "Crédito Rural");
}

TEST_F(OrganizationEditsTest, AnUnknownIdOrAFailedDirectoryLeavesThePlaceholders) {
    // "o-9" is not in the list, so resolution gives an empty name; then the list request fails,
    // with the same result, and the trade name keeps its placeholder both times.
    auto host = make(Json{{"id", "u"}, {"role", "manager"}, {"organization_id", "o-9"}});
    host->repository.reply(kMine, kOrganizations);
    host->repository.reply(kSettings, Json::array());
    runSync(settings->load());
    const Json placeholder = settings->saved()["tradeName"];
    EXPECT_EQ(runSync(resolveOrganizationName(WorkspaceHostRef(*host), settings.get(), {})),
              QString());
    // Registered after the reply, this failure takes its place for the same path.
    host->repository.fail(kMine, QStringLiteral("Sem ligação"));
    EXPECT_EQ(runSync(resolveOrganizationName(WorkspaceHostRef(*host), settings.get(), {})),
              QString());
    EXPECT_EQ(settings->saved()["tradeName"], placeholder);
}

TEST_F(OrganizationEditsTest, SettingsThatFailToLoadGetTheNameButBrandNothing) {
    // A 500 on the settings load sets the controller's error, yet the name is still resolved and
    // reported while the branding stays as it was.
    auto host = make(Json{{"id", "u"}, {"role", "manager"}, {"organization_id", "o-1"}});
    host->repository.reply(kMine, kOrganizations);
    host->repository.fail(kSettings, QStringLiteral("Erro interno"), 500);
    const SettingsRef before = institutionBranding().value();
    QStringList resolved;
    runSync(initializeInstitutionSettings(WorkspaceHostRef(*host), settings,
                                          [&](QString name) { resolved.append(name); }));
    EXPECT_TRUE(settings->error().has_value());
    EXPECT_EQ(resolved, QStringList{"Crédito Rural"});
    EXPECT_EQ(institutionBranding().value(), before);
}

// The current organisation is found by the camelCase id "o-1" in the first case and by the
// snake_case "2" against the numeric id in the second; a profile without an id marks none. The
// options keep the names exactly as listed, padding included.
TEST_F(OrganizationEditsTest, TheSwitchMarksTheCurrentOneUnderEitherSpellingOfItsId) {
    const struct {
        Json profile;
        QStringList options;
    } cases[] = {
        {Json{{"id", "u"}, {"role", "manager"}, {"organizationId", "o-1"}},
         {"  Crédito Rural   · actual", "Fundo Solidário"}},
        {Json{{"id", "u"}, {"role", "manager"}, {"organization_id", "2"}},
         {"  Crédito Rural  ", "Fundo Solidário · actual"}},
        {Json{{"id", "u"}, {"role", "manager"}}, {"  Crédito Rural  ", "Fundo Solidário"}},
    };
    for (const auto& c : cases) {
        auto host = make(c.profile);
        host->repository.reply(kMine, kOrganizations);
        // The window must be shown and exposed before the dialog can open over it.
        ASSERT_TRUE(showExposed(host->window.get(), QSize(900, 700)));
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes the host and flag as parameters, because coroutine
        // parameters are copied into the coroutine frame while a lambda's captures are not.
        const auto drive = [](FakeWorkspaceHost* h,
                              std::shared_ptr<bool> finished) -> QCoro::Task<> {
            co_await selectOrganization(WorkspaceHostRef(*h), {}, {});
            *finished = true;
        };
        // The QCoro task starts at once and runs until it suspends on the dialog; keeping it in a
        // variable holds the coroutine while the test clicks.
        auto task = drive(host.get(), done);
        auto* dialog = waitForVisible<PremiumDialog>(host->window.get());
        ASSERT_NE(dialog, nullptr);
        QStringList options;
        for (QPushButton* option :
             dialog->findChildren<QPushButton*>(QStringLiteral("organization-option"))) {
            options.append(option->text());
        }
        EXPECT_EQ(options, c.options) << c.profile.dump();
        // "Fechar" changes nothing and sends nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseClick(dialog->findChild<QPushButton*>("organization-close"), Qt::LeftButton);
        // Closing must still let the coroutine finish; the wait pumps events until the flag is
        // set.
        ASSERT_TRUE(waitUntil([done] { return *done; }));
        // Only the list was fetched: closing posts no selection.
        EXPECT_EQ(pathsOf(host->repository), QStringList{"GET /organizations/mine"});
        EXPECT_TRUE(host->selected.isEmpty());
    }
}

TEST_F(OrganizationEditsTest, ChoosingSelectsVerifiesResolvesAndReloadsOnTheDashboard) {
    auto host = make(Json{{"id", "u"}, {"role", "manager"}, {"organizationId", "o-1"}});
    // The route starts elsewhere so the move to the dashboard after the switch can be seen.
    host->controller().setRoute(QStringLiteral("clients"));
    host->repository.reply(kMine, kOrganizations);
    // A dashboard reply gives the reload after the switch something to load.
    host->repository.reply(QStringLiteral("/dashboard"), Json::object());
    ASSERT_TRUE(showExposed(host->window.get(), QSize(900, 700)));
    auto steps = std::make_shared<QStringList>();
    auto done = std::make_shared<bool>(false);
    const auto drive = [](FakeWorkspaceHost* h, std::shared_ptr<QStringList> log,
                          std::shared_ptr<bool> finished) -> QCoro::Task<> {
        co_await selectOrganization(
            WorkspaceHostRef(*h),
            [log] {
                log->append(QStringLiteral("verify"));
                return nothingMore();
            },
            [log] {
                log->append(QStringLiteral("resolve"));
                return nothingMore();
            });
        *finished = true;
    };
    auto task = drive(host.get(), steps, done);
    auto* dialog = waitForVisible<PremiumDialog>(host->window.get());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QPushButton* second =
        dialog->findChildren<QPushButton*>(QStringLiteral("organization-option")).value(1);
    ASSERT_NE(second, nullptr);
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    // Index 1 because the first call is the GET of the list; the chosen numeric id is posted as
    // the text "2".
    EXPECT_EQ(host->repository.calls[1].method, QStringLiteral("POST"));
    EXPECT_EQ(host->repository.calls[1].path, QStringLiteral("/organizations/select"));
    EXPECT_EQ(host->repository.calls[1].body, (Json{{"organizationId", "2"}}));
    // The verify step runs before the resolve step, each once.
    EXPECT_EQ(*steps, (QStringList{"verify", "resolve"}));
    EXPECT_EQ(host->controller().route(), QStringLiteral("dashboard"));
    // Nothing of the previous organisation stays on screen: the screen is built anew.
    EXPECT_EQ(host->renewals, 1);
    EXPECT_EQ(host->loads, 1);
    EXPECT_TRUE(host->feedbacks.isEmpty());
}

TEST_F(OrganizationEditsTest, AFailedSwitchIsReported) {
    // With no route set, the host is on "clients"; a failed list request must leave it there.
    auto host = make(Json{{"id", "u"}, {"role", "manager"}});
    host->repository.fail(kMine, QStringLiteral("Sem ligação ao servidor."));
    runSync(selectOrganization(WorkspaceHostRef(*host), {}, {}));
    ASSERT_EQ(host->feedbacks.size(), 1);
    // The repository's failure message is shown as it came, under a generic failure title.
    EXPECT_EQ(host->feedbacks[0].message, QStringLiteral("Sem ligação ao servidor."));
    EXPECT_FALSE(host->feedbacks[0].success);
    EXPECT_EQ(host->feedbacks[0].title, QStringLiteral("Operação não concluída"));
    EXPECT_EQ(host->controller().route(), QStringLiteral("clients"));
}

TEST_F(OrganizationEditsTest, TheThemeIsAppliedAtOnceAndSaved) {
    auto host = make(Json{{"id", "u"}, {"role", "manager"}});
    host->repository.reply(kSettings, Json::array());
    runSync(settings->load());
    QList<ThemeMode> applied;
    // The branding carries the label before the save is even sent.
    std::optional<qsizetype> callsWhenBranded;
    // Records the call count at the first branding change only, to prove the branding changed
    // before the save was sent.
    const QMetaObject::Connection watch =
        QObject::connect(&institutionBranding(), &Notifier::changed, [&] {
            if (!callsWhenBranded) {
                callsWhenBranded = host->repository.calls.size();
            }
        });
    const qsizetype callsBefore = host->repository.calls.size();
    runSync(changeTheme(
        WorkspaceHostRef(*host), ThemeMode::Dark, [&](ThemeMode mode) { applied.append(mode); },
        settings.get()));
    // Disconnected before the checks, so later branding changes, such as the restore in TearDown,
    // no longer reach the captured locals.
    QObject::disconnect(watch);
    EXPECT_EQ(applied, QList<ThemeMode>{ThemeMode::Dark});
    EXPECT_EQ(callsWhenBranded, callsBefore);
    // Exactly one call is added: the batch save, carrying a reason and the theme's label rather
    // than the enum.
    EXPECT_EQ(host->repository.calls.size(), callsBefore + 1);
    EXPECT_EQ(currentInstitutionSettings()["theme"], "Escuro");
    const FakeRepository::Call& save = host->repository.calls.last();
    EXPECT_EQ(save.method, QStringLiteral("POST"));
    EXPECT_EQ(save.path, QStringLiteral("/organization-settings/batch"));
    EXPECT_EQ(save.body["reason"], "Alteração do tema");
    EXPECT_NE(save.body["settings"].dump().find("Escuro"), std::string::npos);
    EXPECT_EQ(settings->saved()["theme"], "Escuro");
    // A successful save leaves nothing unsaved and reports nothing.
    EXPECT_FALSE(settings->dirty());
    EXPECT_TRUE(host->feedbacks.isEmpty());
    EXPECT_EQ(themeModeLabel(ThemeMode::Light), QStringLiteral("Claro"));
    EXPECT_EQ(themeModeLabel(ThemeMode::System), QStringLiteral("Sistema"));
}

TEST_F(OrganizationEditsTest, AFailedThemeSaveIsReportedAndStaysUnsaved) {
    auto host = make(Json{{"id", "u"}, {"role", "manager"}});
    host->repository.reply(kSettings, Json::array());
    runSync(settings->load());
    // Only the write fails, so the earlier load is unaffected.
    host->repository.failWrite(QStringLiteral("/organization-settings/batch"),
                               QStringLiteral("Sem ligação ao servidor."));
    runSync(changeTheme(WorkspaceHostRef(*host), ThemeMode::Light, {}, settings.get()));
    // Applied, but an unsaved change of the settings, and the user is told.
    EXPECT_EQ(currentInstitutionSettings()["theme"], "Claro");
    EXPECT_TRUE(settings->dirty());
    EXPECT_TRUE(settings->changedKeys().contains(QStringLiteral("theme")));
    ASSERT_EQ(host->feedbacks.size(), 1);
    EXPECT_FALSE(host->feedbacks[0].success);
    EXPECT_EQ(host->feedbacks[0].title, QStringLiteral("Tema não guardado"));
    EXPECT_TRUE(host->feedbacks[0].message.startsWith(
        QStringLiteral("O tema «Claro» foi aplicado neste dispositivo, mas não foi guardado")));

    // Settings already in error send nothing: that is reported as well.
    host->feedbacks.clear();
    const auto callsBefore = host->repository.calls.size();
    // With the settings in error, the dark theme is applied and reported but no request is sent.
    runSync(changeTheme(WorkspaceHostRef(*host), ThemeMode::Dark, {}, settings.get()));
    EXPECT_EQ(host->repository.calls.size(), callsBefore);
    EXPECT_EQ(host->feedbacks.size(), 1);
    EXPECT_EQ(currentInstitutionSettings()["theme"], "Escuro");
}

TEST_F(OrganizationEditsTest, EditUserWritesTheValuesWithTheUserId) {
    auto host = make(Json{{"id", "u"}, {"role", "manager"}});
    ASSERT_TRUE(showExposed(host->window.get(), QSize(900, 700)));
    auto done = std::make_shared<bool>(false);
    const auto drive = [](FakeWorkspaceHost* h, std::shared_ptr<bool> finished) -> QCoro::Task<> {
        // The record's id goes out as "userId" in the body, not under its own key.
        co_await editUser(WorkspaceHostRef(*h), Json{{"id", "user-7"},
                                                     {"name", "Marta Chissano"},
                                                     {"role", "analyst"},
                                                     {"active", true}});
        *finished = true;
    };
    auto task = drive(host.get(), done);
    auto* form = waitForVisible<RecordForm>(host->window.get());
    ASSERT_NE(form, nullptr);
    auto* title = form->findChild<QLabel*>(QStringLiteral("record-form-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Gerir acesso"));
    // The form opens filled with the record's values, the flag shown as the text "true".
    EXPECT_EQ(form->text(QStringLiteral("active")), QStringLiteral("true"));
    EXPECT_EQ(form->text(QStringLiteral("role")), QStringLiteral("analyst"));
    EXPECT_EQ(form->text(QStringLiteral("name")), QStringLiteral("Marta Chissano"));
    // The access field must exist in the form, even though its value is read through the form's
    // text.
    auto* access = form->findChild<QWidget*>(QStringLiteral("field-active"));
    ASSERT_NE(access, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QTest::mouseClick(form->findChild<QPushButton*>("record-form-submit"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    // One submit gives one PUT to /users with the form's values and the user's id appended.
    ASSERT_EQ(host->writes.size(), 1);
    EXPECT_EQ(host->writes[0].method, QStringLiteral("PUT"));
    EXPECT_EQ(host->writes[0].path, QStringLiteral("/users"));
    EXPECT_EQ(host->writes[0].body, (Json{{"name", "Marta Chissano"},
                                          {"role", "analyst"},
                                          {"active", true},
                                          {"userId", "user-7"}}));
}
