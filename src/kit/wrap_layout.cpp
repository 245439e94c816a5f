/*
 * Flows items into rows with one routine, arrange, that both measures and places. heightForWidth
 * runs it with apply false to learn the height a width needs, and setGeometry runs it with apply
 * true to position the items. sizeHint is every visible item on one row, and minimumSize is the
 * largest item; both include the margins. Empty items take no space and no spacing.
 */
#include "kit/wrap_layout.h"

#include <QWidget>

#include <algorithm>

WrapLayout::WrapLayout(QWidget* parent, int hSpacing, int vSpacing, Qt::Alignment rowAlignment)
    : ItemListLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing),
      m_rowAlignment(rowAlignment) {}

int WrapLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapLayout::sizeHint() const {
    int width = 0, height = 0, visible = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        width += item->sizeHint().width() + (visible++ > 0 ? m_hSpacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QList<QLayoutItem*>> rows(1);
    int rowWidth = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        // An item wider than the area is cut to the area's width, so it sits alone on its own row;
        // a negative area width counts as zero.
        const int w = std::min(item->sizeHint().width(), std::max(0, area.width()));
        // A row breaks only when it already holds an item, so no row is ever empty. For example,
        // with an area 200 wide, spacing 10 and widths of 90, 90 and 90, the first two fit (190),
        // and 190 + 10 + 90 = 290 starts a second row.
        if (!rows.back().isEmpty() && rowWidth + m_hSpacing + w > area.width()) {
            rows.append(QList<QLayoutItem*>());
            rowWidth = 0;
        }
        rowWidth += (rows.back().isEmpty() ? 0 : m_hSpacing) + w;
        rows.back().append(item);
    }
    int y = area.top();
    for (const QList<QLayoutItem*>& row : rows) {
        if (row.isEmpty()) {
            continue;
        }
        int used = 0, height = 0;
        for (QLayoutItem* item : row) {
            used += std::min(item->sizeHint().width(), std::max(0, area.width()));
            height = std::max(height, item->sizeHint().height());
        }
        used += m_hSpacing * static_cast<int>(row.size() - 1);
        const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
        const bool toEnd = (m_rowAlignment & Qt::AlignRight) != 0;
        // Rows start at the far edge, less their used width, when end alignment and right-to-left
        // differ. When both hold, the two cancel and the row starts at the left.
        int x = toEnd != rtl ? area.left() + area.width() - used : area.left();
        for (QLayoutItem* item : row) {
            const int w = std::min(item->sizeHint().width(), std::max(0, area.width()));
            if (apply) {
                const int spare = height - item->sizeHint().height();
                // Spare row height goes above the item: none with AlignTop, all of it with
                // AlignBottom, and otherwise half, which centres the item.
                const int top = (m_rowAlignment & Qt::AlignTop) != 0      ? 0
                                : (m_rowAlignment & Qt::AlignBottom) != 0 ? spare
                                                                          : spare / 2;
                item->setGeometry(QRect(x, y + top, w, item->sizeHint().height()));
            }
            x += w + m_hSpacing;
        }
        y += height + m_vSpacing;
    }
    // Drops the spacing added after the last row, and with no visible items leaves just the
    // margins. For example, two rows 30 high with vSpacing 10 and zero margins give y = 80 and a
    // height of 70.
    const int bottom = y == area.top() ? area.top() : y - m_vSpacing;
    return bottom - rect.top() + contentsMargins().bottom();
}
