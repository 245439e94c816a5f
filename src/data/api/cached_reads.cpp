/*
 * Holds the process-wide flag that says whether any read has been cached, and implements the
 * cache-only repository view. `get` and both pending listings go to the source. Every call that
 * would reach the network throws CacheMiss with the path or id.
 */
#include "data/api/cached_reads.h"

#include "core/domain/failures.h"

namespace {
// A function-local static, so the flag starts false and is set up on first use.
bool& cachedReadsFlag() {
    static bool flag = false;
    return flag;
}
} // namespace

bool hasCachedReads() {
    return cachedReadsFlag();
}
void setHasCachedReads(bool value) {
    cachedReadsFlag() = value;
}

QCoro::Task<Json> CacheOnlyRepository::get(QString path) {
    co_return m_source->readFromMemory(path);
}

QCoro::Task<Json> CacheOnlyRepository::write(QString, QString path, Json) {
    // The co_return after the throw only makes this body a coroutine and is never reached.
    throw CacheMiss(path);
    co_return Json();
}

QCoro::Task<QByteArray> CacheOnlyRepository::bytes(QString path) {
    throw CacheMiss(path);
    co_return QByteArray();
}

QCoro::Task<QList<PendingWrite>> CacheOnlyRepository::pending() {
    co_return co_await m_source->pending();
}

QCoro::Task<Json> CacheOnlyRepository::retry(PendingWrite write) {
    throw CacheMiss(write.path);
    co_return Json();
}

QCoro::Task<QString> CacheOnlyRepository::cancel(PendingWrite write) {
    throw CacheMiss(write.path);
    co_return QString();
}

QCoro::Task<QList<UnreadablePendingWrite>> CacheOnlyRepository::unreadablePending() {
    co_return co_await m_source->unreadablePending();
}

QCoro::Task<> CacheOnlyRepository::dismissUnreadable(QString id) {
    throw CacheMiss(id);
    co_return;
}
