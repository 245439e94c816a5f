#include "features/reports/domain/report_rows.h"

#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "core/domain/status_labels.h"
#include "core/domain/text_folding.h"
#include "features/reports/domain/report_spec.h"

#include <QHash>

#include <initializer_list>
#include <string_view>

namespace {

const QString kDash = QStringLiteral("—");

// The first of `keys` whose value is present (not null); null when none is.
const Json& firstPresent(const Json& record, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        const Json& value = member(record, key);
        if (!value.is_null()) {
            return value;
        }
    }
    static const Json none;
    return none;
}

// The value's plain text, or `fallback` when none of the keys is present.
QString textOf(const Json& record, std::initializer_list<std::string_view> keys,
               const QString& fallback) {
    const Json& value = firstPresent(record, keys);
    return value.is_null() ? fallback : textForm(value);
}

QString statusOf(const Json& record, const char* fallbackCode) {
    const Json& status = member(record, "status");
    return statusLabel(status.is_null() ? Json(fallbackCode) : status);
}

using ClientNames = QHash<QString, QString>;

ClientNames clientNames(const QList<Json>& clients) {
    ClientNames names;
    names.reserve(clients.size());
    for (const Json& client : clients) {
        names.insert(textForm(member(client, "id")),
                     textOf(client, {"name", "full_name"}, QStringLiteral("Cliente")));
    }
    return names;
}

QString clientOf(const ClientNames& names, const Json& loan) {
    return names.value(textForm(member(loan, "client_id")), QStringLiteral("Cliente"));
}

// "annual_rate_bps" says its unit; only the untyped "rate" is read by its size.
QString loanRate(const Json& loan) {
    const Json& bps = member(loan, "annual_rate_bps");
    return bps.is_null() ? reportRate(member(loan, "rate")) : reportBasisPoints(bps);
}

QStringList columnsOf(std::initializer_list<const char*> names) {
    QStringList columns;
    for (const char* name : names) {
        columns.append(QString::fromUtf8(name));
    }
    return columns;
}

QList<ReportRow> creditRows(const ReportLists& lists, const ClientNames& names) {
    const QStringList columns =
        columnsOf({"Crédito", "Cliente", "Capital", "Taxa", "Prazo", "Estado", "Saldo"});
    QList<ReportRow> rows;
    rows.reserve(lists.loans.size());
    for (const Json& loan : lists.loans) {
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

QList<ReportRow> documentRows(const ReportLists& lists) {
    const QStringList columns = columnsOf({"Documento", "Referência", "Data", "Estado"});
    QList<ReportRow> rows;
    rows.reserve(lists.requests.size() + lists.payments.size());
    for (const Json& request : lists.requests) {
        rows.append(
            {columns,
             {QStringLiteral("Pedido de crédito"), recordCode(request),
              reportDate(member(request, "created_at")), statusLabel(member(request, "status"))}});
    }
    for (const Json& payment : lists.payments) {
        rows.append({columns,
                     {QStringLiteral("Pagamento"), recordCode(payment),
                      reportDate(member(payment, "created_at")), statusOf(payment, "confirmed")}});
    }
    return rows;
}

QList<ReportRow> letterRows(const ReportLists& lists, const ClientNames& names) {
    const QStringList columns = columnsOf({"Referência", "Destinatário", "Assunto", "Estado"});
    QList<ReportRow> rows;
    rows.reserve(lists.loans.size());
    for (const Json& loan : lists.loans) {
        rows.append({columns,
                     {recordCode(loan), clientOf(names, loan),
                      QStringLiteral("Comunicação sobre crédito"), statusOf(loan, "active")}});
    }
    return rows;
}

QList<ReportRow> centralBankRows(const ReportLists& lists, const ClientNames& names) {
    const QStringList& columns = centralBankColumns();
    QList<ReportRow> rows;
    rows.reserve(lists.loans.size());
    for (const Json& loan : lists.loans) {
        const Json& frequency = member(loan, "payment_frequency");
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

QList<ReportRow> clientRows(const ReportLists& lists) {
    const QStringList columns = columnsOf({"Cliente", "NUIT", "Telefone", "Estado", "Registo"});
    QList<ReportRow> rows;
    rows.reserve(lists.clients.size());
    for (const Json& client : lists.clients) {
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

QList<ReportRow> financialRows(const ReportLists& lists) {
    const QStringList columns = columnsOf({"Tipo", "Referência", "Descrição", "Montante", "Data"});
    QList<ReportRow> rows;
    rows.reserve(lists.accounts.size() + lists.cashEntries.size());
    for (const Json& account : lists.accounts) {
        rows.append({columns,
                     {QStringLiteral("Conta"), recordCode(account),
                      textOf(account, {"name"}, QStringLiteral("Conta financeira")),
                      reportMoney(firstPresent(account, {"balance_cents", "balance"})),
                      reportDate(firstPresent(account, {"updated_at", "created_at"}))}});
    }
    for (const Json& entry : lists.cashEntries) {
        rows.append({columns,
                     {textOf(entry, {"type"}, QStringLiteral("Movimento")), recordCode(entry),
                      textOf(entry, {"description", "reason"}, kDash),
                      reportMoney(firstPresent(entry, {"amount_cents", "amount"})),
                      reportDate(member(entry, "created_at"))}});
    }
    return rows;
}

// A sum of cents read leniently, record by record.
Json sumOf(const QList<Json>& records, std::string_view key) {
    qint64 total = 0;
    for (const Json& record : records) {
        total += readInt(record, key);
    }
    return Json(total);
}

QList<ReportRow> indicatorRows(const ReportLists& lists) {
    const QStringList columns = columnsOf({"Indicador", "Quantidade", "Montante"});
    const auto count = [](const QList<Json>& records) { return QString::number(records.size()); };
    return {
        {columns, {QStringLiteral("Clientes registados"), count(lists.clients), kDash}},
        {columns,
         {QStringLiteral("Pedidos de crédito"), count(lists.requests),
          reportMoney(sumOf(lists.requests, "amount_cents"))}},
        {columns,
         {QStringLiteral("Créditos"), count(lists.loans),
          reportMoney(sumOf(lists.loans, "principal_cents"))}},
        {columns,
         {QStringLiteral("Pagamentos"), count(lists.payments),
          reportMoney(sumOf(lists.payments, "amount_cents"))}},
    };
}

std::optional<QDate> localDateOf(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    const QDateTime parsed = parseIsoDateTime(textForm(value));
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed.toLocalTime().date();
}

QList<Json> inPeriod(const QList<Json>& records, std::initializer_list<std::string_view> keys,
                     QDate first, QDate last) {
    QList<Json> kept;
    for (const Json& record : records) {
        const std::optional<QDate> date = localDateOf(firstPresent(record, keys));
        if (date && *date >= first && *date <= last) {
            kept.append(record);
        }
    }
    return kept;
}

} // namespace

std::optional<QString> ReportRow::value(const QString& column) const {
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
    return {.clients = true, .loans = true};
}

QList<ReportRow> buildReportRows(const QString& kind, const ReportLists& lists) {
    if (kind == ReportKinds::clients()) {
        return clientRows(lists);
    }
    if (kind == ReportKinds::financial()) {
        return financialRows(lists);
    }
    if (kind == ReportKinds::misc()) {
        return indicatorRows(lists);
    }
    if (kind == ReportKinds::letters()) {
        return letterRows(lists, clientNames(lists.clients));
    }
    if (kind == ReportKinds::centralBank()) {
        return centralBankRows(lists, clientNames(lists.clients));
    }
    if (kind == ReportKinds::records()) {
        return documentRows(lists);
    }
    return creditRows(lists, clientNames(lists.clients));
}

QStringList reportColumns(const QString& kind, const QList<ReportRow>& rows) {
    return rows.isEmpty() ? reportSpec(kind).defaultColumns : rows.first().columns;
}

QList<Json> reportMaps(const Json& value) {
    QList<Json> records;
    if (!value.is_array()) {
        return records;
    }
    records.reserve(qsizetype(value.size()));
    for (const Json& element : value) {
        if (element.is_object()) {
            records.append(element);
        }
    }
    return records;
}

QString reportMoney(const Json& value) {
    return moneyAmount(intOf(value)) + QStringLiteral(" MZN");
}

QString reportRate(const Json& value) {
    double rate = doubleOf(value);
    if (rate > 100) {
        rate /= 100;
    }
    return QString::number(rate, 'f', 2) + u'%';
}

QString reportBasisPoints(const Json& value) {
    return QString::number(doubleOf(value) / 100, 'f', 2) + u'%';
}

QString reportDate(const Json& value) {
    const std::optional<QDate> date = localDateOf(value);
    return date ? formatDate(*date) : kDash;
}

QString reportDate(const QDateTime& value) {
    return value.isValid() ? formatDate(value.toLocalTime().date()) : kDash;
}

QString reportSearchText(const QString& text) {
    return foldedText(text);
}

ReportLists reportListsInPeriod(const QString& kind, const ReportLists& lists, QDate first,
                                QDate last) {
    ReportLists kept = lists;
    const ReportSources sources = reportSources(kind);
    const bool loanKind = sources.loans && kind != ReportKinds::misc();
    if (sources.clients && !loanKind) {
        kept.clients = inPeriod(lists.clients, {"created_at"}, first, last);
    }
    kept.loans = inPeriod(lists.loans, {"disbursed_at", "created_at"}, first, last);
    kept.requests = inPeriod(lists.requests, {"created_at"}, first, last);
    kept.payments = inPeriod(lists.payments, {"created_at"}, first, last);
    kept.accounts = inPeriod(lists.accounts, {"updated_at", "created_at"}, first, last);
    kept.cashEntries = inPeriod(lists.cashEntries, {"created_at"}, first, last);
    return kept;
}
