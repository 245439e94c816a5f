#include "theme/design_tokens.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

QColor withOpacity(const QColor& color, double opacity) {
    QColor result = color;
    result.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QColor blend(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](int a, int b) {
        return std::clamp(static_cast<int>(std::lround(a + (b - a) * t)), 0, 255);
    };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()), mix(from.alpha(), to.alpha()));
}

double relativeLuminance(const QColor& color) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

QColor contrastOn(const QColor& background) {
    return relativeLuminance(background) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

namespace AppPalette {

ShadowSet shadow(bool dark) {
    return {{withOpacity(Qt::black, dark ? 0.32 : 0.035), {0, 1}, 3},
            {withOpacity(Qt::black, dark ? 0.28 : 0.05), {0, 8}, 22}};
}

ShadowSet shadowStrong(bool dark) {
    return {{withOpacity(Qt::black, dark ? 0.4 : 0.06), {0, 2}, 6},
            {withOpacity(Qt::black, dark ? 0.45 : 0.12), {0, 18}, 40}};
}

QColor soft(const QColor& color, bool dark) {
    return dark ? withOpacity(color, 0.22) : blend(QColor(Qt::white), color, 0.11);
}

} // namespace AppPalette

StatusColors statusColors(bool dark) {
    const auto argb = [](QRgb value) { return QColor::fromRgba(value); };
    // The state colours are bright enough for both themes, so each keeps one value in both.
    Q_UNUSED(dark);
    StatusColors s;
    s.success = argb(0xFF34C759);
    s.successStrong = argb(0xFF248A3D);
    s.caution = argb(0xFFFFCC00);
    s.warning = argb(0xFFFF9500);
    s.warningStrong = argb(0xFFC25E00);
    s.danger = argb(0xFFFF3B30);
    s.dangerStrong = argb(0xFFD70015);
    s.info = argb(0xFF007AFF);
    s.neutral = argb(0xFF8E8E93);
    s.complete = argb(0xFF5E5CE6);
    return s;
}

namespace AppleColors {

const QList<NamedColor>& named() {
    static const QList<NamedColor> colors = {
        {QStringLiteral("Azul"), QColor::fromRgba(0xFF007AFF)},
        {QStringLiteral("Índigo"), QColor::fromRgba(0xFF5856D6)},
        {QStringLiteral("Roxo"), QColor::fromRgba(0xFFAF52DE)},
        {QStringLiteral("Rosa"), QColor::fromRgba(0xFFFF2D55)},
        {QStringLiteral("Vermelho"), QColor::fromRgba(0xFFFF3B30)},
        {QStringLiteral("Laranja"), QColor::fromRgba(0xFFFF9500)},
        {QStringLiteral("Amarelo"), QColor::fromRgba(0xFFFFCC00)},
        {QStringLiteral("Verde"), QColor::fromRgba(0xFF34C759)},
        {QStringLiteral("Menta"), QColor::fromRgba(0xFF00C7BE)},
        {QStringLiteral("Azul-petróleo"), QColor::fromRgba(0xFF30B0C7)},
        {QStringLiteral("Ciano"), QColor::fromRgba(0xFF32ADE6)},
        {QStringLiteral("Castanho"), QColor::fromRgba(0xFFA2845E)},
        {QStringLiteral("Grafite"), QColor::fromRgba(0xFF8E8E93)},
    };
    return colors;
}

QColor snapAccent(const QColor& color) {
    const auto distance = [&color](const QColor& other) {
        const double r = color.redF() - other.redF();
        const double g = color.greenF() - other.greenF();
        const double b = color.blueF() - other.blueF();
        return r * r + g * g + b * b;
    };
    const QList<NamedColor>& table = named();
    QColor best = table.front().color;
    double bestDistance = distance(best);
    for (const NamedColor& entry : table) {
        const double d = distance(entry.color);
        if (d < bestDistance) {
            best = entry.color;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace AppleColors

namespace FluentTokens {

QPainterPath shape(const QRectF& rect, double radius) {
    QPainterPath path;
    if (rect.isEmpty()) {
        return path;
    }
    // Each corner starts 1.28 radii from the corner point and bends with control points close to
    // it: near a circular corner of `radius`, but with a gradual change of curvature.
    const double reach = std::min({radius * 1.28, rect.width() / 2, rect.height() / 2});
    if (reach <= 0) {
        path.addRect(rect);
        return path;
    }
    const double pull = reach * 0.33;
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(r - reach, t);
    path.cubicTo(r - pull, t, r, t + pull, r, t + reach);
    path.lineTo(r, b - reach);
    path.cubicTo(r, b - pull, r - pull, b, r - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + pull, b, l, b - pull, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + pull, l + pull, t, l + reach, t);
    path.closeSubpath();
    return path;
}

ShadowSet elevation(bool dark) {
    return AppPalette::shadowStrong(dark);
}

} // namespace FluentTokens

namespace {

// Three box blurs approximate a gaussian; only the alpha channel carries the shadow.
void blurAlpha(QImage& image, int radius) {
    if (radius < 1) {
        return;
    }
    const int w = image.width(), h = image.height();
    // The pixels are reached through one pointer: asking the image for a line at every pixel
    // checked its sharing each time and made a large dialog's shadow the slowest part of opening
    // it.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<int> line(static_cast<size_t>(std::max(w, h)));
    const auto pass = [&](bool horizontal) {
        const int count = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int i = 0; i < count; ++i) {
            auto at = [&](int j) -> uchar& {
                return horizontal ? bits[i * stride + j * 4 + 3] : bits[j * stride + i * 4 + 3];
            };
            for (int j = 0; j < length; ++j) {
                line[static_cast<size_t>(j)] = at(j);
            }
            int sum = 0;
            const int window = radius * 2 + 1;
            for (int j = -radius; j <= radius; ++j) {
                sum += line[static_cast<size_t>(std::clamp(j, 0, length - 1))];
            }
            for (int j = 0; j < length; ++j) {
                at(j) = static_cast<uchar>(sum / window);
                const int out = std::clamp(j - radius, 0, length - 1);
                const int in = std::clamp(j + radius + 1, 0, length - 1);
                sum += line[static_cast<size_t>(in)] - line[static_cast<size_t>(out)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

} // namespace

void paintShadows(QPainter& painter, const QPainterPath& path, const ShadowSet& shadows) {
    const QRectF bounds = path.boundingRect();
    for (const Shadow& layer : shadows) {
        if (layer.color.alpha() == 0) {
            continue;
        }
        // A blur radius of b spreads about b/2 on every side; box blurs of b/3 match that.
        const int spread = static_cast<int>(std::ceil(layer.blur));
        const QSize size(static_cast<int>(std::ceil(bounds.width())) + spread * 2,
                         static_cast<int>(std::ceil(bounds.height())) + spread * 2);
        if (size.isEmpty()) {
            continue;
        }
        const int radius = std::max(1, static_cast<int>(std::lround(layer.blur / 3.0)));
        // A wide blur keeps no detail finer than a third of its radius: it is computed on an
        // image that much smaller and drawn back enlarged, which keeps a large dialog's shadow
        // from costing more than the dialog itself.
        const int scale = std::max(1, radius / 3);
        const QSize reduced((size.width() + scale - 1) / scale,
                            (size.height() + scale - 1) / scale);
        QImage image(reduced, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(1.0 / scale, 1.0 / scale);
            p.translate(spread - bounds.left(), spread - bounds.top());
            QColor opaque = layer.color;
            opaque.setAlpha(255);
            p.fillPath(path, opaque);
        }
        blurAlpha(image, std::max(1, static_cast<int>(std::lround(radius / double(scale)))));
        painter.save();
        painter.setOpacity(painter.opacity() * layer.color.alphaF());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(bounds.left() - spread + layer.offset.x(),
                                         bounds.top() - spread + layer.offset.y()),
                                 QSizeF(reduced * scale)),
                          image);
        painter.restore();
    }
}

namespace {

// How far past the shape a shadow set reaches.
double shadowReach(const ShadowSet& shadows) {
    double reach = 0;
    for (const Shadow& layer : shadows) {
        reach = std::max(reach, std::ceil(layer.blur) + std::abs(layer.offset.x()) +
                                    std::abs(layer.offset.y()));
    }
    return reach;
}

} // namespace

void ShadowCache::paintShape(QPainter& painter, const QRectF& rect, double radius,
                             const ShadowSet& shadows) {
    const double reach = shadowReach(shadows);
    // Within this distance of an edge the shadow follows the corners; beyond it, only the
    // distance to the nearest edge counts.
    const double corner = radius + reach + 2;
    const double least = std::ceil(2 * corner) + 1;
    // The stretch is a whole number of pixels, so that the pieces meet without seams.
    const double stretchX = std::max(0.0, std::floor(rect.width() - least));
    const double stretchY = std::max(0.0, std::floor(rect.height() - least));
    const QRectF small(rect.topLeft(), rect.size() - QSizeF(stretchX, stretchY));
    paint(painter, FluentTokens::shape(small, radius), shadows, stretchX, stretchY);
}

void ShadowCache::paint(QPainter& painter, const QPainterPath& path, const ShadowSet& shadows) {
    paint(painter, path, shadows, 0, 0);
}

void ShadowCache::paint(QPainter& painter, const QPainterPath& path, const ShadowSet& shadows,
                        double stretchX, double stretchY) {
    if (m_image.isNull() || path != m_path || shadows != m_shadows) {
        m_path = path;
        m_shadows = shadows;
        const double reach = shadowReach(shadows);
        const QRectF area = path.boundingRect().adjusted(-reach, -reach, reach, reach);
        m_origin = area.topLeft();
        m_image = QImage(area.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        QPainter p(&m_image);
        p.translate(-m_origin);
        paintShadows(p, path, shadows);
    }
    // The image goes on whole device pixels, rounded half up: the painter would round a position
    // half-way between two pixels towards zero, which moves pieces left of or above the device's
    // origin one pixel away from the others and opens seams between them.
    QPointF origin = m_origin;
    const QTransform& device = painter.deviceTransform();
    if (device.type() <= QTransform::TxScale) {
        const QPointF at = device.map(m_origin);
        origin = device.inverted().map(QPointF(std::floor(at.x() + 0.5), std::floor(at.y() + 0.5)));
    }
    if (stretchX <= 0 && stretchY <= 0) {
        painter.drawImage(origin, m_image);
        return;
    }
    // Nine pieces: the middle row and column of the image, one pixel each, stretched.
    const QPointF centre = m_path.boundingRect().center() - m_origin;
    const double splitX = std::floor(centre.x()), splitY = std::floor(centre.y());
    const double columns[4] = {0, splitX, splitX + 1, double(m_image.width())};
    const double rows[4] = {0, splitY, splitY + 1, double(m_image.height())};
    const double widths[3] = {splitX, 1 + stretchX, columns[3] - splitX - 1};
    const double heights[3] = {splitY, 1 + stretchY, rows[3] - splitY - 1};
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    double y = origin.y();
    for (int r = 0; r < 3; ++r) {
        double x = origin.x();
        for (int c = 0; c < 3; ++c) {
            const QRectF source(columns[c], rows[r], columns[c + 1] - columns[c],
                                rows[r + 1] - rows[r]);
            if (!source.isEmpty()) {
                painter.drawImage(QRectF(x, y, widths[c], heights[r]), m_image, source);
            }
            x += widths[c];
        }
        y += heights[r];
    }
    painter.restore();
}

void LayerCache::paint(QPainter& painter, const QSize& size, const QVariantList& key,
                       const Draw& draw) {
    if (size.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
    const QTransform& device = painter.deviceTransform();
    // The kept pixels fit the device's grid only under a whole-pixel shift and a whole ratio.
    const bool aligned = device.type() <= QTransform::TxScale && ratio == std::round(ratio) &&
                         device.m11() == ratio && device.m22() == ratio &&
                         device.dx() == std::round(device.dx()) &&
                         device.dy() == std::round(device.dy());
    // Beyond a few million device pixels the layer would cost more memory than it saves time.
    constexpr qint64 largestLayer = qint64(1) << 22;
    const bool small = qint64(size.width()) * size.height() * ratio * ratio <= largestLayer;
    if (!aligned || !small) {
        painter.save();
        draw(painter);
        painter.restore();
        return;
    }
    if (!m_valid || size != m_size || ratio != m_ratio || key != m_key) {
        m_key = key;
        rebuild(size, ratio, draw);
    }
    if (!m_whole.isNull()) {
        painter.drawImage(QPointF(0, 0), m_whole);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (!m_strips[i].isNull()) {
            painter.drawImage(QPointF(m_stripAt[i]), m_strips[i]);
        }
    }
    if (qAlpha(m_middleColour) != 0) {
        painter.fillRect(m_middle, QColor::fromRgba(qUnpremultiply(m_middleColour)));
    }
}

void LayerCache::rebuild(const QSize& size, qreal ratio, const Draw& draw) {
    m_valid = true;
    m_size = size;
    m_ratio = ratio;
    m_whole = QImage();
    for (QImage& strip : m_strips) {
        strip = QImage();
    }
    const int r = static_cast<int>(ratio);
    QImage layer(size * r, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        draw(p);
    }
    // The middle: the run of the centre's colour along the middle row, and the rows above and
    // below it that have that colour over the whole run.
    const int w = layer.width();
    const int h = layer.height();
    const auto line = [&layer](int y) {
        return reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    };
    const QRgb middle = line(h / 2)[w / 2];
    int left = w / 2;
    int right = left + 1;
    while (left > 0 && line(h / 2)[left - 1] == middle) {
        --left;
    }
    while (right < w && line(h / 2)[right] == middle) {
        ++right;
    }
    const auto plain = [&](int y) {
        return std::all_of(line(y) + left, line(y) + right,
                           [middle](QRgb p) { return p == middle; });
    };
    int top = h / 2;
    int bottom = top + 1;
    while (top > 0 && plain(top - 1)) {
        --top;
    }
    while (bottom < h && plain(bottom)) {
        ++bottom;
    }
    // In whole logical pixels, so that the pieces meet on the device's grid.
    const QRect inner(QPoint((left + r - 1) / r, (top + r - 1) / r),
                      QPoint(right / r - 1, bottom / r - 1));
    if (inner.width() < 2 || inner.height() < 2) {
        m_whole = layer;
        return;
    }
    m_middle = inner;
    m_middleColour = middle;
    const QRect pieces[4] = {
        QRect(0, 0, size.width(), inner.top()),
        QRect(0, inner.bottom() + 1, size.width(), size.height() - inner.bottom() - 1),
        QRect(0, inner.top(), inner.left(), inner.height()),
        QRect(inner.right() + 1, inner.top(), size.width() - inner.right() - 1, inner.height())};
    for (int i = 0; i < 4; ++i) {
        if (!pieces[i].isEmpty()) {
            m_strips[i] = layer.copy(QRect(pieces[i].topLeft() * r, pieces[i].size() * r));
            m_strips[i].setDevicePixelRatio(ratio);
            m_stripAt[i] = pieces[i].topLeft();
        }
    }
}

void paintPanel(QPainter& painter, const QPainterPath& path, const QColor& fill,
                const QColor& border, double borderWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
    if (border.isValid() && border.alpha() > 0 && borderWidth > 0) {
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}
