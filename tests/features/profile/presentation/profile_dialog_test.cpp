/*
 * Drives the profile dialog through its real widgets. The first two tests run over a scripted back
 * end: they log in, open the dialog, replace the fields and save, then check that PATCH /me
 * carries the trimmed details, that /me is read again exactly once, and that the side bar and the
 * account menu show the new name. The fixture tests use a fake workspace host and a counting
 * verify hook to cover cancel and close, validation, a refused write, a failing re-read, a guest
 * session and screenshots in both themes. Each test edits the back end's stored profile before
 * saving so the re-read finds the new values.
 */
#include "features/profile/presentation/profile_dialog.h"

#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "kit/elided_label.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell/presentation/workspace.h"
#include "support/fake_workspace_host.h"
#include "support/screenshots.h"
#include "support/session_world.h"
#include "support/typing.h"
#include "support/widget_waits.h"
#include "support/workspace_driver.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Empties a field the way a person does: select everything, then Backspace.
::testing::AssertionResult emptyField(QLineEdit* field) {
    // Each step returns its own failure at once, so the message names the step that went wrong.
    if (auto result = clickToFocus(field); !result) {
        return result;
    }
    if (auto result = selectAllText(field); !result) {
        return result;
    }
    // The key goes to whatever widget holds focus; the check below catches the case where focus
    // landed somewhere other than the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    if (!field->text().isEmpty()) {
        return ::testing::AssertionFailure()
               << "the field still shows " << field->text().toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Looks up the chip frame by object name, then the value label inside it. A missing chip yields a
// marker string so that EXPECT_EQ prints a readable mismatch; every chip that is found is assumed
// to hold a "profile-chip-value" label.
QString chipValue(QWidget* dialog, const QString& chip) {
    auto* frame = dialog->findChild<QWidget*>(chip);
    if (frame == nullptr) {
        return QStringLiteral("<no chip>");
    }
    return frame->findChild<QLabel*>(QStringLiteral("profile-chip-value"))->text();
}

// What the shell reads at start, and the back end's acceptance of a profile change.
void answerTheShellAndTheProfileChange(SessionWorld& world) {
    // The shell's start-up reads get empty answers so that they succeed, and PATCH /me is answered
    // with an empty object, which counts as an accepted change.
    world.backend.answer("GET", QStringLiteral("/organization-settings"),
                         ScriptedReply::json(Json{{"data", Json::array()}}));
    world.backend.answer("GET", QStringLiteral("/notifications"),
                         ScriptedReply::json(Json::array()));
    world.backend.answer("GET", QStringLiteral("/dashboard"), ScriptedReply::json(Json::object()));
    world.backend.answer("PATCH", QStringLiteral("/me"), ScriptedReply::json(Json::object()));
}

TEST(ProfileDialogOverBackend, SavesTheTrimmedDetailsAndReadsTheProfileAgain) {
    SessionWorld world;
    answerTheShellAndTheProfileChange(world);
    // The returned id is the key into world.profiles, the store the scripted back end serves the
    // profile from.
    const QString id =
        world.addMember(kMemberEmail, kMemberPassword, QStringLiteral("manager"), QStringLiteral("Ana"));
    // The phone is seeded so the dialog's phone field has to be filled from the profile.
    world.profiles[id]["phone"] = "841234567";
    SessionStack stack = world.compose();
    runSync(stack->service().login(kMemberEmail, kMemberPassword));
    auto workspace = std::make_unique<Workspace>(*stack.session, [](ThemeMode) {});
    ASSERT_TRUE(showExposed(workspace.get(), QSize(1280, 800)));

    ProfileActions actions(*workspace, profileSessionHooks(*stack.session));
    // The coroutine runs detached, so the dialog is found by waiting up to 15 seconds for it to
    // appear.
    detached(actions.showProfileDialog(), QStringLiteral("profile"));
    auto* dialog = ui::waitForDialog<ProfileDialog>(15000);
    ASSERT_NE(dialog, nullptr);
    // Each chip must show a translated or derived label, and the subtitle must include the
    // organisation name.
    EXPECT_EQ(chipValue(dialog, QStringLiteral("profile-chip-role")), QStringLiteral("Gestor"));
    EXPECT_EQ(chipValue(dialog, QStringLiteral("profile-chip-organization")),
              QStringLiteral("Crédito Rápido Lda"));
    EXPECT_EQ(chipValue(dialog, QStringLiteral("profile-chip-state")), QStringLiteral("Activo"));
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("premium-dialog-subtitle")),
              QStringLiteral("Gerencie os seus dados de acesso ao Crédito Rápido Lda"));
    EXPECT_EQ(dialog->phoneField()->text(), QStringLiteral("841234567"));

    // Every value is padded with spaces so that the PATCH body below proves the dialog trims
    // before sending.
    ASSERT_TRUE(replaceText(dialog->nameField(), QStringLiteral("  Ana Macuácua Cossa  ")));
    ASSERT_TRUE(replaceText(dialog->emailField(), QStringLiteral(" ana.cossa@tolvenar.test ")));
    ASSERT_TRUE(replaceText(dialog->phoneField(), QStringLiteral(" 847654321")));
    // What the back end holds once the change is applied, and the re-read will find.
    world.profiles[id]["name"] = "Ana Macuácua Cossa";
    // Reads of /me are counted before the save so the check after it proves exactly one extra
    // read.
    const int readsBefore = world.backend.count("GET", QStringLiteral("/me"));
    ui::click(dialog, QStringLiteral("profile-save"));

    const auto shown = ui::takeFeedback(15000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, QStringLiteral("Perfil actualizado"));
    EXPECT_EQ(shown->message, QStringLiteral("Perfil actualizado com sucesso."));
    const auto patched = world.backend.requestsTo("PATCH", QStringLiteral("/me"));
    ASSERT_EQ(patched.size(), 1);
    EXPECT_EQ(patched.first().json(), (Json{{"name", "Ana Macuácua Cossa"},
                                            {"email", "ana.cossa@tolvenar.test"},
                                            {"phone", "847654321"}}));
    // One more GET /me than before shows the save read the profile again, and the session's
    // profile now holds the new name.
    EXPECT_EQ(world.backend.count("GET", QStringLiteral("/me")), readsBefore + 1);
    EXPECT_EQ(readText(*stack->profile(), "name"), QStringLiteral("Ana Macuácua Cossa"));
    // The workspace is destroyed first, then the default institution settings are applied again so
    // later tests in the same process start from the defaults.
    workspace.reset();
    applyInstitutionSettings(defaultSettings());
}

TEST(ProfileDialogOverBackend, TheSideBarAndTheAccountMenuShowTheSavedNameAtOnce) {
    SessionWorld world;
    answerTheShellAndTheProfileChange(world);
    const QString id =
        world.addMember(kMemberEmail, kMemberPassword, QStringLiteral("manager"), QStringLiteral("Ana"));
    SessionStack stack = world.compose();
    runSync(stack->service().login(kMemberEmail, kMemberPassword));
    auto workspace = std::make_unique<Workspace>(*stack.session, [](ThemeMode) {});
    ASSERT_TRUE(showExposed(workspace.get(), QSize(1280, 800)));
    // This same label is read again after the save, so the test requires the existing widget to
    // change in place.
    auto* cardName = workspace->findChild<ElidedLabel*>(QStringLiteral("side-bar-user-name"));
    ASSERT_NE(cardName, nullptr);
    EXPECT_EQ(cardName->text(), QStringLiteral("Ana"));

    // This time the dialog is opened through the account menu command instead of ProfileActions,
    // which covers the shell's own route.
    ASSERT_TRUE(chooseAccountCommand(workspace.get(), "profile"));
    auto* dialog = ui::waitForDialog<ProfileDialog>(15000);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(replaceText(dialog->nameField(), QStringLiteral("Ana Macuácua Cossa")));
    world.profiles[id]["name"] = "Ana Macuácua Cossa";
    ui::click(dialog, QStringLiteral("profile-save"));
    const auto shown = ui::takeFeedback(15000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, QStringLiteral("Perfil actualizado com sucesso."));

    // This is checked as soon as the feedback appears, with no wait, so the name must already be
    // applied by then.
    EXPECT_EQ(cardName->text(), QStringLiteral("Ana Macuácua Cossa"));
    workspace->topBar()->openAccountMenu();
    TopBarPopup* menu = workspace->topBar()->openMenu();
    ASSERT_NE(menu, nullptr);
    auto* header = menu->findChild<AccountMenuHeader*>();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->name(), QStringLiteral("Ana Macuácua Cossa"));
    // The expected initials are the first letters of the saved name's first two words, not of its
    // first and last words.
    EXPECT_EQ(header->initials(), QStringLiteral("AM"));
    menu->close();
    workspace.reset();
    applyInstitutionSettings(defaultSettings());
}

// Shows the fake host's window and swaps the verify hook for a counting function, so each test can
// check whether the profile was read again and can make that read fail.
class ProfileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(showExposed(host.window.get(), QSize(1100, 800)));
        // The lambda captures this; the fixture outlives every ProfileActions it creates.
        hooks.verify = [this]() -> QCoro::Task<> { return verify(this); };
    }
    static QCoro::Task<> verify(ProfileDialogTest* test) {
        ++test->verifications;
        if (test->verifyFailure) {
            // Throwing ApiFailure with the scripted text stands in for a failed re-read of the
            // profile, with status 0.
            throw ApiFailure(*test->verifyFailure, 0);
        }
        co_return;
    }

    // Builds a fresh ProfileActions from the current hooks on each call, replacing the last one,
    // so hook changes made between calls apply to the next dialog.
    ProfileDialog* open() {
        actions = std::make_unique<ProfileActions>(host, hooks);
        detached(actions->showProfileDialog(), QStringLiteral("profile"));
        return ui::waitForDialog<ProfileDialog>(15000);
    }

    FakeWorkspaceSession& session() { return static_cast<FakeWorkspaceSession&>(host.session()); }
    // Counts every repository call that is not a GET, so the dialog's reads never count as writes.
    int writes() const {
        int count = 0;
        for (const auto& call : host.repository.calls) {
            count += call.method != QLatin1String("GET") ? 1 : 0;
        }
        return count;
    }

    // The host's profile is an inactive operator with no phone, which gives the "Inactivo" chip
    // and an empty phone in the sent body.
    FakeWorkspaceHost host{Json{{"id", "u-1"},
                                {"role", "operator"},
                                {"name", "Bento Sitoe"},
                                {"email", "bento@tolvenar.test"},
                                {"active", false}}};
    ProfileSessionHooks hooks;
    std::unique_ptr<ProfileActions> actions;
    int verifications = 0;
    std::optional<QString> verifyFailure;
};

// The same check runs once for each button, each time on a freshly opened dialog with an edited
// name.
TEST_F(ProfileDialogTest, CancelAndCloseSendNothing) {
    for (const QString& button :
         {QStringLiteral("profile-cancel"), QStringLiteral("premium-dialog-close")}) {
        ProfileDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(chipValue(dialog, QStringLiteral("profile-chip-state")),
                  QStringLiteral("Inactivo"));
        ASSERT_TRUE(replaceText(dialog->nameField(), QStringLiteral("Outro nome")));
        ui::click(dialog, button);
        // Waiting until no dialog is visible lets the next open() find the new dialog.
        ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    }
    // Pumping events gives any late write from the dismissed dialogs a chance to show up before
    // the counts are checked.
    pumpEvents(20);
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(host.feedbacks.isEmpty());
    EXPECT_EQ(verifications, 0);
}

TEST_F(ProfileDialogTest, AnEmptiedNameOrEmailIsRefusedInPortuguese) {
    // The final save must succeed, so the write to /me is scripted to return an empty object.
    host.repository.replyWrite(QStringLiteral("/me"), Json::object());
    ProfileDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QToolButton*>(QStringLiteral("premium-dialog-close"))->toolTip(),
              QStringLiteral("Fechar"));
    // The fields are emptied with keystrokes, as a person would, rather than set directly.
    ASSERT_TRUE(emptyField(dialog->nameField()));
    ASSERT_TRUE(emptyField(dialog->emailField()));
    ui::click(dialog, QStringLiteral("profile-save"));
    pumpEvents(20);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("profile-name-error")),
              QStringLiteral("Indique o nome completo."));
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("profile-email-error")),
              QStringLiteral("Indique o email profissional."));
    // Focus must move to the first invalid field, which is the name.
    EXPECT_EQ(QApplication::focusWidget(), dialog->nameField());
    EXPECT_EQ(writes(), 0);

    // Spaces alone are no name either; once both are given the change goes.
    ASSERT_TRUE(typeText(dialog->nameField(), QStringLiteral("   ")));
    ASSERT_TRUE(replaceText(dialog->emailField(), QStringLiteral("bento@tolvenar.test")));
    ui::click(dialog, QStringLiteral("profile-save"));
    pumpEvents(20);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ui::labelText(dialog, QStringLiteral("profile-email-error")), QString());
    ASSERT_TRUE(replaceText(dialog->nameField(), QStringLiteral("Bento Sitoe")));
    ui::click(dialog, QStringLiteral("profile-save"));
    // The test waits for the one feedback before counting writes. The phone is sent as an empty
    // string because the host profile has none.
    ASSERT_TRUE(waitUntil([&] { return host.feedbacks.size() == 1; }));
    ASSERT_EQ(writes(), 1);
    EXPECT_EQ(host.repository.calls.last().body,
              (Json{{"name", "Bento Sitoe"}, {"email", "bento@tolvenar.test"}, {"phone", ""}}));
}

TEST_F(ProfileDialogTest, ARefusedChangeIsReportedAndTheProfileNotReadAgain) {
    // The write fails with status 409. Its server message must reach the feedback as it came, and
    // verify is never called after a refused write.
    host.repository.failWrite(QStringLiteral("/me"), QStringLiteral("Email já utilizado."), 409);
    ProfileDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ui::click(dialog, QStringLiteral("profile-save"));
    ASSERT_TRUE(waitUntil([&] { return host.feedbacks.size() == 1; }));
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Perfil não actualizado"));
    EXPECT_EQ(host.feedbacks[0].message, QStringLiteral("Email já utilizado."));
    EXPECT_FALSE(host.feedbacks[0].success);
    EXPECT_EQ(verifications, 0);
}

TEST_F(ProfileDialogTest, AnAcceptedChangeWhoseReReadFailsIsReportedAsSaved) {
    host.repository.replyWrite(QStringLiteral("/me"), Json::object());
    // The write succeeds but the re-read throws. The save is still reported as a success, with a
    // message that begins with the saved text and then carries the re-read's failure text.
    verifyFailure = QStringLiteral("Sem ligação ao servidor.");
    ProfileDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ui::click(dialog, QStringLiteral("profile-save"));
    ASSERT_TRUE(waitUntil([&] { return host.feedbacks.size() == 1; }));
    EXPECT_EQ(verifications, 1);
    EXPECT_TRUE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Perfil actualizado"));
    EXPECT_TRUE(host.feedbacks[0].message.startsWith(
        QStringLiteral("Perfil actualizado com sucesso. Não foi possível actualizar")))
        << host.feedbacks[0].message.toStdString();
    EXPECT_TRUE(host.feedbacks[0].message.contains(QStringLiteral("Sem ligação ao servidor.")));
}

TEST_F(ProfileDialogTest, AGuestChangesTheRunningSessionOnly) {
    // A guest whose role is "MANAGER" is outside the role map, so it is shown raw. Clearing the
    // organisation name makes both the chip and the subtitle use the fallback label.
    session().setProfile(Json{{"id", "guest"},
                              {"guest", true},
                              {"role", "MANAGER"},
                              {"name", "Visitante"},
                              {"email", "visitante@tolvenar.test"}});
    host.organizationName.clear();
    // The hook writes the trimmed details into the session's own profile, which is the only change
    // a guest save makes.
    hooks.updateGuestProfile = [this](const ProfileDetails& details) {
        Json profile = *session().profile();
        profile["name"] = ss(details.name);
        profile["email"] = ss(details.email);
        profile["phone"] = ss(details.phone);
        session().setProfile(profile);
    };
    ProfileDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(chipValue(dialog, QStringLiteral("profile-chip-role")), QStringLiteral("MANAGER"));
    EXPECT_EQ(chipValue(dialog, QStringLiteral("profile-chip-organization")),
              QStringLiteral("Organização actual"));
    EXPECT_TRUE(ui::labelText(dialog, QStringLiteral("premium-dialog-subtitle"))
                    .endsWith(QStringLiteral("ao Organização actual")));
    ASSERT_TRUE(replaceText(dialog->nameField(), QStringLiteral(" Joana Visitante ")));
    ui::click(dialog, QStringLiteral("profile-save"));
    ASSERT_TRUE(waitUntil([&] { return host.feedbacks.size() == 1; }));
    // The guest path makes no write and no re-read, and its message says the change holds only for
    // this session.
    EXPECT_EQ(host.feedbacks[0].message, QStringLiteral("Perfil actualizado nesta sessão."));
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Perfil actualizado"));
    EXPECT_TRUE(host.feedbacks[0].success);
    EXPECT_EQ(readText(*session().profile(), "name"), QStringLiteral("Joana Visitante"));
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(verifications, 0);

    // Without a way to change the guest's profile, nothing claims success.
    hooks.updateGuestProfile = nullptr;
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    ui::click(dialog, QStringLiteral("profile-save"));
    ASSERT_TRUE(waitUntil([&] { return host.feedbacks.size() == 2; }));
    EXPECT_FALSE(host.feedbacks[1].success);
    // With no guest hook the save must report failure under the refused title.
    EXPECT_EQ(host.feedbacks[1].title, QStringLiteral("Perfil não actualizado"));
}

// A long organisation name is set so the screenshots show how the dialog lays it out, in light and
// then in dark.
TEST_F(ProfileDialogTest, Screenshots) {
    host.organizationName = QStringLiteral("Crédito Rápido de Moçambique, Lda");
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        ProfileDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        // Events are pumped so that the theme and the layout settle before the dialog is grabbed.
        pumpEvents(60);
        const QString suffix =
            brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(dialog->grab().save(
            screenshotPath(QStringLiteral("profile_dialog_%1.png").arg(suffix))));
        ui::click(dialog, QStringLiteral("profile-cancel"));
        ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
    }
    // The light theme is restored so later tests do not inherit the dark one.
    applyAppTheme(appTheme(Brightness::Light));
}

} // namespace
