#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// Paints the product monogram "TL" scaled down to fit `square`.
void paintTolvenarMark(QPainter& painter, const QRectF& square, const QColor& color);

// The two-letter product monogram.
class TolvenarMark : public QWidget {
    Q_OBJECT
public:
    explicit TolvenarMark(int size, QColor color = QColor::fromRgba(0xFF007AFF),
                          QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    QColor m_color;
};
