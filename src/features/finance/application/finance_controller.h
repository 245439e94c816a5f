#pragma once

#include "data/application/resource_controller.h"
#include "core/domain/json.h"
#include "features/finance/domain/finance_areas.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// What a finance area shows: the institution's accounts, the area's records and, for "Ganhos",
// the earnings summary. A load replaces the three together; the accounts read never fails it
// (they are then empty), any other failed read does, and the previous data stays.
class FinanceController : public ResourceController {
    Q_OBJECT
public:
    explicit FinanceController(Repository& repository, QObject* parent = nullptr);

    const QList<Json>& rows() const { return m_rows; }
    // The screen empties the rows when it moves to another area, before that area loads.
    void setRows(QList<Json> rows);
    const QList<Json>& accounts() const { return m_accounts; }
    const Json& earnings() const { return m_earnings; }
    bool isEmpty() const override { return m_rows.isEmpty(); }
    // The HTTP status of the last load's failed earnings read (404: the back end lacks it).
    std::optional<int> earningsFailureStatus() const { return m_earningsStatus; }

    // Never throws: a failure ends as the error text. `from` and `to` matter for "Ganhos" only:
    // by default the first day of the current month and today.
    QCoro::Task<bool> load(FinanceArea area, std::optional<QDate> from = std::nullopt,
                           std::optional<QDate> to = std::nullopt);
    // The area's writes, as the repository does them; a failure is the caller's to report.
    // POST "/accounts" with the form's values.
    QCoro::Task<> createAccount(Json values);
    // PATCH "/accounts/<id>" with the form's values, "active" as a boolean.
    QCoro::Task<> updateAccount(QString id, Json values);
    // DELETE "/accounts/<id>".
    QCoro::Task<> deleteAccount(QString id);
    // POST "/cash-entries": the account, the type ("deposit" or "withdrawal"), the amount and,
    // when it holds three characters or more, the description (an expense's category first).
    QCoro::Task<> recordCashMovement(QString type, Json values);
    // A payment of a loan and a payment's reversal, as every screen sends them.
    QCoro::Task<> registerPayment(QString loanId, Json values);
    QCoro::Task<> reversePayment(QString paymentId, Json values);

    // The records of an area: every page of "/accounts", "/payments", "/cash-entries" (those of
    // the area, `financeAreaRows`) or "/loans", the annotated instalments of "Vencidos" and
    // "A vencer" (over the first 100 loans), nothing for "Ganhos".
    static QCoro::Task<QList<Json>> rowsOf(Repository* repository, FinanceArea area);

private:
    QCoro::Task<> write(QString method, QString path, Json body);
    static QCoro::Task<ApplyStep> fetch(Repository* repository,
                                        QPointer<FinanceController> controller, FinanceArea area,
                                        std::optional<QDate> from, std::optional<QDate> to,
                                        int generation);

    QList<Json> m_rows;
    QList<Json> m_accounts;
    Json m_earnings = Json::object();
    std::optional<int> m_earningsStatus;
};

// The earnings path of a period: "/finance/earnings?from=YYYY-MM-DD&to=YYYY-MM-DD".
QString earningsPath(QDate from, QDate to);
