#pragma once

#include "data/api/repository.h"
#include "core/domain/failures.h"

#include <QHash>
#include <QList>

#include <coroutine>
#include <memory>
#include <optional>
#include <variant>

// A Repository for controller tests: scripted answers per path, every call recorded, and reads
// that can be held back so that a test decides in which order they complete.
class FakeRepository : public Repository {
public:
    struct Call {
        QString method;
        QString path;
        Json body;
    };

    // Answers of `get` (a path with its query, or a path alone for any query), read when the
    // read completes.
    void reply(const QString& path, Json value) { m_answers.insert(path, std::move(value)); }
    void fail(const QString& path, const QString& message, int status = 0) {
        m_answers.insert(path, ApiFailure(message, status));
    }
    // Answers of `write` per path; an unscripted write gives an empty map.
    void replyWrite(const QString& path, Json value) {
        m_writeAnswers.insert(path, std::move(value));
    }
    void failWrite(const QString& path, const QString& message, int status = 0) {
        m_writeAnswers.insert(path, ApiFailure(message, status));
    }
    // What a cache-only read finds in memory.
    void remember(const QString& path, Json value) { m_memory.insert(path, std::move(value)); }
    void setPending(QList<PendingWrite> writes) { m_pending = std::move(writes); }

    // While held, reads wait until the test releases them.
    void holdReads(bool hold) { m_hold = hold; }
    int heldCount() const { return int(m_held.size()); }
    QString heldPath(int index) const { return m_held.at(index)->path; }
    // Completes the index-th waiting read (in arrival order) with its answer as scripted now.
    void release(int index);
    void releaseAll();

    QList<Call> calls;
    int getCount(const QString& path) const;

    QCoro::Task<Json> get(QString path) override;
    QCoro::Task<Json> write(QString method, QString path, Json body) override;
    QCoro::Task<QByteArray> bytes(QString path) override;
    QCoro::Task<QList<PendingWrite>> pending() override;
    QCoro::Task<Json> retry(PendingWrite write) override;
    QCoro::Task<QString> cancel(PendingWrite write) override;
    Json readFromMemory(const QString& path) const override;

private:
    using Answer = std::variant<Json, ApiFailure>;

    struct Held {
        QString path;
        bool released = false;
        std::coroutine_handle<> waiter;
    };
    struct HeldAwaiter {
        std::shared_ptr<Held> held;
        bool await_ready() const noexcept { return held->released; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { held->waiter = handle; }
        void await_resume() const noexcept {}
    };

    static Json answerOf(const QHash<QString, Answer>& answers, const QString& path,
                         std::optional<Json> fallback);

    QHash<QString, Answer> m_answers;
    QHash<QString, Answer> m_writeAnswers;
    QHash<QString, Json> m_memory;
    QList<PendingWrite> m_pending;
    bool m_hold = false;
    QList<std::shared_ptr<Held>> m_held;
};
