#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

// Runs the openssl tool with these arguments; true when it ran and succeeded.
bool runOpenssl(const QStringList& arguments);
// The whole content of a file, empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// A TLS endpoint on 127.0.0.1 whose certificate is made at test time (openssl) and trusted by
// nobody, so every client handshake fails as with an untrusted certificate. It speaks no HTTP.
class LoopbackTlsServer : public QTcpServer {
public:
    // Makes the certificate and listens on a free port; false when either fails.
    bool start();
    QString baseUrl() const; // "https://127.0.0.1:<port>"
    int handshakesStarted() const { return m_handshakes; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    int m_handshakes = 0;
};
