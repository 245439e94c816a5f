#include "features/products/application/credit_products_controller.h"

#include "core/async/shared_task.h"
#include "core/domain/failures.h"
#include "features/products/application/credit_product_commands.h"

#include <QPointer>

namespace {

QList<Json> objectsOf(const Json& reply) {
    if (!reply.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    QList<Json> rows;
    for (const Json& row : reply) {
        if (!row.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

CreditProductsController::CreditProductsController(Repository& repository, QObject* parent)
    : ResourceController(repository, parent) {}

QCoro::Task<bool> CreditProductsController::load() {
    QPointer<CreditProductsController> self(this);
    return run([self](Repository* repository) { return fetch(repository, self); });
}

QCoro::Task<ResourceController::ApplyStep>
CreditProductsController::fetch(Repository* repository,
                                QPointer<CreditProductsController> controller) {
    // Started together; either failure fails the load, so nothing half-read is applied.
    const auto products =
        SharedTask<Json>::start(repository->get(CreditProductCommands::listPath()));
    const auto types = SharedTask<Json>::start(repository->get(QStringLiteral("/credit-types")));
    std::exception_ptr failure;
    Json productReply;
    Json typeReply;
    try {
        productReply = co_await products;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        typeReply = co_await types;
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    auto productRows = std::make_shared<QList<Json>>(objectsOf(productReply));
    auto typeRows = std::make_shared<QList<Json>>(objectsOf(typeReply));
    co_return [controller, productRows, typeRows] {
        if (!controller) {
            return;
        }
        controller->m_products.clear();
        for (Json& row : *productRows) {
            controller->m_products.append(CreditProduct(std::move(row)));
        }
        controller->m_creditTypes.clear();
        for (const Json& row : std::as_const(*typeRows)) {
            controller->m_creditTypes.append(CreditType::fromJson(row));
        }
    };
}
