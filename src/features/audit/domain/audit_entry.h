#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// One audit event as the audit log shows, searches and exports it: a view over the event and the
// organisation's user names, made afresh wherever it is read.
class AuditEntry {
public:
    AuditEntry(const Json& event, const QHash<QString, QString>& userNames)
        : m_event(&event), m_userNames(&userNames) {}

    QString actor() const;
    // The action code; "—" when absent.
    QString value() const;
    std::optional<QDateTime> date() const;
    QString record() const;
    QString details() const;
    // Entidade, Acção, Data, Hora, Utilizador, Código, Registo afectado, Detalhes.
    QStringList cells() const;
    // The query comes trimmed and lower-cased.
    bool matches(const QString& query) const;
    // "Todos", "Hoje", "7 dias" or "30 dias"; an event without a date is within any.
    bool isWithin(const QString& period, const QDateTime& now) const;

    static std::optional<QString> readable(const Json& value);
    static QString humanize(const QString& key);
    static const QStringList& columnNames();

private:
    const Json* m_event;
    const QHash<QString, QString>* m_userNames;
};

// One CSV field of the audit export: always quoted, quotes doubled, guarded against formulas.
QString auditCsvCell(const QString& text);
