#pragma once

#include "theme/brand.h"

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// A linear gradient whose ends are given as fractions of the painted rectangle.
struct SidebarGradient {
    QList<QColor> colors; // evenly spread from start to end
    QPointF start;        // (0, 0) top-left .. (1, 1) bottom-right
    QPointF end;

    QLinearGradient over(const QRectF& rect) const;
    bool operator==(const SidebarGradient&) const = default;
};

// The colours with which the side bar paints its background, texts, icons and row fills.
struct SidebarSkin {
    std::optional<QColor> background;
    std::optional<SidebarGradient> gradient;
    QColor foreground;
    QColor mutedForeground;
    QColor iconColor;
    QColor selectedFill;
    QColor hoverFill;

    static SidebarSkin of(const BrandVisuals& visuals, const QColor& primary, bool dark);
};

struct GradientPreset {
    QString name;
    QList<QColor> colors;
};

// The preset side-bar gradients, in the order the settings offer them.
const QList<GradientPreset>& sidebarGradientPresets();
