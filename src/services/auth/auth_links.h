#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

// Members of a form-encoded text ("a=1&b=x+y"): "+" reads as a blank and percent escapes are
// decoded; of a repeated name the last value counts.
QMap<QString, QString> formParameters(const QString& encoded);

// The query members of a link, and its fragment read as a query.
QMap<QString, QString> queryParameters(const QUrl& link);
QMap<QString, QString> fragmentParameters(const QUrl& link);

// Query and fragment together, as the service's callback links spread their members over both; a
// fragment member wins over a query member of the same name.
QMap<QString, QString> callbackParameters(const QUrl& link);

// The link carries a session, a code to exchange for one, or the service's error.
bool isAuthCallbackLink(const QUrl& link);

// Proof key for code exchange: a fresh random verifier and its S256 challenge, both base64url
// without padding.
QString generateCodeVerifier();
QString codeChallengeOf(const QString& verifier);
