/*
 * Sends each call of the authentication REST interface and turns the answer into JSON or an
 * AuthFailure. send builds the URL from the base set in the constructor, adds the gateway headers,
 * and races the reply against a one-shot deadline timer. It then sorts the outcome by transport
 * error, redirect, error status and body. utf8Body brings the body to UTF-8 before parsing, and
 * refusal reads the service's error shapes into a Refused failure.
 */
#include "services/auth/auth_http.h"

#include "core/domain/url_encoding.h"
#include "services/auth/auth_failure.h"
#include "services/auth/tls_trace.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(tolvenarAuth, "tolvenar.auth")

namespace {

// The reply's unique_ptr uses this deleter, so the reply goes to the event loop through
// deleteLater instead of being deleted in place, whether send returns or throws.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object) {
            object->deleteLater();
        }
    }
};

const QByteArray kApiVersion = "2024-01-01";
const QByteArray kClientInfo = "tolvenar-auth/1.0";

QString unreachableText(bool timedOut) {
    return timedOut ? QStringLiteral("O serviço de autenticação não respondeu a tempo.")
                    : QStringLiteral("Não foi possível contactar o serviço de autenticação.");
}

// Finds the charset parameter of a Content-Type value, matching case-insensitively and stripping
// one pair of quotes. For example, 'text/plain; Charset="ISO-8859-1"' gives ISO-8859-1, and a
// value with no such parameter gives an empty array.
QByteArray charsetOf(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            QByteArray name = trimmed.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
                name = name.mid(1, name.size() - 2);
            }
            return name;
        }
    }
    return {};
}

} // namespace

std::optional<QByteArray> utf8Body(const QByteArray& body, const QByteArray& contentType) {
    // The name is lowered here, so the UTF-8 test sees one spelling; a missing charset counts as
    // UTF-8.
    const QByteArray charset = charsetOf(contentType).toLower();
    if (charset.isEmpty() || charset == "utf-8" || charset == "utf8") {
        return body; // the JSON parser refuses ill-formed UTF-8 itself
    }
    // The whole body is decoded at once. An unknown charset name or any undecodable byte gives
    // nullopt, which send treats as a malformed answer.
    QStringDecoder decoder(charset.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    const QString text = decoder.decode(body);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text.toUtf8();
}

namespace {

QString firstText(const Json& body, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const Json& value = member(body, name);
        if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
            return qs(value.get<std::string>());
        }
    }
    return {};
}

// The service's refusal in any of its shapes: versioned {code, message}, legacy {code, error_code,
// msg}, OAuth {error, error_description} and the gateway's {message, hint}.
AuthFailure refusal(int status, const QByteArray& body, const QNetworkReply& reply) {
    // A body that is not JSON leaves an empty value, so every lookup below misses and the generic
    // message with the status is used.
    const Json json = parseJson(body).value_or(Json());
    QString message = firstText(json, {"msg", "message", "error_description", "error"});
    if (message.isEmpty()) {
        message = QStringLiteral("O serviço de autenticação recusou o pedido (%1).").arg(status);
    }
    QString code;
    // The code member counts only when the answer carries the API-version header. Otherwise the
    // legacy error_code, then the error-code header, then the OAuth error name are tried, in that
    // order.
    if (reply.hasRawHeader("x-supabase-api-version")) {
        code = firstText(json, {"code"});
    }
    if (code.isEmpty()) {
        code = firstText(json, {"error_code"});
    }
    if (code.isEmpty()) {
        code = QString::fromLatin1(reply.rawHeader("x-sb-error-code"));
    }
    if (code.isEmpty()) {
        code = firstText(json, {"error"});
    }
    return AuthFailure(AuthFailure::Kind::Refused, message, QString::number(status), code);
}

// Each name and value is escaped, so an '&' or '=' inside a value cannot split the pair.
QByteArray encodedQuery(const QList<QPair<QString, QString>>& query) {
    QByteArray text;
    for (const auto& [name, value] : query) {
        if (!text.isEmpty()) {
            text += '&';
        }
        text +=
            encodeQueryComponent(name).toLatin1() + '=' + encodeQueryComponent(value).toLatin1();
    }
    return text;
}

} // namespace

AuthHttp::AuthHttp(QString projectUrl, QString publicKey, std::chrono::milliseconds deadline)
    : m_publicKey(std::move(publicKey)), m_deadline(deadline) {
    // Trailing slashes are dropped so that a project URL ending in '/' does not produce
    // '//auth/v1'.
    while (projectUrl.endsWith(QLatin1Char('/'))) {
        projectUrl.chop(1);
    }
    m_authBase = projectUrl + QStringLiteral("/auth/v1");
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QCoro::Task<Json> AuthHttp::send(AuthRequest request) {
    QByteArray target = m_authBase.toUtf8() + request.path.toUtf8();
    if (!request.query.isEmpty()) {
        target += '?' + encodedQuery(request.query);
    }
    QNetworkRequest http(QUrl::fromEncoded(target, QUrl::StrictMode));
    // Redirects, cache and cookies are all turned off per request, so each call reaches the
    // service carrying only the headers set here.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Calls without a user token authorise with the public key itself.
    const QString bearer = request.bearer.isEmpty() ? m_publicKey : request.bearer;
    http.setRawHeader("apikey", m_publicKey.toUtf8());
    http.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    http.setRawHeader("Accept", "application/json");
    http.setRawHeader("X-Supabase-Api-Version", kApiVersion);
    http.setRawHeader("X-Client-Info", kClientInfo);
    QByteArray payload;
    if (request.body) {
        http.setRawHeader("Content-Type", "application/json;charset=UTF-8");
        payload = dumpJson(*request.body);
    }

    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        m_network.sendCustomRequest(http, request.method, payload));
    // setTransferTimeout counts idle time only; the service must answer within the deadline.
    bool timedOut = false;
    // The timer covers the whole exchange and aborts the reply when it fires. The flag lets the
    // check below report a timeout instead of a plain connection failure.
    QTimer deadline;
    deadline.setSingleShot(true);
    QNetworkReply* raw = reply.get();
    const TlsTrace tls(raw);
    QObject::connect(&deadline, &QTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    deadline.start(m_deadline);
    co_await raw;
    // The timer is stopped as soon as the reply finishes, so the lambda holding a reference to
    // timedOut does not fire later.
    deadline.stop();
    tls.report(tolvenarAuth());

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // Qt numbers connection errors below 100 and proxy errors from 101 to 199. Higher codes come
    // with an HTTP answer and are judged by its status below.
    const bool transportError = error > QNetworkReply::NoError && error < 200;
    if (timedOut || status == 0 || transportError) {
        throw AuthFailure(AuthFailure::Kind::Unreachable, unreachableText(timedOut));
    }
    const QByteArray body = reply->readAll();
    // With manual redirects, a 3xx answer arrives here as an ordinary reply.
    if (status >= 300 && status < 400) {
        throw malformedAuthAnswer(); // the service never redirects its API calls
    }
    const auto utf8 = utf8Body(body, reply->rawHeader("Content-Type"));
    // An error body that does not decode is read as empty, so the refusal still carries its
    // status.
    if (status >= 400) {
        throw refusal(status, utf8.value_or(QByteArray()), *reply);
    }
    if (!utf8) {
        throw malformedAuthAnswer();
    }
    // A 204 or a blank body gives an empty object, so callers always receive a JSON value.
    if (status == 204 || utf8->trimmed().isEmpty()) {
        co_return Json::object();
    }
    auto json = parseJson(*utf8);
    if (!json) {
        throw malformedAuthAnswer();
    }
    co_return std::move(*json);
}
