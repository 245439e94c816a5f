/*
 * Helpers for API requests: the fixed connection-failure message, path validation, paths cut down
 * for logs, and request bodies with certain members removed.
 */
#include "core/api/transport.h"

#include "core/domain/failures.h"

#include <QUrl>

QString connectionFailureMessage() {
    return QStringLiteral("Servidor indisponível. A operação não foi alterada.");
}

void validateApiPath(const QString& path) {
    // QUrl decodes "%2e" to "." on the wire, so an encoded ".." would climb out of the base too.
    const QString decodedPath =
        QUrl::fromPercentEncoding(path.section(QLatin1Char('?'), 0, 0).toUtf8());
    // Rejects relative paths, "//host" forms, embedded schemes, and ".." in either raw or decoded
    // form; "/a/%2e%2e/b" decodes to "/a/../b" and fails.
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")) ||
        path.contains(QLatin1String("://")) || path.contains(QLatin1String("..")) ||
        decodedPath.contains(QLatin1String(".."))) {
        throw ArgumentError(QStringLiteral("Caminho inválido."));
    }
}

QString pathForLog(const QString& path) {
    // Drops the query and the fragment, so parameter values stay out of logs: "/x?y=1#z" is logged
    // as "/x".
    return path.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
}

Json sanitizeApiBody(const QString& path, const Json& body) {
    // Only the invite endpoint is changed, and only when its body is an object; the two names are
    // removed from a copy, and the caller's body is left untouched.
    if (path != QLatin1String("/organizations/members/invite") || !body.is_object()) {
        return body;
    }
    Json copy = body;
    copy.erase("organizationName");
    copy.erase("emailSenderName");
    return copy;
}
