#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// One request as the server received it. Header names are lower-case.
struct RecordedRequest {
    QByteArray method;
    QString target; // path and query, as sent
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    QString path() const { return target.section(QLatin1Char('?'), 0, 0); }
    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    Json json() const { return parseJson(body).value_or(Json()); }
};

// What the server does with one request.
struct ScriptedReply {
    enum class Action { Answer, DropConnection, NeverAnswer };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    // When above 0, the head goes at once and the body follows one byte per this many
    // milliseconds: an exchange that is never idle but takes long.
    int trickleMs = 0;
    Action action = Action::Answer;

    static ScriptedReply json(const Json& value, int status = 200);
    static ScriptedReply text(const QByteArray& body, int status, QByteArray contentType = "text/plain");
    static ScriptedReply drop();
    static ScriptedReply silence();
    ScriptedReply& after(int ms) {
        delayMs = ms;
        return *this;
    }
    ScriptedReply& trickled(int ms) {
        trickleMs = ms;
        return *this;
    }
    ScriptedReply& withHeader(QByteArray name, QByteArray value) {
        headers.append({std::move(name), std::move(value)});
        return *this;
    }
};

// An HTTP/1.1 server on 127.0.0.1 for tests: every request is recorded and answered by the
// handler. Connections are kept alive, as the client's connection pool expects. Plain by default;
// over TLS once given a server configuration before it starts.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Serves HTTPS with this configuration (certificate and key) once started.
    void useTls(QSslConfiguration configuration) { m_tls = std::move(configuration); }
    // Listens on `port` of 127.0.0.1 (0: a free one); false when it could not be had.
    bool start(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>", "https://..." over TLS

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<RecordedRequest>& requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }
    // Closes every open connection (a server "restart" as the client sees it).
    void dropAllConnections();

signals:
    void requestReceived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const ScriptedReply& reply);
    void trickle(QTcpSocket* socket, QByteArray rest, int ms);

    std::unique_ptr<QTcpServer> m_server;
    std::optional<QSslConfiguration> m_tls;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
