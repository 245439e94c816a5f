#include "features/auth/presentation/widgets/auth_card.h"

#include "app/theme/app_theme.h"
#include "app/theme/brand.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

const QColor kIndigo = QColor::fromRgba(0xFF5856D6);

// A disc of `color` `diameter` across, softened by `blur` on its edge.
void paintGlowDisc(QPainter& painter, const QPointF& centre, double diameter, double blur,
                   const QColor& color) {
    const double reach = diameter / 2 + blur;
    QRadialGradient gradient(centre, reach);
    const double core = std::max(0.0, (diameter / 2 - blur) / reach);
    gradient.setColorAt(0, color);
    gradient.setColorAt(core, color);
    gradient.setColorAt(1, withOpacity(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, reach, reach);
}

} // namespace

AuthCard::AuthCard(QWidget* content, int padding, int room, QWidget* parent)
    : QWidget(parent), m_content(content), m_room(room), m_padding(padding) {
    setObjectName(QStringLiteral("auth-card"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(room + padding, room + padding, room + padding, room + padding);
    layout->setSpacing(0);
    if (content != nullptr) {
        content->setParent(this);
        layout->addWidget(content);
    }
}

void AuthCard::setRoom(int room) {
    m_room = room;
    const int margin = room + m_padding;
    layout()->setContentsMargins(margin, margin, margin, margin);
    update();
}

QRectF AuthCard::cardRect() const {
    return QRectF(rect()).adjusted(m_room, m_room, -m_room, -m_room);
}

void AuthCard::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    const bool dark = t.dark;
    const QColor primary = brandPalette().value()->primary;
    const QRectF card = cardRect();
    if (card.width() <= 0 || card.height() <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The discs behind the card, centred on its top-right and bottom-left corners.
    paintGlowDisc(painter, card.topRight(), 180, 48, withOpacity(primary, dark ? 0.30 : 0.22));
    paintGlowDisc(painter, card.bottomLeft(), 200, 48, withOpacity(kIndigo, dark ? 0.26 : 0.16));

    const QPainterPath path = FluentTokens::shape(card, 28);
    m_shadows.paint(painter, path, AppPalette::shadowStrong(dark));
    // The coloured shadow: 10 inside the card's outline, 24 lower, blurred by 60.
    const QPainterPath inner = FluentTokens::shape(card.adjusted(10, 10, -10, -10), 18);
    m_glow.paint(painter, inner,
                 {Shadow{withOpacity(primary, dark ? 0.18 : 0.10), QPointF(0, 24), 60}});

    const QColor base = dark ? QColor::fromRgba(0xFF1C1C1E) : QColor(Qt::white);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, blend(base, primary, dark ? 0.18 : 0.11));
    fill.setColorAt(0.45, base);
    fill.setColorAt(1, blend(base, kIndigo, dark ? 0.12 : 0.07));
    painter.fillPath(path, fill);
    const QColor border =
        dark ? withOpacity(Qt::white, 0.08) : withOpacity(t.scheme.outlineVariant, 0.7);
    paintPanel(painter, path, Qt::transparent, border, 0.8);

    // The highlight along the top edge, 40 in from either side.
    const double y = card.top() + 0.5;
    QLinearGradient highlight(card.left() + 40, y, card.right() - 40, y);
    const QColor white = withOpacity(Qt::white, dark ? 0.22 : 0.90);
    highlight.setColorAt(0, withOpacity(Qt::white, 0));
    highlight.setColorAt(0.5, white);
    highlight.setColorAt(1, withOpacity(Qt::white, 0));
    painter.setPen(QPen(QBrush(highlight), 1));
    painter.drawLine(QPointF(card.left() + 40, y), QPointF(card.right() - 40, y));
}
