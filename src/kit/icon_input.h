#pragma once

#include "theme/icon_fonts.h"

#include <QLineEdit>

#include <functional>
#include <optional>

class IconView;

// A text input with a leading icon and, optionally, a trailing one (a chevron, a search glyph),
// drawn over its margins in the theme's muted colours. Read-only, it is a chooser's box: a click,
// Enter or Space calls `onActivate`.
class IconInput : public QLineEdit {
public:
    IconInput(IconGlyph leading, std::optional<IconGlyph> trailing = std::nullopt,
              int trailingSize = 17, QWidget* parent = nullptr);

    std::function<void()> onActivate;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    IconView* m_icon = nullptr;
    IconView* m_trailing = nullptr;
    int m_trailingSize;
};
