/*
 * Blurs images for the frosted look and paints the frosted panel. blurredImage shrinks a copy for
 * strong blurs and runs boxBlurImage on it, which applies three running-sum box passes in each
 * direction. GlassSurface walks up its parents to the nearest BackdropSource at paint time and
 * draws the matching slice of that source's blurred image, clipped to its shape. It then lays the
 * white fill and border on top.
 */
#include "features/auth/presentation/widgets/glass_surface.h"

#include "theme/design_tokens.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box blur of `radius` along rows (horizontal) or columns, on premultiplied ARGB; the edge
// pixels repeat beyond the image.
void boxBlur(QImage& image, int radius, bool horizontal) {
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    // Rows may carry padding bytes, so the stride in pixels comes from bytes per line; a column
    // advances by this stride.
    const qsizetype stride = image.bytesPerLine() / 4;
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    // The line with `radius` copies of its end pixels on either side.
    std::vector<QRgb> padded(static_cast<size_t>(length + 2 * radius));
    // Sums divided by the window, looked up: four divisions per pixel were most of the blur's time.
    std::vector<uchar> mean(static_cast<size_t>(255 * window + 1));
    // The table covers every possible channel sum: radius 2 gives a window of 5 and sums from 0 to
    // 1275.
    for (size_t sum = 0; sum < mean.size(); ++sum) {
        mean[sum] = static_cast<uchar>(sum / static_cast<size_t>(window));
    }
    QRgb* line = padded.data();
    for (int l = 0; l < lines; ++l) {
        QRgb* first = horizontal ? pixels + l * stride : pixels + l;
        const qsizetype step = horizontal ? 1 : stride;
        for (int i = 0; i < length; ++i) {
            line[radius + i] = first[i * step];
        }
        // Repeats the end pixels so that windows at both ends stay full and the divisor is always
        // the window.
        for (int i = 0; i < radius; ++i) {
            line[i] = line[radius];
            line[radius + length + i] = line[radius + length - 1];
        }
        int a = 0, r = 0, g = 0, b = 0;
        for (int i = 0; i < window; ++i) {
            a += qAlpha(line[i]), r += qRed(line[i]), g += qGreen(line[i]), b += qBlue(line[i]);
        }
        // Slides the window: writes the mean, then drops the oldest padded pixel and adds the next
        // one. Writing in place is harmless because the sums come only from the padded copy.
        for (int i = 0; i < length; ++i) {
            first[i * step] =
                qRgba(mean[size_t(r)], mean[size_t(g)], mean[size_t(b)], mean[size_t(a)]);
            if (i + 1 < length) {
                const QRgb out = line[i];
                const QRgb in = line[i + window];
                a += qAlpha(in) - qAlpha(out);
                r += qRed(in) - qRed(out);
                g += qGreen(in) - qGreen(out);
                b += qBlue(in) - qBlue(out);
            }
        }
    }
}

} // namespace

QImage blurredImage(const QImage& image, double sigma, bool keepReduced) {
    if (image.isNull() || sigma <= 0) {
        return image;
    }
    // A quarter of the size keeps every detail the blur would leave.
    const int factor = sigma >= 8 ? 4 : 1;
    QImage work =
        image
            .scaled(std::max(1, image.width() / factor), std::max(1, image.height() / factor),
                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    boxBlurImage(work, sigma / factor);
    if (keepReduced) {
        return work;
    }
    return work.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void boxBlurImage(QImage& image, double sigma) {
    if (image.isNull() || sigma <= 0) {
        return;
    }
    // Three boxes of width w approximate a Gaussian with sigma^2 = 3 (w^2 - 1) / 12.
    const int radius =
        std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(image, radius, true);
        boxBlur(image, radius, false);
    }
}

GlassSurface::GlassSurface(QWidget* content, double radius, QMargins padding, QWidget* parent)
    : QWidget(parent), m_radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    setContent(content);
}

void GlassSurface::setContent(QWidget* content) {
    if (content == nullptr) {
        return;
    }
    // Reparents only when needed; the layout applies the padding.
    if (content->parentWidget() != this) {
        content->setParent(this);
    }
    layout()->addWidget(content);
}

void GlassSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
    // The radius is capped at half the shorter side, so a radius of 999 gives fully round ends.
    const double radius = std::min(m_radius, std::min(box.width(), box.height()) / 2);
    const QPainterPath path = FluentTokens::shape(box, radius);
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* source = dynamic_cast<BackdropSource*>(ancestor)) {
            const QImage backdrop = source->blurredBackdrop();
            if (!backdrop.isNull()) {
                painter.save();
                painter.setClipPath(path);
                const QPoint offset = mapTo(ancestor, QPoint(0, 0));
                // Maps this panel's position and size in the ancestor onto the backdrop's
                // resolution: a 200-wide image over an 800-wide ancestor gives a scale of 0.25.
                const double scale = backdrop.width() / std::max(1.0, double(ancestor->width()));
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRectF(rect()), backdrop,
                                  QRectF(offset.x() * scale, offset.y() * scale, width() * scale,
                                         height() * scale));
                painter.restore();
            }
            // Stops at the nearest source, even when that source's image is null.
            break;
        }
    }
    paintPanel(painter, path, withOpacity(Qt::white, 0.14), withOpacity(Qt::white, 0.22), 1);
}
