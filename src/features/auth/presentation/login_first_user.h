#pragma once

#include "features/auth/presentation/widgets/auth_form_dialog.h"

#include <QString>

class AuthTextField;

// What the first-user dialog collects, exactly as typed.
struct FirstUserInput {
    QString fullName;
    QString institutionName;
    QString email;
    QString password;
};

// The dialog that registers the institution's first organisation and its manager. It closes with
// an answer only when every field is valid.
class FirstUserDialog : public AuthFormDialog {
    Q_OBJECT
public:
    // `email` starts the e-mail field (the sign-in form's text, untrimmed).
    FirstUserDialog(const DialogContext& context, const QString& email);

    FirstUserInput input() const;

private:
    void confirm();

    AuthTextField* m_name = nullptr;
    AuthTextField* m_institution = nullptr;
    AuthTextField* m_email = nullptr;
    AuthTextField* m_password = nullptr;
    AuthTextField* m_confirmation = nullptr;
};
