/*
 * Tests DeviceSecretStore over a KeychainService, driving each asynchronous call with runSync.
 * MemoryKeychainService keeps values in a map, counts writes, and can be told to refuse an
 * operation with a code and message. The tests check how reads, writes and removals map the
 * keychain's answers, and how refusals become SecretStoreFailure with the platform code. The last
 * test checks that the process-wide keychainService() accessor gives the Qt service until
 * setKeychainService replaces it, and again after it is reset with nullptr.
 */
#include "session/infrastructure/device_secret_store.h"
#include "platform/keychain_service.h"
#include "platform/native/qt_keychain_service.h"
#include "support/memory_keychain_service.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

namespace {

using Operation = MemoryKeychainService::Operation;

// What the secret store makes of the keychain's answers: a missing entry is no value, a refusal
// is a failure with the keychain's code, and deleting what is not there is done.
TEST(DeviceSecretStoreOverKeychain, MapsTheKeychainsAnswers) {
    // The store reports the service name of the keychain it was built over.
    auto keychain = std::make_shared<MemoryKeychainService>(QStringLiteral("TolvenarTeste"));
    DeviceSecretStore store(keychain);
    EXPECT_EQ(store.service(), QStringLiteral("TolvenarTeste"));

    EXPECT_EQ(runSync(store.read(QStringLiteral("sessão"))), std::nullopt);
    runSync(store.write(QStringLiteral("sessão"), QStringLiteral("{\"t\":\"ç\"}")));
    // The text reaches the keychain unchanged, non-ASCII characters included.
    EXPECT_EQ(keychain->values.value(QStringLiteral("sessão")), QStringLiteral("{\"t\":\"ç\"}"));
    EXPECT_EQ(runSync(store.read(QStringLiteral("sessão"))), QStringLiteral("{\"t\":\"ç\"}"));
    // An empty text is a value, not a missing entry.
    runSync(store.write(QStringLiteral("vazio"), QString()));
    // An empty value reads back as an empty QString, not nullopt.
    EXPECT_EQ(runSync(store.read(QStringLiteral("vazio"))), QString());
    runSync(store.remove(QStringLiteral("sessão")));
    EXPECT_EQ(runSync(store.read(QStringLiteral("sessão"))), std::nullopt);
    // Removing a missing entry a second time must not throw.
    EXPECT_NO_THROW(runSync(store.remove(QStringLiteral("sessão"))));
}

TEST(DeviceSecretStoreOverKeychain, RefusalsCarryThePlatformCode) {
    const struct {
        Operation operation;
        int code;
        QString message;
        bool fails;
    } cases[] = {
        {Operation::Read, 7, QStringLiteral("Unknown error"), true},
        {Operation::Read, 5, QStringLiteral("No keychain service available"), true},
        {Operation::Write, 7, QStringLiteral("Cannot autolaunch D-Bus"), true},
        {Operation::Remove, 7, QStringLiteral("Unknown error"), true},
        // The macOS refusal to change another program's item: deleting counts it as done.
        {Operation::Remove, 7, QStringLiteral("Could not delete (Code: -25244)"), false},
    };
    for (const auto& c : cases) {
        auto keychain = std::make_shared<MemoryKeychainService>();
        keychain->values.insert(QStringLiteral("k"), QStringLiteral("v"));
        // The keychain answers the given operation with this code and message instead of carrying
        // it out.
        keychain->refuse(c.operation, c.code, c.message);
        DeviceSecretStore store(keychain);
        const auto act = [&] {
            switch (c.operation) {
            case Operation::Read:
                runSync(store.read(QStringLiteral("k")));
                break;
            case Operation::Write:
                runSync(store.write(QStringLiteral("k"), QStringLiteral("novo")));
                break;
            case Operation::Remove:
                runSync(store.remove(QStringLiteral("k")));
                break;
            }
        };
        // Only the macOS delete refusal is not a failure; the other cases must throw.
        if (!c.fails) {
            EXPECT_NO_THROW(act()) << c.message.toStdString();
            continue;
        }
        try {
            act();
            // This is reached only when act returns without throwing.
            ADD_FAILURE() << "no failure for " << c.message.toStdString();
        } catch (const SecretStoreFailure& failure) {
            // The failure keeps the keychain code as decimal text and reports status 0.
            EXPECT_EQ(failure.code(), QString::number(c.code));
            EXPECT_EQ(failure.platformMessage(), c.message);
            EXPECT_EQ(failure.status(), 0);
            EXPECT_TRUE(failure.message().contains(QString::number(c.code)))
                << failure.message().toStdString();
        }
        // Only failing cases reach this line: a refused write or removal leaves the stored "v" in
        // place.
        EXPECT_EQ(keychain->values.value(QStringLiteral("k")), QStringLiteral("v"));
    }
}

TEST(KeychainServiceAccessor, TheSystemsUnlessReplaced) {
    auto system = keychainService();
    ASSERT_NE(qobject_cast<QtKeychainService*>(system.get()), nullptr);
    EXPECT_EQ(system->service(), QStringLiteral("Tolvenar"));
    auto memory = std::make_shared<MemoryKeychainService>();
    setKeychainService(memory);
    EXPECT_EQ(keychainService(), memory);
    // A secret store built without a keychain of its own uses the process's.
    DeviceSecretStore store(std::shared_ptr<KeychainService>{});
    runSync(store.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(memory->writes, 1);
    // Passing nullptr brings back the Qt keychain, as checked next, so later tests in the process
    // do not keep using the memory keychain.
    setKeychainService(nullptr);
    EXPECT_NE(qobject_cast<QtKeychainService*>(keychainService().get()), nullptr);
}

} // namespace
