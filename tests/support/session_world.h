#pragma once

#include "app/bootstrap/composition.h"
#include "session/application/session_service.h"
#include "support/api_failure_of.h"
#include "support/auth_fixture.h"
#include "support/fake_backend.h"
#include "support/memory_key_value_store.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>

#include <memory>
#include <optional>

inline const QString kRecoveryRedirect = QStringLiteral("https://app.tolvenar.test/recuperar");
inline const QString kCallback = QStringLiteral("tolvenar://auth/callback");
inline const QString kOrganizationId = QStringLiteral("6f1c2a7e-0000-4000-8000-00000000000a");

// One program's session stack and what it tells its listeners.
struct SessionStack {
    std::unique_ptr<FakeDeepLinks> links;
    std::unique_ptr<AppSession> session;
    std::shared_ptr<int> changes = std::make_shared<int>(0);

    AppSession* operator->() const { return session.get(); }
    SessionService& service() const { return session->service(); }
    int changeCount() const { return *changes; }
    bool signedIn() const { return session->profile().has_value(); }
};

// The whole sign-in road over loopback: the authentication service; the own back end, which
// answers "/me" for the user behind a valid access token and handles the two onboarding
// requests; and the device's keychain and preferences store in memory, shared by every stack
// composed over them (a second stack is a restart of the program).
class SessionWorld {
public:
    SessionWorld();

    AppConfig config() const;
    SessionSetup setup(DeepLinks* links) const;
    // A new stack over this world's device stores; `initialLink` is the link it is opened with.
    SessionStack compose(QUrl initialLink = {});

    // A user of the authentication service with the profile "/me" gives for them.
    QString addMember(const QString& email, const QString& password,
                      const QString& role = QStringLiteral("manager"),
                      const QString& name = QStringLiteral("Ana Macuácua"));
    // An invited member: no password yet, an inactive profile until the invitation is activated.
    QString inviteMember(const QString& email, const QString& role = QStringLiteral("operator"));
    QString sessionKey() const;

    FakeAuthServer auth;
    FakeBackend backend;
    std::shared_ptr<MemorySecretStore> keychain = std::make_shared<MemorySecretStore>();
    // When set, the stacks keep their secrets here instead (the system keychain).
    std::shared_ptr<SecretStore> systemKeychain;
    std::shared_ptr<MemoryKeyValueStore> preferences = std::make_shared<MemoryKeyValueStore>();
    // What "/me" answers, by user id.
    QHash<QString, Json> profiles;
    // Answers what the world itself does not serve (the records of a test's lists); nothing by
    // default.
    std::function<std::optional<ScriptedReply>(const RecordedRequest&)> records;
    // How long a password update waits for the session of a link.
    std::chrono::milliseconds callbackSessionWait{300};

private:
    std::optional<ScriptedReply> serve(const RecordedRequest& request);
};

