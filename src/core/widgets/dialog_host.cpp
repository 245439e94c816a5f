/*
 * Presents frameless modal dialogs over their host window. A KitDialog takes its parent and a
 * media size from a DialogContext. When shown, it dims the host with a Barrier, centres itself on
 * the host and fades in, and it removes the barrier when hidden. Escape and close requests are
 * swallowed unless the dialog was built to let Escape close it. presentDialog opens a dialog,
 * waits without blocking until it finishes or is destroyed, then schedules its deletion and
 * returns the result code.
 */
#include "core/widgets/dialog_host.h"

#include "app/theme/design_tokens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>

namespace {

// The dim layer over the host window while a dialog is open.
class Barrier : public QWidget {
public:
    // The barrier covers the window's rect from the start and then follows the window's resizes
    // through the event filter installed on it.
    Barrier(QWidget* window, double opacity) : QWidget(window), m_opacity(opacity) {
        setObjectName(QStringLiteral("dialog-barrier"));
        // The barrier keeps mouse events, so while it is raised, clicks land on it rather than on
        // the host widgets beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setAccessibleName(QStringLiteral("Fechar"));
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(Qt::black, m_opacity));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only resizes of the parent window matter here; passing every event on to the base class
        // lets the window still receive them.
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    double m_opacity;
};

} // namespace

// Without a widget this falls back to the application's active window, which may itself be null.
QWidget* DialogContext::window() const {
    if (m_widget) {
        return m_widget->window();
    }
    return QApplication::activeWindow();
}

// Falls back from the host window's size to the primary screen's available size, and to a fixed
// 1280×800 when there is neither.
QSize DialogContext::mediaSize() const {
    if (QWidget* host = window()) {
        return host->size();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen->availableSize();
    }
    return {1280, 800};
}

KitDialog::KitDialog(const DialogContext& context, bool escapeCloses)
    : QDialog(context.window(), Qt::Dialog | Qt::FramelessWindowHint), m_escapeCloses(escapeCloses),
      m_media(context.mediaSize()) {
    setProperty("kit", true);
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
}

// The barrier is a child of the host window, not of the dialog, so deleting the dialog alone would
// leave the window dimmed.
KitDialog::~KitDialog() {
    if (m_barrier) {
        m_barrier->deleteLater();
    }
}

// The value is stored before done() so that whoever handles finished can already read it; the
// result code is always Accepted.
void KitDialog::closeWith(QVariant value) {
    m_value = std::move(value);
    done(QDialog::Accepted);
}

// Accepting Escape here keeps QDialog from turning it into a reject.
void KitDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !m_escapeCloses) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Ignoring the close event keeps the dialog open when the window system asks it to close, so
// m_escapeCloses governs both ways out.
void KitDialog::closeEvent(QCloseEvent* event) {
    if (m_escapeCloses) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

// adjustSize runs first so width() and height() are final. For example, a 400×300 dialog over a
// host whose centre is at (960, 540) moves to (760, 390). Without a host, the position is left
// alone.
void KitDialog::centre() {
    adjustSize();
    if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr) {
        const QPoint centre = host->mapToGlobal(host->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

void KitDialog::showEvent(QShowEvent* event) {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    // At most one barrier exists per showing, because hideEvent clears the pointer; it is raised
    // so that it lies above the host's other children.
    if (host != nullptr && !m_barrier) {
        m_barrier = new Barrier(host, m_barrierOpacity);
        m_barrier->show();
        m_barrier->raise();
    }
    centre();
    QDialog::showEvent(event);
    // The route's fade: 240 ms, ease-out cubic. Headless platforms have no window opacity.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return;
    }
    // The animation is parented to the dialog and deletes itself when it stops, so nothing
    // outlives either of them.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(240);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void KitDialog::hideEvent(QHideEvent* event) {
    if (m_barrier) {
        m_barrier->deleteLater();
        // Clearing the pointer lets the next showEvent build a fresh barrier.
        m_barrier = nullptr;
    }
    QDialog::hideEvent(event);
}

// The DialogOutcome lives in the coroutine frame. Relaying destroyed as a settled(0) keeps the
// await from hanging if the dialog is deleted before it finishes, and the QPointer guard then
// skips the deleteLater.
QCoro::Task<int> presentDialog(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    auto outcome = std::make_unique<DialogOutcome>();
    QObject::connect(dialog, &QDialog::finished, outcome.get(), &DialogOutcome::settled);
    DialogOutcome* relay = outcome.get();
    QObject::connect(dialog, &QObject::destroyed, relay, [relay] { emit relay->settled(0); });
    dialog->open();
    // open() returns at once, unlike exec(), so the caller resumes only at the first settled
    // emission.
    const int result = co_await qCoro(relay, &DialogOutcome::settled);
    if (guard) {
        guard->deleteLater();
    }
    co_return result;
}
