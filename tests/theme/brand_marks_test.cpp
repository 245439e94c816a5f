/*
 * Checks the brand's visual marks: brandImage reading data addresses and files; BrandLogo choosing
 * between the favicon, logo, alternate logo and built-in picture; the watermark overlay's opacity
 * cap and geometry; the progress indicator's stroke and painted arc; the loading state's height
 * inside a scroll area; and the processing screen's institution name. Tests that change the brand
 * state hold a BrandStateGuard, so later tests start from the values the guard saw. Pictures are
 * single-colour images built in memory, and results are judged by the colour of their centre
 * pixel.
 */
#include "theme/brand_state_guard.h"
#include "theme/design_tokens.h"
#include "theme/widgets/brand_logo.h"
#include "theme/widgets/brand_watermark_overlay.h"
#include "theme/widgets/centered_loading_state.h"
#include "theme/widgets/premium_processing_screen.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Encodes a single-colour square as PNG and wraps its base64 in a data address, so a test can hand
// brandImage a picture without writing a file.
QString pngDataUri(QColor color, int size = 8) {
    const QByteArray bytes = encodedPng(filledImage(size, size, color));
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// For a 30-pixel pixmap this is pixel (15, 15).
QColor centreOf(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(BrandImageTest, DataAddressesAndFiles) {
    const auto red = brandImage(pngDataUri(Qt::red), 30);
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(red->size(), QSize(30, 30));
    EXPECT_EQ(centreOf(*red), QColor(Qt::red));

    // Text that is not base64 gives no image at all, unlike well-formed base64 of bytes that are
    // not a picture, tested just below.
    EXPECT_FALSE(
        brandImage(QStringLiteral("data:image/png;base64,@@não é base64@@"), 30).has_value());

    // Bytes that are no picture show an empty box of the logo's size.
    const auto garbage = brandImage(QStringLiteral("data:image/png;base64,") +
                                        QString::fromLatin1(QByteArray("not an image").toBase64()),
                                    24);
    ASSERT_TRUE(garbage.has_value());
    EXPECT_EQ(garbage->size(), QSize(24, 24));
    EXPECT_EQ(centreOf(*garbage).alpha(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(filledImage(10, 10, Qt::green).save(path));
    const auto local = brandImage(path, 20);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(centreOf(*local), QColor(Qt::green));
    // A path to a file that does not exist gives no image.
    EXPECT_FALSE(brandImage(dir.filePath(QStringLiteral("missing.png")), 20).has_value());
}

TEST(BrandLogoTest, PicksFaviconLogoAlternateAndFallBacks) {
    BrandStateGuard guard;
    BrandVisuals visuals;
    visuals.favicon = pngDataUri(Qt::red);
    visuals.logo = pngDataUri(Qt::blue);
    BrandStateGuard::setVisuals(visuals);
    // With both favicon and logo set, the test expects the favicon at 30 pixels and the logo at
    // 33, so the choice depends on the requested size.
    EXPECT_EQ(centreOf(BrandLogo(30).pixmap()), QColor(Qt::red));
    EXPECT_EQ(centreOf(BrandLogo(33).pixmap()), QColor(Qt::blue));

    // Dark without an alternate logo shows the logo; with an empty alternate text the built-in one.
    applyAppTheme(appTheme(Brightness::Dark));
    // A dark theme with alternateLogo unset still shows the logo.
    EXPECT_EQ(centreOf(BrandLogo(64).pixmap()), QColor(Qt::blue));
    visuals.alternateLogo = QString();
    BrandStateGuard::setVisuals(visuals);
    const QPixmap builtIn = BrandLogo(64).pixmap();
    EXPECT_FALSE(builtIn.isNull());
    EXPECT_NE(centreOf(builtIn), QColor(Qt::blue));
    // The built-in picture is compared pixel for pixel with the resource scaled to 64 with kept
    // aspect ratio and smooth scaling.
    EXPECT_EQ(builtIn.toImage(), QPixmap(QStringLiteral(":/assets/images/logo.png"))
                                     .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     .toImage());

    // A malformed data address falls back to the built-in image too.
    visuals.alternateLogo.reset();
    // Resetting the optional removes the alternate, so this checks the logo's own fallback from a
    // malformed data address.
    visuals.logo = QStringLiteral("data:image/png;base64,%%%");
    BrandStateGuard::setVisuals(visuals);
    EXPECT_EQ(BrandLogo(64).pixmap().toImage(), builtIn.toImage());
    // That fallback is the built-in picture, not a monogram.
    EXPECT_FALSE(BrandLogo(64).showsMonogram());
}

TEST(BrandWatermarkTest, OpacityIsCappedAndItFollowsTheVisuals) {
    BrandStateGuard guard;
    QWidget page;
    page.resize(800, 600);
    page.show();
    BrandWatermarkOverlay overlay(&page);
    EXPECT_TRUE(overlay.isShown());
    // With default visuals the overlay is shown at 0.045 opacity, covers the whole page and lets
    // mouse events pass through.
    EXPECT_DOUBLE_EQ(overlay.opacity(), 0.045);
    EXPECT_EQ(overlay.geometry(), page.rect());
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));

    BrandVisuals visuals;
    visuals.watermarkOpacity = 0.4;
    visuals.watermarkSize = 200;
    visuals.watermarkImage = pngDataUri(Qt::magenta);
    BrandStateGuard::setVisuals(visuals);
    // An asked opacity of 0.4 is capped at 0.15 by the overlay, while size and image follow the
    // visuals as given.
    EXPECT_DOUBLE_EQ(overlay.opacity(), 0.15);
    EXPECT_EQ(overlay.image().size(), QSize(200, 200));
    EXPECT_EQ(centreOf(overlay.image()), QColor(Qt::magenta));

    // Turning watermarkPages off hides the overlay, yet it still follows the page's size: 400 by
    // 300 after the resize.
    visuals.watermarkPages = false;
    BrandStateGuard::setVisuals(visuals);
    EXPECT_FALSE(overlay.isShown());
    page.resize(400, 300);
    EXPECT_EQ(overlay.size(), QSize(400, 300));
}

TEST(ArcSpinnerTest, StrokeColourAndPainting) {
    // The test expects 24 pixels to give a stroke of 2.64, 10 and 60 pixels to give 2.0 and 5.0,
    // and an explicit width of 3.0 to be used as given.
    EXPECT_NEAR(TolvenarProgressIndicator(24).strokeWidth(), 2.64, 1e-9);
    EXPECT_DOUBLE_EQ(TolvenarProgressIndicator(10).strokeWidth(), 2.0);
    EXPECT_DOUBLE_EQ(TolvenarProgressIndicator(60).strokeWidth(), 5.0);
    EXPECT_DOUBLE_EQ(TolvenarProgressIndicator(60, 3.0).strokeWidth(), 3.0);

    TolvenarProgressIndicator spinner(40);
    EXPECT_EQ(spinner.color(), brandPalette().value()->primary);
    EXPECT_EQ(spinner.trackColor().alphaF(), withOpacity(Qt::black, 0.14).alphaF());
    EXPECT_EQ(spinner.accessibleName(), QStringLiteral("A carregar"));

    // At progress 0 the arc's head (just before 4.4 rad clockwise, upper left) is in full colour
    // and its tail at angle 0 (right) fades out to the track.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintArcSpinner(painter, 100, 0.0, Qt::blue, withOpacity(Qt::blue, 0.14), 6);
    painter.end();
    // The casts cut toward zero: 47·cos 4.2 ≈ −23.04 and 47·sin 4.2 ≈ −40.97 become −23 and −40,
    // so the head pixel is (27, 10). A red channel under 60 there means nearly pure blue.
    const QColor head = image.pixelColor(50 + static_cast<int>(47 * std::cos(4.2)),
                                         50 + static_cast<int>(47 * std::sin(4.2)));
    // (97, 52) lies 47 pixels right of the centre and 2 below it, just past angle 0. There the
    // faded tail leaves the white background's red channel high.
    const QColor tail = image.pixelColor(97, 52);
    EXPECT_LT(head.red(), 60);
    EXPECT_GT(tail.red(), 150);
}

TEST(LoadingStateTest, FallbackHeightInsideAScrollingList) {
    CenteredLoadingState state(QStringLiteral("A carregar processos de crédito…"));
    EXPECT_EQ(state.message(), QStringLiteral("A carregar processos de crédito…"));
    QScrollArea scroll;
    // A scroll area that does not resize its widget leaves the loading state at its own size,
    // which the test expects to be 360 pixels high.
    scroll.setWidgetResizable(false);
    auto* loading = new CenteredLoadingState(QStringLiteral("A carregar…"));
    scroll.setWidget(loading);
    loading->adjustSize();
    EXPECT_EQ(loading->height(), 360);
}

TEST(ProcessingScreenTest, InstitutionNameFallsBackToTheProduct) {
    BrandStateGuard guard;
    BrandVisuals visuals;
    // The literal text "null" counts as no trade name, as does the empty string below; both fall
    // back to the product name.
    visuals.tradeName = QStringLiteral("null");
    BrandStateGuard::setVisuals(visuals);
    PremiumProcessingScreen screen(QStringLiteral("A ligar ao servidor seguro…"),
                                   QStringLiteral("A validar a sua sessão e a organização."));
    EXPECT_EQ(screen.institutionName(), QStringLiteral("Tolvenar"));
    visuals.tradeName = QStringLiteral("Crédito Rural, SA");
    BrandStateGuard::setVisuals(visuals);
    EXPECT_EQ(screen.institutionName(), QStringLiteral("Crédito Rural, SA"));
    visuals.tradeName = QString();
    BrandStateGuard::setVisuals(visuals);
    EXPECT_EQ(screen.institutionName(), QStringLiteral("Tolvenar"));
}
