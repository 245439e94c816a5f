#pragma once

#include "theme/icon_fonts.h"
#include "core/domain/json.h"
#include "kit/premium_dialog.h"
#include "features/profile/application/profile_dialog_rules.h"
#include "shell_model/application/workspace_host.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class AppSession;
class QLabel;
class QLineEdit;

// "Perfil de acesso": the signed-in user's role, organisation and state as chips, and the three
// personal details they may change. "Guardar alterações" closes it with the trimmed details, but
// only once the name and the e-mail are filled in; "Cancelar" and the close button with nothing.
class ProfileDialog : public PremiumDialog {
    Q_OBJECT
public:
    ProfileDialog(const DialogContext& context, const Json& profile,
                  const QString& organizationName);

    QLineEdit* nameField() const { return m_name; }
    QLineEdit* emailField() const { return m_email; }
    QLineEdit* phoneField() const { return m_phone; }
    // The typed details as they stand.
    ProfileDetails typed() const;

private:
    struct Parts;
    ProfileDialog(const DialogContext& context, const QString& organizationName, Parts parts);
    void submit();

    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_phone = nullptr;
    QLabel* m_nameError = nullptr;
    QLabel* m_emailError = nullptr;
};

// What the profile dialog needs of the session beyond the shell: the "/me" re-read after a
// change, and the change of a guest's details, which stay in the running session.
struct ProfileSessionHooks {
    std::function<QCoro::Task<>()> verify;
    std::function<void(const ProfileDetails&)> updateGuestProfile;
};

// The hooks over the program's session: the "/me" check, and the guest's details kept in the
// running session.
ProfileSessionHooks profileSessionHooks(AppSession& session);

// The account menu's "Ver perfil": made anew each time, working for the shell.
class ProfileActions {
public:
    ProfileActions(WorkspaceHost& host, ProfileSessionHooks hooks);

    // Shows the dialog, applies the change (the back end for a member, the running session for
    // a guest) and reports the outcome; completes when all is done.
    QCoro::Task<> showProfileDialog();

    // A small rounded panel: the icon, "<label>: " and the value in bold.
    static QWidget* profileInfoChip(QWidget* parent, IconGlyph icon, const QString& label,
                                    const QString& value);

private:
    WorkspaceHostRef m_host;
    ProfileSessionHooks m_hooks;
};
