/*
 * Draws a fixed-size pill. The label is measured and painted in one bold font a little smaller
 * than body text, padded 10 px at the sides and 6 px at top and bottom, over the colour at 10 %
 * opacity.
 */
#include "core/widgets/status_pill.h"

#include "app/theme/app_theme.h"
#include "app/theme/design_tokens.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

StatusPill::StatusPill(QString label, QColor color, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_color(std::move(color)) {
    setObjectName(QStringLiteral("status-pill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont StatusPill::pillFont() const {
    const ThemeTokens& t = activeTokens();
    // sizeHint and paintEvent share this font, so the measured text matches the painted text.
    return brandFont(t.fontFamily, t.text.bodyMedium.size * 0.93, 700);
}

QSize StatusPill::sizeHint() const {
    const QFontMetrics metrics(pillFont());
    // The added 20 and 12 match the 10 and 6 px insets that paintEvent removes. A 60 px wide label
    // with 17 px metrics gives an 80×29 pill.
    return {metrics.horizontalAdvance(m_label) + 20, metrics.height() + 12};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(path, withOpacity(m_color, 0.1));
    painter.setFont(pillFont());
    painter.setPen(m_color);
    painter.drawText(rect().adjusted(10, 6, -10, -6), Qt::AlignCenter, m_label);
}
