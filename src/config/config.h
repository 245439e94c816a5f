#pragma once

#include <QString>

#include <optional>

// The installation's addresses and public client key, fixed when the program is built.
struct AppConfig {
    QString apiBaseUrl;          // "API_BASE_URL": https, path ends in /v1
    QString supabaseUrl;         // "SUPABASE_URL": the authentication service
    QString supabasePublicKey;   // publishable key or anonymous JWT
    QString passwordRecoveryUrl; // redirect of password-reset e-mails; may be empty

    // The configuration this program was built with.
    static const AppConfig& current();

    // The first problem that makes the configuration unusable, in Portuguese; nothing when usable.
    std::optional<QString> validate() const;

    // Lower-case hex SHA-256 of "<apiBaseUrl>|<supabaseUrl>": namespaces every device key, so two
    // builds pointing at different services never share device data.
    QString scope() const;

    // The trimmed redirect address, or nothing (the service's own default applies).
    std::optional<QString> effectivePasswordRecoveryUrl() const;

    // The maker's download catalogue (scheme and host; the update check appends its path) and
    // the web address the update message names. Build settings like the addresses above.
    static QString downloadCatalogueUrl();
    static QString downloadPageUrl();
};
