/*
 * Turns the brand's side-bar settings into the colours the side bar paints with. There are three
 * looks: a neutral default, a single solid colour, or a gradient taken from a preset or from
 * custom colours. The solid and gradient colours are blended toward a light or dark base, and
 * their average luminance then chooses dark or white text and fills. SidebarGradient keeps its
 * ends as fractions, so over() can map them onto whatever rectangle is painted.
 */
#include "theme/sidebar_skin.h"

#include "theme/design_tokens.h"

#include <algorithm>

QLinearGradient SidebarGradient::over(const QRectF& rect) const {
    // Maps a fraction onto the rectangle: for rect (10, 20, 200×400), the fraction (0.5, 1)
    // becomes (110, 420).
    const auto at = [&rect](QPointF fraction) {
        return QPointF(rect.left() + rect.width() * fraction.x(),
                       rect.top() + rect.height() * fraction.y());
    };
    QLinearGradient gradient(at(start), at(end));
    const qsizetype n = colors.size();
    // Stops are spread evenly: three colours sit at 0, 0.5 and 1, one colour sits at 0, and an
    // empty list adds no stops.
    for (qsizetype i = 0; i < n; ++i) {
        gradient.setColorAt(n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0,
                            colors[i]);
    }
    return gradient;
}

const QList<GradientPreset>& sidebarGradientPresets() {
    const auto c = [](QRgb argb) { return QColor::fromRgba(argb); };
    // The order here is the order shown in the settings. gradientColors falls back to front(), so
    // this list must not be empty.
    static const QList<GradientPreset> presets = {
        {QStringLiteral("Oceano"), {c(0xFF007AFF), c(0xFF5856D6)}},
        {QStringLiteral("Crepúsculo"), {c(0xFF5856D6), c(0xFFAF52DE)}},
        {QStringLiteral("Aurora"), {c(0xFF30B0C7), c(0xFF34C759)}},
        {QStringLiteral("Pôr do sol"), {c(0xFFFF9500), c(0xFFFF2D55)}},
        {QStringLiteral("Floresta"), {c(0xFF34C759), c(0xFF00C7BE)}},
        {QStringLiteral("Grafite"), {c(0xFF48484A), c(0xFF1D1D1F)}},
        {QStringLiteral("Lavanda"), {c(0xFFB4A7F5), c(0xFF7D6BE0)}},
        {QStringLiteral("Meia-noite"), {c(0xFF1B2A4A), c(0xFF0B1220)}},
        {QStringLiteral("Esmeralda"), {c(0xFF0E9F6E), c(0xFF046C4E)}},
        {QStringLiteral("Rubi"), {c(0xFFE11D48), c(0xFF881337)}},
        {QStringLiteral("Dourado"), {c(0xFFF2C94C), c(0xFFC8962E)}},
        {QStringLiteral("Terracota"), {c(0xFFE07A5F), c(0xFF9C4A35)}},
        {QStringLiteral("Petróleo"), {c(0xFF0E7490), c(0xFF134E4A)}},
        {QStringLiteral("Algodão-doce"), {c(0xFFFFAFCC), c(0xFFA2D2FF)}},
        {QStringLiteral("Moçambique"), {c(0xFF009A44), c(0xFFFCE100), c(0xFFD21034)}},
    };
    return presets;
}

namespace {

QList<QColor> gradientColors(const BrandVisuals& visuals) {
    // Custom colours count only when there are at least two. With fewer, "Personalizado" falls
    // through to the name search, finds no preset of that name, and gets the first preset.
    if (visuals.sidebarGradient == QLatin1String("Personalizado") &&
        visuals.sidebarGradientColors.size() >= 2) {
        return visuals.sidebarGradientColors;
    }
    const QList<GradientPreset>& presets = sidebarGradientPresets();
    const auto named = std::find_if(presets.cbegin(), presets.cend(), [&](const GradientPreset& p) {
        return p.name == visuals.sidebarGradient;
    });
    return named != presets.cend() ? named->colors : presets.front().colors;
}

} // namespace

SidebarSkin SidebarSkin::of(const BrandVisuals& visuals, const QColor& primary, bool dark) {
    const QColor base = QColor::fromRgba(dark ? 0xFF151517 : 0xFFF0F0F3);
    const bool solid = visuals.sidebarStyle == QStringLiteral("Cor sólida");
    const bool gradient = visuals.sidebarStyle == QLatin1String("Gradiente");
    // Any style other than these two names gets the neutral skin, which has no gradient and fixed
    // text colours.
    if (!solid && !gradient) {
        // Fields are set in declaration order: background, gradient, foreground, muted text, icon,
        // selected fill, hover fill. In dark mode the icon colour is the primary blended with
        // white at 0.25.
        return SidebarSkin{
            base,
            std::nullopt,
            QColor::fromRgba(dark ? 0xFFF5F5F7 : 0xFF1D1D1F),
            QColor::fromRgba(dark ? 0xFF98989D : 0xFF6E6E73),
            dark ? blend(primary, QColor(Qt::white), 0.25) : primary,
            dark ? withOpacity(Qt::white, 0.1) : withOpacity(Qt::black, 0.075),
            dark ? withOpacity(Qt::white, 0.05) : withOpacity(Qt::black, 0.04),
        };
    }
    // Out-of-range intensities are clamped, so 0.2 becomes 0.4 and 1.5 becomes 1.
    const double strength = std::clamp(visuals.sidebarIntensity, 0.4, 1.0);
    QList<QColor> colors = solid ? QList<QColor>{visuals.sidebarColor} : gradientColors(visuals);
    // Each colour is blended with the base at this strength, so every look is tinted toward the
    // light or dark theme background.
    for (QColor& color : colors) {
        color = blend(base, color, strength);
    }
    // The luminance is a mean over at least one colour: a solid style gives one colour, and
    // gradientColors gives two or three. For example, luminances 0.6 and 0.4 average to 0.5, which
    // is above 0.45 and so gives dark text.
    double luminance = 0;
    for (const QColor& color : colors) {
        luminance += relativeLuminance(color);
    }
    luminance /= static_cast<double>(colors.size());
    const bool darkText = luminance > 0.45;
    const QColor contrast = darkText ? QColor::fromRgba(0xFF1D1D1F) : QColor(Qt::white);

    SidebarSkin skin;
    // A solid style always ends here with one colour; every gradient source gives two or more
    // colours, so those take the other branch.
    if (colors.size() == 1) {
        skin.background = colors.front();
    } else {
        SidebarGradient g;
        g.colors = colors;
        // "Horizontal" runs left to right and "Diagonal" runs corner to corner; any other value
        // gives a top-to-bottom gradient.
        if (visuals.sidebarGradientDirection == QLatin1String("Horizontal")) {
            g.start = {0, 0.5};
            g.end = {1, 0.5};
        } else if (visuals.sidebarGradientDirection == QLatin1String("Diagonal")) {
            g.start = {0, 0};
            g.end = {1, 1};
        } else {
            g.start = {0.5, 0};
            g.end = {0.5, 1};
        }
        skin.gradient = g;
    }
    // Every text and fill colour is the contrast colour at a fixed opacity; the fills are stronger
    // on white text (0.2 and 0.1) than on dark text (0.1 and 0.06).
    skin.foreground = contrast;
    skin.mutedForeground = withOpacity(contrast, 0.66);
    skin.iconColor = withOpacity(contrast, 0.92);
    skin.selectedFill = withOpacity(contrast, darkText ? 0.1 : 0.2);
    skin.hoverFill = withOpacity(contrast, darkText ? 0.06 : 0.1);
    return skin;
}
