#pragma once

#include <QStyledItemDelegate>

// Paints the rows of the stage lists: the selected case's row tinted with the primary colour
// (every cell, the actions cell too) and the status cell as a coloured pill, with a dot before
// the label on the request chips.
class CreditRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
