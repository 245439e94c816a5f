#pragma once

#include "core/async/notifier.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

enum class ThemeMode { System, Light, Dark };

// The institution's two brand colours. Immutable: a change builds a new record.
struct BrandPalette {
    QColor primary = QColor::fromRgba(0xFF007AFF);
    QColor secondary = QColor::fromRgba(0xFF1D1D1F);

    static const BrandPalette& defaults();

    bool operator==(const BrandPalette&) const = default;
};

// Every visual choice of the institution beyond the two brand colours. Immutable.
struct BrandVisuals {
    bool sidebarBold = false;
    bool filledIcons = true;
    double sidebarTextScale = 1.0; // kept within 0.85..1.3
    double sidebarIconScale = 1.0; // kept within 0.7..1.6
    std::optional<QColor> sidebarIconColor;
    QMap<QString, QColor> sidebarIconColors; // lower-case menu label -> icon colour
    QList<QColor> sidebarGradientColors;     // custom gradient: start, end
    QString sidebarGradientDirection = QStringLiteral("Vertical");
    bool watermarkPages = true;
    double watermarkOpacity = 0.045;
    double watermarkSize = 560.0;
    QString density = QStringLiteral("Confortável");
    QColor accentColor = QColor::fromRgba(0xFFFF9500);
    std::optional<QString> alternateLogo;
    std::optional<QString> favicon;
    std::optional<QString> tradeName;
    std::optional<QString> institutionBio;
    bool compactSidebar = false;
    bool iconNavigation = true;
    QString sidebarStyle = QStringLiteral("Sistema");
    QString sidebarGradient = QStringLiteral("Oceano");
    QColor sidebarColor = QColor::fromRgba(0xFF007AFF);
    double sidebarIntensity = 1.0;
    std::optional<QString> logo;
    std::optional<QString> watermarkImage;
    std::optional<QString> stamp;
    std::optional<QString> signature;
    QColor brandInk = QColor::fromRgba(0xFF1D1D1F);
    double fontScale = 1.0;
    QString fontFamily = QStringLiteral("System");

    // Colour of the side-bar icon of a menu label: its own colour, else the common icon colour,
    // else `fallback`.
    QColor iconColorFor(const QString& label, const QColor& fallback) const;

    bool operator==(const BrandVisuals&) const = default;
};

using BrandPaletteRef = std::shared_ptr<const BrandPalette>;
using BrandVisualsRef = std::shared_ptr<const BrandVisuals>;

// The process-wide brand notifiers. Records compare by identity, so storing a freshly built record
// always notifies; the theme mode compares by value.
ValueNotifier<ThemeMode>& themeMode();
ValueNotifier<BrandPaletteRef>& brandPalette();
ValueNotifier<BrandVisualsRef>& brandVisuals();

// A colour from a settings text: a decimal ARGB integer first, else hex RGB (with or without
// "#", always opaque), else `fallback`.
QColor parseBrandColor(const QString& text, const QColor& fallback);

// The font family of a settings name; nothing for "System" (the platform's font).
std::optional<QString> resolveFontFamily(const QString& name);
