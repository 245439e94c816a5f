#pragma once

#include "core/widgets/controller_binding.h"
#include "features/loan_book/domain/portfolio_loan.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class AppDropdownBox;
class DataTable;
class MetricTile;
class PortfolioController;
class QLineEdit;
class QPushButton;
class RecordTableModel;
class Repository;

// "Carteira de crédito": the first 100 loans with four portfolio figures, a search and a status
// filter; each loan opens its instalment plan. Writes nothing.
class PortfolioView : public QWidget {
    Q_OBJECT
public:
    explicit PortfolioView(Repository& repository, QWidget* parent = nullptr);
    ~PortfolioView() override;

    PortfolioController& controller() const { return *m_controller; }
    const QList<PortfolioLoan>& visible() const { return m_visible; }

    QCoro::Task<bool> load();
    // The loan's instalments in the contract dialog; a failed read is shown as an error.
    QCoro::Task<> openContract(PortfolioLoan loan);

private:
    void applyState();
    void clearFilters();

    Repository* m_repository;
    ControllerBinding m_binding;
    PortfolioController* m_controller = nullptr;
    QString m_search;
    QString m_status = PortfolioLoan::allStates();
    QList<PortfolioLoan> m_visible;

    QList<MetricTile*> m_tiles;
    QLineEdit* m_searchField = nullptr;
    AppDropdownBox* m_statusBox = nullptr;
    QWidget* m_progress = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
};
