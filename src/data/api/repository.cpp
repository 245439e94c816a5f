/*
 * Defaults: a cache-only read always throws CacheMiss, no unreadable writes are listed, and
 * dismissing one does nothing.
 */
#include "data/api/repository.h"

#include "core/domain/failures.h"

Json Repository::readFromMemory(const QString& path) const {
    throw CacheMiss(path);
}

QCoro::Task<QList<UnreadablePendingWrite>> Repository::unreadablePending() {
    co_return QList<UnreadablePendingWrite>{};
}

QCoro::Task<> Repository::dismissUnreadable(QString) {
    co_return;
}
