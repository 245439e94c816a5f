/*
 * Turns the back end's record lists into report rows for each kind. buildReportRows picks one
 * builder per kind. Each builder filters its records through inside against the optional period,
 * then turns fields into text through reportMoney, reportDate, statusLabel, loanRate and textOf,
 * taking the first present of several possible keys. Builders that print a loan's client first
 * build a map from client id to name. reportSources names the lists each kind needs using the same
 * kind checks, so the two dispatches must stay in step or a builder reads an empty list.
 */
#include "features/reports/domain/report_rows.h"

#include "core/domain/figures.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "core/domain/reply_shape.h"
#include "core/domain/status_labels.h"
#include "core/domain/text_folding.h"
#include "features/reports/domain/report_kinds.h"

#include <QHash>

#include <initializer_list>
#include <string_view>

namespace {

// The dash that every cell shows for an absent or unreadable value.
const QString kDash = QStringLiteral("—");

// Cents as a report cell: "1.000,00 MZN", or "—" for none.
QString reportCents(const std::optional<qint64>& cents) {
    return cents ? moneyAmount(*cents) + QStringLiteral(" MZN") : kDash;
}

// The first of `keys` whose value is present (not null); null when none is.
const Json& firstPresent(const Json& record, std::initializer_list<std::string_view> keys) {
    // Keys are tried in order, so the first listed wins when several are present. A loan with both
    // "disbursed_at" and "created_at" is dated by its disbursement.
    for (std::string_view key : keys) {
        const Json& value = member(record, key);
        if (!value.is_null()) {
            return value;
        }
    }
    // A static null is returned so that the reference stays valid after the call.
    static const Json none;
    return none;
}

using DateKeys = std::initializer_list<std::string_view>;
// The key lists that date each kind of record for the period filter, tried in order. Where a row
// prints a date, they name that same date.
const DateKeys kCreated{"created_at"};
const DateKeys kLoanDate{"disbursed_at", "created_at"};
const DateKeys kAccountDate{"updated_at", "created_at"};

// Whether a record's own date lies in the period; every record does without a period.
bool inside(const Json& record, DateKeys keys, const std::optional<ReportDateRange>& period) {
    if (!period) {
        return true;
    }
    const std::optional<QDate> date = reportLocalDate(firstPresent(record, keys));
    return date && *date >= period->first && *date <= period->last;
}

// The value's plain text, or `fallback` when none of the keys is present.
QString textOf(const Json& record, std::initializer_list<std::string_view> keys,
               const QString& fallback) {
    const Json& value = firstPresent(record, keys);
    return value.is_null() ? fallback : textForm(value);
}

QString statusOf(const Json& record, const char* fallbackCode) {
    const Json& status = member(record, "status");
    // A missing status is replaced by the fallback code before labelling, so a payment without one
    // is labelled as "confirmed" would be.
    return statusLabel(status.is_null() ? Json(fallbackCode) : status);
}

using ClientNames = QHash<QString, QString>;

ClientNames clientNames(const QList<Json>& clients) {
    ClientNames names;
    names.reserve(clients.size());
    for (const Json& client : clients) {
        // Ids are keyed by their text form, the same form used for the loans' client_id. A
        // repeated id keeps the name from its last record.
        names.insert(textForm(member(client, "id")),
                     textOf(client, {"name", "full_name"}, QStringLiteral("Cliente")));
    }
    return names;
}

QString clientOf(const ClientNames& names, const Json& loan) {
    // A loan with no client_id, or with one not among the fetched clients, shows "Cliente".
    return names.value(textForm(member(loan, "client_id")), QStringLiteral("Cliente"));
}

// "annual_rate_bps" says its unit; only the untyped "rate" is read by its size.
QString loanRate(const Json& loan) {
    const Json& bps = member(loan, "annual_rate_bps");
    return bps.is_null() ? reportRate(member(loan, "rate")) : reportBasisPoints(bps);
}

// Names are converted from UTF-8, so accented column names such as "Crédito" match those of the
// kind table.
QStringList columnsOf(std::initializer_list<const char*> names) {
    QStringList columns;
    for (const char* name : names) {
        columns.append(QString::fromUtf8(name));
    }
    return columns;
}

using Period = std::optional<ReportDateRange>;

QList<ReportRow> creditRows(const ReportLists& lists, const ClientNames& names,
                            const Period& period) {
    const QStringList columns =
        columnsOf({"Crédito", "Cliente", "Capital", "Taxa", "Prazo", "Estado", "Saldo"});
    QList<ReportRow> rows;
    rows.reserve(lists.loans.size());
    for (const Json& loan : lists.loans) {
        if (!inside(loan, kLoanDate, period)) {
            continue;
        }
        // The term cell always ends in " meses", so a missing term prints "— meses". The balance
        // falls back to the principal when no outstanding amount is sent.
        rows.append(
            {columns,
             {recordCode(loan), clientOf(names, loan),
              reportMoney(firstPresent(loan, {"principal_cents", "amount_cents"})), loanRate(loan),
              textOf(loan, {"term_months", "months"}, kDash) + QStringLiteral(" meses"),
              statusLabel(member(loan, "status")),
              reportMoney(firstPresent(loan, {"outstanding_cents", "principal_cents"}))}});
    }
    return rows;
}

QList<ReportRow> documentRows(const ReportLists& lists, const Period& period) {
    const QStringList columns = columnsOf({"Documento", "Referência", "Data", "Estado"});
    QList<ReportRow> rows;
    // Requests come before payments whatever their dates; the rows are not sorted here.
    rows.reserve(lists.requests.size() + lists.payments.size());
    for (const Json& request : lists.requests) {
        if (!inside(request, kCreated, period)) {
            continue;
        }
        rows.append(
            {columns,
             {QStringLiteral("Pedido de crédito"), recordCode(request),
              reportDate(member(request, "created_at")), statusLabel(member(request, "status"))}});
    }
    for (const Json& payment : lists.payments) {
        if (!inside(payment, kCreated, period)) {
            continue;
        }
        // A payment without a status is labelled from "confirmed", while a request's missing
        // status goes to statusLabel as null.
        rows.append({columns,
                     {QStringLiteral("Pagamento"), recordCode(payment),
                      reportDate(member(payment, "created_at")), statusOf(payment, "confirmed")}});
    }
    return rows;
}

QList<ReportRow> letterRows(const ReportLists& lists, const ClientNames& names,
                            const Period& period) {
    const QStringList columns = columnsOf({"Referência", "Destinatário", "Assunto", "Estado"});
    QList<ReportRow> rows;
    rows.reserve(lists.loans.size());
    for (const Json& loan : lists.loans) {
        if (!inside(loan, kLoanDate, period)) {
            continue;
        }
        // One row per loan, with a fixed subject; a missing status is labelled from "active".
        rows.append({columns,
                     {recordCode(loan), clientOf(names, loan),
                      QStringLiteral("Comunicação sobre crédito"), statusOf(loan, "active")}});
    }
    return rows;
}

QList<ReportRow> centralBankRows(const ReportLists& lists, const ClientNames& names,
                                 const Period& period) {
    const QStringList& columns = centralBankColumns();
    QList<ReportRow> rows;
    rows.reserve(lists.loans.size());
    for (const Json& loan : lists.loans) {
        if (!inside(loan, kLoanDate, period)) {
            continue;
        }
        // A missing frequency is labelled as monthly, and missing days overdue print "0". PEP
        // reads "Sim" only when the member equals JSON true.
        const Json& frequency = member(loan, "payment_frequency");
        // The cells follow centralBankColumns one by one, thirteen in all, so adding a column
        // means adding a cell at the same place.
        rows.append(
            {columns,
             {recordCode(loan), clientOf(names, loan),
              reportDate(firstPresent(loan, {"disbursed_at", "created_at"})),
              reportMoney(firstPresent(loan, {"principal_cents", "amount_cents"})),
              textOf(loan, {"purpose"}, QStringLiteral("Crédito")),
              reportMoney(member(loan, "installment_cents")),
              statusLabel(frequency.is_null() ? Json("monthly") : frequency),
              reportDate(member(loan, "maturity_date")), loanRate(loan),
              reportMoney(firstPresent(loan, {"outstanding_cents", "principal_cents"})),
              reportMoney(member(loan, "overdue_cents")),
              textOf(loan, {"days_overdue"}, QStringLiteral("0")),
              member(loan, "pep") == Json(true) ? QStringLiteral("Sim") : QStringLiteral("Não")}});
    }
    return rows;
}

QList<ReportRow> clientRows(const ReportLists& lists, const Period& period) {
    const QStringList columns = columnsOf({"Cliente", "NUIT", "Telefone", "Estado", "Registo"});
    QList<ReportRow> rows;
    rows.reserve(lists.clients.size());
    for (const Json& client : lists.clients) {
        if (!inside(client, kCreated, period)) {
            continue;
        }
        // Only an explicit false for "active" gives "Inactivo"; a missing member counts as active.
        rows.append(
            {columns,
             {textOf(client, {"name", "full_name"}, kDash),
              textOf(client, {"tax_number", "nuit"}, kDash), textOf(client, {"phone"}, kDash),
              member(client, "active") == Json(false) ? QStringLiteral("Inactivo")
                                                      : QStringLiteral("Activo"),
              reportDate(member(client, "created_at"))}});
    }
    return rows;
}

QList<ReportRow> financialRows(const ReportLists& lists, const Period& period) {
    const QStringList columns = columnsOf({"Tipo", "Referência", "Descrição", "Montante", "Data"});
    QList<ReportRow> rows;
    rows.reserve(lists.accounts.size() + lists.cashEntries.size());
    // Accounts come first, dated by their last change, and cash entries follow, dated by their
    // creation.
    for (const Json& account : lists.accounts) {
        if (!inside(account, kAccountDate, period)) {
            continue;
        }
        rows.append({columns,
                     {QStringLiteral("Conta"), recordCode(account),
                      textOf(account, {"name"}, QStringLiteral("Conta financeira")),
                      reportMoney(firstPresent(account, {"balance_cents", "balance"})),
                      reportDate(firstPresent(account, {"updated_at", "created_at"}))}});
    }
    for (const Json& entry : lists.cashEntries) {
        if (!inside(entry, kCreated, period)) {
            continue;
        }
        // The amount is read from "amount_cents" and, when that is absent, from "amount", through
        // the same cents reader.
        rows.append({columns,
                     {textOf(entry, {"type"}, QStringLiteral("Movimento")), recordCode(entry),
                      textOf(entry, {"description", "reason"}, kDash),
                      reportMoney(firstPresent(entry, {"amount_cents", "amount"})),
                      reportDate(member(entry, "created_at"))}});
    }
    return rows;
}

// How many records lie in the period, and the sum of their cents under `key` (a missing one
// counts 0); no sum when one cannot be read or the sum leaves the 64-bit range.
struct Tally {
    qsizetype count = 0;
    std::optional<qint64> cents = 0;
};

// An empty key counts records without summing; the clients tally uses this to get its count only.
Tally tally(const QList<Json>& records, DateKeys keys, std::string_view key, const Period& period) {
    Tally total;
    for (const Json& record : records) {
        if (inside(record, keys, period)) {
            ++total.count;
            if (!key.empty()) {
                total.cents = checkedAdd(total.cents, figureIn(member(record, key)));
            }
        }
    }
    return total;
}

QList<ReportRow> indicatorRows(const ReportLists& lists, const Period& period) {
    const QStringList columns = columnsOf({"Indicador", "Quantidade", "Montante"});
    // Each tally makes its own pass over one list with that list's date keys, so a loan is counted
    // by its disbursement date.
    const Tally clients = tally(lists.clients, kCreated, {}, period);
    const Tally requests = tally(lists.requests, kCreated, "amount_cents", period);
    const Tally loans = tally(lists.loans, kLoanDate, "principal_cents", period);
    const Tally payments = tally(lists.payments, kCreated, "amount_cents", period);
    // All four rows are returned even when there are no records, each then with a count of 0. The
    // clients row shows no amount.
    return {
        {columns, {QStringLiteral("Clientes registados"), QString::number(clients.count), kDash}},
        {columns,
         {QStringLiteral("Pedidos de crédito"), QString::number(requests.count),
          reportCents(requests.cents)}},
        {columns,
         {QStringLiteral("Créditos"), QString::number(loans.count), reportCents(loans.cents)}},
        {columns,
         {QStringLiteral("Pagamentos"), QString::number(payments.count),
          reportCents(payments.cents)}},
    };
}

} // namespace

std::optional<QString> ReportRow::value(const QString& column) const {
    // indexOf finds the first column of that name. The size check covers a row with fewer cells
    // than columns.
    const qsizetype at = columns.indexOf(column);
    if (at < 0 || at >= cells.size()) {
        return std::nullopt;
    }
    return cells.at(at);
}

ReportSources reportSources(const QString& kind) {
    if (kind == ReportKinds::clients()) {
        return {.clients = true};
    }
    if (kind == ReportKinds::financial()) {
        return {.accounts = true, .cashEntries = true};
    }
    if (kind == ReportKinds::misc()) {
        return {.clients = true, .loans = true, .requests = true, .payments = true};
    }
    if (kind == ReportKinds::records()) {
        return {.requests = true, .payments = true};
    }
    // Credits, exports, letters, the central bank and any unknown name read clients and loans,
    // matching the fallback of buildReportRows.
    return {.clients = true, .loans = true};
}

QList<ReportRow> buildReportRows(const QString& kind, const ReportLists& lists,
                                 std::optional<ReportDateRange> period) {
    if (kind == ReportKinds::clients()) {
        return clientRows(lists, period);
    }
    if (kind == ReportKinds::financial()) {
        return financialRows(lists, period);
    }
    if (kind == ReportKinds::misc()) {
        return indicatorRows(lists, period);
    }
    if (kind == ReportKinds::letters()) {
        // Client names are built only for the kinds that print a loan's client.
        return letterRows(lists, clientNames(lists.clients), period);
    }
    if (kind == ReportKinds::centralBank()) {
        return centralBankRows(lists, clientNames(lists.clients), period);
    }
    if (kind == ReportKinds::records()) {
        return documentRows(lists, period);
    }
    // Exports and any unknown kind land here and get the credit rows.
    return creditRows(lists, clientNames(lists.clients), period);
}

QStringList reportColumns(const QString& kind, const QList<ReportRow>& rows) {
    return rows.isEmpty() ? reportSpec(kind).defaultColumns : rows.first().columns;
}

QList<Json> reportMaps(Json value) {
    return recordsOf(std::move(value));
}

QString reportMoney(const Json& value) {
    return reportCents(figureIn(value));
}

QString reportRate(const Json& value) {
    double rate = doubleOf(value);
    // A rate of exactly 100 stays percent: 100 gives "100.00%" and 2400 gives "24.00%".
    if (rate > 100) {
        rate /= 100;
    }
    return QString::number(rate, 'f', 2) + u'%';
}

QString reportBasisPoints(const Json& value) {
    // The division is done in floating point, so 1250 gives "12.50%".
    return QString::number(doubleOf(value) / 100, 'f', 2) + u'%';
}

std::optional<QDate> reportLocalDate(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    // Any scalar is parsed through its text form. A text that does not parse gives nothing, and so
    // does null.
    const QDateTime moment = parseIsoDateTime(textForm(value));
    return moment.isValid() ? std::optional<QDate>(moment.date()) : std::nullopt;
}

QString reportDate(const Json& value) {
    const std::optional<QDate> date = reportLocalDate(value);
    return date ? formatDate(*date) : kDash;
}

QString reportDate(const QDateTime& value) {
    // An invalid moment prints the dash. A valid one is moved to local time before its date is
    // taken, so an instant near midnight in another zone can print a different local day.
    return value.isValid() ? formatDate(value.toLocalTime().date()) : kDash;
}

QString reportSearchText(const QString& text) {
    return foldedText(text);
}
