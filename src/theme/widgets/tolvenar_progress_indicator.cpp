#include "theme/widgets/tolvenar_progress_indicator.h"

#include "theme/brand.h"
#include "theme/design_tokens.h"

#include <QConicalGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <numbers>

namespace {
constexpr double sweep = 4.4; // radians of the arc
} // namespace

double arcSpinnerStroke(double size) {
    return std::clamp(size * 0.11, 2.0, 5.0);
}

void paintArcSpinner(QPainter& painter, double side, double progress, const QColor& color,
                     const QColor& track, double strokeWidth) {
    const double half = strokeWidth / 2;
    const QRectF r(half, half, side - strokeWidth, side - strokeWidth);
    if (r.width() <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, strokeWidth));
    painter.drawEllipse(r);

    const QPointF centre = r.center();
    painter.translate(centre);
    painter.rotate(progress * 360.0);
    painter.translate(-centre);

    // Qt's conical gradient runs counter-clockwise; the arc runs clockwise from angle 0. The seam
    // of the gradient is put in the middle of the gap, so neither cap crosses it.
    const double seam = sweep + (2 * std::numbers::pi - sweep) / 2;
    const double seamDegrees = seam * 180.0 / std::numbers::pi;
    QConicalGradient gradient(centre, -seamDegrees);
    const double head = (seam - sweep) / (2 * std::numbers::pi);
    const double tail = seam / (2 * std::numbers::pi);
    gradient.setColorAt(0.0, color);
    gradient.setColorAt(head, color);
    gradient.setColorAt(tail, withOpacity(color, 0));
    gradient.setColorAt(1.0, withOpacity(color, 0));
    painter.setPen(QPen(QBrush(gradient), strokeWidth, Qt::SolidLine, Qt::RoundCap));
    const int span = -static_cast<int>(std::lround(sweep * 180.0 / std::numbers::pi * 16));
    painter.drawArc(r, 0, span);
    painter.restore();
}

QVariantAnimation* arcSpinnerTurn(QObject* parent) {
    auto* turn = new QVariantAnimation(parent);
    turn->setStartValue(0.0);
    turn->setEndValue(1.0);
    turn->setDuration(900);
    turn->setLoopCount(-1);
    return turn;
}

TolvenarProgressIndicator::TolvenarProgressIndicator(int size, std::optional<double> strokeWidth,
                                                     std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_size(size), m_stroke(strokeWidth), m_color(color) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("A carregar"));
    m_animation = arcSpinnerTurn(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setProgress(value.toDouble()); });
    connect(&brandPalette(), &Notifier::changed, this, qOverload<>(&QWidget::update));
}

bool TolvenarProgressIndicator::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

// Turning only while someone can see it: a spinner is hidden (or deleted) when its work is over,
// and a hidden one holds no timer, so an idle program does not wake up for it. The events decide,
// not isVisible(): a minimised window sends its children hide events but leaves them "visible".
void TolvenarProgressIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_animation->state() == QAbstractAnimation::Paused) {
        m_animation->resume();
    } else if (m_animation->state() == QAbstractAnimation::Stopped) {
        m_animation->start();
    }
}

void TolvenarProgressIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Paused, not stopped: shown again, the arc goes on from where it stood.
    if (m_animation->state() == QAbstractAnimation::Running) {
        m_animation->pause();
    }
}

double TolvenarProgressIndicator::strokeWidth() const {
    return m_stroke.value_or(arcSpinnerStroke(m_size));
}

QColor TolvenarProgressIndicator::color() const {
    return m_color.value_or(brandPalette().value()->primary);
}

QColor TolvenarProgressIndicator::trackColor() const {
    return withOpacity(color(), 0.14);
}

void TolvenarProgressIndicator::setProgress(double progress) {
    if (progress == m_progress) {
        return;
    }
    m_progress = progress;
    update();
}

void TolvenarProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintArcSpinner(painter, m_size, m_progress, color(), trackColor(), strokeWidth());
}
