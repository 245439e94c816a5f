#pragma once

#include "data/api/repository.h"

#include <functional>
#include <memory>

// True once any read of this process has been answered by the back end: only then can a
// cache-only first paint find anything.
bool hasCachedReads();
void setHasCachedReads(bool value);

// A view of a repository for a loader's cache-only pass: `get` answers from the memory cache or
// fails with CacheMiss; nothing is ever sent. Writes, downloads, retries, cancellations and
// dismissals fail with CacheMiss; the stored unconfirmed writes (readable or not) are read from
// the device as usual.
class CacheOnlyRepository final : public Repository {
public:
    explicit CacheOnlyRepository(Repository* source) : m_source(source) {}

    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    QCoro::Task<QList<UnreadablePendingWrite>> unreadablePending() override;
    QCoro::Task<> dismissUnreadable(QString id) override;
    Json readFromMemory(const QString& path) const override {
        return m_source->readFromMemory(path);
    }
    bool readingCacheOnly() const override { return true; }

private:
    Repository* m_source;
};

// True when `repository` is a cache-only view.
inline bool readingCacheOnly(const Repository& repository) {
    return repository.readingCacheOnly();
}

namespace cached_reads_detail {
template <typename T>
QCoro::Task<T> runOnView(std::shared_ptr<CacheOnlyRepository> view,
                         std::function<QCoro::Task<T>(Repository*)> loader) {
    co_return co_await loader(view.get());
}
} // namespace cached_reads_detail

// Runs `loader` so that every read it makes is answered from the memory cache of `repository`
// or fails with CacheMiss.
template <typename T>
QCoro::Task<T> readFromCache(Repository* repository,
                             std::function<QCoro::Task<T>(Repository*)> loader) {
    return cached_reads_detail::runOnView<T>(std::make_shared<CacheOnlyRepository>(repository),
                                             std::move(loader));
}
