#pragma once

#include "data/api/repository.h"
#include "features/products/domain/loan_simulator.h"

#include <QAbstractTableModel>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppDropdownBox;
class DataTable;
class FailureNotice;
class FieldGrid;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class WrapLayout;

// The plan of a simulation as table rows: "#", "Vencimento", "Prestação", "Capital", "Juros",
// "Saldo". A new simulation resets the model; texts are made when a cell is shown.
class SimulationScheduleModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SimulationScheduleModel(QObject* parent = nullptr);

    void setInstallments(QList<SimulationInstallment> rows);
    const QList<SimulationInstallment>& installments() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<SimulationInstallment> m_rows;
};

// The money text of a simulated amount: whole cents, halves away from zero, "1.234,56 MT".
QString simulationMoney(double amount);

// The loan simulator: the active products, amount, term and the product's terms on the left,
// the summary on the right (stacked below 900 wide), the plan below. Every keystroke in amount
// or term recomputes the simulation and updates the texts and the plan's model; nothing is
// rebuilt. Names: "simulator-product" (with "simulator-product-error"), "simulator-amount",
// "simulator-term", "simulator-rate" (caption "simulator-rate-caption"), "simulator-opening-fee",
// "simulator-insurance", "simulator-frequency", "simulator-method", "simulator-date",
// "simulator-client", "simulator-phone", "simulator-tier-<i>", "simulator-reset",
// "simulator-installment", "simulator-amount-financed", "simulator-interest",
// "simulator-fees", "simulator-total", "simulator-periods", "simulator-schedule".
class SimulatorPanel : public QWidget {
    Q_OBJECT
public:
    // `productId` names the product to open on (none: the default product).
    SimulatorPanel(Repository& repository, QString productId = {}, QWidget* parent = nullptr);

    // Opens on another product; the route's argument.
    void setProduct(const QString& productId);
    const QList<SimulationProduct>& products() const { return m_products; }
    std::optional<SimulationProduct> selectedProduct() const;
    const LoanSimulation& simulation() const { return m_simulation; }
    SimulationScheduleModel* schedule() const { return m_schedule; }
    bool loading() const { return m_loading; }
    bool sideBySide() const { return m_sideBySide; }
    QDateTime startDate() const { return m_startDate; }
    void setStartDate(const QDateTime& date);

    QCoro::Task<> loadProducts();
    // "Limpar": the default product, empty amount, term, client and telephone; the date stays.
    void reset();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildSummary();
    void choose(const QString& productId);
    void applyProduct();
    void showProduct();
    void syncTierRate();
    void recalculate();
    void arrange(int width);
    QCoro::Task<> pickDate();

    Repository* m_repository;
    QString m_wanted;
    QDateTime m_startDate;
    QList<SimulationProduct> m_products;
    std::optional<QString> m_selectedId;
    bool m_loading = true;
    std::optional<QString> m_error;
    LoanSimulation m_simulation;
    bool m_sideBySide = true;

    QBoxLayout* m_cards = nullptr;
    QWidget* m_formCard = nullptr;
    QWidget* m_summaryCard = nullptr;
    AppDropdownBox* m_product = nullptr;
    // The failed product read, with "Tentar novamente"; hidden while the products are read.
    FailureNotice* m_productFailure = nullptr;
    QWidget* m_tierBox = nullptr;
    WrapLayout* m_tierChips = nullptr;
    QList<QPushButton*> m_chips;
    FieldGrid* m_grid = nullptr;
    QList<QWidget*> m_cells;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_term = nullptr;
    QLabel* m_termSuffix = nullptr;
    QLabel* m_rateCaption = nullptr;
    QLineEdit* m_rate = nullptr;
    QLineEdit* m_openingFee = nullptr;
    QLineEdit* m_insurance = nullptr;
    QLineEdit* m_frequency = nullptr;
    QLineEdit* m_method = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_client = nullptr;
    QLineEdit* m_phone = nullptr;
    QLabel* m_installment = nullptr;
    QLabel* m_financed = nullptr;
    QLabel* m_interest = nullptr;
    QLabel* m_fees = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_periods = nullptr;
    DataTable* m_table = nullptr;
    SimulationScheduleModel* m_schedule = nullptr;
};
