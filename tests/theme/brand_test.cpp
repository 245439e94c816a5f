/*
 * Checks brand parsing and the process-wide brand notifiers: parseBrandColor; resolveFontFamily;
 * the icon colour a menu label gets; when the notifiers report a change; their initial values; and
 * localBrandImage turning picture files into square pixmaps. The initial-values test reads the
 * global notifiers, so it holds only if every test that changes them restores them.
 */
#include "theme/brand.h"
#include "theme/local_brand_image_io.h"
#include "support/qt_printers.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

TEST(BrandColor, ParsesDecimalArgbThenHexRgb) {
    const QColor fallback = QColor::fromRgba(0xFF123456);
    // Decimal text is tried first, then hex. A leading '#' and surrounding spaces are accepted but
    // a '0x' prefix is not, and any failure gives the fallback. "#fff" is read as the number
    // 0xFFF, not expanded as a shorthand.
    const std::pair<const char*, QRgb> cases[] = {
        {"#007AFF", 0xFF007AFF},
        {"007aff", 0xFF007AFF},
        {"  #007aff  ", 0xFF007AFF},
        {"4278221567", 0xFF007AFF},
        {" 4278221567 ", 0xFF007AFF},
        {"123456", 0x0001E240}, // six decimal digits are a decimal value: transparent
        {"-1", 0xFFFFFFFF},
        {"#80FF0000", 0xFFFF0000}, // digits above the colour are ignored: always opaque
        {"#fff", 0xFF000FFF},
        {"", 0xFF123456},
        {"azul", 0xFF123456},
        {"#", 0xFF123456},
        {"#12G456", 0xFF123456},
        {"0x007AFF", 0xFF123456},
        {"#FFFFFFFFFFFFFFFFFF", 0xFF123456}, // too long for any integer
    };
    for (const auto& [text, argb] : cases) {
        // Streaming the input names the failing case in the message.
        EXPECT_EQ(parseBrandColor(QString::fromUtf8(text), fallback).rgba(), argb) << text;
    }
}

TEST(BrandFont, SystemMeansThePlatformFont) {
    EXPECT_EQ(resolveFontFamily(QStringLiteral("System")), std::nullopt);
    EXPECT_EQ(resolveFontFamily(QStringLiteral("Inter")),
              std::optional<QString>(QStringLiteral("Inter")));
}

TEST(BrandVisuals, IconColourOfAMenuLabel) {
    const QColor fallback = QColor::fromRgba(0xFF8E8E93);
    BrandVisuals visuals;
    // Without any icon colours set, the fallback is returned.
    EXPECT_EQ(visuals.iconColorFor(QStringLiteral("Clientes"), fallback), fallback);
    visuals.sidebarIconColor = QColor::fromRgba(0xFF34C759);
    EXPECT_EQ(visuals.iconColorFor(QStringLiteral("Clientes"), fallback).rgba(), 0xFF34C759);
    // The map keys are lower case, yet the test expects "Clientes" and "RELATÓRIOS" to find them,
    // so the lookup ignores case, accented letters included. A label not in the map, such as
    // "Crédito", takes sidebarIconColor.
    visuals.sidebarIconColors.insert(QStringLiteral("clientes"), QColor::fromRgba(0xFFFF3B30));
    visuals.sidebarIconColors.insert(QStringLiteral("relatórios"), QColor::fromRgba(0xFF5856D6));
    EXPECT_EQ(visuals.iconColorFor(QStringLiteral("Clientes"), fallback).rgba(), 0xFFFF3B30);
    EXPECT_EQ(visuals.iconColorFor(QStringLiteral("RELATÓRIOS"), fallback).rgba(), 0xFF5856D6);
    EXPECT_EQ(visuals.iconColorFor(QStringLiteral("Crédito"), fallback).rgba(), 0xFF34C759);
}

TEST(BrandNotifiers, RecordsByIdentityModeByValue) {
    int visualsChanges = 0;
    int themeChanges = 0;
    const auto a = QObject::connect(&brandVisuals(), &Notifier::changed, [&] { ++visualsChanges; });
    const auto c = QObject::connect(&themeMode(), &Notifier::changed, [&] { ++themeChanges; });

    const BrandVisualsRef before = brandVisuals().value();
    // A new shared record with equal contents still counts as a change, because visuals are
    // compared by identity.
    brandVisuals().setValue(std::make_shared<const BrandVisuals>(*before));
    EXPECT_EQ(visualsChanges, 1); // equal contents, new record
    // Setting the same pointer again reports no change.
    brandVisuals().setValue(brandVisuals().value());
    EXPECT_EQ(visualsChanges, 1);

    // The theme mode is compared by value, so setting the current mode reports nothing.
    themeMode().setValue(themeMode().value());
    EXPECT_EQ(themeChanges, 0);

    // The lambdas capture the counters by reference, so they are disconnected before those locals
    // go out of scope.
    QObject::disconnect(a);
    QObject::disconnect(c);
}

TEST(BrandNotifiers, InitialValues) {
    EXPECT_EQ(themeMode().value(), ThemeMode::System);
    EXPECT_EQ(brandPalette().value()->primary.rgba(), 0xFF007AFFu);
    EXPECT_EQ(brandPalette().value()->secondary.rgba(), 0xFF1D1D1Fu);
    const BrandVisuals& visuals = *brandVisuals().value();
    EXPECT_EQ(visuals, BrandVisuals());
    EXPECT_EQ(visuals.accentColor.rgba(), 0xFFFF9500u);
    EXPECT_EQ(visuals.density, QStringLiteral("Confortável"));
    EXPECT_EQ(visuals.fontFamily, QStringLiteral("System"));
}

TEST(LocalBrandImage, NothingWithoutAFile) {
    QTemporaryDir dir;
    EXPECT_EQ(localBrandImage(dir.filePath(QStringLiteral("logo.png")), 64), std::nullopt);
    EXPECT_EQ(localBrandImage(QString(), 64), std::nullopt);
    // A folder path gives no image either.
    EXPECT_EQ(localBrandImage(dir.path(), 64), std::nullopt); // a folder is no picture
}

TEST(LocalBrandImage, ASquareOfTheAskedSize) {
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(filledImage(200, 100, Qt::red).save(wide));
    const auto pixmap = localBrandImage(wide, 64);
    ASSERT_TRUE(pixmap.has_value());
    EXPECT_EQ(pixmap->deviceIndependentSize(), QSizeF(64, 64));
    const QImage shown = pixmap->toImage();
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));
    // At a device pixel ratio of 1, the 200 by 100 picture scales to 64 by 32, leaving 16
    // transparent rows above and below it, so row 2 falls in the empty band.
    EXPECT_EQ(qAlpha(shown.pixel(shown.width() / 2, 2)), 0); // letterboxed, not stretched

    const QString notAnImage = dir.filePath(QStringLiteral("logo.txt"));
    ASSERT_TRUE(writeTestFile(notAnImage, "não é uma imagem"));
    // A file that exists but holds no picture still gives a transparent square of the requested
    // size, whereas a missing file gives nothing.
    const auto empty = localBrandImage(notAnImage, 32);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->deviceIndependentSize(), QSizeF(32, 32));
}
