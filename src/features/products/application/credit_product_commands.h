#pragma once

#include "data/api/repository.h"
#include "core/domain/json.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/credit_type.h"
#include "features/products/domain/loan_simulator.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The product and credit-type writes and the reads behind them. Keeps nothing between calls;
// failures reach the caller as the repository's.
class CreditProductCommands {
public:
    // The one page of products every look-up reads.
    static QString listPath() { return QStringLiteral("/products?limit=100&offset=0"); }

    explicit CreditProductCommands(Repository& repository) : m_repository(&repository) {}

    // PATCH "/products/<id>" for an edited product, POST "/products" for a new one; the body as
    // the form built it.
    QCoro::Task<Json> save(std::optional<CreditProduct> product, Json body) const;
    // PATCH of the product's whole record with its version and the wanted status.
    QCoro::Task<Json> setActive(CreditProduct product, bool active) const;
    // Merges the back end's current object into the product's shared row; ApiFailure 404
    // "Produto de crédito não encontrado." when the product is not among the page.
    QCoro::Task<> refresh(CreditProduct product) const;
    QCoro::Task<CreditType> createType(QString code, QString name, QString description) const;
    // The products that may be simulated, in reply order. FormatError when the reply is not a
    // list of product records.
    QCoro::Task<QList<SimulationProduct>> activeForSimulation() const;

private:
    Repository* m_repository;
};
