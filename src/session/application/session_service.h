#pragma once

#include "data/api/auth_gateway.h"
#include "data/api/reliable_repository.h"
#include "core/async/notifier.h"
#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(tolvenarSession)

// Who is signed in, with which profile, and which repository the screens must use; every account
// operation. Owns the gateway and the signed-in repository for the life of the process. Every
// change of the profile or of the password-recovery state is announced once, synchronously, on
// `changes()`. Failures are ApiFailure in the user's words.
class SessionService {
public:
    SessionService(std::unique_ptr<AuthGateway> gateway, std::unique_ptr<ReliableRepository> api);
    ~SessionService();
    SessionService(const SessionService&) = delete;
    SessionService& operator=(const SessionService&) = delete;

    // The guest repository while the guest profile is held, else the signed-in repository.
    Repository& activeRepository() const;
    ReliableRepository& api() const { return *m_api; }
    AuthGateway& gateway() const { return *m_gateway; }
    Notifier& changes() const { return *m_changes; }

    // The verified "/me" answer with its role in canonical form, the guest profile, or nothing.
    const std::optional<Json>& profile() const { return m_profile; }
    // A recovery or invitation link is waiting for a new password.
    bool passwordRecoveryPending() const { return m_passwordRecoveryPending; }
    // The operation id that a repeated registration sends again, until one succeeds.
    const std::optional<QString>& registrationOperationId() const {
        return m_registrationOperationId;
    }

    // Verifies a stored session; nothing happens without one, and no failure is reported.
    QCoro::Task<> restore();
    // Reads "/me" and keeps the profile; a refusal (401, 403) signs the user out locally.
    QCoro::Task<> verify();
    QCoro::Task<> login(QString email, QString password);
    // Registers a first organisation and its manager, then signs the manager in.
    // (`register` is a reserved word.)
    QCoro::Task<> register_(QString managerName, QString managerEmail, QString password,
                            QString organizationName);
    QCoro::Task<> recoverPassword(QString email);
    // Sets the password of a recovery or invitation link, activates the membership and signs
    // out, so that the user signs in with the new password.
    QCoro::Task<> updatePassword(QString password);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<> logout();
    // Nothing is stored: after a restart the sign-in page shows again.
    void enterGuest();
    // A guest's own name, e-mail and telephone, kept in the running session only. Nothing
    // happens without a guest profile.
    void updateGuestProfile(const QString& name, const QString& email, const QString& phone);
    // Stops listening to the gateway, closes the repository and ends the announcements.
    void dispose();

private:
    bool holdsGuest() const;
    // Stores the new state and announces it when anything a listener sees has changed.
    void setState(std::optional<Json> profile, bool passwordRecoveryPending);
    void clearProfile();
    static QString newRegistrationKey();

    std::unique_ptr<AuthGateway> m_gateway;
    std::unique_ptr<ReliableRepository> m_api;
    std::unique_ptr<Notifier> m_changes;
    // The context of the gateway subscriptions: destroying it ends them as well.
    std::unique_ptr<QObject> m_listener;
    AuthSubscription m_sessionSubscription;
    AuthSubscription m_recoverySubscription;
    std::optional<Json> m_profile;
    bool m_passwordRecoveryPending = false;
    std::optional<QString> m_registrationOperationId;
    bool m_disposed = false;
    // Operations resumed after the service is gone must not touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
