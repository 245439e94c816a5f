/*
 * Reads profile fields from the shared map, accepting snake_case or camelCase keys, with a
 * fallback chain for the settings scope.
 */
#include "session/domain/user_profile.h"

QString UserProfile::text(std::string_view key, std::string_view alternativeKey) const {
    const Json* value = &member(*m_map, key);
    // The alternative key is tried only when the first holds null, so an empty string under the
    // first key wins.
    if (value->is_null() && !alternativeKey.empty()) {
        value = &member(*m_map, alternativeKey);
    }
    return value->is_null() ? QString() : textForm(*value).trimmed();
}

bool UserProfile::isGuest() const {
    const Json& guest = member(*m_map, "guest");
    return guest.is_boolean() && guest.get<bool>();
}

QString UserProfile::settingsScope() const {
    const QString organization = organizationId();
    if (!organization.isEmpty()) {
        return organization;
    }
    const QString id = text("id");
    return id.isEmpty() ? QStringLiteral("demo") : id;
}
