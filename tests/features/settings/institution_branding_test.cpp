/*
 * Tests applyInstitutionSettings, which turns an institution settings map into the process-wide
 * brand notifiers (palette, visuals, branding), the theme mode, the currency and the locale.
 * Values are read tolerantly: unreadable colours, sizes, assets or languages fall back to
 * defaults, and sizes and percentages are scaled into the ranges the visuals use. The theme mode
 * follows the settings only when the theme setting itself changes, so a mode chosen elsewhere
 * survives unrelated applies. The helpers parseSidebarIconColors and optionalColor are also
 * checked directly.
 */
#include "features/settings/application/institution_branding.h"

#include "theme/brand.h"
#include "core/domain/status_labels.h"
#include "data/localization/app_locale.h"
#include "features/settings/domain/settings_schema.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Branding is process-wide: every test starts from the defaults and the system theme.
class InstitutionBrandingTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Applying the defaults also resets the currency and locale notifiers, not only the brand.
    static void reset() {
        applyInstitutionSettings(defaultSettings());
        themeMode().setValue(ThemeMode::System);
    }
};

TEST_F(InstitutionBrandingTest, SettingsFillTheBrandNotifiers) {
    Json settings = defaultSettings();
    settings["primaryColor"] = "#112233";
    // nada is no colour, so secondary keeps the fallback checked below.
    settings["secondaryColor"] = "nada";
    settings["accentColor"] = "#abcdef";
    settings["sidebarBold"] = true;
    settings["sidebarIconStyle"] = "Lineares";
    // The text scale is bounded: 200 gives 1.3 below, and an icon size of 10 gives 0.7.
    settings["sidebarTextSize"] = 200;
    settings["sidebarIconSize"] = 10;
    settings["sidebarIconColor"] = "#34c759";
    settings["sidebarIconColors"] = "Clientes=#FF3B30; Simulador=#34C759";
    // Only the gradient start is given, so the end keeps its default colour.
    settings["sidebarGradientStartColor"] = "#000000";
    settings["sidebarGradientDirection"] = "Diagonal";
    // The text "true" is not a boolean, so watermarkPages stays false.
    settings["watermarkPages"] = "true"; // only the boolean counts
    // An opacity of 12 becomes 0.12. The unreadable size ampla keeps the 320 default.
    settings["watermarkOpacity"] = 12;
    settings["watermarkSize"] = "ampla";
    settings["density"] = "Compacta";
    settings["tradeName"] = "Banco Exemplo";
    settings["sidebar"] = "Compacto";
    settings["navigation"] = "Texto";
    settings["sidebarStyle"] = "Gradiente";
    settings["sidebarIntensity"] = 40;
    // 300 gives a scale of 3.0, and sidebarIntensity 40 gives 0.4: both are divided by 100.
    settings["fontScale"] = 300;
    settings["fontFamily"] = "Inter";
    settings["currency"] = "USD";
    settings["language"] = "English";
    settings["assets"]["logo"] = Json{{"name", "logo.png"}, {"data", "iVBORw0K"}};
    // A string where an image record is expected leaves stamp empty instead of failing.
    settings["assets"]["stamp"] = "not an image record";

    // One apply must emit each notifier's changed signal exactly once, however many fields it
    // changes.
    QSignalSpy paletteSpy(&brandPalette(), &Notifier::changed);
    QSignalSpy visualsSpy(&brandVisuals(), &Notifier::changed);
    QSignalSpy brandingSpy(&institutionBranding(), &Notifier::changed);
    applyInstitutionSettings(settings);
    EXPECT_EQ(paletteSpy.count(), 1);
    EXPECT_EQ(visualsSpy.count(), 1);
    EXPECT_EQ(brandingSpy.count(), 1);
    // The current settings are the map exactly as given, unreadable values included.
    EXPECT_EQ(currentInstitutionSettings(), settings);

    const BrandPalette& palette = *brandPalette().value();
    EXPECT_EQ(palette.primary, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(palette.secondary, QColor(0x1D, 0x1D, 0x1F));

    const BrandVisuals& v = *brandVisuals().value();
    EXPECT_TRUE(v.sidebarBold);
    EXPECT_FALSE(v.filledIcons);
    EXPECT_DOUBLE_EQ(v.sidebarTextScale, 1.3);
    EXPECT_DOUBLE_EQ(v.sidebarIconScale, 0.7);
    EXPECT_EQ(v.sidebarIconColor, std::optional<QColor>(QColor(0x34, 0xC7, 0x59)));
    // Icon colour names are stored lower-cased, so lookups use lower case.
    EXPECT_EQ(v.sidebarIconColors.value(QStringLiteral("clientes")), QColor(0xFF, 0x3B, 0x30));
    EXPECT_EQ(v.sidebarIconColors.value(QStringLiteral("simulador")), QColor(0x34, 0xC7, 0x59));
    // The start colour comes from the setting and the end from the default gradient.
    EXPECT_EQ(v.sidebarGradientColors, (QList<QColor>{QColor(0, 0, 0), QColor(0x5E, 0x5C, 0xE6)}));
    EXPECT_EQ(v.sidebarGradientDirection, QStringLiteral("Diagonal"));
    EXPECT_FALSE(v.watermarkPages);
    EXPECT_DOUBLE_EQ(v.watermarkOpacity, 0.12);
    EXPECT_DOUBLE_EQ(v.watermarkSize, 320.0);
    EXPECT_EQ(v.density, QStringLiteral("Compacta"));
    EXPECT_EQ(v.accentColor, QColor(0xAB, 0xCD, 0xEF));
    EXPECT_EQ(v.tradeName, std::optional<QString>(QStringLiteral("Banco Exemplo")));
    EXPECT_TRUE(v.compactSidebar);
    EXPECT_FALSE(v.iconNavigation);
    EXPECT_EQ(v.sidebarStyle, QStringLiteral("Gradiente"));
    EXPECT_DOUBLE_EQ(v.sidebarIntensity, 0.4);
    EXPECT_DOUBLE_EQ(v.fontScale, 3.0);
    EXPECT_EQ(v.fontFamily, QStringLiteral("Inter"));
    // The logo's base64 data becomes a PNG data URL, and the watermark image reuses the logo.
    EXPECT_EQ(v.logo, std::optional<QString>(QStringLiteral("data:image/png;base64,iVBORw0K")));
    EXPECT_EQ(v.watermarkImage, v.logo);
    EXPECT_FALSE(v.stamp.has_value());
    EXPECT_FALSE(v.signature.has_value());
    EXPECT_EQ(v.brandInk, QColor(0x1D, 0x1D, 0x1F));

    EXPECT_EQ(currencyCode().value(), QStringLiteral("USD"));
    EXPECT_EQ(localeCode().value(), QStringLiteral("en"));
    // The language also sets the locale of the status labels.
    EXPECT_EQ(statusLabelLocale(), QStringLiteral("en"));
}

TEST_F(InstitutionBrandingTest, MissingAndUnreadableValuesTakeTheirFallbacks) {
    // On an object with no values every field takes its fallback, and the text grande as a size
    // leaves the text scale at 1.0.
    Json settings = Json::object();
    settings["assets"] = Json::object();
    settings["sidebarTextSize"] = "grande";
    applyInstitutionSettings(settings);
    const BrandVisuals& v = *brandVisuals().value();
    EXPECT_EQ(brandPalette().value()->primary, QColor(0x00, 0x7A, 0xFF));
    EXPECT_DOUBLE_EQ(v.sidebarTextScale, 1.0);
    EXPECT_EQ(v.sidebarGradientDirection, QStringLiteral("Vertical"));
    EXPECT_EQ(v.sidebarStyle, QStringLiteral("Sistema"));
    EXPECT_EQ(v.sidebarGradient, QStringLiteral("Oceano"));
    EXPECT_DOUBLE_EQ(v.watermarkOpacity, 0.06);
    EXPECT_DOUBLE_EQ(v.watermarkSize, 320.0);
    EXPECT_FALSE(v.sidebarIconColor.has_value());
    // Without a language, the locale falls back to pt_MZ.
    EXPECT_EQ(localeCode().value(), QStringLiteral("pt_MZ"));

    // A map whose assets are no map shows no images instead of failing.
    settings["assets"] = "nada";
    applyInstitutionSettings(settings);
    EXPECT_FALSE(brandVisuals().value()->logo.has_value());
}

TEST_F(InstitutionBrandingTest, ThemeModeFollowsOnlyAChangedThemeSetting) {
    Json settings = defaultSettings();
    themeMode().setValue(ThemeMode::Dark); // chosen in the workspace's theme menu
    applyInstitutionSettings(settings);    // "theme" unchanged ("Sistema")
    EXPECT_EQ(themeMode().value(), ThemeMode::Dark);

    settings["theme"] = "Claro";
    applyInstitutionSettings(settings);
    EXPECT_EQ(themeMode().value(), ThemeMode::Light);

    themeMode().setValue(ThemeMode::Dark);
    // Only the colour changes and the theme stays Claro, so the Dark mode set by hand is kept.
    settings["primaryColor"] = "#FF0000";
    applyInstitutionSettings(settings); // still "Claro"
    EXPECT_EQ(themeMode().value(), ThemeMode::Dark);

    settings["theme"] = "Escuro";
    applyInstitutionSettings(settings);
    EXPECT_EQ(themeMode().value(), ThemeMode::Dark);
    // Going back to Sistema is a change, so the mode follows it to System.
    settings["theme"] = "Sistema";
    applyInstitutionSettings(settings);
    EXPECT_EQ(themeMode().value(), ThemeMode::System);
}

TEST_F(InstitutionBrandingTest, LanguageDecidesTheLocale) {
    const std::pair<const char*, const char*> cases[] = {{"English", "en"},
                                                         {"Português (Portugal)", "pt_PT"},
                                                         {"Português (Moçambique)", "pt_MZ"},
                                                         {"Klingon", "pt_MZ"}};
    for (const auto& [language, locale] : cases) {
        Json settings = defaultSettings();
        settings["language"] = language;
        applyInstitutionSettings(settings);
        EXPECT_EQ(localeCode().value(), QString::fromUtf8(locale)) << language;
        EXPECT_EQ(statusLabelLocale(), QString::fromUtf8(locale)) << language;
    }
}

TEST(InstitutionBranding, SidebarIconColoursParseTolerantly) {
    // Entries are split on semicolons and names are lower-cased. The entry without '=' and the
    // five-digit #12345 are dropped. clientes overrides the earlier Clientes. In A=B=#00FF00 the
    // name is the text before the first '=' and the colour is green, which leaves 3 entries.
    const auto colours = parseSidebarIconColors(QStringLiteral(
        "Clientes=#FF3B30; sem igual; Simulador=#34C759; Caixa=#12345; clientes=#000001; "
        "A=B=#00FF00"));
    EXPECT_EQ(colours.size(), 3);
    EXPECT_EQ(colours.value(QStringLiteral("clientes")), QColor(0, 0, 1));
    EXPECT_EQ(colours.value(QStringLiteral("simulador")), QColor(0x34, 0xC7, 0x59));
    EXPECT_EQ(colours.value(QStringLiteral("a")), QColor(0, 255, 0));
    // optionalColor gives nullopt for empty text, a colour name or null, and trims spaces around a
    // hex value.
    EXPECT_FALSE(optionalColor(Json("")).has_value());
    EXPECT_FALSE(optionalColor(Json("red")).has_value());
    EXPECT_FALSE(optionalColor(Json()).has_value());
    EXPECT_EQ(optionalColor(Json(" #34c759 ")), std::optional<QColor>(QColor(0x34, 0xC7, 0x59)));
}

} // namespace
