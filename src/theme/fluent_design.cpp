/*
 * Derives the accent theme data and provides two themed widgets. fluentTheme builds seven accent
 * shades by changing only the accent's HSL lightness. FluentSurface lays one child out inside its
 * padding plus room for a shadow, and paints shadow, fill and outline through a LayerCache. On
 * hover it animates its lift from 0 to 1 to cross-fade a soft shadow into a strong one.
 * FluentActionButton colours its icon by kind and recolours it when the theme changes.
 */
#include "theme/fluent_design.h"

#include "theme/design_tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

QEasingCurve fluentCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) and has control points (0.22, 1) and (0.36, 1), so most of the
    // progress comes early and the motion eases into its end.
    curve.addCubicBezierSegment(QPointF(0.22, 1.0), QPointF(0.36, 1.0), QPointF(1.0, 1.0));
    return curve;
}

FluentThemeData fluentTheme(Brightness brightness, const QColor& accent) {
    FluentThemeData data;
    data.brightness = brightness;
    // A shade keeps the accent's hue, saturation and alpha and sets its lightness; every lightness
    // used below lies inside the 0.08 to 0.92 clamp, and "normal" is the accent itself.
    const auto shade = [&accent](double lightness) {
        float h = 0, s = 0, l = 0, a = 0;
        accent.getHslF(&h, &s, &l, &a);
        return QColor::fromHslF(h, s, static_cast<float>(std::clamp(lightness, 0.08, 0.92)), a);
    };
    data.accent = {
        {QStringLiteral("darkest"), shade(0.18)}, {QStringLiteral("darker"), shade(0.28)},
        {QStringLiteral("dark"), shade(0.38)},    {QStringLiteral("normal"), accent},
        {QStringLiteral("light"), shade(0.62)},   {QStringLiteral("lighter"), shade(0.72)},
        {QStringLiteral("lightest"), shade(0.82)}};
    data.fontFamily = resolveFontFamily(brandVisuals().value()->fontFamily);
    const bool dark = brightness == Brightness::Dark;
    data.primaryText = dark ? QColor(Qt::white) : QColor::fromRgba(0xE4000000);
    data.curve = fluentCurve();
    data.durationMs = 320;
    data.iconSize = 18;
    data.iconColor = dark ? QColor(Qt::white) : QColor(Qt::black);
    return data;
}

FluentSurface::FluentSurface(QWidget* child, int padding, QWidget* parent)
    : QWidget(parent), m_padding(padding) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The layout must exist before applyMargins and setChild, which both reach it through
    // layout().
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    connect(&currentTheme(), &Notifier::changed, this, qOverload<>(&QWidget::update));
    applyMargins();
    setChild(child);
}

void FluentSurface::setChild(QWidget* child) {
    // A replaced child is taken out of the layout and deleted later by the event loop; passing
    // nullptr only removes it.
    if (m_child != nullptr) {
        layout()->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child;
    if (child != nullptr) {
        layout()->addWidget(child);
    }
}

namespace {
// Room around the card for its shadow to fall into.
constexpr QMargins shadowRoom(6, 4, 6, 10);
} // namespace

void FluentSurface::applyMargins() {
    const int p = m_padding;
    layout()->setContentsMargins(p + shadowRoom.left(), p + shadowRoom.top(),
                                 p + shadowRoom.right(), p + shadowRoom.bottom());
}

void FluentSurface::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    // The outline goes from 65 % opacity at rest to fully opaque when lifted; a lift of 0.5 gives
    // 0.825.
    const QColor outline = withOpacity(t.scheme.outlineVariant, 0.65 + 0.35 * m_lift);
    // The key holds every value the drawing reads, so the cached layer is reused at rest and
    // redrawn on each frame while the lift animates.
    m_layer.paint(painter, size(), {m_lift, t.dark, t.surface, outline}, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF panel =
            QRectF(rect().marginsRemoved(shadowRoom)).adjusted(0.5, 0.5, -0.5, -0.5);
        // The shadows cross-fade: at lift 0.3 the soft one is painted at 0.7 and the strong one at
        // 0.3, and at 0 or 1 only one is painted. Each has its own ShadowCache, so neither
        // rebuilds the other's image.
        if (m_lift < 1) {
            p.setOpacity(1 - m_lift);
            m_shadows.paintShape(p, panel, 18, AppPalette::shadow(t.dark));
        }
        if (m_lift > 0) {
            p.setOpacity(m_lift);
            m_strongShadows.paintShape(p, panel, 18, AppPalette::shadowStrong(t.dark));
        }
        p.setOpacity(1);
        paintPanel(p, FluentTokens::shape(panel, 18), t.surface, outline, 0.8);
    });
}

void FluentSurface::setHoverLift(bool lift) {
    m_hoverLift = lift;
    setAttribute(Qt::WA_Hover, lift);
}

void FluentSurface::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (m_hoverLift) {
        m_hovered = true;
        liftTo(1);
    }
}

void FluentSurface::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_hoverLift) {
        m_hovered = false;
        liftTo(0);
    }
}

void FluentSurface::liftTo(double target) {
    if (m_liftAnimation == nullptr) {
        m_liftAnimation = new QVariantAnimation(this);
        m_liftAnimation->setDuration(200);
        m_liftAnimation->setEasingCurve(fluentCurve());
        connect(m_liftAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) {
                    m_lift = value.toDouble();
                    update();
                });
    }
    // Restarting from the current lift lets a reversal continue from where the card is: leaving at
    // 0.6 animates from 0.6 to 0 over the full 200 ms.
    m_liftAnimation->stop();
    m_liftAnimation->setStartValue(m_lift);
    m_liftAnimation->setEndValue(target);
    m_liftAnimation->start();
}

QString toString(FluentActionKind kind) {
    switch (kind) {
    case FluentActionKind::filled:
        return QStringLiteral("FluentActionKind.filled");
    case FluentActionKind::outlined:
        return QStringLiteral("FluentActionKind.outlined");
    case FluentActionKind::subtle:
        return QStringLiteral("FluentActionKind.subtle");
    }
    return {};
}

FluentActionButton::FluentActionButton(const QString& label, std::function<void()> onPressed,
                                       IconGlyph icon, FluentActionKind kind, QWidget* parent)
    : QPushButton(label, parent), m_icon(icon), m_kind(kind) {
    setProperty("kind", kind == FluentActionKind::filled   ? "filled"
                        : kind == FluentActionKind::subtle ? "subtle"
                                                           : "outlined");
    setCursor(Qt::PointingHandCursor);
    if (onPressed) {
        connect(this, &QPushButton::clicked, this, [action = std::move(onPressed)] { action(); });
    }
    connect(&currentTheme(), &Notifier::changed, this, &FluentActionButton::refreshIcon);
    refreshIcon();
}

void FluentActionButton::refreshIcon() {
    const ThemeTokens& t = activeTokens();
    const QColor color = m_kind == FluentActionKind::filled   ? t.onPrimary
                         : m_kind == FluentActionKind::subtle ? t.accentText
                                                              : (t.dark ? t.ink : t.primary);
    // iconOf shares one icon per glyph, colour and size, so refreshing on each theme change reuses
    // icons already made.
    setIcon(iconOf(m_icon, color, 18));
    setIconSize(QSize(18, 18));
}
