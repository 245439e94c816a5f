#pragma once

#include "data/api/pending_write.h"
#include "core/domain/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The one data access every feature receives. Failures arrive as exceptions (ApiFailure for the
// back end, StateError for the device, ArgumentError for a refused path, CacheMiss for a
// cache-only read that finds nothing).
class Repository {
public:
    virtual ~Repository() = default;

    // `path` begins with "/" and may carry a query. A map whose "data" member is a list is
    // answered with that list.
    virtual QCoro::Task<Json> get(QString path) = 0;
    // `method` is "POST", "PUT", "PATCH" or "DELETE"; an empty answer gives an empty map.
    virtual QCoro::Task<Json> write(QString method, QString path, Json body) = 0;
    // The raw bytes of a document read with a GET.
    virtual QCoro::Task<QByteArray> bytes(QString path) = 0;
    // The current user's unconfirmed writes: at most one; empty without a user.
    virtual QCoro::Task<QList<PendingWrite>> pending() = 0;
    // Consults and, when still open, resends an unconfirmed write; gives the operation's result.
    virtual QCoro::Task<Json> retry(PendingWrite write) = 0;
    // Asks the back end to cancel an unconfirmed write: "confirmed" or "cancelled".
    virtual QCoro::Task<QString> cancel(PendingWrite write) = 0;
    // The current user's stored unconfirmed writes that could no longer be read on this device,
    // kept aside until the user dismisses them; empty without a user or a device store.
    virtual QCoro::Task<QList<UnreadablePendingWrite>> unreadablePending();
    // Deletes the kept copy named `id` for good: only at the user's deliberate request.
    virtual QCoro::Task<> dismissUnreadable(QString id);

    // What a cache-only read of `path` answers: the reply kept in memory, or CacheMiss. Never
    // sends anything.
    virtual Json readFromMemory(const QString& path) const;
    // True for the cache-only view handed to a loader's first pass.
    virtual bool readingCacheOnly() const { return false; }
};
