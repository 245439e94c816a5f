/*
 * Builds the authentication setup a test needs. AuthHarness starts a fake auth server and wraps
 * one in-memory keychain in a session storage and a PKCE storage, both keyed by a fixed scope. It
 * then hands out AuthClient instances already initialised over those storages. StateRecorder
 * subscribes to a client and keeps every state and failure the client reports. The storages are
 * shared pointers held by the harness, so clients made from one harness share the same stored
 * data.
 */
#pragma once

#include "session/infrastructure/secure_auth_storage.h"
#include "services/auth/auth_client.h"
#include "support/fake_auth_server.h"
#include "support/fake_deep_links.h"
#include "support/memory_secret_store.h"
#include "support/run_sync.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

// Everything the authentication client of a test stands on: the loopback service, an in-memory
// keychain under the program's storages, and deep links the test delivers.
struct AuthHarness {
    FakeAuthServer server;
    QString scope = QStringLiteral("5c0pe0f7e57");
    std::shared_ptr<MemorySecretStore> keychain = std::make_shared<MemorySecretStore>();
    std::shared_ptr<SecureAuthStorage> sessionStorage;
    std::shared_ptr<SecurePkceStorage> pkceStorage;
    FakeDeepLinks links;

    // The server starts first so that options() can read its bound url and public key. The session
    // storage key comes from the same scope that sessionKey() uses later.
    AuthHarness() {
        server.start();
        sessionStorage =
            std::make_shared<SecureAuthStorage>(keychain, SecureAuthStorage::sessionKey(scope));
        pkceStorage = std::make_shared<SecurePkceStorage>(keychain, scope);
    }

    QString sessionKey() const { return SecureAuthStorage::sessionKey(scope); }

    AuthClientOptions options() const {
        AuthClientOptions options;
        options.url = server.url();
        options.publicKey = server.publicKey();
        options.deadline = std::chrono::seconds(3);
        return options;
    }

    // A client over this harness's storages, initialised.
    std::unique_ptr<AuthClient> client(AuthClientOptions options, DeepLinks* deepLinks = nullptr) {
        // runSync drives initialize() to completion before the client is returned, so every test
        // starts from an initialised client.
        auto made = std::make_unique<AuthClient>(std::move(options), sessionStorage, pkceStorage,
                                                 deepLinks);
        runSync(made->initialize());
        return made;
    }
    // This form wires in the harness's own deep links, which the overload above leaves null unless
    // one is passed.
    std::unique_ptr<AuthClient> client() { return client(options(), &links); }
};

// Records what a client's state stream delivers.
struct StateRecorder : QObject {
    explicit StateRecorder(AuthClient& client) {
        // The subscription is kept as a member so listening lasts as long as the recorder. The
        // recorder itself is the context object of both callbacks.
        subscription = client.listen(
            this, [this](const AuthState& state) { states.append(state); },
            [this](const AuthFailure& failure) { errors.append(failure); });
    }
    // Projects the recorded states onto their events in arrival order, so a test can compare the
    // sequence of changes or ask saw() about one event.
    QList<AuthChangeEvent> events() const {
        QList<AuthChangeEvent> list;
        for (const AuthState& state : states) {
            list.append(state.event);
        }
        return list;
    }
    bool saw(AuthChangeEvent event) const { return events().contains(event); }

    QList<AuthState> states;
    QList<AuthFailure> errors;
    AuthSubscription subscription;
};
