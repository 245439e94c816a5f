#pragma once

#include "host/screen_host.h"
#include "shell_model/application/role_scope_commands.h"
#include "shell_model/domain/role_scope.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class FailureNotice;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
struct WriteGuard;

// "Escopo dos perfis": which menus and dashboard blocks each non-manager role may open. The card
// reads every role's scope, edits the scope of the selected role as a set of route keys, and
// writes it back or returns it to the built-in default. It changes nothing on the manager's own
// screen: the shell applies a scope when that role's users next open the workspace.
// Names: "role-scope-card", "role-scope-failure" ("role-scope-failure-text", "role-scope-retry"),
// "role-scope-loading", "role-scope-none", "role-scope-editor", "role-scope-role-<role name>",
// "role-scope-line", "role-scope-group-<n>" with "role-scope-group-title-<n>",
// "role-scope-chip-<route key>", "role-scope-save", "role-scope-reset".
class RoleScopeCard : public QWidget {
    Q_OBJECT
public:
    explicit RoleScopeCard(ScreenHost& host, QWidget* parent = nullptr);

    // Reads the scopes again; the ones shown stay until the new ones arrive. Unsaved edits are
    // dropped once they have.
    QCoro::Task<> load();
    // Edits another role's scope, from its saved routes; unsaved edits are dropped.
    void pick(WorkspaceRole role);
    // Adds or takes out one key of the edited set.
    void toggle(const QString& key, bool on);
    // "Guardar escopo" and "Repor padrão" (which asks first).
    QCoro::Task<> save();
    QCoro::Task<> reset();

    const std::optional<QList<RoleScope>>& scopes() const { return m_scopes; }
    const std::optional<QString>& error() const { return m_error; }
    WorkspaceRole role() const { return m_role; }
    const QStringList& edited() const { return m_edited; }
    bool busy() const { return m_busy; }
    // The loaded scope of the selected role; null when none is loaded.
    const RoleScope* current() const;
    // Whether the edited set differs from the current scope's saved routes.
    bool changed() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RoleScopeCommands& commands();
    WriteGuard guard();
    void setBusy(bool busy);
    void applyState();

    ScreenHostRef m_host;
    std::optional<RoleScopeCommands> m_commands;
    std::optional<QList<RoleScope>> m_scopes;
    std::optional<QString> m_error;
    bool m_errorMissing = false;
    WorkspaceRole m_role = WorkspaceRole::operator_;
    QStringList m_edited;
    bool m_busy = false;
    bool m_started = false;

    FailureNotice* m_failure = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_none = nullptr;
    QWidget* m_editor = nullptr;
    QButtonGroup* m_roles = nullptr;
    QLabel* m_line = nullptr;
    QList<QWidget*> m_groups;
    QHash<QString, QAbstractButton*> m_chips;
    QPushButton* m_save = nullptr;
    QPushButton* m_reset = nullptr;
};
