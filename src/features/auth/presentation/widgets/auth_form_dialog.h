#pragma once

#include "kit/dialog_host.h"

#include <QString>

class QPushButton;
class QVBoxLayout;

// The form dialog of the account screens: a title row, the fields in a column, and the two
// buttons side by side at the end. Only its buttons close it; a click outside does nothing.
class AuthFormDialog : public KitDialog {
    Q_OBJECT
public:
    AuthFormDialog(const DialogContext& context, QWidget* title, int contentWidth,
                   const QString& cancelLabel, const QString& confirmLabel,
                   const QString& keyPrefix);

    QVBoxLayout* fields() const { return m_fields; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

    // Lays the panel out once the fields are in.
    void finish();

private:
    QWidget* m_body = nullptr;
    QVBoxLayout* m_fields = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    int m_width;
};
