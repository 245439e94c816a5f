#include "theme/design_tokens.h"
#include "theme/field_border.h"
#include "theme/fluent_design.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(AppleColorsTest, SnapsToTheNearestNamedAccent) {
    const struct {
        QRgb input, expected;
    } cases[] = {
        {0xFF007AFF, 0xFF007AFF}, {0xFF0A84FF, 0xFF007AFF}, {0xFF5E5CE6, 0xFF5856D6},
        {0xFFFFFFFF, 0xFF8E8E93}, {0xFF1C1C1E, 0xFFA2845E}, {0x00FF9500, 0xFFFF9500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppleColors::snapAccent(QColor::fromRgba(c.input)).rgba(), c.expected)
            << std::hex << c.input;
    }
    EXPECT_EQ(AppleColors::named().size(), 13);
    EXPECT_EQ(AppleColors::named()[9].name, QStringLiteral("Azul-petróleo"));
}

TEST(AppleColorsTest, ATieGoesToTheEarlierColour) {
    // Midway between Azul (0, 122, 255) and Índigo (88, 86, 214) in every channel, and farther
    // from the others.
    const QColor azul = QColor::fromRgba(0xFF007AFF);
    const QColor indigo = QColor::fromRgba(0xFF5856D6);
    QColor middle;
    middle.setRgbF((azul.redF() + indigo.redF()) / 2, (azul.greenF() + indigo.greenF()) / 2,
                   (azul.blueF() + indigo.blueF()) / 2);
    EXPECT_EQ(AppleColors::snapAccent(middle).rgba(), 0xFF007AFFu);
}

TEST(AppPaletteTest, SoftTintsAndShadowSets) {
    const QColor blue = QColor::fromRgba(0xFF007AFF);
    EXPECT_EQ(AppPalette::soft(blue), blend(Qt::white, blue, 0.11));
    EXPECT_EQ(AppPalette::soft(blue, true), withOpacity(blue, 0.22));

    const ShadowSet light = AppPalette::shadow(false);
    ASSERT_EQ(light.size(), 2);
    EXPECT_EQ(light[0].offset, QPointF(0, 1));
    EXPECT_EQ(light[0].blur, 3);
    EXPECT_NEAR(light[0].color.alphaF(), 0.035, 0.001);
    EXPECT_NEAR(AppPalette::shadow(true)[1].color.alphaF(), 0.28, 0.001);
    const ShadowSet strong = AppPalette::shadowStrong(true);
    EXPECT_EQ(strong[1].offset, QPointF(0, 18));
    EXPECT_EQ(strong[1].blur, 40);
    EXPECT_NEAR(strong[1].color.alphaF(), 0.45, 0.001);
    EXPECT_EQ(FluentTokens::elevation(false), AppPalette::shadowStrong(false));
}

TEST(FluentTokensTest, ContinuousCornersStayInsideTheRectangle) {
    const QRectF rect(0, 0, 100, 60);
    const QPainterPath path = FluentTokens::shape(rect, 18);
    EXPECT_EQ(path.boundingRect(), rect);
    EXPECT_FALSE(path.contains(QPointF(1, 1))); // the corner is cut
    EXPECT_TRUE(path.contains(QPointF(50, 1))); // the straight edge is not
    EXPECT_TRUE(path.contains(QPointF(8, 8)));
    // A radius larger than the shape stays a closed, valid outline.
    EXPECT_EQ(FluentTokens::shape(QRectF(0, 0, 20, 20), 100).boundingRect(), QRectF(0, 0, 20, 20));
}

TEST(FieldBorderTest, OutlineIsClosedWhateverTheLabelGap) {
    // The gap of a floating label must not open the top edge.
    QImage image(100, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    FieldBorder(BorderSide{Qt::black, 2}, 10).paint(painter, QRectF(0, 0, 100, 40), 20, 40, 1.0);
    painter.end();
    for (int x = 20; x < 60; x += 5) {
        EXPECT_LT(image.pixelColor(x, 0).lightness(), 128) << x;
    }
}

TEST(FluentThemeTest, AccentSwatchAndMotion) {
    const FluentThemeData data = fluentTheme(Brightness::Light, QColor::fromRgba(0xFF007AFF));
    EXPECT_EQ(data.accent.value(QStringLiteral("normal")).rgba(), 0xFF007AFFu);
    const QColor lightest = data.accent.value(QStringLiteral("lightest"));
    EXPECT_NEAR(lightest.hslHueF(), QColor::fromRgba(0xFF007AFF).hslHueF(), 0.002);
    EXPECT_NEAR(lightest.lightnessF(), 0.82, 0.01);
    EXPECT_NEAR(data.accent.value(QStringLiteral("darkest")).lightnessF(), 0.18, 0.01);
    EXPECT_EQ(data.durationMs, 320);
    EXPECT_EQ(data.primaryText.rgba(), 0xE4000000u);
    EXPECT_EQ(fluentTheme(Brightness::Dark, Qt::red).primaryText, QColor(Qt::white));
    EXPECT_NEAR(data.curve.valueForProgress(0.5), 0.93, 0.05);
    EXPECT_EQ(toString(FluentActionKind::subtle), QStringLiteral("FluentActionKind.subtle"));
}

// A tall panel's shadow is drawn from a small one stretched along its edges; it must look like
// the shadow drawn for the whole shape, with nothing missing at the seams.
TEST(ShadowCacheTest, AStretchedShadowMatchesTheOneDrawnWhole) {
    const struct {
        QRectF rect;
        double radius;
        bool dark;
    } cases[] = {
        {QRectF(60.4, 60.4, 700.2, 900.2), 28, false},
        {QRectF(60.4, 60.4, 300, 1400), 16, true},
        {QRectF(60, 60, 90, 90), 20, false}, // too small to stretch
        // The shadow begins left of and above the device's origin.
        {QRectF(20.5, 20.5, 400, 300), 18, false},
    };
    for (const auto& c : cases) {
        const ShadowSet shadows = AppPalette::shadowStrong(c.dark);
        const QSize size(static_cast<int>(c.rect.right()) + 120,
                         static_cast<int>(c.rect.bottom()) + 120);
        QImage whole(size, QImage::Format_ARGB32_Premultiplied);
        QImage stretched(size, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::transparent);
        stretched.fill(Qt::transparent);
        {
            ShadowCache cache;
            QPainter painter(&whole);
            cache.paint(painter, FluentTokens::shape(c.rect, c.radius), shadows);
        }
        {
            ShadowCache cache;
            QPainter painter(&stretched);
            cache.paintShape(painter, c.rect, c.radius, shadows);
        }
        int worst = 0;
        int shaded = 0;
        for (int y = 0; y < size.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(stretched.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                worst = std::max(worst, std::abs(qAlpha(a[x]) - qAlpha(b[x])));
                shaded += qAlpha(a[x]) > 0 ? 1 : 0;
            }
        }
        EXPECT_LE(worst, 2) << c.rect.width() << "x" << c.rect.height();
        EXPECT_GT(shaded, c.rect.width() * c.rect.height() / 2);
    }
}

namespace {

// The largest difference of a channel between two images of one size.
int worstChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max(
                {worst, std::abs(qAlpha(p[x]) - qAlpha(q[x])), std::abs(qRed(p[x]) - qRed(q[x])),
                 std::abs(qGreen(p[x]) - qGreen(q[x])), std::abs(qBlue(p[x]) - qBlue(q[x]))});
        }
    }
    return worst;
}

// A card as the feature screens paint it: the soft shadow, the fill and the hairline outline.
LayerCache::Draw cardDrawing(QSize size, bool dark, QBrush fill) {
    return [size, dark, fill](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(QRect(QPoint(0, 0), size).marginsRemoved(QMargins(6, 4, 6, 10)))
                                .adjusted(0.5, 0.5, -0.5, -0.5);
        ShadowCache shadows;
        shadows.paintShape(p, card, 18, AppPalette::shadow(dark));
        const QPainterPath path = FluentTokens::shape(card, 18);
        p.fillPath(path, fill);
        paintPanel(p, path, Qt::transparent, withOpacity(Qt::gray, 0.65));
    };
}

} // namespace

// The kept layer, put back as strips and a filled middle or as a whole, shows what painting it
// directly shows: on a backdrop, at an offset, at a device pixel ratio of 2.
TEST(LayerCacheTest, ShowsWhatPaintingDirectlyShows) {
    const struct {
        const char* name;
        QSize size;
        bool dark;
        QBrush fill;
        double ratio;
        bool rimOnly;
    } cases[] = {
        {"light card", {300, 130}, false, QColor(Qt::white), 1, true},
        {"dark card at twice the pixels", {420, 360}, true, QColor(0x2C2C2E), 2, true},
        {"translucent middle", {300, 130}, false, withOpacity(Qt::white, 0.5), 1, true},
        {"patterned middle", {300, 130}, false, QBrush(Qt::black, Qt::Dense4Pattern), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LayerCache::Draw draw = cardDrawing(c.size, c.dark, c.fill);
        const QPoint offset(37, 23);
        const QSize area = (c.size + QSize(60, 50)) * int(c.ratio);
        QImage direct(area, QImage::Format_ARGB32_Premultiplied);
        direct.setDevicePixelRatio(c.ratio);
        direct.fill(QColor(0xF2F2F7));
        QImage kept = direct;
        {
            // A widget's painting ends at its edges.
            QPainter painter(&direct);
            painter.translate(offset);
            painter.setClipRect(QRect(QPoint(0, 0), c.size));
            draw(painter);
        }
        LayerCache cache;
        {
            QPainter painter(&kept);
            painter.translate(offset);
            cache.paint(painter, c.size, {}, draw);
        }
        EXPECT_EQ(cache.keepsRimOnly(), c.rimOnly);
        // Composing the layer apart rounds each channel a level or so differently.
        EXPECT_LE(worstChannelDifference(direct, kept), 4);
        const QPoint centre = (offset + QPoint(c.size.width(), c.size.height()) / 2) * int(c.ratio);
        EXPECT_NE(kept.pixel(centre), QColor(0xF2F2F7).rgb()) << "the card is painted";
    }
}

TEST(LayerCacheTest, PaintsAgainOnlyWhenTheSizeRatioOrKeyChange) {
    int draws = 0;
    const LayerCache::Draw draw = [&draws](QPainter& p) {
        ++draws;
        p.fillRect(QRect(2, 2, 60, 40), Qt::red);
    };
    LayerCache cache;
    const auto paintOn = [&](double ratio, QSize size, const QVariantList& key,
                             const QTransform& transform = {}) {
        QImage image(QSize(100, 100) * int(ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setTransform(transform);
        cache.paint(painter, size, key, draw);
        painter.end();
        return image;
    };
    paintOn(1, {64, 44}, {1});
    paintOn(1, {64, 44}, {1});
    EXPECT_EQ(draws, 1);
    paintOn(1, {64, 44}, {2});
    EXPECT_EQ(draws, 2);
    paintOn(1, {70, 44}, {2});
    EXPECT_EQ(draws, 3);
    const QImage doubled = paintOn(2, {70, 44}, {2});
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(doubled.pixelColor(100, 60), QColor(Qt::red));
    EXPECT_EQ(doubled.pixelColor(140, 60), QColor(Qt::white));
    // A turned or half-pixel shifted painter is painted on directly; the kept layer stays.
    const QImage turned = paintOn(2, {70, 44}, {2}, QTransform().rotate(90).translate(0, -90));
    EXPECT_EQ(turned.pixelColor(100, 20), QColor(Qt::red));
    paintOn(2, {70, 44}, {2}, QTransform::fromTranslate(0.25, 0));
    EXPECT_EQ(draws, 6);
    paintOn(2, {70, 44}, {2});
    EXPECT_EQ(draws, 6);
    // A layer too large to keep is painted each time.
    paintOn(1, {2049, 2048}, {2});
    paintOn(1, {2049, 2048}, {2});
    EXPECT_EQ(draws, 8);
}
