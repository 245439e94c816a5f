#pragma once

#include <QLayout>
#include <QList>
#include <QSize>
#include <QWidget>

// How each row of a button group is aligned.
enum class WrapAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };

// Lays buttons out at one size (that of the largest, at least 48 high), as many side by side as
// fit, wrapping the rest into further rows aligned by `alignment`.
class EqualButtonLayout : public QLayout {
public:
    explicit EqualButtonLayout(WrapAlignment alignment = WrapAlignment::start,
                               QWidget* parent = nullptr, int spacing = 12, int runSpacing = 12);
    ~EqualButtonLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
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
    QList<QLayoutItem*> m_items;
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
