#pragma once

#include "kit/item_list_layout.h"

#include <QList>
#include <QWidget>

// Row sizes for `count` items in at most `columns` a row, as even as possible with the longer
// rows first: (5, 3) gives [3, 2], (7, 3) [3, 2, 2], (3, 0) [1, 1, 1]; no rows for no items.
QList<int> balancedRows(int count, int columns);

// Places its items in balanced rows: equal shares of the width, `spacing` apart, tops aligned,
// rows `runSpacing` apart. As tall as its rows, as wide as it is given.
class FieldGridLayout : public ItemListLayout {
public:
    FieldGridLayout(int columns, int spacing, int runSpacing, QWidget* parent = nullptr);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    int columns() const { return m_columns; }
    void setColumns(int columns);

private:
    int arrange(const QRect& rect, bool apply) const;

    int m_columns;
    int m_spacing;
    int m_runSpacing;
};

// The widget form of the grid.
class FieldGrid : public QWidget {
    Q_OBJECT
public:
    FieldGrid(const QList<QWidget*>& children, int columns, int spacing, int runSpacing,
              QWidget* parent = nullptr);

    FieldGridLayout* grid() const { return m_layout; }
    void setColumns(int columns) { m_layout->setColumns(columns); }

private:
    FieldGridLayout* m_layout;
};
