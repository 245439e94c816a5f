#include "data/api/http_repository.h"
#include "session/infrastructure/secure_store.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "features/settings/presentation/settings_uploads.h"
#include "settings_controller_support.h"
#include "settings_road.h"
#include "support/fake_backend.h"
#include "support/memory_key_value_store.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

// Removing an image must reach the back end: otherwise the next load brings it back.
namespace {

// A back end that keeps settings rows by key, as a table would: a batch writes its rows over
// the stored ones (a null value included), a read gives them back page by page.
class StoringSettingsBackend {
public:
    explicit StoringSettingsBackend(FakeBackend& backend) {
        backend.setFallback([this](const RecordedRequest& request) -> std::optional<ScriptedReply> {
            if (request.method == "POST" && request.path() == kBatchPath) {
                const Json body = request.json();
                for (const Json& row : body["settings"]) {
                    rows[row["key"].get<std::string>()] = row["value"];
                }
                return ScriptedReply::json(Json::object());
            }
            if (request.method == "GET" &&
                request.path() == QLatin1String("/organization-settings")) {
                const QUrlQuery query(request.target.section(QLatin1Char('?'), 1));
                const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
                const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
                Json page = Json::array();
                int index = 0;
                for (auto it = rows.begin(); it != rows.end(); ++it, ++index) {
                    if (index >= offset && index < offset + limit) {
                        page.push_back(settingsRowOf(it.key(), it.value()));
                    }
                }
                return ScriptedReply::json(Json{{"data", page}});
            }
            return std::nullopt;
        });
    }

    Json rows = Json::object();
};

class AssetRemovalTest : public ::testing::Test, protected SettingsRoad {
protected:
    void SetUp() override {
        ASSERT_TRUE(startRoad());
        Json settings = defaultSettings();
        settings["assets"]["logo"] = logo;
        settings["assets"]["stamp"] = stamp;
        for (const Json& row : backendRows(settings)) {
            stored.rows[row["key"].get<std::string>()] = row["value"];
        }
    }

    std::unique_ptr<InstitutionSettingsController> loadedController() {
        auto controller = newController();
        runSync(controller->load());
        EXPECT_FALSE(controller->error().has_value());
        return controller;
    }

    StoringSettingsBackend stored{backend};
    const Json logo = imageRecord("logo.png", testLogo());
    const Json stamp = imageRecord("carimbo.png", testStamp());
};

TEST_F(AssetRemovalTest, ARemovedImageIsDeletedAtTheBackEndAndStaysGone) {
    auto controller = loadedController();
    ASSERT_EQ(controller->saved()["assets"], (Json{{"logo", logo}, {"stamp", stamp}}));
    backend.clearRequests();

    removeAsset(*controller, QStringLiteral("logo"));
    ASSERT_TRUE(runSync(controller->save()));

    // The remaining image as before, then the removal in a batch of its own.
    QList<Json> bodies;
    for (const RecordedRequest& request : backend.requestsTo("POST", kBatchPath)) {
        bodies.append(request.json());
    }
    EXPECT_EQ(bodies,
              (QList<Json>{batchBody(Json::array({settingsRowOf("asset.stamp", stamp)})),
                           batchBody(Json::array({settingsRowOf("asset.logo", nullptr)}))}));
    EXPECT_EQ(controller->saved()["assets"], (Json{{"stamp", stamp}}));

    // Reloaded, here and in a new workspace: the logo does not come back, and the next save
    // passes the import check (no empty image record in the map).
    runSync(controller->load());
    EXPECT_EQ(controller->saved()["assets"], (Json{{"stamp", stamp}}));
    auto fresh = loadedController();
    EXPECT_EQ(fresh->saved()["assets"], (Json{{"stamp", stamp}}));
    EXPECT_FALSE(fresh->dirty());
    fresh->set(QStringLiteral("city"), "Beira");
    EXPECT_TRUE(runSync(fresh->save()));
    EXPECT_FALSE(fresh->error().has_value());

    // Removing the last image sends its removal too.
    backend.clearRequests();
    removeAsset(*fresh, QStringLiteral("stamp"));
    ASSERT_TRUE(runSync(fresh->save()));
    EXPECT_EQ(backend.requestsTo("POST", kBatchPath).size(), 1);
    EXPECT_TRUE(loadedController()->saved()["assets"].empty());
}

TEST(SettingsBatchesTest, RemovedImagesTravelAsNullRowsAfterThePresentOnes) {
    Json before = defaultSettings();
    before["assets"] = Json{{"logo", Json{{"name", "a"}, {"data", "AA=="}}},
                            {"stamp", Json{{"name", "b"}, {"data", "BB=="}}},
                            {"favicon", Json{{"name", "c"}, {"data", "CC=="}}}};
    Json after = before;
    after["assets"].erase("logo");
    after["assets"].erase("favicon");
    after["tradeName"] = "X";
    const auto batches = InstitutionSettingsController::settingsBatches(
        {"tradeName", "assets"}, after, InstitutionSettingsController::kBatchLimit, before);
    EXPECT_EQ(batches, (std::vector<Json>{
                           Json::array({settingsRowOf("tradeName", "X")}),
                           Json::array({settingsRowOf("asset.stamp", after["assets"]["stamp"])}),
                           Json::array({settingsRowOf("asset.logo", nullptr)}),
                           Json::array({settingsRowOf("asset.favicon", nullptr)})}));
    // Without the saved map, only the present images go.
    EXPECT_EQ(InstitutionSettingsController::settingsBatches({"assets"}, after).size(), 1u);
}

} // namespace
