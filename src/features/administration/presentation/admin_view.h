#pragma once

#include "core/domain/json.h"
#include "kit/controller_binding.h"
#include "host/screen_host.h"
#include "features/administration/domain/admin_kinds.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class AdminActions;
class AdminRecordsController;
class AmlGuide;
class AppDropdownBox;
class DataTable;
class FoldedFilterProxy;
class IconView;
class MetricTile;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class RecordTableModel;
class ResponsiveHeader;

// One screen for the five administrative kinds, each opened by its key ("accounting", "sync",
// "aml", "users", "backup"; a key no kind has opens the accounting journal):
// the kind's header with "Actualizar", its create button (and "Importar ficheiro" for backups),
// the AML guide on the alerts, indicator tiles over all rows, a search and a status filter, and
// the table of the first 100 records with their row commands. Managers also see the role scopes
// on the users kind and the organisation reset on the backups. Moving to another kind keeps the
// screen: the rows, search and filter are emptied and the new kind loads.
//
// Names: "admin-icon", "admin-title", "admin-description", "admin-refresh", "admin-import",
// "admin-create", "aml-guide", "admin-tile-<n>", "admin-search" (its clear action
// "admin-search-clear"), "admin-status", "admin-clear", "admin-progress", "admin-table",
// "admin-role-scope-slot", "admin-reset"; row commands "admin-row-details", "admin-row-action",
// "admin-backup-download", "admin-backup-verify", "admin-backup-delete", "admin-remove-user".
class AdminView : public QWidget {
    Q_OBJECT
public:
    AdminView(ScreenHost& host, const QString& kindKey, QWidget* parent = nullptr);
    ~AdminView() override;

    AdminKind kind() const { return m_kind; }
    const AdminSpec& spec() const { return adminSpec(m_kind); }
    bool manager() const { return m_manager; }
    AdminRecordsController& controller() const { return *m_controller; }
    DataTable* table() const { return m_table; }
    // While an action of the screen runs: its write buttons are disabled.
    bool busy() const;

    // The records that pass the search and the status filter, in the order loaded.
    QList<Json> shown() const;
    // The status codes of the loaded rows, in ascending order, as the filter offers them.
    const QStringList& statuses() const { return m_statuses; }
    // "Todos" or a status code.
    const QString& statusFilter() const { return m_statusFilter; }

    // Another kind on the same screen, by its key; the same kind changes nothing.
    void setKind(const QString& kindKey);
    QCoro::Task<> load();
    QCoro::Task<> details(Json row);

private:
    void applyKind();
    void applyState();
    void refillStatuses();
    void setStatusFilter(const QString& status);
    void clearFilters();
    void setRowActions();
    // Puts the role-scope card into its slot.
    void showRoleScopes();
    RecordTableModel* modelFor(AdminKind kind);

    ScreenHostRef m_host;
    AdminKind m_kind;
    bool m_manager = false;
    std::unique_ptr<ControllerBinding> m_binding;
    AdminRecordsController* m_controller = nullptr;
    AdminActions* m_actions = nullptr;
    QString m_statusFilter = QStringLiteral("Todos");
    QStringList m_statuses;

    IconView* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    ResponsiveHeader* m_header = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_create = nullptr;
    AmlGuide* m_guide = nullptr;
    QList<MetricTile*> m_tiles;
    QLineEdit* m_search = nullptr;
    AppDropdownBox* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    DataTable* m_table = nullptr;
    FoldedFilterProxy* m_filter = nullptr;
    RecordTableModel* m_model = nullptr;
    QMap<AdminKind, RecordTableModel*> m_models;
    // The role-scope card of the users kind, for managers.
    QWidget* m_roleScopeSlot = nullptr;
    QVBoxLayout* m_roleScopeLayout = nullptr;
    QWidget* m_reset = nullptr;
    QVBoxLayout* m_column = nullptr;
};
