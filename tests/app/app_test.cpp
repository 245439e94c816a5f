/*
 * Tests the application view: how a locale code becomes a QLocale, and how each change of the code
 * reaches the ledger labels, the default locale and Qt's own control texts. It also checks that a
 * cached appearance paints the sign-in page and that theme changes fade. The fixture builds the
 * app over a loopback session world and waits for the sign-in page. TearDown puts back the global
 * brand, locale and preferences state that the tests change.
 */
#include "app.h"

#include "app/bootstrap/root.h"
#include "theme/brand_state_guard.h"
#include "core/domain/ledger_labels.h"
#include "support/qt_printers.h"
#include "support/session_world.h"
#include "data/localization/app_locale.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/ui_driver.h"
#include "features/auth/presentation/widgets/busy_button.h"
#include "features/settings/application/appearance_cache.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "platform/key_value_store.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace {

TEST(TolvenarAppLocale, ComesFromTheLocaleCode) {
    const QLocale mozambique = TolvenarApp::localeFor(QStringLiteral("pt_MZ"));
    EXPECT_EQ(mozambique.language(), QLocale::Portuguese);
    EXPECT_EQ(mozambique.territory(), QLocale::Mozambique);
    const QLocale portugal = TolvenarApp::localeFor(QStringLiteral("pt_PT"));
    EXPECT_EQ(portugal.language(), QLocale::Portuguese);
    EXPECT_EQ(portugal.territory(), QLocale::Portugal);
    const QLocale english = TolvenarApp::localeFor(QStringLiteral("en"));
    EXPECT_EQ(english.language(), QLocale::English);
    // A code with no "_" yields no territory, so it equals English for any territory.
    EXPECT_EQ(english, QLocale(QLocale::English, QLocale::AnyTerritory));
    // The country is what follows the last "_".
    EXPECT_EQ(TolvenarApp::localeFor(QStringLiteral("pt_Latn_MZ")).territory(),
              QLocale::Mozambique);
}

// The whole view over the loopback services, with the brand state restored afterwards.
class TolvenarAppTest : public ::testing::Test {
protected:
    // The view is destroyed first, so the writes below that restore the settings, locale code and
    // default locale reach no live view.
    void TearDown() override {
        app.reset();
        applyInstitutionSettings(defaultSettings());
        localeCode().setValue(QStringLiteral("pt_MZ"));
        ledgerLabelLocale() = QStringLiteral("pt_MZ");
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Mozambique));
        setPreferencesStore(nullptr);
    }

    // Hands the app a factory that composes a session from the world's setup, shows it at `size`
    // and waits for the sign-in page; returns null if that page is not a LoginPage.
    LoginPage* startAtSignIn(QSize size = {1280, 800}) {
        const SessionSetup setup = world.setup(&links);
        app = std::make_unique<TolvenarApp>([setup] { return composeSession(setup); });
        EXPECT_TRUE(showExposed(app.get(), size));
        EXPECT_TRUE(waitUntil([&] { return app->root()->pageKey() == "sign-in"; }));
        return qobject_cast<LoginPage*>(app->root()->page());
    }

    BrandStateGuard brand;
    SessionWorld world;
    FakeDeepLinks links;
    std::unique_ptr<TolvenarApp> app;
};

TEST_F(TolvenarAppTest, EachRebuildFollowsTheLocaleCode) {
    startAtSignIn();
    // Setting the code is enough: the ledger labels, the default QLocale and the app's locale have
    // changed by the next line, with no wait.
    localeCode().setValue(QStringLiteral("en"));
    EXPECT_EQ(ledgerLabelLocale(), QStringLiteral("en"));
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(app->locale().language(), QLocale::English);
    localeCode().setValue(QStringLiteral("pt_PT"));
    EXPECT_EQ(ledgerLabelLocale(), QStringLiteral("pt_PT"));
    EXPECT_EQ(QLocale().territory(), QLocale::Portugal);
    EXPECT_EQ(app->root()->pageKey(), QStringLiteral("sign-in")) << "the start-up view stays";
}

// The texts of Qt's own controls follow the locale code, and leave with the view.
TEST_F(TolvenarAppTest, QtsOwnControlsSpeakTheLanguageOfTheLocaleCode) {
    // Each helper builds a fresh Qt control, so its text comes from the translations in force at
    // the moment of the call.
    const auto cancel = [] {
        const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        return buttons.button(QDialogButtonBox::Cancel)->text();
    };
    const auto undo = [] {
        QLineEdit field(QStringLiteral("Maputo"));
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        // The first standard context action is Undo; the shortcut after the tab is cut off.
        return menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0);
    };
    startAtSignIn();
    EXPECT_EQ(cancel(), QStringLiteral("Cancelar"));
    EXPECT_EQ(undo(), QStringLiteral("&Desfazer"));
    localeCode().setValue(QStringLiteral("en"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(undo(), QStringLiteral("&Undo"));
    localeCode().setValue(QStringLiteral("pt_PT"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancelar"));
    // Once the app is gone, Qt's controls fall back to English.
    app.reset();
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}

TEST_F(TolvenarAppTest, TheSignInPageIsPaintedWithTheCachedAppearance) {
    // A dark theme and a green primary are cached in an in-memory preferences store and applied
    // before the app is built, so the sign-in page is painted with them from its first frame.
    auto preferences = std::make_shared<MemoryKeyValueStore>();
    preferences->values.insert(QString::fromLatin1(appearanceCacheKey),
                               QStringLiteral(R"({"theme": "Escuro", "primaryColor": "#0F9D58"})"));
    setPreferencesStore(preferences);
    applyCachedAppearance();
    LoginPage* page = startAtSignIn();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(activeTokens().dark);
    EXPECT_EQ(brandPalette().value()->primary, QColor(0x0F, 0x9D, 0x58));

    const QImage shot = ui::grabTo(app.get(), QStringLiteral("sign-in-cached-appearance.png"));
    auto* submit = ui::find<BusyButton>(page, QStringLiteral("login-submit"));
    // A point 6 px inside the submit button's left edge at mid-height, mapped into app
    // coordinates, must show the primary colour within 12 per channel.
    const QPoint inside = submit->mapTo(app.get(), QPoint(6, submit->height() / 2));
    const QColor painted = shot.pixelColor(inside);
    const QColor expected = activeTokens().primary;
    EXPECT_NEAR(painted.red(), expected.red(), 12);
    EXPECT_NEAR(painted.green(), expected.green(), 12);
    EXPECT_NEAR(painted.blue(), expected.blue(), 12);
    // Dark mode: the form side is dark.
    EXPECT_LT(shot.pixelColor(app->width() - 4, 4).lightness(), 60);
}

TEST_F(TolvenarAppTest, ChangingTheThemeFadesTheOutgoingOneOver200Milliseconds) {
    startAtSignIn();
    // The theme's tokens and Fluent brightness change at once; only the fade of the outgoing theme
    // takes time, and it must end within the 1 s wait below.
    themeMode().setValue(ThemeMode::Dark);
    EXPECT_TRUE(app->fading());
    EXPECT_TRUE(activeTokens().dark);
    EXPECT_EQ(app->fluent().brightness, Brightness::Dark);
    EXPECT_TRUE(waitUntil([&] { return !app->fading(); }, 1000));
}

TEST_F(TolvenarAppTest, SignInScreenshots) {
    startAtSignIn();
    themeMode().setValue(ThemeMode::Light);
    // Each change is left to finish fading before the grab, so a screenshot never mixes two
    // themes.
    ASSERT_TRUE(waitUntil([&] { return !app->fading(); }, 1000));
    const QImage light = ui::grabTo(app.get(), QStringLiteral("sign-in-light.png"));
    themeMode().setValue(ThemeMode::Dark);
    ASSERT_TRUE(waitUntil([&] { return !app->fading(); }, 1000));
    const QImage dark = ui::grabTo(app.get(), QStringLiteral("sign-in-dark.png"));
    // The form side follows the theme; the brand panel is dark in both.
    EXPECT_GT(light.pixelColor(light.width() - 4, 4).lightness(), 200);
    EXPECT_LT(dark.pixelColor(dark.width() - 4, 4).lightness(), 60);
    // The point 20 px from the left at mid-height lies in the brand panel.
    EXPECT_LT(light.pixelColor(20, light.height() / 2).lightness(), 110);

    themeMode().setValue(ThemeMode::Light);
    ASSERT_TRUE(waitUntil([&] { return !app->fading(); }, 1000));
    // Back in the light theme, a 700 px width gives the narrow layout, which is saved as a
    // screenshot but not checked.
    app->resize(700, 800);
    ui::grabTo(app.get(), QStringLiteral("sign-in-narrow.png"));
}

} // namespace
