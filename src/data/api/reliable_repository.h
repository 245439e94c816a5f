#pragma once

#include "data/api/repository.h"
#include "data/api/secret_store.h"
#include "data/api/transport.h"
#include "core/async/serial_queue.h"
#include "core/async/shared_task.h"

#include <QDateTime>
#include <QHash>
#include <QLoggingCategory>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(tolvenarApi)

// The signed-in repository: a read cache in memory and on the device, identical requests in
// flight joined, writes (with retries and cancellations) strictly one after another, and at most
// one unconfirmed write per user kept on the device under its idempotency key until its outcome
// is known.
class ReliableRepository : public Repository {
public:
    using KeyGenerator = std::function<QString()>;
    using CurrentUser = std::function<std::optional<QString>()>;

    // A stored write created before this instant is never resent blindly when the back end does
    // not know its operation: back ends before it did not record every write.
    static QDateTime serverRecordsAllWrites();

    // `deviceStore` keeps the device copies and the unconfirmed write (the composition root hands
    // in the DeviceOperationalStore over the preferences store).
    ReliableRepository(KeyGenerator keyGenerator, QString scope,
                       std::unique_ptr<Transport> transport, CurrentUser currentUser,
                       std::shared_ptr<SecretStore> deviceStore);
    ~ReliableRepository() override;
    ReliableRepository(const ReliableRepository&) = delete;
    ReliableRepository& operator=(const ReliableRepository&) = delete;

    static KeyGenerator defaultKeyGenerator();

    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    // The kept copies of damaged entries and, until the next write sets it aside, the damage still
    // in the user's entry.
    QCoro::Task<QList<UnreadablePendingWrite>> unreadablePending() override;
    QCoro::Task<> dismissUnreadable(QString id) override;
    Json readFromMemory(const QString& path) const override;

    // An unauthenticated POST for the onboarding requests (the method is not used).
    QCoro::Task<Json> publicWrite(QString method, QString path, Json body);
    // Makes every cached read unreachable at once.
    void clearReadCache() { ++m_generation; }
    void close();

    int generation() const { return m_generation; }
    // "tolvenar.v3.<scope>.cache.<user or anonymous>.<generation>.<URL-safe Base64 of the path>"
    QString cacheKey(const QString& path) const;
    // "tolvenar.<scope>.pending.<user id>"
    QString pendingKey(const QString& userId) const;
    // "tolvenar.<scope>.pending-unreadable.<user id>": damaged entries kept aside for the user.
    QString unreadableKey(const QString& userId) const;
    Transport& transport() { return *m_transport; }

private:
    struct InFlight {
        quint64 id = 0;
        SharedTask<Json> result;
    };

    QCoro::Task<Json> read(QString path, QString key);
    QCoro::Task<Json> queuedWrite(QString method, QString path, Json body);
    QCoro::Task<Json> send(PendingWrite write);
    QCoro::Task<QList<PendingWrite>> settle(QString userId, PendingWrite write);
    QCoro::Task<Json> queuedRetry(PendingWrite write);
    QCoro::Task<QString> queuedCancel(PendingWrite write);
    // The user's stored writes, read only (for `pending`, which runs outside the serial chain).
    QCoro::Task<StoredPendingList> readStoredWrites(QString userId);
    // The same inside the serial chain: anything unreadable in the entry is first kept aside under
    // `unreadableKey`, so that no later save can overwrite the only copy of it.
    QCoro::Task<QList<PendingWrite>> storedWrites(QString userId);
    QCoro::Task<> keepAside(QString userId, QStringList texts);
    QCoro::Task<> queuedDismiss(QString id);
    QCoro::Task<> save(QString userId, QList<PendingWrite> writes);
    // Removes this write from its user's stored list and leaves any other stored write alone.
    QCoro::Task<> forget(PendingWrite write);
    QCoro::Task<> invalidate(QString path);
    QCoro::Task<Json> joined(QHash<QString, InFlight>* table, QString key,
                             std::function<QCoro::Task<Json>()> action, bool isWrite);
    template <typename T> QCoro::Task<T> serial(std::function<QCoro::Task<T>()> action);

    void keepDeviceCopy(const QString& key, std::shared_ptr<const Json> reply);
    void flushDeviceCopies();

    KeyGenerator m_keys;
    QString m_scope;
    std::unique_ptr<Transport> m_transport;
    CurrentUser m_currentUser;
    std::shared_ptr<SecretStore> m_store;
    int m_generation = 0;
    SerialQueue m_serial;
    QHash<QString, InFlight> m_writesInFlight;
    QHash<QString, InFlight> m_readsInFlight;
    quint64 m_nextFlightId = 0;
    QHash<QString, std::shared_ptr<const Json>> m_memory;
    // Device copies waiting to be written once the reply has been handed back.
    QHash<QString, std::shared_ptr<const Json>> m_copiesToWrite;
    QTimer m_copyTimer;
    // Coroutines resumed after this object is gone must not touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
