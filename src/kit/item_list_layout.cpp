/*
 * Holds the QLayoutItem list that subclasses place. The layout owns the items and deletes them
 * when it is destroyed.
 */
#include "kit/item_list_layout.h"

ItemListLayout::ItemListLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

ItemListLayout::~ItemListLayout() {
    // takeAt(0) returns nullptr once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void ItemListLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

QLayoutItem* ItemListLayout::itemAt(int index) const {
    // An index out of range returns nullptr rather than failing.
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* ItemListLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) {
        return nullptr;
    }
    invalidate();
    return m_items.takeAt(index);
}
