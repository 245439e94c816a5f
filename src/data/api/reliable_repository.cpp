/*
 * Implements the signed-in repository. Reads are joined while in flight, cached in memory under
 * user, generation and path, and copied to the device store on a later event-loop turn, so a
 * transient failure can still be answered from the device. Writes, retries, cancellations and
 * dismissals all pass through one serial queue. A new write is saved on the device under a fresh
 * idempotency key before it is sent, and it is removed only once its outcome is confirmed or
 * definitive. Any earlier stored write is settled first by asking the back end for its operation.
 * Coroutines copy the shared alive flag before each await and check it after, because the
 * repository may be destroyed while they are suspended.
 */
#include "data/api/reliable_repository.h"

#include "data/api/api_activity.h"
#include "data/api/cached_reads.h"
#include "core/async/detached.h"
#include "core/domain/failures.h"
#include "core/domain/url_encoding.h"

#include <QUuid>

// With QtInfoMsg as the threshold, the qCDebug lines in read stay silent by default, while the
// info and warning lines are shown.
Q_LOGGING_CATEGORY(tolvenarApi, "tolvenar.api", QtInfoMsg)

namespace {

const QString kSignInAgain = QStringLiteral("Entre novamente.");
// keptPending recognises a connection failure only by text equality with this message.
const QString kGone = connectionFailureMessage();
const QString kNotYetConfirmed =
    QStringLiteral("Servidor indisponível. O resultado da operação ainda não foi confirmado; fica "
                   "em Pendências para confirmar.");
const QString kOpenWrite = QStringLiteral("Existe uma operação por confirmar. Abra Pendências e "
                                          "consulte o resultado antes de criar outra.");
const QString kStillProcessing = QStringLiteral(
    "A operação anterior ainda está a ser processada. Aguarde alguns segundos e tente de novo.");
const QString kOtherUsersWrite = QStringLiteral("Esta operação pertence a outro utilizador.");
const QString kLocalWriteGone =
    QStringLiteral("A pendência local já não existe e foi removida. Tente novamente.");
const QString kCancelledBeforeRun =
    QStringLiteral("A operação foi cancelada antes de ser executada.");
const QString kOtherUsersOperation = QStringLiteral("Operação de outro utilizador.");
const QString kUnknownOutcome = QStringLiteral("Resultado desconhecido.");

// For work that resumes after its repository has been destroyed: nothing of it was changed.
template <typename T> QCoro::Task<T> repositoryGone() {
    // The co_return statements below make this a coroutine, so the throw is stored in the task and
    // reaches whoever awaits it, not the code that creates the task.
    throw ApiFailure(kGone, 0);
    if constexpr (std::is_void_v<T>) {
        co_return;
    } else {
        co_return T{};
    }
}

// The failure to report while the write stays stored: a connection that failed after the write
// went out may have carried it to the back end, so "not changed" would be a guess.
ApiFailure keptPending(const ApiFailure& failure) {
    // For example, a status-0 failure carrying kGone becomes kNotYetConfirmed with status 0. Any
    // other failure, such as a 503 with its own text, passes unchanged.
    if (failure.message() == kGone) {
        return ApiFailure(kNotYetConfirmed, failure.status());
    }
    return failure;
}

// The back end answered and its answer holds: the operation will not run later.
bool isDefinitive(int status) {
    // Example: 404 or 422 is definitive and the write is dropped. 0, 401, 408, 425, 429 and 503
    // are not, so the write stays stored.
    return status >= 1 && status <= 499 && status != 401 && status != 408 && status != 425 &&
           status != 429;
}

// The read failures that a device copy may answer instead: no answer, or a transient one.
bool deviceCopyMayAnswer(int status) {
    // Example: status 0 or 503 may fall back to the device copy. A 404 or 401 is thrown as it is.
    return status == 0 || status == 408 || status == 425 || status == 429 || status >= 500;
}

QString kindOf(const Json& reply) {
    switch (reply.type()) {
    case Json::value_t::array:
        return QStringLiteral("list");
    case Json::value_t::object:
        return QStringLiteral("map");
    case Json::value_t::string:
        return QStringLiteral("text");
    case Json::value_t::boolean:
        return QStringLiteral("boolean");
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        // Every remaining type, numbers among them, is logged as "number".
        return QStringLiteral("number");
    }
}

// The key comes from the device store; encoded, a damaged one cannot reach another path.
QString operationPath(const PendingWrite& write) {
    return QStringLiteral("/operations/") + encodePathSegment(write.key);
}

QCoro::Task<> storeDeviceCopy(std::shared_ptr<SecretStore> store, QString key, QString text) {
    co_await store->write(key, text);
}

// A damaged entry kept aside, as stored under the unreadable key: a JSON list of
// {"keptAt", "text"}.
struct KeptCopy {
    QString text;
    QString keptAt;
};

// An entry of kept copies that itself no longer reads is kept whole as one copy: nothing in it
// is dropped.
QList<KeptCopy> readKeptCopies(const std::optional<QString>& stored) {
    QList<KeptCopy> copies;
    // With no entry there are no copies. The caller then builds a list from scratch.
    if (!stored) {
        return copies;
    }
    const std::optional<Json> parsed = parseJson(stored->toUtf8());
    if (!parsed || !parsed->is_array()) {
        // The keptAt stays empty because the real time of setting aside is no longer known.
        copies.append({*stored, QString()});
        return copies;
    }
    for (const Json& item : *parsed) {
        const Json& text = member(item, "text");
        if (text.is_string()) {
            copies.append({qs(text.get<std::string>()), readText(item, "keptAt")});
        } else {
            // An element without a text string is kept as its own JSON text, so its content still
            // survives dismissal matching.
            copies.append({QString::fromUtf8(dumpJson(item)), QString()});
        }
    }
    return copies;
}

QString keptCopiesText(const QList<KeptCopy>& copies) {
    // Each copy writes both members; an empty keptAt is stored as an empty string and read back
    // the same way.
    Json list = Json::array();
    for (const KeptCopy& copy : copies) {
        Json item = Json::object();
        item["keptAt"] = ss(copy.keptAt);
        item["text"] = ss(copy.text);
        list.push_back(std::move(item));
    }
    return QString::fromUtf8(dumpJson(list));
}

} // namespace

QDateTime ReliableRepository::serverRecordsAllWrites() {
    // Fixed in UTC, so the comparison with a stored createdAt in settle does not depend on the
    // device's time zone.
    return QDateTime(QDate(2026, 11, 12), QTime(7, 30), Qt::UTC);
}

ReliableRepository::KeyGenerator ReliableRepository::defaultKeyGenerator() {
    // createUuid gives a random UUID. WithoutBraces yields the bare 36-character form that is
    // stored as the write's key.
    return [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

ReliableRepository::ReliableRepository(KeyGenerator keyGenerator, QString scope,
                                       std::unique_ptr<Transport> transport,
                                       CurrentUser currentUser,
                                       std::shared_ptr<SecretStore> deviceStore)
    : m_keys(std::move(keyGenerator)), m_scope(std::move(scope)), m_transport(std::move(transport)),
      m_currentUser(std::move(currentUser)), m_store(std::move(deviceStore)) {
    // Single-shot with a zero interval, so the flush runs once on the next event-loop turn, after
    // the reply that queued it has been handed back. The lambda's use of this is bounded by the
    // timer being a member.
    m_copyTimer.setSingleShot(true);
    m_copyTimer.setInterval(0);
    QObject::connect(&m_copyTimer, &QTimer::timeout, [this] { flushDeviceCopies(); });
}

// The alive flag is cleared first so that coroutines resumed by the closing transport see the
// object as gone. Pending device copies are handed to the store before the transport closes.
ReliableRepository::~ReliableRepository() {
    *m_alive = false;
    flushDeviceCopies();
    // Requests still under way finish now, while every member is still in place.
    m_transport->close();
}

// Example: scope "s", user "u1", generation 2 and path "/a" give "tolvenar.v3.s.cache.u1.2.L2E=".
// Bumping the generation or switching user changes every key at once.
QString ReliableRepository::cacheKey(const QString& path) const {
    const std::optional<QString> user = m_currentUser();
    const QByteArray encoded = path.toUtf8().toBase64(QByteArray::Base64UrlEncoding);
    QString key;
    key.reserve(40 + m_scope.size() + encoded.size());
    key += QLatin1String("tolvenar.v3.");
    key += m_scope;
    key += QLatin1String(".cache.");
    key += user ? *user : QStringLiteral("anonymous");
    key += QLatin1Char('.');
    key += QString::number(m_generation);
    key += QLatin1Char('.');
    key += QLatin1String(encoded);
    return key;
}

QString ReliableRepository::pendingKey(const QString& userId) const {
    return QStringLiteral("tolvenar.%1.pending.%2").arg(m_scope, userId);
}

QString ReliableRepository::unreadableKey(const QString& userId) const {
    return QStringLiteral("tolvenar.%1.pending-unreadable.%2").arg(m_scope, userId);
}

Json ReliableRepository::readFromMemory(const QString& path) const {
    const auto it = m_memory.constFind(cacheKey(path));
    if (it == m_memory.constEnd()) {
        // The path is missed when it was not read under the current user and generation, since
        // both are part of the lookup key.
        throw CacheMiss(path);
    }
    return **it;
}

template <typename T>
QCoro::Task<T> ReliableRepository::serial(std::function<QCoro::Task<T>()> action) {
    // All writes, retries, cancellations and dismissals go through this one m_serial queue, so
    // their stored-list reads and saves do not interleave.
    return m_serial.enqueue<T>(std::move(action));
}

// Deduplicates in-flight work: the first caller for a key starts the shared task, and any caller
// arriving before it ends awaits the same result or exception.
QCoro::Task<Json> ReliableRepository::joined(QHash<QString, InFlight>* table, QString key,
                                             std::function<QCoro::Task<Json>()> action,
                                             bool isWrite) {
    if (const auto it = table->constFind(key); it != table->constEnd()) {
        const SharedTask<Json> shared = it->result;
        co_return co_await shared;
    }
    const auto alive = m_alive;
    // The id tells this flight's entry apart from a later flight registered under the same key
    // after this one ended.
    const quint64 id = ++m_nextFlightId;
    const SharedTask<Json> shared =
        SharedTask<Json>::start(apiActivity().track<Json>(std::move(action), isWrite));
    table->insert(key, InFlight{id, shared});
    std::exception_ptr failure;
    Json reply;
    try {
        reply = co_await shared;
    } catch (...) {
        failure = std::current_exception();
    }
    // The table is a member, so it is touched only while the repository lives. The entry is erased
    // only if it is still this flight's, which leaves a newer flight under the same key in place.
    if (*alive) {
        const auto it = table->find(key);
        if (it != table->end() && it->id == id) {
            table->erase(it);
        }
    }
    // The failure is rethrown only after the entry is cleared, so the next identical request
    // starts afresh instead of joining a failed one.
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return reply;
}

QCoro::Task<Json> ReliableRepository::get(QString path) {
    const QString key = cacheKey(path);
    // The key is computed once, so the join and the cache entry share the same user and generation
    // even if they change meanwhile.
    std::function<QCoro::Task<Json>()> action = [this, path, key] { return read(path, key); };
    co_return co_await joined(&m_readsInFlight, key, std::move(action), false);
}

QCoro::Task<Json> ReliableRepository::read(QString path, QString key) {
    const auto alive = m_alive;
    // Captured before the request. A confirmed write during the wait bumps m_generation, which
    // suppresses the device copy below.
    const int generation = m_generation;
    std::optional<ApiFailure> failed;
    Json reply;
    try {
        reply = co_await m_transport->request(QStringLiteral("GET"), path);
    } catch (const ApiFailure& failure) {
        failed = failure;
    }
    // After destruction nothing is cached or looked up; the transport's own failure is preferred
    // over kGone.
    if (!*alive) {
        throw failed ? *failed : ApiFailure(kGone, 0);
    }
    if (failed) {
        qCInfo(tolvenarApi).noquote()
            << "GET" << pathForLog(path) << "failed:" << failed->status() << failed->message();
        if (deviceCopyMayAnswer(failed->status())) {
            // Only a device copy that parses is returned. A missing or unparsable copy lets the
            // original failure be thrown.
            const std::optional<QString> copy = co_await m_store->read(key);
            if (copy) {
                if (const auto decoded = parseJson(copy->toUtf8())) {
                    co_return *decoded;
                }
            }
        }
        throw *failed;
    }
    if (reply.is_object()) {
        // A reply of the form {"data": [...]} is unwrapped, so callers and the caches see just the
        // list.
        if (const auto data = reply.find("data"); data != reply.end() && data->is_array()) {
            Json list = std::move(*data);
            reply = std::move(list);
        }
    }
    if (reply.is_array()) {
        qCDebug(tolvenarApi).noquote() << "GET" << pathForLog(path) << "->" << kindOf(reply)
                                       << QStringLiteral("(%1)").arg(reply.size());
    } else {
        qCDebug(tolvenarApi).noquote() << "GET" << pathForLog(path) << "->" << kindOf(reply);
    }
    auto stored = std::make_shared<const Json>(std::move(reply));
    // The memory entry is stored even for an outdated generation. It is keyed by the old
    // generation and so is never found again.
    m_memory.insert(key, stored);
    setHasCachedReads(true);
    // A reply that arrives after a confirmed write belongs to a generation no longer in force.
    if (generation == m_generation) {
        keepDeviceCopy(key, stored);
    }
    co_return *stored;
}

// Copies are coalesced by key, so only the latest reply for a path is written. The timer is
// started only when idle, so one flush serves a burst of reads.
void ReliableRepository::keepDeviceCopy(const QString& key, std::shared_ptr<const Json> reply) {
    m_copiesToWrite.insert(key, std::move(reply));
    if (!m_copyTimer.isActive()) {
        m_copyTimer.start();
    }
}

void ReliableRepository::flushDeviceCopies() {
    // The map is emptied before writing, so copies queued while these writes run start a new
    // batch.
    const auto copies = std::exchange(m_copiesToWrite, {});
    for (auto it = copies.constBegin(); it != copies.constEnd(); ++it) {
        detached(storeDeviceCopy(m_store, it.key(), QString::fromUtf8(dumpJson(**it))),
                 QStringLiteral("Device copy of a read"));
    }
}

QCoro::Task<Json> ReliableRepository::write(QString method, QString path, Json body) {
    // Example: "POST /items {"a":1}" is the key. An identical call made while that one is still in
    // flight shares its outcome instead of queuing a second write.
    const QString joinKey =
        method + QLatin1Char(' ') + path + QLatin1Char(' ') + QString::fromUtf8(dumpJson(body));
    const auto alive = m_alive;
    // Alive is checked when the queue reaches the action, not when it is queued, since the wait in
    // the queue may outlast the repository.
    std::function<QCoro::Task<Json>()> road = [this, alive, method, path, body] {
        return *alive ? queuedWrite(method, path, body) : repositoryGone<Json>();
    };
    std::function<QCoro::Task<Json>()> action = [this, road] { return serial<Json>(road); };
    co_return co_await joined(&m_writesInFlight, joinKey, std::move(action), true);
}

// Retries and cancellations are queued and tracked but never joined, so two identical calls both
// run, one after the other.
QCoro::Task<Json> ReliableRepository::retry(PendingWrite write) {
    const auto alive = m_alive;
    std::function<QCoro::Task<Json>()> road = [this, alive, write] {
        return *alive ? queuedRetry(write) : repositoryGone<Json>();
    };
    std::function<QCoro::Task<Json>()> action = [this, road] { return serial<Json>(road); };
    co_return co_await apiActivity().track<Json>(std::move(action), true);
}

QCoro::Task<QString> ReliableRepository::cancel(PendingWrite write) {
    const auto alive = m_alive;
    std::function<QCoro::Task<QString>()> road = [this, alive, write] {
        return *alive ? queuedCancel(write) : repositoryGone<QString>();
    };
    std::function<QCoro::Task<QString>()> action = [this, road] { return serial<QString>(road); };
    co_return co_await apiActivity().track<QString>(std::move(action), true);
}

QCoro::Task<QByteArray> ReliableRepository::bytes(QString path) {
    std::function<QCoro::Task<QByteArray>()> action = [this, path] {
        return m_transport->requestBytes(path);
    };
    co_return co_await apiActivity().track<QByteArray>(std::move(action), false);
}

// Goes straight to the transport: there is no cache, serial queue, stored write or activity
// tracking.
QCoro::Task<Json> ReliableRepository::publicWrite(QString method, QString path, Json body) {
    co_return co_await m_transport->requestPublic(method, path, body);
}

void ReliableRepository::close() {
    m_transport->close();
}

// Runs outside the serial chain and only reads, so damage in the entry is neither set aside nor
// reported here.
QCoro::Task<QList<PendingWrite>> ReliableRepository::pending() {
    const std::optional<QString> user = m_currentUser();
    if (!user) {
        co_return QList<PendingWrite>{};
    }
    const StoredPendingList stored = co_await readStoredWrites(*user);
    co_return stored.writes;
}

QCoro::Task<StoredPendingList> ReliableRepository::readStoredWrites(QString userId) {
    const std::optional<QString> text = co_await m_store->read(pendingKey(userId));
    co_return text ? readStoredPendingList(*text) : StoredPendingList{};
}

QCoro::Task<QList<PendingWrite>> ReliableRepository::storedWrites(QString userId) {
    const auto alive = m_alive;
    const std::optional<QString> text = co_await m_store->read(pendingKey(userId));
    if (!text) {
        co_return QList<PendingWrite>{};
    }
    const StoredPendingList stored = readStoredPendingList(*text);
    if (!stored.unreadable.isEmpty()) {
        // keepAside uses unreadableKey, a member, so the object must still exist.
        if (!*alive) {
            throw ApiFailure(kGone, 0);
        }
        // Kept aside before anything else is saved: the damaged text may be a write the back end
        // applied, and the next save would otherwise overwrite the only copy of it.
        co_await keepAside(userId, stored.unreadable);
        if (!*alive) {
            throw ApiFailure(kGone, 0);
        }
        // Saving only the readable writes removes the damage from the pending entry, now that its
        // text is kept aside.
        co_await save(userId, stored.writes);
        qCWarning(tolvenarApi) << "An unreadable stored unconfirmed write was kept aside";
    }
    co_return stored.writes;
}

QCoro::Task<> ReliableRepository::keepAside(QString userId, QStringList texts) {
    const QString key = unreadableKey(userId);
    const std::shared_ptr<SecretStore> store = m_store;
    // The store pointer is copied so it stays valid across the awaits below.
    QList<KeptCopy> kept = readKeptCopies(co_await store->read(key));
    bool added = false;
    for (const QString& text : texts) {
        // Duplicates are recognised by exact text, so the same damaged text set aside twice is
        // kept once, with its first keptAt.
        const bool known = std::any_of(kept.begin(), kept.end(),
                                       [&text](const KeptCopy& copy) { return copy.text == text; });
        if (!known) {
            kept.append({text, isoUtcNow()});
            added = true;
        }
    }
    // Nothing is written when every text was already kept.
    if (added) {
        co_await store->write(key, keptCopiesText(kept));
    }
}

QCoro::Task<QList<UnreadablePendingWrite>> ReliableRepository::unreadablePending() {
    QList<UnreadablePendingWrite> found;
    const std::optional<QString> user = m_currentUser();
    if (!user) {
        co_return found;
    }
    const auto alive = m_alive;
    const std::shared_ptr<SecretStore> store = m_store;
    const QString key = unreadableKey(*user);
    const std::optional<QString> keptText = co_await store->read(key);
    // Kept copies are listed first and carry their keptAt.
    for (const KeptCopy& copy : readKeptCopies(keptText)) {
        UnreadablePendingWrite write = describeUnreadablePendingWrite(copy.text, *user);
        write.keptAt = copy.keptAt;
        found.append(write);
    }
    // Once the repository is gone, only the kept copies are returned, because reading the entry
    // needs members.
    if (!*alive) {
        co_return found;
    }
    const StoredPendingList stored = co_await readStoredWrites(*user);
    // Damage still in the entry has no keptAt yet. It is skipped when its id already matches a
    // kept copy.
    for (const QString& text : stored.unreadable) {
        const UnreadablePendingWrite write = describeUnreadablePendingWrite(text, *user);
        const bool known =
            std::any_of(found.begin(), found.end(), [&write](const UnreadablePendingWrite& other) {
                return other.id == write.id;
            });
        if (!known) {
            found.append(write);
        }
    }
    co_return found;
}

QCoro::Task<> ReliableRepository::dismissUnreadable(QString id) {
    const auto alive = m_alive;
    std::function<QCoro::Task<>()> road = [this, alive, id] {
        return *alive ? queuedDismiss(id) : repositoryGone<void>();
    };
    co_await serial<void>(std::move(road));
}

// Must run in the serial chain: it reads and rewrites the unreadable entry, which storedWrites may
// also write.
QCoro::Task<> ReliableRepository::queuedDismiss(QString id) {
    const std::optional<QString> user = m_currentUser();
    if (!user) {
        throw ApiFailure(kSignInAgain, 401);
    }
    const auto alive = m_alive;
    // Damage still in the entry is set aside first, or the dismissed copy would come back from it.
    co_await storedWrites(*user);
    if (!*alive) {
        throw ApiFailure(kGone, 0);
    }
    const QString key = unreadableKey(*user);
    const std::shared_ptr<SecretStore> store = m_store;
    QList<KeptCopy> kept = readKeptCopies(co_await store->read(key));
    const qsizetype before = kept.size();
    // Every kept copy whose description yields this id is removed. Identical texts share an id, so
    // all of them go together.
    kept.removeIf([&id, &user](const KeptCopy& copy) {
        return describeUnreadablePendingWrite(copy.text, *user).id == id;
    });
    // An unknown id changes nothing on the device.
    if (kept.size() == before) {
        co_return;
    }
    // Removing the key once the last copy goes means a later read finds no entry rather than an
    // empty list.
    if (kept.isEmpty()) {
        co_await store->remove(key);
    } else {
        co_await store->write(key, keptCopiesText(kept));
    }
}

// Replaces the user's whole entry with exactly this list, so callers pass every write that must
// survive.
QCoro::Task<> ReliableRepository::save(QString userId, QList<PendingWrite> writes) {
    Json list = Json::array();
    for (const PendingWrite& write : writes) {
        list.push_back(write.toJson());
    }
    co_await m_store->write(pendingKey(userId), QString::fromUtf8(dumpJson(list)));
}

// Reading through storedWrites sets any damage aside before the save below rewrites the entry.
QCoro::Task<> ReliableRepository::forget(PendingWrite write) {
    QList<PendingWrite> writes = co_await storedWrites(write.userId);
    const qsizetype before = writes.size();
    writes.removeIf([&write](const PendingWrite& stored) { return stored.key == write.key; });
    // The entry is saved only when a write under that key was actually removed.
    if (writes.size() != before) {
        co_await save(write.userId, writes);
    }
}

// Drops the device copies of the written path and of its first segment, for example
// "/accounts/7?x=1" drops "/accounts/7" and "/accounts". A single-segment path drops only itself.
QCoro::Task<> ReliableRepository::invalidate(QString path) {
    if (!m_currentUser()) {
        co_return;
    }
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    // The keys are built before clearReadCache bumps the generation, so they name the copies that
    // were stored under the current one.
    QStringList keys{cacheKey(bare)};
    const QStringList segments = bare.mid(1).split(QLatin1Char('/'));
    if (segments.size() >= 2 && !segments.first().isEmpty()) {
        keys.append(cacheKey(QLatin1Char('/') + segments.first()));
    }
    clearReadCache();
    const auto alive = m_alive;
    for (const QString& key : keys) {
        // A copy still waiting for the flush is dropped too, or the flush would write it back
        // after the removal.
        m_copiesToWrite.remove(key);
        try {
            co_await m_store->remove(key);
        } catch (const std::exception& e) {
            qCWarning(tolvenarApi) << "Dropping a cached copy failed:" << e.what();
        }
        // Removing each key is awaited, so the object may be gone after any of them.
        if (!*alive) {
            co_return;
        }
    }
}

QCoro::Task<Json> ReliableRepository::queuedWrite(QString method, QString path, Json body) {
    const std::optional<QString> user = m_currentUser();
    if (!user) {
        throw ApiFailure(kSignInAgain, 401);
    }
    // A write the transport would refuse must never be stored: it could never be sent, and it
    // would block every later write.
    validateApiPath(path);
    // A null body is sent as an empty object. Any other non-object is refused before anything is
    // stored.
    if (body.is_null()) {
        body = Json::object();
    }
    if (!body.is_object()) {
        throw ArgumentError(QStringLiteral("Pedido inválido."));
    }
    const auto alive = m_alive;
    QList<PendingWrite> writes = co_await storedWrites(*user);
    if (!*alive) {
        throw ApiFailure(kGone, 0);
    }
    if (!writes.isEmpty()) {
        const PendingWrite first = writes.first();
        // Repeating the stored write's exact request reuses its key through a retry, so the back
        // end can recognise it as the same operation.
        if (first.sameRequest(method, path, body)) {
            co_return co_await queuedRetry(first);
        }
        // A different stored write is settled first. If it still stands afterwards, the new write
        // is refused with kOpenWrite.
        writes = co_await settle(*user, first);
        if (!*alive) {
            throw ApiFailure(kGone, 0);
        }
    }
    if (!writes.isEmpty()) {
        throw ApiFailure(kOpenWrite, 0);
    }
    PendingWrite write;
    write.key = m_keys();
    write.userId = *user;
    write.method = method;
    write.path = path;
    // The body is stored as a copy produced by a JSON round trip. If that copy does not parse, an
    // empty object is stored.
    write.body = parseJson(dumpJson(body)).value_or(Json::object());
    write.createdAt = isoUtcNow();
    // Saved as the only entry before sending, so the write survives if the app stops mid-request.
    co_await save(*user, QList<PendingWrite>{write});
    if (!*alive) {
        throw ApiFailure(kGone, 0);
    }
    co_return co_await send(write);
}

// Example outcomes: success forgets the write and invalidates its paths. A 422 forgets it and
// rethrows. A 503 or status 0 keeps it, and status 0 with kGone is reported as kNotYetConfirmed.
QCoro::Task<Json> ReliableRepository::send(PendingWrite write) {
    const auto alive = m_alive;
    std::optional<ApiFailure> failed;
    Json reply;
    try {
        reply = co_await m_transport->request(write.method, write.path, write.body, write.key,
                                              write.userId);
    } catch (const ApiFailure& failure) {
        failed = failure;
    }
    // When the repository is gone the stored write is not touched, even on success; settling it
    // happens later.
    if (!*alive) {
        // Whatever happened stays stored; the next start settles it.
        if (failed) {
            throw keptPending(*failed);
        }
        co_return reply;
    }
    if (!failed) {
        // A failed clear is only logged, since the back end has already applied the write; a stale
        // entry is settled on the next write.
        try {
            co_await forget(write);
        } catch (const std::exception& e) {
            qCWarning(tolvenarApi) << "Clearing a confirmed write failed:" << e.what();
        }
        if (*alive) {
            co_await invalidate(write.path);
        }
        co_return reply;
    }
    if (!isDefinitive(failed->status())) {
        throw keptPending(*failed);
    }
    try {
        co_await forget(write);
    } catch (const std::exception& e) {
        qCWarning(tolvenarApi) << "Clearing a refused write failed:" << e.what();
    }
    throw *failed;
}

// Returns the writes that still block a new one: an empty list when the given write is settled,
// otherwise that write.
QCoro::Task<QList<PendingWrite>> ReliableRepository::settle(QString userId, PendingWrite write) {
    const auto alive = m_alive;
    std::optional<ApiFailure> failed;
    Json operation;
    try {
        operation = co_await get(operationPath(write));
    } catch (const ApiFailure& failure) {
        failed = failure;
    }
    if (!*alive) {
        throw ApiFailure(kGone, 0);
    }
    if (!failed) {
        // Confirmed, cancelled and failed operations have ended, so the write is forgotten.
        const QString status = readText(operation, "status");
        if (status == QLatin1String("confirmed") || status == QLatin1String("cancelled") ||
            status == QLatin1String("failed")) {
            co_await forget(write);
            co_return QList<PendingWrite>{};
        }
        if (status == QLatin1String("pending")) {
            throw ApiFailure(kStillProcessing, 425);
        }
        const std::optional<QDateTime> created = write.createdInstant();
        // The write is kept when the status is anything other than "unknown", such as a missing
        // status. It is also kept when createdAt does not read or falls before the cut-off, since
        // it may then have reached the back end without being recorded.
        if (status != QLatin1String("unknown") || !created || *created < serverRecordsAllWrites()) {
            co_return QList<PendingWrite>{write};
        }
        // The back end records every write since the cut-off: it never received this one.
        try {
            co_await send(write);
        } catch (const ApiFailure& failure) {
            const int code = failure.status();
            // A definitive-looking resend failure, including a 401, is swallowed. The stored list
            // is then reread, so whatever send left stored still blocks the new write.
            if (!(code >= 1 && code <= 499 && code != 408 && code != 425 && code != 429)) {
                failed = failure;
            }
        }
        if (!*alive) {
            throw ApiFailure(kGone, 0);
        }
        if (!failed) {
            co_return co_await storedWrites(userId);
        }
    }
    // A 425 is rethrown whether it came from the status query or from the resend, and the write
    // stays stored.
    if (failed->status() == 425) {
        throw *failed;
    }
    // A definitive query failure, such as a 404 for the operation, drops the write. Other failures
    // keep it blocking.
    if (isDefinitive(failed->status())) {
        co_await forget(write);
        co_return QList<PendingWrite>{};
    }
    co_return QList<PendingWrite>{write};
}

QCoro::Task<Json> ReliableRepository::queuedRetry(PendingWrite write) {
    // Compares the optional user with the write's user id, so a signed-out state is also refused
    // with 403.
    if (m_currentUser() != write.userId) {
        throw ApiFailure(kOtherUsersWrite, 403);
    }
    const auto alive = m_alive;
    const QList<PendingWrite> writes = co_await storedWrites(write.userId);
    // The write counts as still stored only if the key, the user and the request all match, which
    // guards against a stale copy held by the caller.
    const bool stored = std::any_of(writes.begin(), writes.end(), [&write](const PendingWrite& w) {
        return w.key == write.key && w.userId == write.userId &&
               w.sameRequest(write.method, write.path, write.body);
    });
    if (!stored) {
        // Only an entry under this key is dropped: another stored write of the user stays.
        co_await forget(write);
        throw ApiFailure(kLocalWriteGone, 0);
    }
    std::optional<ApiFailure> failed;
    Json operation;
    try {
        operation = co_await get(operationPath(write));
    } catch (const ApiFailure& failure) {
        failed = failure;
    }
    if (!*alive) {
        throw ApiFailure(kGone, 0);
    }
    if (failed) {
        // The back end does not know the operation: resend under the same key. The write stays
        // stored until the resend's outcome is known.
        if (failed->status() == 404) {
            co_return co_await send(write);
        }
        throw keptPending(*failed);
    }
    const QString status = readText(operation, "status");
    // A confirmed operation returns the back end's stored result, with an empty object for a null
    // or missing result.
    if (status == QLatin1String("confirmed")) {
        co_await forget(write);
        const Json& result = member(operation, "result");
        co_return result.is_null() ? Json::object() : result;
    }
    if (status == QLatin1String("cancelled")) {
        co_await forget(write);
        throw ApiFailure(kCancelledBeforeRun, 409);
    }
    // Any other status, pending or failed included, resends under the same key. The back end is
    // relied on to deduplicate by that key.
    co_return co_await send(write);
}

QCoro::Task<QString> ReliableRepository::queuedCancel(PendingWrite write) {
    if (m_currentUser() != write.userId) {
        throw ApiFailure(kOtherUsersOperation, 403);
    }
    const auto alive = m_alive;
    std::optional<ApiFailure> failed;
    Json answer;
    try {
        // A POST with no body to the operation's cancel path, sent with the write's key and user.
        answer = co_await m_transport->request(QStringLiteral("POST"),
                                               operationPath(write) + QStringLiteral("/cancel"),
                                               std::nullopt, write.key, write.userId);
    } catch (const ApiFailure& failure) {
        failed = failure;
    }
    // Failures are checked before alive, so a transport failure is reported as such even after
    // destruction.
    if (failed) {
        // The write stays stored whatever the cancellation's fate.
        throw keptPending(*failed);
    }
    if (!*alive) {
        throw ApiFailure(kGone, 0);
    }
    const QString status = readText(answer, "status");
    // Only "confirmed" or "cancelled" is final. Any other answer leaves the write stored and is
    // reported as kUnknownOutcome.
    if (status != QLatin1String("confirmed") && status != QLatin1String("cancelled")) {
        throw ApiFailure(kUnknownOutcome, 0);
    }
    co_await forget(write);
    co_return status;
}
