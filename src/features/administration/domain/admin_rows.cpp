/*
 * Turns the raw JSON records of each administrative kind into what the screen shows: table cells
 * by column key, detail fields, search text, status filters and summary tiles. adminStatus gives
 * every row a status code, using a per-kind default when the member is missing. The labels, tiles,
 * filters and alert checks all start from that code. Amounts are summed in cents from each row's
 * "lines" array and formatted as money only at the end.
 */
#include "features/administration/domain/admin_rows.h"

#include "core/domain/formatters.h"
#include "core/domain/ledger_labels.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"
#include "core/domain/record_display.h"
#include "features/administration/domain/admin_kinds.h"

#include <QSet>

#include <cmath>

namespace {

// The text of a member, or `fallback` when it is missing or null.
QString textOr(const Json& row, std::string_view key, const QString& fallback) {
    const Json& value = member(row, key);
    // Only a missing or null member takes the fallback; an empty string is returned as an empty
    // text.
    return value.is_null() ? fallback : textForm(value);
}

QString dateCell(const Json& row) {
    const Json& created = member(row, "created_at");
    // "updated_at" is used only when "created_at" is missing or null.
    return readableDate(created.is_null() ? member(row, "updated_at") : created, true);
}

QString referenceCell(const Json& row) {
    return recordCode(
        row, {QStringLiteral("code"), QStringLiteral("reference"), QStringLiteral("storage_key")});
}

QString clientCell(const Json& row) {
    // The name and the code are joined by " · ". With neither present the cell is empty.
    QStringList parts;
    const QString name = readText(row, "client_name").trimmed();
    if (!name.isEmpty()) {
        parts.append(name);
    }
    // The empty default makes a missing client code add nothing, instead of a placeholder.
    const QString code = recordCode(row, {QStringLiteral("client_code")}, QString());
    if (!code.isEmpty()) {
        parts.append(code);
    }
    return parts.join(QStringLiteral(" · "));
}

QString backupKindLabel(const Json& row) {
    // A missing or null kind reads as "manual", and any text not matched below also shows
    // "Manual".
    const QString kind = textOr(row, "kind", QStringLiteral("manual"));
    if (kind == QLatin1String("scheduled")) {
        return QStringLiteral("Automática (diária)");
    }
    if (kind == QLatin1String("pre_restore")) {
        return QStringLiteral("Antes de um restauro");
    }
    if (kind == QLatin1String("imported")) {
        return QStringLiteral("Importada de ficheiro");
    }
    return QStringLiteral("Manual");
}

QString moneyText(qint64 cents) {
    return Money(cents).toString();
}

bool pendingStatus(const QString& status) {
    // These codes count as "Pendentes" in the tiles: sync "accepted", alerts "open" and
    // "investigating", and backups "restoring".
    return status == QLatin1String("accepted") || status == QLatin1String("open") ||
           status == QLatin1String("investigating") || status == QLatin1String("restoring");
}

QList<QPair<QString, QString>> journalFields(const Json& row) {
    const AdminKind kind = AdminKind::accounting;
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("Referência"), adminCell(kind, row, QStringLiteral("reference"))},
        {QStringLiteral("Data"), adminCell(kind, row, QStringLiteral("date"))},
        {QStringLiteral("Origem"), adminCell(kind, row, QStringLiteral("source"))},
    };
    const Json& lines = member(row, "lines");
    // Each object line becomes one field labelled with its account; a line that is not an object
    // is skipped.
    if (lines.is_array()) {
        for (const Json& line : lines) {
            if (!line.is_object()) {
                continue;
            }
            const qint64 debit = readCents(line, "debit");
            const QString value =
                debit >= 1 ? QStringLiteral("Débito ") + moneyText(debit)
                           : QStringLiteral("Crédito ") + moneyText(readCents(line, "credit"));
            fields.append({ledgerAccountLabel(member(line, "account")), value});
        }
    }
    // The totals go through adminCell, which sums every line of the row, not only the lines listed
    // above.
    fields.append(
        {QStringLiteral("Total a débito"), adminCell(kind, row, QStringLiteral("debit"))});
    fields.append(
        {QStringLiteral("Total a crédito"), adminCell(kind, row, QStringLiteral("credit"))});
    return fields;
}

QList<QPair<QString, QString>> alertFields(const Json& row) {
    const AdminKind kind = AdminKind::aml;
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("Referência"), referenceCell(row)},
        {QStringLiteral("Registado em"), dateCell(row)},
        {QStringLiteral("Cliente"), clientCell(row)},
        {QStringLiteral("Tipo e motivo"), adminCell(kind, row, QStringLiteral("description"))},
        {QStringLiteral("Nível de risco"), adminSeverityLabel(readText(row, "severity"))},
        {QStringLiteral("Estado"), adminStatusLabel(adminStatus(kind, row))},
        {QStringLiteral("Registado por"), textOr(row, "created_by_name", QStringLiteral("—"))},
    };
    const Json& decidedBy = member(row, "resolved_by_name");
    // "Decidido por" is added only when "resolved_by_name" is present and not null.
    if (!decidedBy.is_null()) {
        fields.append({QStringLiteral("Decidido por"), textForm(decidedBy)});
    }
    return fields;
}

// Every plain member in the order received, without the organisation and internal identifiers.
QList<QPair<QString, QString>> plainFields(const Json& row) {
    QList<QPair<QString, QString>> fields;
    // A row that is not an object gives no fields.
    if (!row.is_object()) {
        return fields;
    }
    for (const auto& [name, value] : row.items()) {
        const QString key = qs(name);
        // The organisation id, nested objects and arrays, and any value isUuid accepts are left
        // out.
        if (key == QLatin1String("organization_id") || value.is_object() || value.is_array() ||
            isUuid(value)) {
            continue;
        }
        QString text;
        // Members whose name ends in "_at" are shown as readable dates.
        if (key.endsWith(QLatin1String("_at"))) {
            text = readableDate(value, true);
        } else {
            text = value.is_null() ? QStringLiteral("—") : textForm(value);
        }
        // A name missing from fieldLabels is shown under its raw member name.
        fields.append({fieldLabels().value(key, key), text});
    }
    return fields;
}

} // namespace

QString adminStatus(AdminKind kind, const Json& row) {
    switch (kind) {
    // Accounting rows are always "Confirmado", a code the status table lacks, so it is shown as
    // is.
    case AdminKind::accounting:
        return QStringLiteral("Confirmado");
    case AdminKind::sync:
        return textOr(row, "status", QStringLiteral("accepted"));
    case AdminKind::aml:
        return textOr(row, "status", QStringLiteral("open"));
    case AdminKind::users:
        // Users take their status from "active", never from a "status" member. A false or missing
        // value gives "pending".
        return readBool(row, "active") ? QStringLiteral("active") : QStringLiteral("pending");
    case AdminKind::backup:
        return textOr(row, "status", QStringLiteral("available"));
    }
    // This is reached only by a value outside the five enumerators.
    return QStringLiteral("—");
}

QString adminCell(AdminKind kind, const Json& row, const QString& key) {
    // Keys are matched in order. A key not listed here is read as a member of the same name, with
    // "—" when missing or null.
    if (key == QLatin1String("date")) {
        return dateCell(row);
    }
    if (key == QLatin1String("source")) {
        return ledgerSourceLabel(member(row, "source"));
    }
    if (key == QLatin1String("client")) {
        return clientCell(row);
    }
    if (key == QLatin1String("reference")) {
        return referenceCell(row);
    }
    if (key == QLatin1String("description")) {
        // firstText is tried over "reason", "operation", "name" and "error", with "—" as its
        // fallback.
        return firstText(row, {"reason", "operation", "name", "error"}, QStringLiteral("—"));
    }
    if (key == QLatin1String("status")) {
        return adminStatusLabel(adminStatus(kind, row));
    }
    if (key == QLatin1String("role")) {
        return adminRoleLabel(readText(row, "role"));
    }
    if (key == QLatin1String("debit") || key == QLatin1String("credit")) {
        // The cell shows the sum in cents of that member over the row's lines.
        return moneyText(adminSumLines(row, key));
    }
    if (key == QLatin1String("severity")) {
        return adminSeverityLabel(readText(row, "severity"));
    }
    if (key == QLatin1String("size")) {
        return adminBytes(member(row, "size_bytes"));
    }
    if (key == QLatin1String("kind")) {
        return backupKindLabel(row);
    }
    if (key == QLatin1String("rows")) {
        // The count is shown as sent, with "0" when it is missing or null.
        return textOr(row, "row_count", QStringLiteral("0"));
    }
    if (key == QLatin1String("verified")) {
        const Json& verified = member(row, "verified_at");
        return verified.is_null() ? QStringLiteral("Ainda não") : readableDate(verified, true);
    }
    if (key == QLatin1String("hash")) {
        return firstText(row, {"payload_hash", "checksum"}, QStringLiteral("—"));
    }
    if (key == QLatin1String("user")) {
        return firstText(row, {"name", "user_id"}, QStringLiteral("—"));
    }
    return textOr(row, ss(key), QStringLiteral("—"));
}

QString adminBytes(const Json& value) {
    // A value that is not numeric, or is infinite or NaN, counts as 0 bytes.
    double bytes = doubleOf(value, 0.0);
    if (!std::isfinite(bytes)) {
        bytes = 0.0;
    }
    const auto scaled = [bytes](double unit, const char* suffix) {
        return QString::number(bytes / unit, 'f', 2) + QLatin1Char(' ') + QLatin1String(suffix);
    };
    // Units are powers of 1024 with two decimals. 1536 gives "1.50 KB", while 1023 stays "1023 B".
    if (bytes >= 1073741824.0) {
        return scaled(1073741824.0, "GB");
    }
    if (bytes >= 1048576.0) {
        return scaled(1048576.0, "MB");
    }
    if (bytes >= 1024.0) {
        return scaled(1024.0, "KB");
    }
    // Below 1 KB the byte count is rounded to a whole number, or 0 if roundedWhole gives none.
    return QString::number(roundedWhole(bytes).value_or(0)) + QStringLiteral(" B");
}

qint64 adminSumLines(const Json& row, const QString& key) {
    const Json& lines = member(row, "lines");
    // A row without a "lines" array sums to 0.
    if (!lines.is_array()) {
        return 0;
    }
    const std::string name = ss(key);
    qint64 sum = 0;
    for (const Json& line : lines) {
        if (line.is_object()) {
            sum += readCents(line, name);
        }
    }
    return sum;
}

QString adminShortReference(const QString& reference) {
    // Up to 20 characters are kept whole. A longer text keeps its first 8 and last 6 characters
    // around "…", so a 36-character reference shrinks to 15.
    if (reference.size() <= 20) {
        return reference;
    }
    return reference.left(8) + QStringLiteral("…") + reference.right(6);
}

QString adminSearchText(AdminKind kind, const Json& row) {
    QStringList parts;
    if (row.is_object()) {
        // Every member's text form is included, nested values too, so any stored value can be
        // searched.
        for (const auto& [name, value] : row.items()) {
            parts.append(textForm(value));
        }
    }
    // For users, the role and status labels are added so the words shown in the table also match.
    if (kind == AdminKind::users) {
        parts.append(adminRoleLabel(readText(row, "role")));
        parts.append(adminStatusLabel(adminStatus(kind, row)));
    }
    return parts.join(QLatin1Char(' '));
}

QStringList adminStatuses(AdminKind kind, const QList<Json>& rows) {
    QSet<QString> seen;
    for (const Json& row : rows) {
        seen.insert(adminStatus(kind, row));
    }
    // The set removes duplicates, and sorting gives the filter the same order whatever order the
    // rows came in.
    QStringList statuses(seen.begin(), seen.end());
    statuses.sort();
    return statuses;
}

QList<QPair<QString, QString>> adminTiles(AdminKind kind, const QList<Json>& rows) {
    const QString count = QString::number(rows.size());
    if (kind == AdminKind::accounting) {
        // Debit and credit are summed in cents across every line of every row.
        qint64 debit = 0;
        qint64 credit = 0;
        for (const Json& row : rows) {
            debit += adminSumLines(row, QStringLiteral("debit"));
            credit += adminSumLines(row, QStringLiteral("credit"));
        }
        return {{QStringLiteral("Lançamentos"), count},
                {QStringLiteral("Total a débito"), moneyText(debit)},
                {QStringLiteral("Total a crédito"), moneyText(credit)}};
    }
    if (kind == AdminKind::aml) {
        int open = 0;
        int investigating = 0;
        int highOpen = 0;
        for (const Json& row : rows) {
            const QString status = adminStatus(kind, row);
            open += status == QLatin1String("open") ? 1 : 0;
            investigating += status == QLatin1String("investigating") ? 1 : 0;
            // A high-severity alert is counted only while it is open or under investigation.
            if (readText(row, "severity") == QLatin1String("high") && adminAlertOpen(row)) {
                ++highOpen;
            }
        }
        return {{QStringLiteral("Alertas"), count},
                {QStringLiteral("Por analisar"), QString::number(open)},
                {QStringLiteral("Em investigação"), QString::number(investigating)},
                {QStringLiteral("Risco alto em aberto"), QString::number(highOpen)}};
    }
    // Sync, users and backups share the same three tiles.
    int pending = 0;
    for (const Json& row : rows) {
        pending += pendingStatus(adminStatus(kind, row)) ? 1 : 0;
    }
    return {{QStringLiteral("Registos"), count},
            {QStringLiteral("Pendentes"), QString::number(pending)},
            {QStringLiteral("Estados"), QString::number(adminStatuses(kind, rows).size())}};
}

QList<QPair<QString, QString>> adminDetailFields(AdminKind kind, const Json& row) {
    switch (kind) {
    case AdminKind::accounting:
        // Only accounting and alerts have a dedicated layout; the other kinds list their plain
        // members.
        return journalFields(row);
    case AdminKind::aml:
        return alertFields(row);
    case AdminKind::sync:
    case AdminKind::users:
    case AdminKind::backup:
        break;
    }
    return plainFields(row);
}

bool adminAlertOpen(const Json& row) {
    // A missing status defaults to "open", so an alert with no status counts as open.
    const QString status = adminStatus(AdminKind::aml, row);
    return status == QLatin1String("open") || status == QLatin1String("investigating");
}
