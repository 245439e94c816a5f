#pragma once

#include "core/domain/json.h"
#include "session/domain/workspace_role.h"

#include <QList>
#include <QString>

// One entry of a row's menu in the workspace's record lists: the action's value and its label.
struct RecordAction {
    QString value;
    QString label;

    bool operator==(const RecordAction&) const = default;
};

// The menu of a row of the list `route` for a user of `role`.
QList<RecordAction> recordRowActions(const QString& route, WorkspaceRole role, const Json& row);
