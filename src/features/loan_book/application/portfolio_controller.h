#pragma once

#include "data/application/resource_controller.h"
#include "features/loan_book/domain/portfolio_loan.h"

#include <QList>
#include <QPointer>

// The first 100 loans of the portfolio screen, in reply order.
class PortfolioController : public ResourceController {
    Q_OBJECT
public:
    explicit PortfolioController(Repository& repository, QObject* parent = nullptr);

    const QList<PortfolioLoan>& loans() const { return m_loans; }
    // The loans as read, one for each of `loans()`.
    const QList<Json>& records() const { return m_records; }
    bool isEmpty() const override { return m_loans.isEmpty(); }

    // Never throws: a failure ends as the error text and keeps the loans shown before.
    QCoro::Task<bool> load();

private:
    static QCoro::Task<ApplyStep> fetch(Repository* repository,
                                        QPointer<PortfolioController> controller);

    QList<PortfolioLoan> m_loans;
    QList<Json> m_records;
};
