#pragma once

#include "kit/dialog_host.h"
#include "features/auth/presentation/widgets/auth_form_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class AuthTextField;

struct PasswordChange {
    QString currentPassword;
    QString newPassword;
};

// The signed-in user's password change: the current password and the new one twice. Its answer
// is the pair exactly as typed, or nothing when cancelled; the caller performs the change.
class ChangePasswordDialog : public AuthFormDialog {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(const DialogContext& context);

    bool passwordVisible() const { return m_passwordVisible; }
    std::optional<PasswordChange> answer() const { return m_answer; }

    // Shows the dialog and waits for its answer.
    static QCoro::Task<std::optional<PasswordChange>> ask(DialogContext context);

private:
    void setPasswordVisible(bool visible);
    void confirm();

    AuthTextField* m_current = nullptr;
    AuthTextField* m_new = nullptr;
    AuthTextField* m_confirmation = nullptr;
    bool m_passwordVisible = false;
    std::optional<PasswordChange> m_answer;
};
