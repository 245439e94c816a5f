/*
 * Gives every item one common cell (widest hint, capped at the available width; tallest height, at
 * least 48) and places cells in rows of as many columns as fit, spreading each row's free width by
 * WrapAlignment. sizeFor, heightForWidth, sizeHint and setGeometry all go through buttonSize and
 * columns, so the height a layout asks for matches the rows placed.
 */
#include "kit/equal_button_group.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

EqualButtonLayout::EqualButtonLayout(WrapAlignment alignment, QWidget* parent, int spacing,
                                     int runSpacing)
    : ItemListLayout(parent), m_alignment(alignment), m_gap(spacing), m_runGap(runSpacing) {}

QSize EqualButtonLayout::buttonSize(double availableWidth) const {
    int widest = 0;
    for (QLayoutItem* item : m_items) {
        widest = std::max(widest, item->sizeHint().width());
    }
    // An infinite width, as from sizeHint and minimumSize, leaves the widest hint uncapped; a
    // finite one caps it, negative widths counting as 0.
    const int w = std::isfinite(availableWidth)
                      ? std::min(widest, static_cast<int>(std::max(0.0, availableWidth)))
                      : widest;
    int h = 48;
    for (QLayoutItem* item : m_items) {
        // Heights are asked at the capped width, so a wrapping button made narrower reports its
        // taller height.
        h = std::max(h, item->hasHeightForWidth() ? item->heightForWidth(w)
                                                  : item->sizeHint().height());
    }
    return {w, h};
}

int EqualButtonLayout::columns(double availableWidth, int buttonWidth) const {
    const int n = static_cast<int>(m_items.size());
    if (!std::isfinite(availableWidth)) {
        return std::max(n, 1);
    }
    // Width 300, button 90, gap 12: floor(312 / 102) = 3 columns. The result is kept between 1 and
    // the item count, so a button wider than the space still gets a row of its own.
    const int c = static_cast<int>(std::floor((availableWidth + m_gap) / (buttonWidth + m_gap)));
    return std::max(std::min(n, c), 1);
}

QSize EqualButtonLayout::sizeFor(double maxWidth) const {
    const int n = static_cast<int>(m_items.size());
    if (n == 0) {
        return {0, 0};
    }
    const QSize button = buttonSize(maxWidth);
    const int cols = columns(maxWidth, button.width());
    // Ceiling division: 5 items in 3 columns make 2 rows.
    const int rows = (n + cols - 1) / cols;
    return {button.width() * cols + (cols - 1) * m_gap,
            button.height() * rows + (rows - 1) * m_runGap};
}

int EqualButtonLayout::heightForWidth(int width) const {
    return sizeFor(width).height();
}

QSize EqualButtonLayout::sizeHint() const {
    // All in one row: the widest button times n.
    return sizeFor(std::numeric_limits<double>::infinity());
}

QSize EqualButtonLayout::minimumSize() const {
    if (m_items.isEmpty()) {
        return {0, 0};
    }
    const QSize button = buttonSize(std::numeric_limits<double>::infinity());
    return {button.width(), button.height()};
}

void EqualButtonLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int n = static_cast<int>(m_items.size());
    if (n == 0) {
        return;
    }
    const QSize button = buttonSize(rect.width());
    const int w = button.width(), h = button.height();
    const int cols = columns(rect.width(), w);
    const int ownWidth = rect.width();
    const bool rtl =
        parentWidget() != nullptr && parentWidget()->layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < n; ++i) {
        const int column = i % cols, row = i / cols;
        // Items in this row: cols for full rows, fewer only in the last.
        const int k = std::min(cols, n - cols * row);
        const double free = std::max(0, ownWidth - k * w - (k - 1) * m_gap);
        double leading = 0, extra = 0;
        switch (m_alignment) {
        case WrapAlignment::start:
            break;
        case WrapAlignment::end:
            leading = free;
            break;
        case WrapAlignment::center:
            leading = free / 2;
            break;
        case WrapAlignment::spaceBetween:
            // A row of one item has no gaps to widen and stays at the start.
            extra = k < 2 ? 0 : free / (k - 1);
            break;
        case WrapAlignment::spaceAround:
            leading = free / k / 2;
            extra = free / k;
            break;
        case WrapAlignment::spaceEvenly:
            leading = free / (k + 1);
            extra = free / (k + 1);
            break;
        }
        // spaceEvenly, width 400, w 100, gap 12, k 3: free 76, leading and extra 19 each, so the
        // second button's x is 19 + 1 × (100 + 12 + 19) = 150.
        double x = leading + column * (w + m_gap + extra);
        if (rtl) {
            // Right to left mirrors x within the layout's width, so column 0 sits at the right
            // edge.
            x = ownWidth - x - w;
        }
        const int y = row * (h + m_runGap);
        const QRect cell(rect.left() + static_cast<int>(std::lround(x)), rect.top() + y, w, h);
        // Tight: a button takes the common size even where its own size policy is fixed.
        if (QWidget* widget = m_items[i]->widget()) {
            widget->setGeometry(cell);
        } else {
            m_items[i]->setGeometry(cell);
        }
    }
}

EqualButtonGroup::EqualButtonGroup(WrapAlignment alignment, QWidget* parent)
    : QWidget(parent), m_layout(new EqualButtonLayout(alignment, this)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EqualButtonGroup::addButton(QWidget* button) {
    m_layout->addWidget(button);
}
