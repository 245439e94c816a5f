#include "settings_screen_support.h"
#include "support/screenshots.h"

#include "app/theme/app_theme.h"

#include <QDir>
#include <QPixmap>

// Grabs three categories in both brightnesses so a reviewer can look at the screen.
TEST_F(SettingsScreenTest, ScreenshotsOfThreeCategoriesInBothThemes) {
    const QString dir = screenshotDirectory();
    struct Shot {
        const char* category;
        bool general;
    };
    const Shot shots[] = {{"institution", false}, {"appearance", true}, {"numbering", false}};
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        for (const Shot& shot : shots) {
            open(true, shot.general, defaultSettings(), {1280, 900});
            controller->selectCategory(QString::fromLatin1(shot.category));
            pumpEvents(30);
            auto* content = find<QWidget>(QStringLiteral("settings-scroll-content"));
            ASSERT_NE(content, nullptr);
            content->resize(view->width(), content->sizeHint().height());
            const QPixmap image = content->grab();
            EXPECT_FALSE(image.isNull());
            const QString name = QStringLiteral("%1/settings-%2-%3.png")
                                     .arg(dir, QString::fromLatin1(shot.category),
                                          brightness == Brightness::Dark ? "dark" : "light");
            EXPECT_TRUE(image.save(name));
        }
    }
    applyAppTheme(appTheme(Brightness::Light));
}
