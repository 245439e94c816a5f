#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

// The user's role. `operator_` carries a trailing underscore only because `operator` is a C++
// keyword; its name is "operator".
enum class WorkspaceRole { manager, operator_, analyst, guarantor, none };

// Every role in order, `none` last.
const QList<WorkspaceRole>& workspaceRoles();
// The canonical role text stored in profiles and sent to the back end ("none" for none).
QString workspaceRoleName(WorkspaceRole role);
// The Portuguese label shown in choosers ("" for none).
QString workspaceRoleLabel(WorkspaceRole role);

// Reads any value leniently: English and Portuguese role words, any case, blanks around.
WorkspaceRole parseWorkspaceRole(const QString& value);
WorkspaceRole parseWorkspaceRole(const Json& value);
// The canonical name of the parsed role, or "" when it is no role.
QString normalizeWorkspaceRole(const Json& value);
QString normalizeWorkspaceRole(const QString& value);
