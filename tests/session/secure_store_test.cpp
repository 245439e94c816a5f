/*
 * Tests DeviceOperationalStore, which keeps plain texts in a KeyValueStore. A refused write or
 * removal becomes a StateError with a fixed message. The store runs over a MemoryKeyValueStore
 * whose failWrites and failRemovals flags make those operations fail; built with no store, it uses
 * the process-wide preferences store.
 */
#include "core/domain/failures.h"
#include "session/infrastructure/secure_store.h"
#include "support/memory_key_value_store.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

TEST(DeviceOperationalStore, ReadsWritesAndRemovesTextsReportingWhatTheStoreRefused) {
    auto memory = std::make_shared<MemoryKeyValueStore>();
    DeviceOperationalStore store(memory);
    // A key that was never written reads as nullopt, not as an empty string.
    EXPECT_FALSE(runSync(store.read(QStringLiteral("k"))).has_value());
    runSync(store.write(QStringLiteral("k"), QStringLiteral("[1]")));
    EXPECT_EQ(runSync(store.read(QStringLiteral("k"))), QStringLiteral("[1]"));

    memory->failWrites = true;
    try {
        runSync(store.write(QStringLiteral("k"), QStringLiteral("[2]")));
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível guardar os dados locais."));
    }
    // The failed write leaves the earlier value "[1]" in place.
    EXPECT_EQ(memory->values.value(QStringLiteral("k")), QStringLiteral("[1]"));

    memory->failRemovals = true;
    // A key that is not there is not removed at all, so nothing can fail.
    runSync(store.remove(QStringLiteral("absent")));
    // removals counts calls that reach the backing store. It stays 0 because remove skips an
    // absent key, so failRemovals is never hit.
    EXPECT_EQ(memory->removals, 0);
    try {
        runSync(store.remove(QStringLiteral("k")));
        ADD_FAILURE() << "the failed removal was not reported";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível limpar os dados locais."));
    }
    memory->failRemovals = false;
    runSync(store.remove(QStringLiteral("k")));
    EXPECT_FALSE(memory->values.contains(QStringLiteral("k")));
}

TEST(DeviceOperationalStore, ServesThePreferencesStoreByDefault) {
    auto memory = std::make_shared<MemoryKeyValueStore>();
    setPreferencesStore(memory);
    DeviceOperationalStore store;
    runSync(store.write(QStringLiteral("tolvenar.x"), QStringLiteral("v")));
    EXPECT_EQ(memory->values.value(QStringLiteral("tolvenar.x")), QStringLiteral("v"));
    // The preferences store is global, so clearing it here keeps later tests from writing into
    // this memory store.
    setPreferencesStore(nullptr);
}
