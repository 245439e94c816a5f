/*
 * Loads the collection cases: every loan is fetched with its instalments, cases are derived
 * against the current time, and the result replaces the controller's rows.
 */
#include "features/loan_book/application/collections_controller.h"

#include "core/domain/clock.h"
#include "features/credit/application/credit_commands.h"

CollectionsController::CollectionsController(Repository& repository, QObject* parent)
    : ResourceController(repository, parent) {}

QCoro::Task<bool> CollectionsController::load() {
    // A guarded pointer, since the controller may be destroyed while the fetch is awaited.
    QPointer<CollectionsController> self(this);
    return run([self](Repository* repository) { return fetch(repository, self); });
}

QCoro::Task<ResourceController::ApplyStep>
CollectionsController::fetch(Repository* repository, QPointer<CollectionsController> controller) {
    const QList<LoanPlan> plans = co_await CreditCommands(*repository).loansWithInstallments();
    const QDateTime now = Clock::now();
    QList<Json> loans;
    QList<QList<Json>> instalments;
    // The two lists stay parallel: index i holds one loan and that loan's instalments.
    for (const LoanPlan& plan : plans) {
        loans.append(plan.loan);
        instalments.append(plan.installments);
    }
    QList<CollectionCase> cases = collectionCases(loans, instalments, now);
    // The apply step only assigns the rows, and does nothing once the controller is gone.
    co_return [controller, cases] {
        if (controller) {
            controller->m_rows = cases;
        }
    };
}
