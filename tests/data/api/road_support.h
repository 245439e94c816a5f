#pragma once

#include "data/api/http_repository.h"
#include "core/domain/failures.h"
#include "support/api_failure_of.h"
#include "support/fake_backend.h"
#include "support/memory_key_value_store.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// The signed-in user as the transport sees it: who, which token, and the refreshes asked for.
struct TestSession {
    std::optional<QString> user = QStringLiteral("user-1");
    std::optional<QString> token = QStringLiteral("token-1");
    int refreshes = 0;
    std::optional<ApiFailure> refreshFailure;
    std::function<void()> whileFetchingToken;
};

inline QCoro::Task<std::optional<QString>> sessionToken(TestSession* session) {
    if (session->whileFetchingToken) {
        session->whileFetchingToken();
    }
    // A copy: QCoro 0.8 moves from a non-const lvalue given to co_return.
    co_return std::optional<QString>(session->token);
}

inline QCoro::Task<> sessionRefresh(TestSession* session) {
    ++session->refreshes;
    if (session->refreshFailure) {
        throw *session->refreshFailure;
    }
    session->token = QStringLiteral("token-%1").arg(session->refreshes + 1);
    co_return;
}

inline std::unique_ptr<HttpTransport> makeTransport(const QString& baseUrl, TestSession* session,
                                                    std::chrono::milliseconds timeout,
                                                    std::chrono::milliseconds repeatDelay) {
    return std::make_unique<HttpTransport>(
        baseUrl, [session] { return session->user; }, [session] { return sessionToken(session); },
        [session] { return sessionRefresh(session); }, timeout, repeatDelay);
}

inline const QString kScope = QStringLiteral("scope0123");

// Deadlines of the tests' transports. An exchange the back end never answers ends after
// `kSilentDeadline`; a road whose back end answers gets `kAnsweredDeadline`, far beyond what a
// loaded machine needs, so that a late answer is never taken for silence.
inline constexpr std::chrono::milliseconds kSilentDeadline{150};
inline constexpr std::chrono::milliseconds kAnsweredDeadline{15000};

// A reliable repository over the real HTTP transport to a FakeBackend, with keys k1, k2, … and a
// device store in memory that outlives it (a new repository over the same store is a restart).
struct Road {
    FakeBackend backend;
    TestSession session;
    std::shared_ptr<MemoryKeyValueStore> device = std::make_shared<MemoryKeyValueStore>();
    std::unique_ptr<ReliableRepository> repository;
    int keys = 0;
    std::chrono::milliseconds timeout{2000};
    std::chrono::milliseconds repeatDelay{5};

    void start() {
        ASSERT_TRUE(backend.start());
        restart();
    }
    void restart();
    QString storedPendingText(const QString& user = QStringLiteral("user-1")) const {
        return device->values.value(QStringLiteral("tolvenar.%1.pending.%2").arg(kScope, user));
    }
};

