#include "kit/dialog_host.h"

#include "theme/design_tokens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLibrary>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>

#include <cstdlib>

#if defined(Q_OS_LINUX) && QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define TOLVENAR_ASK_XCB 1
#endif

namespace {

#ifdef TOLVENAR_ASK_XCB
// Whether a compositing manager owns the _NET_WM_CM_S<screen> selection of the display Qt is
// connected to. libxcb is already in the process (Qt's xcb plugin uses it); it is looked up at
// run time so that the library does not link it. Nothing known: true, as before.
bool xcbCompositorRuns() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return true;
    }
    using InternAtom =
        xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
    using InternAtomReply =
        xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t,
                                     xcb_generic_error_t**);
    using SelectionOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t*, xcb_atom_t);
    using SelectionOwnerReply =
        xcb_get_selection_owner_reply_t* (*)(xcb_connection_t*, xcb_get_selection_owner_cookie_t,
                                             xcb_generic_error_t**);
    static QLibrary library(QStringLiteral("xcb"), 1);
    static const auto internAtom = reinterpret_cast<InternAtom>(library.resolve("xcb_intern_atom"));
    static const auto internAtomReply =
        reinterpret_cast<InternAtomReply>(library.resolve("xcb_intern_atom_reply"));
    static const auto selectionOwner =
        reinterpret_cast<SelectionOwner>(library.resolve("xcb_get_selection_owner"));
    static const auto selectionOwnerReply =
        reinterpret_cast<SelectionOwnerReply>(library.resolve("xcb_get_selection_owner_reply"));
    if (!internAtom || !internAtomReply || !selectionOwner || !selectionOwnerReply) {
        return true;
    }
    // The screen number of DISPLAY ("host:display.screen"), 0 when it names none.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    const int screen = dot < 0 ? 0 : std::atoi(display.constData() + dot + 1);
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);

    xcb_intern_atom_reply_t* atom = internAtomReply(
        connection, internAtom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (atom == nullptr) {
        return true;
    }
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) {
        // Nobody ever asked for the name: no compositor has run on this display.
        return false;
    }
    xcb_get_selection_owner_reply_t* owner =
        selectionOwnerReply(connection, selectionOwner(connection, selection), nullptr);
    if (owner == nullptr) {
        return true;
    }
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
#endif

// The dim layer over the host window while a dialog is open.
class Barrier : public QWidget {
public:
    Barrier(QWidget* window, double opacity) : QWidget(window), m_opacity(opacity) {
        setObjectName(QStringLiteral("dialog-barrier"));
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
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    double m_opacity;
};

} // namespace

namespace {
std::optional<bool> compositeOverride;
} // namespace

void setWindowsCompositeOverride(std::optional<bool> composite) {
    compositeOverride = composite;
}

bool windowsComposite() {
    if (compositeOverride) {
        return *compositeOverride;
    }
#ifdef TOLVENAR_ASK_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // A compositor may start or stop while the program runs; a second of memory spares the
        // display a round trip for each of the many questions one dialog asks.
        static QElapsedTimer age;
        static bool answer = true;
        if (!age.isValid() || age.elapsed() > 1000) {
            answer = xcbCompositorRuns();
            age.start();
        }
        return answer;
    }
#endif
    return true;
}

QWidget* DialogContext::window() const {
    if (m_widget) {
        return m_widget->window();
    }
    return QApplication::activeWindow();
}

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
    // Without a compositor the see-through shadow margin would show black: the panel then
    // draws itself as a plain card over the whole window.
    if (windowsComposite()) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    setModal(true);
}

KitDialog::~KitDialog() {
    if (m_barrier) {
        m_barrier->deleteLater();
    }
}

void KitDialog::closeWith(QVariant value) {
    m_value = std::move(value);
    done(QDialog::Accepted);
}

void KitDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !m_escapeCloses) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KitDialog::closeEvent(QCloseEvent* event) {
    if (m_escapeCloses) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}

void KitDialog::centre() {
    adjustSize();
    if (QWidget* host = parentWidget() ? parentWidget()->window() : nullptr) {
        const QPoint centre = host->mapToGlobal(host->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
}

void KitDialog::showEvent(QShowEvent* event) {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    if (host != nullptr && !m_barrier) {
        m_barrier = new Barrier(host, m_barrierOpacity);
        m_barrier->show();
        m_barrier->raise();
    }
    centre();
    QDialog::showEvent(event);
    // The route's fade: 240 ms, ease-out cubic. Headless platforms have no window opacity, and
    // without a compositor it has no effect.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || !windowsComposite()) {
        return;
    }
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
        m_barrier = nullptr;
    }
    QDialog::hideEvent(event);
}

QCoro::Task<int> presentDialog(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    auto outcome = std::make_unique<DialogOutcome>();
    QObject::connect(dialog, &QDialog::finished, outcome.get(), &DialogOutcome::settled);
    DialogOutcome* relay = outcome.get();
    QObject::connect(dialog, &QObject::destroyed, relay, [relay] { emit relay->settled(0); });
    dialog->open();
    const int result = co_await qCoro(relay, &DialogOutcome::settled);
    if (guard) {
        guard->deleteLater();
    }
    co_return result;
}
