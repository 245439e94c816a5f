#pragma once

#include "core/api/http_repository.h"
#include "features/auth/infrastructure/secure_store.h"
#include "support/fake_backend.h"
#include "support/memory_key_value_store.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The products wing's road as the workspace builds it: the real data road to a loopback back
// end, with the device copies in memory.
struct ProductsRoad {
    static QCoro::Task<std::optional<QString>> token() {
        co_return std::optional<QString>(QStringLiteral("token-1"));
    }
    static QCoro::Task<> noRefresh() { co_return; }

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

// A product row as the back end keeps it.
inline Json productRow(const QString& id, const QString& name, const QString& status,
                       Json extra = Json::object()) {
    Json row = {{"id", ss(id)},
                {"name", ss(name)},
                {"code", ss(name.left(3).toUpper())},
                {"description", "Oferta"},
                {"product_type", "individual"},
                {"min_amount_cents", 500000},
                {"max_amount_cents", 5000000},
                {"annual_rate_bps", 2400},
                {"min_months", 1},
                {"max_months", 12},
                {"status", ss(status)},
                {"version", 3}};
    for (const auto& [key, value] : extra.items()) {
        row[key] = value;
    }
    return row;
}
