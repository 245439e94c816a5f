#pragma once

#include "core/domain/json.h"

#include <QString>

// A read-only view over the session's profile map (the map is not copied: it must outlive the
// view).
class UserProfile {
public:
    explicit UserProfile(const Json& map) : m_map(&map) {}
    explicit UserProfile(Json&&) = delete;

    QString name() const { return text("name"); }
    QString role() const { return text("role"); }
    QString organizationName() const { return text("organization_name", "organizationName"); }
    QString organizationId() const { return text("organization_id", "organizationId"); }
    // The member "guest" is exactly true.
    bool isGuest() const;
    // Where the institution settings are stored: the organisation, else the user, else "demo".
    QString settingsScope() const;

    const Json& map() const { return *m_map; }

private:
    // The member under `key`, else under `alternativeKey`, as trimmed text; "" when both are
    // absent.
    QString text(std::string_view key, std::string_view alternativeKey = {}) const;

    const Json* m_map;
};
