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

// What the shell's own parts (the notification bell, the profile dialog, the organisation and
// theme choices, the search) see of it beyond the screen host: the workspace controller with the
// notifications and pending writes, and the organisation's name. The shell is the only
// implementation; screens see only the `ScreenHost`.
//
// The shell may close while a feature awaits a dialog or a reply: a feature keeps a
// `WorkspaceHostRef` rather than a reference and asks `mounted()` after every await.
class WorkspaceHost : public ScreenHost {
public:
    // The shell's own activity: route, notifications, pending writes and the loading,
    // refreshing, busy and error flags.
    virtual WorkspaceController& controller() = 0;

    virtual QString profileOrganizationName() const = 0;

    // Repaints the shell from the controller.
    // Drops the screen on show, so that the next paint builds it anew and it reads its data
    // again from nothing: after another organisation is chosen, none of the previous one's
    // records or figures may stay on screen.
    virtual void renewScreen() = 0;
    virtual void refresh() = 0;
};

using WorkspaceHostRef = HostRef<WorkspaceHost>;

// The role text a profile names, "operator" when it names none.
QString profileRoleText(const WorkspaceSession& session);
