/*
 * A line edit with a leading icon and an optional trailing icon laid over its text margins. The
 * constructor creates both icon views, reserves margin so typed text stays clear of them, and
 * recolours them whenever the theme changes. resizeEvent re-centres the icons vertically after
 * every size change. While the box is read-only and onActivate is set, a left-button release
 * inside it, or Return, Enter or Space, calls onActivate instead of editing.
 */
#include "kit/icon_input.h"

#include "theme/app_theme.h"
#include "theme/theme_follow.h"
#include "kit/icon_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {
constexpr int kLeadingSize = 17;
constexpr int kEdge = 13;
} // namespace

IconInput::IconInput(IconGlyph leading, std::optional<IconGlyph> trailing, int trailingSize,
                     QWidget* parent)
    : QLineEdit(parent), m_trailingSize(trailingSize) {
    // Both icons let mouse events through, so clicks on them reach the line edit and can activate
    // it.
    m_icon = new IconView(leading, kLeadingSize, std::nullopt, this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (trailing) {
        m_trailing = new IconView(*trailing, trailingSize, std::nullopt, this);
        m_trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    followTheme(this, [this] {
        const ThemeTokens& t = activeTokens();
        m_icon->setColor(t.muted);
        if (m_trailing) {
            m_trailing->setColor(t.ink2);
        }
    });
    // The right margin exists only with a trailing icon: a trailing size of 17 reserves 27 px.
    setTextMargins(26, 0, m_trailing ? trailingSize + 10 : 0, 0);
}

void IconInput::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    // With a 36 px tall box, the 17 px icon sits at y = (36 - 17) / 2 = 9.
    m_icon->move(kEdge, (height() - kLeadingSize) / 2);
    if (m_trailing) {
        // Anchored to the right edge: in a box 200 px wide with a 17 px icon, x = 200 - 13 - 17 =
        // 170.
        m_trailing->move(width() - kEdge - m_trailingSize, (height() - m_trailingSize) / 2);
    }
}

void IconInput::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // The base handler runs first. The rect check means a press dragged out of the box and
    // released outside does not activate.
    if (isReadOnly() && onActivate && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        onActivate();
    }
}

void IconInput::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (isReadOnly() && onActivate &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // Accepting and returning keeps QLineEdit from also handling the key.
        event->accept();
        onActivate();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
