#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// One style of the typography scale. Sizes in logical pixels, letter spacing in pixels, height as
// a multiple of the size.
struct TextStyle {
    double size = 14;
    int weight = 400;
    std::optional<double> letterSpacing;
    std::optional<double> height;
    QColor color;

    // The font of this style in `family` (the platform's font when none).
    QFont font(const std::optional<QString>& family) const;
    bool operator==(const TextStyle&) const = default;
};

struct TextTheme {
    TextStyle displaySmall;
    TextStyle headlineSmall;
    TextStyle titleLarge;
    TextStyle titleMedium;
    TextStyle titleSmall;
    TextStyle bodyMedium;
    TextStyle bodySmall;
    TextStyle labelLarge;
    TextStyle labelMedium;
    TextStyle labelSmall;

    bool operator==(const TextTheme&) const = default;
};

// The typography scale with every size times `fontScale`, in `ink` (body small in `muted`).
TextTheme textTheme(const QColor& ink, const QColor& muted, double fontScale);

// A font of `pixelSize` and `weight` in `family` (the platform's font when none).
QFont brandFont(const std::optional<QString>& family, double pixelSize, int weight = 400,
                std::optional<double> letterSpacing = std::nullopt);
