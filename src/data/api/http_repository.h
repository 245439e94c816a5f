#pragma once

#include "data/api/reliable_repository.h"
#include "data/api/transport.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkRequest;

// An answer's body decoded strictly by the charset of its Content-Type, then parsed: UTF-8 for
// JSON without a charset, the named charset otherwise, else Latin-1. Nothing when any step fails.
std::optional<Json> decodeBody(const QByteArray& body, const QByteArray& contentType);

// The session's three functions the transport needs: who is signed in now (immediate), the
// access token (refreshing an expired session first), and an explicit refresh.
using CurrentUserFunction = std::function<std::optional<QString>()>;
using AccessTokenFunction = std::function<QCoro::Task<std::optional<QString>>()>;
using RefreshTokenFunction = std::function<QCoro::Task<>()>;

// The transport over one long-lived QNetworkAccessManager. The time-out bounds the whole
// exchange (connection, upload, answer and body); Qt's transfer timeout would count idle time
// only.
class HttpTransport : public QObject, public Transport {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimeout{25000};
    static constexpr std::chrono::milliseconds kFirstRepeatDelay{400};

    HttpTransport(QString baseUrl, CurrentUserFunction currentUser, AccessTokenFunction accessToken,
                  RefreshTokenFunction refreshToken, std::chrono::milliseconds timeout = kTimeout,
                  std::chrono::milliseconds firstRepeatDelay = kFirstRepeatDelay,
                  QObject* parent = nullptr);
    ~HttpTransport() override;

    QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = {},
                              std::optional<QString> idempotencyKey = {},
                              std::optional<QString> expectedUser = {}, bool refreshed = false,
                              int transientAttempt = 0) override;
    QCoro::Task<QByteArray> requestBytes(QString path) override;
    QCoro::Task<Json> requestPublic(QString method, QString path, Json body) override;
    void close() override;

private:
    struct Exchange {
        enum class Outcome { Answered, TimedOut, ConnectionFailed };
        Outcome outcome = Outcome::ConnectionFailed;
        int status = 0;
        QByteArray body;
        QByteArray contentType;
        QByteArray requestId; // the answer's "x-request-id"
        QByteArray location;
    };

    QCoro::Task<Exchange> exchange(QNetworkRequest request, QByteArray verb,
                                   std::optional<QByteArray> body);
    QCoro::Task<QByteArray> fetchBytes(QString path, bool refreshed);
    QCoro::Task<> pause(int transientAttempt);
    QUrl urlFor(const QString& path) const;

    QString m_baseUrl;
    CurrentUserFunction m_currentUser;
    AccessTokenFunction m_accessToken;
    RefreshTokenFunction m_refreshToken;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_firstRepeatDelay;
    QNetworkAccessManager* m_network;
    bool m_closed = false;
    // Coroutines resumed after this object is gone must not touch it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The signed-in repository: a ReliableRepository over an HttpTransport to the back end at
// `baseUrl` (the composition root hands in the configured one).
class ApiClient : public ReliableRepository {
public:
    ApiClient(AccessTokenFunction accessToken, RefreshTokenFunction refreshToken, QString scope,
              CurrentUserFunction currentUser, QString baseUrl,
              std::shared_ptr<SecretStore> deviceStore,
              std::chrono::milliseconds timeout = HttpTransport::kTimeout,
              std::chrono::milliseconds firstRepeatDelay = HttpTransport::kFirstRepeatDelay);
};
