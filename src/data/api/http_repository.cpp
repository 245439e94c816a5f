/*
 * Sends the back end's JSON, document and public requests over one QNetworkAccessManager and turns
 * every outcome into a value or an ApiFailure. Each call goes through exchange, which starts one
 * reply, bounds it with its own deadline and classifies it as answered, timed out or connection
 * failed. request, fetchBytes and requestPublic then apply session checks, token refresh, repeats
 * and message building on top. A shared alive flag and the closed flag make coroutines resumed
 * after close() or destruction fail with an unavailable message instead of touching the object.
 * ApiClient wires this transport into a ReliableRepository.
 */
#include "data/api/http_repository.h"

#include "core/domain/failures.h"
#include "data/localization/user_messages.h"
#include "services/auth/tls_trace.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>

#include <coroutine>

namespace {

const QString kSignInAgain = QStringLiteral("Entre novamente.");
const QString kNeedsKey =
    QStringLiteral("A operação precisa de uma chave de idempotência persistida.");
const QString kSessionChanged =
    QStringLiteral("A sessão mudou. Entre com o utilizador original para consultar a operação.");
const QString kInvalidReply =
    QStringLiteral("Resposta inválida. Consulte as pendências antes de repetir.");
const QString kNoAnswer = QStringLiteral(
    "Sem resposta do servidor. A operação não está confirmada; consulte Pendências.");
const QString kUnavailable = connectionFailureMessage();
const QString kNoAnswerShort = QStringLiteral("Sem resposta do servidor.");
const QString kUnavailableShort = QStringLiteral("Servidor indisponível.");
const QString kInvalidOnboarding = QStringLiteral("Resposta inválida do onboarding.");

// Redirects a document download may follow, as Qt's own policy would.
constexpr int kMaxRedirects = 50;

// The failure that request raises once the transport is closed or destroyed; status 0 marks that
// no HTTP answer exists.
ApiFailure closedFailure() {
    return ApiFailure(kUnavailable, 0);
}

// A fresh UUID without braces for each request, sent as X-Request-Id and used as the fallback
// error reference.
QString newRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Statuses worth repeating after a pause: 408, 425, 429 and the server or gateway failures 500,
// 502, 503 and 504; any other status, 501 included, is final.
bool isTransientStatus(int status) {
    switch (status) {
    case 408:
    case 425:
    case 429:
    case 500:
    case 502:
    case 503:
    case 504:
        return true;
    default:
        return false;
    }
}

// Whitespace-only bodies count as empty, so a 2xx carrying just a newline yields an empty object
// rather than an invalid-reply failure.
bool isBlank(const QByteArray& bytes) {
    return bytes.trimmed().isEmpty();
}

} // namespace

std::optional<Json> decodeBody(const QByteArray& body, const QByteArray& contentType) {
    if (isBlank(body)) {
        return std::nullopt;
    }
    // Example: "Application/JSON; charset=\"UTF-8\"" gives mime application/json and charset
    // UTF-8; with no charset parameter JSON falls back to UTF-8 and any other type to Latin-1.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        // When several charset parameters appear, the last one wins because each match overwrites
        // the previous.
        if (parameter.toLower().startsWith("charset=")) {
            // mid(8) drops the eight characters of "charset="; quotes are stripped only when both
            // ends have one and at least two characters remain, so a lone quote stays part of the
            // name.
            charset = parameter.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
                charset = charset.mid(1, charset.size() - 2);
            }
        }
    }
    std::optional<QStringConverter::Encoding> encoding;
    if (!charset.isEmpty()) {
        // An unknown charset name gives no encoding, which ends the decode with nothing rather
        // than a guess.
        encoding = QStringConverter::encodingForName(charset.constData());
    } else if (mime == "application/json") {
        encoding = QStringConverter::Utf8;
    } else {
        encoding = QStringConverter::Latin1;
    }
    if (!encoding) {
        return std::nullopt;
    }
    if (*encoding == QStringConverter::Utf8) {
        // Validate without the round trip through UTF-16: large lists are parsed straight away.
        QStringDecoder check(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = check.decode(body);
        if (check.hasError()) {
            return std::nullopt;
        }
        // A body starting with the UTF-8 byte order mark is parsed from the decoded text, which
        // the decoder returns without the mark; any other valid body is parsed from the original
        // bytes unchanged.
        return body.startsWith("\xEF\xBB\xBF") ? parseJson(text.toUtf8()) : parseJson(body);
    }
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    // Other charsets are transcoded to UTF-8 before parseJson sees them.
    return parseJson(text.toUtf8());
}

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto defaultPort = [](const QUrl& url) {
        return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// Resumes the awaiting coroutine when the reply has finished (also after abort()).
struct ReplyFinished {
    QNetworkReply* reply;
    QMetaObject::Connection connection;

    // A reply that finished before the await, such as after close() aborted it, resumes at once
    // without any connection.
    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) {
        // The reply is also the context object, so the connection cannot outlive it; capturing
        // this is valid because the awaiter lives in the suspended coroutine frame until the
        // resume.
        connection = QObject::connect(reply, &QNetworkReply::finished, reply, [this, handle] {
            // Disconnecting before the resume ensures the handle is resumed only once.
            QObject::disconnect(connection);
            handle.resume();
        });
    }
    void await_resume() const noexcept {}
};

// Replies are released with deleteLater because the coroutine resumes from inside the reply's own
// finished emission, where deleting the sender directly would destroy it mid-emission.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

} // namespace

HttpTransport::HttpTransport(QString baseUrl, CurrentUserFunction currentUser,
                             AccessTokenFunction accessToken, RefreshTokenFunction refreshToken,
                             std::chrono::milliseconds timeout,
                             std::chrono::milliseconds firstRepeatDelay, QObject* parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_currentUser(std::move(currentUser)),
      m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken)),
      m_timeout(timeout), m_firstRepeatDelay(firstRepeatDelay),
      m_network(new QNetworkAccessManager(this)) {}

// alive goes false before close() aborts the replies, so coroutines resumed by those aborts see
// the object as gone and throw without touching members.
HttpTransport::~HttpTransport() {
    *m_alive = false;
    close();
}

void HttpTransport::close() {
    // Setting the flag first makes every later exchange return at once as a connection failure.
    m_closed = true;
    // Aborting finishes every reply now, so no coroutine waits on a reply that is about to vanish.
    const auto replies = m_network->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        if (!reply->isFinished()) {
            reply->abort();
        }
    }
}

QUrl HttpTransport::urlFor(const QString& path) const {
    return QUrl(m_baseUrl + path);
}

QCoro::Task<> HttpTransport::pause(int transientAttempt) {
    QTimer timer;
    timer.setSingleShot(true);
    // The wait doubles per attempt from the first repeat delay: with the default 400 ms, attempt 0
    // waits 400 ms and attempt 1 waits 800 ms; request never pauses after attempt 2.
    timer.start(m_firstRepeatDelay * (1 << transientAttempt));
    co_await timer;
}

QCoro::Task<HttpTransport::Exchange>
HttpTransport::exchange(QNetworkRequest request, QByteArray verb, std::optional<QByteArray> body) {
    // A default Exchange is a connection failure with status 0, and that is what a closed
    // transport returns.
    Exchange result;
    if (m_closed) {
        co_return result;
    }
    // Qt's idle timer is switched off so only the deadline below, which spans the whole exchange,
    // can end the reply early.
    request.setTransferTimeout(0);
    QNetworkReply* raw = body ? m_network->sendCustomRequest(request, verb, *body)
                              : m_network->sendCustomRequest(request, verb);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
    const TlsTrace tls(raw);
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // The flag is set before aborting because after the abort a timed-out reply looks the same as
    // a cancelled one; the captured local stays valid because the timer lives and is stopped in
    // this frame.
    QObject::connect(&deadline, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = true;
        raw->abort();
    });
    deadline.start(m_timeout);
    co_await ReplyFinished{raw, {}};
    deadline.stop();
    tls.report(tolvenarApi());
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut) {
        result.outcome = Exchange::Outcome::TimedOut;
    } else if (status.isValid() && status.toInt() > 0 &&
               raw->error() != QNetworkReply::OperationCanceledError) {
        result.outcome = Exchange::Outcome::Answered;
        result.status = status.toInt();
        result.body = raw->readAll();
        result.contentType = raw->rawHeader("Content-Type");
        result.requestId = raw->rawHeader("x-request-id");
        result.location = raw->rawHeader("Location");
    }
    co_return result;
}

// Checks run in order: path, idempotency key for non-reads, signed-in user, closed flag, token,
// then the exchange. Each recursive repeat passes the first call's user as expectedUser, so a
// repeat is never made for a different user.
QCoro::Task<Json> HttpTransport::request(QString method, QString path, std::optional<Json> body,
                                         std::optional<QString> idempotencyKey,
                                         std::optional<QString> expectedUser, bool refreshed,
                                         int transientAttempt) {
    validateApiPath(path);
    const QString verb = method.toUpper();
    const bool isRead = verb == QLatin1String("GET") || verb == QLatin1String("HEAD");
    // Every write must carry a non-blank idempotency key, which travels as the Idempotency-Key
    // header so the server can recognise a repeat.
    if (!isRead && (!idempotencyKey || idempotencyKey->trimmed().isEmpty())) {
        throw ApiFailure(kNeedsKey, 0);
    }
    // Without an explicit expected user the current one is taken; no user, or a switch since the
    // caller's choice, fails with 401 asking to sign in again.
    const std::optional<QString> expected = expectedUser ? expectedUser : m_currentUser();
    if (!expected || m_currentUser() != expected) {
        throw ApiFailure(kSignInAgain, 401);
    }
    if (m_closed) {
        throw closedFailure();
    }
    // The copied flag outlives the object, so it is checked after every co_await before any member
    // is used.
    const auto alive = m_alive;
    const std::optional<QString> token = co_await m_accessToken();
    if (!*alive) {
        throw closedFailure();
    }
    // The user is checked again because getting the token may have refreshed or changed the
    // session.
    if (!token || token->isEmpty() || m_currentUser() != expected) {
        throw ApiFailure(kSignInAgain, 401);
    }
    // Only GET or a keyed request is repeated on a transient status; a HEAD without a key is not,
    // and connection failures are repeated for GET alone.
    const bool repeatable = verb == QLatin1String("GET") || idempotencyKey.has_value();

    QNetworkRequest outgoing(urlFor(path));
    // With manual redirects a 3xx is not followed and falls through to the error branch with its
    // status.
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    const QString requestId = newRequestId();
    outgoing.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    outgoing.setRawHeader("Content-Type", "application/json");
    outgoing.setRawHeader("X-Request-Id", requestId.toLatin1());
    if (idempotencyKey) {
        outgoing.setRawHeader("Idempotency-Key", idempotencyKey->toUtf8());
    }
    std::optional<QByteArray> payload;
    if (body) {
        payload = dumpJson(sanitizeApiBody(path, *body));
    } else if (!isRead) {
        payload = QByteArray();
    }

    const Exchange answer = co_await exchange(outgoing, method.toUtf8(), payload);
    if (!*alive) {
        throw closedFailure();
    }
    // A time-out is never repeated, even for GET; the message says the operation is unconfirmed.
    if (answer.outcome == Exchange::Outcome::TimedOut) {
        throw ApiFailure(kNoAnswer, 0);
    }
    if (answer.outcome == Exchange::Outcome::ConnectionFailed) {
        // Worked case with default delays: a GET whose first two tries fail to connect waits 400
        // ms, then 800 ms, and tries a third time; a third failure throws the unavailable message.
        if (verb == QLatin1String("GET") && transientAttempt < 2 && !m_closed) {
            co_await pause(transientAttempt);
            if (!*alive) {
                throw closedFailure();
            }
            co_return co_await request(method, path, body, idempotencyKey, expected, refreshed,
                                       transientAttempt + 1);
        }
        throw ApiFailure(kUnavailable, 0);
    }
    // Any answer, success included, that arrives after the signed-in user changed is not returned
    // but fails with the session-changed message and 401.
    if (m_currentUser() != expected) {
        throw ApiFailure(kSessionChanged, 401);
    }
    // Only the first 401 refreshes the token; the repeat passes refreshed as true and restarts the
    // attempt count at 0, so a second 401 becomes an error instead of looping.
    if (answer.status == 401 && !refreshed) {
        co_await m_refreshToken();
        if (!*alive) {
            throw closedFailure();
        }
        co_return co_await request(method, path, body, idempotencyKey, expected, true, 0);
    }
    const std::optional<Json> decoded = decodeBody(answer.body, answer.contentType);
    // Transient statuses are tested before the success range, so a keyed write answered with 503
    // is sent up to three times and only the last answer's status is reported.
    if (repeatable && isTransientStatus(answer.status) && transientAttempt < 2) {
        co_await pause(transientAttempt);
        if (!*alive) {
            throw closedFailure();
        }
        co_return co_await request(method, path, body, idempotencyKey, expected, refreshed,
                                   transientAttempt + 1);
    }
    if (answer.status >= 200 && answer.status <= 299) {
        // A 204 or blank 2xx body gives an empty object; a non-blank body that fails to decode is
        // an invalid reply with status 0.
        if (answer.status == 204 || isBlank(answer.body)) {
            co_return Json::object();
        }
        if (!decoded) {
            throw ApiFailure(kInvalidReply, 0);
        }
        co_return *decoded;
    }
    // The server's message member reaches userMessage only when the body decoded to an object;
    // otherwise userMessage gets a null Json.
    const Json message = decoded && decoded->is_object() ? member(*decoded, "message") : Json();
    QString text = userMessage(message, answer.status);
    // For 5xx a reference is appended from the first eight characters of the server's
    // x-request-id, or of this request's own id when the server sent none, e.g. " (ref.
    // 3f2a9c1e)".
    if (answer.status >= 500) {
        const QString reference =
            answer.requestId.isEmpty() ? requestId : QString::fromUtf8(answer.requestId);
        text += QStringLiteral(" (ref. %1)").arg(reference.left(8));
    }
    throw ApiFailure(text, answer.status);
}

QCoro::Task<QByteArray> HttpTransport::requestBytes(QString path) {
    co_return co_await fetchBytes(path, false);
}

// Downloads with GET, follows redirects itself and refreshes once on 401; unlike request it does
// not repeat on transient statuses or connection failures, and it fails with the short messages.
QCoro::Task<QByteArray> HttpTransport::fetchBytes(QString path, bool refreshed) {
    validateApiPath(path);
    const std::optional<QString> expected = m_currentUser();
    if (!expected) {
        throw ApiFailure(kSignInAgain, 401);
    }
    if (m_closed) {
        throw ApiFailure(kUnavailableShort, 0);
    }
    const auto alive = m_alive;
    const std::optional<QString> token = co_await m_accessToken();
    if (!*alive) {
        throw ApiFailure(kUnavailableShort, 0);
    }
    if (!token || token->isEmpty() || m_currentUser() != expected) {
        throw ApiFailure(kSignInAgain, 401);
    }
    // Redirects are followed here rather than by Qt, so that the token only ever goes to the
    // back end's own origin and never to wherever a redirect points.
    const QUrl origin = urlFor(path);
    QUrl url = origin;
    Exchange answer;
    // hops counts redirects already followed; once it reaches kMaxRedirects the loop stops and the
    // last 3xx is reported as the failure.
    for (int hops = 0;; ++hops) {
        QNetworkRequest outgoing(url);
        outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
        // Each hop builds a new request, so the Authorization header is set only while the URL
        // keeps the back end's origin and a hop elsewhere goes without it.
        if (sameOrigin(url, origin)) {
            outgoing.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        }
        answer = co_await exchange(outgoing, "GET", std::nullopt);
        if (!*alive) {
            throw ApiFailure(kUnavailableShort, 0);
        }
        if (answer.outcome != Exchange::Outcome::Answered || answer.status < 300 ||
            answer.status > 399 || answer.location.isEmpty() || hops >= kMaxRedirects) {
            break;
        }
        const QUrl next = url.resolved(QUrl::fromEncoded(answer.location));
        const QString scheme = next.scheme().toLower();
        // A redirect from https to anything but https, an invalid target, or a scheme other than
        // http or https is not followed; the 3xx itself then becomes the failure.
        const bool downgrade =
            url.scheme().toLower() == QLatin1String("https") && scheme != QLatin1String("https");
        if (!next.isValid() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || downgrade) {
            break;
        }
        url = next;
    }
    if (answer.outcome == Exchange::Outcome::TimedOut) {
        throw ApiFailure(kNoAnswerShort, 0);
    }
    if (answer.outcome == Exchange::Outcome::ConnectionFailed) {
        throw ApiFailure(kUnavailableShort, 0);
    }
    // A 401 from any hop, including a foreign one that got no token, refreshes once and restarts
    // from the original path.
    if (answer.status == 401 && !refreshed) {
        co_await m_refreshToken();
        if (!*alive) {
            throw ApiFailure(kUnavailableShort, 0);
        }
        co_return co_await fetchBytes(path, true);
    }
    if (answer.status >= 200 && answer.status <= 299) {
        co_return answer.body;
    }
    // Every other status, a 3xx left unfollowed included, fails with the status in the message.
    throw ApiFailure(QStringLiteral("Não foi possível gerar o documento (%1).").arg(answer.status),
                     answer.status);
}

QCoro::Task<Json> HttpTransport::requestPublic(QString method, QString path, Json body) {
    // The method is ignored: the public call always POSTs, with no token, user check, refresh or
    // repeat.
    Q_UNUSED(method);
    validateApiPath(path);
    if (m_closed) {
        throw ApiFailure(kUnavailableShort, 0);
    }
    QNetworkRequest outgoing(urlFor(path));
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::ManualRedirectPolicy);
    outgoing.setRawHeader("Content-Type", "application/json");
    const auto alive = m_alive;
    const Exchange answer = co_await exchange(outgoing, "POST", dumpJson(body));
    if (!*alive) {
        throw ApiFailure(kUnavailableShort, 0);
    }
    if (answer.outcome == Exchange::Outcome::TimedOut) {
        throw ApiFailure(kNoAnswerShort, 0);
    }
    if (answer.outcome == Exchange::Outcome::ConnectionFailed) {
        throw ApiFailure(kUnavailableShort, 0);
    }
    const std::optional<Json> decoded = decodeBody(answer.body, answer.contentType);
    // A success must decode to a JSON object; anything else, an empty body included, is an invalid
    // onboarding reply with status 0.
    if (answer.status >= 200 && answer.status <= 299) {
        if (!decoded || !decoded->is_object()) {
            throw ApiFailure(kInvalidOnboarding, 0);
        }
        co_return *decoded;
    }
    const Json message = decoded && decoded->is_object() ? member(*decoded, "message") : Json();
    // A string message from the server becomes the failure text unchanged; otherwise a generic
    // text carries the status.
    if (message.is_string()) {
        throw ApiFailure(qs(message.get<std::string>()), answer.status);
    }
    throw ApiFailure(QStringLiteral("Não foi possível criar o acesso (%1).").arg(answer.status),
                     answer.status);
}

// currentUser is copied into both the transport and the repository, so both ask the same session
// function who is signed in.
ApiClient::ApiClient(AccessTokenFunction accessToken, RefreshTokenFunction refreshToken,
                     QString scope, CurrentUserFunction currentUser, QString baseUrl,
                     std::shared_ptr<SecretStore> deviceStore, std::chrono::milliseconds timeout,
                     std::chrono::milliseconds firstRepeatDelay)
    : ReliableRepository(
          defaultKeyGenerator(), scope,
          std::make_unique<HttpTransport>(std::move(baseUrl), currentUser, std::move(accessToken),
                                          std::move(refreshToken), timeout, firstRepeatDelay),
          currentUser, std::move(deviceStore)) {}
