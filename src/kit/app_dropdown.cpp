#include "kit/app_dropdown.h"

#include "theme/app_theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TextStyle AppDropdown::textStyle() {
    const ThemeTokens& t = activeTokens();
    TextStyle style;
    style.size = 14;
    style.weight = 400;
    style.letterSpacing = -0.1;
    style.height = 1.3;
    style.color = t.scheme.onSurface;
    return style;
}

QColor AppDropdown::menuColor() {
    return activeTokens().elevated;
}

AppDropdownBox::AppDropdownBox(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    // Focus by Tab and click only: a wheel passing over it neither focuses nor changes it.
    setFocusPolicy(Qt::StrongFocus);
    restyle();
    connect(&currentTheme(), &Notifier::changed, this, &AppDropdownBox::restyle);
}

void AppDropdownBox::setLeadingIcon(IconGlyph glyph, int size) {
    m_leading = glyph;
    m_leadingSize = size;
    restyle();
}

void AppDropdownBox::restyle() {
    const ThemeTokens& t = activeTokens();
    const TextStyle text = AppDropdown::textStyle();
    const int left = m_leading.isNull() ? 13 : 13 + m_leadingSize + 10;
    const int radius = static_cast<int>(AppDropdown::radius);
    const QFont font = text.font(t.fontFamily);
    if (font != this->font()) {
        setFont(font);
    }
    const QString sheet =
        QStringLiteral(
            "QComboBox { border-radius: %1px; padding-left: %2px; padding-right: 34px; color: %3; }"
            "QComboBox:focus { padding-left: %4px; padding-right: 33px; }"
            "QComboBox::drop-down { border: none; width: 32px; }"
            "QComboBox::down-arrow { image: none; width: 0; height: 0; }"
            "QComboBox QAbstractItemView { background: %5; color: %3; border: 1px solid %6; "
            "border-radius: %1px; padding: 4px; outline: none; }"
            "QComboBox QAbstractItemView::item { min-height: %7px; padding: 0 10px; "
            "border-radius: 8px; }")
            .arg(radius)
            .arg(left)
            .arg(cssColor(text.color))
            .arg(left - 1)
            .arg(cssColor(AppDropdown::menuColor()), cssColor(t.line))
            .arg(static_cast<int>(std::lround(text.size * *text.height)) + 14);
    // Setting a style sheet re-polishes the box even when the text is the same: skip it then.
    if (sheet != styleSheet()) {
        setStyleSheet(sheet);
    }
    update();
}

void AppDropdownBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
}

void AppDropdownBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        // Ignored, the event goes on to the scroll area that holds the form.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void AppDropdownBox::showPopup() {
    // The menu stops at 360 high; the rest scrolls.
    const int row = std::max(1, view()->sizeHintForRow(0));
    setMaxVisibleItems(std::max(1, (AppDropdown::menuMaxHeight - 10) / row));
    QComboBox::showPopup();
    fitPopupToRows();
}

void AppDropdownBox::fitPopupToRows() {
    // Qt sizes the menu from its own margins, not the style sheet's padding and border of the
    // list, so a short list can come out a few pixels short and scroll. A list that is meant to
    // fit whole grows the menu by what is missing.
    if (count() > maxVisibleItems()) {
        return;
    }
    QAbstractItemView* list = view();
    int rows = 0;
    for (int row = 0; row < count(); ++row) {
        rows += list->visualRect(model()->index(row, modelColumn(), rootModelIndex())).height();
    }
    // Growing can bring the menu's own scroll arrows in, which take room again: grow until the
    // rows fit (three tries at most).
    QWidget* menu = list->window();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int shortfall = rows - list->viewport()->height();
        if (shortfall <= 0) {
            break;
        }
        QRect frame = menu->geometry();
        frame.setHeight(frame.height() + shortfall);
        if (const QScreen* screen = menu->screen()) {
            const QRect room = screen->availableGeometry();
            if (frame.bottom() > room.bottom()) {
                frame.moveBottom(room.bottom());
            }
            if (frame.top() < room.top()) {
                frame.moveTop(room.top());
            }
        }
        menu->setGeometry(frame);
    }
    list->scrollToTop();
}

void AppDropdownBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    const QColor ink = isEnabled() ? t.ink2 : t.muted;
    const qreal ratio = devicePixelRatioF();
    painter.drawPixmap(
        width() - 16 - 12, (height() - 16) / 2,
        iconPixmap(fluentIcon(QStringLiteral("ChevronUpDown16Regular")), 16, ink, ratio));
    if (!m_leading.isNull()) {
        painter.drawPixmap(13, (height() - m_leadingSize) / 2,
                           iconPixmap(m_leading, m_leadingSize, t.muted, ratio));
    }
}
