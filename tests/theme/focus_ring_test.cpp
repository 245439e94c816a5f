#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "support/focus_ring.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

struct Case {
    const char* name;
    std::function<QWidget*()> make;
    // The colour the ring is drawn in: the brand colour, or on a filled button its text colour.
    bool onPrimary = false;
};

// The standard controls of the kit draw a ring in the theme's colours while they hold the
// keyboard focus, in the light theme and the dark one.
TEST(FocusRing, EveryStandardControlRingsItsFocus) {
    const std::vector<Case> cases{
        {"outlined button", [] { return new QPushButton(QStringLiteral("Cancelar")); }},
        {"filled button",
         [] {
             auto* button = new QPushButton(QStringLiteral("Guardar"));
             button->setProperty("kind", QStringLiteral("filled"));
             return button;
         },
         true},
        {"subtle button",
         [] {
             auto* button = new QPushButton(QStringLiteral("Tentar novamente"));
             button->setProperty("kind", QStringLiteral("subtle"));
             return button;
         }},
        {"tool button",
         [] {
             auto* button = new QToolButton();
             button->setText(QStringLiteral("Início"));
             button->setToolButtonStyle(Qt::ToolButtonTextOnly);
             return button;
         }},
        {"check box", [] { return new QCheckBox(QStringLiteral("Activo")); }},
        {"line edit", [] { return new QLineEdit(QStringLiteral("Maputo")); }},
    };
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (brightness == Brightness::Dark ? " dark" : ""));
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            auto* elsewhere = new QLineEdit(&window);
            column->addWidget(elsewhere);
            QWidget* control = c.make();
            column->addWidget(control);
            ASSERT_TRUE(showExposed(&window, QSize(320, 160)));
            QApplication::setActiveWindow(&window);
            elsewhere->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(waitUntil([&] { return elsewhere->hasFocus(); }));
            const QImage unfocused = paintedNow(control);
            const QSize hint = control->sizeHint();
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(waitUntil([&] { return control->hasFocus(); }));
            const QImage focused = paintedNow(control);
            const ThemeTokens& t = activeTokens();
            EXPECT_GT(pixelsTowardsRing(unfocused, focused, c.onPrimary ? t.onPrimary : t.primary),
                      60);
            // The ring takes the place of padding: the control asks for no other size.
            EXPECT_EQ(control->sizeHint(), hint);
        }
    }
    applyAppTheme(appTheme(Brightness::Light));
}

} // namespace
