/*
 * Builds the signed-in session stack from a SessionSetup: forProgram fills it with the build's
 * configuration and the device keychain, connectSession validates the configuration before
 * delegating, and composeSession wires keychain storages, an initialised authentication client,
 * the gateway, the API client and the session service, in that order, into one AppSession.
 */
#include "app/bootstrap/composition.h"

#include "core/domain/failures.h"
#include "session/application/session_service.h"
#include "session/infrastructure/device_secret_store.h"
#include "session/infrastructure/secure_auth_storage.h"
#include "session/infrastructure/secure_store.h"
#include "session/infrastructure/supabase_auth_gateway.h"
#include "services/auth/auth_client.h"
#include "platform/deep_links.h"

SessionSetup SessionSetup::forProgram(DeepLinks* deepLinks) {
    SessionSetup setup;
    setup.config = AppConfig::current();
    setup.keychain = std::make_shared<DeviceSecretStore>();
    setup.deepLinks = deepLinks;
    return setup;
}

QCoro::Task<std::unique_ptr<AppSession>> connectSession(SessionSetup setup) {
    if (const std::optional<QString> problem = setup.config.validate()) {
        // Thrown inside the coroutine, the error reaches whoever awaits the task, as the root's
        // connection attempt does.
        throw StateError(*problem);
    }
    co_return co_await composeSession(std::move(setup));
}

QCoro::Task<std::unique_ptr<AppSession>> composeSession(SessionSetup setup) {
    if (!setup.keychain) {
        // Defaulted again here because composeSession can be given a setup that forProgram did not
        // make.
        setup.keychain = std::make_shared<DeviceSecretStore>();
    }
    const QString scope = setup.config.scope();
    const QUrl baseUri = setup.deepLinks ? setup.deepLinks->initialLink() : QUrl();
    const bool passwordSetup = SupabaseAuthGateway::isPasswordSetupUri(baseUri);

    auto sessionStorage =
        std::make_shared<SecureAuthStorage>(setup.keychain, SecureAuthStorage::sessionKey(scope));
    auto pkceStorage = std::make_shared<SecurePkceStorage>(setup.keychain, scope);

    AuthClientOptions options;
    options.url = setup.config.supabaseUrl;
    options.publicKey = setup.config.supabasePublicKey;
    options.flowType = AuthFlowType::Implicit;
    options.autoRefreshToken = true;
    options.detectSessionInLinks = true;
    options.deadline = setup.authDeadline;
    auto client =
        std::make_unique<AuthClient>(options, sessionStorage, pkceStorage, setup.deepLinks);
    // The client finishes initialising before the gateway and service are built over it.
    co_await client->initialize();

    auto gateway = std::make_unique<SupabaseAuthGateway>(
        client.get(), setup.config.effectivePasswordRecoveryUrl(), passwordSetup, sessionStorage,
        baseUri, setup.callbackSessionWait);
    // Kept before the gateway moves into the service; the API client's token and user callbacks
    // read through it while the service owns the gateway.
    AuthGateway* auth = gateway.get();
    auto deviceStore = setup.preferences
                           ? std::make_shared<DeviceOperationalStore>(setup.preferences)
                           : std::make_shared<DeviceOperationalStore>();
    auto api = std::make_unique<ApiClient>(
        [auth] { return auth->accessToken(); }, [auth] { return auth->refreshToken(); }, scope,
        [auth] { return auth->userId(); }, setup.config.apiBaseUrl, std::move(deviceStore),
        setup.requestTimeout, setup.firstRepeatDelay);

    auto service = std::make_unique<SessionService>(std::move(gateway), std::move(api));
    if (!passwordSetup) {
        co_await service->restore();
    }
    auto session = std::make_unique<AppSession>(std::move(service));
    // The client lives exactly as long as the session that uses it, and goes after it.
    client.release()->setParent(session.get());
    co_return std::move(session);
}
