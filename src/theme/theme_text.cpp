/*
 * Builds fonts and the typography scale. brandFont starts from the platform's general font, then
 * sets the family, size, weight and optional letter spacing. TextStyle::font forwards a style's
 * fields to it, and textTheme builds the whole scale with sizes multiplied by fontScale.
 */
#include "theme/theme_text.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

QFont brandFont(const std::optional<QString>& family, double pixelSize, int weight,
                std::optional<double> letterSpacing) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (family && !family->isEmpty()) {
        // An unknown family falls back to the platform's font through Qt's font matching.
        font.setFamilies({*family, font.family()});
    }
    // Rounds half up and keeps at least one pixel: 13.5 becomes 14, and 0.3 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(pixelSize + 0.5)));
    // Out-of-range weights are held to the 100–900 span of QFont weights.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    if (letterSpacing) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    }
    return font;
}

QFont TextStyle::font(const std::optional<QString>& family) const {
    return brandFont(family, size, weight, letterSpacing);
}

TextTheme textTheme(const QColor& ink, const QColor& muted, double fontScale) {
    const auto style = [&](double size, int weight, std::optional<double> spacing,
                           std::optional<double> height) {
        return TextStyle{size * fontScale, weight, spacing, height, ink};
    };
    // The brace order must match TextTheme's member order, from displaySmall down to labelSmall.
    TextTheme theme{
        style(34, 700, -0.9, 1.12), style(24, 700, -0.5, 1.2),  style(21, 700, -0.4, 1.25),
        style(16, 600, -0.25, 1.3), style(14, 600, -0.15, 1.3), style(14, 400, -0.1, 1.42),
        style(12, 400, {}, 1.35),   style(14, 600, {}, {}),     style(12, 500, {}, {}),
        style(11, 500, 0.1, 1.25),
    };
    theme.bodySmall.color = muted;
    return theme;
}
