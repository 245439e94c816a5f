#include "features/pending_writes/presentation/unreadable_pending_notice.h"

#include "data/api/road_support.h"
#include "kit/apple_alert.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "shell/presentation/workspace.h"
#include "support/session_world.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace std::chrono_literals;

namespace {

const QString kKey = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
const QString kDamaged =
    QStringLiteral(
        R"([{"key":"%1","userId":"user-1","method":"POST","path":"/payments","body":{"amo)")
        .arg(kKey);

class UnreadablePendingNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        road.timeout = 30s;
        road.start();
        road.backend.setIdempotent(true);
        road.device->values.insert(pendingKey, kDamaged);
        host.resize(700, 500);
        notice = new UnreadablePendingNotice(*road.repository, &host);
        notice->resize(600, 260);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    QString keptText() const { return road.device->values.value(unreadableKey); }

    const QString pendingKey = QStringLiteral("tolvenar.%1.pending.user-1").arg(kScope);
    const QString unreadableKey =
        QStringLiteral("tolvenar.%1.pending-unreadable.user-1").arg(kScope);
    Road road;
    QWidget host;
    UnreadablePendingNotice* notice = nullptr;
};

} // namespace

TEST_F(UnreadablePendingNoticeTest, ShowsTheReferenceOfEachKeptCopyAndHidesWhenThereIsNone) {
    runSync(notice->reload());
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(ui::labelText(notice, QStringLiteral("unreadable-pending-title")),
              QStringLiteral("Operação por confirmar ilegível"));
    EXPECT_TRUE(ui::labelText(notice, QStringLiteral("unreadable-pending-text"))
                    .contains(QStringLiteral("O servidor pode já a ter executado")));
    EXPECT_EQ(ui::labelText(notice, QStringLiteral("unreadable-pending-reference")),
              QStringLiteral("Referência: ") + kKey);
    EXPECT_EQ(ui::labelText(notice, QStringLiteral("unreadable-pending-operation")),
              QStringLiteral("Operação: POST /payments"));

    // A second copy with nothing recognisable: said so, without an operation line.
    runSync(
        road.repository->write(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", 1}}));
    road.device->values.insert(pendingKey, QStringLiteral("\u0001\u0002"));
    runSync(
        road.repository->write(QStringLiteral("POST"), QStringLiteral("/clients"), Json{{"n", 2}}));
    runSync(notice->reload());
    const auto entries = notice->findChildren<QFrame*>(QStringLiteral("unreadable-pending-entry"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(ui::labelText(entries.at(1), QStringLiteral("unreadable-pending-reference")),
              QStringLiteral("Referência: não recuperável"));
    EXPECT_EQ(ui::labelText(entries.at(1), QStringLiteral("unreadable-pending-operation")),
              QString());

    road.device->values.remove(pendingKey);
    road.device->values.remove(unreadableKey);
    runSync(notice->reload());
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(
        notice->findChildren<QFrame*>(QStringLiteral("unreadable-pending-entry")).isEmpty());
}

TEST_F(UnreadablePendingNoticeTest, DismissingAsksFirstAndOnlyAConfirmationDeletesTheCopy) {
    runSync(notice->reload());
    ASSERT_TRUE(notice->isVisible());
    ui::click(notice, QStringLiteral("unreadable-pending-dismiss"));
    auto* alert = ui::waitForDialog<AppleAlertDialog>(15000);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-title")),
              QStringLiteral("Dispensar o aviso?"));
    EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-0"))->text(),
              QStringLiteral("Voltar"));
    // While asked, a second press does nothing.
    EXPECT_FALSE(
        notice->findChild<QPushButton*>(QStringLiteral("unreadable-pending-dismiss"))->isEnabled());
    ui::click(alert, QStringLiteral("alert-action-0"));
    ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }, 15000));
    ASSERT_TRUE(waitUntil(
        [&] {
            return notice->findChild<QPushButton*>(QStringLiteral("unreadable-pending-dismiss"))
                ->isEnabled();
        },
        15000));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(road.device->values.value(pendingKey), kDamaged);

    ui::click(notice, QStringLiteral("unreadable-pending-dismiss"));
    alert = ui::waitForDialog<AppleAlertDialog>(15000);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-1"))->text(),
              QStringLiteral("Apagar cópia"));
    ui::click(alert, QStringLiteral("alert-action-1"));
    ASSERT_TRUE(waitUntil([&] { return !notice->isVisible(); }, 15000));
    EXPECT_FALSE(road.device->values.contains(unreadableKey));
    EXPECT_EQ(road.device->values.value(pendingKey), QStringLiteral("[]"));
    EXPECT_TRUE(runSync(road.repository->unreadablePending()).isEmpty());
}

TEST_F(UnreadablePendingNoticeTest, AFailedDismissalIsShownAndTheCopyStays) {
    runSync(notice->reload());
    road.device->failingKeys.insert(unreadableKey);
    ui::click(notice, QStringLiteral("unreadable-pending-dismiss"));
    auto* alert = ui::waitForDialog<AppleAlertDialog>(15000);
    ASSERT_NE(alert, nullptr);
    ui::click(alert, QStringLiteral("alert-action-1"));
    const auto shown = ui::takeFeedback(15000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::error);
    EXPECT_EQ(shown->title, QStringLiteral("Cópia não apagada"));
    EXPECT_EQ(shown->message, QStringLiteral("Não foi possível guardar os dados locais."));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(road.device->values.value(pendingKey), kDamaged);
}

TEST(WorkspaceUnreadablePending, TheWorkspaceTellsOfADamagedWriteOfItsUser) {
    SessionWorld world;
    const QString user =
        world.addMember(QStringLiteral("ana@tolvenar.test"), QStringLiteral("Palavra-Passe 1"),
                        QStringLiteral("operator"));
    world.backend.answer("GET", QStringLiteral("/organization-settings"),
                         ScriptedReply::json(Json::array()));
    SessionStack stack = world.compose();
    runSync(stack->service().login(QStringLiteral("ana@tolvenar.test"),
                                   QStringLiteral("Palavra-Passe 1")));
    world.preferences->values.insert(stack.service().api().pendingKey(user), kDamaged);
    {
        Workspace workspace(*stack.session, [](ThemeMode) {});
        workspace.resize(1000, 700);
        workspace.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
        // It is told of on the pending writes page.
        runSync(workspace.select(QStringLiteral("pending")));
        auto* notice = workspace.findChild<UnreadablePendingNotice*>(
            QStringLiteral("unreadable-pending-notice"));
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }, 15000));
        EXPECT_EQ(ui::labelText(notice, QStringLiteral("unreadable-pending-reference")),
                  QStringLiteral("Referência: ") + kKey);
    }
    applyInstitutionSettings(defaultSettings());
}
