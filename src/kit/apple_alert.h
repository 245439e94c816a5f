#pragma once

#include "theme/icon_fonts.h"
#include "kit/dialog_host.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// One button of a confirmation dialog: its caption, the value the dialog returns when it is
// pressed, and whether it is the emphasised or the destructive one.
template <typename T> struct AppleAlertAction {
    QString label;
    T value;
    bool primary = false;
    bool destructive = false;
};

template <typename T> struct AppleAlert {
    QString title;
    QString message;
    std::optional<IconGlyph> icon;
    std::optional<QColor> tint; // the theme's primary colour when none
    QList<AppleAlertAction<T>> actions;
};

// The compact confirmation dialog. Pressing an action closes it with result code index + 1.
class AppleAlertDialog : public KitDialog {
    Q_OBJECT
public:
    struct ActionLook {
        QString label;
        bool primary = false;
        bool destructive = false;
    };

    AppleAlertDialog(const DialogContext& context, const QString& title, const QString& message,
                     std::optional<IconGlyph> icon, std::optional<QColor> tint,
                     const QList<ActionLook>& actions);

    int panelWidth() const { return m_panelWidth; }

private:
    int m_panelWidth = 300;
};

// Shows an alert and answers the value of the pressed action; nothing when it closed otherwise.
template <typename T>
QCoro::Task<std::optional<T>> showAppleAlert(DialogContext context, AppleAlert<T> alert) {
    QList<AppleAlertDialog::ActionLook> looks;
    for (const AppleAlertAction<T>& action : alert.actions) {
        looks.append({action.label, action.primary, action.destructive});
    }
    auto* dialog =
        new AppleAlertDialog(context, alert.title, alert.message, alert.icon, alert.tint, looks);
    const int code = co_await presentDialog(dialog);
    if (code < 1 || code > alert.actions.size()) {
        co_return std::nullopt;
    }
    co_return alert.actions[code - 1].value;
}

struct ConfirmOptions {
    QString cancelLabel = QStringLiteral("Cancelar");
    bool destructive = false;
    std::optional<IconGlyph> icon;
};

// Asks for a confirmation: true only when the confirm button closed the dialog.
QCoro::Task<bool> showAppleConfirm(DialogContext context, QString title, QString message,
                                   QString confirmLabel, ConfirmOptions options = {});
