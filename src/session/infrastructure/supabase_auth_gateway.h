#pragma once

#include "data/api/auth_gateway.h"
#include "services/auth/auth_client.h"

#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>

// The gateway over our client of the hosted authentication service: its operations, events and
// failures in the system's terms.
class SupabaseAuthGateway : public AuthGateway {
public:
    // `passwordSetup`: the program was opened by a password-setup link. `baseUri`: the link the
    // program was started with, if any.
    SupabaseAuthGateway(AuthClient* client, std::optional<QString> passwordRecoveryUrl,
                        bool passwordSetup, std::shared_ptr<AuthSessionStorage> sessionStorage,
                        QUrl baseUri = {},
                        std::chrono::milliseconds callbackSessionWait = std::chrono::seconds(12));

    // A link that opens the password-setup flow: an invitation, a recovery link, a code to
    // exchange or a session in the fragment.
    static bool isPasswordSetupUri(const QUrl& uri);

    bool hasSession() const override;
    std::optional<QString> userId() const override;
    AuthSubscription sessionChanges(QObject* context, std::function<void(bool)> onValue,
                                    std::function<void(const Failure&)> onError = {}) override;
    AuthSubscription passwordRecoveryChanges(QObject* context,
                                             std::function<void()> onRecovery) override;

    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<> refreshToken() override;
    QCoro::Task<> login(QString email, QString password) override;
    QCoro::Task<> logout() override;
    QCoro::Task<> recoverPassword(QString email) override;
    QCoro::Task<> updatePassword(QString password) override;
    QCoro::Task<> adoptSession(QString refreshToken) override;
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword) override;

private:
    bool opensPasswordSetup() const;

    QPointer<AuthClient> m_client;
    std::optional<QString> m_passwordRecoveryUrl;
    bool m_passwordSetup;
    std::shared_ptr<AuthSessionStorage> m_sessionStorage;
    QUrl m_baseUri;
    std::chrono::milliseconds m_callbackSessionWait;
};
