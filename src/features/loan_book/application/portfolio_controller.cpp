/*
 * Loads the portfolio's loan list in one read and replaces both the parsed loans and their raw
 * rows together.
 */
#include "features/loan_book/application/portfolio_controller.h"

#include "core/domain/reply_shape.h"

PortfolioController::PortfolioController(Repository& repository, QObject* parent)
    : ResourceController(repository, parent) {}

QCoro::Task<bool> PortfolioController::load() {
    QPointer<PortfolioController> self(this);
    // The controller is captured as a QPointer, so fetch can tell after its read whether the
    // controller still exists.
    return run([self](Repository* repository) { return fetch(repository, self); });
}

QCoro::Task<ResourceController::ApplyStep>
PortfolioController::fetch(Repository* repository, QPointer<PortfolioController> controller) {
    Json reply = co_await repository->get(QStringLiteral("/loans?limit=100&offset=0"));
    const QList<Json> records = recordsOf(std::move(reply));
    QList<PortfolioLoan> loans;
    loans.reserve(records.size());
    for (const Json& row : records) {
        loans.append(PortfolioLoan::fromJson(row));
    }
    // The step assigns both lists at once, keeping loans and records index for index. It does
    // nothing when the controller was destroyed during the read.
    co_return [controller, loans, records] {
        if (controller) {
            controller->m_loans = loans;
            controller->m_records = records;
        }
    };
}
