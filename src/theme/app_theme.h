#pragma once

#include "theme/brand.h"
#include "theme/design_tokens.h"
#include "theme/field_border.h"
#include "theme/theme_text.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QProxyStyle>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

enum class Brightness { Light, Dark };

// The colour scheme of a theme, entry by entry.
struct ColorScheme {
    Brightness brightness = Brightness::Light;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor surface, onSurface;
    QColor primaryContainer, onPrimaryContainer;
    QColor secondaryContainer;
    QColor tertiary, onTertiary;
    QColor tertiaryContainer, onTertiaryContainer;
    QColor errorContainer, onErrorContainer;
    QColor surfaceDim;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline, outlineVariant;
    QColor shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor surfaceTint;

    bool operator==(const ColorScheme&) const = default;
};

// Growth of density-following components, in steps of 4 logical pixels.
struct VisualDensity {
    double horizontal = 0;
    double vertical = 0;
    bool operator==(const VisualDensity&) const = default;
};

// Everything the theme of one brightness is made of: a pure value built from the brand state.
struct ThemeTokens {
    Brightness brightness = Brightness::Light;
    bool dark = false;
    QColor accent;
    QColor primary;
    QColor onPrimary;
    QColor soft;
    QColor bg;
    QColor surface;
    QColor line;
    QColor ink;
    QColor ink2;
    QColor muted;
    QColor fill;
    QColor field;
    QColor fieldEdge;
    QColor elevated;
    QColor accentText;
    ColorScheme scheme;
    StatusColors status;

    VisualDensity density;
    std::optional<QString> fontFamily; // none: the platform's font
    double fontScale = 1.0;
    TextTheme text;

    // Global colours.
    QColor highlight;
    QColor hover;
    QColor drawer;
    QColor snackBar;
    QColor sliderInactive;

    // The outline of an input field: radius 10 and a line of `color`.
    FieldBorder fieldBorder(const QColor& color, double width = 1) const;
    // The overlay of a control in an interaction state: pressed, hovered, focused or none.
    enum class State { Idle, Focused, Hovered, Pressed };
    static std::optional<QColor> overlay(const QColor& color, State state);

    bool operator==(const ThemeTokens&) const = default;
};

// The tokens of a theme: pure, from the brightness, the palette and the visuals.
ThemeTokens themeTokens(Brightness brightness, const BrandPalette& palette,
                        const BrandVisuals& visuals);

// The toolkit theme made from tokens.
QPalette themePalette(const ThemeTokens& tokens);
QString themeStyleSheet(const ThemeTokens& tokens);
QFont themeFont(const ThemeTokens& tokens);

// The style-sheet parts: surfaces (cards, bars, dialogs, menus, tooltips, lists, tables, date
// picker) and controls (fields, buttons, tabs, check boxes, switches, sliders, progress, scroll
// bars).
QString themeSurfaces(const ThemeTokens& tokens);
// The room the style sheet leaves on either side of a list or table cell's text.
int itemTextPadding(const ThemeTokens& tokens);
QString themeControls(const ThemeTokens& tokens);

// How the style sheet names the brand colours: by the palette roles that carry them (see
// themePalette), never by value, so a brand change keeps the sheet's text.
namespace BrandCss {
inline const QString primary = QStringLiteral("palette(highlight)");
inline const QString onPrimary = QStringLiteral("palette(highlighted-text)");
inline const QString accentText = QStringLiteral("palette(link)");
inline const QString soft = QStringLiteral("palette(link-visited)");
// The primary colour at 75 %, for the edge of a focused field.
inline const QString focusEdge = QStringLiteral("palette(bright-text)");
// A filled button's states: white over the primary colour.
inline const QString filledHovered = QStringLiteral("palette(alternate-base)");
inline const QString filledPressed = QStringLiteral("palette(light)");
inline const QString filledFocused = QStringLiteral("palette(midlight)");
// A subtle button's states: the primary colour as a faint overlay.
inline const QString subtleHovered = QStringLiteral("palette(dark)");
inline const QString subtlePressed = QStringLiteral("palette(mid)");
inline const QString subtleFocused = QStringLiteral("palette(shadow)");
} // namespace BrandCss

// `base` with the overlay of `tint` for `state` composited over it (source-over), as one flat
// colour.
QColor overlaid(const QColor& base, const QColor& tint, ThemeTokens::State state);

// The application style: Fusion, with check boxes, radio buttons and tool-tip timing drawn from the
// tokens in force.
class KitStyle : public QProxyStyle {
    Q_OBJECT
public:
    KitStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// A CSS colour for style sheets.
QString cssColor(const QColor& color);

struct AppTheme {
    ThemeTokens tokens;
    QPalette palette;
    QString styleSheet;
    QFont font;
};

// The theme of a brightness for `palette` and the current brand visuals.
AppTheme appTheme(Brightness brightness, const BrandPalette& palette = BrandPalette::defaults());

// Applies a theme to the application (palette, style sheet, font) and publishes its tokens.
void applyAppTheme(const AppTheme& theme);

using ThemeTokensRef = std::shared_ptr<const ThemeTokens>;
// The tokens of the theme in force; painted controls read them and repaint on change.
ValueNotifier<ThemeTokensRef>& currentTheme();
// The tokens in force (the light theme of the defaults before any theme was applied).
const ThemeTokens& activeTokens();

// Gathers the brand notifications of one change (palette, visuals, mode set one after another)
// into one application of the theme when the outermost batch ends.
class ThemeBatch {
public:
    ThemeBatch();
    ~ThemeBatch();
    ThemeBatch(const ThemeBatch&) = delete;
    ThemeBatch& operator=(const ThemeBatch&) = delete;

    static bool active();
};

// Keeps the application's theme in step with the brand notifiers and, in the system mode, with
// the platform's colour scheme.
class ThemeController : public QObject {
    Q_OBJECT
public:
    // `platformIsDark` answers whether the platform prefers dark colours; by default it reads the
    // platform's own palette.
    explicit ThemeController(std::function<bool()> platformIsDark = {}, QObject* parent = nullptr);

    Brightness brightness() const;
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool readPlatformDark();

    std::function<bool()> m_platformIsDark;
    // The platform's preference as last read; read again when the platform announces a change.
    mutable std::optional<bool> m_platformDark;
    bool m_applying = false;
    bool m_pending = false;
    bool m_batched = false;
};
