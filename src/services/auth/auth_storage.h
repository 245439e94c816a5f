#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Where the authentication client keeps its session between runs. It hands over the session's
// stored text and never expects the storage to read it.
class AuthSessionStorage {
public:
    virtual ~AuthSessionStorage() = default;
    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<bool> hasAccessToken() = 0;
    // The stored session text, or nothing.
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
    virtual QCoro::Task<> persistSession(QString text) = 0;
    virtual QCoro::Task<> removePersistedSession() = 0;
};

// Where the client keeps the verifier of a code exchange it started.
class AuthPkceStorage {
public:
    virtual ~AuthPkceStorage() = default;
    virtual QCoro::Task<std::optional<QString>> getItem(QString key) = 0;
    virtual QCoro::Task<> setItem(QString key, QString value) = 0;
    virtual QCoro::Task<> removeItem(QString key) = 0;
};

// The one name under which the client files its verifier.
inline const QString kCodeVerifierStorageKey = QStringLiteral("supabase.auth.token-code-verifier");
