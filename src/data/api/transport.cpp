#include "data/api/transport.h"

#include "core/domain/failures.h"
#include "data/localization/user_messages.h"

#include <QUrl>

namespace {

// The path without its query and fragment.
QString pathPart(const QString& path) {
    return path.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
}

} // namespace

QString connectionFailureMessage() {
    return QStringLiteral("Servidor indisponível. A operação não foi alterada.");
}

void validateApiPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")) ||
        path.contains(QLatin1String("://"))) {
        throw ArgumentError(QStringLiteral("Caminho inválido."));
    }
    // Each segment as it goes out: QUrl decodes "%2E" to "." and the network layer then drops a
    // "." segment and climbs on "..", and servers merge "//". An identifier that is empty, "." or
    // ".." would so address the collection or another endpoint, whatever the encoder made of it.
    const QString part = pathPart(path);
    for (const QStringView segment : QStringView(part).sliced(1).split(QLatin1Char('/'))) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded.isEmpty() || decoded == QLatin1String(".") || decoded == QLatin1String("..")) {
            throw ArgumentError(invalidIdentifierMessage());
        }
    }
    if (path.contains(QLatin1String("..")) ||
        QUrl::fromPercentEncoding(part.toUtf8()).contains(QLatin1String(".."))) {
        throw ArgumentError(QStringLiteral("Caminho inválido."));
    }
}

QString pathForLog(const QString& path) {
    return pathPart(path);
}

Json sanitizeApiBody(const QString& path, const Json& body) {
    if (path != QLatin1String("/organizations/members/invite") || !body.is_object()) {
        return body;
    }
    Json copy = body;
    copy.erase("organizationName");
    copy.erase("emailSenderName");
    return copy;
}
