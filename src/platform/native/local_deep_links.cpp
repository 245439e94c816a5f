/*
 * Keeps one running program per user and configuration. start() tries to listen on a local socket;
 * if the name is taken, it connects as a client, writes its start link and reports that it handed
 * over. The listening side accepts each connection and reads one newline-ended message from it. It
 * then asks the program to come forward and passes any link to deliver(), which holds links until
 * a receiver connects. A socket file left by a run that ended abruptly is removed, and listening
 * is retried once.
 */
#include "platform/native/local_deep_links.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimer>

#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(linksLog, "tolvenar.links")

// Only absolute addresses count as links: anything else the program was given is not one.
std::optional<QUrl> linkFromText(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

LocalDeepLinks::LocalDeepLinks(QString serverName, QUrl initialLink, QObject* parent)
    : LocalDeepLinks(std::move(serverName), std::move(initialLink), Timeouts{}, parent) {}

LocalDeepLinks::LocalDeepLinks(QString serverName, QUrl initialLink, Timeouts timeouts,
                               QObject* parent)
    : NativeDeepLinks(parent), m_serverName(std::move(serverName)),
      m_initialLink(std::move(initialLink)), m_timeouts(timeouts) {}

LocalDeepLinks::~LocalDeepLinks() = default;

LocalDeepLinks::Start LocalDeepLinks::start() {
    // Created before listen() so that its errorString() is available on every failure path below.
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, &LocalDeepLinks::accept);
    if (m_server->listen(m_serverName)) {
        return Start::Listening;
    }
    // Only a taken name leads to contacting the other process; any other listen error ends in
    // Alone.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        // A connection means another process is listening. If the hand-over then fails, control
        // falls through to the warning and Alone.
        if (socket.waitForConnected(int(m_timeouts.handOver.count()))) {
            if (handOver(socket)) {
                delete m_server;
                m_server = nullptr;
                return Start::HandedOver;
            }
        } else if (socket.error() == QLocalSocket::ConnectionRefusedError ||
                   socket.error() == QLocalSocket::ServerNotFoundError) {
            // Nobody listens: the socket file was left by a program that ended abruptly.
            QLocalServer::removeServer(m_serverName);
            // Retried only once; a second failure ends in Alone like the other failures.
            if (m_server->listen(m_serverName)) {
                return Start::Listening;
            }
        }
    }
    qCWarning(linksLog) << "links for the running program cannot be received:"
                        << m_server->errorString();
    // Deleting the server also drops its newConnection connection, so a process left Alone never
    // receives later links.
    delete m_server;
    m_server = nullptr;
    return Start::Alone;
}

bool LocalDeepLinks::handOver(QLocalSocket& socket) {
    // An empty initial link encodes to an empty array, so the message is just "\n", which only
    // asks the running program to come forward.
    socket.write(m_initialLink.toEncoded() + '\n');
    // Each wait may take up to the hand-over timeout. A timeout returns false so that start()
    // never reports a link as taken when it was not fully written.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(m_timeouts.handOver.count()))) {
            return false;
        }
    }
    socket.disconnectFromServer();
    return true;
}

void LocalDeepLinks::accept() {
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // deleteLater on disconnect frees the socket whether the peer closes it, receive() does or
        // the timer aborts it.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        // A peer that never completes its line is cut off after the message timeout. The socket as
        // context cancels the timer once the socket is gone.
        QTimer::singleShot(m_timeouts.message, socket, [socket] { socket->abort(); });
        // Bytes that came in before readyRead was connected raise no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0) {
            receive(socket);
        }
    }
}

void LocalDeepLinks::receive(QLocalSocket* socket) {
    // Checked before waiting for the line end, so a peer that never sends one cannot grow the
    // buffer past 64 KiB.
    if (socket->bytesAvailable() > maxMessageSize) {
        socket->abort();
        return;
    }
    // The socket buffers what arrived until the line end does.
    if (!socket->canReadLine()) {
        return;
    }
    const QByteArray line = socket->readLine().chopped(1);
    socket->disconnectFromServer();
    // Sent before the link is checked, so a start with no link or an invalid one still brings the
    // program forward.
    emit activationRequested();
    if (line.isEmpty()) {
        return;
    }
    if (const auto link = linkFromText(QString::fromUtf8(line))) {
        deliver(*link);
    } else {
        qCWarning(linksLog) << "a message of another start was not a link; ignored";
    }
}

QString LocalDeepLinks::serverNameFor(const QString& user, const QString& configuration) {
    // The newline keeps the two parts apart, so user "1" with configuration "23" hashes
    // differently from "12" with "3".
    const QByteArray digest = QCryptographicHash::hash(
        (user + QLatin1Char('\n') + configuration).toUtf8(), QCryptographicHash::Sha256);
    // 32 hex digits are the first 16 bytes of the digest, so every name has the same length after
    // the prefix.
    return QStringLiteral("tolvenar-") + QString::fromLatin1(digest.toHex().left(32));
}

QString LocalDeepLinks::programServerName(const QString& configuration) {
    const QString name = serverNameFor(QString::number(::getuid()), configuration);
    // The runtime folder is the user's own (mode 0700), which keeps other users off the socket.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // With no runtime folder, the bare name is used.
    return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

QUrl LocalDeepLinks::linkFromArguments(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (const auto link = linkFromText(arguments.at(i))) {
            return *link;
        }
    }
    // No link gives an empty QUrl, which handOver() sends as an empty line.
    return {};
}
