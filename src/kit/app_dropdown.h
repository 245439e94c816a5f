#pragma once

#include "theme/icon_fonts.h"
#include "theme/theme_text.h"

#include <QColor>
#include <QComboBox>

// The one look of the system's drop-down fields and their menus.
class AppDropdown {
public:
    // The theme's body font, 14, regular, letter spacing -0.1, line height 1.3, on-surface colour.
    static TextStyle textStyle();
    // The menu background: the elevated surface of the theme in force.
    static QColor menuColor();
    static constexpr double radius = 12;
    // The open menu is at most this high.
    static constexpr int menuMaxHeight = 360;
};

// A drop-down field in the shared look: its corners, text style and menu colour, a menu at most
// 360 high and an up-and-down chevron of 16 as its button. Optionally a leading icon. The wheel
// changes its choice only while it has the keyboard focus; otherwise the wheel scrolls the form
// around it, so that scrolling past a decision never changes it.
class AppDropdownBox : public QComboBox {
    Q_OBJECT
public:
    explicit AppDropdownBox(QWidget* parent = nullptr);

    void setLeadingIcon(IconGlyph glyph, int size = 17);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showPopup() override;

private:
    void restyle();
    void fitPopupToRows();

    IconGlyph m_leading;
    int m_leadingSize = 17;
};
