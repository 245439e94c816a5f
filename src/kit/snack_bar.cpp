/*
 * Shows a short message strip over the bottom centre of a window, one at a time. showSnackBar
 * closes any strip already showing, records the new one in a process-wide guarded pointer, sizes
 * and places it, and arms a timer that closes it. The strip is a frameless tool window that takes
 * neither focus nor mouse input and deletes itself on close.
 */
#include "kit/snack_bar.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

QPointer<SnackBar>& showing() {
    // A QPointer clears itself when its strip is destroyed, so current() returns null after a
    // timed close with no further bookkeeping.
    static QPointer<SnackBar> bar;
    return bar;
}

} // namespace

SnackBar::SnackBar(QWidget* window, QString message)
    : QWidget(window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_message(std::move(message)) {
    setObjectName(QStringLiteral("snack-bar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(brandFont(activeTokens().fontFamily, 14, 500));
}

SnackBar* showSnackBar(const DialogContext& context, const QString& message, int duration) {
    SnackBar::hideCurrent();
    auto* bar = new SnackBar(context.window(), message);
    showing() = bar;
    bar->place();
    bar->show();
    bar->raise();
    QPointer<SnackBar> guard(bar);
    // With the bar as the timer's context the call is dropped if the bar is destroyed first; the
    // guard checks again when it runs.
    QTimer::singleShot(duration, bar, [guard] {
        if (guard) {
            guard->close();
        }
    });
    return bar;
}

SnackBar* SnackBar::current() {
    return showing().data();
}

void SnackBar::hideCurrent() {
    if (SnackBar* bar = showing().data()) {
        // Cleared before closing so current() already reports none.
        showing() = nullptr;
        bar->close();
    }
}

void SnackBar::place() {
    // Without a parent window the strip is placed in an 800 by 600 area at the origin.
    const QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area =
        host ? QRect(host->mapToGlobal(QPoint()), host->size()) : QRect(0, 0, 800, 600);
    // Text width plus 24 px on each side, kept between 240 and 640 and within the window less 16
    // px per side; a 100 px message gives 240, a 700 px one in a 1000 px window gives 640.
    const int width = std::clamp(fontMetrics().horizontalAdvance(m_message) + 48, 240,
                                 std::max(240, std::min(640, area.width() - 32)));
    const int lines = fontMetrics()
                          .boundingRect(QRect(0, 0, width - 48, 10000), Qt::TextWordWrap, m_message)
                          .height();
    // The wrapped text's height plus 14 px above and below, at least 48.
    const int height = std::max(48, lines + 28);
    // Centred horizontally, its bottom 16 px above the window's bottom edge.
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() - height - 16, width,
                height);
}

void SnackBar::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(FluentTokens::shape(QRectF(rect()), 12), t.snackBar);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(24, 0, -24, 0), Qt::AlignVCenter | Qt::TextWordWrap,
                     m_message);
}
