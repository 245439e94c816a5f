/*
 * Redraws its source's pixmap at an opacity and scaled about the pixmap's centre; setProgress sets
 * both and asks for a repaint. The bounding rect is grown once by maxScale.
 */
#include "kit/fade_scale_effect.h"

#include <QPainter>

#include <algorithm>

FadeScaleEffect::FadeScaleEffect(QObject* parent, double maxScale)
    : QGraphicsEffect(parent), m_maxScale(std::max(1.0, maxScale)) {}

void FadeScaleEffect::setProgress(double opacity, double scale) {
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    m_scale = scale;
    update();
}

QRectF FadeScaleEffect::boundingRectFor(const QRectF& rect) const {
    // Room for the largest scale the animation reaches.
    const double dx = rect.width() * (m_maxScale - 1) / 2;
    const double dy = rect.height() * (m_maxScale - 1) / 2;
    return rect.adjusted(-dx, -dy, dx, dy);
}

void FadeScaleEffect::draw(QPainter* painter) {
    // At zero opacity nothing is drawn and no source pixmap is requested.
    if (m_opacity <= 0) {
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull()) {
        return;
    }
    // The pixmap size is turned into logical units so the centre lies in the same coordinates as
    // offset.
    const QSizeF size = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    const QPointF centre = QPointF(offset) + QPointF(size.width() / 2, size.height() / 2);
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(centre);
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
