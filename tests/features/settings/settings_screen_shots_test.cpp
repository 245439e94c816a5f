/*
 * Renders settings categories to PNG files and checks that choosing a palette preset on the open
 * form repaints it exactly as a form opened under that preset would look. Both tests use the
 * SettingsScreenTest fixture: open builds a loaded controller and a shown view, selectCategory
 * moves the screen, and pumpEvents lets layout and painting settle before any grab. Each test
 * changes process-wide theme state (applyAppTheme, the theme mode, institution branding) and puts
 * the light theme back at the end, so later tests start from it.
 */
#include "settings_screen_support.h"
#include "support/screenshots.h"

#include "theme/app_theme.h"

#include <QDir>
#include <QImage>
#include <QPixmap>

// Grabs three categories in both brightnesses so a reviewer can look at the screen.
TEST_F(SettingsScreenTest, ScreenshotsOfThreeCategoriesInBothThemes) {
    const QString dir = screenshotDirectory();
    struct Shot {
        const char* category;
        bool general;
    };
    // general is passed as open's generalMode: appearance is listed only in general mode, while
    // institution and numbering are institutional, so each shot opens the mode that shows its
    // category.
    const Shot shots[] = {{"institution", false}, {"appearance", true}, {"numbering", false}};
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        for (const Shot& shot : shots) {
            // A new controller and view are built for every shot, so each grab starts from the
            // default settings under the brightness applied just above.
            open(true, shot.general, defaultSettings(), {1280, 900});
            controller->selectCategory(QString::fromLatin1(shot.category));
            pumpEvents(30);
            auto* content = find<QWidget>(QStringLiteral("settings-scroll-content"));
            ASSERT_NE(content, nullptr);
            // The scroll content is sized to its full hint height rather than the viewport, so the
            // grab holds the whole category and not only its visible part.
            content->resize(view->width(), content->sizeHint().height());
            const QPixmap image = content->grab();
            EXPECT_FALSE(image.isNull());
            // For numbering in dark this gives <dir>/settings-numbering-dark.png; the three
            // categories in two brightnesses write six distinct files.
            const QString name = QStringLiteral("%1/settings-%2-%3.png")
                                     .arg(dir, QString::fromLatin1(shot.category),
                                          brightness == Brightness::Dark ? "dark" : "light");
            EXPECT_TRUE(image.save(name));
        }
    }
    applyAppTheme(appTheme(Brightness::Light));
}

// A preset chosen on the open appearance screen paints the screen (header, navigation, fields)
// as it opens in that preset: the parts that wear the brand colour follow without a rebuild.
TEST_F(SettingsScreenTest, APresetRepaintsTheOpenFormAsAFreshOne) {
    const QStringList parts = {QStringLiteral("settings-header"),
                               QStringLiteral("settings-navigation"),
                               QStringLiteral("section-grid")};
    // Grabs the parts in the order of parts; a missing part yields a null QImage, which the
    // ASSERT_FALSE on the after grabs catches.
    const auto grabs = [this, &parts] {
        QList<QImage> images;
        for (const QString& name : parts) {
            auto* part = find<QWidget>(name);
            images << (part != nullptr ? part->grab().toImage() : QImage());
        }
        return images;
    };
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        // The theme mode is a shared preference, so its value is kept here and restored at the end
        // of each pass.
        const ThemeMode kept = themeMode().value();
        themeMode().setValue(mode);
        applyInstitutionSettings(defaultSettings());
        ThemeController theme([] { return false; });
        theme.apply();
        open(true, true, defaultSettings(), {1280, 900});
        controller->selectCategory(QStringLiteral("appearance"));
        pumpEvents(30);
        const QList<QImage> before = grabs();
        choose(QStringLiteral("palette"), QStringLiteral("Floresta"));
        pumpEvents(30);
        const QList<QImage> after = grabs();
        // The working copy after the preset is the reference: it becomes the applied branding of
        // the second view and also its unsaved change.
        const Json chosen = controller->workingCopy();

        // The same unsaved change, made while the brand was already the preset's.
        view.reset();
        applyInstitutionSettings(chosen);
        open(true, true, defaultSettings(), {1280, 900});
        controller->selectCategory(QStringLiteral("appearance"));
        // Passing true raises the revision, so the editors are rebuilt from chosen and this view
        // holds the same unsaved change as the first one.
        controller->updateWorkingCopy([&chosen](Json& working) { working = chosen; }, true);
        pumpEvents(30);
        const QList<QImage> fresh = grabs();
        for (qsizetype i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(parts.at(i).toStdString());
            ASSERT_FALSE(after.at(i).isNull());
            // Each part must differ from its look before the preset and match pixel for pixel the
            // form opened with the preset already as the brand.
            EXPECT_NE(after.at(i), before.at(i));
            EXPECT_EQ(after.at(i), fresh.at(i));
        }
        view.reset();
        themeMode().setValue(kept);
    }
    applyAppTheme(appTheme(Brightness::Light));
}
