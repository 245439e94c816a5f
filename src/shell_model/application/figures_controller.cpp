/*
 * Loads one JSON object of figures through the shared ResourceController run. The fetch step reads
 * the path, rejects any reply that is not an object with a FormatError, and returns an apply step
 * that stores the object in the controller.
 */
#include "shell_model/application/figures_controller.h"

#include "core/domain/failures.h"

#include <QPointer>

namespace {

QCoro::Task<ResourceController::ApplyStep> fetchFigures(Repository* repository, QString path,
                                                        QPointer<FiguresController> self) {
    Json reply = co_await repository->get(path);
    if (!reply.is_object()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    co_return [self, reply = std::move(reply)]() mutable { self->applyFigures(std::move(reply)); };
}

} // namespace

FiguresController::FiguresController(std::function<Repository&()> repository,
                                     std::function<QString()> path, QObject* parent)
    : ResourceController(std::move(repository), parent), m_path(std::move(path)) {}

QCoro::Task<bool> FiguresController::load() {
    // The path is asked once, before the read starts, so a later change of path only affects the
    // next load.
    const QString path = m_path();
    QPointer<FiguresController> self(this);
    co_return co_await run(
        [path, self](Repository* repository) { return fetchFigures(repository, path, self); });
}
