/*
 * Checks that typing into the settings screen keeps each editor and every character, that editors
 * are rebuilt only when the controller's revision rises, that the layout follows the width the
 * screen opens with, that previews read accented option values, and that the theme is reapplied
 * once per brand change. Tests compare widget pointers before and after an action to tell a kept
 * editor from a rebuilt one.
 */
#include "settings_screen_support.h"

#include "theme/app_theme.h"
#include "kit/field_grid.h"
#include "features/settings/presentation/settings_previews.h"
#include "support/typing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// The accented characters make a lost or mangled non-ASCII keystroke show up in the comparisons.
const QString kTyped = QStringLiteral("Crédito Já");

} // namespace

TEST_F(SettingsScreenTest, TypingKeyByKeyKeepsTheFocusAndEveryCharacter) {
    open();
    auto* trade = find<QLineEdit>(QStringLiteral("tradeName"));
    auto* license = find<QLineEdit>(QStringLiteral("license"));
    auto* search = find<QLineEdit>(QStringLiteral("settings-search"));
    ASSERT_NE(trade, nullptr);
    ASSERT_NE(license, nullptr);
    ASSERT_NE(search, nullptr);

    ASSERT_TRUE(replaceText(trade, kTyped));
    ASSERT_TRUE(replaceText(license, kTyped));
    // The search box gets the same text; it matches no category, yet the form and its editors
    // stay.
    ASSERT_TRUE(replaceText(search, kTyped));

    // Each field kept its editor and shows all it was given.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("tradeName")), trade);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("license")), license);
    EXPECT_EQ(trade->text(), kTyped);
    EXPECT_EQ(license->text(), kTyped);
    EXPECT_EQ(search->text(), kTyped);
    EXPECT_EQ(controller->workingCopy()["tradeName"], "Crédito Já");
    EXPECT_EQ(controller->workingCopy()["license"], "Crédito Já");
    EXPECT_EQ(find<SettingsLineLabel>(QStringLiteral("settings-subtitle"))->text(),
              QStringLiteral("Administração · Crédito Já"));
    // No category passes that search; the form stays.
    EXPECT_NE(find<QLabel>(QStringLiteral("settings-no-category")), nullptr);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("tradeName")), trade);
}

TEST_F(SettingsScreenTest, AnEditorIsReplacedOnlyWhenTheRevisionRises) {
    open();
    auto* trade = find<QLineEdit>(QStringLiteral("tradeName"));
    ASSERT_TRUE(replaceText(trade, QStringLiteral("Banco")));
    // editorKey sits on the editor's parent and has the form tradeName-<revision>.
    const QString key = trade->parentWidget()->property("editorKey").toString();
    EXPECT_EQ(key, QStringLiteral("tradeName-%1").arg(controller->revision()));

    // A change of the same revision leaves the editor and its text alone.
    controller->set(QStringLiteral("city"), "Beira");
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("tradeName")), trade);

    // true raises the revision, so the editor is replaced by one showing the new value.
    controller->updateWorkingCopy([](Json& working) { working["tradeName"] = "Outro"; }, true);
    auto* rebuilt = find<QLineEdit>(QStringLiteral("tradeName"));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, trade);
    EXPECT_EQ(rebuilt->text(), QStringLiteral("Outro"));
    EXPECT_EQ(rebuilt->parentWidget()->property("editorKey").toString(),
              QStringLiteral("tradeName-%1").arg(controller->revision()));
}

TEST_F(SettingsScreenTest, OpensInTheLayoutOfItsWidth) {
    struct Case {
        int width;
        bool wide;
        int columns;
    };
    // At 1600 pixels the navigation sits left of the content at a fixed 260 width with a
    // three-column field grid; at 800 it sits above the content with two columns.
    for (const Case& c : {Case{1600, true, 3}, Case{800, false, 2}}) {
        SCOPED_TRACE(c.width);
        open(true, false, defaultSettings(), {c.width, 900});
        const auto check = [&] {
            auto* grid = find<FieldGrid>(QStringLiteral("section-grid"));
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->grid()->columns(), c.columns);
            auto* navigation = find(QStringLiteral("settings-navigation"));
            auto* content = find(QStringLiteral("settings-content"));
            // Both origins are mapped into view coordinates so the two panes can be compared.
            const QPoint nav = navigation->mapTo(view.get(), QPoint());
            const QPoint body = content->mapTo(view.get(), QPoint());
            if (c.wide) {
                EXPECT_EQ(navigation->width(), 260);
                EXPECT_LT(nav.x(), body.x());
                EXPECT_EQ(nav.y(), body.y());
            } else {
                EXPECT_LT(nav.y(), body.y());
                EXPECT_EQ(nav.x(), body.x());
            }
        };
        check();
        // The first edit keeps the layout it opened with.
        ASSERT_TRUE(replaceText(find<QLineEdit>(QStringLiteral("tradeName")), kTyped));
        pumpEvents(5);
        check();
        // The view is dropped before the next width opens a new one.
        view.reset();
    }
}

TEST_F(SettingsScreenTest, PreviewsReadAccentedChoices) {
    Json settings = defaultSettings();
    settings["density"] = "Espaçosa";
    // Spacing follows density: Espaçosa gives 20 and Compacta 10.
    EXPECT_EQ(appearancePreviewValues(settings, false).spacing, 20);
    settings["density"] = "Compacta";
    EXPECT_EQ(appearancePreviewValues(settings, false).spacing, 10);
    ASSERT_EQ(defaultSettings()["decimalSeparator"], "Vírgula");
    // The money example follows decimalSeparator: Vírgula gives 25.000,50 and Ponto 25,000.50.
    EXPECT_TRUE(regionalExamples(defaultSettings()).money.startsWith(QStringLiteral("25.000,50")));
    settings["decimalSeparator"] = "Ponto";
    EXPECT_TRUE(regionalExamples(settings).money.startsWith(QStringLiteral("25,000.50")));

    open(true, true);
    controller->selectCategory(QStringLiteral("regional"));
    auto* money = find<QLabel>(QStringLiteral("regional-money"));
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(money->text().startsWith(QStringLiteral("25.000,50")));
    choose(QStringLiteral("decimalSeparator"), QStringLiteral("Ponto"));
    // The same label changes in place after the choice, without being looked up again.
    EXPECT_TRUE(money->text().startsWith(QStringLiteral("25,000.50")));
}

TEST_F(SettingsScreenTest, TheThemeIsAppliedOncePerBrandChangeAndNotPerKeystroke) {
    ThemeController theme([] { return false; });
    theme.apply();
    open();
    // The spy counts theme changes from this point on, so the theme applied above is not counted.
    QSignalSpy applied(&currentTheme(), &Notifier::changed);
    // The trade name reaches the brand, but not the theme.
    ASSERT_TRUE(replaceText(find<QLineEdit>(QStringLiteral("tradeName")), kTyped));
    EXPECT_EQ(brandVisuals().value()->tradeName, kTyped);
    // Typing a trade name updates brand visuals but emits no theme change.
    EXPECT_EQ(applied.count(), 0);
    view.reset();

    open(true, true);
    controller->selectCategory(QStringLiteral("appearance"));

    // A preset changes the primary and accent colours at once: one new theme.
    choose(QStringLiteral("palette"), QStringLiteral("Floresta"));
    // The preset changes two colours yet produces a single theme change.
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(activeTokens().primary, QColor(0x1E7F4F));
    // The application palette's highlight follows the new primary colour.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), activeTokens().primary);
    view.reset();
    // The light theme is put back so later tests do not start under this preset's theme.
    applyAppTheme(appTheme(Brightness::Light));
}
