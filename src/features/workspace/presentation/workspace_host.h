#pragma once

#include "core/domain/json.h"
#include "core/widgets/dialog_host.h"
#include "features/auth/application/session_view_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class Repository;
class WorkspaceController;

// What the features acting through the shell (the clients screen, the client and credit row
// actions, the profile dialog, the record lists) see of it. The shell is the only implementation.
//
// The shell may close while a feature awaits a dialog or a reply: a feature keeps a
// `WorkspaceHostRef` rather than a reference and asks `mounted()` after every await.
class WorkspaceHost {
public:
    virtual ~WorkspaceHost() = default;

    // The widget dialogs are shown over, and whose destruction ends the shell.
    virtual QWidget* context() = 0;
    // The signed-in profile and its role.
    virtual WorkspaceSession& session() = 0;
    // The repository in force (the guest repository in guest mode).
    virtual Repository& api() = 0;
    // The shell's model of the current route: route, offset, rows, metrics, dashboard period,
    // notifications, pending writes and the loading, refreshing, busy and error flags. Features
    // read it freely; the shell changes it through its own operations below.
    virtual WorkspaceController& controller() = 0;

    // While set, the shell's screens disable their write controls; `mutate` and `select` do
    // nothing.
    virtual bool busy() const = 0;
    virtual void setBusy(bool busy) = 0;

    // The clients screen's two remembered choices; the category changes only through
    // `selectClientCategory`, which also opens its route.
    virtual QString clientCategory() const = 0;
    virtual QString clientStatusFilter() const = 0;
    virtual void setClientStatusFilter(const QString& filter) = 0;
    virtual QCoro::Task<> selectClientCategory(QString label) = 0;
    virtual QString profileOrganizationName() const = 0;

    // Opens a route the role may open, asking first about unsaved institution settings.
    virtual QCoro::Task<> select(QString route) = 0;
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
    // Reloads the current route.
    virtual QCoro::Task<> load() = 0;
    // Repaints the shell from the controller (after a local change of its rows).
    virtual void refresh() = 0;
    // The new-record form of the current route.
    virtual QCoro::Task<> create() = 0;
};

// A feature's hold on the shell: it tells whether the shell still exists after an await.
class WorkspaceHostRef {
public:
    WorkspaceHostRef() = default;
    explicit WorkspaceHostRef(WorkspaceHost& host) : m_host(&host), m_alive(host.context()) {}

    bool mounted() const { return m_host && !m_alive.isNull(); }
    WorkspaceHost* operator->() const { return m_host; }
    WorkspaceHost& operator*() const { return *m_host; }

private:
    WorkspaceHost* m_host = nullptr;
    QPointer<QWidget> m_alive;
};
