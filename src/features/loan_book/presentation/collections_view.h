#pragma once

#include "core/widgets/controller_binding.h"
#include "features/loan_book/domain/collection_case.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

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
// and after a payment. The table holds every case, each with its search text made when the
// cases are loaded; the search and the queue only filter it.
class CollectionsView : public QWidget {
    Q_OBJECT
public:
    explicit CollectionsView(Repository& repository, QWidget* parent = nullptr);
    ~CollectionsView() override;

    CollectionsController& controller() const { return *m_controller; }

    QCoro::Task<bool> load();
    // The plan of a case's loan; a failed read says so.
    QCoro::Task<> showSchedule(CollectionCase item);
    // The payment form, then the payment and the reload behind the waiting dialog.
    QCoro::Task<> registerPayment(CollectionCase item);

private:
    void applyState();
    void clearFilters();

    Repository* m_repository;
    ControllerBinding m_binding;
    CollectionsController* m_controller = nullptr;
    // The search key (`collectionSearchKey`) and the queue; the filter reads them.
    QString m_wanted;
    QString m_queue = CollectionCase::allQueues();
    // The cases the model holds, row for row.
    QList<CollectionCase> m_cases;

    QPushButton* m_refresh = nullptr;
    QList<MetricTile*> m_tiles;
    QLineEdit* m_searchField = nullptr;
    AppDropdownBox* m_queueBox = nullptr;
    QProgressBar* m_progress = nullptr;
    DataTable* m_table = nullptr;
    RecordTableModel* m_model = nullptr;
    FoldedFilterProxy* m_filter = nullptr;
};
