#pragma once

#include "core/domain/json.h"
#include "kit/controller_binding.h"
#include "kit/form_field.h"
#include "host/screen_host.h"
#include "features/finance/domain/finance_areas.h"
#include "features/finance/domain/finance_rows.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DataTable;
class FinanceController;
class FoldedFilterProxy;
class IconView;
class MetricTile;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RecordTableModel;

// One screen for nine finance areas ("Saldos", "Estornos", "Receitas", "Despesas",
// "Desembolsos", "Reembolsos", "Vencidos", "A vencer", "Ativos"), each opened by its key
// ("finance-balances"; a key no area has opens "Saldos"): the area's header with
// "Actualizar" and its primary button, its tiles, a search and its table; "Saldos" rows are
// edited and deleted, "Estornos" rows reversed. Moving to another area keeps the screen: the rows
// and the search are emptied and the new area loads. Names: "finance-refresh", "finance-primary",
// "finance-tile-<n>", "finance-search", "finance-progress", "finance-table"; row commands
// "finance-edit-account", "finance-delete-account", "finance-reverse".
class FinanceView : public QWidget {
    Q_OBJECT
public:
    FinanceView(ScreenHost& host, const QString& areaKey, QWidget* parent = nullptr);
    ~FinanceView() override;

    FinanceArea financeArea() const { return m_area; }
    // The area's name as the side bar shows it ("Vencidos").
    const QString& area() const { return spec().label; }
    const FinanceSpec& spec() const { return financeSpec(m_area); }
    FinanceController& controller() const { return *m_controller; }
    DataTable* table() const { return m_table; }
    bool busy() const { return m_busy; }

    // Another area on the same screen, by its key.
    void setArea(const QString& areaKey);
    QCoro::Task<bool> load();

    // The header's primary button of the area.
    QCoro::Task<> primaryAction();
    QCoro::Task<> editAccount(Json row);
    QCoro::Task<> deleteAccount(Json row);
    QCoro::Task<> reverse(Json row);

private:
    QCoro::Task<> createAccount();
    QCoro::Task<> cashMovement(QString type);
    QCoro::Task<> registerPayment();
    // One action at a time, and none while the shell writes; the flag clears when it ends.
    QCoro::Task<> guarded(std::function<QCoro::Task<>()> steps);
    // A form whose values `request` turns into one write; then the reload and the outcome.
    QCoro::Task<> formWrite(QString title, QList<Field> fields,
                            std::function<QCoro::Task<>(FinanceController*, Json)> request,
                            QString successTitle);

    void setBusy(bool busy);
    void applyArea();
    void applyState();
    RecordTableModel* modelFor(FinanceArea area);

    ScreenHostRef m_host;
    FinanceArea m_area;
    std::unique_ptr<ControllerBinding> m_binding;
    FinanceController* m_controller = nullptr;
    bool m_busy = false;

    IconView* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_primary = nullptr;
    QList<MetricTile*> m_tiles;
    QLineEdit* m_search = nullptr;
    QProgressBar* m_progress = nullptr;
    DataTable* m_table = nullptr;
    FoldedFilterProxy* m_filter = nullptr;
    RecordTableModel* m_model = nullptr;
    QMap<FinanceArea, RecordTableModel*> m_models;
    // The accounts the cells name, and their names by identifier.
    QList<Json> m_namedAccounts;
    FinanceAccountNames m_accountNames{QList<Json>()};
    // The tiles' figures, and the area and rows they measure.
    QList<FinanceMetric> m_metrics;
    std::optional<FinanceArea> m_measuredArea;
    QList<Json> m_measuredRows;
};
