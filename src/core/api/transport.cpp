#include "core/api/transport.h"

#include "core/domain/failures.h"

void validateApiPath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("//")) ||
        path.contains(QLatin1String("://")) || path.contains(QLatin1String(".."))) {
        throw ArgumentError(QStringLiteral("Caminho inválido."));
    }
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
