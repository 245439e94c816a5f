#include "session/infrastructure/device_secret_store.h"

#include "session/infrastructure/secure_auth_storage.h"
#include "session/infrastructure/supabase_auth_gateway.h"
#include "platform/key_value_store.h"
#include "support/captured_log.h"
#include "support/fake_auth_server.h"
#include "support/memory_key_value_store.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

namespace {

// A service name of its own, so a machine with a real keychain keeps no trace of the tests.
QString testService() {
    return QStringLiteral("TolvenarTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The probe's outcome: whether this machine has a keychain that answers.
bool keychainAnswers(DeviceSecretStore& store) {
    try {
        runSync(store.write(QStringLiteral("probe"), QStringLiteral("1")),
                std::chrono::seconds(20));
        runSync(store.remove(QStringLiteral("probe")), std::chrono::seconds(20));
        return true;
    } catch (const SecretStoreFailure&) {
        return false;
    }
}

// Files under the folders where a program keeps settings and data that contain `text`.
QStringList filesContaining(const QString& text) {
    QStringList found;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString root = qEnvironmentVariable(variable);
        if (root.isEmpty()) {
            continue;
        }
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8())) {
                found.append(file.fileName());
            }
        }
    }
    return found;
}

TEST(DeviceSecretStore, RecognisesTheInvalidOwnerEditRefusal) {
    EXPECT_TRUE(isInvalidOwnerEdit(SecretStoreFailure(QStringLiteral("-25244"), QString())));
    EXPECT_TRUE(isInvalidOwnerEdit(
        SecretStoreFailure(QStringLiteral("x"), QStringLiteral("failed (Code: -25244)"))));
    EXPECT_TRUE(
        isInvalidOwnerEdit(SecretStoreFailure(QStringLiteral("x"), QString(), Json(-25244))));
    EXPECT_TRUE(
        isInvalidOwnerEdit(SecretStoreFailure(QStringLiteral("x"), QString(), Json("-25244"))));
    EXPECT_FALSE(
        isInvalidOwnerEdit(SecretStoreFailure(QStringLiteral("7"), QStringLiteral("-25244"))));
    EXPECT_FALSE(
        isInvalidOwnerEdit(SecretStoreFailure(QStringLiteral("7"), QString(), Json(25244))));
}

TEST(DeviceSecretStore, AnswersQuicklyWithOrWithoutAKeychain) {
    DeviceSecretStore store(testService());
    QElapsedTimer timer;
    timer.start();
    if (keychainAnswers(store)) {
        EXPECT_EQ(runSync(store.read(QStringLiteral("missing"))), std::nullopt);
        runSync(store.write(QStringLiteral("k"), QStringLiteral("valor ç")));
        EXPECT_EQ(runSync(store.read(QStringLiteral("k"))), QStringLiteral("valor ç"));
        runSync(store.remove(QStringLiteral("k")));
        EXPECT_EQ(runSync(store.read(QStringLiteral("k"))), std::nullopt);
        EXPECT_NO_THROW(runSync(store.remove(QStringLiteral("k"))));
        return;
    }
    EXPECT_LT(timer.elapsed(), 5000) << "no keychain must fail fast, never hang";
    // Without a keychain a read fails too: "no value" would hide a stored session.
    try {
        runSync(store.read(QStringLiteral("k")));
        ADD_FAILURE() << "a read without a keychain reported no value";
    } catch (const SecretStoreFailure& failure) {
        bool numeric = false;
        failure.code().toInt(&numeric);
        EXPECT_TRUE(numeric) << failure.code().toStdString();
        EXPECT_NE(failure.code(), QStringLiteral("0"));
        EXPECT_EQ(failure.status(), 0);
    }
}

// The program's storages over the real keychain: with no keychain on this machine, signing in still
// works for the running process, the failure is logged with its code, and nothing is written in the
// clear in its place.
TEST(DeviceSecretStore, SignInWorksWhenTheKeychainCannotBeReached) {
    auto preferences = std::make_shared<MemoryKeyValueStore>();
    setPreferencesStore(preferences);
    auto keychain = std::make_shared<DeviceSecretStore>(testService());
    const bool answers = keychainAnswers(*keychain);

    FakeAuthServer server;
    ASSERT_TRUE(server.start());
    const QString email = QStringLiteral("ana@tolvenar.test");
    const QString password = QStringLiteral("Sem Porta Chaves 1");
    server.addUser(email, password);
    const QString scope = QStringLiteral("0ff11e");
    auto sessions =
        std::make_shared<SecureAuthStorage>(keychain, SecureAuthStorage::sessionKey(scope));
    auto pkce = std::make_shared<SecurePkceStorage>(keychain, scope);
    AuthClientOptions options;
    options.url = server.url();
    options.publicKey = server.publicKey();

    CapturedLog log;
    auto client = std::make_unique<AuthClient>(options, sessions, pkce);
    runSync(client->initialize(), std::chrono::seconds(20));
    SupabaseAuthGateway gateway(client.get(), std::nullopt, false, sessions);
    runSync(gateway.login(email, password), std::chrono::seconds(20));
    EXPECT_TRUE(gateway.hasSession());
    const auto token = runSync(gateway.accessToken());
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, client->currentSession()->accessToken);

    // A second process over the same keychain.
    auto restarted = std::make_unique<AuthClient>(options, sessions, pkce);
    runSync(restarted->initialize(), std::chrono::seconds(20));
    EXPECT_EQ(restarted->currentSession().has_value(), answers);

    if (answers) {
        runSync(gateway.logout(), std::chrono::seconds(20));
        EXPECT_EQ(runSync(keychain->read(sessions->key())), std::nullopt);
    } else {
        const QStringList warnings =
            log.linesContaining({QStringLiteral("not kept across restarts")});
        ASSERT_EQ(warnings.size(), 1) << log.text().toStdString();
        EXPECT_TRUE(warnings.first().contains(QStringLiteral("código")));
        // Signing out cannot vouch that no session is left in the keychain: it says so.
        EXPECT_THROW(runSync(gateway.logout(), std::chrono::seconds(20)), SecretStoreFailure);
        EXPECT_FALSE(gateway.hasSession());
    }
    EXPECT_EQ(preferences->writes, 0);
    EXPECT_EQ(filesContaining(*token), QStringList());
    EXPECT_EQ(filesContaining(password), QStringList());
    EXPECT_EQ(log.linesContaining(QStringList(server.issuedSecrets()) << password), QStringList());
}

} // namespace
