/*
 * Builds the client's credit profile from the client row, its loan rows and each loan's instalment
 * rows. For each loan it keeps the instalments with something still owed and sorts them by due
 * date. The earliest open instalment's amount is added to the debt. A loan with no open
 * instalments and a balance below 1 cent counts as settled. A loan with any open instalment due
 * before today counts as overdue. Those counts produce the history sentence, while riskText
 * formats a risk reply on its own.
 */
#include "features/credit/application/client_credit_profile.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace {

// An instalment with a positive amount still owed; `due` is empty when the row's due date could
// not be read.
struct OpenInstalment {
    std::optional<QDate> due;
    qint64 outstandingCents = 0;
    // Position in the reply: equal dates keep their order.
    qsizetype index = 0;
};

// A date-only text parses on the first try; a full timestamp fails that and is read by the second
// parse, and text neither accepts gives nullopt.
std::optional<QDate> dueDateOf(const Json& row) {
    const QString text = textForm(member(row, "due_date")).trimmed();
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        // A timestamp counts by its own calendar day.
        date = QDateTime::fromString(text, Qt::ISODate).date();
    }
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QList<OpenInstalment> openInstalments(const QList<Json>& rows) {
    QList<OpenInstalment> open;
    for (const Json& row : rows) {
        // Owed = principal + interest − paid: 10000 + 500 − 4000 = 6500 is open, while 10000 + 500
        // − 10500 = 0 or an overpaid negative is dropped.
        const qint64 outstanding = ClientCreditProfile::cents(member(row, "principal_cents")) +
                                   ClientCreditProfile::cents(member(row, "interest_cents")) -
                                   ClientCreditProfile::cents(member(row, "paid_cents"));
        if (outstanding > 0) {
            // `open.size()` before the append numbers only the open rows, in reply order.
            open.append({dueDateOf(row), outstanding, open.size()});
        }
    }
    // Undated instalments come after every dated one.
    std::sort(open.begin(), open.end(), [](const OpenInstalment& a, const OpenInstalment& b) {
        // Reached with one dated and one undated: the dated one sorts first.
        if (a.due.has_value() != b.due.has_value()) {
            return a.due.has_value();
        }
        // Here both are dated or both undated, so checking `a.due` alone is enough before
        // dereferencing both.
        if (a.due && *a.due != *b.due) {
            return *a.due < *b.due;
        }
        // std::sort is not stable, so this tie-break on reply position is what keeps equal dates
        // (or two undated rows) in their original order.
        return a.index < b.index;
    });
    return open;
}

} // namespace

qint64 ClientCreditProfile::cents(const Json& value) {
    return intOf(value, 0);
}

ClientCreditProfile ClientCreditProfile::from(const Json& client, const QList<Json>& loans,
                                              const QHash<QString, QList<Json>>& instalmentsByLoan,
                                              const QDateTime& now) {
    const QDate today = now.date();
    ClientCreditProfile profile;
    int settled = 0;
    int overdue = 0;
    for (const Json& loan : loans) {
        // A loan whose id has no entry in the hash gets an empty list from `value()`, so it has no
        // open instalments.
        const QList<OpenInstalment> open =
            openInstalments(instalmentsByLoan.value(textForm(member(loan, "id"))));
        if (open.isEmpty()) {
            // A loan with nothing open but a balance of 1 cent or more is counted neither settled
            // nor overdue.
            if (cents(member(loan, "balance_cents")) < 1) {
                ++settled;
            }
            continue;
        }
        // Only the earliest open instalment counts: with 6500 due earlier and 10500 due later,
        // 6500 is added.
        profile.installmentDebtCents += open.first().outstandingCents;
        const bool late = std::any_of(open.begin(), open.end(), [&today](const OpenInstalment& i) {
            // Strictly before today, so an instalment due today is not late; undated instalments
            // are never late.
            return i.due && *i.due < today;
        });
        if (late) {
            ++overdue;
        }
    }
    profile.monthlyIncomeCents = cents(member(client, "monthly_income_cents"));
    profile.monthlyExpensesCents = cents(member(client, "monthly_expenses_cents"));
    // The total is every loan passed in, including those counted neither settled nor overdue.
    profile.history = historyText(int(loans.size()), settled, overdue);
    return profile;
}

QString ClientCreditProfile::historyText(int total, int settled, int overdue) {
    if (total == 0) {
        return QStringLiteral("Sem histórico de crédito na instituição");
    }
    // historyText(3, 1, 0) gives "3 créditos na instituição · 1 liquidado · sem prestações em
    // atraso"; a settled count of 0 reads "0 liquidados".
    const QString loans = total == 1 ? QStringLiteral("1 crédito na instituição")
                                     : QStringLiteral("%1 créditos na instituição").arg(total);
    const QString paid =
        settled == 1 ? QStringLiteral("1 liquidado") : QStringLiteral("%1 liquidados").arg(settled);
    const QString late = overdue > 0 ? QStringLiteral("%1 com prestações em atraso").arg(overdue)
                                     : QStringLiteral("sem prestações em atraso");
    return loans + QStringLiteral(" · ") + paid + QStringLiteral(" · ") + late;
}

QString ClientCreditProfile::riskText(const Json& risk) {
    const Json& label = member(risk, "label");
    if (!risk.is_object() || label.is_null()) {
        return {};
    }
    QStringList parts{textForm(label)};
    const Json& score = member(risk, "score");
    if (!score.is_null()) {
        // The score is joined to the label itself, so the reasons follow "<label> (<score>/100)".
        parts.first() += QStringLiteral(" (%1/100)").arg(textForm(score));
    }
    for (const Json& reason : readList(risk, "reasons")) {
        parts.append(textForm(reason));
    }
    return parts.join(QStringLiteral(" · "));
}
