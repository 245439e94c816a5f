/*
 * Builds the record picker's search path and reads one page through the repository, keeping only
 * the records that recordsOf finds in the reply.
 */
#include "data/application/record_lookup.h"

#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"

QString RecordLookup::pathFor(const QString& resource, const QString& query, const QString& sort,
                              const QString& direction, int offset) {
    // Payment accounts go out with no query string, so query, sort, direction and offset are
    // ignored for them.
    if (resource == QLatin1String("payment-accounts")) {
        return QStringLiteral("/payment-accounts");
    }
    // Each value is percent-encoded and the query is trimmed. For example, resource "clients",
    // query " Ana " and offset 50 give "/clients?limit=50&offset=50&q=Ana&sort=…".
    return QStringLiteral("/%1?limit=50&offset=%2&q=%3&sort=%4&direction=%5")
        .arg(encodePathSegment(resource), QString::number(offset),
             encodeQueryComponent(query.trimmed()), encodeQueryComponent(sort),
             encodeQueryComponent(direction));
}

QCoro::Task<QList<Json>> RecordLookup::find(QString resource, QString query, QString sort,
                                            QString direction, int offset) {
    const Json answer =
        co_await m_repository->get(pathFor(resource, query, sort, direction, offset));
    co_return recordsOf(answer);
}
