#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantList>

#include <functional>

class QPainter;

// Colour arithmetic shared by the theme and the painted controls.
QColor withOpacity(const QColor& color, double opacity);
// Channel-wise linear interpolation of alpha, red, green and blue: from + (to - from) * t.
QColor blend(const QColor& from, const QColor& to, double t);
// WCAG 2.0 relative luminance.
double relativeLuminance(const QColor& color);
// Black on light colours (luminance above 0.5), white on the others.
QColor contrastOn(const QColor& background);

// One layer of a drop shadow; a set is painted in list order.
struct Shadow {
    QColor color;
    QPointF offset;
    double blur = 0;

    bool operator==(const Shadow&) const = default;
};
using ShadowSet = QList<Shadow>;

namespace AppPalette {
ShadowSet shadow(bool dark);
ShadowSet shadowStrong(bool dark);
// A light tint of a colour for tinted backgrounds.
QColor soft(const QColor& color, bool dark = false);
} // namespace AppPalette

// The colours that tell a state, named for what they mean. Each has a value for the light and
// one for the dark theme; screens read them from the tokens in force (`ThemeTokens::status`).
struct StatusColors {
    QColor success;       // done, paid, active, healthy
    QColor successStrong; // success as text or chip on a light surface
    QColor caution;       // to be watched, below a warning
    QColor warning;       // needs attention, due, draft
    QColor warningStrong; // warning as text or chip on a light surface
    QColor danger;        // failed, refused, lost
    QColor dangerStrong;  // the most serious: overdue, blocked
    QColor info;          // in progress, upcoming
    QColor neutral;       // inactive, no state
    QColor complete;      // finished and closed

    bool operator==(const StatusColors&) const = default;
};

StatusColors statusColors(bool dark);

struct NamedColor {
    QString name;
    QColor color;
};

namespace AppleColors {
// The thirteen named accent colours, in the order that decides ties.
const QList<NamedColor>& named();
// The named colour nearest to `color` in RGB (alpha ignored); a tie goes to the earlier entry.
QColor snapAccent(const QColor& color);
} // namespace AppleColors

namespace FluentTokens {
// A continuous-corner (squircle) rounded rectangle: corners follow a superellipse instead of a
// circular arc, so the straight edges flow into the corners without a visible kink.
QPainterPath shape(const QRectF& rect, double radius);
// The raised shadow for a brightness.
ShadowSet elevation(bool dark);
} // namespace FluentTokens

// Paints a shadow set under `path` (blurred layers drawn in order), clipped to the device.
void paintShadows(QPainter& painter, const QPainterPath& path, const ShadowSet& shadows);
// Keeps the painted shadows of one shape between paints: blurring is the costly part of a
// panel's paint, and a panel's shape rarely changes.
class ShadowCache {
public:
    void paint(QPainter& painter, const QPainterPath& path, const ShadowSet& shadows);
    // The shadow of `FluentTokens::shape(rect, radius)`. Along a straight edge the shadow does not
    // change, so it is drawn for a shape just large enough for the corners and stretched along
    // the edges: a tall dialog's shadow costs what a small one's does.
    void paintShape(QPainter& painter, const QRectF& rect, double radius, const ShadowSet& shadows);

private:
    void paint(QPainter& painter, const QPainterPath& path, const ShadowSet& shadows,
               double stretchX, double stretchY);

    QPainterPath m_path;
    ShadowSet m_shadows;
    QImage m_image;
    QPointF m_origin;
};

// Keeps a layer a widget paints under its content (a card's shadow, fill and outline) between
// paints. Such a layer is curves, a hairline stroke and a stretched shadow, costly to rasterise
// on every frame, and the same from one frame to the next. It is painted once per size, device
// pixel ratio and key into an image; the one colour its middle has is kept as that colour and the
// rim around it as four strips, so a large card costs its rim in memory and is put on screen with
// four blits and one rectangle fill.
class LayerCache {
public:
    using Draw = std::function<void(QPainter&)>;
    // Shows what `draw` paints on a transparent area of `size` from the painter's origin. `draw`
    // runs again only when the size, the device pixel ratio or `key` (every value the drawing
    // reads) changed. A painter that rotates, shears or scales by other than a whole device pixel
    // ratio, and a layer of more than 4 194 304 device pixels, are painted directly.
    void paint(QPainter& painter, const QSize& size, const QVariantList& key, const Draw& draw);
    // Whether the kept layer is a rim and a colour (false: one whole image, or nothing kept).
    bool keepsRimOnly() const { return m_whole.isNull() && m_valid; }

private:
    void rebuild(const QSize& size, qreal ratio, const Draw& draw);

    bool m_valid = false;
    QSize m_size;
    qreal m_ratio = 0;
    QVariantList m_key;
    // The layer whole, when its middle is not of one colour.
    QImage m_whole;
    // Otherwise the strips around the middle (top, bottom, left, right) and the middle's colour.
    QImage m_strips[4];
    QPoint m_stripAt[4];
    QRect m_middle;
    QRgb m_middleColour = 0;
};

// Fills `path` and strokes it with a hairline when `border` has a colour with alpha.
void paintPanel(QPainter& painter, const QPainterPath& path, const QColor& fill,
                const QColor& border = QColor(), double borderWidth = 0.8);
