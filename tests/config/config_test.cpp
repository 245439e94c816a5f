#include "config/config.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRegularExpression>

namespace {

const QString kApi = QStringLiteral("https://api.example.org/v1");
const QString kAuth = QStringLiteral("https://auth.example.org");
const QString kPublishable = QStringLiteral("sb_publishable_AbCdEfGhIjKlMnOpQrStUvWxYz01234-_");

QString segment(const QByteArray& json) {
    return QString::fromLatin1(
        json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString token(const QByteArray& payload) {
    return segment(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.') + segment(payload) +
           QStringLiteral(".c2lnbmF0dXJl");
}

AppConfig config(QString api = kApi, QString auth = kAuth, QString key = kPublishable) {
    return AppConfig{std::move(api), std::move(auth), std::move(key), QString()};
}

QString httpsMessage(const char* name) {
    return QStringLiteral("Configure %1 com uma URL HTTPS válida.").arg(QLatin1String(name));
}

} // namespace

TEST(AppConfig, TheBuildsOwnConfigurationIsUsable) {
    EXPECT_EQ(AppConfig::current().validate(), std::nullopt);
}

TEST(AppConfig, UsableConfigurations) {
    EXPECT_EQ(config().validate(), std::nullopt);
    EXPECT_EQ(config(kApi, kAuth, token(R"({"role":"anon","iss":"supabase"})")).validate(),
              std::nullopt);
    EXPECT_EQ(config(QStringLiteral("https://api.example.org:8443/base/v1")).validate(),
              std::nullopt);
}

TEST(AppConfig, AddressesMustBePlainHttps) {
    const char* bad[] = {
        "http://api.example.org/v1",
        "https://api.example.org/v1?x=1",
        "https://api.example.org/v1#top",
        "https://user:secret@api.example.org/v1",
        "https:///v1",
        "https:api.example.org/v1",
        "ftp://api.example.org/v1",
        "",
        "api.example.org/v1",
        "https://exa mple.org/v1",
    };
    for (const char* address : bad) {
        EXPECT_EQ(config(QString::fromUtf8(address)).validate(), httpsMessage("API_BASE_URL"))
            << address;
        const QString auth = QString::fromUtf8(address).replace(QStringLiteral("/v1"), QString());
        EXPECT_EQ(config(kApi, auth).validate(), httpsMessage("SUPABASE_URL")) << address;
    }
    // Both bad: only the first is named.
    EXPECT_EQ(config(QStringLiteral("http://a/v1"), QStringLiteral("http://b")).validate(),
              httpsMessage("API_BASE_URL"));
}

TEST(AppConfig, BaseAddressMustEndInV1) {
    for (const char* address : {"https://api.example.org/v2", "https://api.example.org",
                                "https://api.example.org/v1/", "https://api.example.org/v10"}) {
        EXPECT_EQ(config(QString::fromUtf8(address)).validate(),
                  QStringLiteral("API_BASE_URL deve terminar em /v1."))
            << address;
    }
}

TEST(AppConfig, PublicKeyChecks) {
    const QString configure = QStringLiteral("Configure a chave pública do Supabase.");
    const QString invalid = QStringLiteral("Chave pública inválida.");
    const QString onlyAnon =
        QStringLiteral("Use apenas a chave pública (anon), nunca service_role.");
    const std::pair<QString, QString> cases[] = {
        {QString(), configure},
        {QStringLiteral("sb_secret_abc"), configure},
        {QStringLiteral("anon-key"), configure},
        {token(R"({"role":"service_role"})"), onlyAnon},
        {token(R"({"iss":"supabase"})"), onlyAnon},
        {token(R"({"role":"ANON"})"), onlyAnon},
        {segment(R"({"alg":"HS256"})"), invalid}, // a single part
        {QStringLiteral("eyJhbGciOiJIUzI1NiJ9.*not base64*.x"), invalid},
        {QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + segment("not json") + QStringLiteral(".x"),
         invalid},
        {QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + segment("[\"role\",\"anon\"]") +
             QStringLiteral(".x"),
         invalid},
        {QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + segment("\xff\xfe{}") + QStringLiteral(".x"),
         invalid},
    };
    for (const auto& [key, message] : cases) {
        EXPECT_EQ(config(kApi, kAuth, key).validate(), message) << key.toStdString();
    }
}

TEST(AppConfig, ScopeIsTheDigestOfBothAddresses) {
    const QString scope = config().scope();
    EXPECT_EQ(scope,
              QStringLiteral("88765648c588f6bd1700e358346fe81acc8fdcbae56813d5529cf8151164f0f5"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(scope).hasMatch());
    EXPECT_EQ(config().scope(), scope);
    EXPECT_NE(config(QStringLiteral("https://api.example.net/v1")).scope(), scope);
    EXPECT_NE(config(kApi, QStringLiteral("https://auth.example.net")).scope(), scope);
    // The key plays no part.
    EXPECT_EQ(config(kApi, kAuth, QStringLiteral("other")).scope(), scope);
}

TEST(AppConfig, EffectivePasswordRecoveryUrl) {
    AppConfig value = config();
    EXPECT_EQ(value.effectivePasswordRecoveryUrl(), std::nullopt);
    value.passwordRecoveryUrl = QStringLiteral("   ");
    EXPECT_EQ(value.effectivePasswordRecoveryUrl(), std::nullopt);
    value.passwordRecoveryUrl = QStringLiteral(" https://app.example.org/recuperar ");
    EXPECT_EQ(value.effectivePasswordRecoveryUrl(),
              std::optional<QString>(QStringLiteral("https://app.example.org/recuperar")));
}
