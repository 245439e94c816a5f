#pragma once

#include "data/application/resource_controller.h"
#include "features/credit/domain/credit_product.h"
#include "features/credit/domain/credit_type.h"

#include <QList>

// The products screen's data: the products and the credit types, read together. Both lists are
// refilled in place on every applied load.
class CreditProductsController : public ResourceController {
    Q_OBJECT
public:
    explicit CreditProductsController(Repository& repository, QObject* parent = nullptr);

    QCoro::Task<bool> load();

    QList<CreditProduct>& products() { return m_products; }
    const QList<CreditProduct>& products() const { return m_products; }
    QList<CreditType>& creditTypes() { return m_creditTypes; }
    const QList<CreditType>& creditTypes() const { return m_creditTypes; }

    bool isEmpty() const override { return m_products.isEmpty(); }

private:
    static QCoro::Task<ApplyStep> fetch(Repository* repository,
                                        QPointer<CreditProductsController> controller);

    QList<CreditProduct> m_products;
    QList<CreditType> m_creditTypes;
};
