#include "support/loopback_tls_server.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

bool runOpenssl(const QStringList& arguments) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(60'000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool LoopbackTlsServer::start() {
    if (!QSslSocket::supportsSsl() || !m_dir.isValid()) {
        return false;
    }
    const QString keyPath = m_dir.filePath(QStringLiteral("key.pem"));
    const QString certificatePath = m_dir.filePath(QStringLiteral("certificate.pem"));
    if (!runOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                     QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                     QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                     QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                     QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
                     keyPath, QStringLiteral("-out"), certificatePath})) {
        return false;
    }
    m_certificate = QSslCertificate(readFileBytes(certificatePath), QSsl::Pem);
    m_key = QSslKey(readFileBytes(keyPath), QSsl::Ec, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull()) {
        return false;
    }
    return listen(QHostAddress::LocalHost, 0);
}

QString LoopbackTlsServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

void LoopbackTlsServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->startServerEncryption();
    ++m_handshakes;
}
