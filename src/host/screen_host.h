#pragma once

#include "core/domain/json.h"
#include "data/api/pending_write.h"
#include "session/application/session_view_model.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class Notifier;
class Repository;

// What a feature screen sees of the shell that shows it: the widget dialogs open over, the
// signed-in session and its role, the repository in force, the one-at-a-time write with its busy
// flag, result dialog and reload, the record details, and the way to another route. The workspace
// shell is the implementation; features hold a `ScreenHostRef`.
class ScreenHost {
public:
    virtual ~ScreenHost() = default;

    // The widget dialogs are shown over, and whose destruction ends the shell.
    virtual QWidget* context() = 0;
    // The current route's key.
    virtual QString route() const = 0;
    // The signed-in profile and its role.
    virtual WorkspaceSession& session() = 0;
    // The repository in force (the guest repository in guest mode).
    virtual Repository& api() = 0;
    // The profile's role as it names it ("operator" when it names none), and whether it is the
    // manager's.
    virtual QString roleText() const = 0;
    virtual bool manager() const = 0;

    // While set, screens disable their write controls; `mutate` and `select` do nothing.
    virtual bool busy() const = 0;
    virtual void setBusy(bool busy) = 0;

    // Opens a route the role may open, asking first about unsaved institution settings. The
    // argument, when given, is handed to the route's screen in place of its registered one (the
    // product the simulator opens on); a refused or abandoned move drops it.
    virtual QCoro::Task<> select(QString route, QString argument = {}) = 0;
    // Whether the role (and its route scope) may open a route.
    virtual bool canAccess(const QString& route) const = 0;

    // One write through the shell, one at a time: while another runs the call does nothing.
    // Shows the result dialog, waits for it to close, then re-reads the pending writes and
    // reloads the route.
    virtual QCoro::Task<> mutate(QString method, QString path, Json body) = 0;
    // The result dialog; completes when the user closes it.
    virtual QCoro::Task<> feedback(QString message, bool success, QString title) = 0;
    // The record details dialog.
    virtual QCoro::Task<> details(Json record, QString title = QStringLiteral("Detalhes")) = 0;
    // Reloads the current route: the shell's own reads and the current screen's reload.
    virtual QCoro::Task<> load() = 0;
    // Tells of every change of the shell's state: route, busy flag, the routes the role may open.
    virtual Notifier& changes() = 0;
    // The text of the shell's search field, as typed.
    virtual QString searchText() const = 0;
    // The user's unconfirmed writes as the shell last read them (it polls them), and the word
    // that they changed.
    virtual const QList<PendingWrite>& pendingWrites() const = 0;
    virtual Notifier& pendingChanges() = 0;
};

// A feature's hold on a host: it tells whether the shell still exists after an await.
template <class Host> class HostRef {
public:
    HostRef() = default;
    explicit HostRef(Host& host) : m_host(&host), m_alive(host.context()) {}

    bool mounted() const { return m_host && !m_alive.isNull(); }
    Host* operator->() const { return m_host; }
    Host& operator*() const { return *m_host; }

private:
    Host* m_host = nullptr;
    QPointer<QWidget> m_alive;
};

using ScreenHostRef = HostRef<ScreenHost>;
