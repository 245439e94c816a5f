/*
 * Tests BackupCommands over a fake repository, with an injected uploader that records each call
 * and can be made to throw. Import runs in order: it asks the back end for an upload address,
 * uploads the bytes there, then registers the returned path. A failure stops the import at that
 * step. Pure helpers for file names, the restore phrase and the verification message are checked
 * directly. uploadToSignedUrl is exercised against a loopback TLS server that only the test's
 * options trust.
 */
#include "features/administration/application/backup_commands.h"
#include "features/administration/domain/admin_action_rules.h"
#include "features/administration/infrastructure/signed_upload.h"
#include "support/api_failure_of.h"
#include "support/fake_repository.h"
#include "support/loopback_http_server.h"
#include "support/loopback_tls_server.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// One recorded uploader call, holding the destination and the bytes sent.
struct Upload {
    QUrl address;
    QByteArray bytes;
};

// Commands over `repository` whose upload is recorded, and refused with `refusal` when given.
BackupCommands recording(FakeRepository& repository, QList<Upload>* uploads,
                         std::optional<ApiFailure> refusal = std::nullopt) {
    // The upload is recorded before the task is returned, so it counts even when the task then
    // throws. refusal is passed into the coroutine as a parameter, which the coroutine frame
    // keeps, instead of being captured by a temporary lambda that is gone once the call returns.
    return BackupCommands(repository, [uploads, refusal](QUrl address, QByteArray bytes) {
        uploads->append({address, bytes});
        return [](std::optional<ApiFailure> refusal) -> QCoro::Task<> {
            if (refusal) {
                throw *refusal;
            }
            co_return;
        }(refusal);
    });
}

// Each call is flattened to "METHOD path body", and the body is left out when it is null, so a
// BYTES fetch shows none while an empty-object write shows {}.
QStringList callsOf(const FakeRepository& repository) {
    QStringList out;
    for (const FakeRepository::Call& call : repository.calls) {
        out.append(call.method + QLatin1Char(' ') + call.path +
                   (call.body.is_null() ? QString() : QLatin1Char(' ') + qs(call.body.dump())));
    }
    return out;
}

} // namespace

TEST(BackupCommands, EachOperationSendsItsRequestWithTheIdEncoded) {
    FakeRepository repository;
    // The whole id is percent-encoded as one path segment: the slash becomes %2F, the space %20,
    // and ç its UTF-8 bytes %C3%A7.
    repository.replyWrite(QStringLiteral("/backups/a%2Fb%20%C3%A7/verify"),
                          Json{{"rows", 1200}, {"tables", 18}});
    QList<Upload> uploads;
    BackupCommands commands = recording(repository, &uploads);
    const QString id = QStringLiteral("a/b ç");
    runSync(commands.remove(id));
    EXPECT_EQ(runSync(commands.verify(id)), (Json{{"rows", 1200}, {"tables", 18}}));
    runSync(commands.file(id));
    runSync(commands.restore(id));
    // remove and verify send empty-object bodies, file is a body-less BYTES fetch, and restore
    // carries the confirmation phrase.
    EXPECT_EQ(
        callsOf(repository),
        (QStringList{"DELETE /backups/a%2Fb%20%C3%A7 {}", "POST /backups/a%2Fb%20%C3%A7/verify {}",
                     "BYTES /backups/a%2Fb%20%C3%A7/file",
                     R"(POST /backups/a%2Fb%20%C3%A7/restore {"confirmation":"RESTAURAR"})"}));
    EXPECT_TRUE(uploads.isEmpty());
}

TEST(BackupCommands, ImportAsksForAnAddressUploadsThereAndRegistersThePath) {
    FakeRepository repository;
    repository.replyWrite(QStringLiteral("/backups/upload-url"),
                          Json{{"signedUrl", " https://storage.test/bucket/x.tolbak?token=a%2Fb "},
                               {"path", "org-1/x.tolbak"}});
    QList<Upload> uploads;
    BackupCommands commands = recording(repository, &uploads);
    runSync(commands.import("copy bytes"));
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].address.toString(QUrl::FullyEncoded),
              QStringLiteral("https://storage.test/bucket/x.tolbak?token=a%2Fb"));
    EXPECT_EQ(uploads[0].bytes, "copy bytes");
    // The upload goes through the uploader, not the repository, so only the two back-end requests
    // appear here.
    EXPECT_EQ(callsOf(repository),
              (QStringList{"POST /backups/upload-url {}",
                           R"(POST /backups/import {"path":"org-1/x.tolbak"})"}));
}

// A failure stops the import at its step; the back-end steps are told by name, the upload's
// refusal passes through as it came.
TEST(BackupCommands, AFailedStepStopsTheImport) {
    // Each row sets how upload-url answers, whether the uploader refuses and whether import is
    // refused, then the expected message, status, upload count and repository calls.
    struct Case {
        const char* name;
        std::optional<Json> address; // none: the request for it fails
        std::optional<ApiFailure> uploadRefusal;
        bool importFails;
        QString message;
        int status;
        int uploads;
        QStringList calls;
    };
    const Json good{{"signedUrl", "https://storage.test/x"}, {"path", "p"}};
    // Back-end refusals get the step's phrase as a prefix and keep their HTTP status, a malformed
    // address reply gets status 0, and an array wrapping a good reply is rejected the same way as
    // a missing signedUrl.
    const QList<Case> cases = {
        {"address refused",
         std::nullopt,
         std::nullopt,
         false,
         "Não foi possível pedir o endereço de envio: Sem permissão.",
         403,
         0,
         {"POST /backups/upload-url {}"}},
        {"no signedUrl",
         Json{{"path", "p"}},
         std::nullopt,
         false,
         "Não foi possível pedir o endereço de envio: o servidor não devolveu um endereço válido.",
         0,
         0,
         {"POST /backups/upload-url {}"}},
        {"not an object",
         Json::array({good}),
         std::nullopt,
         false,
         "Não foi possível pedir o endereço de envio: o servidor não devolveu um endereço válido.",
         0,
         0,
         {"POST /backups/upload-url {}"}},
        {"upload refused",
         good,
         ApiFailure("Não foi possível enviar o ficheiro (300).", 0),
         false,
         "Não foi possível enviar o ficheiro (300).",
         0,
         1,
         {"POST /backups/upload-url {}"}},
        {"registration refused",
         good,
         std::nullopt,
         true,
         "Não foi possível registar a cópia: Ficheiro inválido.",
         422,
         1,
         {"POST /backups/upload-url {}", R"(POST /backups/import {"path":"p"})"}},
    };
    // A fresh repository for each case keeps one case's calls out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeRepository repository;
        if (c.address) {
            repository.replyWrite(QStringLiteral("/backups/upload-url"), *c.address);
        } else {
            repository.failWrite(QStringLiteral("/backups/upload-url"),
                                 QStringLiteral("Sem permissão."), 403);
        }
        if (c.importFails) {
            repository.failWrite(QStringLiteral("/backups/import"),
                                 QStringLiteral("Ficheiro inválido."), 422);
        }
        QList<Upload> uploads;
        BackupCommands commands = recording(repository, &uploads, c.uploadRefusal);
        // apiFailureOf runs the task and yields the ApiFailure it threw.
        const ApiFailure failure = apiFailureOf(commands.import("x"));
        EXPECT_EQ(failure.message(), c.message);
        EXPECT_EQ(failure.status(), c.status);
        EXPECT_EQ(uploads.size(), c.uploads);
        // No import call appears unless the upload went through, which shows the import stops at
        // the failing step.
        EXPECT_EQ(callsOf(repository), c.calls);
    }
}

TEST(BackupCopy, FileNamesPhraseAndVerification) {
    // The date in the name is the calendar date as written in created_at: with the -05:00 offset
    // below, UTC would be the next day, yet the written date is kept.
    EXPECT_EQ(backupFileName(Json{{"created_at", "2025-01-07T09:05:03Z"}}),
              QStringLiteral("tolvenar-copia-2025-01-07.tolbak"));
    EXPECT_EQ(backupFileName(Json{{"created_at", "2025-01-07T23:59:59-05:00"}}),
              QStringLiteral("tolvenar-copia-2025-01-07.tolbak"));
    // Without created_at the date part is empty, leaving only the prefix and the extension.
    EXPECT_EQ(backupFileName(Json{{"updated_at", "2025-01-07T09:05:03Z"}}),
              QStringLiteral("tolvenar-copia-.tolbak"));
    EXPECT_EQ(backupFileFilter(), QStringLiteral("Cópias Tolvenar (*.tolbak)"));

    // Whitespace around the phrase is ignored, but a change of case, a missing letter, extra
    // punctuation, an inner space or an empty entry is refused.
    for (const char* typed : {"RESTAURAR", "  RESTAURAR \t"}) {
        EXPECT_TRUE(restorePhraseMatches(QString::fromUtf8(typed))) << typed;
    }
    for (const char* typed :
         {"restaurar", "Restaurar", "RESTAURA", "RESTAURAR!", "RES TAURAR", ""}) {
        EXPECT_FALSE(restorePhraseMatches(QString::fromUtf8(typed))) << typed;
    }
    // tables arrives as a string and rows as a number, and both print the same way in the message.
    EXPECT_EQ(backupVerifiedMessage(Json{{"rows", 1234}, {"tables", "18"}}),
              QStringLiteral("A cópia abre correctamente: 1234 registos em 18 tabelas."));
}

// The upload over loopback: a storage service at an https address the test alone trusts.
class SignedUploadTest : public ::testing::Test {
protected:
    // A throwaway certificate is made in dir, and the test is skipped when that fails. The server
    // then serves TLS and answers every request with the current answer.
    void SetUp() override {
        certificate = makeLoopbackCertificate(dir);
        if (!certificate) {
            GTEST_SKIP() << "no openssl";
        }
        storage.useTls(certificate->serverSide());
        ASSERT_TRUE(storage.start());
        // The handler captures this, so a test that reassigns answer changes the replies that
        // follow.
        storage.setHandler([this](const RecordedRequest&) { return answer; });
    }

    SignedUploadOptions trusting(std::chrono::milliseconds idleLimit = 15s) const {
        return SignedUploadOptions{idleLimit, certificate->trusting()};
    }
    QUrl address() const { return QUrl(storage.baseUrl() + QStringLiteral("/bucket/x?token=t")); }

    QTemporaryDir dir;
    std::optional<LoopbackCertificate> certificate;
    LoopbackHttpServer storage;
    ScriptedReply answer = ScriptedReply::text("", 200);
};

TEST_F(SignedUploadTest, PutsTheBytesWithNoneOfTheBackEndsHeaders) {
    // The body starts with a zero byte, so the explicit length 6 keeps the whole payload, where a
    // length taken from the C string would stop at the first zero.
    runSync(uploadToSignedUrl(address(),
                              QByteArray("\x00\x01"
                                         "copy",
                                         6),
                              trusting()));
    ASSERT_EQ(storage.requestCount(), 1);
    const RecordedRequest& sent = storage.requests().first();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.target, QStringLiteral("/bucket/x?token=t"));
    EXPECT_EQ(sent.body, QByteArray("\x00\x01"
                                    "copy",
                                    6));
    EXPECT_EQ(sent.header("Content-Type"), "application/octet-stream");
    for (const char* name : {"Authorization", "Idempotency-Key", "X-Request-Id"}) {
        // Recorded header names are lower-cased, so the lookup lowers each name to show the back
        // end's authorization, idempotency and request-id headers are absent.
        EXPECT_FALSE(sent.headers.contains(QByteArray(name).toLower())) << name;
    }
}

TEST_F(SignedUploadTest, AStatusAbove299IsARefusal) {
    struct Case {
        int status;
        std::optional<QString> failure;
    };
    // 299 is the last status that passes. From 300 up, the message carries the code and the status
    // stays 0, whatever the XML body says.
    const Case cases[] = {
        {200, std::nullopt},
        {299, std::nullopt},
        {300, QStringLiteral("Não foi possível enviar o ficheiro (300).")},
        {403, QStringLiteral("Não foi possível enviar o ficheiro (403).")},
        {503, QStringLiteral("Não foi possível enviar o ficheiro (503).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        answer = ScriptedReply::text("<Error/>", c.status, "application/xml");
        if (!c.failure) {
            EXPECT_NO_THROW(runSync(uploadToSignedUrl(address(), "x", trusting())));
            continue;
        }
        const ApiFailure failure = apiFailureOf(uploadToSignedUrl(address(), "x", trusting()));
        EXPECT_EQ(failure.message(), *c.failure);
        EXPECT_EQ(failure.status(), 0);
    }
}

TEST_F(SignedUploadTest, OnlyAnHttpsAddressIsUsed) {
    LoopbackHttpServer plain;
    ASSERT_TRUE(plain.start());
    plain.setHandler([](const RecordedRequest&) { return ScriptedReply::text("", 200); });
    const QString refused = QStringLiteral(
        "Não foi possível enviar o ficheiro: o endereço de envio recebido não é um endereço https "
        "válido.");
    // An http address, an empty address, a relative path, a file scheme and an https address with
    // no host are all refused with the same message.
    for (const QString& text :
         {plain.baseUrl() + QStringLiteral("/bucket/x"), QString(), QStringLiteral("/bucket/x"),
          QStringLiteral("file:///tmp/x"), QStringLiteral("https:///x")}) {
        SCOPED_TRACE(text.toStdString());
        const ApiFailure failure = apiFailureOf(uploadToSignedUrl(QUrl(text), "x", trusting()));
        EXPECT_EQ(failure.message(), refused);
    }
    EXPECT_EQ(plain.requestCount(), 0);
}

TEST_F(SignedUploadTest, AStorageThatStopsAnsweringEndsTheUpload) {
    // silence accepts the request but never replies, and the 1000 ms idle limit bounds how long
    // the upload waits.
    answer = ScriptedReply::silence();
    const ApiFailure failure =
        apiFailureOf(uploadToSignedUrl(address(), "x", trusting(std::chrono::milliseconds(1000))));
    EXPECT_EQ(failure.message(),
              QStringLiteral("Não foi possível enviar o ficheiro: o serviço de armazenamento "
                             "deixou de responder."));
}

TEST_F(SignedUploadTest, AnUntrustedCertificateSendsNothing) {
    // Without the trusting options the loopback certificate fails verification, so nothing reaches
    // the server.
    const ApiFailure failure = apiFailureOf(uploadToSignedUrl(address(), "x"));
    EXPECT_EQ(failure.message(),
              QStringLiteral("Não foi possível enviar o ficheiro: o serviço de armazenamento não "
                             "está acessível."));
    EXPECT_EQ(storage.requestCount(), 0);
}
