/*
 * Builds a fixed-width card whose label, up to two elided lines, sits above a one-line value in
 * the theme's fonts, with an optional 24-pixel icon to their left. The constructor records the
 * starting width and, when there is an icon, the room the icon takes. setValue uses both to widen
 * the card just enough for the whole value, and to bring it back to the starting width when a
 * short value follows.
 */
#include "kit/metric_tile.h"

#include "theme/app_theme.h"
#include "kit/elided_label.h"
#include "kit/icon_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

MetricTile::MetricTile(const QString& label, const QString& value, std::optional<IconGlyph> icon,
                       std::optional<QColor> color, int width, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("metric-tile"));
    setProperty("card", true);
    setFixedWidth(width);
    // The width asked for, kept so that setValue never makes the card narrower than this.
    m_width = width;
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout();
    column->setSpacing(4);
    m_label = new ElidedLabel(label, 2, this);
    m_label->setObjectName(QStringLiteral("metric-label"));
    m_label->setFont(t.text.bodySmall.font(t.fontFamily));
    m_label->setColor(t.text.bodySmall.color);
    column->addWidget(m_label);
    m_value = new ElidedLabel(value, 1, this);
    m_value->setObjectName(QStringLiteral("metric-value"));
    m_value->setFont(t.text.titleLarge.font(t.fontFamily));
    m_value->setColor(t.text.titleLarge.color);
    column->addWidget(m_value);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    if (icon) {
        row->addWidget(new IconView(*icon, 24, color, this), 0, Qt::AlignVCenter);
        // The icon's 24 pixels plus the row's 12 of spacing, so 36; without an icon this stays 0
        // in setValue's sum.
        m_iconSpace = 24 + row->spacing();
    }
    row->addLayout(column, 1);
}

void MetricTile::setValue(const QString& value) {
    m_value->setText(value);
    const QMargins margins = layout()->contentsMargins();
    // The text's real advance, rounded up (the whole-pixel advance may round it down, and the
    // label would then cut it), and the card's border on either side.
    const int text = int(std::ceil(QFontMetricsF(m_value->font()).horizontalAdvance(value)));
    // Example: a value 150.3 pixels wide rounds up to 151; with 16 + 16 margins, an icon's 36 and
    // the 2 + 1 added here it needs 222, so a 220 card grows to 222.
    const int needed = text + margins.left() + margins.right() + m_iconSpace + 2 + 1;
    setFixedWidth(std::max(m_width, needed));
}
