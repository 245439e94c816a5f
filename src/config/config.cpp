/*
 * Supplies the configuration fixed at build time and checks it before use. current builds one
 * shared instance from compile-time macros. validate checks that both addresses are plain HTTPS
 * URLs, that the API address ends in /v1, and that the public key is either a publishable key or a
 * token whose payload role is "anon"; it returns the message for the first check that fails. scope
 * hashes the two addresses into a namespace for device keys.
 */
#include "config/config.h"

#include "app_config_values.h"
#include "core/domain/base64url.h"
#include "core/domain/json.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringConverter>
#include <QStringDecoder>
#include <QUrl>

namespace {

const QString kPublishablePrefix = QStringLiteral("sb_publishable_");
// Every JSON Web Token starts with the Base64 form of `{"`.
const QString kJwtStart = QStringLiteral("eyJ");

// StrictMode rejects malformed percent-encoding and stray characters instead of repairing them;
// the address must also have a host and must carry no user info, query or fragment.
bool isHttpsAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") &&
           text.contains(QLatin1String("://")) && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

// The "role" member of a token's payload, or nothing when any step of reading it fails.
std::optional<Json> tokenPayload(const QString& token) {
    // Only the second dot-separated part, the payload, is read; the signature is never checked, so
    // this only shows which role the key claims.
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() < 2) {
        return std::nullopt;
    }
    const auto decoded = decodeBase64Url(parts.at(1).toLatin1());
    if (!decoded) {
        return std::nullopt;
    }
    // A stateless decoder together with hasError makes invalid UTF-8 in the payload fail the read
    // instead of turning into replacement characters.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError()) {
        return std::nullopt;
    }
    auto payload = parseJson(text.toUtf8());
    if (!payload || !payload->is_object()) {
        return std::nullopt;
    }
    return payload;
}

} // namespace

const AppConfig& AppConfig::current() {
    // A function-local static: built on the first call, with thread-safe initialisation in C++11,
    // and shared by every later caller.
    static const AppConfig config{
        QStringLiteral(TOLVENAR_CONFIG_API_BASE_URL),
        QStringLiteral(TOLVENAR_CONFIG_AUTH_URL),
        QStringLiteral(TOLVENAR_CONFIG_AUTH_PUBLIC_KEY),
        QStringLiteral(TOLVENAR_CONFIG_PASSWORD_RECOVERY_URL),
    };
    return config;
}

std::optional<QString> AppConfig::validate() const {
    // Checked in this order, so a bad API address is reported before a bad authentication address.
    const std::pair<QString, const QString*> addresses[] = {
        {QStringLiteral("API_BASE_URL"), &apiBaseUrl},
        {QStringLiteral("SUPABASE_URL"), &supabaseUrl},
    };
    for (const auto& [name, value] : addresses) {
        if (!isHttpsAddress(*value)) {
            return QStringLiteral("Configure %1 com uma URL HTTPS válida.").arg(name);
        }
    }
    // Runs after the HTTPS checks, so this message only concerns a well-formed address; a trailing
    // slash, as in "/v1/", fails here.
    if (!apiBaseUrl.endsWith(QLatin1String("/v1"))) {
        return QStringLiteral("API_BASE_URL deve terminar em /v1.");
    }
    // A publishable key is accepted on its prefix alone, with no further checks.
    if (supabasePublicKey.startsWith(kPublishablePrefix)) {
        return std::nullopt;
    }
    if (!supabasePublicKey.startsWith(kJwtStart)) {
        return QStringLiteral("Configure a chave pública do Supabase.");
    }
    const auto payload = tokenPayload(supabasePublicKey);
    if (!payload) {
        return QStringLiteral("Chave pública inválida.");
    }
    // Any role other than "anon" is refused.
    if (readText(*payload, "role") != QLatin1String("anon")) {
        return QStringLiteral("Use apenas a chave pública (anon), nunca service_role.");
    }
    return std::nullopt;
}

QString AppConfig::scope() const {
    const QByteArray joined = (apiBaseUrl + QLatin1Char('|') + supabaseUrl).toUtf8();
    // The "|" separator keeps the two addresses apart in the hashed text: "a" + "bc" joins to
    // "a|bc" and "ab" + "c" to "ab|c", so the two pairs hash differently. Hex digits are ASCII, so
    // the Latin-1 conversion is exact.
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha256).toHex());
}

std::optional<QString> AppConfig::effectivePasswordRecoveryUrl() const {
    // An address made only of spaces counts as empty.
    const QString trimmed = passwordRecoveryUrl.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

QString AppConfig::downloadCatalogueUrl() {
    return QStringLiteral(TOLVENAR_CONFIG_DOWNLOAD_CATALOGUE_URL);
}

QString AppConfig::downloadPageUrl() {
    return QStringLiteral(TOLVENAR_CONFIG_DOWNLOAD_PAGE_URL);
}
