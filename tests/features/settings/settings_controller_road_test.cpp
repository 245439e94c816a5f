/*
 * Drives InstitutionSettingsController through the real API client and HTTP transport against a
 * scripted local back end, so each test checks the controller's state and the exact requests it
 * produced. The back end answers by method and target and records every request. The in-memory
 * store holds the appearance cache, and both come from the SettingsRoad base. SetUp must start the
 * road before building the controller. Most tests first call loadDefaults, so the saved map equals
 * the defaults and the request log starts empty. runSync drives each coroutine to completion.
 */
#include "features/settings/application/settings_controller.h"

#include "data/api/http_repository.h"
#include "core/domain/failures.h"
#include "session/infrastructure/secure_store.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "settings_controller_support.h"
#include "settings_road.h"
#include "support/fake_backend.h"
#include "support/memory_key_value_store.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QSet>

// The settings controller over the real data road: ApiClient and HttpTransport to a back end on
// 127.0.0.1.
namespace {

class SettingsRoadTest : public ::testing::Test, protected SettingsRoad {
protected:
    // A failed ASSERT in SetUp skips the test body, so no test runs against a back end that never
    // started.
    void SetUp() override {
        ASSERT_TRUE(startRoad());
        controller = newController();
    }

    // Answers the bare path with the default rows wrapped in a data object, then clears the log so
    // later counts see only the test's own requests. The ASSERT returns only from this helper, not
    // from the calling test.
    void loadDefaults() {
        backend.answer("GET", QStringLiteral("/organization-settings"),
                       ScriptedReply::json(Json{{"data", backendRows(defaultSettings())}}));
        runSync(controller->load());
        ASSERT_FALSE(controller->error().has_value());
        backend.clearRequests();
    }

    // Bodies keep the order in which the back end recorded them, which is the order the batches
    // were sent.
    QList<Json> batchBodies() const {
        QList<Json> bodies;
        for (const RecordedRequest& request : backend.requestsTo("POST", kBatchPath)) {
            bodies.append(request.json());
        }
        return bodies;
    }

    // A missing or unparsable entry gives a null Json instead of an empty optional, so callers can
    // index it directly.
    Json cached() const {
        return parseJson(memory.values.value(QStringLiteral("appearance.cache.v1")).toUtf8())
            .value_or(Json());
    }

    std::unique_ptr<InstitutionSettingsController> controller;
};

// The rows are split after the hundredth into two pages. The first page comes as a data object and
// the second as a bare list, so both reply shapes must be accepted. Exactly two GETs are expected,
// at offsets 0 and 100.
TEST_F(SettingsRoadTest, LoadReadsEveryPageOfTheBackEnd) {
    Json settings = defaultSettings();
    settings["tradeName"] = "Banco Exemplo";
    settings["language"] = "English";
    settings["assets"]["logo"] = imageRecord("logo.png", testLogo());
    const Json rows = backendRows(settings);
    Json first = Json::array(), second = Json::array();
    // Rows 0 to 99 fill the first page and the rest fill the second.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        (i < 100 ? first : second).push_back(rows[i]);
    }
    backend.answer("GET", QStringLiteral("/organization-settings?limit=100&offset=0"),
                   ScriptedReply::json(Json{{"data", first}}));
    backend.answer("GET", QStringLiteral("/organization-settings?limit=100&offset=100"),
                   ScriptedReply::json(second));

    runSync(controller->load());

    ASSERT_FALSE(controller->error().has_value());
    QStringList targets;
    for (const RecordedRequest& request : backend.requests()) {
        targets << QString::fromLatin1(request.method) + ' ' + request.target;
    }
    EXPECT_EQ(targets, (QStringList{"GET /organization-settings?limit=100&offset=0",
                                    "GET /organization-settings?limit=100&offset=100"}));
    EXPECT_EQ(controller->saved(), settings);
    EXPECT_EQ(controller->workingCopy(), settings);
    EXPECT_EQ(cached()["language"], "English");
}

// The two plain fields share the first batch. Each image travels alone, logo before stamp, and
// every body carries the default reason.
TEST_F(SettingsRoadTest, SaveSendsEachBatchWithItsExactBody) {
    loadDefaults();
    backend.answer("POST", kBatchPath, ScriptedReply::json(Json::object()));
    const Json logo = imageRecord("logo.png", testLogo());
    const Json stamp = imageRecord("carimbo.png", testStamp());
    controller->set(QStringLiteral("tradeName"), "Banco Exemplo");
    controller->set(QStringLiteral("city"), "Beira");
    controller->updateWorkingCopy([&](Json& working) { working["assets"]["logo"] = logo; });
    controller->updateWorkingCopy([&](Json& working) { working["assets"]["stamp"] = stamp; });

    EXPECT_TRUE(runSync(controller->save()));

    EXPECT_EQ(batchBodies(),
              (QList<Json>{batchBody(Json::array({settingsRowOf("tradeName", "Banco Exemplo"),
                                                  settingsRowOf("city", "Beira")})),
                           batchBody(Json::array({settingsRowOf("asset.logo", logo)})),
                           batchBody(Json::array({settingsRowOf("asset.stamp", stamp)}))}));
    // Three distinct, non-empty keys in the set show that no two batches reuse an idempotency key.
    QSet<QByteArray> keys;
    for (const RecordedRequest& request : backend.requestsTo("POST", kBatchPath)) {
        EXPECT_EQ(request.header("authorization"), QByteArray("Bearer token-1"));
        keys.insert(request.header("idempotency-key"));
    }
    EXPECT_EQ(keys.size(), 3);
    EXPECT_FALSE(keys.contains(QByteArray()));

    // One save yields one audit entry. The images appear once, under assets, with descriptive
    // labels rather than image data.
    const Json audit = controller->audit();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0]["action"], "Actualização de definições");
    EXPECT_EQ(audit[0]["module"], "Definições institucionais");
    EXPECT_EQ(audit[0]["changes"],
              Json::array({Json{{"field", "tradeName"},
                                {"before", "Minha instituição"},
                                {"after", "Banco Exemplo"}},
                           Json{{"field", "city"}, {"before", "Maputo"}, {"after", "Beira"}},
                           Json{{"field", "assets"},
                                {"before", "Identidade anterior"},
                                {"after", "Identidade actualizada"}}}));
    EXPECT_EQ(controller->saved()["city"], "Beira");
    EXPECT_EQ(cached()["assets"]["stamp"], stamp);
}

// The second of three batches is refused, so the third is never sent. Although the first batch was
// accepted, nothing is committed and the audit stays empty. The error quotes the server's message.
TEST_F(SettingsRoadTest, RefusedBatchLeavesTheSavedSettingsForAnotherAttempt) {
    loadDefaults();
    // Queued replies are used one per request, in order: the first is accepted and the second
    // refused.
    backend.queue("POST", kBatchPath, ScriptedReply::json(Json::object()));
    backend.queue("POST", kBatchPath,
                  ScriptedReply::json(Json{{"message", "Imagem recusada pelo servidor."}}, 422));
    controller->set(QStringLiteral("tradeName"), "Banco Exemplo");
    controller->updateWorkingCopy(
        [&](Json& working) { working["assets"]["logo"] = imageRecord("logo.png", testLogo()); });
    controller->updateWorkingCopy([&](Json& working) {
        working["assets"]["stamp"] = imageRecord("carimbo.png", testStamp());
    });
    const Json working = controller->workingCopy();

    EXPECT_FALSE(runSync(controller->save()));
    EXPECT_EQ(backend.count("POST", kBatchPath), 2);
    EXPECT_EQ(controller->error(),
              std::optional<QString>(
                  QStringLiteral("Não foi possível guardar: Imagem recusada pelo servidor.")));
    EXPECT_FALSE(controller->saving());
    EXPECT_EQ(controller->saved(), defaultSettings());
    EXPECT_EQ(controller->workingCopy(), working);
    EXPECT_TRUE(controller->audit().empty());

    // The next attempt sends every change again and clears the error.
    backend.clearRequests();
    // Once the queue is spent, this standing reply accepts every batch. The retry resends all
    // three, including the one accepted earlier.
    backend.answer("POST", kBatchPath, ScriptedReply::json(Json::object()));
    EXPECT_TRUE(runSync(controller->save()));
    EXPECT_EQ(backend.count("POST", kBatchPath), 3);
    EXPECT_FALSE(controller->error().has_value());
    EXPECT_EQ(controller->saved(), working);
}

// A delayed reply keeps the first save in flight. saving() is true as soon as the task exists, so
// a second save in that window returns false without sending anything.
TEST_F(SettingsRoadTest, SecondSaveWhileOneRunsSendsNothing) {
    loadDefaults();
    backend.answer("POST", kBatchPath, ScriptedReply::json(Json::object()).after(150));
    controller->set(QStringLiteral("tradeName"), "Banco Exemplo");

    QCoro::Task<bool> first = controller->save();
    EXPECT_TRUE(controller->saving());
    EXPECT_FALSE(runSync(controller->save()));
    // Finishing the first save clears the flag, and only one POST ever reached the back end.
    EXPECT_TRUE(runSync(std::move(first)));
    EXPECT_FALSE(controller->saving());
    EXPECT_EQ(backend.count("POST", kBatchPath), 1);
}

// A refused theme reaches the caller as ApiFailure. Its single batch carries the theme row with
// its own reason. The saved theme and the cache are unchanged, while the error is set and the
// choice stays as an unsaved edit.
TEST_F(SettingsRoadTest, RefusedThemeReachesTheCallerAndIsNotSaved) {
    loadDefaults();
    const Json cacheBefore = cached();
    backend.answer("POST", kBatchPath,
                   ScriptedReply::json(Json{{"message", "Tema recusado."}}, 400));

    try {
        runSync(controller->saveTheme(QStringLiteral("Escuro")));
        ADD_FAILURE() << "the refusal should reach the caller";
    } catch (const ApiFailure& failure) {
        EXPECT_EQ(failure.status(), 400);
        EXPECT_EQ(failure.message(), QStringLiteral("Tema recusado."));
    }
    ASSERT_EQ(batchBodies().size(), 1);
    EXPECT_EQ(batchBodies()[0],
              batchBody(Json::array({settingsRowOf("theme", "Escuro")}), "Alteração do tema"));
    EXPECT_EQ(controller->saved()["theme"], "Sistema");
    EXPECT_EQ(cached(), cacheBefore);
    EXPECT_EQ(controller->error(),
              std::optional<QString>(QStringLiteral("Não foi possível guardar: Tema recusado.")));
    EXPECT_TRUE(controller->dirty());

    // Accepted, the theme is saved and cached.
    backend.answer("POST", kBatchPath, ScriptedReply::json(Json::object()));
    EXPECT_TRUE(runSync(controller->save()));
    EXPECT_EQ(controller->saved()["theme"], "Escuro");
    EXPECT_EQ(cached()["theme"], "Escuro");
}

} // namespace
