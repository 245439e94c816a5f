#include "features/loan_book/application/collections_controller.h"

#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "core/domain/reply_shape.h"
#include "features/credit/application/credit_commands.h"

CollectionsController::CollectionsController(Repository& repository, QObject* parent)
    : ResourceController(repository, parent) {}

QCoro::Task<bool> CollectionsController::load() {
    QPointer<CollectionsController> self(this);
    return run([self](Repository* repository) { return fetch(repository, self); });
}

QCoro::Task<ResourceController::ApplyStep>
CollectionsController::fetch(Repository* repository, QPointer<CollectionsController> controller) {
    const Json reply = co_await repository->get(QStringLiteral("/loans?limit=100&offset=0"));
    const QList<Json> listed = recordsOf(reply);
    const QDateTime now = Clock::now();
    QList<Json> loans;
    QList<QList<Json>> instalments;
    for (const Json& loan : listed) {
        const QString id = textForm(member(loan, "id"));
        if (id.isEmpty()) {
            continue;
        }
        // One loan at a time: the back end is not asked for a hundred plans at once.
        const QList<Json> rows = co_await CreditCommands(*repository).installments(id);
        for (const Json& row : rows) {
            if (!row.is_object()) {
                throw FormatError(QStringLiteral("Resposta inválida do servidor."));
            }
        }
        loans.append(loan);
        instalments.append(rows);
    }
    QList<CollectionCase> cases = collectionCases(loans, instalments, now);
    co_return [controller, cases] {
        if (controller) {
            controller->m_rows = cases;
        }
    };
}
