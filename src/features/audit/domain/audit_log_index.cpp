/*
 * Indexes the loaded events once for the audit screen. The constructor records each event's
 * action, actor and date, and gathers the sorted distinct actions and actors. Cells and folded
 * search text are built on first use into the mutable `m_events`, which stays parallel to
 * `m_source` by position. `filter` narrows by action, actor, period and query, and `auditCsv`
 * writes the chosen rows.
 */
#include "features/audit/domain/audit_log_index.h"

#include "core/csv/csv_writer.h"
#include "core/domain/text_folding.h"
#include "features/audit/domain/audit_entry.h"

#include <QSet>

AuditLogIndex::AuditLogIndex(QList<Json> events, QHash<QString, QString> userNames)
    : m_source(std::move(events)), m_userNames(std::move(userNames)) {
    m_events.reserve(std::size_t(m_source.size()));
    QSet<QString> actions;
    QSet<QString> users;
    // The loop iterates the stored members, not the constructor arguments, because each AuditEntry
    // keeps pointers into them. `std::as_const` keeps the shared list from detaching.
    for (const Json& event : std::as_const(m_source)) {
        const AuditEntry entry(event, m_userNames);
        Event indexed{entry.value(), entry.actor(), entry.date(), std::nullopt, std::nullopt};
        actions.insert(indexed.value);
        users.insert(indexed.actor);
        m_events.push_back(std::move(indexed));
    }
    // QSet iteration order is unspecified, and sorting gives the filter choices a stable order.
    m_actions = QStringList(actions.begin(), actions.end());
    m_users = QStringList(users.begin(), users.end());
    m_actions.sort();
    m_users.sort();
}

// The first call formats and stores the row, and later calls return that stored list. This is why
// `m_events` is mutable.
const QStringList& AuditLogIndex::cells(int event) const {
    std::optional<QStringList>& kept = m_events[std::size_t(event)].cells;
    if (!kept) {
        kept = AuditEntry(m_source.at(event), m_userNames).cells();
    }
    return *kept;
}

// Both this text and the query go through `foldedText`, so matching ignores whatever folding
// removes.
const QString& AuditLogIndex::folded(int event) const {
    std::optional<QString>& kept = m_events[std::size_t(event)].folded;
    if (!kept) {
        kept = foldedText(cells(event).join(QLatin1Char(' ')));
    }
    return *kept;
}

QList<int> AuditLogIndex::filter(const Filter& filter, const QDateTime& now) const {
    const QString query = foldedText(filter.query.trimmed());
    const bool anyAction = filter.action == QLatin1String("Todas");
    const bool anyUser = filter.user == QLatin1String("Todos");
    std::optional<QDateTime> after;
    bool inclusive = false;
    // These cutoffs match AuditEntry::isWithin: from midnight inclusive for "Hoje", and strictly
    // after now minus 7 or 30 days otherwise.
    if (filter.period == QLatin1String("Hoje")) {
        after = QDateTime(now.date(), QTime(0, 0));
        inclusive = true;
    } else if (filter.period == QLatin1String("7 dias")) {
        after = now.addSecs(-604800);
    } else if (filter.period == QLatin1String("30 dias")) {
        after = now.addSecs(-2592000);
    }
    QList<int> passed;
    for (int i = 0; i < int(m_events.size()); ++i) {
        const Event& event = m_events[std::size_t(i)];
        if (!anyAction && event.value != filter.action) {
            continue;
        }
        if (!anyUser && event.actor != filter.user) {
            continue;
        }
        // Events without a date never fail the period test.
        if (after && event.date && (inclusive ? *event.date < *after : *event.date <= *after)) {
            continue;
        }
        // The query test comes last, so text is folded only for events that passed the cheaper
        // tests.
        if (!query.isEmpty() && !folded(i).contains(query)) {
            continue;
        }
        passed.append(i);
    }
    return passed;
}

int AuditLogIndex::todayCount(const QDate& today) const {
    int count = 0;
    for (const Event& event : m_events) {
        // Only the local date part is compared, and events without a date are not counted.
        count += event.date && event.date->date() == today ? 1 : 0;
    }
    return count;
}

QByteArray auditCsv(const AuditLogIndex& index, const QList<int>& chosen, const QString& note) {
    CsvWriter writer(CsvFormat{.byteOrderMark = false,
                               .quoting = CsvQuoting::Always,
                               .lineEnd = QStringLiteral("\n"),
                               .endLastLine = true});
    writer.addRow(AuditEntry::columnNames());
    for (const int event : chosen) {
        writer.addRow(index.cells(event));
    }
    // The note is written as a final single-field row after the data.
    if (!note.isEmpty()) {
        writer.addRow({note});
    }
    return writer.bytes();
}
