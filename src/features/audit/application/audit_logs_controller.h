#pragma once

#include "data/application/resource_controller.h"
#include "core/domain/json.h"

#include <QHash>
#include <QList>
#include <QPointer>

// The organisation's audit events, newest first, read page by page until a short page, and the
// users' names. At most `limit` events are kept; `more` tells that the back end holds further,
// older ones.
class AuditLogsController : public ResourceController {
    Q_OBJECT
public:
    static constexpr int pageSize = 100;
    static constexpr int defaultLimit = 10000;

    explicit AuditLogsController(Repository& repository, int limit = defaultLimit,
                                 QObject* parent = nullptr);

    const QList<Json>& rows() const { return m_rows; }
    const QHash<QString, QString>& userNames() const { return m_userNames; }
    bool more() const { return m_more; }
    int limit() const { return m_limit; }
    bool isEmpty() const override { return m_rows.isEmpty(); }

    // Never throws; false when the load failed or was overtaken.
    QCoro::Task<bool> load();

    static QString eventsPath(int limit, int offset);

private:
    static QCoro::Task<ApplyStep> fetch(Repository* repository, int limit,
                                        QPointer<AuditLogsController> controller);

    QList<Json> m_rows;
    QHash<QString, QString> m_userNames;
    bool m_more = false;
    int m_limit;
};

// What the screen and the export say when the log holds more events than were loaded.
QString auditTruncationNote(int limit);
