#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <QVariant>
#include <QWidget>

#include <optional>

// The widget on whose behalf a dialog is shown. A context made from a widget is mounted while
// that widget lives; one made from no widget is always mounted and uses the active window.
class DialogContext {
public:
    DialogContext(QWidget* widget = nullptr) : m_widget(widget), m_hadWidget(widget != nullptr) {}

    bool mounted() const { return !m_hadWidget || !m_widget.isNull(); }
    // The window that hosts the dialog: the context's window, else the active window.
    QWidget* window() const;
    // The size of the area the dialog may use: the host window's, else the screen's.
    QSize mediaSize() const;

private:
    QPointer<QWidget> m_widget;
    bool m_hadWidget;
};

// True where the display composites windows, so that the see-through parts of a translucent
// window show what lies behind it. On X11 that takes a compositing manager (the owner of the
// _NET_WM_CM_S<screen> selection); without one they show black. Other platforms composite, or
// draw off screen.
bool windowsComposite();
// Replaces the display's answer (tests); nothing restores it.
void setWindowsCompositeOverride(std::optional<bool> composite);

// The base of the kit's dialogs: frameless and, where windows composite, translucent (each
// paints its own panel and shadow); centred over its window behind a dim barrier, and closed
// only explicitly: never by a click outside, and by Escape only where `escapeCloses` says so.
class KitDialog : public QDialog {
    Q_OBJECT
public:
    explicit KitDialog(const DialogContext& context, bool escapeCloses = false);
    ~KitDialog() override;

    // Closes the dialog with `value` as its answer.
    void closeWith(QVariant value);
    const QVariant& value() const { return m_value; }

    QSize mediaSize() const { return m_media; }
    void setBarrierOpacity(double opacity) { m_barrierOpacity = opacity; }
    // Whether Escape closes the dialog as a refusal, as its close button does.
    void setEscapeCloses(bool closes) { m_escapeCloses = closes; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void centre();

    bool m_escapeCloses;
    QVariant m_value;
    QSize m_media;
    double m_barrierOpacity = 0.48;
    QPointer<QWidget> m_barrier;
};

// Relays a dialog's end to the one coroutine that awaits it.
class DialogOutcome : public QObject {
    Q_OBJECT
signals:
    void settled(int result);
};

// The one way the kit shows a dialog: opens it window-modal, awaits its end and returns its
// result code (0 when it was destroyed without finishing). The dialog is deleted afterwards;
// read its answer right after the await.
QCoro::Task<int> presentDialog(QDialog* dialog);
