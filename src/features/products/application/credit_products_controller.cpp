#include "features/products/application/credit_products_controller.h"

#include "core/domain/failures.h"
#include "features/products/application/credit_product_commands.h"

#include <QPointer>

namespace {

// The objects of a list reply, moved out of it; anything else refuses the whole reply.
template <typename Row> QList<Row> objectsOf(Json reply) {
    if (!reply.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    for (const Json& row : reply) {
        if (!row.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
    }
    QList<Row> rows;
    rows.reserve(qsizetype(reply.size()));
    for (Json& row : reply) {
        rows.append(Row(std::move(row)));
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
    // Started together (a task runs until its first wait when called); either failure fails the
    // load, so nothing half-read is applied.
    QCoro::Task<Json> products = repository->get(CreditProductCommands::listPath());
    QCoro::Task<Json> types = repository->get(QStringLiteral("/credit-types"));
    std::exception_ptr failure;
    Json productReply;
    Json typeReply;
    try {
        productReply = co_await std::move(products);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        typeReply = co_await std::move(types);
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Read in place: the rows move from the reply into the products, never copied.
    auto productRows =
        std::make_shared<QList<CreditProduct>>(objectsOf<CreditProduct>(std::move(productReply)));
    auto typeRows = std::make_shared<QList<Json>>(objectsOf<Json>(std::move(typeReply)));
    co_return [controller, productRows, typeRows] {
        if (!controller) {
            return;
        }
        controller->m_products = std::move(*productRows);
        controller->m_creditTypes.clear();
        for (const Json& row : std::as_const(*typeRows)) {
            controller->m_creditTypes.append(CreditType::fromJson(row));
        }
    };
}
