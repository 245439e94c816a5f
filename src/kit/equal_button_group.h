#pragma once

#include "kit/item_list_layout.h"

#include <QList>
#include <QSize>
#include <QWidget>

// How each row of a button group is aligned.
enum class WrapAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };

// Lays buttons out at one size (that of the largest, at least 48 high), as many side by side as
// fit, wrapping the rest into further rows aligned by `alignment`.
class EqualButtonLayout : public ItemListLayout {
public:
    explicit EqualButtonLayout(WrapAlignment alignment = WrapAlignment::start,
                               QWidget* parent = nullptr, int spacing = 12, int runSpacing = 12);

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // The common button size for an available width, and the columns that fit.
    QSize buttonSize(double availableWidth) const;
    int columns(double availableWidth, int buttonWidth) const;
    // The group's size for a maximum width (unbounded when infinite).
    QSize sizeFor(double maxWidth) const;

    WrapAlignment alignment() const { return m_alignment; }

private:
    WrapAlignment m_alignment;
    int m_gap;
    int m_runGap;
};

// The widget form: add the buttons with addButton.
class EqualButtonGroup : public QWidget {
    Q_OBJECT
public:
    explicit EqualButtonGroup(WrapAlignment alignment = WrapAlignment::start,
                              QWidget* parent = nullptr);

    void addButton(QWidget* button);
    EqualButtonLayout* buttonLayout() const { return m_layout; }

private:
    EqualButtonLayout* m_layout;
};
