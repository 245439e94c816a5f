#pragma once

#include "kit/controller_binding.h"
#include "features/loan_book/domain/portfolio_loan.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

class AppDropdownBox;
class DataTable;
class FoldedFilterProxy;
class MetricTile;
class PortfolioController;
class QLineEdit;
class QPushButton;
class RecordTableModel;
class Repository;

// "Carteira de crédito": the first 100 loans with four portfolio figures, a search and a status
// filter; each loan opens its instalment plan. Writes nothing. The table holds every loan; the
// search and the status only filter it, each loan's search text made on the first search.
class PortfolioView : public QWidget {
    Q_OBJECT
public:
    explicit PortfolioView(Repository& repository, QWidget* parent = nullptr);
    ~PortfolioView() override;

    PortfolioController& controller() const { return *m_controller; }

    QCoro::Task<bool> load();
    // The loan's instalments in the contract dialog; a failed read is shown as an error.
    QCoro::Task<> openContract(PortfolioLoan loan);

private:
    void applyState();
    void clearFilters();
    // The loan's search text (`portfolioSearchText`), made when first asked and kept with the
    // loans.
    const QString& searchTextOf(int row) const;

    Repository* m_repository;
    ControllerBinding m_binding;
    PortfolioController* m_controller = nullptr;
    // The search lower-cased as typed, and the status; the filter reads them.
    QString m_search;
    QString m_status = PortfolioLoan::allStates();
    // The loans the model holds, row for row.
    QList<PortfolioLoan> m_loans;
    mutable std::vector<std::optional<QString>> m_searchTexts;

    QList<MetricTile*> m_tiles;
    QLineEdit* m_searchField = nullptr;
    AppDropdownBox* m_statusBox = nullptr;
    QWidget* m_progress = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
    FoldedFilterProxy* m_filter = nullptr;
};
