/*
 * Paints a rounded panel inset by a fixed shadow margin: first the shadow, then the fill, then
 * whatever paintInside draws clipped to the shape, and finally a thin border. Content goes into an
 * inner layout that sits inside the same margin.
 */
#include "core/widgets/dialog_panel.h"

#include "app/theme/app_theme.h"
#include "app/theme/design_tokens.h"

#include <QPainter>
#include <QVBoxLayout>

DialogPanel::DialogPanel(double radius, QColor fill, QColor border, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_fill(std::move(fill)), m_border(std::move(border)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(shadowRoom());
    outer->setSpacing(0);
    m_content = new QVBoxLayout();
    m_content->setSpacing(0);
    outer->addLayout(m_content);
}

// The bottom margin is the largest, leaving room for a shadow that falls downward.
QMargins DialogPanel::shadowRoom() {
    return {28, 16, 28, 44};
}

void DialogPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Insetting by 0.4 keeps the 0.8-wide border stroke, which is centred on the path, inside the
    // panel rect.
    const QRectF panel = QRectF(rect().marginsRemoved(shadowRoom())).adjusted(0.4, 0.4, -0.4, -0.4);
    const QPainterPath path = FluentTokens::shape(panel, m_radius);
    m_shadows.paint(painter, path, AppPalette::shadowStrong(activeTokens().dark));
    paintPanel(painter, path, m_fill);
    painter.save();
    painter.setClipPath(path);
    paintInside(painter);
    painter.restore();
    paintPanel(painter, path, Qt::transparent, m_border, 0.8);
}
