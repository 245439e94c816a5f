#include "support/loopback_http_server.h"
#include "support/run_sync.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace {
QCoro::Task<QPair<int, QByteArray>> post(QNetworkAccessManager* nam, QUrl url, QByteArray body) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    std::unique_ptr<QNetworkReply> reply(nam->post(request, body));
    co_await reply.get();
    co_return qMakePair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                        reply->readAll());
}
} // namespace

TEST(LoopbackHttpServer, RecordsRequestsAndAnswersFromTheHandler) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    server.setHandler([](const RecordedRequest& request) {
        return ScriptedReply::json(Json{{"echo", request.json()}, {"path", ss(request.path())}}, 201)
            .withHeader("x-request-id", "abc");
    });
    QNetworkAccessManager nam;
    for (int i = 0; i < 2; ++i) {
        const auto [status, body] = runSync(post(&nam, QUrl(server.baseUrl() + "/a?x=1"), "{\"n\":1}"));
        EXPECT_EQ(status, 201);
        EXPECT_EQ(*parseJson(body), (Json{{"echo", {{"n", 1}}}, {"path", "/a"}}));
    }
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().at(0).method, "POST");
    EXPECT_EQ(server.requests().at(0).target, QStringLiteral("/a?x=1"));
    EXPECT_EQ(server.requests().at(0).header("Content-Type"), "application/json");
}

TEST(LoopbackHttpServer, DropsTheConnectionWhenScripted) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    server.setHandler([](const RecordedRequest&) { return ScriptedReply::drop(); });
    QNetworkAccessManager nam;
    const auto [status, body] = runSync(post(&nam, QUrl(server.baseUrl() + "/x"), "{}"));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(body.isEmpty());
}
