#pragma once

#include "kit/item_list_layout.h"

// Lays items out left to right at their preferred sizes and wraps them into further rows, with
// each row aligned to the start or the end, and its items centred on the row's height or, with
// Qt::AlignTop or Qt::AlignBottom, at its top or its bottom.
class WrapLayout : public ItemListLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr, int hSpacing = 10, int vSpacing = 10,
                        Qt::Alignment rowAlignment = Qt::AlignLeft);

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    int m_hSpacing;
    int m_vSpacing;
    Qt::Alignment m_rowAlignment;
};
