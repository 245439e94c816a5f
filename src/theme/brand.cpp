/*
 * Provides the brand defaults, the side-bar icon colour lookup, the process-wide notifiers and the
 * parsers for settings text. Each notifier is built once, on its first call, and is never deleted.
 */
#include "theme/brand.h"

#include <algorithm>

const BrandPalette& BrandPalette::defaults() {
    static const BrandPalette palette;
    return palette;
}

namespace {

// Lower-cases the letters of the Latin-1 range only, as the keys of the icon colours were made.
QString latin1Lower(const QString& text) {
    QString lower = text;
    for (QChar& c : lower) {
        // Code points from 0x100 up stay as they are, so "É" becomes "é" but Greek or Cyrillic
        // capitals keep their case.
        if (c.unicode() < 0x100) {
            c = c.toLower();
        }
    }
    return lower;
}

} // namespace

QColor BrandVisuals::iconColorFor(const QString& label, const QColor& fallback) const {
    const auto own = sidebarIconColors.constFind(latin1Lower(label));
    if (own != sidebarIconColors.constEnd()) {
        return *own;
    }
    return sidebarIconColor.value_or(fallback);
}

ValueNotifier<ThemeMode>& themeMode() {
    // Starts in the system mode until a mode is stored.
    static auto* notifier = new ValueNotifier<ThemeMode>(ThemeMode::System);
    return *notifier;
}

ValueNotifier<BrandPaletteRef>& brandPalette() {
    static auto* notifier =
        new ValueNotifier<BrandPaletteRef>(std::make_shared<const BrandPalette>());
    return *notifier;
}

ValueNotifier<BrandVisualsRef>& brandVisuals() {
    static auto* notifier =
        new ValueNotifier<BrandVisualsRef>(std::make_shared<const BrandVisuals>());
    return *notifier;
}

QColor parseBrandColor(const QString& text, const QColor& fallback) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Decimal is tried first, so an all-digit text such as "123456" is read as ARGB 0x0001E240,
    // with alpha 0, not as hex. A negative number such as "-1" keeps its low 32 bits and becomes
    // opaque white.
    const qint64 argb = trimmed.toLongLong(&ok, 10);
    if (ok) {
        return QColor::fromRgba(static_cast<QRgb>(static_cast<quint64>(argb) & 0xFFFFFFFFu));
    }
    QString hex = trimmed;
    const qsizetype hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        hex.remove(hash, 1);
    }
    hex = hex.trimmed();
    const bool hexDigitsOnly =
        !hex.isEmpty() && std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
            return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
        });
    const quint64 rgb = hexDigitsOnly ? hex.toULongLong(&ok, 16) : 0;
    if (hexDigitsOnly && ok) {
        // Only the low 24 bits are kept and the alpha is forced to 255, so "#80FF0000" gives
        // opaque red.
        return QColor::fromRgba(0xFF000000u | static_cast<QRgb>(rgb & 0xFFFFFFu));
    }
    return fallback;
}

std::optional<QString> resolveFontFamily(const QString& name) {
    if (name == QLatin1String("System")) {
        return std::nullopt;
    }
    return name;
}
