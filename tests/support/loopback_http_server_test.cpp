/*
 * Tests the loopback server end to end through a real QNetworkAccessManager. The post helper sends
 * one JSON POST as a coroutine, and runSync waits for it to yield the HTTP status and the body.
 * The cases cover recording and answering repeated requests, a scripted drop, and TLS with a
 * certificate made at test time that one client trusts and another does not.
 */
#include "support/loopback_http_server.h"
#include "support/loopback_tls_server.h"
#include "support/run_sync.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QCoro::Task<QPair<int, QByteArray>> post(QNetworkAccessManager* nam, QUrl url, QByteArray body,
                                         std::optional<QSslConfiguration> tls = std::nullopt) {
    QNetworkRequest request(url);
    if (tls) {
        // When given, this configuration applies to this request only, so it can trust the test
        // certificate while other requests keep the default.
        request.setSslConfiguration(*tls);
    }
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(nam->post(request, body));
    co_await reply.get();
    // On a network error there is no status attribute, and toInt gives 0; the tests read 0 as "no
    // HTTP answer".
    co_return qMakePair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                        reply->readAll());
}
} // namespace

TEST(LoopbackHttpServer, RecordsRequestsAndAnswersFromTheHandler) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    server.setHandler([](const RecordedRequest& request) {
        return ScriptedReply::json(Json{{"echo", request.json()}, {"path", ss(request.path())}},
                                   201)
            .withHeader("x-request-id", "abc");
    });
    QNetworkAccessManager nam;
    // Sending twice on the same manager checks that a second request is answered and recorded too.
    for (int i = 0; i < 2; ++i) {
        const auto [status, body] =
            runSync(post(&nam, QUrl(server.baseUrl() + "/a?x=1"), "{\"n\":1}"));
        EXPECT_EQ(status, 201);
        // The handler echoes the parsed body and the path without its query: "/a?x=1" gives "/a".
        EXPECT_EQ(*parseJson(body), (Json{{"echo", {{"n", 1}}}, {"path", "/a"}}));
    }
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().at(0).method, "POST");
    EXPECT_EQ(server.requests().at(0).target, QStringLiteral("/a?x=1"));
    // header() lower-cases the name it is asked for, so "Content-Type" finds the stored
    // "content-type".
    EXPECT_EQ(server.requests().at(0).header("Content-Type"), "application/json");
}

TEST(LoopbackHttpServer, DropsTheConnectionWhenScripted) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    server.setHandler([](const RecordedRequest&) { return ScriptedReply::drop(); });
    QNetworkAccessManager nam;
    const auto [status, body] = runSync(post(&nam, QUrl(server.baseUrl() + "/x"), "{}"));
    // Status 0 with an empty body means the client got no HTTP response at all.
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(body.isEmpty());
}

// Over TLS the server answers a client that trusts its certificate, and nobody else.
TEST(LoopbackHttpServer, ServesHttpsWithTheCertificateItIsGiven) {
    QTemporaryDir dir;
    const std::optional<LoopbackCertificate> made = makeLoopbackCertificate(dir);
    ASSERT_TRUE(made.has_value());

    LoopbackHttpServer server;
    server.useTls(made->serverSide());
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(server.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
    server.setHandler([](const RecordedRequest&) {
        return ScriptedReply::json(Json{{"ok", true}});
    });

    QNetworkAccessManager nam;
    const auto [status, body] =
        runSync(post(&nam, QUrl(server.baseUrl() + "/a"), "{}", made->trusting()));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(*parseJson(body), (Json{{"ok", true}}));

    QNetworkAccessManager stranger;
    // This manager uses the default configuration, which does not trust the test certificate, so
    // its handshake fails.
    const auto [refused, nothing] = runSync(post(&stranger, QUrl(server.baseUrl() + "/a"), "{}"));
    EXPECT_EQ(refused, 0);
    // Still 1: the refused client never reached the handler.
    EXPECT_EQ(server.requestCount(), 1);
}
