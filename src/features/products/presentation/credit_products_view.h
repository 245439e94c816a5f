#pragma once

#include "kit/controller_binding.h"
#include "host/screen_host.h"
#include "features/credit/domain/credit_product.h"
#include "features/products/application/credit_products_controller.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppDropdownBox;
class DataTable;
class FoldedFilterProxy;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RecordTableModel;

// The credit products screen: folded search, status filter and name order over the products
// table, with each product's details, edit, simulation and status toggle, and "Novo produto".
// It stays built: a controller change or a filter updates the model and the widgets it touches.
// Names: "products-search", "products-status", "products-sort", "products-new",
// "products-refreshing", "products-table"; row commands "product-view", "product-edit",
// "product-simulate", "product-toggle" (or "product-status-busy" while it is written).
class CreditProductsView : public QWidget {
    Q_OBJECT
public:
    CreditProductsView(ScreenHost& host, QWidget* parent = nullptr);
    ~CreditProductsView() override;

    CreditProductsController& controller() const { return *m_controller; }
    DataTable* table() const { return m_table; }
    FoldedFilterProxy* filter() const { return m_filter; }
    // The names of the visible rows, in their order.
    QStringList visibleNames() const;
    // The product of a visible row.
    CreditProduct productAt(int viewRow) const;

    // "Simular" on a product: the shell opens the simulator on it.
    void setSimulate(std::function<void(const QString& productId)> simulate) {
        m_simulate = std::move(simulate);
    }

    QCoro::Task<> load();
    // The name of the first credit type with the code; the code itself when none has it.
    QString typeLabel(const QString& code) const;
    // Asks, writes the status (once more after a re-read when the first write meets a
    // conflict), patches the product's row in place and reports.
    QCoro::Task<> toggle(CreditProduct product);
    QCoro::Task<> showDetails(CreditProduct product);
    // The product form on a product, or on a new one.
    QCoro::Task<> edit(std::optional<CreditProduct> product);
    void simulate(const CreditProduct& product);

private:
    void applyState();
    void sortByName();
    bool beingWritten(const CreditProduct& product) const;

    ScreenHostRef m_host;
    CreditProductsController* m_controller = nullptr;
    std::unique_ptr<ControllerBinding> m_binding;
    std::function<void(const QString&)> m_simulate;
    QLineEdit* m_search = nullptr;
    AppDropdownBox* m_status = nullptr;
    QPushButton* m_sort = nullptr;
    QPushButton* m_new = nullptr;
    QProgressBar* m_refreshing = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
    FoldedFilterProxy* m_filter = nullptr;
    // The credit types' names by code, read by the table's cells.
    std::shared_ptr<QHash<QString, QString>> m_typeNames =
        std::make_shared<QHash<QString, QString>>();
    QString m_statusFilter = QStringLiteral("Todos");
    bool m_ascending = true;
    std::optional<QString> m_writing;
};
