/*
 * Serves a test's whole sign-in road. The constructor starts the fake authentication server and
 * the fake back end, and installs serve() as the back end's fallback. serve() answers "/me",
 * organization registration and member activation from the profiles table, and hands any other
 * request to records. addMember and inviteMember put each user into the authentication server and
 * into that table under the same id. compose builds a session stack from setup(), which points
 * every stack at the same in-memory keychain and preferences, so a second stack sees what the
 * first one stored.
 */
#include "session_world.h"

#include "services/auth/auth_links.h"

#include <gtest/gtest.h>

// EXPECT_TRUE records a failed start as a test failure without leaving the constructor early.
SessionWorld::SessionWorld() {
    EXPECT_TRUE(auth.start());
    EXPECT_TRUE(backend.start());
    // The fallback captures this, so the world must stay at one address while the back end can
    // call it: a copied or moved world would still answer from the original's profiles.
    backend.setFallback([this](const RecordedRequest& request) { return serve(request); });
}

AppConfig SessionWorld::config() const {
    return AppConfig{backend.baseUrl(), auth.url(), auth.publicKey(), kRecoveryRedirect};
}

SessionSetup SessionWorld::setup(DeepLinks* links) const {
    SessionSetup setup;
    setup.config = config();
    // An explicitly set systemKeychain wins. Otherwise the in-memory keychain pointer is shared,
    // so every stack composed over this world reads and writes the same secrets.
    setup.keychain = systemKeychain ? systemKeychain : std::shared_ptr<SecretStore>(keychain);
    setup.preferences = preferences;
    setup.deepLinks = links;
    setup.requestTimeout = std::chrono::seconds(3);
    setup.firstRepeatDelay = std::chrono::milliseconds(5);
    setup.authDeadline = std::chrono::seconds(3);
    // callbackSessionWait is read from the world at each call, so a test can change it before
    // composing a stack.
    setup.callbackSessionWait = callbackSessionWait;
    return setup;
}

SessionStack SessionWorld::compose(QUrl initialLink) {
    SessionStack stack;
    // The deep links are made first because setup() takes their raw pointer. SessionStack declares
    // links before session, so the session is destroyed before the links it points to.
    stack.links = std::make_unique<FakeDeepLinks>(std::move(initialLink));
    stack.session = runSync(composeSession(setup(stack.links.get())));
    // The lambda holds its own copy of the shared counter, so counting still works after the stack
    // is moved out of this function, and changeCount reads the same int.
    auto changes = stack.changes;
    QObject::connect(stack.session.get(), &Notifier::changed, [changes] { ++*changes; });
    return stack;
}

QString SessionWorld::addMember(const QString& email, const QString& password, const QString& role,
                                const QString& name) {
    const QString id = auth.addUser(email, password);
    // The profile is stored under the id the authentication server returned, which is the key
    // serve() looks up for "/me".
    profiles.insert(id, Json{{"id", ss(id)},
                             {"name", ss(name)},
                             {"email", ss(email)},
                             {"role", ss(role)},
                             {"active", true},
                             {"organization_id", ss(kOrganizationId)},
                             {"organization_name", "Crédito Rápido Lda"}});
    return id;
}

QString SessionWorld::inviteMember(const QString& email, const QString& role) {
    const QString id = auth.inviteUser(email);
    // An invited member's profile starts inactive. Only the activation request in serve() sets
    // active to true.
    profiles.insert(id, Json{{"id", ss(id)},
                             {"name", "Convidada"},
                             {"email", ss(email)},
                             {"role", ss(role)},
                             {"active", false},
                             {"organization_id", ss(kOrganizationId)}});
    return id;
}

QString SessionWorld::sessionKey() const {
    // For a scope "s" the key is "tolvenar.s.session".
    return QStringLiteral("tolvenar.") + config().scope() + QStringLiteral(".session");
}

std::optional<ScriptedReply> SessionWorld::serve(const RecordedRequest& request) {
    const QString path = request.path();
    if (request.method == "GET" && path == QLatin1String("/me")) {
        const auto user = auth.userBehind(request.header("authorization"));
        // No user behind the authorization header gives 401, while a known user without a profile
        // gives 403. Tests can therefore tell a bad token apart from a member with no
        // organization.
        if (!user) {
            return ScriptedReply::json(Json{{"message", "jwt expired"}}, 401);
        }
        if (!profiles.contains(*user)) {
            return ScriptedReply::json(Json{{"message", "Utilizador sem organização."}}, 403);
        }
        return ScriptedReply::json(profiles.value(*user));
    }
    if (request.method == "POST" && path == QLatin1String("/organizations/register")) {
        const Json body = request.json();
        const QString email = readText(body, "managerEmail");
        // An email the authentication server already knows is refused with 409 before any user or
        // profile is made.
        if (auth.user(email)) {
            return ScriptedReply::json(
                Json{{"message", "A user with this email address has already been registered"}},
                409);
        }
        const QString id = auth.addUser(email, readText(body, "password"));
        profiles.insert(id, Json{{"id", ss(id)},
                                 {"name", body.value("managerName", "")},
                                 {"email", ss(email)},
                                 {"role", "manager"},
                                 {"active", true},
                                 {"organizationId", ss(kOrganizationId)},
                                 {"organizationName", body.value("organizationName", "")}});
        // The refresh token in the reply is the refresh_token parameter in the fragment of the
        // signup link that the authentication server builds for the new user.
        const QUrl link = auth.callbackLink(email, kCallback, QStringLiteral("signup"));
        const QString refresh = fragmentParameters(link).value(QStringLiteral("refresh_token"));
        return ScriptedReply::json(Json{{"organization", {{"id", ss(kOrganizationId)}}},
                                        {"session", {{"refresh_token", ss(refresh)}}}},
                                   201);
    }
    if (request.method == "POST" && path == QLatin1String("/organizations/members/activate")) {
        const QString token = readText(request.json(), "accessToken");
        // The token arrives in the body, so it is wrapped as a Bearer header to use the same
        // lookup as "/me". An unknown token, or a user without a profile, gives 401.
        const auto user = auth.userBehind("Bearer " + token.toUtf8());
        if (!user || !profiles.contains(*user)) {
            return ScriptedReply::json(Json{{"message", "Convite inválido."}}, 401);
        }
        // QHash::operator[] gives a reference, so this changes the stored profile in place and the
        // next "/me" shows the member as active.
        profiles[*user]["active"] = true;
        return ScriptedReply::json(Json{{"activated", true}});
    }
    // Requests outside these three routes go to records when a test has set it; otherwise the
    // world gives no reply.
    return records ? records(request) : std::nullopt;
}
