/*
 * Answers the Repository calls of controller tests from scripted tables and records each call in
 * `calls`. Reads can be parked as `Held` entries that a test resumes one by one. A parked read
 * looks up its answer only when resumed, so a test can change the script while reads wait.
 */
#include "support/fake_repository.h"

// The exact path is tried first, then the path before '?'. Writes pass an empty object as the
// fallback; reads pass none and get a 404 ApiFailure.
Json FakeRepository::answerOf(const QHash<QString, Answer>& answers, const QString& path,
                              std::optional<Json> fallback) {
    auto it = answers.constFind(path);
    if (it == answers.constEnd()) {
        it = answers.constFind(path.section(QLatin1Char('?'), 0, 0));
    }
    if (it == answers.constEnd()) {
        if (fallback) {
            return *fallback;
        }
        throw ApiFailure(QStringLiteral("Sem resposta preparada para %1").arg(path), 404);
    }
    // A scripted failure is thrown as a copy, so the same failure can be thrown again on the next
    // call.
    if (const auto* failure = std::get_if<ApiFailure>(&*it)) {
        throw *failure;
    }
    return std::get<Json>(*it);
}

void FakeRepository::release(int index) {
    // The entry leaves `m_held` before its coroutine resumes, and the local shared pointer keeps
    // it alive. The read's continuation runs inside this call.
    const std::shared_ptr<Held> held = m_held.takeAt(index);
    held->released = true;
    if (held->waiter) {
        held->waiter.resume();
    }
}

void FakeRepository::releaseAll() {
    // A read resumed here that parks another read is released too, because the loop runs until the
    // list is empty.
    while (!m_held.isEmpty()) {
        release(0);
    }
}

int FakeRepository::getCount(const QString& path) const {
    return int(std::count_if(calls.begin(), calls.end(), [&path](const Call& call) {
        return call.method == QLatin1String("GET") && call.path == path;
    }));
}

QCoro::Task<Json> FakeRepository::get(QString path) {
    calls.append({QStringLiteral("GET"), path, Json()});
    if (m_hold) {
        auto held = std::make_shared<Held>();
        held->path = path;
        m_held.append(held);
        // `released` is still false here, so the coroutine always suspends until `release`.
        co_await HeldAwaiter{held};
    }
    co_return answerOf(m_answers, path, std::nullopt);
}

QCoro::Task<Json> FakeRepository::write(QString method, QString path, Json body) {
    calls.append({method, path, body});
    co_return answerOf(m_writeAnswers, path, Json::object());
}

QCoro::Task<QByteArray> FakeRepository::bytes(QString path) {
    calls.append({QStringLiteral("BYTES"), path, Json()});
    co_return QByteArray();
}

QCoro::Task<QList<PendingWrite>> FakeRepository::pending() {
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    co_return QList<PendingWrite>(m_pending);
}

QCoro::Task<Json> FakeRepository::retry(PendingWrite write) {
    calls.append({QStringLiteral("RETRY"), write.path, write.body});
    co_return Json::object();
}

QCoro::Task<QString> FakeRepository::cancel(PendingWrite write) {
    calls.append({QStringLiteral("CANCEL"), write.path, write.body});
    co_return QStringLiteral("cancelled");
}

Json FakeRepository::readFromMemory(const QString& path) const {
    const auto it = m_memory.constFind(path);
    if (it == m_memory.constEnd()) {
        throw CacheMiss(path);
    }
    return *it;
}
