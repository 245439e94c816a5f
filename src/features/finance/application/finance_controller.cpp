/*
 * Loads and writes the data of the finance areas through the repository. `load` clears the last
 * earnings status and hands `run` a lambda that calls `fetch` with the controller's generation.
 * `fetch` reads every page of the accounts, where a failure leaves the list empty. It then reads
 * the area's records through `rowsOf` and, for "Ganhos" only, the earnings summary, and returns a
 * step that copies all three into the controller if it still exists. The writes pass straight to
 * the repository or to `CreditCommands`, so their failures reach the caller; `listOf` and
 * `dueRows` are the paged and instalment reads `rowsOf` relies on.
 */
#include "features/finance/application/finance_controller.h"

#include "data/api/api_failure.h"
#include "data/application/paged_reads.h"
#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "core/domain/formatters.h"
#include "core/domain/key_order.h"
#include "core/domain/ledger_labels.h"
#include "core/domain/url_encoding.h"
#include "core/domain/reply_shape.h"
#include "features/credit/application/credit_commands.h"
#include "features/finance/domain/finance_rows.h"
#include "features/finance/domain/overdue_installments.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Every record of a list: the tiles count and total them, so a first page alone would pass a
// part for the whole. Each page must be a list of objects.
QCoro::Task<QList<Json>> listOf(Repository* repository, QString path) {
    // `recordsOf` pulls each page's records; a failure on any page is not caught here, so the
    // whole read fails.
    co_return co_await readAllPages(repository, std::move(path), recordsOf);
}

// Gathers either the overdue or the upcoming instalments of every loan that `CreditCommands`
// returns with its instalments.
QCoro::Task<QList<Json>> dueRows(Repository* repository, bool overdue) {
    const QList<LoanPlan> plans = co_await CreditCommands(*repository).loansWithInstallments();
    // Read once, so that every loan is judged against the same instant.
    const QDateTime now = Clock::now();
    QList<Json> rows;
    for (const LoanPlan& plan : plans) {
        // Appending keeps the loans' order, and within a loan the order its helper returns, which
        // the stable sort below relies on for ties.
        rows.append(overdue ? overdueInstallments(plan.loan, plan.installments, now)
                            : upcomingInstallments(plan.loan, plan.installments, now));
    }
    // The most overdue first; instalments due the same day keep the loans' order.
    co_return orderedByKey(std::move(rows),
                           [](const Json& row) { return intOf(member(row, "days_until_due")); });
}

} // namespace

// `fetch` fills dates `load` was not given: the first of the current month and today.
QString earningsPath(QDate from, QDate to) {
    return QStringLiteral("/finance/earnings?from=%1&to=%2").arg(dateOnly(from), dateOnly(to));
}

FinanceController::FinanceController(Repository& repository, QObject* parent)
    : ResourceController(repository, parent) {}

// Notifies at once, so a view shows the emptied list before the next area's load ends.
void FinanceController::setRows(QList<Json> rows) {
    m_rows = std::move(rows);
    notifyChanged();
}

QCoro::Task<bool> FinanceController::load(FinanceArea area, std::optional<QDate> from,
                                          std::optional<QDate> to) {
    // The guard lets the lambda and `fetch` tell that the controller was destroyed while a read
    // was pending.
    QPointer<FinanceController> self(this);
    // Cleared before the run, so a status from an earlier load never outlives it; only a failed
    // earnings read in this load sets it again.
    m_earningsStatus.reset();
    return run([self, area, from, to](Repository* repository) {
        // A destroyed controller gives generation 0; its step then does nothing, because it checks
        // the pointer.
        return fetch(repository, self, area, from, to, self ? self->generation() : 0);
    });
}

// Awaited inside this coroutine, so a failed write rethrows to whoever awaits the returned task.
QCoro::Task<> FinanceController::write(QString method, QString path, Json body) {
    co_await repository().write(method, path, body);
}

QCoro::Task<> FinanceController::createAccount(Json values) {
    return write(QStringLiteral("POST"), QStringLiteral("/accounts"), std::move(values));
}

QCoro::Task<> FinanceController::updateAccount(QString id, Json values) {
    const Json& chosen = member(values, "active");
    // Only JSON true or the text "true" gives true; anything else, such as "false", 1 or null,
    // sends false.
    values["active"] = chosen == Json(true) || chosen == Json("true");
    // The id is encoded as one path segment, so a slash or space in it cannot change the path.
    return write(QStringLiteral("PATCH"), QStringLiteral("/accounts/") + encodePathSegment(id),
                 std::move(values));
}

QCoro::Task<> FinanceController::deleteAccount(QString id) {
    return write(QStringLiteral("DELETE"), QStringLiteral("/accounts/") + encodePathSegment(id),
                 Json::object());
}

QCoro::Task<> FinanceController::recordCashMovement(QString type, Json values) {
    QString text = textForm(member(values, "description")).trimmed();
    // Any type other than "deposit" counts as an expense: the category is combined with the
    // description first.
    if (type != QLatin1String("deposit")) {
        text = expenseDescription(textForm(member(values, "category")), text);
    }
    Json body{{"accountId", member(values, "accountId")},
              {"type", ss(type)},
              {"amountCents", member(values, "amountCents")}};
    // The check applies to the combined text, so a withdrawal can send a description its form left
    // short; a deposit described "ab" sends none.
    if (text.size() >= 3) {
        body["description"] = ss(text);
    }
    return write(QStringLiteral("POST"), QStringLiteral("/cash-entries"), std::move(body));
}

QCoro::Task<> FinanceController::registerPayment(QString loanId, Json values) {
    return CreditCommands(repository()).registerPayment(loanId, values);
}

QCoro::Task<> FinanceController::reversePayment(QString paymentId, Json values) {
    return CreditCommands(repository()).reversePayment(paymentId, values);
}

QCoro::Task<QList<Json>> FinanceController::rowsOf(Repository* repository, FinanceArea area) {
    switch (area) {
    case FinanceArea::balances:
    case FinanceArea::assets:
        co_return co_await listOf(repository, QStringLiteral("/accounts"));
    case FinanceArea::reversals:
    case FinanceArea::refunds:
        co_return co_await listOf(repository, QStringLiteral("/payments"));
    case FinanceArea::income:
    case FinanceArea::expenses:
        // Both areas read every cash entry; `financeAreaRows` keeps those of the asked area.
        co_return financeAreaRows(area,
                                  co_await listOf(repository, QStringLiteral("/cash-entries")));
    case FinanceArea::disbursements:
        co_return co_await listOf(repository, QStringLiteral("/loans"));
    case FinanceArea::overdue:
    case FinanceArea::upcoming:
        co_return co_await dueRows(repository, area == FinanceArea::overdue);
    case FinanceArea::earnings:
        // "Ganhos" has no records; `fetch` never asks for them, and the empty list below is the
        // answer.
        break;
    }
    co_return QList<Json>();
}

QCoro::Task<ResourceController::ApplyStep>
FinanceController::fetch(Repository* repository, QPointer<FinanceController> controller,
                         FinanceArea area, std::optional<QDate> from, std::optional<QDate> to,
                         int generation) {
    QList<Json> accounts;
    try {
        // Only this read is guarded; every other read's failure fails the load.
        accounts = co_await listOf(repository, QStringLiteral("/accounts"));
    } catch (const std::exception&) {
        // Accounts only name the rows' accounts: without them the identifiers show.
        accounts.clear();
    }
    const bool earningsArea = area == FinanceArea::earnings;
    QList<Json> rows;
    // For "Ganhos" the records stay empty and only the summary is read.
    if (!earningsArea) {
        rows = co_await rowsOf(repository, area);
    }
    const QDateTime now = Clock::now();
    Json earnings = Json::object();
    if (earningsArea) {
        // The default range runs from the first day of `now`'s month to today.
        const QDate first(now.date().year(), now.date().month(), 1);
        Json reply;
        try {
            reply = co_await repository->get(
                earningsPath(from.value_or(first), to.value_or(now.date())));
        } catch (const ApiFailure& failure) {
            // Recorded only while the controller exists and its generation still equals the one
            // captured when this load began.
            if (controller && controller->generation() == generation) {
                controller->m_earningsStatus = failure.status();
            }
            // Rethrown, so the load fails and the step that would replace the data is never
            // returned.
            throw;
        }
        // A reply that is not an object fails the load like a failed read.
        if (!reply.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        earnings = std::move(reply);
    }
    // Copies are captured, so the three members are replaced together or not at all.
    co_return [controller, accounts, rows, earnings] {
        if (controller) {
            controller->m_accounts = accounts;
            controller->m_rows = rows;
            controller->m_earnings = earnings;
        }
    };
}
