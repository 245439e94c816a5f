/*
 * Runs a scripted HTTP/1.1 server for tests. start builds a plain or TLS listener, onNewConnection
 * gives each socket its own read buffer, and onReadyRead cuts complete requests out of that
 * buffer, records them and asks the handler for a reply. respond then writes the reply at once,
 * after a delay, a byte at a time through trickle, or drops the connection. The buffer map also
 * serves as the set of live connections: every deferred write first checks that its socket is
 * still in it, so dropAllConnections or a disconnect stops pending replies.
 */
#include "support/loopback_http_server.h"

#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

ScriptedReply ScriptedReply::json(const Json& value, int status) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = dumpJson(value);
    return reply;
}

ScriptedReply ScriptedReply::text(const QByteArray& body, int status, QByteArray contentType) {
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = std::move(contentType);
    return reply;
}

ScriptedReply ScriptedReply::drop() {
    ScriptedReply reply;
    reply.action = Action::DropConnection;
    return reply;
}

ScriptedReply ScriptedReply::silence() {
    ScriptedReply reply;
    reply.action = Action::NeverAnswer;
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QObject(parent) {
    // Until setHandler is called, every request is answered with 404 and an empty JSON object, so
    // an unscripted call still gets a reply.
    m_handler = [](const RecordedRequest&) { return ScriptedReply::json(Json::object(), 404); };
}

LoopbackHttpServer::~LoopbackHttpServer() { dropAllConnections(); }

bool LoopbackHttpServer::start(quint16 port) {
    // useTls must come before start; a configuration given later does not reach the listener
    // already built.
    if (m_tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*m_tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // A TLS server hands a connection over once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &LoopbackHttpServer::onNewConnection);
    // Listens on the loopback address only; port 0 lets the system choose, and port() reports the
    // choice afterwards.
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 LoopbackHttpServer::port() const { return m_server ? m_server->serverPort() : 0; }

QString LoopbackHttpServer::baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port());
}

void LoopbackHttpServer::dropAllConnections() {
    // The keys are copied and the map cleared before aborting, so any delayed reply or trickle
    // timer finds the socket gone and stops.
    const auto sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket* socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
}

void LoopbackHttpServer::onNewConnection() {
    // Drains every pending connection, because one signal can stand for several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket) {
    // A socket already dropped may still have data queued; it is ignored.
    if (!m_buffers.contains(socket)) {
        return;
    }
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // Loops because one read can hold several pipelined requests, or the tail of one plus a whole
    // next one.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        // Splits on LF only; trimmed removes the CR left at each line's end.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = QString::fromUtf8(requestLine.value(1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // A line with no name before the colon is skipped; a header sent twice keeps its later
            // value.
            if (colon > 0) {
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
        }
        // A missing or unparsable Content-Length gives 0, so a bodyless request is complete at the
        // blank line.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // For example, a head ending at offset 40 with Content-Length 10 needs 54 bytes buffered:
        // 40, plus 4 for the blank line, plus 10.
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, length);
        // Removing the consumed bytes leaves any following request at the front for the next turn
        // of the loop.
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded and signalled before the handler runs, so a listener sees the request even when
        // the reply is silence or a drop.
        m_requests.append(request);
        emit requestReceived();
        const ScriptedReply reply = m_handler(request);
        if (reply.action == ScriptedReply::Action::NeverAnswer) {
            // No response is written and the connection stays open; the loop goes on to any
            // further buffered request.
            continue;
        }
        if (reply.delayMs > 0) {
            // The reply is captured by value. The guard and the membership check make a late reply
            // skip a socket that was deleted or dropped in the meantime.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
                if (guarded && m_buffers.contains(guarded.data())) {
                    respond(guarded.data(), reply);
                }
            });
        } else {
            respond(socket, reply);
        }
        // respond may have dropped the connection, which removes the buffer that `buffer` refers
        // to; the loop must not touch it again.
        if (!m_buffers.contains(socket)) {
            return;
        }
    }
}

void LoopbackHttpServer::respond(QTcpSocket* socket, const ScriptedReply& reply) {
    // Aborting without any response makes the client see a connection error rather than a status.
    if (reply.action == ScriptedReply::Action::DropConnection) {
        m_buffers.remove(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The reason phrase is always "Status"; only the number varies.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    // The length comes from the body actually sent, so a keep-alive client knows where this reply
    // ends.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: keep-alive\r\n";
    // Extra headers follow the standard ones; a name given again here is sent twice.
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "\r\n";
    if (reply.trickleMs > 0) {
        socket->write(head);
        socket->flush();
        trickle(socket, reply.body, reply.trickleMs);
        return;
    }
    socket->write(head + reply.body);
    socket->flush();
}

// Writes one byte per step and schedules the rest `ms` later, so a 5-byte body at 100 ms ends
// about 500 ms after the head. It stops once the rest is empty or the socket is gone or dropped.
void LoopbackHttpServer::trickle(QTcpSocket* socket, QByteArray rest, int ms) {
    if (rest.isEmpty()) {
        return;
    }
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(ms, this, [this, guarded, rest, ms] {
        if (!guarded || !m_buffers.contains(guarded.data())) {
            return;
        }
        guarded->write(rest.left(1));
        guarded->flush();
        trickle(guarded.data(), rest.mid(1), ms);
    });
}
