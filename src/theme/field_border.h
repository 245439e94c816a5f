#pragma once

#include <QColor>
#include <QRectF>

#include <array>

class QPainter;

// The line of a border: colour and width.
struct BorderSide {
    QColor color = QColor(Qt::black);
    double width = 1.0;

    bool operator==(const BorderSide&) const = default;
};

// The outline of every input field. Unlike a plain outlined border it never leaves an opening in
// the top edge for a floating label: the outline is always closed. Immutable.
class FieldBorder {
public:
    // Radii in the order top-left, top-right, bottom-right, bottom-left.
    using Radii = std::array<double, 4>;

    FieldBorder() = default;
    FieldBorder(BorderSide side, Radii radii) : m_side(side), m_radii(radii) {}
    FieldBorder(BorderSide side, double radius)
        : m_side(side), m_radii{radius, radius, radius, radius} {}

    const BorderSide& borderSide() const { return m_side; }
    const Radii& borderRadius() const { return m_radii; }

    // Strokes the closed rounded outline of `rect`. The gap arguments of a floating label are
    // accepted and ignored.
    void paint(QPainter& painter, const QRectF& rect, double gapStart = 0, double gapExtent = 0,
               double gapPercentage = 0) const;

    bool operator==(const FieldBorder&) const = default;

private:
    BorderSide m_side;
    Radii m_radii{4, 4, 4, 4};
};
