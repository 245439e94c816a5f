/*
 * Paints a kit dialog's panel in one of two modes chosen at construction from windowsComposite:
 * with compositing, a shaped fill, shadow and hairline border inset by the shadow margin; without,
 * a plain rectangle with a one-pixel edge over the whole widget. In both modes a subclass's
 * paintInside runs after the fill and before the border.
 */
#include "kit/dialog_panel.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/dialog_host.h"

#include <QPainter>
#include <QVBoxLayout>

// m_plain is fixed here, so a panel keeps the mode it was built in even if the compositing answer
// changes later.
DialogPanel::DialogPanel(double radius, QColor fill, QColor border, QWidget* parent)
    : QWidget(parent), m_plain(!windowsComposite()), m_room(shadowRoom()), m_radius(radius),
      m_fill(std::move(fill)), m_border(std::move(border)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(m_room);
    outer->setSpacing(0);
    m_content = new QVBoxLayout();
    m_content->setSpacing(0);
    outer->addLayout(m_content);
}

QMargins DialogPanel::shadowRoom() {
    if (!windowsComposite()) {
        return {};
    }
    return {28, 16, 28, 44};
}

void DialogPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_plain) {
        painter.fillRect(rect(), m_fill);
        paintInside(painter);
        // A panel drawn without a border of its own still needs an edge against the page.
        const QColor edge = m_border.alpha() > 0 ? m_border : activeTokens().scheme.outlineVariant;
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        return;
    }
    // The shape is the widget less the shadow margin, so the shadow painted around it falls into
    // that margin.
    const QRectF panel = QRectF(rect().marginsRemoved(m_room)).adjusted(0.4, 0.4, -0.4, -0.4);
    const QPainterPath path = FluentTokens::shape(panel, m_radius);
    m_shadows.paintShape(painter, panel, m_radius, AppPalette::shadowStrong(activeTokens().dark));
    paintPanel(painter, path, m_fill);
    painter.save();
    painter.setClipPath(path);
    paintInside(painter);
    painter.restore();
    paintPanel(painter, path, Qt::transparent, m_border, 0.8);
}
