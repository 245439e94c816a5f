#include "features/auth/presentation/widgets/auth_card.h"

#include "theme/app_theme.h"
#include "theme/brand.h"
#include "features/auth/presentation/widgets/glass_surface.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <future>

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
    m_content = nullptr;
    setContent(content);
}

void AuthCard::setContent(QWidget* content) {
    if (content == nullptr || content == m_content) {
        return;
    }
    if (m_content != nullptr) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    if (content->parentWidget() != this) {
        content->setParent(this);
    }
    m_content = content;
    layout()->addWidget(content);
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

void paintAuthCardGlows(QPainter& painter, const QRectF& card) {
    const bool dark = activeTokens().dark;
    const QColor primary = brandPalette().value()->primary;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlowDisc(painter, card.topRight(), 180, 48, withOpacity(primary, dark ? 0.30 : 0.22));
    paintGlowDisc(painter, card.bottomLeft(), 200, 48, withOpacity(kIndigo, dark ? 0.26 : 0.16));
    painter.restore();
}

AuthCardFrame::AuthCardFrame(int padding, int maxCardWidth, QWidget* parent)
    : QWidget(parent), m_card(new AuthCard(nullptr, padding, 40, this)) {
    setObjectName(QStringLiteral("auth-card-frame"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->addStretch(1);
    m_row = new QHBoxLayout();
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addStretch(1);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_row->addWidget(m_card, 1000);
    m_row->addStretch(1);
    column->addLayout(m_row);
    column->addStretch(1);
    setCardWidth(maxCardWidth);
}

void AuthCardFrame::setCardWidth(std::optional<int> maxCardWidth) {
    const int room = 2 * m_card->room();
    m_card->setMaximumWidth(maxCardWidth ? *maxCardWidth + room : QWIDGETSIZE_MAX);
    // Unbounded, the card takes the whole width: the stretches beside it give way.
    m_row->setStretch(0, maxCardWidth ? 1 : 0);
    m_row->setStretch(2, maxCardWidth ? 1 : 0);
    update();
}

QScrollArea* AuthCardFrame::scrolling(AuthCardFrame* frame, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent through the palette: a style sheet of its own here would have the whole form
    // below it polished anew, which costs a good part of the sign-in page's first frame.
    for (QWidget* layer :
         {static_cast<QWidget*>(scroll), scroll->viewport(), static_cast<QWidget*>(frame)}) {
        QPalette palette = layer->palette();
        palette.setBrush(QPalette::Window, Qt::transparent);
        palette.setBrush(QPalette::Base, Qt::transparent);
        layer->setPalette(palette);
    }
    scroll->setWidget(frame);
    return scroll;
}

void AuthCardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPointF at = m_card->pos();
    paintAuthCardGlows(painter, m_card->cardRect().translated(at));
    painter.drawImage(m_card->shadowOrigin() + at, m_card->shadows());
}

namespace {

// How far the shadows reach beyond the card: the widest blur (60) and the largest offset (24).
constexpr double kShadowReach = 100;
// How far from a corner the shadows still differ from those along a straight edge: the corner's
// own reach (28 × 1.28), three times the widest blur's spread (30) and the largest offset.
constexpr double kCornerInfluence = 36 + 90 + 24;

} // namespace

// Drawn at a quarter of the resolution: they are soft, so nothing is lost, and the blur runs
// sixteen times faster.
QImage paintAuthCardShadows(QSizeF card, bool dark, const QColor& primary) {
    constexpr double scale = 0.25;
    const QRectF canvas(0, 0, card.width() + 2 * kShadowReach, card.height() + 2 * kShadowReach);
    const QRectF local(QPointF(kShadowReach, kShadowReach), card);
    const QSize small(std::max(1, int(std::ceil(canvas.width() * scale))),
                      std::max(1, int(std::ceil(canvas.height() * scale))));
    QImage total(small, QImage::Format_ARGB32_Premultiplied);
    total.fill(Qt::transparent);
    QPainter into(&total);
    ShadowSet layers = AppPalette::shadowStrong(dark);
    // The coloured shadow lies 10 inside the card's outline (a spread of -10), 24 lower.
    layers.append(Shadow{withOpacity(primary, dark ? 0.18 : 0.10), QPointF(0, 24), 60});
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const Shadow& layer = layers[i];
        const bool inset = i == layers.size() - 1;
        QImage image(small, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(layer.offset);
        painter.fillPath(inset ? FluentTokens::shape(local.adjusted(10, 10, -10, -10), 18)
                               : FluentTokens::shape(local, 28),
                         layer.color);
        painter.end();
        // A blur radius of b is a Gaussian of about b / 2.
        boxBlurImage(image, layer.blur / 2 * scale);
        into.drawImage(0, 0, image);
    }
    return total;
}

namespace {

// The side of the smallest card whose four corners are whole.
constexpr double kSliceSide = 2 * kCornerInfluence;

QString shadowLook(bool dark, const QColor& primary) {
    return QStringLiteral("%1:%2").arg(dark).arg(primary.rgba());
}

// The shadows of that smallest card for the last look asked for, kept for the process: every
// card of the same theme is composed from them.
struct ShadowSlices {
    QString look;
    std::shared_future<QImage> image;
};

ShadowSlices& shadowSlices() {
    static ShadowSlices slices;
    return slices;
}

const QImage& slicesFor(bool dark, const QColor& primary) {
    ShadowSlices& slices = shadowSlices();
    const QString look = shadowLook(dark, primary);
    if (!slices.image.valid() || slices.look != look) {
        std::promise<QImage> painted;
        painted.set_value(paintAuthCardShadows(QSizeF(kSliceSide, kSliceSide), dark, primary));
        slices.look = look;
        slices.image = painted.get_future().share();
    }
    return slices.image.get();
}

} // namespace

void preloadAuthCardShadows() {
    const bool dark = activeTokens().dark;
    const QColor primary = brandPalette().value()->primary;
    ShadowSlices& slices = shadowSlices();
    const QString look = shadowLook(dark, primary);
    if (slices.image.valid() && slices.look == look) {
        return;
    }
    slices.look = look;
    slices.image = std::async(std::launch::async, [dark, primary] {
                       return paintAuthCardShadows(QSizeF(kSliceSide, kSliceSide), dark, primary);
                   }).share();
}

QPointF AuthCard::shadowOrigin() const {
    return cardRect().topLeft() - QPointF(kShadowReach, kShadowReach);
}

const QImage& AuthCard::shadows() {
    const bool dark = activeTokens().dark;
    const QColor primary = brandPalette().value()->primary;
    const QRectF card = cardRect();
    const QString look = QStringLiteral("%1:%2").arg(dark).arg(primary.rgba());
    const QString key = QStringLiteral("%1x%2:").arg(card.width()).arg(card.height()) + look;
    if (key == m_shadowsKey) {
        return m_shadows;
    }
    m_shadowsKey = key;
    const QSize canvas =
        QSizeF(card.width() + 2 * kShadowReach, card.height() + 2 * kShadowReach).toSize();
    m_shadows = QImage(canvas, QImage::Format_ARGB32_Premultiplied);
    m_shadows.fill(Qt::transparent);
    QPainter painter(&m_shadows);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Along the straight edges the shadows do not change: one picture of a card just large enough
    // for its corners serves every size, its middle row and column stretched (nine slices).
    const double side = kSliceSide;
    if (card.width() < side || card.height() < side) {
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(canvas)),
                          paintAuthCardShadows(card.size(), dark, primary));
        return m_shadows;
    }
    if (look != m_sliceKey) {
        m_sliceKey = look;
        m_slices = slicesFor(dark, primary);
    }
    const double edge = kShadowReach + kCornerInfluence;
    const double scale = m_slices.width() / (side + 2 * kShadowReach);
    const double sourceMiddle = 1; // one column (row) of the picture's middle, stretched
    const double sourceEdge = edge * scale;
    const double xs[] = {0, sourceEdge, sourceEdge + sourceMiddle, m_slices.width() * 1.0};
    const double ys[] = {0, sourceEdge, sourceEdge + sourceMiddle, m_slices.height() * 1.0};
    const double xt[] = {0, edge, canvas.width() - edge, canvas.width() * 1.0};
    const double yt[] = {0, edge, canvas.height() - edge, canvas.height() * 1.0};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            painter.drawImage(
                QRectF(QPointF(xt[column], yt[row]), QPointF(xt[column + 1], yt[row + 1])),
                m_slices,
                QRectF(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1])));
        }
    }
    return m_shadows;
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

    const QPainterPath path = FluentTokens::shape(card, 28);

    const QColor base = t.surface;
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
