/*
 * Floats a help card over the bottom-right corner of its parent and folds it into a small square
 * handle and back. The card and the handle are both children of the bubble, and each has its own
 * opacity effect. setExpanded shows both, lets place size the bubble to hold both, and restarts a
 * single animation. crossFade turns the animation's 0→1 value into the incoming widget's opacity
 * and its complement into the outgoing widget's opacity. When the animation finishes, the outgoing
 * widget is hidden and place shrinks the bubble to the widget that is left. place is the only code
 * that sizes or moves anything; it runs on construction, on parent resizes, on card layout
 * requests and on every fold change.
 */
#include "features/help/presentation/help_bubble.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "kit/kit_text.h"
#include "features/help/presentation/help_centre.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// This is the side of the square handle, used both as the handle's fixed size and as the space
// place reserves for it.
constexpr int kHandleSize = 48;

// The cubic curve (0.22, 1.0, 0.36, 1.0): a quick start that settles softly.
QEasingCurve settleCurve() {
    // Both control points sit at y = 1, so the value climbs early. At about a third of the
    // duration (x ≈ 0.34) the value is already about 0.88, so most of the fade is done well before
    // the 320 ms end.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 1.0), QPointF(0.36, 1.0), QPointF(1.0, 1.0));
    return curve;
}

// The raised card: corner radius 20 and a thin outline, in the elevated surface colour.
class BubbleCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Like the handle's paintEvent below, this reads activeTokens() at paint time, so a repaint
    // alone picks up a new theme.
    void paintEvent(QPaintEvent*) override {
        const ThemeTokens& t = activeTokens();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The rectangle is inset by half a pixel so the thin outline falls on pixel centres and is
        // not clipped at the widget edge.
        const QPainterPath shape =
            FluentTokens::shape(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20);
        paintPanel(painter, shape, t.elevated, withOpacity(t.scheme.outlineVariant, 0.9));
    }
};

// The folded bubble: a square in the primary colour with the help icon.
class BubbleHandle : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeTokens& t = activeTokens();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = t.primary;
        // Pressed takes precedence over hover. Either state lays onPrimary over the primary fill
        // at that state's strength.
        if (isDown()) {
            fill = overlaid(fill, t.onPrimary, ThemeTokens::State::Pressed);
        } else if (underMouse()) {
            fill = overlaid(fill, t.onPrimary, ThemeTokens::State::Hovered);
        }
        painter.fillPath(FluentTokens::shape(QRectF(rect()), 14), fill);
        // The 18 px icon is centred; in the 48 px square it is drawn at (15, 15).
        const int icon = 18;
        painter.drawPixmap(QPointF((width() - icon) / 2.0, (height() - icon) / 2.0),
                           iconPixmap(fluentIcon(QStringLiteral("QuestionCircle24Regular")), icon,
                                      t.onPrimary, devicePixelRatioF()));
    }
};

} // namespace

HelpBubble::HelpBubble(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("help-bubble"));
    // The bubble's own rectangle can be larger than the visible child, for example while it holds
    // both during a fade. A translucent background keeps the uncovered part from painting over the
    // shell.
    setAttribute(Qt::WA_TranslucentBackground);
    const ThemeTokens& t = activeTokens();

    m_card = new BubbleCard(this);
    m_card->setObjectName(QStringLiteral("help-bubble-card"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(m_card);
    top->addWidget(icon);
    top->addStretch(1);
    auto* fold = new QToolButton(m_card);
    fold->setObjectName(QStringLiteral("help-bubble-fold"));
    fold->setToolTip(QStringLiteral("Recolher"));
    fold->setIconSize(QSize(16, 16));
    fold->setCursor(Qt::PointingHandCursor);
    top->addWidget(fold);
    column->addLayout(top);
    QLabel* title = kitLabel(QStringLiteral("Precisa de ajuda?"), t.text.titleSmall.size, 700,
                             t.ink, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, m_card);
    column->addWidget(title);
    QLabel* text = kitLabel(QStringLiteral("Conheça cada etapa da sua operação de crédito."), 12,
                            400, t.ink2, Qt::AlignLeft | Qt::AlignTop, std::nullopt, m_card);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* faq = new QPushButton(QStringLiteral("Consultar FAQ"), m_card);
    faq->setObjectName(QStringLiteral("help-bubble-faq"));
    faq->setProperty("kind", QStringLiteral("filled"));
    faq->setCursor(Qt::PointingHandCursor);
    faq->setAutoDefault(false);
    // The font size is set directly on this button, which overrides any size the button's own
    // style would otherwise give it.
    faq->setStyleSheet(QStringLiteral("font-size: 12px;"));
    column->addWidget(faq);

    auto* handle = new BubbleHandle(this);
    handle->setObjectName(QStringLiteral("help-bubble-handle"));
    handle->setToolTip(QStringLiteral("Abrir a ajuda"));
    handle->setCursor(Qt::PointingHandCursor);
    handle->setFixedSize(kHandleSize, kHandleSize);
    // WA_Hover makes Qt repaint on mouse enter and leave, which is what lets the underMouse()
    // branch in paintEvent show the hover tint.
    handle->setAttribute(Qt::WA_Hover);
    m_handle = handle;
    // The bubble starts expanded (m_expanded is true), so the handle starts hidden and at opacity
    // 0 while the card is at opacity 1. These start values must agree with m_expanded, or the
    // first fold would jump.
    m_handle->hide();

    m_cardFade = new QGraphicsOpacityEffect(m_card);
    m_cardFade->setOpacity(1.0);
    // setGraphicsEffect takes ownership of the effect.
    m_card->setGraphicsEffect(m_cardFade);
    m_handleFade = new QGraphicsOpacityEffect(m_handle);
    m_handleFade->setOpacity(0.0);
    m_handle->setGraphicsEffect(m_handleFade);

    // The animated value is plain progress from 0 to 1. crossFade decides which widget it fades
    // in, based on m_expanded at each frame.
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(settleCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { crossFade(value.toDouble()); });
    // The last frame is forced to exactly 1.0 before hiding. Then the outgoing widget is hidden
    // (the handle when expanded, the card when folded), and place shrinks the bubble to the one
    // that remains.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        crossFade(1.0);
        (m_expanded ? m_handle : m_card)->hide();
        place();
    });

    connect(fold, &QToolButton::clicked, this, [this] { setExpanded(false); });
    connect(handle, &QToolButton::clicked, this, [this] { setExpanded(true); });
    // The dialog context is built from the bubble itself, and the resulting task is passed to
    // detached under the label "help centre".
    connect(faq, &QPushButton::clicked, this, [this] {
        detached(showHelpCenter(DialogContext(this)), QStringLiteral("help centre"));
    });

    // This sets the header icon, the fold chevron and both label colours from the current tokens.
    // It also repaints the card and the handle, whose paint code reads the tokens directly.
    followTheme(this, [this, icon, fold, title, text] {
        const ThemeTokens& tokens = activeTokens();
        icon->setPixmap(iconPixmap(fluentIcon(QStringLiteral("QuestionCircle24Regular")), 22,
                                   tokens.primary, devicePixelRatioF()));
        fold->setIcon(iconOf(fluentIcon(QStringLiteral("ChevronDown20Regular")), tokens.ink2, 16));
        setLabelColor(title, tokens.ink);
        setLabelColor(text, tokens.ink2);
        m_card->update();
        m_handle->update();
    });

    // The parent is dereferenced here, so it must not be null. The filter watches the parent for
    // resizes and added children, and the card for layout requests.
    parent->installEventFilter(this);
    m_card->installEventFilter(this);
    // The bubble is placed first, then raised above its siblings, and only then shown, so it never
    // appears at a default position.
    place();
    raise();
    show();
}

void HelpBubble::setExpanded(bool expanded) {
    // A repeated call with the current state returns before touching the animation, so a second
    // click does not restart the fade.
    if (expanded == m_expanded) {
        return;
    }
    m_expanded = expanded;
    // Both widgets must be visible before place runs, so the bubble is sized to contain both while
    // they cross-fade.
    m_card->show();
    m_handle->show();
    place();
    // stop followed by start restarts from 0 even if a previous fade is still running. The newly
    // incoming widget therefore begins again at opacity 0.
    m_animation->stop();
    m_animation->start();
}

void HelpBubble::crossFade(double progress) {
    // The value is clamped so opacities stay within 0 to 1. For example, progress 0.3 gives the
    // incoming widget 0.3 and the outgoing widget 0.7.
    const double incoming = std::clamp(progress, 0.0, 1.0);
    (m_expanded ? m_cardFade : m_handleFade)->setOpacity(incoming);
    (m_expanded ? m_handleFade : m_cardFade)->setOpacity(1.0 - incoming);
}

bool HelpBubble::eventFilter(QObject* watched, QEvent* event) {
    // A LayoutRequest arrives before the layout has recomputed its size hints. Queuing place lets
    // the measurement run after the event has been handled.
    if (watched == m_card && event->type() == QEvent::LayoutRequest) {
        // The card's height follows its texts and the style: measure again once they settle.
        QMetaObject::invokeMethod(this, &HelpBubble::place, Qt::QueuedConnection);
    }
    // On a resize, place keeps the bubble 20 px from the right and bottom edges. On ChildAdded,
    // raise keeps children the parent gains later from covering the bubble.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            place();
        } else if (event->type() == QEvent::ChildAdded) {
            // Whatever the shell adds later stays under the bubble.
            raise();
        }
    }
    // Events are only observed here, never consumed, so the watched widgets still receive all of
    // them.
    return QWidget::eventFilter(watched, event);
}

void HelpBubble::place() {
    QWidget* host = parentWidget();
    if (host == nullptr) {
        return;
    }
    // The width is 300 px at most, and it never exceeds the host width minus both edges. For a
    // 1000 px host it is 300; for a 200 px host it is 160; below 40 px it is 0.
    const int cardWidth = std::max(0, std::min(kMaxCardWidth, host->width() - 2 * kEdge));
    // The card and its children are polished first, so style-sheet fonts and margins apply before
    // heightForWidth measures. Without this, the first measurement could use unstyled sizes.
    m_card->ensurePolished();
    for (QWidget* child : m_card->findChildren<QWidget*>()) {
        child->ensurePolished();
    }
    m_card->setFixedWidth(cardWidth);
    // heightForWidth returns a non-positive value when the layout's height does not depend on
    // width; in that case sizeHint's height is used.
    const QSize card(cardWidth, m_card->heightForWidth(cardWidth) > 0
                                    ? m_card->heightForWidth(cardWidth)
                                    : m_card->sizeHint().height());
    const QSize handle(kHandleSize, kHandleSize);
    // isHidden reflects explicit show and hide calls even before the parent is visible, which is
    // the state setExpanded and the finished handler change.
    const bool both = !m_card->isHidden() && !m_handle->isHidden();
    // While both are shown the bubble takes their union. For example, a 300×180 card and the 48×48
    // handle give 300×180; once folded, the bubble is 48×48.
    const QSize size = both ? card.expandedTo(handle) : (m_expanded ? card : handle);
    resize(size);
    // For a 1000×700 host and a 300×180 bubble, this moves the bubble to (680, 500).
    move(host->width() - kEdge - size.width(), host->height() - kEdge - size.height());
    // Both children sit in the bottom-right corner of the bubble.
    m_card->setGeometry(size.width() - card.width(), size.height() - card.height(), card.width(),
                        card.height());
    m_handle->setGeometry(size.width() - kHandleSize, size.height() - kHandleSize, kHandleSize,
                          kHandleSize);
}
