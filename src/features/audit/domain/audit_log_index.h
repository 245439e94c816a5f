#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The loaded audit events read for the screen: each event's action, actor and time once, its
// cells and folded search text when first asked for and kept, so that a keystroke or a filter
// change compares texts and formats nothing twice. The index holds the events (a shared list,
// not a copy) and the user names it reads them with.
class AuditLogIndex {
public:
    AuditLogIndex() = default;
    AuditLogIndex(QList<Json> events, QHash<QString, QString> userNames);

    struct Filter {
        QString action = QStringLiteral("Todas");
        QString user = QStringLiteral("Todos");
        QString period = QStringLiteral("Todos");
        QString query;
    };
    // The events that pass, by their index in the loaded order (newest first).
    QList<int> filter(const Filter& filter, const QDateTime& now) const;

    // Distinct actions and actors of all loaded events, in ascending text order.
    const QStringList& actions() const { return m_actions; }
    const QStringList& users() const { return m_users; }
    // Loaded events of today's local date.
    int todayCount(const QDate& today) const;
    bool hasAction(const QString& action) const { return m_actions.contains(action); }
    bool hasUser(const QString& user) const { return m_users.contains(user); }
    int size() const { return int(m_events.size()); }
    // The eight cells of an event, as the table, the details and the export show them.
    const QStringList& cells(int event) const;

private:
    struct Event {
        QString value;
        QString actor;
        std::optional<QDateTime> date;
        std::optional<QStringList> cells;
        std::optional<QString> folded;
    };
    const QString& folded(int event) const;

    QList<Json> m_source;
    QHash<QString, QString> m_userNames;
    mutable std::vector<Event> m_events;
    QStringList m_actions;
    QStringList m_users;
};

// The export of the chosen events: the column names, then each event's cells; every field quoted,
// one line feed after each line, no byte-order mark. `note`, when given, is a last line saying
// what the file leaves out.
QByteArray auditCsv(const AuditLogIndex& index, const QList<int>& chosen, const QString& note = {});
