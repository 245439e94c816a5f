#pragma once

#include <QLayout>
#include <QList>

// The item list that the kit's own layouts share; each of them only says how the items are
// placed. Adding or taking an item invalidates the layout; the margins start at zero.
class ItemListLayout : public QLayout {
public:
    explicit ItemListLayout(QWidget* parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

protected:
    QList<QLayoutItem*> m_items;
};
