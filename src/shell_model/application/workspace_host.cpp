/*
 * Gives the shell the signed-in profile's trimmed role text, or "operator" when the profile is
 * absent or names none.
 */
#include "shell_model/application/workspace_host.h"

#include "session/domain/user_profile.h"

QString profileRoleText(const WorkspaceSession& session) {
    const Json profile = session.profile().value_or(Json::object());
    const UserProfile user(profile);
    const QString role = user.role().trimmed();
    return role.isEmpty() ? QStringLiteral("operator") : role;
}
