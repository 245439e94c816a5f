/*
 * Turns a settings JSON map into the process-wide brand state. `applyInstitutionSettings` stores
 * the map in `institutionBranding` and derives several values from it: the palette, a
 * `BrandVisuals` record built by `visualsOf` from the small readers in the anonymous namespace,
 * the currency code, the locale code and the status-label locale. Colour texts fall back to fixed
 * opaque ARGB values, percentage texts to 100 %, and asset images become PNG data URLs.
 * `optionalColor` and `parseSidebarIconColors` accept only exact six-digit hex texts.
 */
#include "features/settings/application/institution_branding.h"

#include "theme/brand.h"
#include "core/domain/status_labels.h"
#include "data/localization/app_locale.h"
#include "features/settings/domain/settings_schema.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Until settings are applied, the process-wide map is the schema's defaults.
[[maybe_unused]] const bool startsWithDefaults =
    (setStartingInstitutionSettings(&defaultSettings), true);

// The number of a percentage setting divided by 100; 100 % when it is no number.
double percent(const Json& settings, const char* key) {
    // A text read as 85 gives 0.85; a missing or unreadable value gives 1.0.
    return settingNumber(settingTextForm(settings, key)).value_or(100.0) / 100.0;
}

// The fallback constants all carry alpha FF, so the fallback colour is opaque.
QColor colour(const Json& settings, const char* key, QRgb fallback) {
    return parseBrandColor(settingTextForm(settings, key), QColor::fromRgba(fallback));
}

// Only an object entry counts. Its "data" text is put after the PNG prefix as it is, without being
// decoded here.
std::optional<QString> imageText(const Json& assets, const char* name) {
    const Json& entry = member(assets, name);
    if (!entry.is_object()) {
        return std::nullopt;
    }
    return QStringLiteral("data:image/png;base64,") + textForm(member(entry, "data"));
}

// The pattern is anchored and allows exactly six hex digits, so "#FFF" and "#0A84FF80" fail.
// Callers trim before matching.
const QRegularExpression& hexColour() {
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return pattern;
}

QColor opaque(const QString& hex) {
    // `mid(1)` drops the '#', and six hex digits fit in 24 bits, so OR-ing in 0xFF000000 only sets
    // full alpha: "#0A84FF" becomes 0xFF0A84FF. Callers match `hexColour` first, so the parse does
    // not fail here.
    return QColor::fromRgba(0xFF000000u | hex.mid(1).toUInt(nullptr, 16));
}

// Any other text, including an empty one, gives `ThemeMode::System`.
ThemeMode themeModeOf(const QString& theme) {
    if (theme == QLatin1String("Claro")) {
        return ThemeMode::Light;
    }
    if (theme == QLatin1String("Escuro")) {
        return ThemeMode::Dark;
    }
    return ThemeMode::System;
}

// Any other text, including an empty one, gives "pt_MZ".
QString localeOf(const QString& language) {
    if (language == QLatin1String("English")) {
        return QStringLiteral("en");
    }
    if (language == QStringLiteral("Português (Portugal)")) {
        return QStringLiteral("pt_PT");
    }
    return QStringLiteral("pt_MZ");
}

// The defaults differ by field. Icon style and navigation switch on only one exact text
// ("Lineares" gives outline icons, "Texto" turns off icon navigation), and watermark size is used
// as it stands, not divided by 100.
BrandVisualsRef visualsOf(const Json& settings) {
    const Json& assets = member(settings, "assets");
    auto visuals = std::make_shared<BrandVisuals>();
    // Only a JSON boolean true counts; a text such as "true" reads as false.
    visuals->sidebarBold = member(settings, "sidebarBold") == Json(true);
    visuals->filledIcons =
        settingTextForm(settings, "sidebarIconStyle") != QLatin1String("Lineares");
    // For example, a size of 200 gives 2.0, clamped to 1.3; a size of 50 gives 0.5, raised to
    // 0.85.
    visuals->sidebarTextScale = std::clamp(percent(settings, "sidebarTextSize"), 0.85, 1.3);
    visuals->sidebarIconScale = std::clamp(percent(settings, "sidebarIconSize"), 0.7, 1.6);
    visuals->sidebarIconColor = optionalColor(member(settings, "sidebarIconColor"));
    visuals->sidebarIconColors =
        parseSidebarIconColors(textForm(member(settings, "sidebarIconColors")));
    visuals->sidebarGradientColors = {colour(settings, "sidebarGradientStartColor", 0xFF0A84FF),
                                      colour(settings, "sidebarGradientEndColor", 0xFF5E5CE6)};
    visuals->sidebarGradientDirection =
        readText(settings, "sidebarGradientDirection", QStringLiteral("Vertical"));
    visuals->watermarkPages = member(settings, "watermarkPages") == Json(true);
    visuals->watermarkOpacity =
        settingNumber(settingTextForm(settings, "watermarkOpacity")).value_or(6.0) / 100.0;
    visuals->watermarkSize =
        settingNumber(settingTextForm(settings, "watermarkSize")).value_or(320.0);
    visuals->density = settingTextForm(settings, "density");
    visuals->accentColor = colour(settings, "accentColor", 0xFFFF9500);
    visuals->alternateLogo = imageText(assets, "alternate");
    visuals->favicon = imageText(assets, "favicon");
    visuals->tradeName = settingTextForm(settings, "tradeName");
    visuals->institutionBio = settingTextForm(settings, "institutionBio");
    visuals->compactSidebar = settingTextForm(settings, "sidebar") == QLatin1String("Compacto");
    visuals->iconNavigation = settingTextForm(settings, "navigation") != QLatin1String("Texto");
    visuals->sidebarStyle = readText(settings, "sidebarStyle", QStringLiteral("Sistema"));
    visuals->sidebarGradient = readText(settings, "sidebarGradient", QStringLiteral("Oceano"));
    visuals->sidebarColor = colour(settings, "sidebarColor", 0xFF007AFF);
    visuals->sidebarIntensity = percent(settings, "sidebarIntensity");
    visuals->logo = imageText(assets, "logo");
    // The watermark has no asset of its own; it always reuses the logo's data URL.
    visuals->watermarkImage = visuals->logo;
    visuals->stamp = imageText(assets, "stamp");
    visuals->signature = imageText(assets, "signature");
    visuals->brandInk = QColor::fromRgba(0xFF1D1D1F);
    visuals->fontScale = percent(settings, "fontScale");
    visuals->fontFamily = settingTextForm(settings, "fontFamily");
    return visuals;
}

} // namespace

void applyInstitutionSettings(SettingsRef settings) {
    // A null reference changes nothing, not even the applied map.
    if (!settings) {
        return;
    }
    const Json& map = *settings;
    const QString theme = settingTextForm(map, "theme");
    // This comparison must run before `setValue` below; afterwards `currentInstitutionSettings`
    // would return the new map and always compare equal.
    const bool themeChanged = theme != settingTextForm(currentInstitutionSettings(), "theme");

    institutionBranding().setValue(settings);
    brandPalette().setValue(std::make_shared<const BrandPalette>(BrandPalette{
        colour(map, "primaryColor", 0xFF007AFF), colour(map, "secondaryColor", 0xFF1D1D1F)}));
    brandVisuals().setValue(visualsOf(map));
    // When the theme text is unchanged, `themeMode` keeps whatever value it holds now, so
    // reapplying the same map does not overwrite a mode set elsewhere.
    if (themeChanged) {
        themeMode().setValue(themeModeOf(theme));
    }
    currencyCode().setValue(settingTextForm(map, "currency"));
    const QString locale = localeOf(settingTextForm(map, "language"));
    localeCode().setValue(locale);
    // The value is assigned through the reference `statusLabelLocale` returns, beside the locale
    // notifier.
    statusLabelLocale() = locale;
}

void applyInstitutionSettings(const Json& settings) {
    // Wraps a copy of the map in a new shared pointer, so the caller's map can change later
    // without touching the applied one.
    applyInstitutionSettings(std::make_shared<const Json>(settings));
}

std::optional<QColor> optionalColor(const Json& value) {
    // Surrounding spaces are trimmed; anything else that does not match the pattern gives no
    // colour.
    const QString text = textForm(value).trimmed();
    if (!hexColour().match(text).hasMatch()) {
        return std::nullopt;
    }
    return opaque(text);
}

QMap<QString, QColor> parseSidebarIconColors(const QString& text) {
    QMap<QString, QColor> colours;
    // For example, "Menu=#FF0000; Vendas = #00ff00;x" gives menu -> 0xFFFF0000 and vendas ->
    // 0xFF00FF00, and "x" is skipped because it has no '='.
    for (const QString& piece : text.split(QLatin1Char(';'))) {
        if (!piece.contains(QLatin1Char('='))) {
            continue;
        }
        // The hex is taken after the last '=' and the label before the first one, so "a=b=#112233"
        // maps the label "a". A label that repeats replaces the earlier colour in the map.
        const QString hex = piece.mid(piece.lastIndexOf(QLatin1Char('=')) + 1).trimmed();
        if (!hexColour().match(hex).hasMatch()) {
            continue;
        }
        colours.insert(piece.left(piece.indexOf(QLatin1Char('='))).trimmed().toLower(),
                       opaque(hex));
    }
    return colours;
}
