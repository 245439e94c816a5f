#pragma once

#include "data/api/http_repository.h"
#include "session/infrastructure/secure_store.h"
#include "support/fake_backend.h"
#include "support/memory_key_value_store.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The data road as the workspace builds it, to a loopback back end: the real client with a fixed
// token and user, and the device copies in memory.
struct LoopbackRoad {
    static QCoro::Task<std::optional<QString>> token() {
        co_return std::optional<QString>(QStringLiteral("token-1"));
    }
    static QCoro::Task<> noRefresh() { co_return; }

    // Starts the back end and builds the client; false when the back end cannot listen.
    bool startRoad() {
        if (!backend.start()) {
            return false;
        }
        client = std::make_unique<ApiClient>(
            [] { return token(); }, [] { return noRefresh(); }, QStringLiteral("scope"),
            [] { return std::optional<QString>(QStringLiteral("user-1")); }, backend.baseUrl(),
            std::make_shared<DeviceOperationalStore>(device));
        return true;
    }

    FakeBackend backend;
    std::shared_ptr<MemoryKeyValueStore> device = std::make_shared<MemoryKeyValueStore>();
    std::unique_ptr<ApiClient> client;
};
