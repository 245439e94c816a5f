#include "theme/app_theme.h"
#include "kit/app_dropdown.h"
#include "support/qt_printers.h"
#include "support/typing.h"
#include "support/wheel.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A form taller than its scroll area: a text field, then a drop-down, then more form below.
struct ScrolledForm {
    ScrolledForm() {
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        notes = new QLineEdit(body);
        column->addWidget(notes);
        decision = new AppDropdownBox(body);
        decision->addItems({QStringLiteral("Autorizar"), QStringLiteral("Devolver para correcção"),
                            QStringLiteral("Recusar")});
        column->addWidget(decision);
        column->addSpacing(2000);
        area.setWidget(body);
        area.setWidgetResizable(true);
    }
    QScrollArea area;
    QLineEdit* notes;
    AppDropdownBox* decision;
};

} // namespace

TEST(AppDropdownBox, TheWheelScrollsTheFormUnlessTheDropDownHasTheFocus) {
    ScrolledForm form;
    ASSERT_TRUE(showExposed(&form.area, QSize(400, 300)));
    ASSERT_TRUE(clickToFocus(form.notes));
    QScrollBar* scroll = form.area.verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);

    // A notch towards the user over the unfocused drop-down scrolls the form down and leaves
    // the choice as it was; the drop-down does not take the focus either.
    rollWheel(form.decision, -1);
    EXPECT_EQ(form.decision->currentText(), QStringLiteral("Autorizar"));
    EXPECT_GT(scroll->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), form.notes);
    const int scrolled = scroll->value();

    // Reached by Tab, the drop-down takes the wheel itself and the form stays put.
    scroll->setValue(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.decision);
    rollWheel(form.decision, -1);
    EXPECT_EQ(form.decision->currentText(), QStringLiteral("Devolver para correcção"));
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_GT(scrolled, 0);
}

TEST(AppDropdownBox, ItsOpenMenuShowsEveryChoiceOfAShortList) {
    // The menu's rows are taller than Qt's own guess and the menu has padding: a short list
    // must still fit whole, whichever choice is current when it opens.
    applyAppTheme(appTheme(Brightness::Light));
    for (int current : {0, 1, 2}) {
        SCOPED_TRACE(current);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* theme = new AppDropdownBox(&window);
        theme->addItems(
            {QStringLiteral("Claro"), QStringLiteral("Escuro"), QStringLiteral("Sistema")});
        theme->setCurrentIndex(current);
        column->addWidget(theme);
        ASSERT_TRUE(showExposed(&window, QSize(400, 300)));
        theme->setFocus();
        QTest::keyClick(theme, Qt::Key_F4);
        QAbstractItemView* list = theme->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
        const QRect viewport = list->viewport()->rect();
        for (int row = 0; row < theme->count(); ++row) {
            const QRect item = list->visualRect(theme->model()->index(row, 0));
            EXPECT_TRUE(item.top() >= 0 && item.bottom() <= viewport.bottom())
                << "row " << row << " at " << item.y() << "+" << item.height() << " in "
                << viewport.height();
        }
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
        theme->hidePopup();
    }
}
