/*
 * Turns the finance screen's JSON records into what each area shows. financeAreaRows narrows the
 * rows by the sign of their amount. financeCells asks financeCell for the text of each column
 * listed in the area's spec, and financeSearchText joins a row's values and those cells into one
 * search string. financeMetrics sums and counts the area rows into tiles. FinanceAccountNames is
 * built once from the accounts list and passed into every cell call, so the account column reads
 * names from a hash.
 */
#include "features/finance/domain/finance_rows.h"

#include "core/domain/figures.h"
#include "core/domain/formatters.h"
#include "core/domain/ledger_labels.h"
#include "core/domain/money.h"
#include "core/domain/payment_channels.h"
#include "core/domain/record_code.h"
#include "features/finance/domain/finance_areas.h"
#include "features/finance/domain/overdue_installments.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <string_view>
#include <vector>

namespace {

// The member as an integer through intOf; financeAreaRows only tests its sign.
qint64 cents(const Json& row, std::string_view key) {
    return intOf(member(row, key));
}

// Only a null member gives the fallback. Any other value goes through textForm, so an empty string
// is shown as empty, not as the fallback.
QString textOr(const Json& row, std::string_view key, const QString& fallback) {
    const Json& value = member(row, key);
    return value.is_null() ? fallback : textForm(value);
}

// The two areas whose rows are payments: financeCell reads their loan column from loan_code alone,
// with no fallback to the row's own code.
bool paymentArea(FinanceArea area) {
    return area == FinanceArea::reversals || area == FinanceArea::refunds;
}

// The sum of the magnitudes of a figure; nothing when one row's figure cannot be read or the sum
// leaves the 64-bit range, so the tile shows "—".
std::optional<qint64> sumOf(const QList<Json>& rows, std::string_view key,
                            const std::function<bool(const Json&)>& keep = {}) {
    // The sum starts at 0, so an empty list, or one where keep rejects every row, shows a zero
    // amount rather than "—".
    std::optional<qint64> sum = 0;
    for (const Json& row : rows) {
        // An empty keep function keeps every row.
        if (!keep || keep(row)) {
            sum = checkedAdd(sum, checkedAbs(figureIn(member(row, key))));
        }
    }
    return sum;
}

// Unlike sumOf, keep is called without a check, so callers must pass a non-empty function.
int countOf(const QList<Json>& rows, const std::function<bool(const Json&)>& keep) {
    int count = 0;
    for (const Json& row : rows) {
        count += keep(row) ? 1 : 0;
    }
    return count;
}

// Counts distinct loans among instalment rows by their "id" member. The rows built by withDue copy
// the loan's members, so this is the loan's id.
int distinctLoans(const QList<Json>& rows) {
    // The identifiers' text forms (`textForm`), made without a text of each row.
    std::unordered_set<std::string> ids;
    for (const Json& row : rows) {
        const Json& id = member(row, "id");
        // A null id and an empty string id both become "", so they count as one. A numeric id is
        // its dump, so the number 42 and the string "42" both give "42" and also count once.
        ids.insert(id.is_string() ? id.get_ref<const std::string&>()
                   : id.is_null() ? std::string()
                                  : id.dump());
    }
    return int(ids.size());
}

QString sourceOf(const Json& row) {
    return textForm(member(row, "source"));
}

FinanceMetric amount(const QString& label, const std::optional<qint64>& sum) {
    return {label, moneyFigure(sum)};
}

FinanceMetric count(const QString& label, qsizetype n) {
    return {label, QString::number(n)};
}

} // namespace

// Only income and expenses filter; every other area gets its list back untouched. Rows are taken
// by value so that the kept ones can be moved out of this local copy.
QList<Json> financeAreaRows(FinanceArea area, QList<Json> rows) {
    const bool income = area == FinanceArea::income;
    const bool expenses = area == FinanceArea::expenses;
    if (!income && !expenses) {
        return rows;
    }
    QList<Json> kept;
    for (Json& row : rows) {
        const qint64 value = cents(row, "amount_cents");
        if ((income && value > 0) || (expenses && value < 0)) {
            // The moved-from row is left in the local list, which nothing reads after the loop.
            kept.append(std::move(row));
        }
    }
    return kept;
}

FinanceAccountNames::FinanceAccountNames(const QList<Json>& accounts) {
    m_names.reserve(accounts.size());
    for (const Json& account : accounts) {
        const QString id = textForm(member(account, "id"));
        // insert would overwrite an existing name, so this check is what keeps the first account's
        // name for a repeated id.
        if (!m_names.contains(id)) {
            m_names.insert(id, textForm(member(account, "name")));
        }
    }
}

QString FinanceAccountNames::nameOf(const QString& id) const {
    const auto found = m_names.constFind(id);
    if (found != m_names.constEnd()) {
        return *found;
    }
    // An id with no account is shown as the id itself, so the cell still identifies what the row
    // points at.
    return id.isEmpty() ? QStringLiteral("—") : id;
}

QString financeStatusLabel(const QString& code) {
    // Built once on the first call and shared by all later calls.
    static const QHash<QString, QString> labels{
        {QStringLiteral("active"), QStringLiteral("Activo")},
        {QStringLiteral("settled"), QStringLiteral("Liquidado")},
        {QStringLiteral("paid"), QStringLiteral("Liquidado")},
        {QStringLiteral("disbursed"), QStringLiteral("Desembolsado")},
        {QStringLiteral("reversed"), QStringLiteral("Estornado")},
        {QStringLiteral("restructured"), QStringLiteral("Reestruturado")},
        {QStringLiteral("written_off"), QStringLiteral("Abatido")},
        {QStringLiteral("defaulted"), QStringLiteral("Em incumprimento")},
        {QStringLiteral("closed"), QStringLiteral("Encerrado")},
        // The back end marks a loan in arrears so; the loan portfolio reads it the same way.
        {QStringLiteral("overdue"), QStringLiteral("Em atraso")},
    };
    // The empty code is handled before the lookup so that it reads "Confirmado" rather than an
    // empty cell.
    if (code.isEmpty()) {
        return QStringLiteral("Confirmado");
    }
    // Unknown codes pass through: "pending" is shown as "pending".
    return labels.value(code, code);
}

QString financeMethodLabel(const QString& code) {
    return code.isEmpty() ? QStringLiteral("—") : paymentChannelLabel(code);
}

QString financeDetail(const Json& row) {
    const QString source = sourceOf(row);
    const QString client = textForm(member(row, "client_name")).trimmed();
    const QString description = textForm(member(row, "description")).trimmed();
    // Institution expenses split their description with expenseParts. The category is translated,
    // and the detail, when present, follows after " · ".
    if (source == QLatin1String("manual.withdrawal")) {
        const ExpenseParts parts = expenseParts(description);
        const QString category = translateLedgerLabel(parts.category);
        return parts.detail.isEmpty() ? category : category + QStringLiteral(" · ") + parts.detail;
    }
    // Gives prefix + client + suffix, or the alone text when the trimmed client name is empty. For
    // example, a reversal for client X reads "Pagamento de X anulado", and without a client it
    // reads "Pagamento anulado".
    const auto named = [&client](const char* prefix, const char* suffix, const char* alone) {
        return client.isEmpty() ? QString::fromUtf8(alone)
                                : QString::fromUtf8(prefix) + client + QString::fromUtf8(suffix);
    };
    if (source == QLatin1String("payment")) {
        return named("Pago por ", "", "Pagamento de cliente");
    }
    if (source == QLatin1String("disbursement")) {
        return named("Entregue a ", "", "Crédito entregue");
    }
    if (source == QLatin1String("loan.topup")) {
        return named("Capital adicional para ", "", "Capital adicional");
    }
    if (source == QLatin1String("payment.reversal")) {
        return named("Pagamento de ", " anulado", "Pagamento anulado");
    }
    // Any other source shows the row's own description, or the source's ledger label when the
    // description is empty.
    return description.isEmpty() ? ledgerSourceLabel(source) : description;
}

// Dispatches on the column key from the area's spec. Any key not matched below reads the row
// member of the same name.
QString financeCell(FinanceArea area, const Json& row, const QString& key,
                    const FinanceAccountNames& accounts) {
    if (key == QLatin1String("account")) {
        const Json& account = member(row, "account_id");
        // Without an account_id, the row's own id is looked up, so a row that is itself an account
        // shows its name.
        return accounts.nameOf(textForm(account.is_null() ? member(row, "id") : account));
    }
    if (key == QLatin1String("balance")) {
        return moneyFigure(member(row, "balance_cents"));
    }
    if (key == QLatin1String("amount")) {
        // Only the magnitude is shown; the area already tells the direction. An amount of -1500
        // shows like 1500.
        return moneyFigure(checkedAbs(figureIn(member(row, "amount_cents"))));
    }
    if (key == QLatin1String("principal")) {
        return moneyFigure(member(row, "principal_cents"));
    }
    if (key == QLatin1String("remaining")) {
        return moneyFigure(member(row, "remaining_cents"));
    }
    if (key == QLatin1String("client")) {
        return textOr(row, "client_name", QStringLiteral("—"));
    }
    if (key == QLatin1String("code")) {
        return recordCode(row);
    }
    if (key == QLatin1String("loan")) {
        // Payment areas take the loan code only from loan_code. Other areas fall back to the row's
        // own code when loan_code gives none.
        return paymentArea(area)
                   ? recordCode(row, {QStringLiteral("loan_code")})
                   : recordCode(row, {QStringLiteral("loan_code"), QStringLiteral("code")});
    }
    if (key == QLatin1String("reference")) {
        return recordCode(row, {QStringLiteral("reference_code")});
    }
    if (key == QLatin1String("kind")) {
        return ledgerSourceLabel(member(row, "source"));
    }
    if (key == QLatin1String("detail")) {
        return financeDetail(row);
    }
    if (key == QLatin1String("method")) {
        return financeMethodLabel(textForm(member(row, "method")));
    }
    if (key == QLatin1String("reversed")) {
        // Only a JSON true counts as reversed. A string "true" or the number 1 reads "Confirmado".
        return member(row, "reversed") == Json(true) ? QStringLiteral("Estornado")
                                                     : QStringLiteral("Confirmado");
    }
    if (key == QLatin1String("status")) {
        const Json& status = member(row, "status");
        // An explicit status wins. Without one, a true active flag maps to "Activo" and anything
        // else to the empty code, which is "Confirmado".
        if (!status.is_null()) {
            return financeStatusLabel(textForm(status));
        }
        return financeStatusLabel(member(row, "active") == Json(true) ? QStringLiteral("active")
                                                                      : QString());
    }
    if (key == QLatin1String("date")) {
        return readableDate(member(row, "created_at"));
    }
    if (key == QLatin1String("dueDate")) {
        return readableDate(member(row, "due_date"));
    }
    if (key == QLatin1String("due")) {
        // Uses the same wording as dueStatus gives the instalment lists, from the days_until_due
        // member that withDue sets.
        return dueStatus(intOf(member(row, "days_until_due"))).text;
    }
    if (key == QLatin1String("installment")) {
        return textOr(row, "installment_number", QStringLiteral("—"));
    }
    if (key == QLatin1String("currency")) {
        // A row with a null currency is shown in MZN.
        return textOr(row, "currency", QStringLiteral("MZN"));
    }
    // ss is applied to the key so that the same member lookup serves any column without a case of
    // its own.
    return textOr(row, ss(key), QStringLiteral("—"));
}

QStringList financeCells(FinanceArea area, const Json& row, const FinanceAccountNames& accounts) {
    QStringList cells;
    // The cells follow the spec's column order, so cell i lines up with column i of the table.
    const auto& columns = financeSpec(area).columns;
    cells.reserve(columns.size());
    for (const auto& [label, key] : columns) {
        cells.append(financeCell(area, row, key, accounts));
    }
    return cells;
}

QString financeSearchText(const Json& row, const QStringList& cells) {
    // One text grown in place: it is made for every row of a list on its first search.
    QString text;
    text.reserve(256);
    bool first = true;
    const auto add = [&text, &first](const QString& part) {
        if (!first) {
            text += QLatin1Char(' ');
        }
        first = false;
        text += part;
    };
    // A row that is not an object adds only its cells. For an object, only its values go in, not
    // its keys; parts are joined by single spaces.
    if (row.is_object()) {
        for (const auto& [key, value] : row.items()) {
            add(textForm(value));
        }
    }
    for (const QString& cell : cells) {
        add(cell);
    }
    return text;
}

QList<FinanceMetric> financeMetrics(FinanceArea area, const QList<Json>& rows,
                                    const QList<Json>& accounts) {
    // Sources are compared as read: a sum over thousands of rows makes no text of each.
    const auto sourceIs = [](std::initializer_list<std::string_view> names) {
        // The views refer to the string literals passed at each call, which live for the whole
        // program, so the returned filter can outlive sourceIs.
        return [sources = std::vector<std::string_view>(names)](const Json& row) {
            const Json& source = member(row, "source");
            // A source that is not a string never matches. For the income area, that puts such a
            // row in "Outras entradas".
            return source.is_string() &&
                   std::find(sources.begin(), sources.end(),
                             source.get_ref<const std::string&>()) != sources.end();
        };
    };
    switch (area) {
    case FinanceArea::income: {
        const auto payment = sourceIs({"payment"});
        // "Outras entradas" is the complement of the payment filter. When every amount is
        // readable, the two partial sums add up to "Total recebido".
        return {
            amount(QStringLiteral("Total recebido"), sumOf(rows, "amount_cents")),
            amount(QStringLiteral("Pagamentos de clientes"), sumOf(rows, "amount_cents", payment)),
            amount(QStringLiteral("Outras entradas"),
                   sumOf(rows, "amount_cents", [payment](const Json& r) { return !payment(r); })),
            count(QStringLiteral("Movimentos"), rows.size())};
    }
    case FinanceArea::expenses:
        // The three partial sums cover only their source groups. A row from any other source
        // counts in "Total saído" alone.
        return {amount(QStringLiteral("Total saído"), sumOf(rows, "amount_cents")),
                amount(QStringLiteral("Créditos entregues"),
                       sumOf(rows, "amount_cents", sourceIs({"disbursement", "loan.topup"}))),
                amount(QStringLiteral("Despesas da instituição"),
                       sumOf(rows, "amount_cents", sourceIs({"manual.withdrawal"}))),
                amount(QStringLiteral("Estornos"),
                       sumOf(rows, "amount_cents", sourceIs({"payment.reversal"})))};
    case FinanceArea::reversals:
    case FinanceArea::refunds:
        // Both payment areas share these tiles. "Já estornados" counts rows whose reversed member
        // is exactly true.
        return {amount(QStringLiteral("Total pago"), sumOf(rows, "amount_cents")),
                count(QStringLiteral("Pagamentos"), rows.size()),
                count(QStringLiteral("Já estornados"), countOf(rows, [](const Json& r) {
                          return member(r, "reversed") == Json(true);
                      }))};
    case FinanceArea::disbursements:
        // Disbursement rows are loans: the principal handed out and the balance still owed, each
        // summed as magnitudes.
        return {amount(QStringLiteral("Capital entregue"), sumOf(rows, "principal_cents")),
                amount(QStringLiteral("Ainda em dívida"), sumOf(rows, "balance_cents")),
                count(QStringLiteral("Créditos"), rows.size())};
    case FinanceArea::overdue:
        // Rows are instalments, so "Créditos" counts distinct loan ids while "Prestações" counts
        // rows. Two overdue instalments of one loan give 1 and 2.
        return {amount(QStringLiteral("Valor em atraso"), sumOf(rows, "remaining_cents")),
                count(QStringLiteral("Créditos"), distinctLoans(rows)),
                count(QStringLiteral("Prestações"), rows.size()),
                count(QStringLiteral("Mais de 30 dias"), countOf(rows, [](const Json& r) {
                          // Strictly more than 30 days: an instalment exactly 30 days late is not
                          // counted.
                          return intOf(member(r, "days_past_due")) > 30;
                      }))};
    case FinanceArea::upcoming:
        return {amount(QStringLiteral("Valor a receber"), sumOf(rows, "remaining_cents")),
                count(QStringLiteral("Créditos"), distinctLoans(rows)),
                count(QStringLiteral("Prestações"), rows.size()),
                count(QStringLiteral("Vencem esta semana"), countOf(rows, [](const Json& r) {
                          // Upcoming rows have days from 0 up, so this counts days 0 to 7. An
                          // unreadable value takes 99, past the limit.
                          return intOf(member(r, "days_until_due"), 99) <= 7;
                      }))};
    case FinanceArea::earnings:
    case FinanceArea::balances:
    case FinanceArea::assets:
        // These three areas leave the switch and share the general tiles below.
        break;
    }
    // Account areas sum balances, and earnings rows sum amounts.
    const bool accountsArea = area == FinanceArea::balances || area == FinanceArea::assets;
    return {amount(QStringLiteral("Total"),
                   sumOf(rows, accountsArea ? "balance_cents" : "amount_cents")),
            count(QStringLiteral("Registos"), rows.size()),
            count(QStringLiteral("Contas activas"), countOf(accounts, [](const Json& a) {
                      return member(a, "active") == Json(true);
                  }))};
}
