#pragma once

#include "kit/dialog_host.h"

#include <QString>
#include <QWidget>

// The short message strip at the bottom of a window. One at a time: a new one removes the one
// showing. It hides itself after `duration` milliseconds and takes no input.
class SnackBar : public QWidget {
    Q_OBJECT
public:
    // The strip showing now, or none.
    static SnackBar* current();
    static void hideCurrent();

    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SnackBar(QWidget* window, QString message);
    void place();

    friend SnackBar* showSnackBar(const DialogContext& context, const QString& message,
                                  int duration);

    QString m_message;
};

// Shows `message` in a new strip at the bottom of the context's window, removing the one showing.
SnackBar* showSnackBar(const DialogContext& context, const QString& message, int duration = 4000);
