/*
 * Reads the members of the service's callback links and makes the proof-key pair for the code
 * exchange. All the link readers go through formParameters, and the challenge is the hash of a
 * generated verifier.
 */
#include "services/auth/auth_links.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

QMap<QString, QString> formParameters(const QString& encoded) {
    QMap<QString, QString> members;
    // The text is split on '&' and '=' before decoding, so escaped separators stay inside a value.
    // '+' becomes a blank before percent decoding, so 'x+y%2B' reads as 'x y+'. A pair without '='
    // gets an empty value.
    const QStringList pairs = encoded.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        QString name = equals < 0 ? pair : pair.left(equals);
        QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        name.replace(QLatin1Char('+'), QLatin1Char(' '));
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        members.insert(QUrl::fromPercentEncoding(name.toUtf8()),
                       QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return members;
}

QMap<QString, QString> queryParameters(const QUrl& link) {
    return formParameters(link.query(QUrl::FullyEncoded));
}

QMap<QString, QString> fragmentParameters(const QUrl& link) {
    return formParameters(link.fragment(QUrl::FullyEncoded));
}

QMap<QString, QString> callbackParameters(const QUrl& link) {
    QMap<QString, QString> members = queryParameters(link);
    members.insert(fragmentParameters(link));
    return members;
}

bool isAuthCallbackLink(const QUrl& link) {
    const auto members = callbackParameters(link);
    for (const char* name : {"access_token", "code", "error", "error_code", "error_description"}) {
        if (members.contains(QLatin1String(name))) {
            return true;
        }
    }
    return false;
}

QString generateCodeVerifier() {
    // 56 random bytes, filled as 14 32-bit words, encode to 75 base64url characters.
    QByteArray bytes(56, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / int(sizeof(quint32)));
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString codeChallengeOf(const QString& verifier) {
    // The verifier is base64url text, so Latin-1 keeps it byte for byte; the 32-byte digest
    // encodes to 43 characters.
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
