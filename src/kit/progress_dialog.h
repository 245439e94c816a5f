#pragma once

#include "kit/dialog_host.h"

// The waiting dialog shown while an operation awaits the server: a spinner and
// "A aguardar confirmação segura do servidor…".
class ProgressDialog : public KitDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(const DialogContext& context);

    static QString waitingText();
};
