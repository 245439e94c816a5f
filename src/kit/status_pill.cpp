/*
 * Draws status pills, both as a standalone widget and directly into table cells, from one size
 * rule and one paint routine. statusPillSize gives a label's natural size; paintStatusPill fits
 * that size into an area, fills a rounded tinted background, draws the dot when asked and elides
 * the label if the area was narrower. StatusPill is a fixed-size widget that paints itself through
 * the same routine, always without the dot.
 */
#include "kit/status_pill.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kMarginX = 10;
constexpr int kMarginY = 6;
constexpr int kDot = 6;
constexpr int kDotGap = 6;

} // namespace

QFont statusPillFont() {
    const ThemeTokens& t = activeTokens();
    // Bold, at 0.93 of the body text size.
    return brandFont(t.fontFamily, t.text.bodyMedium.size * 0.93, 700);
}

QSize statusPillSize(const QString& label, bool dot, const QFont& font) {
    // The label's width rounded up: rounded down, the text no longer fits the pill made for it
    // and "Bom" is drawn "Bo…".
    const QFontMetricsF metrics(font);
    // A label 30.2 px wide gives 31 + 20 = 51 px without a dot and 63 px with one.
    return {int(std::ceil(metrics.horizontalAdvance(label))) + 2 * kMarginX +
                (dot ? kDot + kDotGap : 0),
            int(std::ceil(metrics.height())) + 2 * kMarginY};
}

QRectF paintStatusPill(QPainter& painter, const QRectF& area, const QString& label,
                       const QColor& color, bool dot, const QFont& font) {
    const QSize size = statusPillSize(label, dot, font);
    // The pill is cut down to the area's height and width, never grown to fill it.
    const double height = std::min<double>(size.height(), area.height());
    const QRectF pill(area.left(), area.center().y() - height / 2.0,
                      std::min<double>(size.width(), area.width()), height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height rounds the ends fully; it is capped at 20.
    path.addRoundedRect(pill, std::min(20.0, height / 2), std::min(20.0, height / 2));
    painter.fillPath(path, withOpacity(color, 0.1));
    QRectF text = pill.adjusted(kMarginX, 0, -kMarginX, 0);
    if (dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(text.left() + kDot / 2.0, pill.center().y()), kDot / 2.0,
                            kDot / 2.0);
        // The label's room starts after the dot and its gap.
        text.setLeft(text.left() + kDot + kDotGap);
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(text, Qt::AlignCenter,
                     QFontMetricsF(font).elidedText(label, Qt::ElideRight, text.width()));
    painter.restore();
    return pill;
}

StatusPill::StatusPill(QString label, QColor color, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_color(std::move(color)) {
    setObjectName(QStringLiteral("status-pill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(statusPillFont());
}

void StatusPill::setColor(const QColor& color) {
    // Repaints only when the colour actually changes.
    if (color != m_color) {
        m_color = color;
        update();
    }
}

QSize StatusPill::sizeHint() const {
    // Sized without the dot, as paintEvent draws it.
    return statusPillSize(m_label, false, font());
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintStatusPill(painter, QRectF(rect()), m_label, m_color, false, font());
}
