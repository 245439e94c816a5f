#include "support/loopback_tls_server.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

bool runOpenssl(const QStringList& arguments) {
    QProcess openssl;
    // The tool is looked up on the search path; if it cannot start, waitForFinished returns false.
    openssl.start(QStringLiteral("openssl"), arguments);
    // Waits up to 60 seconds; a timeout, a crash or a nonzero exit code all count as failure.
    return openssl.waitForFinished(60'000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QSslConfiguration LoopbackCertificate::serverSide() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // The server never asks clients for a certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QSslConfiguration LoopbackCertificate::trusting() const {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Adds to the default authorities rather than replacing them.
    configuration.addCaCertificate(certificate);
    return configuration;
}

std::optional<LoopbackCertificate> makeLoopbackCertificate(const QTemporaryDir& folder) {
    // Without TLS support in Qt, or without a usable folder, no certificate can be made or loaded.
    if (!QSslSocket::supportsSsl() || !folder.isValid()) {
        return std::nullopt;
    }
    const QString keyPath = folder.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = folder.filePath(QStringLiteral("certificate.pem"));
    if (!runOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                     QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                     QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                     QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                     keyPath, QStringLiteral("-out"), certificatePath})) {
        return std::nullopt;
    }
    LoopbackCertificate made{QSslCertificate(readFileBytes(certificatePath), QSsl::Pem),
                             QSslKey(readFileBytes(keyPath), QSsl::Ec, QSsl::Pem)};
    // An unreadable file yields empty bytes and therefore a null certificate or key, which is
    // rejected here.
    if (made.certificate.isNull() || made.key.isNull()) {
        return std::nullopt;
    }
    return made;
}

bool LoopbackTlsServer::start() {
    // Each start makes a new certificate in the server's own folder.
    const std::optional<LoopbackCertificate> made = makeLoopbackCertificate(m_dir);
    if (!made) {
        return false;
    }
    m_certificate = made->certificate;
    m_key = made->key;
    // Port 0 lets the system pick a free port.
    return listen(QHostAddress::LocalHost, 0);
}

QString LoopbackTlsServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

void LoopbackTlsServer::incomingConnection(qintptr descriptor) {
    // Parented to the server, so it is deleted with the server or, through the connection below,
    // on disconnect.
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->startServerEncryption();
    // Counts handshakes begun, not completed, so a client that rejects the certificate still adds
    // one.
    ++m_handshakes;
}
