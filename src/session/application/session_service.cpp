/*
 * Keeps the signed-in user's profile as JSON, together with a pending password-recovery flag, and
 * notifies listeners through a Notifier whenever either changes. Sign-in, registration and
 * password flows go through the auth gateway for the session and through the API repository for
 * the back end. Each of these flows ends by verifying "/me" or by clearing the profile. Coroutines
 * copy the shared m_alive flag before awaiting and check it on resuming, so work that resumes
 * after the service was destroyed throws instead of touching it. A guest profile swaps the API
 * repository for a local guest repository and skips the network steps.
 */
#include "session/application/session_service.h"

#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "session/domain/user_profile.h"
#include "session/domain/workspace_role.h"
#include "session/infrastructure/guest_repository.h"
#include "services/auth/auth_failure.h"

#include <QRegularExpression>

Q_LOGGING_CATEGORY(tolvenarSession, "tolvenar.session")

namespace {

// User-facing messages; each is raised inside an ApiFailure below.
const QString kNoAccess = QStringLiteral("Perfil sem acesso.");
const QString kEmailRegistered = QStringLiteral(
    "Este email já possui uma conta de acesso. Entre com essa conta ou use “Esqueci a "
    "palavra-passe” para recuperar o acesso.");
const QString kNoSessionReturned = QStringLiteral("Sessão de acesso não devolvida.");
const QString kInvalidOnboarding = QStringLiteral("Resposta inválida do onboarding.");
const QString kInvalidEmail = QStringLiteral("Indique um email profissional válido.");
const QString kPasswordTooShort =
    QStringLiteral("A palavra-passe deve ter pelo menos 8 caracteres.");
const QString kInviteSessionMissing = QStringLiteral("Sessão do convite indisponível.");
const QString kSessionClosed = QStringLiteral("Sessão indisponível.");

constexpr int kMinimumPasswordLength = 8;

// For operations that resume after the service was disposed of.
ApiFailure sessionClosed() {
    // Status 0 marks a failure raised by the client itself, with no HTTP answer behind it.
    return ApiFailure(kSessionClosed, 0);
}

// The flag is shared with the service and set false in its destructor; the copy taken before an
// await outlives the service.
void ensureAlive(const std::shared_ptr<bool>& alive) {
    if (!*alive) {
        throw sessionClosed();
    }
}

// Blanks around a password do not count towards its length, but they are part of it: sign-in
// sends the password as typed, so a new one is set as typed too, or it could never be used.
void checkNewPassword(const QString& password) {
    // Only the trimmed length is checked: " 1234567 " has 9 characters but counts 7 and is
    // refused.
    if (password.trimmed().size() < kMinimumPasswordLength) {
        throw ApiFailure(kPasswordTooShort, 0);
    }
}

// Signing out passes the client's own failures on; the screens expect an ApiFailure, with the
// service's status when it answered.
[[noreturn]] void rethrowAsApiFailure(std::exception_ptr failure) {
    // Exceptions that are not a Failure match no handler here and leave unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure&) {
        throw;
    } catch (const AuthFailure& authFailure) {
        throw ApiFailure(authFailure.message(), authFailure.httpStatus());
    } catch (const Failure& other) {
        throw ApiFailure(other.message(), 0);
    }
}

bool isExactlyTrue(const Json& value) {
    // Only a JSON boolean true passes; the string "true" or the number 1 do not.
    return value.is_boolean() && value.get<bool>();
}

} // namespace

SessionService::SessionService(std::unique_ptr<AuthGateway> gateway,
                               std::unique_ptr<ReliableRepository> api)
    : m_gateway(std::move(gateway)), m_api(std::move(api)), m_changes(std::make_unique<Notifier>()),
      m_listener(std::make_unique<QObject>()) {
    // No session any more (a sign-out, a refused refresh) or a link that gave none: nobody is
    // signed in.
    m_sessionSubscription = m_gateway->sessionChanges(
        m_listener.get(),
        [this](bool hasSession) {
            if (!hasSession) {
                clearProfile();
            }
        },
        [this](const Failure&) { clearProfile(); });
    m_recoverySubscription = m_gateway->passwordRecoveryChanges(
        m_listener.get(), [this] { setState(std::nullopt, true); });
}

SessionService::~SessionService() {
    *m_alive = false;
    dispose();
}

void SessionService::dispose() {
    // Runs once. Afterwards setState still stores state but no longer notifies, and every
    // connection to the notifier is cut.
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_sessionSubscription.cancel();
    m_recoverySubscription.cancel();
    m_api->close();
    QObject::disconnect(m_changes.get(), nullptr, nullptr, nullptr);
}

bool SessionService::holdsGuest() const {
    return m_profile && UserProfile(*m_profile).isGuest();
}

Repository& SessionService::activeRepository() const {
    if (holdsGuest()) {
        return guestRepository();
    }
    return *m_api;
}

void SessionService::setState(std::optional<Json> profile, bool passwordRecoveryPending) {
    // JSON equality decides; setting a state equal to the current one notifies nobody.
    const bool changed =
        profile != m_profile || passwordRecoveryPending != m_passwordRecoveryPending;
    m_profile = std::move(profile);
    m_passwordRecoveryPending = passwordRecoveryPending;
    if (changed && !m_disposed) {
        m_changes->notify();
    }
}

void SessionService::clearProfile() {
    setState(std::nullopt, m_passwordRecoveryPending);
}

QCoro::Task<> SessionService::restore() {
    // Without a stored session nothing is checked. A failed check is only logged, so start-up
    // continues; a 401 or 403 has already cleared the profile in verify.
    if (!m_gateway->hasSession()) {
        co_return;
    }
    try {
        co_await verify();
    } catch (const std::exception& e) {
        qCInfo(tolvenarSession) << "the stored session was not verified:" << e.what();
    }
}

QCoro::Task<> SessionService::verify() {
    // A guest has no back-end session, so there is nothing to verify.
    if (holdsGuest()) {
        co_return;
    }
    const auto alive = m_alive;
    try {
        Json answer = co_await m_api->get(QStringLiteral("/me"));
        ensureAlive(alive);
        const QString role = normalizeWorkspaceRole(member(answer, "role"));
        // An answer that is not an object, has an unrecognised role or is not active is refused
        // with 403. The handler below catches that failure too, so the profile is cleared.
        if (!answer.is_object() || role.isEmpty() || !isExactlyTrue(member(answer, "active"))) {
            throw ApiFailure(kNoAccess, 403);
        }
        // The profile keeps the normalised role, which the role comparison below relies on next
        // time.
        answer["role"] = ss(role);
        // A new name alone is kept silently; a new user or role rebuilds the workspace.
        const bool noteworthy =
            !m_profile || readText(*m_profile, "role") != role ||
            textForm(member(*m_profile, "id")) != textForm(member(answer, "id"));
        if (noteworthy) {
            setState(std::move(answer), m_passwordRecoveryPending);
        } else {
            // Stored without notifying, so listeners keep their current view.
            m_profile = std::move(answer);
        }
    } catch (const ApiFailure& failure) {
        // Only refusals clear the profile; network or server failures leave the current user in
        // place. Every failure is rethrown.
        if (*alive && (failure.status() == 401 || failure.status() == 403)) {
            clearProfile();
        }
        throw;
    }
}

QCoro::Task<> SessionService::login(QString email, QString password) {
    const auto alive = m_alive;
    co_await m_gateway->login(email, password);
    ensureAlive(alive);
    co_await verify();
}

QString SessionService::newRegistrationKey() {
    // Builds a version-4-shaped identifier from the clock in microseconds followed by a counter,
    // both in hex. If they were 0x1a and 3, the digits would be "0000000001a3"; longer input keeps
    // its rightmost 12 characters.
    static quint64 counter = 0;
    ++counter;
    const qint64 microseconds = Clock::msecsSinceEpoch() * 1000;
    const QString digits = (QString::number(microseconds, 16) + QString::number(counter, 16))
                               .rightJustified(12, QLatin1Char('0'));
    return QStringLiteral("00000000-0000-4000-8000-") + digits.right(12);
}

QCoro::Task<> SessionService::register_(QString managerName, QString managerEmail, QString password,
                                        QString organizationName) {
    const auto alive = m_alive;
    // The key survives failed attempts, so a retried registration sends the same
    // clientOperationId. It is reset only after the whole flow succeeds.
    if (!m_registrationOperationId) {
        m_registrationOperationId = newRegistrationKey();
    }
    const QString operationId = *m_registrationOperationId;
    const QString bare = QString(operationId).remove(QLatin1Char('-'));
    Json body = Json::object();
    body["managerName"] = ss(managerName.trimmed());
    body["managerEmail"] = ss(managerEmail.trimmed());
    body["organizationName"] = ss(organizationName.trimmed());
    // The bare key has 32 characters, so the last 16 are "8000" plus the 12 generated digits,
    // giving a slug such as "org-80000000000001a3".
    body["slug"] = ss(QStringLiteral("org-") + bare.right(16));
    body["password"] = ss(password);
    body["clientOperationId"] = ss(operationId);

    Json answer;
    try {
        answer = co_await m_api->publicWrite(QStringLiteral("POST"),
                                             QStringLiteral("/organizations/register"), body);
    } catch (const ApiFailure& failure) {
        const QString message = failure.message().toLower();
        // A conflict that mentions the email becomes the message pointing to sign-in or recovery;
        // any other failure passes on unchanged.
        if (failure.status() == 409 &&
            (message.contains(QLatin1String("email")) ||
             message.contains(QLatin1String("already been registered")))) {
            throw ApiFailure(kEmailRegistered, 409);
        }
        throw;
    }
    ensureAlive(alive);
    const Json& session = member(answer, "session");
    if (!session.is_object()) {
        throw ApiFailure(kInvalidOnboarding, 0);
    }
    const Json& refreshToken = member(session, "refresh_token");
    // The refresh token must be a non-empty string; the gateway then adopts it as the current
    // session.
    if (!refreshToken.is_string() || refreshToken.get<std::string>().empty()) {
        throw ApiFailure(kNoSessionReturned, 0);
    }
    co_await m_gateway->adoptSession(qs(refreshToken.get<std::string>()));
    ensureAlive(alive);
    co_await verify();
    ensureAlive(alive);
    m_registrationOperationId.reset();
}

QCoro::Task<> SessionService::recoverPassword(QString email) {
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = email.trimmed();
    if (!pattern.match(trimmed).hasMatch()) {
        throw ApiFailure(kInvalidEmail, 0);
    }
    co_await m_gateway->recoverPassword(trimmed);
}

QCoro::Task<> SessionService::updatePassword(QString password) {
    checkNewPassword(password);
    const auto alive = m_alive;
    co_await m_gateway->updatePassword(password);
    ensureAlive(alive);
    // The token of the session opened by the recovery or invite link activates the membership;
    // without one the flow stops with 401.
    const std::optional<QString> token = co_await m_gateway->accessToken();
    ensureAlive(alive);
    if (!token || token->isEmpty()) {
        throw ApiFailure(kInviteSessionMissing, 401);
    }
    Json body = Json::object();
    body["accessToken"] = ss(*token);
    co_await m_api->publicWrite(QStringLiteral("POST"),
                                QStringLiteral("/organizations/members/activate"), body);
    ensureAlive(alive);
    // The password is set: whatever the sign-out says, the recovery is over and the user signs
    // in anew, so listeners are told even when the sign-out fails.
    std::exception_ptr signOutFailure;
    try {
        co_await m_gateway->logout();
    } catch (...) {
        signOutFailure = std::current_exception();
    }
    ensureAlive(alive);
    // The profile is cleared and the recovery flag dropped, so the screens return to sign-in.
    setState(std::nullopt, false);
    if (signOutFailure) {
        rethrowAsApiFailure(signOutFailure);
    }
}

QCoro::Task<> SessionService::changePassword(QString currentPassword, QString newPassword) {
    // Only the length is checked here; the current password is checked by the gateway.
    checkNewPassword(newPassword);
    co_await m_gateway->changePassword(currentPassword, newPassword);
}

QCoro::Task<> SessionService::logout() {
    const auto alive = m_alive;
    std::exception_ptr failure;
    // A guest holds no gateway session, so signing out only clears the profile.
    if (!holdsGuest()) {
        try {
            co_await m_gateway->logout();
        } catch (...) {
            failure = std::current_exception();
        }
        ensureAlive(alive);
    }
    // The profile is cleared before any sign-out failure is raised, so the user is signed out
    // locally either way.
    clearProfile();
    if (failure) {
        rethrowAsApiFailure(failure);
    }
}

void SessionService::updateGuestProfile(const QString& name, const QString& email,
                                        const QString& phone) {
    // Ignored unless a guest is signed in. The stored profile is copied, its three fields are
    // replaced, and listeners are told.
    if (!holdsGuest()) {
        return;
    }
    Json profile = *m_profile;
    profile["name"] = ss(name);
    profile["email"] = ss(email);
    profile["phone"] = ss(phone);
    setState(std::move(profile), m_passwordRecoveryPending);
}

void SessionService::enterGuest() {
    // The recovery flag is left as it was.
    setState(guestProfile(), m_passwordRecoveryPending);
}
