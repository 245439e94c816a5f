/*
 * Draws the "TL" monogram as a filled text path centred in a square, shrunk only when it would
 * overflow. TolvenarMark is a fixed-size square widget that paints itself through the same
 * function in its stored colour.
 */
#include "theme/widgets/tolvenar_mark.h"

#include "theme/theme_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void paintTolvenarMark(QPainter& painter, const QRectF& square, const QColor& color) {
    const QFont font = brandFont(std::nullopt, 100, 900, -9);
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("TL"));
    const QRectF bounds = path.boundingRect();
    // Nothing is drawn for an empty square or for a path with no outline.
    if (bounds.isEmpty() || square.isEmpty()) {
        return;
    }
    // Text 100 high on one line, only ever scaled down to fit.
    const double scale =
        std::min({1.0, square.width() / bounds.width(), square.height() / bounds.height()});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Move to the square's centre, scale, then shift the path's own centre onto the origin, so the
    // letters end up centred.
    painter.translate(square.center());
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    painter.fillPath(path, color);
    painter.restore();
}

TolvenarMark::TolvenarMark(int size, QColor color, QWidget* parent)
    : QWidget(parent), m_size(size), m_color(color) {
    setFixedSize(size, size);
}

void TolvenarMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTolvenarMark(painter, QRectF(rect()), m_color);
}
