#include "features/auth/presentation/widgets/glass_surface.h"

#include "app/theme/design_tokens.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box blur of `radius` along rows (horizontal) or columns, on premultiplied ARGB.
void boxBlur(QImage& image, int radius, bool horizontal) {
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i) {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            line[static_cast<size_t>(i)] = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
        }
        int sum[4] = {0, 0, 0, 0};
        const auto at = [&](int i) { return line[static_cast<size_t>(std::clamp(i, 0, length - 1))]; };
        for (int i = -radius; i <= radius; ++i) {
            const QRgb c = at(i);
            sum[0] += qAlpha(c), sum[1] += qRed(c), sum[2] += qGreen(c), sum[3] += qBlue(c);
        }
        for (int i = 0; i < length; ++i) {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            const QRgb out = at(i - radius);
            const QRgb in = at(i + radius + 1);
            sum[0] += qAlpha(in) - qAlpha(out);
            sum[1] += qRed(in) - qRed(out);
            sum[2] += qGreen(in) - qGreen(out);
            sum[3] += qBlue(in) - qBlue(out);
        }
    }
}

} // namespace

QImage blurredImage(const QImage& image, double sigma) {
    if (image.isNull() || sigma <= 0) {
        return image;
    }
    // A quarter of the size keeps every detail the blur would leave.
    const int factor = sigma >= 8 ? 4 : 1;
    QImage work = image
                      .scaled(std::max(1, image.width() / factor),
                              std::max(1, image.height() / factor), Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of width w approximate a Gaussian with sigma^2 = 3 (w^2 - 1) / 12.
    const double s = sigma / factor;
    const int radius = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * s * s + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(work, radius, true);
        boxBlur(work, radius, false);
    }
    return work.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

GlassSurface::GlassSurface(QWidget* content, double radius, QMargins padding, QWidget* parent)
    : QWidget(parent), m_radius(radius) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    if (content != nullptr) {
        content->setParent(this);
        layout->addWidget(content);
    }
}

void GlassSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4);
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
                const double scale = backdrop.width() / std::max(1.0, double(ancestor->width()));
                painter.drawImage(QRectF(rect()), backdrop,
                                  QRectF(offset.x() * scale, offset.y() * scale,
                                         width() * scale, height() * scale));
                painter.restore();
            }
            break;
        }
    }
    paintPanel(painter, path, withOpacity(Qt::white, 0.14), withOpacity(Qt::white, 0.22), 1);
}
