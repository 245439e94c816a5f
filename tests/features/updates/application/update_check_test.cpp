/*
 * Tests the update check from the catalogue of builds down to the offered update. Pure cases hand
 * JSON entries straight to AppUpdate::from and compare one summary string each; the fixture runs a
 * DownloadCatalogue against a loopback HTTP server, wraps it in an UpdateChecker and waits on the
 * coroutine with runSync, so the request sent, charset decoding, redirects and each failure path
 * are seen end to end.
 */
#include "features/updates/application/update_check.h"

#include "config/config.h"
#include "features/updates/application/update_check_catalogue.h"
#include "support/loopback_http_server.h"
#include "support/loopback_tls_server.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QSet>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Builds one catalogue entry. `version` is added only when non-null, so a case can see the label
// fall back to the build number, and `number` takes any JSON value, so strings and fractions can
// be fed in.
Json build(const Json& id, const Json& number, const Json& url = "https://dl.tolvenar.test/app.dmg",
           const Json& version = nullptr) {
    Json entry{{"id", id}, {"buildNumber", number}, {"downloadUrl", url}};
    if (!version.is_null()) {
        entry["version"] = version;
    }
    return entry;
}

// Folds the outcome into one string (label, " @ ", address) or "none" when from() gives nothing,
// so each case needs one comparison and a failure shows both label and address.
QString offered(const QList<Json>& entries) {
    const auto update = AppUpdate::from(entries);
    return update ? update->label() + QStringLiteral(" @ ") + update->downloadUri.toString()
                  : QStringLiteral("none");
}

} // namespace

// By these cases a build is offered only for the macOS id and a number above 12. The highest whole
// number wins, a digit string counts, a fraction such as 13.0 or 15.0 is skipped, and on a tie the
// first entry is kept. If the chosen build's address is not https with a host, nothing is offered,
// not even a lower build.
TEST(UpdateCheckRules, TheBuildOnOffer) {
    const QString url = QStringLiteral(" @ https://dl.tolvenar.test/app.dmg");
    struct Case {
        const char* what;
        QList<Json> entries;
        QString expected;
    };
    const Case cases[] = {
        {"11, 12 and 14 offer 14",
         {build("tolvenar-macos", 11, "https://dl.tolvenar.test/11.dmg", "1.0.9"),
          build("tolvenar-macos", 14, "https://dl.tolvenar.test/app.dmg", "1.2.0"),
          build("tolvenar-macos", 12, "https://dl.tolvenar.test/12.dmg", "1.1.1")},
         QStringLiteral("Versão 1.2.0 (build 14)") + url},
        {"11 and 12 offer nothing",
         {build("tolvenar-macos", 11), build("tolvenar-macos", 12)},
         QStringLiteral("none")},
        {"other builds of the program are ignored however high",
         {build("tolvenar-windows", 99),
          build("tolvenar-macos", 13, "https://dl.tolvenar.test/app.dmg", "1.1.2")},
         QStringLiteral("Versão 1.1.2 (build 13)") + url},
        {"only another platform's build", {build("tolvenar-windows", 99)}, QStringLiteral("none")},
        {"another maker's id", {build("outro-macos", 40)}, QStringLiteral("none")},
        {"a build number given as digits is a build number",
         {build("tolvenar-macos", "14", "https://dl.tolvenar.test/app.dmg", "1.2.0")},
         QStringLiteral("Versão 1.2.0 (build 14)") + url},
        {"13.0 is no build number", {build("tolvenar-macos", 13.0)}, QStringLiteral("none")},
        {"13.0 is passed over for a whole 13",
         {build("tolvenar-macos", 15.0), build("tolvenar-macos", 13)},
         QStringLiteral("Versão 13 (build 13)") + url},
        {"a missing build number",
         {Json{{"id", "tolvenar-macos"}, {"downloadUrl", "https://x.test/"}}},
         QStringLiteral("none")},
        {"without a version the build number stands in",
         {build("tolvenar-macos", 14)},
         QStringLiteral("Versão 14 (build 14)") + url},
        {"the highest build's address without a scheme gives nothing",
         {build("tolvenar-macos", 13, "https://dl.tolvenar.test/13.dmg"),
          build("tolvenar-macos", 14, "downloads/tolvenar.dmg")},
         QStringLiteral("none")},
        {"a plain http address is not offered",
         {build("tolvenar-macos", 14, "http://dl.tolvenar.test/app.dmg")},
         QStringLiteral("none")},
        {"nor another scheme",
         {build("tolvenar-macos", 14, "file:///Applications/Tolvenar.dmg")},
         QStringLiteral("none")},
        {"nor an address without a host",
         {build("tolvenar-macos", 14, "https:app.dmg")},
         QStringLiteral("none")},
        {"the first of equal builds",
         {build("tolvenar-macos", 14, "https://dl.tolvenar.test/app.dmg", "a"),
          build("tolvenar-macos", 14, "https://dl.tolvenar.test/other.dmg", "b")},
         QStringLiteral("Versão a (build 14)") + url},
    };
    // Streaming c.what names the failing case, since one test holds them all.
    for (const Case& c : cases) {
        EXPECT_EQ(offered(c.entries), c.expected) << c.what;
    }
}

namespace {

// Two entries plus a string and a number at the top level; the reader is expected to drop the
// non-objects, leaving two entries with the macOS one second.
Json catalogue() {
    return Json::array({build("tolvenar-windows", 20),
                        build("tolvenar-macos", 14, "https://dl.tolvenar.test/app.dmg", "1.2.0"),
                        "not an entry", 7});
}

// Each test gets a fresh loopback server, and SetUp stops the test if it cannot listen. check()
// builds a whole UpdateChecker over a reader of the server's root and waits for its result.
class UpdateCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    // The 10 s default suits passing cases; the failure cases pass 400 ms so a silent reply times
    // out quickly.
    std::shared_ptr<DownloadCatalogue> reader(std::chrono::milliseconds timeout = 10s) {
        return std::make_shared<DownloadCatalogue>(server.baseUrl() + QStringLiteral("/"), timeout);
    }
    UpdateCheckResult check(std::chrono::milliseconds timeout = 10s) {
        const UpdateChecker checker(catalogueReader(reader(timeout)));
        return runSync(checker.check());
    }

    LoopbackHttpServer server;
};

} // namespace

TEST_F(UpdateCatalogueTest, ReadsTheListPlainlyAndOffersTheNewerBuild) {
    server.setHandler([](const RecordedRequest&) { return ScriptedReply::json(catalogue()); });
    const QList<Json> entries = runSync(catalogueReader(reader())());
    ASSERT_EQ(entries.size(), 2); // the elements that are not objects are left out
    EXPECT_EQ(readText(entries[1], "id"), QStringLiteral("tolvenar-macos"));

    // Counted before check() runs, which sends a second request of its own.
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest& sent = server.requests().first();
    EXPECT_EQ(sent.method, QByteArray("GET"));
    // The reader is given only the server root, so this path is added by DownloadCatalogue.
    EXPECT_EQ(sent.target, QStringLiteral("/api/v1/downloads"));
    // The catalogue is fetched with no credentials, cookie, idempotency key or request id.
    for (const QByteArray& header :
         {QByteArray("authorization"), QByteArray("idempotency-key"), QByteArray("x-request-id"),
          QByteArray("apikey"), QByteArray("cookie")}) {
        EXPECT_FALSE(sent.headers.contains(header)) << header.toStdString();
    }

    const UpdateCheckResult result = check();
    EXPECT_TRUE(result.checked);
    ASSERT_TRUE(result.update);
    EXPECT_EQ(result.update->label(), QStringLiteral("Versão 1.2.0 (build 14)"));
}

// The body bytes are ISO-8859-1 and the Content-Type says so; the expected version matches only if
// the reader decodes by that charset.
TEST_F(UpdateCatalogueTest, DecodesTheBodyByItsCharset) {
    server.setHandler([](const RecordedRequest&) {
        return ScriptedReply::text(
            QByteArray(
                "[{\"id\":\"tolvenar-macos\",\"buildNumber\":13,\"version\":\"1.1.2 edi\xE7\xE3o\","
                "\"downloadUrl\":\"https://dl.tolvenar.test/a.dmg\"}]"),
            200, "application/json; charset=ISO-8859-1");
    });
    const UpdateCheckResult result = check();
    ASSERT_TRUE(result.update);
    EXPECT_EQ(result.update->version, QStringLiteral("1.1.2 edição"));
}

TEST_F(UpdateCatalogueTest, FollowsUpToFiveRedirects) {
    int hops = 5;
    server.setHandler([&hops](const RecordedRequest& request) {
        // The hop number follows '='. The first request has none, so section() is empty and
        // toInt() gives 0. With hops at 5, hops 0 to 4 each redirect to the next and hop 5 returns
        // the list: five redirects.
        const int step = request.target.section(QLatin1Char('='), 1).toInt();
        if (step < hops) {
            return ScriptedReply::text("", 302).withHeader(
                "Location", QStringLiteral("/api/v1/downloads?hop=%1").arg(step + 1).toUtf8());
        }
        return ScriptedReply::json(catalogue());
    });
    // Which hops were asked for, not how many requests arrived: below the application a request
    // may reach the server twice on one connection, so the count says nothing about redirects.
    const auto hopsAsked = [this] {
        QSet<int> asked;
        for (const RecordedRequest& request : server.requests()) {
            asked.insert(request.target.section(QLatin1Char('='), 1).toInt());
        }
        return asked;
    };
    EXPECT_TRUE(check().update);
    EXPECT_EQ(hopsAsked(), (QSet<int>{0, 1, 2, 3, 4, 5}));

    // A sixth redirect is not followed: hop 6 is never asked for.
    hops = 6;
    // Only the second run's requests may be in the set below.
    server.clearRequests();
    const UpdateCheckResult tooMany = check();
    EXPECT_FALSE(tooMany.checked);
    EXPECT_FALSE(tooMany.update);
    // Hop 5 now redirects to 6; the set still ends at 5, so the sixth redirect was refused and the
    // check is unchecked.
    EXPECT_EQ(hopsAsked(), (QSet<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(UpdateCatalogueTest, AnUnreadableCatalogueIsNoAnswer) {
    struct Case {
        const char* what;
        ScriptedReply reply;
    };
    // An object wrapping the list is refused like a non-JSON body: only a top-level array counts
    // as a catalogue.
    const Case cases[] = {
        {"status 404", ScriptedReply::json(Json{{"message", "not found"}}, 404)},
        {"status 500", ScriptedReply::json(catalogue(), 500)},
        {"an object", ScriptedReply::json(Json{{"data", catalogue()}})},
        {"not JSON", ScriptedReply::text("<html>manutenção</html>", 200, "text/html")},
        {"a dropped connection", ScriptedReply::drop()},
        {"no answer in time", ScriptedReply::silence()},
    };
    for (const Case& c : cases) {
        server.setHandler([&c](const RecordedRequest&) { return c.reply; });
        // checked false marks that the catalogue could not be read, unlike the passing cases where
        // it is true.
        const UpdateCheckResult result = check(400ms);
        EXPECT_FALSE(result.checked) << c.what;
        EXPECT_FALSE(result.update) << c.what;
    }
    // The reader itself says it failed.
    server.setHandler([](const RecordedRequest&) { return ScriptedReply::text("x", 404); });
    // The checker folds the failure into its result, while the bare reader throws.
    EXPECT_THROW(runSync(catalogueReader(reader())()), UpdateCatalogueFailure);
}

TEST(UpdateCatalogueTls, AnUntrustedCertificateIsNoAnswer) {
    LoopbackTlsServer tls;
    // Skipped rather than failed where a loopback TLS server cannot start.
    if (!tls.start()) {
        GTEST_SKIP() << "no TLS on this machine";
    }
    const UpdateChecker checker(
        catalogueReader(std::make_shared<DownloadCatalogue>(tls.baseUrl(), 5s)));
    const UpdateCheckResult result = runSync(checker.check());
    EXPECT_FALSE(result.checked);
    // At least one handshake shows the server was reached, so the failure lies in the certificate.
    EXPECT_GE(tls.handshakesStarted(), 1);
}

TEST(UpdateCatalogueConfig, TheProgramsCheckerReadsTheBuildsCatalogue) {
    const auto checker = appUpdateChecker();
    // Two calls give the same pointer: the program shares one checker.
    EXPECT_EQ(checker, appUpdateChecker());
    EXPECT_EQ(checker->currentBuild(), 12);
    EXPECT_EQ(checker->platform(), UpdatePlatform::macos);
    const DownloadCatalogue built(AppConfig::downloadCatalogueUrl());
    EXPECT_EQ(built.address().scheme(), QStringLiteral("https"));
    EXPECT_EQ(built.address().path(), QStringLiteral("/api/v1/downloads"));
}
