#pragma once

#include "config/config.h"
#include "data/api/http_repository.h"
#include "data/api/secret_store.h"
#include "session/application/session_view_model.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

class DeepLinks;
class KeyValueStore;

// What the session stack is built over: the installation's addresses, the device's keychain and
// preferences store, and the links that open the program. Limits are the real ones unless a test
// shortens them.
struct SessionSetup {
    AppConfig config;
    // Holds the session and the PKCE verifier; null means the system keychain.
    std::shared_ptr<SecretStore> keychain;
    // Holds the read cache and the unconfirmed write; null means the process's preferences store.
    std::shared_ptr<KeyValueStore> preferences;
    DeepLinks* deepLinks = nullptr;
    std::chrono::milliseconds requestTimeout = HttpTransport::kTimeout;
    std::chrono::milliseconds firstRepeatDelay = HttpTransport::kFirstRepeatDelay;
    std::chrono::milliseconds authDeadline = std::chrono::seconds(25);
    std::chrono::milliseconds callbackSessionWait = std::chrono::seconds(12);

    // The program's own: its build configuration, the system keychain and preferences store.
    static SessionSetup forProgram(DeepLinks* deepLinks);
};

// The composition root: checks the configuration (a StateError carrying the problem), then builds
// the session stack as `composeSession` does.
QCoro::Task<std::unique_ptr<AppSession>> connectSession(SessionSetup setup);

// Builds the session stack without checking the configuration: the keychain storages, the
// authentication client (initialised, which restores the stored session), the gateway, the
// signed-in repository and the session service, which verifies a restored session unless the
// program was opened by a password-setup link. The returned session owns all of it.
QCoro::Task<std::unique_ptr<AppSession>> composeSession(SessionSetup setup);
