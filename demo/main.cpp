// The demonstration back end: the institution's back end under "/v1" and the authentication
// service, both over TLS on fixed loopback ports, with a certificate authority of their own that
// only a program started to trust it will accept.

#include "demo/demo_backend.h"
#include "support/loopback_tls_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTextStream>

#include <cstdio>

namespace {

// The authority and the server certificate it signed for 127.0.0.1, made in `folder` the first
// time and kept there (the build folder), so a program that trusts the authority keeps trusting
// it across restarts.
bool ensureCertificates(const QDir& folder) {
    // Six files live in the folder: the authority's key and certificate, the server's key, request
    // and certificate, and the extension text used when signing.
    const QString caKey = folder.filePath(QStringLiteral("demo-ca.key"));
    const QString ca = folder.filePath(QStringLiteral("demo-ca.pem"));
    const QString key = folder.filePath(QStringLiteral("server.key"));
    const QString request = folder.filePath(QStringLiteral("server.csr"));
    const QString certificate = folder.filePath(QStringLiteral("server.pem"));
    const QString extensions = folder.filePath(QStringLiteral("server.ext"));
    // Only the authority certificate, the server certificate and the server key are checked. If
    // any of them is missing, everything is made again, including a new authority that programs
    // must be started to trust anew.
    if (QFileInfo::exists(ca) && QFileInfo::exists(certificate) && QFileInfo::exists(key)) {
        return true;
    }
    // Key options shared by both requests: a new P-256 elliptic-curve key, written unencrypted so
    // the server loads it without a passphrase; serverConfiguration reads it as QSsl::Ec to match.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};
    // The self-signed authority, valid for 825 days, marked as a CA that may sign certificates.
    if (!runOpenssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                    QStringList{QStringLiteral("-days"), QStringLiteral("825"),
                                QStringLiteral("-subj"), QStringLiteral("/CN=Tolvenar demo CA"),
                                QStringLiteral("-addext"),
                                QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                QStringLiteral("-addext"),
                                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"),
                                QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), ca})) {
        return false;
    }
    if (!runOpenssl(QStringList{QStringLiteral("req")} + ec +
                    QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                                QStringLiteral("-keyout"), key, QStringLiteral("-out"), request})) {
        return false;
    }
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n") < 0) {
        return false;
    }
    // Closing flushes the text to disk before openssl reads it.
    ext.close();
    // The authority signs the request with the extensions; -CAcreateserial makes the serial file
    // on the first signing, and this step's result is the function's result.
    return runOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       request, QStringLiteral("-CA"), ca, QStringLiteral("-CAkey"), caKey,
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                       QStringLiteral("825"), QStringLiteral("-extfile"), extensions,
                       QStringLiteral("-out"), certificate});
}

// One TLS configuration made from the signed certificate and key, which both servers share.
QSslConfiguration serverConfiguration(const QDir& folder) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The chain holds only the server certificate, so clients must already trust demo-ca.pem for
    // the handshake to verify.
    configuration.setLocalCertificateChain(QSslCertificate::fromData(
        readFileBytes(folder.filePath(QStringLiteral("server.pem"))), QSsl::Pem));
    configuration.setPrivateKey(
        QSslKey(readFileBytes(folder.filePath(QStringLiteral("server.key"))), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    return configuration;
}

} // namespace

// Reads the options, makes or reuses the certificates, seeds the demo data, starts both servers,
// prints their addresses and the demo accounts, and then serves requests until the process ends.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Back end and authentication service for trying the program."));
    parser.addHelpOption();
    // The certificates default to demo-tls beside the executable, so they are kept across restarts
    // of the same build.
    const QCommandLineOption folderOption(
        QStringLiteral("certificates"),
        QStringLiteral("Folder of the demo certificate authority (made when missing)."),
        QStringLiteral("folder"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/demo-tls"));
    const QCommandLineOption backendPort(QStringLiteral("port"),
                                         QStringLiteral("Port of the back end (8443)."),
                                         QStringLiteral("port"), QStringLiteral("8443"));
    const QCommandLineOption authPort(QStringLiteral("auth-port"),
                                      QStringLiteral("Port of the authentication service (8444)."),
                                      QStringLiteral("port"), QStringLiteral("8444"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Print every request to the back end."));
    parser.addOptions({folderOption, backendPort, authPort, logOption});
    // process() prints help and exits for --help, and exits with an error on an unknown option.
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDir folder(parser.value(folderOption));
    // mkpath also succeeds when the folder already exists, so only a failure to create it or to
    // make the certificates stops the start.
    if (!QDir().mkpath(folder.path()) || !ensureCertificates(folder)) {
        err << "Não foi possível criar os certificados de demonstração em " << folder.path()
            << " (o programa openssl está instalado?)" << Qt::endl;
        return 1;
    }
    // The same certificate serves both ports, since it names the address and not the port.
    const QSslConfiguration tls = serverConfiguration(folder);

    FakeAuthServer auth;
    auth.http().useTls(tls);
    // 8 × 3600 = 28800 seconds, so tokens from this service stay valid for eight hours.
    auth.setTokenLifetime(8 * 3600);
    FakeBackend backend;
    backend.server().useTls(tls);
    DemoBackend demo(backend, auth);
    // Data is seeded before either server starts, so the first request already finds it.
    demo.seed();
    // TOLVENAR_DEMO_ROWS=20000: lists of a large institution's size (see seedVolume).
    if (const int rows = qEnvironmentVariableIntValue("TOLVENAR_DEMO_ROWS"); rows > 0) {
        demo.seedVolume(rows);
        out << "Volume: " << rows << " clientes, alertas e prestações em aberto a mais."
            << Qt::endl;
    }
    if (parser.isSet(logOption)) {
        QObject::connect(&backend, &FakeBackend::requestArrived, [&backend, &err] {
            // Prints the last recorded request each time the back end signals one.
            const RecordedRequest& request = backend.requests().last();
            err << request.method << ' ' << request.target << Qt::endl;
        });
    }

    // Any failure to start is reported as an occupied port. Text that is not a number gives port
    // 0, and values over 65535 wrap in the quint16 cast, so 70000 becomes 4464. The authentication
    // service starts first, so a failure there returns before the back end starts.
    if (!auth.start(quint16(parser.value(authPort).toUInt()))) {
        err << "A porta " << parser.value(authPort) << " está ocupada." << Qt::endl;
        return 1;
    }
    if (!backend.start(quint16(parser.value(backendPort).toUInt()))) {
        err << "A porta " << parser.value(backendPort) << " está ocupada." << Qt::endl;
        return 1;
    }
    out << "Back end:      " << backend.baseUrl() << Qt::endl;
    out << "Autenticação:  " << auth.url() << " (chave pública " << auth.publicKey() << ")"
        << Qt::endl;
    out << "Autoridade:    " << folder.filePath(QStringLiteral("demo-ca.pem")) << Qt::endl;
    // Each seeded member's role is padded to ten characters, followed by the email and password to
    // sign in with.
    for (const DemoBackend::Member& member : demo.members()) {
        out << "  " << member.role.leftJustified(10) << member.email << "  " << member.password
            << Qt::endl;
    }
    out << "Pronto." << Qt::endl;
    // The event loop serves both servers from here on.
    return application.exec();
}
