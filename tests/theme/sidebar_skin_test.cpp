/*
 * Checks how SidebarSkin::of turns a sidebar style in BrandVisuals, a brand colour and a dark flag
 * into the sidebar's colours. It covers the system look, gradient presets with their direction,
 * and a solid colour whose text follows its luminance and whose strength follows an intensity.
 * Each test builds its visuals with styled and reads fields of the returned skin. The gradient
 * style leaves background empty, and the system style leaves gradient empty.
 */
#include "theme/design_tokens.h"
#include "theme/sidebar_skin.h"

#include <gtest/gtest.h>

namespace {

// This is the brand colour in most cases. In the solid test it is the sidebar colour while red is
// passed as the brand colour, so each result can be traced to its input.
const QColor blue = QColor::fromRgba(0xFF007AFF);

// Only sidebarStyle is set, so every other field keeps its default.
BrandVisuals styled(const QString& style) {
    BrandVisuals visuals;
    visuals.sidebarStyle = style;
    return visuals;
}

} // namespace

// Empty visuals give the system look: a fixed background for each brightness and no gradient. In
// dark the icon colour is the brand colour blended with white; in light it is the brand colour
// unchanged.
TEST(SidebarSkinTest, SystemStyle) {
    const SidebarSkin dark = SidebarSkin::of(BrandVisuals{}, blue, true);
    EXPECT_EQ(dark.background->rgba(), 0xFF151517u);
    EXPECT_FALSE(dark.gradient.has_value());
    EXPECT_EQ(dark.foreground.rgba(), 0xFFF5F5F7u);
    EXPECT_EQ(dark.iconColor, blend(blue, Qt::white, 0.25));
    EXPECT_EQ(dark.selectedFill, withOpacity(Qt::white, 0.1));
    const SidebarSkin light = SidebarSkin::of(BrandVisuals{}, blue, false);
    EXPECT_EQ(light.background->rgba(), 0xFFF0F0F3u);
    EXPECT_EQ(light.mutedForeground.rgba(), 0xFF6E6E73u);
    EXPECT_EQ(light.iconColor, blue);
    EXPECT_EQ(light.hoverFill, withOpacity(Qt::black, 0.04));
}

// With the Gradiente style and the Personalizado preset but no colours given, the skin falls back
// to two fixed colours running from (0.5, 0) to (0.5, 1), top centre to bottom centre.
TEST(SidebarSkinTest, GradientPresetsAndCustomColours) {
    BrandVisuals custom = styled(QStringLiteral("Gradiente"));
    custom.sidebarGradient = QStringLiteral("Personalizado");
    const SidebarSkin fallback = SidebarSkin::of(custom, blue, false);
    ASSERT_TRUE(fallback.gradient.has_value());
    EXPECT_FALSE(fallback.background.has_value());
    EXPECT_EQ(fallback.gradient->colors,
              (QList<QColor>{QColor::fromRgba(0xFF007AFF), QColor::fromRgba(0xFF5856D6)}));
    EXPECT_EQ(fallback.gradient->start, QPointF(0.5, 0));
    EXPECT_EQ(fallback.gradient->end, QPointF(0.5, 1));

    // Once colours are given they are used as they stand, and Diagonal moves the end point to (1,
    // 1).
    custom.sidebarGradientColors = {QColor::fromRgba(0xFF0A84FF), QColor::fromRgba(0xFF5E5CE6)};
    custom.sidebarGradientDirection = QStringLiteral("Diagonal");
    const SidebarSkin own = SidebarSkin::of(custom, blue, false);
    EXPECT_EQ(own.gradient->colors, custom.sidebarGradientColors);
    EXPECT_EQ(own.gradient->end, QPointF(1, 1));

    // The Moçambique preset holds three colours, and Horizontal starts at (0, 0.5), the middle of
    // the left edge.
    BrandVisuals flag = styled(QStringLiteral("Gradiente"));
    flag.sidebarGradient = QStringLiteral("Moçambique");
    flag.sidebarGradientDirection = QStringLiteral("Horizontal");
    const SidebarSkin mozambique = SidebarSkin::of(flag, blue, true);
    EXPECT_EQ(mozambique.gradient->colors.size(), 3);
    EXPECT_EQ(mozambique.gradient->start, QPointF(0, 0.5));
    EXPECT_EQ(sidebarGradientPresets().size(), 15);
}

// The solid style takes sidebarColor and ignores the red brand colour passed in. At full intensity
// the blue background takes white text, white icons at 0.92 opacity, and white overlays at 0.2 for
// the selected row and 0.1 for hover.
TEST(SidebarSkinTest, SolidColourContrastAndIntensity) {
    BrandVisuals solid = styled(QStringLiteral("Cor sólida"));
    solid.sidebarColor = blue;
    const SidebarSkin full = SidebarSkin::of(solid, Qt::red, false);
    EXPECT_EQ(full.background->rgba(), 0xFF007AFFu);
    EXPECT_EQ(full.foreground, QColor(Qt::white));
    EXPECT_EQ(full.iconColor, withOpacity(Qt::white, 0.92));
    EXPECT_EQ(full.selectedFill, withOpacity(Qt::white, 0.2));
    EXPECT_EQ(full.hoverFill, withOpacity(Qt::white, 0.1));

    // At intensity 0.4 the background is the light system background blended 0.4 toward blue. Its
    // luminance is about 0.51, so the text switches to the dark ink. The selected fill and muted
    // text become that ink at 0.1 and 0.66 opacity, while dark mode keeps white text.
    solid.sidebarIntensity = 0.4;
    const SidebarSkin paleLight = SidebarSkin::of(solid, Qt::red, false);
    EXPECT_EQ(*paleLight.background, blend(QColor::fromRgba(0xFFF0F0F3), blue, 0.4));
    EXPECT_NEAR(relativeLuminance(*paleLight.background), 0.51, 0.02);
    EXPECT_EQ(paleLight.foreground.rgba(), 0xFF1D1D1Fu);
    EXPECT_EQ(paleLight.selectedFill, withOpacity(QColor::fromRgba(0xFF1D1D1F), 0.1));
    EXPECT_EQ(paleLight.mutedForeground, withOpacity(QColor::fromRgba(0xFF1D1D1F), 0.66));
    EXPECT_EQ(SidebarSkin::of(solid, Qt::red, true).foreground, QColor(Qt::white));

    // Intensity is clamped at both ends. 0.1 gives the same background as 0.4, and 1.5 gives the
    // pure sidebar colour.
    solid.sidebarIntensity = 0.1;
    EXPECT_EQ(*SidebarSkin::of(solid, Qt::red, false).background, *paleLight.background);
    solid.sidebarIntensity = 1.5;
    EXPECT_EQ(SidebarSkin::of(solid, Qt::red, false).background->rgba(), 0xFF007AFFu);
}

