#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

// The status pill's look, shared by the widget and the table cells that show a status: bold text
// in the colour, 10 by 6 of inner margin, on the colour at 10 % with fully rounded ends; a dot
// before the label when asked for.
QFont statusPillFont();
QSize statusPillSize(const QString& label, bool dot = false, const QFont& font = statusPillFont());
// Paints the pill at the left of `area`, centred vertically, at most as wide as the area (the
// label elided to fit). Returns the pill's rectangle.
QRectF paintStatusPill(QPainter& painter, const QRectF& area, const QString& label,
                       const QColor& color, bool dot = false, const QFont& font = statusPillFont());

// A pill-shaped coloured label: bold text in the colour on the colour at 10 %.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    StatusPill(QString label, QColor color, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    const QColor& color() const { return m_color; }
    // Labels read by tests and by accessibility, as a QLabel's text would be.
    QString text() const { return m_label; }
    void setColor(const QColor& color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QColor m_color;
};
