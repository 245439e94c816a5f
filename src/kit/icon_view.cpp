/*
 * A fixed square widget that paints one glyph pixmap, optionally mirrored for right-to-left
 * layouts. With no colour set, it falls back to the theme's primary colour at paint time.
 */
#include "kit/icon_view.h"

#include "theme/app_theme.h"

#include <QPainter>

IconView::IconView(IconGlyph glyph, int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_size(size), m_color(std::move(color)) {
    setFixedSize(size, size);
    // Repaints on every theme change, so the primary-colour fallback in shownColor is read again.
    connect(&currentTheme(), &Notifier::changed, this, qOverload<>(&QWidget::update));
}

void IconView::setGlyph(IconGlyph glyph) {
    m_glyph = glyph;
    update();
}

void IconView::setColor(std::optional<QColor> color) {
    m_color = std::move(color);
    update();
}

QColor IconView::shownColor() const {
    return m_color.value_or(activeTokens().primary);
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Translating by the width and then flipping x draws the glyph mirrored inside the same box.
    if (m_glyph.matchTextDirection && layoutDirection() == Qt::RightToLeft) {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawPixmap(0, 0, iconPixmap(m_glyph, m_size, shownColor(), devicePixelRatioF()));
}
