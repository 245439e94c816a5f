#pragma once

#include "kit/dialog_host.h"

#include <QCoro/QCoroTask>
#include <QString>

// How the settings operations (export, import, images, the demonstration PDF) speak to the user
// on behalf of the settings screen. The screen hands in its own; tests hand in one that records.
class SettingsPrompter {
public:
    virtual ~SettingsPrompter();
    // True while the screen that started the operation is still shown.
    virtual bool mounted() const = 0;
    // Shows an outcome message while the screen is shown; does not wait for it.
    virtual void toast(const QString& message) = 0;
    // Shows a failure the same way: with the failure's title and mark whatever its words.
    virtual void toastFailure(const QString& message) = 0;
    // True only when the user confirmed.
    virtual QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel) = 0;
};

// The kit's dialogs over a screen: the feedback dialog with its default title and kind for
// messages, the confirmation with "Cancelar" and the settings icon.
class DialogSettingsPrompter : public SettingsPrompter {
public:
    explicit DialogSettingsPrompter(QWidget* screen) : m_context(screen) {}

    bool mounted() const override { return m_context.mounted(); }
    void toast(const QString& message) override;
    void toastFailure(const QString& message) override;
    QCoro::Task<bool> confirm(QString title, QString message, QString confirmLabel) override;

private:
    DialogContext m_context;
};
