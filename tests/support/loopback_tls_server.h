#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <optional>

// Runs the openssl tool with these arguments; true when it ran and succeeded.
bool runOpenssl(const QStringList& arguments);
// The whole content of a file, empty when it cannot be read.
QByteArray readFileBytes(const QString& path);

// A certificate for 127.0.0.1 made at test time (openssl), with its key.
struct LoopbackCertificate {
    QSslCertificate certificate;
    QSslKey key;

    // The configuration of a server that presents it.
    QSslConfiguration serverSide() const;
    // The default configuration with this certificate trusted besides the system's authorities.
    QSslConfiguration trusting() const;
};
// Makes one in `folder`; none when openssl or TLS is unavailable.
std::optional<LoopbackCertificate> makeLoopbackCertificate(const QTemporaryDir& folder);

// Makes the certificate trusted by every new connection of the process (the default
// configuration) for the guard's lifetime: for code that opens its own connections.
class ScopedTrustedCertificate {
public:
    explicit ScopedTrustedCertificate(const LoopbackCertificate& certificate)
        : m_previous(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration::setDefaultConfiguration(certificate.trusting());
    }
    ~ScopedTrustedCertificate() { QSslConfiguration::setDefaultConfiguration(m_previous); }
    ScopedTrustedCertificate(const ScopedTrustedCertificate&) = delete;
    ScopedTrustedCertificate& operator=(const ScopedTrustedCertificate&) = delete;

private:
    QSslConfiguration m_previous;
};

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
