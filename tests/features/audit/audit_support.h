#pragma once

#include "core/domain/json.h"
#include "support/fake_backend.h"

#include <QDateTime>
#include <QUrlQuery>

// `count` audit events, newest first, one minute apart before `newest`: actions cycle through
// a few codes and actors through three users.
inline QList<Json> auditEvents(int count, const QDateTime& newest) {
    static const char* actions[] = {"loan.disburse", "client.update", "payment.reverse",
                                    "aml.status"};
    static const char* actors[] = {"Ana Mussa", "Bento Sitoe", "Carla Nhantumbo"};
    QList<Json> events;
    for (int i = 0; i < count; ++i) {
        events.append(
            Json{{"id", i + 1},
                 {"action", actions[i % 4]},
                 {"created_at", ss(newest.addSecs(-60 * i).toUTC().toString(Qt::ISODate))},
                 {"actor_name", actors[i % 3]},
                 {"entity_code", ss(QStringLiteral("REG-%1").arg(i + 1))},
                 {"details", {{"amount_cents", 1000 * (i + 1)}, {"reason", "Teste"}}}});
    }
    return events;
}

// The back end pages "/audit" from `events` by its limit and offset.
inline void serveAudit(FakeBackend& backend, QList<Json> events) {
    backend.setFallback([events](const RecordedRequest& request) -> std::optional<ScriptedReply> {
        if (request.path() != QLatin1String("/audit")) {
            return std::nullopt;
        }
        const QUrlQuery query(request.target.section(QLatin1Char('?'), 1));
        const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        Json page = Json::array();
        for (int i = offset; i < std::min<int>(int(events.size()), offset + limit); ++i) {
            page.push_back(events.at(i));
        }
        return ScriptedReply::json(page);
    });
}
