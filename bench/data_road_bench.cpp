/*
 * Times reads through the HTTP client against a local fake back end, with the device copy kept in
 * a temporary directory. BenchRoad wires the backend, the key-value store and the ApiClient
 * together, with token and refresh stubs that return at once. One benchmark reads a warm memory
 * cache through CacheOnlyRepository. The other times a full 1,000-row read, optionally until the
 * device copy exists, using manual timing.
 */
#include "data/api/cached_reads.h"
#include "data/api/http_repository.h"
#include "session/infrastructure/secure_store.h"
#include "platform/key_value_store.h"
#include "support/fake_backend.h"
#include "support/run_sync.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Stub token supplier for the client: it completes at once without suspending.
QCoro::Task<std::optional<QString>> benchToken() {
    co_return QStringLiteral("bench-token");
}
// Stub refresh that completes at once, so no timed read waits on a token refresh.
QCoro::Task<> benchRefresh() {
    co_return;
}

// A loan row as the portfolio list gets it, about 1 KB of JSON.
Json loanRow(int i) {
    return Json{{"id", QStringLiteral("3f1c2a9e-%1-4b7d-9c1e-5a6b7c8d9e0f")
                           .arg(i, 4, 10, QLatin1Char('0'))
                           .toStdString()},
                {"code", "EMP-2026-" + std::to_string(10000 + i)},
                {"client_id", "a1b2c3d4-0000-4000-8000-" + std::to_string(100000000000 + i)},
                {"client_name", "Cliente Número " + std::to_string(i) + " da Silva Machava"},
                {"product_name", "Crédito ao Pequeno Negócio"},
                {"status", i % 5 == 0 ? "overdue" : "active"},
                {"principal_cents", 2500000 + i * 137},
                {"balance_cents", 1800000 + i * 91},
                {"overdue_cents", i % 5 == 0 ? 45000 : 0},
                {"rate_bps", 3600},
                {"installments", 12},
                {"disbursed_at", "2026-03-14"},
                {"next_due_date", "2026-12-28"},
                {"branch", "Maputo — Baixa"},
                {"officer", "Operador de Crédito"},
                {"notes", std::string(620, 'n')},
                {"version", 3}};
}

Json rows(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        list.push_back(loanRow(i));
    }
    return list;
}

// Destruction runs in reverse of declaration: the client goes first, then the device store, the
// directory, and last the backend it talks to.
struct BenchRoad {
    FakeBackend backend;
    QTemporaryDir directory;
    std::shared_ptr<DirectoryKeyValueStore> device;
    std::unique_ptr<ApiClient> client;

    explicit BenchRoad(const Json& reply) {
        backend.start();
        // The GET reply for /loans wraps the rows under a data key.
        backend.answer("GET", QStringLiteral("/loans"), ScriptedReply::json(Json{{"data", reply}}));
        // The device store writes into the temporary directory, which lives as long as the road.
        device = std::make_shared<DirectoryKeyValueStore>(directory.path());
        client = std::make_unique<ApiClient>(
            [] { return benchToken(); }, [] { return benchRefresh(); }, QStringLiteral("bench"),
            [] { return std::optional<QString>(QStringLiteral("user-bench")); }, backend.baseUrl(),
            std::make_shared<DeviceOperationalStore>(device));
    }
};

// A cache-only get answered from memory, key computation and the copy handed out included.
void BM_MemoryCacheGet(benchmark::State& state) {
    BenchRoad road(rows(int(state.range(0))));
    const QString path = QStringLiteral("/loans?limit=100&offset=0");
    // A first read through the client fills the memory cache, so every timed get is a hit.
    runSync(road.client->get(path));
    CacheOnlyRepository view(road.client.get());
    for (auto _ : state) {
        Json reply = runSync(view.get(path));
        benchmark::DoNotOptimize(reply);
    }
}
// 1, 20 and 100 rows show how key computation and the handed-out copy grow with reply size.
BENCHMARK(BM_MemoryCacheGet)
    ->Arg(1)
    ->Arg(20)
    ->Arg(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A 1,000-row list (about 1 MB) read through the whole road: HTTP exchange, strict decoding,
// parsing, unwrapping, memory cache. The device copy is written after the reply is handed back;
// the second figure is the time until it is on disk.
void BM_ThousandRowRead(benchmark::State& state) {
    const bool untilCopied = state.range(0) != 0;
    BenchRoad road(rows(1000));
    const QString path = QStringLiteral("/loans?limit=1000&offset=0");
    // The device entry for this key is removed before each read, so every iteration writes a new
    // copy.
    const QString key = road.client->cacheKey(path);
    for (auto _ : state) {
        road.device->remove(key);
        // Timing is manual, with steady_clock: under UseManualTime only SetIterationTime counts,
        // so the wait at the end of the loop stays untimed.
        const auto start = std::chrono::steady_clock::now();
        Json reply = runSync(road.client->get(path));
        if (untilCopied) {
            while (!road.device->contains(key)) {
                QCoreApplication::processEvents();
            }
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        benchmark::DoNotOptimize(reply);
        // Let the copy of an untimed iteration land before the next starts.
        while (!road.device->contains(key)) {
            QCoreApplication::processEvents();
        }
    }
    // The serialized size of the scripted reply, computed once after the loop.
    state.counters["reply_bytes"] = double(dumpJson(Json{{"data", rows(1000)}}).size());
}
BENCHMARK(BM_ThousandRowRead)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
