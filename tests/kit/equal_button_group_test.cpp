/*
 * Checks how EqualButtonGroup gives its buttons one shared size, wraps them into rows and places
 * each row's free space by the WrapAlignment and the layout direction. Each case builds a Group of
 * SizedButtons with known hints. It then either asks the layout for a size at a width or calls
 * setGeometry on it and reads back the button geometries. In these cases the numbers come from the
 * widest hint, a height of 48 unless a hint is taller, and gaps of 12 between columns and between
 * rows.
 */
#include "kit/equal_button_group.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

// A button of a fixed preferred size.
class SizedButton : public QPushButton {
public:
    // The size is stored and reported unchanged, so every expected geometry follows only from the
    // hints passed in.
    SizedButton(int w, int h) : m_size(w, h) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

struct Group {
    explicit Group(WrapAlignment alignment, QList<QSize> sizes,
                   Qt::LayoutDirection direction = Qt::LeftToRight)
        : widget(alignment) {
        widget.setLayoutDirection(direction);
        for (const QSize& size : sizes) {
            auto* button = new SizedButton(size.width(), size.height());
            buttons.append(button);
            widget.addButton(button);
        }
    }
    // Sets the layout's geometry directly, so placement is checked at an exact width without
    // showing the widget; the default height of 400 leaves room for every row used here.
    void layOut(int width, int height = 400) {
        widget.buttonLayout()->setGeometry(QRect(0, 0, width, height));
    }
    EqualButtonGroup widget;
    QList<QPushButton*> buttons;
};

} // namespace

TEST(EqualButtonGroupTest, EqualSizesOneRowWhenTheyFit) {
    Group group(WrapAlignment::start, {{120, 30}, {80, 30}});
    // Each button takes the widest hint, 120, and the height 48: 120 + 12 + 120 = 252 fits in 300,
    // so both share one row.
    EXPECT_EQ(group.widget.buttonLayout()->sizeFor(300), QSize(252, 48));
    group.layOut(300);
    EXPECT_EQ(group.buttons[0]->geometry(), QRect(0, 0, 120, 48));
    EXPECT_EQ(group.buttons[1]->geometry(), QRect(132, 0, 120, 48));
    // A parent that forces 300 and end alignment move both 48 to the right.
    Group end(WrapAlignment::end, {{120, 30}, {80, 30}});
    end.layOut(300);
    EXPECT_EQ(end.buttons[0]->x(), 48);
    EXPECT_EQ(end.buttons[1]->x(), 180);
}

TEST(EqualButtonGroupTest, WrapsIntoRowsOfEqualWidth) {
    Group group(WrapAlignment::start, {{120, 30}, {80, 30}});
    // Two columns would need 252, more than 200, so there is one column and the height is 48 + 12
    // + 48 = 108.
    EXPECT_EQ(group.widget.buttonLayout()->columns(200, 120), 1);
    EXPECT_EQ(group.widget.buttonLayout()->sizeFor(200), QSize(120, 108));
    EXPECT_EQ(group.widget.heightForWidth(200), 108);
    group.layOut(200);
    EXPECT_EQ(group.buttons[0]->geometry(), QRect(0, 0, 120, 48));
    EXPECT_EQ(group.buttons[1]->geometry(), QRect(0, 60, 120, 48));
}

TEST(EqualButtonGroupTest, NarrowWidthNarrowsTheButtonsAndTallButtonsSetTheHeight) {
    Group group(WrapAlignment::start, {{300, 30}, {100, 60}});
    // The 300 hint is cut to the available 250, the taller hint of 60 sets the height, and the
    // second row starts at 60 + 12 = 72.
    EXPECT_EQ(group.widget.buttonLayout()->buttonSize(250), QSize(250, 60));
    group.layOut(250);
    EXPECT_EQ(group.buttons[0]->geometry(), QRect(0, 0, 250, 60));
    EXPECT_EQ(group.buttons[1]->geometry(), QRect(0, 72, 250, 60));
}

TEST(EqualButtonGroupTest, LoneButtonOfTheLastRowFollowsTheAlignment) {
    const QList<QSize> three = {{100, 30}, {100, 30}, {100, 30}};
    Group center(WrapAlignment::center, three);
    center.layOut(230); // two columns: 100 + 12 + 100 = 212, free 18 on the first row
    EXPECT_EQ(center.buttons[0]->x(), 9);
    EXPECT_EQ(center.buttons[2]->geometry(), QRect(65, 60, 100, 48));
    Group between(WrapAlignment::spaceBetween, three);
    between.layOut(230);
    // spaceBetween pushes the second button to 230 - 100 = 130, while the lone button of the last
    // row stays at 0.
    EXPECT_EQ(between.buttons[1]->x(), 130);
    EXPECT_EQ(between.buttons[2]->x(), 0);
    Group evenly(WrapAlignment::spaceEvenly, three);
    evenly.layOut(230);
    // spaceEvenly splits the free 18 into three gaps of 6: the first button is at 6 and the next
    // at 6 + 100 + 12 + 6 = 124.
    EXPECT_EQ(evenly.buttons[0]->x(), 6);
    EXPECT_EQ(evenly.buttons[1]->x(), 124);
    Group around(WrapAlignment::spaceAround, three);
    around.layOut(230);
    EXPECT_EQ(around.buttons[0]->x(), 5); // 18 / 2 / 2 = 4.5
}

TEST(EqualButtonGroupTest, RightToLeftPutsTheFirstButtonOnTheRight) {
    Group group(WrapAlignment::start, {{100, 30}, {100, 30}}, Qt::RightToLeft);
    group.layOut(300);
    // In right-to-left the first button is at 300 - 100 = 200 and the next at 200 - 12 - 100 = 88.
    EXPECT_EQ(group.buttons[0]->x(), 200);
    EXPECT_EQ(group.buttons[1]->x(), 88);
}

TEST(EqualButtonGroupTest, EmptyAndUnboundedGroups) {
    EqualButtonGroup empty;
    EXPECT_EQ(empty.buttonLayout()->sizeFor(300), QSize(0, 0));
    empty.buttonLayout()->setGeometry(QRect(0, 0, 300, 100));
    Group group(WrapAlignment::start, {{100, 30}, {100, 30}, {100, 30}});
    // The hint lays all three in one row, 3 × 100 + 2 × 12 = 324, while the minimum is a single
    // column 100 wide.
    EXPECT_EQ(group.widget.buttonLayout()->sizeHint(), QSize(324, 48));
    EXPECT_EQ(group.widget.buttonLayout()->minimumSize(), QSize(100, 48));
    // An infinite width is capped at the number of buttons, 3.
    EXPECT_EQ(group.widget.buttonLayout()->columns(std::numeric_limits<double>::infinity(), 100),
              3);
}
