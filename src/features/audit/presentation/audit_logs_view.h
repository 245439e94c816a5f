#pragma once

#include "kit/controller_binding.h"
#include "features/audit/domain/audit_log_index.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class AppDropdownBox;
class AuditLogsController;
class DataTable;
class MetricTile;
class Pager;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RecordTableModel;
class Repository;

// "Auditoria": the organisation's newest audit events with four counters, filters by action,
// user, period and text, pages of 10, 25 or 50, one event's details and the CSV export of the
// filtered events. Reads only.
class AuditLogsView : public QWidget {
    Q_OBJECT
public:
    explicit AuditLogsView(Repository& repository, QWidget* parent = nullptr);
    ~AuditLogsView() override;

    AuditLogsController& controller() const { return *m_controller; }
    const QList<int>& filtered() const { return m_filtered; }

    QCoro::Task<> load();
    QCoro::Task<> exportCsv();
    QCoro::Task<> details(int event);

    // "A mostrar 21–23 de 23 registos".
    static QString rangeText(int first, int last, int count);

private:
    void rowsChanged();
    void resetFiltersIfNeeded();
    void refillOptions();
    void applyState();
    void clearFilters();

    ControllerBinding m_binding;
    AuditLogsController* m_controller = nullptr;
    AuditLogIndex m_index;
    const void* m_indexed = nullptr; // the rows the index was built from
    AuditLogIndex::Filter m_filter;
    int m_page = 0;
    int m_pageSize = 10;
    QList<int> m_filtered;
    QList<int> m_visible;

    QPushButton* m_refresh = nullptr;
    QPushButton* m_export = nullptr;
    QList<MetricTile*> m_tiles;
    QLabel* m_truncated = nullptr;
    QLineEdit* m_search = nullptr;
    AppDropdownBox* m_action = nullptr;
    AppDropdownBox* m_user = nullptr;
    AppDropdownBox* m_period = nullptr;
    AppDropdownBox* m_sizes = nullptr;
    QProgressBar* m_progress = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
    QLabel* m_range = nullptr;
    Pager* m_pager = nullptr;
};
