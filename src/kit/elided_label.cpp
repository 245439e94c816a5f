/*
 * Wraps the text at a width into at most m_maxLines lines and paints them one line spacing apart
 * from the top. linesFor is the only line breaker: heightForWidth counts its lines and paintEvent
 * draws them, so the height a layout reserves matches what is drawn at that width.
 */
#include "kit/elided_label.h"

#include "theme/theme_follow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

ElidedLabel::ElidedLabel(QString text, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_maxLines(std::max(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color) {
    followTextColor(this, color, [](QWidget* widget, const QColor& shown) {
        auto* label = static_cast<ElidedLabel*>(widget);
        label->m_color = shown;
        label->update();
    });
}

QStringList ElidedLabel::linesFor(int width) const {
    QStringList lines;
    // A zero or negative width gives no lines; heightForWidth still reserves one line's height.
    if (width <= 0) {
        return lines;
    }
    const QFontMetrics metrics(font());
    QTextLayout layout(m_text, font());
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // With m_maxLines 2, the first line is the layout's own break; the second takes all text
        // from its start, whitespace collapsed, and is elided to the width.
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut with an ellipsis.
            lines << metrics.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight,
                                        width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ElidedLabel::heightForWidth(int width) const {
    const qsizetype count = std::max<qsizetype>(1, linesFor(width).size());
    return static_cast<int>(count) * QFontMetrics(font()).lineSpacing();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // The hint is the whole text on one line, capped at 400 pixels wide; actual height comes from
    // heightForWidth.
    return {std::min(metrics.horizontalAdvance(m_text), 400), metrics.lineSpacing()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).lineSpacing()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const int step = QFontMetrics(font()).lineSpacing();
    int y = 0;
    for (const QString& line : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += step;
    }
}
