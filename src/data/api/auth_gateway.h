#pragma once

#include "core/domain/failures.h"
#include "services/auth/auth_subscription.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The system's only way to the authentication service. Failures are ApiFailure with the user's
// Portuguese text; the streams deliver on the GUI thread until the context object is destroyed or
// the subscription cancelled.
class AuthGateway {
public:
    virtual ~AuthGateway() = default;

    virtual bool hasSession() const = 0;
    virtual std::optional<QString> userId() const = 0;

    // For every authentication state: false after a sign-out, else whether a session is held.
    // The latest state is delivered at once. Stream errors (a link that gave no session) go to
    // `onError`.
    virtual AuthSubscription sessionChanges(QObject* context, std::function<void(bool)> onValue,
                                            std::function<void(const Failure&)> onError = {}) = 0;
    // Called whenever a password must be set from a recovery or invitation link.
    virtual AuthSubscription passwordRecoveryChanges(QObject* context,
                                                     std::function<void()> onRecovery) = 0;

    // The current access token, refreshed first when it has expired; nothing without a session.
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
    virtual QCoro::Task<> refreshToken() = 0;
    virtual QCoro::Task<> login(QString email, QString password) = 0;
    virtual QCoro::Task<> logout() = 0;
    virtual QCoro::Task<> recoverPassword(QString email) = 0;
    virtual QCoro::Task<> updatePassword(QString password) = 0;
    virtual QCoro::Task<> adoptSession(QString refreshToken) = 0;
    virtual QCoro::Task<> changePassword(QString currentPassword, QString newPassword) = 0;
};
