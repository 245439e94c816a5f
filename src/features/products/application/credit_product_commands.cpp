/*
 * Builds the back-end reads and writes for credit products and credit types, all through the
 * shared repository. A product's id is taken in text form and used as an encoded path segment, and
 * replies are checked for the expected shape before use. Saving posts a new product or patches an
 * existing one. Activation sends the product's payload with its version and both status fields.
 * Refreshing re-reads the product list and copies the matching row's members into the product's
 * json.
 */
#include "features/products/application/credit_product_commands.h"

#include "data/api/api_failure.h"
#include "core/domain/failures.h"
#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"

namespace {

// The id is encoded as a single path segment, so characters such as "/" in an id cannot split the
// path.
QString productPath(const CreditProduct& product) {
    return QStringLiteral("/products/") + encodePathSegment(textForm(member(product.json(), "id")));
}

// A reply that is not an array is a format error, never an empty list.
const Json& listOf(const Json& reply) {
    if (!reply.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    return reply;
}

} // namespace

QCoro::Task<Json> CreditProductCommands::save(std::optional<CreditProduct> product,
                                              Json body) const {
    // With a product, the body is sent as a PATCH to that product's path; without one, it is sent
    // as a POST to the collection.
    if (product) {
        co_return co_await m_repository->write(QStringLiteral("PATCH"), productPath(*product),
                                               std::move(body));
    }
    co_return co_await m_repository->write(QStringLiteral("POST"), QStringLiteral("/products"),
                                           std::move(body));
}

QCoro::Task<Json> CreditProductCommands::setActive(CreditProduct product, bool active) const {
    Json body = product.payload();
    // The version goes with the change, and status and active are set together. Example:
    // active=false gives status "inactive" and active false.
    body["version"] = product.version();
    body["status"] = active ? "active" : "inactive";
    body["active"] = active;
    co_return co_await m_repository->write(QStringLiteral("PATCH"), productPath(product),
                                           std::move(body));
}

QCoro::Task<> CreditProductCommands::refresh(CreditProduct product) const {
    const Json reply = co_await m_repository->get(listPath());
    const QString id = textForm(member(product.json(), "id"));
    for (const Json& row : listOf(reply)) {
        // Rows are matched by the text form of their id. Members present in the row overwrite or
        // add to the product's json, and members the row lacks keep their old values.
        if (row.is_object() && textForm(member(row, "id")) == id) {
            for (const auto& [key, value] : row.items()) {
                product.json()[key] = value;
            }
            co_return;
        }
    }
    // A list with no row of that id is reported as a 404 failure.
    throw ApiFailure(QStringLiteral("Produto de crédito não encontrado."), 404);
}

QCoro::Task<CreditType> CreditProductCommands::createType(QString code, QString name,
                                                          QString description) const {
    Json body = Json::object();
    body["code"] = ss(code);
    body["name"] = ss(name);
    body["description"] = ss(description);
    const Json reply =
        co_await m_repository->write(QStringLiteral("POST"), QStringLiteral("/credit-types"), body);
    // Anything but an object is rejected before CreditType::fromJson reads it.
    if (!reply.is_object()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    co_return CreditType::fromJson(reply);
}

QCoro::Task<QList<SimulationProduct>> CreditProductCommands::activeForSimulation() const {
    const Json reply = co_await m_repository->get(listPath());
    QList<SimulationProduct> products;
    // A reply of another shape (a text, null, a list of scalars) is a failed read, never an empty
    // list of products.
    for (const Json& row : recordsOf(reply)) {
        SimulationProduct product = SimulationProduct::fromJson(row);
        // Rows whose parsed product is not active are dropped.
        if (product.active) {
            products.append(std::move(product));
        }
    }
    co_return products;
}
