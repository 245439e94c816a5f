#pragma once

#include "core/domain/json.h"
#include "kit/controller_binding.h"
#include "features/loan_book/domain/collection_case.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

class AppDropdownBox;
class CollectionsController;
class DataTable;
class FoldedFilterProxy;
class MetricTile;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RecordTableModel;
class Repository;

// "Cobranças": every open instalment of the first 100 loans, classified by its due date, with
// four totals, a search and a queue filter; from each line the loan's instalment plan or a
// payment on the loan. Loads once when built; reloads on "Actualizar", on "Tentar novamente"
// and after a payment.
class CollectionsView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionsView(Repository& repository, QWidget* parent = nullptr);
    ~CollectionsView() override;

    CollectionsController& controller() const { return *m_controller; }
    // The cases that pass the search and the queue, in due-date order.
    QList<CollectionCase> visible() const;

    QCoro::Task<bool> load();
    // The plan of a case's loan; a failed read says so.
    QCoro::Task<> showSchedule(CollectionCase item);
    // The payment form, then the payment and the reload behind the waiting dialog.
    QCoro::Task<> registerPayment(CollectionCase item);

private:
    void applyState();
    void clearFilters();
    // The place among the cases of the case a table row names; -1 for none (a row of other
    // cases, while the table takes the new ones).
    qsizetype caseIndex(const Json& row) const;
    // The case's normalised search text (`collectionSearchText`), made when a search first asks
    // for it and kept with the cases.
    const QString& searchTextOf(qsizetype index) const;

    Repository* m_repository;
    ControllerBinding m_binding;
    CollectionsController* m_controller = nullptr;
    QString m_search;
    QString m_queue = CollectionCase::allQueues();
    // The cases the model holds, one per row, and the search and queue the filter applies. The
    // rows change only with the loaded cases: a keystroke refilters them.
    QList<CollectionCase> m_cases;
    mutable std::vector<std::optional<QString>> m_searchTexts;
    QString m_searchKey;
    QString m_filteredQueue = CollectionCase::allQueues();

    QPushButton* m_refresh = nullptr;
    QList<MetricTile*> m_tiles;
    QLineEdit* m_searchField = nullptr;
    AppDropdownBox* m_queueBox = nullptr;
    QProgressBar* m_progress = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
    FoldedFilterProxy* m_filter = nullptr;
};
