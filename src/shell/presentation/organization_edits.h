#pragma once

#include "theme/brand.h"
#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "shell_model/application/workspace_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class InstitutionSettingsController;

// The shell's operations on the organisation, the theme and a user's access. Each takes the
// shell through `WorkspaceHost` and what else it needs; the shell keeps the resolved
// organisation name and hands these functions its setters.

// The name the account menu and the profile dialog show: the profile's organisation name, else
// the resolved name, else "Organização actual".
QString profileOrganizationName(const Json& profile, const QString& resolvedName);

// The organisation's name when the profile lacks it: the profile's name when it has one, else,
// for a signed-in (not guest) profile with an organisation id, the name "/organizations/mine"
// gives for that id. A name found this way also fills the settings' placeholder names and, once
// the settings are loaded without error, rebrands the program. `onResolved` gets a non-empty
// name while the shell exists. Never fails.
QCoro::Task<QString> resolveOrganizationName(WorkspaceHostRef host,
                                             QPointer<InstitutionSettingsController> settings,
                                             std::function<void(QString)> onResolved);

// The shell's start of the institution settings: their load and the name resolution together;
// then, when the settings loaded, the resolved name fills their placeholder names and the saved
// settings brand the program. A failed load leaves the branding as it was.
QCoro::Task<> initializeInstitutionSettings(WorkspaceHostRef host,
                                            std::shared_ptr<InstitutionSettingsController> settings,
                                            std::function<void(QString)> onResolved);

// The organisation dialog "Mudar organização": one option per organisation (the current one
// marked " · actual") and "Fechar". Completes with the chosen id, or none.
QCoro::Task<std::optional<QString>>
chooseOrganization(DialogContext context, QList<Json> organizations, QString currentId);

// The account menu's "organization" entry: choose, select on the back end, verify the profile
// again, resolve the name anew and reload on "dashboard". `verify` re-reads the profile;
// `resolveName` is the shell's name resolution. Any failure shows "Operação não concluída".
QCoro::Task<> selectOrganization(WorkspaceHostRef host, std::function<QCoro::Task<>()> verify,
                                 std::function<QCoro::Task<>()> resolveName);

// The label a theme mode is saved under: "Sistema", "Claro", "Escuro".
QString themeModeLabel(ThemeMode mode);

// The theme menu's choice: applied at once (`onThemeChanged`, and the branding's "theme"), then
// saved to the institution settings. A save that fails or cannot be sent is reported to the
// user; the choice stays applied and stays an unsaved change of the settings.
QCoro::Task<> changeTheme(WorkspaceHostRef host, ThemeMode mode,
                          std::function<void(ThemeMode)> onThemeChanged,
                          QPointer<InstitutionSettingsController> settings);

// "Gerir acesso" of a row of the users list: name, role and access in the record form, then
// PUT "/users" with the values and "userId" through the shell's `mutate`.
QCoro::Task<> editUser(WorkspaceHostRef host, Json record);
