/*
 * AuditEntry only points at an event and a user-name table, so both must outlive every entry made
 * from them. Each accessor reads one field through `member` and `textForm` and turns it into
 * display text, with "—" where nothing usable is found. `cells` puts these texts in the order of
 * `columnNames`, and `matches` searches that row.
 */
#include "features/audit/domain/audit_entry.h"

#include "core/csv/csv_writer.h"
#include "core/domain/formatters.h"
#include "core/domain/ledger_labels.h"
#include "core/domain/record_code.h"
#include "core/domain/record_display.h"

#include <QRegularExpression>

namespace {

const QString kDash = QStringLiteral("—");

} // namespace

// This order must match the order of the texts `cells` returns, because the export writes these
// names as its header.
const QStringList& AuditEntry::columnNames() {
    static const QStringList names{
        QStringLiteral("Entidade"),
        QStringLiteral("Acção"),
        QStringLiteral("Data"),
        QStringLiteral("Hora"),
        QStringLiteral("Utilizador"),
        QStringLiteral("Código"),
        QStringLiteral("Registo afectado"),
        QStringLiteral("Detalhes"),
    };
    return names;
}

QString AuditEntry::value() const {
    const Json& action = member(*m_event, "action");
    return action.is_null() ? kDash : textForm(action);
}

// An actor is resolved in this order: the recorded name, then the name known for the identifier,
// then "—" when there is no identifier. After that, an unknown UUID shows as "Utilizador", so a
// bare UUID is never shown, and any other identifier shows as it is.
QString AuditEntry::actor() const {
    const QString name = textForm(member(*m_event, "actor_name")).trimmed();
    if (!name.isEmpty()) {
        return name;
    }
    const QString id = textForm(member(*m_event, "actor_id")).trimmed();
    const auto known = m_userNames->constFind(id);
    if (!id.isEmpty() && known != m_userNames->constEnd()) {
        return *known;
    }
    if (id.isEmpty()) {
        return kDash;
    }
    return isUuid(id) ? QStringLiteral("Utilizador") : id;
}

std::optional<QDateTime> AuditEntry::date() const {
    const QDateTime parsed = parseIsoDateTime(textForm(member(*m_event, "created_at")));
    // An unparseable or absent time yields no date. Filtering then treats the event as within any
    // period.
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

QString AuditEntry::record() const {
    const QString code = textForm(member(*m_event, "entity_code")).trimmed();
    // A code is shown unless it is blank, the literal text "null", or a UUID. Otherwise a non-UUID
    // entity identifier is shown, else "—".
    if (!code.isEmpty() && code != QLatin1String("null") && !isUuid(code)) {
        return code;
    }
    const QString id = textForm(member(*m_event, "entity_id")).trimmed();
    if (!id.isEmpty() && !isUuid(id)) {
        return id;
    }
    return kDash;
}

// Null values, nested objects and arrays, blank text and UUIDs give nothing, so `details` leaves
// those fields out. Booleans read "Sim" or "Não". Strings that begin like a date and parse are
// shown as formatted dates, and anything else is shown as its trimmed text.
std::optional<QString> AuditEntry::readable(const Json& value) {
    if (value.is_null() || value.is_object() || value.is_array()) {
        return std::nullopt;
    }
    const QString text = textForm(value).trimmed();
    if (text.isEmpty() || isUuid(text)) {
        return std::nullopt;
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("Sim") : QStringLiteral("Não");
    }
    static const QRegularExpression datePrefix(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"));
    if (value.is_string() && datePrefix.match(text).hasMatch()) {
        const QDateTime parsed = parseIsoDateTime(text);
        if (parsed.isValid()) {
            return formatDate(parsed);
        }
    }
    return text;
}

// For example, "unitPrice" gains a space before "P" and is then lower-cased to "unit price",
// ending as "Unit price". "created_at" ends as "Created at". An empty key comes back unchanged.
QString AuditEntry::humanize(const QString& key) {
    QString spaced;
    spaced.reserve(key.size() + 8);
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (i > 0 && c.isUpper() && key.at(i - 1).isLower()) {
            spaced.append(QLatin1Char(' '));
        }
        spaced.append(c == QLatin1Char('_') ? QChar(QLatin1Char(' ')) : c);
    }
    spaced = spaced.toLower();
    if (spaced.isEmpty()) {
        return key;
    }
    spaced[0] = spaced.at(0).toUpper();
    return spaced;
}

QString AuditEntry::details() const {
    const Json* source = &member(*m_event, "details");
    // The "details" member wins if it is present, even when it is null. Otherwise "description" is
    // used, and "—" is returned when neither member exists.
    if (!m_event->contains("details")) {
        source = &member(*m_event, "description");
        if (!m_event->contains("description")) {
            return kDash;
        }
    }
    const Json& value = *source;
    // Each readable member becomes one "label: value" line, using the known field label when one
    // exists and the humanized key otherwise. If no member is readable, the result is "—".
    if (value.is_object()) {
        QStringList lines;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::optional<QString> shown = readable(it.value());
            if (!shown) {
                continue;
            }
            const QString key = qs(it.key());
            const auto label = fieldLabels().constFind(key);
            lines.append((label != fieldLabels().constEnd() ? *label : humanize(key)) +
                         QStringLiteral(": ") + *shown);
        }
        return lines.isEmpty() ? kDash : lines.join(QLatin1Char('\n'));
    }
    // Readable items are joined by commas, and unreadable ones are dropped.
    if (value.is_array()) {
        QStringList items;
        for (const Json& item : value) {
            const std::optional<QString> shown = readable(item);
            if (shown && !shown->isEmpty()) {
                items.append(*shown);
            }
        }
        return items.isEmpty() ? kDash : items.join(QStringLiteral(", "));
    }
    return textForm(value);
}

QStringList AuditEntry::cells() const {
    const QString action = value();
    const std::optional<QDateTime> when = date();
    // The action code feeds both the entity column and the action column.
    return {auditEntityLabel(action),
            auditActionLabel(action),
            when ? formatReadableDate(*when) : kDash,
            when ? when->time().toString(QStringLiteral("HH:mm:ss")) : kDash,
            actor(),
            auditCode(member(*m_event, "id")),
            record(),
            details()};
}

bool AuditEntry::matches(const QString& query) const {
    // All eight cells are formatted again on every call. The caller must already have lower-cased
    // the query, since only the row is lower-cased here.
    return query.isEmpty() || cells().join(QLatin1Char(' ')).toLower().contains(query);
}

bool AuditEntry::isWithin(const QString& period, const QDateTime& now) const {
    const std::optional<QDateTime> when = date();
    // An unknown period name also lets every event through, as the final return does.
    if (!when || period == QLatin1String("Todos")) {
        return true;
    }
    if (period == QLatin1String("Hoje")) {
        // "Hoje" counts from local midnight inclusive. The other periods use a strict cutoff of
        // 604800 seconds (7 days) or 2592000 seconds (30 days) before now.
        return *when >= QDateTime(now.date(), QTime(0, 0));
    }
    if (period == QLatin1String("7 dias")) {
        return *when > now.addSecs(-604800);
    }
    if (period == QLatin1String("30 dias")) {
        return *when > now.addSecs(-2592000);
    }
    return true;
}

QString auditCsvCell(const QString& text) {
    return csvField(text, CsvQuoting::Always);
}
