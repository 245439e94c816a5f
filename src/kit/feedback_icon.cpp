/*
 * Paints a result badge: a rounded tile tinted with the colour, a solid circle of the full colour,
 * and the glyph in white centred in that circle.
 */
#include "kit/feedback_icon.h"

#include "theme/design_tokens.h"

#include <QPainter>

FeedbackIcon::FeedbackIcon(IconGlyph icon, QColor color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_color(std::move(color)) {
    setObjectName(QStringLiteral("feedback-icon"));
    setFixedSize(52, 52);
}

void FeedbackIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(FluentTokens::shape(QRectF(rect()), 14), withOpacity(m_color, 0.14));
    // Centred in the 52 by 52 tile, since (52 − 26) / 2 = 13 on each side.
    const QRectF circle(13, 13, 26, 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(circle);
    const QPixmap glyph = iconPixmap(m_icon, 16, Qt::white, devicePixelRatioF());
    // The 16-pixel glyph starts at 13 + (26 − 16) / 2 = 18, which centres it in the circle; the
    // pixmap is requested at the widget's device pixel ratio.
    painter.drawPixmap(QPointF(18, 18), glyph);
}
