#pragma once

#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "host/route_registry.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Repository;
class WorkspaceController;

// What the shell's own screens and actions (the clients screen, the client and credit row
// actions, the profile dialog, the record lists) see of it beyond the screen host: the session and
// the workspace controller. The shell is the only implementation.
//
// The shell may close while a feature awaits a dialog or a reply: a feature keeps a
// `WorkspaceHostRef` rather than a reference and asks `mounted()` after every await.
class WorkspaceHost : public ScreenHost {
public:
    // The shell's model of the current route: route, offset, rows, metrics, dashboard period,
    // notifications, pending writes and the loading, refreshing, busy and error flags. Features
    // read it freely; the shell changes it through its own operations below.
    virtual WorkspaceController& controller() = 0;

    virtual QString profileOrganizationName() const = 0;

    // Repaints the shell from the controller (after a local change of its rows).
    virtual void refresh() = 0;

    // The shell behind a screen build: the shell's own screens are built only by the shell.
    static WorkspaceHost& of(const ScreenBuild& build);
};

using WorkspaceHostRef = HostRef<WorkspaceHost>;

// The role text a profile names, "operator" when it names none.
QString profileRoleText(const WorkspaceSession& session);
