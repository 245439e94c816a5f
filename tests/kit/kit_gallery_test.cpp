/*
 * Checks that the icon fonts load and draw real glyphs and that the kit still builds when the
 * fonts are missing. It also renders the kit gallery and three dialogs to PNG screenshots in the
 * light and the dark theme. inkedPixels counts drawn pixels, so a real glyph can be told from an
 * empty picture. IconFonts and the app theme are shared by the whole process: the missing-font
 * test must call reload() again at its end, and the gallery test puts the light theme back when it
 * finishes.
 */
#include "theme/app_theme.h"
#include "support/screenshots.h"
#include "theme/icon_fonts.h"
#include "kit/apple_alert.h"
#include "kit/kit_gallery.h"
#include "kit/premium_dialog.h"
#include "kit/result_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {


// Counts pixels that have some alpha and differ from background; with Qt::transparent as
// background this counts every pixel with any alpha.
int inkedPixels(const QImage& image, const QColor& background) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 0 && c != background) {
                ++count;
            }
        }
    }
    return count;
}

} // namespace

TEST(IconFontsTest, LoadAndDrawGlyphsNotBoxes) {
    // Every icon check below needs the fonts, so a failed load stops the test here.
    ASSERT_TRUE(IconFonts::load()) << "run scripts/setup to fetch the icon fonts";
    EXPECT_EQ(IconFonts::family(IconFont::Regular), QStringLiteral("FluentSystemIcons-Regular"));
    EXPECT_EQ(IconFonts::codePoint(QStringLiteral("People24Regular"), IconFont::Regular), 0xF5A9u);
    EXPECT_EQ(IconFonts::codePoint(QStringLiteral("People24Filled"), IconFont::Filled), 0xF5B3u);
    // An unknown name gives a result that converts to false rather than a code point.
    EXPECT_FALSE(IconFonts::codePoint(QStringLiteral("NoSuchIcon24Regular"), IconFont::Regular));

    // Two different glyphs give two different pictures; a missing glyph would draw the same box.
    const QImage people =
        iconPixmap(fluentIcon(QStringLiteral("People24Regular")), 24, Qt::black).toImage();
    const QImage home =
        iconPixmap(fluentIcon(QStringLiteral("Home24Regular")), 24, Qt::black).toImage();
    // More than 20 inked pixels shows something was drawn at 24 pixels, and the inequality with
    // home tells two real glyphs from one repeated picture.
    EXPECT_GT(inkedPixels(people, Qt::transparent), 20);
    EXPECT_NE(people, home);
    // A null glyph draws nothing rather than failing.
    EXPECT_EQ(inkedPixels(iconPixmap(IconGlyph{}, 24, Qt::black).toImage(), Qt::transparent), 0);
}

TEST(IconFontsTest, DesignLanguageCodePointsMapToFluentGlyphs) {
    ASSERT_TRUE(IconFonts::load());
    // Each listed code point maps to a glyph, while 0xE001 has no mapping and gives a null glyph.
    for (char32_t code : {0xE713u, 0xE716u, 0xE72Cu, 0xE8EFu, 0xF246u, 0xF5F1u, 0xEC8Eu}) {
        EXPECT_FALSE(mdl2Icon(code).isNull()) << std::hex << static_cast<unsigned>(code);
    }
    EXPECT_TRUE(mdl2Icon(0xE001).isNull());
    EXPECT_EQ(mdl2Icon(0xE716), fluentIcon(QStringLiteral("People24Regular")));
}

TEST(IconFontsTest, MissingFontsDrawNothingAndFailNothing) {
    QTemporaryDir empty;
    // Reloading from an empty directory fails and leaves no font loaded, so the lookups below all
    // come back null.
    EXPECT_FALSE(IconFonts::reload({empty.path()}));
    EXPECT_TRUE(fluentIcon(QStringLiteral("People24Regular")).isNull());
    EXPECT_TRUE(mdl2Icon(0xE716).isNull());
    const IconGlyph menu{0xF5A9, IconFont::Regular};
    EXPECT_EQ(inkedPixels(iconPixmap(menu, 24, Qt::black).toImage(), Qt::transparent), 0);
    // iconOf still returns a non-null QIcon, even though its pixmap is empty.
    EXPECT_FALSE(iconOf(menu, Qt::black).isNull());
    KitGallery gallery; // every control still builds
    gallery.grab();
    // Reloading from the default paths restores the fonts for the tests that run after this one.
    EXPECT_TRUE(IconFonts::reload());
    EXPECT_FALSE(fluentIcon(QStringLiteral("People24Regular")).isNull());
}

class KitGalleryTest : public ::testing::TestWithParam<Brightness> {};

TEST_P(KitGalleryTest, RendersEveryControlToPng) {
    const Brightness brightness = GetParam();
    const QString suffix =
        brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light");
    // The theme is applied app-wide before the gallery is built, so its widgets take that theme's
    // colours.
    applyAppTheme(appTheme(brightness));

    KitGallery gallery;
    gallery.resize(1100, 900);
    gallery.show();
    // Processing events lets the shown gallery finish its layout before it is grabbed.
    QApplication::processEvents();
    const QImage image = gallery.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(screenshotPath(QStringLiteral("kit_gallery_%1.png").arg(suffix))));
    // The page background is the theme's.
    EXPECT_EQ(image.pixelColor(2, image.height() - 2), activeTokens().bg);

    ResultDialog result(DialogContext(&gallery), FeedbackKind::error,
                        QStringLiteral("Operação não confirmada"),
                        QStringLiteral("Não foi possível guardar."));
    result.show();
    const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    // Keeps the event loop running for 720 ms, so that timed changes of the shown result dialog
    // have run before it is grabbed.
    while (clock.elapsed() < 720) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    result.grab().save(screenshotPath(QStringLiteral("kit_result_%1.png").arg(suffix)));
    AppleAlertDialog alert(
        DialogContext(&gallery), QStringLiteral("Remover utilizador?"),
        QStringLiteral("Esta ação não pode ser desfeita."), KitIcons::warning(),
        QColor::fromRgba(0xFFFF3B30),
        {{QStringLiteral("Cancelar")}, {QStringLiteral("Remover utilizador"), true, true}});
    // The alert and the detail dialog are grabbed without being shown.
    alert.grab().save(screenshotPath(QStringLiteral("kit_alert_%1.png").arg(suffix)));
    PremiumDialog detail(
        DialogContext(&gallery), QStringLiteral("Crédito CR-2024-0012"),
        new DetailFields({{QStringLiteral("Cliente"), QStringLiteral("Amélia Macuácua")},
                          {QStringLiteral("Estado"), QString()}}),
        {new QPushButton(QStringLiteral("Concluir"))}, QStringLiteral("Detalhes do crédito"),
        mdl2Icon(0xE8C7));
    detail.grab().save(screenshotPath(QStringLiteral("kit_detail_%1.png").arg(suffix)));
    // Puts the light theme back, so later tests start from it.
    applyAppTheme(appTheme(Brightness::Light));
}

INSTANTIATE_TEST_SUITE_P(Brightnesses, KitGalleryTest,
                         ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             // Names the instances Light and Dark rather than by their index.
                             return std::string(info.param == Brightness::Dark ? "Dark" : "Light");
                         });
