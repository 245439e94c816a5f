/*
 * Tests the update card and the manual update check over a scripted catalogue in place of a
 * network read. The fixture's checker reads a shared ScriptedCatalogue, so a test sets its entries
 * or failing flag before each card or check and can count reads. A FakeUrlOpener records the
 * addresses the code asks to open. Cards sit in a shown window and are waited on; manual checks
 * run detached and are read back through the feedback and dialog helpers.
 */
#include "features/updates/presentation/update_card.h"

#include "config/config.h"
#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "features/auth/presentation/ui_driver.h"
#include "support/fake_url_opener.h"
#include "support/screenshots.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A catalogue whose answer the test chooses; `failing` makes the read fail.
struct ScriptedCatalogue {
    QList<Json> entries;
    bool failing = false;
    // Bumped before the failure is thrown, so failing reads are counted too.
    int reads = 0;
};

QCoro::Task<QList<Json>> readScripted(std::shared_ptr<ScriptedCatalogue> catalogue) {
    ++catalogue->reads;
    if (catalogue->failing) {
        throw UpdateCatalogueFailure("unreachable");
    }
    // A copy: QCoro would move the member out.
    co_return QList<Json>(catalogue->entries);
}

class UpdateCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda holds the catalogue's shared pointer, so changes made after SetUp reach every
        // later check.
        checker =
            std::make_shared<const UpdateChecker>([c = catalogue]() { return readScripted(c); });
        window = std::make_unique<QWidget>();
        // The window is shown and exposed first so cards added to it can become visible.
        ASSERT_TRUE(showExposed(window.get(), QSize(900, 600)));
    }

    void offer(QString url = QStringLiteral("https://dl.tolvenar.test/Tolvenar-1.2.0.dmg")) {
        catalogue->entries = {Json{{"id", "tolvenar-macos"},
                                   {"buildNumber", 14},
                                   {"version", "1.2.0"},
                                   {"downloadUrl", ss(url)}}};
    }

    std::shared_ptr<ScriptedCatalogue> catalogue = std::make_shared<ScriptedCatalogue>();
    std::shared_ptr<const UpdateChecker> checker;
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
    // Declared after opener, so it is constructed from an already initialised pointer.
    ScopedUrlOpener installed{opener};
    std::unique_ptr<QWidget> window;
};

TEST_F(UpdateCardTest, TheCardShowsOnlyWhileABuildIsOnOfferAndOpensIt) {
    auto* column = new QVBoxLayout(window.get());
    auto* hidden = new UpdateCard(checker, window.get());
    column->addWidget(hidden);
    // Waits on settled() rather than visibility: hidden is the expected outcome, so waiting for it
    // would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return hidden->settled(); }));
    EXPECT_FALSE(hidden->isVisible());

    // The catalogue is changed before each card is built, since each card checks once on its own.
    catalogue->failing = true;
    auto* failed = new UpdateCard(checker, window.get());
    column->addWidget(failed);
    ASSERT_TRUE(waitUntil([&] { return failed->settled(); }));
    EXPECT_FALSE(failed->isVisible());

    catalogue->failing = false;
    offer();
    auto* card = new UpdateCard(checker, window.get());
    column->addWidget(card);
    // Here visibility itself is the awaited outcome.
    ASSERT_TRUE(waitUntil([&] { return card->isVisible(); }));
    EXPECT_EQ(ui::labelText(card, QStringLiteral("update-card-title")),
              QStringLiteral("Nova versão disponível"));
    EXPECT_EQ(ui::labelText(card, QStringLiteral("update-card-label")),
              QStringLiteral("Versão 1.2.0 (build 14) · descarregar e instalar"));
    EXPECT_EQ(catalogue->reads, 3); // one check per card
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first(),
              QUrl(QStringLiteral("https://dl.tolvenar.test/Tolvenar-1.2.0.dmg")));

    // Only https is ever opened.
    EXPECT_FALSE(openAppUpdate(AppUpdate{QStringLiteral("1.2.0"), 14,
                                         QUrl(QStringLiteral("http://dl.tolvenar.test/a.dmg"))}));
    // The http address was refused before reaching the opener, whose count stays at one.
    EXPECT_EQ(opener->opened.size(), 1);

    // As wide as in the side bar, over the window's background.
    window->setAutoFillBackground(true);
    window->resize(264, 300);
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        pumpEvents(30);
        // Each picture reaches 12 pixels below the card's bottom edge, once per brightness.
        EXPECT_TRUE(window->grab(QRect(0, 0, 264, card->geometry().bottom() + 12))
                        .save(screenshotPath(QStringLiteral("update_card_%1.png")
                                                 .arg(brightness == Brightness::Dark
                                                          ? QStringLiteral("dark")
                                                          : QStringLiteral("light")))));
    }
    // Restores the light theme so later tests do not start in dark.
    applyAppTheme(appTheme(Brightness::Light));
}

TEST_F(UpdateCardTest, TheManualCheckSaysWhatItFound) {
    // Nothing newer.
    catalogue->entries = {Json{{"id", "tolvenar-macos"},
                               {"buildNumber", 12},
                               {"downloadUrl", "https://dl.tolvenar.test/a.dmg"}}};
    // detached() starts the check without waiting; takeFeedback then waits up to 15 s for what it
    // reports.
    detached(checkForUpdates(DialogContext(window.get()), checker), QStringLiteral("check"));
    auto shown = ui::takeFeedback(15000);
    ASSERT_TRUE(shown);
    // The entry has no version, yet the message shows 1.1.1: the version and build in use, not the
    // entry's.
    EXPECT_EQ(shown->kind, FeedbackKind::success);
    EXPECT_EQ(shown->title, QStringLiteral("Tolvenar actualizado"));
    EXPECT_EQ(shown->message,
              QStringLiteral("Está a usar a versão mais recente (1.1.1, build 12)."));

    // An unread catalogue is not "up to date".
    catalogue->failing = true;
    detached(checkForUpdates(DialogContext(window.get()), checker), QStringLiteral("check"));
    shown = ui::takeFeedback(15000);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, FeedbackKind::error);
    EXPECT_EQ(shown->title, QStringLiteral("Verificação não concluída"));
    EXPECT_TRUE(shown->message.startsWith(
        QStringLiteral("Não foi possível verificar se existem actualizações.")));
    catalogue->failing = false;

    // A newer build: "Mais tarde" opens nothing, "Descarregar" opens the address.
    offer();
    // Action 0 is "Mais tarde" and action 1 "Descarregar". The opener starts empty in each test,
    // so its count after each pass equals the action index: 0, then 1.
    for (const int action : {0, 1}) {
        detached(checkForUpdates(DialogContext(window.get()), checker), QStringLiteral("check"));
        auto* alert = ui::waitForDialog<AppleAlertDialog>(15000);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-title")),
                  QStringLiteral("Nova versão disponível"));
        EXPECT_EQ(ui::labelText(alert, QStringLiteral("alert-message")),
                  QStringLiteral("Versão 1.2.0 (build 14) está disponível em %1. Descarregue o "
                                 "instalador e execute-o; os seus dados ficam no servidor.")
                      .arg(AppConfig::downloadPageUrl()));
        EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-0"))->text(),
                  QStringLiteral("Mais tarde"));
        ui::click(alert, QStringLiteral("alert-action-%1").arg(action));
        // The alert must close before the opener is checked; pumpEvents lets the chosen action
        // run.
        ASSERT_TRUE(waitUntil([] { return !ui::anyVisibleDialog(); }));
        pumpEvents(10);
        EXPECT_EQ(opener->opened.size(), action);
    }
    EXPECT_EQ(opener->opened.last(),
              QUrl(QStringLiteral("https://dl.tolvenar.test/Tolvenar-1.2.0.dmg")));

    // A check whose context went away shows nothing.
    auto gone = std::make_unique<QWidget>();
    // The context is taken while the widget lives, then the widget is destroyed before the check;
    // runSync still finishes and no dialog appears.
    DialogContext context(gone.get());
    gone.reset();
    runSync(checkForUpdates(context, checker));
    EXPECT_FALSE(ui::anyVisibleDialog());
}

} // namespace
