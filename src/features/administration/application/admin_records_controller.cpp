/*
 * Loads one administrative kind's first page through the inherited run step, and forwards writes
 * straight to the repository. load hands run a static fetch that holds only a guarded pointer to
 * the controller. fetch reads the collection and returns a step that stores the rows when it is
 * applied.
 */
#include "features/administration/application/admin_records_controller.h"

#include "core/domain/reply_shape.h"

AdminRecordsController::AdminRecordsController(Repository& repository, QObject* parent)
    : ResourceController(repository, parent) {}

QCoro::Task<bool> AdminRecordsController::load(QString path) {
    // The guarded pointer becomes null if the controller is destroyed while the read is in flight.
    // The step then drops the rows instead of writing into a freed object.
    QPointer<AdminRecordsController> self(this);
    return run([self, path](Repository* repository) { return fetch(repository, path, self); });
}

QCoro::Task<ResourceController::ApplyStep>
AdminRecordsController::fetch(Repository* repository, QString path,
                              QPointer<AdminRecordsController> controller) {
    Json reply =
        co_await repository->get(QLatin1Char('/') + path + QStringLiteral("?limit=100&offset=0"));
    // The records move out of the reply; the list is shared, not copied, from here to the table.
    QList<Json> rows = recordsOf(std::move(reply));
    // The rows are assigned only when this returned step runs, not when the read completes.
    co_return [controller, rows = std::move(rows)] {
        if (controller) {
            controller->m_rows = rows;
        }
    };
}

QCoro::Task<Json> AdminRecordsController::write(QString method, QString path, Json body) {
    co_return co_await repository().write(method, path, std::move(body));
}
