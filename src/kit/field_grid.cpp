/*
 * Lays out widgets in balanced rows that share the width evenly. balancedRows decides how many
 * items each row holds. arrange walks those rows both to measure and to place: heightForWidth
 * calls it without moving anything, and setGeometry applies it. FieldGrid wraps the layout in a
 * widget whose size policy asks for height-for-width.
 */
#include "kit/field_grid.h"

#include <algorithm>
#include <cmath>

QList<int> balancedRows(int count, int columns) {
    QList<int> rows;
    if (count <= 0) {
        return rows;
    }
    // Clamped to 1..count: 0 columns gives one item a row, and more columns than items gives a
    // single row.
    const int perRow = std::clamp(columns, 1, count);
    // Rounds up: 7 items at 3 a row need (7 + 2) / 3 = 3 rows.
    const int rowCount = (count + perRow - 1) / perRow;
    for (int i = 0; i < rowCount; ++i) {
        // Every row gets count / rowCount items, and the first count % rowCount rows get one more:
        // 7 over 3 rows is 2 each, plus one in the first row, giving [3, 2, 2].
        rows.append(count / rowCount + (i < count % rowCount ? 1 : 0));
    }
    return rows;
}

FieldGridLayout::FieldGridLayout(int columns, int spacing, int runSpacing, QWidget* parent)
    : ItemListLayout(parent), m_columns(columns), m_spacing(spacing), m_runSpacing(runSpacing) {}

void FieldGridLayout::setColumns(int columns) {
    if (columns != m_columns) {
        m_columns = columns;
        // Invalidating makes the parent ask for sizes again and lay out with the new rows.
        invalidate();
    }
}

int FieldGridLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int y = area.top();
    int next = 0;
    const QList<int> rows = balancedRows(static_cast<int>(m_items.size()), m_columns);
    for (int r = 0; r < rows.size(); ++r) {
        if (r > 0) {
            y += m_runSpacing;
        }
        const int n = rows[r];
        // Width left after the gaps, shared equally and never negative: 400 wide, 3 items, spacing
        // 12 gives (400 − 24) / 3 ≈ 125.33.
        const double share = std::max(0.0, (area.width() - (n - 1) * m_spacing) / double(n));
        int height = 0;
        for (int i = 0; i < n; ++i) {
            QLayoutItem* item = m_items[next + i];
            const int w = static_cast<int>(share);
            const int h =
                item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
            if (apply) {
                // Both edges are rounded from exact fractional positions, so widths differ by at
                // most a pixel and the last item ends on the right edge: with 125.33, item 1 spans
                // 137 to 263 and item 2 spans 275 to 400.
                const int x = area.left() + static_cast<int>(std::lround(i * (share + m_spacing)));
                const int right =
                    area.left() + static_cast<int>(std::lround(i * (share + m_spacing) + share));
                item->setGeometry(QRect(x, y, right - x, h));
            }
            // A row is as tall as its tallest item; the other items keep their own height at the
            // row's top.
            height = std::max(height, h);
        }
        next += n;
        y += height;
    }
    // Height measured from the area's top, with the vertical margins added back.
    return y - area.top() + margins.top() + margins.bottom();
}

int FieldGridLayout::heightForWidth(int width) const {
    // Only the width matters for measuring, so the height is left at zero.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FieldGridLayout::sizeHint() const {
    // As wide as the widest row of preferred sizes.
    int width = 0;
    int next = 0;
    for (int n : balancedRows(static_cast<int>(m_items.size()), m_columns)) {
        int row = (n - 1) * m_spacing;
        int widest = 0;
        for (int i = 0; i < n; ++i) {
            widest = std::max(widest, m_items[next + i]->sizeHint().width());
        }
        // The shares are equal, so a row's preferred width lets every item be as wide as its
        // widest item.
        row += widest * n;
        width = std::max(width, row);
        next += n;
    }
    const QMargins margins = contentsMargins();
    width += margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize FieldGridLayout::minimumSize() const {
    int width = 0;
    int next = 0;
    for (int n : balancedRows(static_cast<int>(m_items.size()), m_columns)) {
        int row = (n - 1) * m_spacing;
        for (int i = 0; i < n; ++i) {
            row += m_items[next + i]->minimumSize().width();
        }
        width = std::max(width, row);
        next += n;
    }
    const QMargins margins = contentsMargins();
    // Height is reported through heightForWidth, so the minimum asks for none.
    return {width + margins.left() + margins.right(), 0};
}

void FieldGridLayout::setGeometry(const QRect& rect) {
    // The base class records the rect before the items are placed in it.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

FieldGrid::FieldGrid(const QList<QWidget*>& children, int columns, int spacing, int runSpacing,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("field-grid"));
    m_layout = new FieldGridLayout(columns, spacing, runSpacing, this);
    for (QWidget* child : children) {
        m_layout->addWidget(child);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}
