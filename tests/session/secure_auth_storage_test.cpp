/*
 * Tests the two keychain-backed storages that the auth client uses, over a MemorySecretStore whose
 * operations can be set to fail. SecureAuthStorage keeps the whole session text unparsed under one
 * key built from a scope. SecurePkceStorage keeps one verifier entry per scope, whatever item key
 * it is given. Removals tolerate only the invalid-owner-edit refusal; any other failure reaches
 * the caller with its code.
 */
#include "session/infrastructure/secure_auth_storage.h"

#include "support/memory_secret_store.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

namespace {

using Operation = MemorySecretStore::Operation;

// Each test gets a new fixture, so the keychain starts empty. Both storages share it under scope
// "abc", which lets checks on keychain->values see the entries of both.
class SecureStorageTest : public ::testing::Test {
protected:
    std::shared_ptr<MemorySecretStore> keychain = std::make_shared<MemorySecretStore>();
    SecureAuthStorage sessions{keychain, SecureAuthStorage::sessionKey(QStringLiteral("abc"))};
    SecurePkceStorage pkce{keychain, QStringLiteral("abc")};
};

TEST_F(SecureStorageTest, TheSessionLivesInOneKeychainEntryUnread) {
    // The session key is "tolvenar." + scope + ".session", which gives "tolvenar.abc.session" for
    // scope "abc".
    EXPECT_EQ(sessions.key(), QStringLiteral("tolvenar.abc.session"));
    runSync(sessions.initialize());
    EXPECT_FALSE(runSync(sessions.hasAccessToken()));
    EXPECT_EQ(runSync(sessions.accessToken()), std::nullopt);

    // The stored text is not JSON. persistSession and accessToken pass it through unchanged, which
    // shows the storage never parses what it keeps.
    const QString text = QStringLiteral("not even JSON: the storage never reads it");
    runSync(sessions.persistSession(text));
    EXPECT_EQ(keychain->values,
              (QMap<QString, QString>{{QStringLiteral("tolvenar.abc.session"), text}}));
    EXPECT_TRUE(runSync(sessions.hasAccessToken()));
    EXPECT_EQ(runSync(sessions.accessToken()), text);

    runSync(sessions.removePersistedSession());
    EXPECT_TRUE(keychain->values.isEmpty());
    // A second removal finds no entry and must still succeed.
    EXPECT_NO_THROW(runSync(sessions.removePersistedSession())) << "nothing left to remove";
}

TEST_F(SecureStorageTest, TheVerifierHasOneEntryWhateverKeyTheClientNames) {
    // The entry key is scope + ".pkce.supabase.auth.token-code-verifier". setItem, getItem and
    // removeItem all map any client key onto it, including an empty one, so "one", "other",
    // "third" and QString() all address the same entry.
    EXPECT_EQ(pkce.entryKey(), QStringLiteral("abc.pkce.supabase.auth.token-code-verifier"));
    runSync(pkce.setItem(QStringLiteral("one"), QStringLiteral("verifier/passwordRecovery")));
    EXPECT_EQ(runSync(pkce.getItem(QStringLiteral("other"))),
              QStringLiteral("verifier/passwordRecovery"));
    EXPECT_EQ(runSync(pkce.getItem(QStringLiteral("one"))), runSync(pkce.getItem(QString())));
    runSync(pkce.removeItem(QStringLiteral("third")));
    EXPECT_EQ(runSync(pkce.getItem(QStringLiteral("one"))), std::nullopt);
    EXPECT_TRUE(keychain->values.isEmpty());
}

TEST_F(SecureStorageTest, DeletingToleratesOnlyTheInvalidOwnerEditRefusal) {
    // The refusal is recognised from any one of three places: a code of "-25244", a "-25244"
    // inside the message, or a details value holding -25244 as a number or as text.
    const SecretStoreFailure tolerated[] = {
        SecretStoreFailure(QStringLiteral("-25244"), QStringLiteral("whatever")),
        SecretStoreFailure(QStringLiteral("1"), QStringLiteral("PlatformException(Code: -25244)")),
        SecretStoreFailure(QStringLiteral("7"), QString(), Json(-25244)),
        SecretStoreFailure(QStringLiteral("7"), QString(), Json("-25244")),
    };
    for (const SecretStoreFailure& failure : tolerated) {
        // Clearing first leaves only the current failure armed, so each case tests a single
        // failure.
        keychain->clearFailures();
        keychain->failOn(Operation::Remove, failure);
        EXPECT_NO_THROW(runSync(sessions.removePersistedSession())) << failure.code().toStdString();
        EXPECT_NO_THROW(runSync(pkce.removeItem(QString())));
    }

    // Neighbouring codes (-25243, -25245) and unrelated errors are not tolerated and must reach
    // the caller.
    const SecretStoreFailure passed[] = {
        SecretStoreFailure(QStringLiteral("7"), QStringLiteral("Unknown error")),
        SecretStoreFailure(QStringLiteral("-25243"), QStringLiteral("Code: -25243")),
        SecretStoreFailure(QStringLiteral("5"), QString(), Json(-25245)),
    };
    for (const SecretStoreFailure& failure : passed) {
        keychain->clearFailures();
        keychain->failOn(Operation::Remove, failure);
        try {
            runSync(sessions.removePersistedSession());
            ADD_FAILURE() << "passed silently: " << failure.code().toStdString();
        } catch (const SecretStoreFailure& caught) {
            // A failure that passes through keeps its code, carries status 0, and names the code
            // in its message.
            EXPECT_EQ(caught.code(), failure.code());
            EXPECT_EQ(caught.status(), 0);
            EXPECT_TRUE(caught.message().contains(failure.code()));
        }
    }
}

TEST_F(SecureStorageTest, ReadAndWriteFailuresPassOnWithTheirCode) {
    // The write failure is armed only for the session key, while the read failure is armed for
    // every key. So pkce reads fail but pkce writes still succeed.
    keychain->failOn(Operation::Write,
                     SecretStoreFailure(QStringLiteral("5"), QStringLiteral("none")),
                     sessions.key());
    keychain->failOn(Operation::Read,
                     SecretStoreFailure(QStringLiteral("3"), QStringLiteral("denied")));
    EXPECT_THROW(runSync(sessions.persistSession(QStringLiteral("x"))), SecretStoreFailure);
    EXPECT_THROW(runSync(sessions.accessToken()), SecretStoreFailure);
    EXPECT_THROW(runSync(pkce.getItem(QString())), SecretStoreFailure);
    EXPECT_NO_THROW(runSync(pkce.setItem(QString(), QStringLiteral("v"))))
        << "only the session key fails";
}

} // namespace
