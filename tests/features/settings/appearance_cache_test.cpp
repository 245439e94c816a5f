/*
 * Tests the appearance cache, which writes part of an institution settings map under one key of a
 * key-value store and, when replayed, applies it to the process-wide branding, theme and locale.
 * Each test writes through a PreferencesSettingsStore that wraps an in-memory store, and reads or
 * corrupts the raw stored text directly. Branding and theme are shared across the process, so
 * every test starts and ends at the defaults and the System theme. The cases cover key order and
 * exclusions, unusable or unknown cache contents, a refused write, and the default store chosen by
 * setPreferencesStore.
 */
#include "features/settings/application/appearance_cache.h"

#include "theme/brand.h"
#include "data/localization/app_locale.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "support/memory_key_value_store.h"

#include <gtest/gtest.h>

namespace {

class AppearanceCacheTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs in both SetUp and TearDown, so a test that fails midway still leaves the defaults for
    // the next test.
    static void reset() {
        applyInstitutionSettings(defaultSettings());
        themeMode().setValue(ThemeMode::System);
    }

    // The parse result is dereferenced without a check, so this is only called after a test has
    // stored an entry.
    Json cached() const {
        return *parseJson(memory.values.value(QStringLiteral("appearance.cache.v1")).toUtf8());
    }

    MemoryKeyValueStore memory;
    // The store writes into memory, so a test can check or replace the raw entry without going
    // through the store.
    PreferencesSettingsStore store{memory};
};

TEST_F(AppearanceCacheTest, AppearanceKeysAreTheAppearanceFieldsThenIdentity) {
    const QStringList keys = appearanceKeys();
    // There are 36 keys: indices 0 to 26 are the 27 appearance fields, ending with
    // sidebarIconColors. The nine identity keys follow from index 27.
    ASSERT_EQ(keys.size(), 36);
    EXPECT_EQ(keys.first(), QStringLiteral("theme"));
    EXPECT_EQ(keys[26], QStringLiteral("sidebarIconColors"));
    EXPECT_EQ(keys.mid(27),
              (QStringList{"tradeName", "legalName", "institutionBio", "watermarkPages",
                           "watermarkOpacity", "watermarkSize", "currency", "language", "assets"}));
}

TEST_F(AppearanceCacheTest, CacheKeepsTheAppearanceKeysInOrderAndAppliesAtStart) {
    Json settings = defaultSettings();
    settings["theme"] = "Escuro";
    settings["primaryColor"] = "#112233";
    settings["tradeName"] = "Banco Exemplo";
    // watermarkDocuments is not an appearance key, so setting it here shows that the cache drops
    // it.
    settings["watermarkDocuments"] = false;
    settings["assets"]["logo"] = Json{{"name", "logo.png"}, {"data", "iVBORw0K"}};
    cacheAppearance(settings, store);

    const Json cache = cached();
    // The stored object holds exactly the 36 appearance keys in appearanceKeys order, so it begins
    // with theme and ends with assets.
    EXPECT_EQ(cache.size(), 36u);
    EXPECT_EQ(cache.begin().key(), "theme");
    EXPECT_EQ(std::prev(cache.end()).key(), "assets");
    EXPECT_FALSE(cache.contains("watermarkDocuments"));
    EXPECT_FALSE(cache.contains("users"));
    EXPECT_EQ(cache["assets"]["logo"]["data"], "iVBORw0K");

    // Applying maps the label Escuro to ThemeMode::Dark and the hex text to the palette colour.
    applyCachedAppearance(store);
    EXPECT_EQ(themeMode().value(), ThemeMode::Dark);
    EXPECT_EQ(brandPalette().value()->primary, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(brandVisuals().value()->tradeName,
              std::optional<QString>(QStringLiteral("Banco Exemplo")));
    EXPECT_TRUE(brandVisuals().value()->logo.has_value());
    // The branding holds the defaults under the cached keys: document settings come from the
    // back end later.
    EXPECT_EQ(currentInstitutionSettings()["watermarkDocuments"], Json(true));
    // Fields outside the cache keep their defaults, and the map keeps its full default size.
    EXPECT_EQ(currentInstitutionSettings().size(), 167u);
}

TEST_F(AppearanceCacheTest, MapWithoutAssetsCachesNoAssets) {
    // Only the given keys are stored. A null value is kept as null rather than dropped, and no
    // assets entry is added.
    Json settings = Json{{"theme", "Claro"}, {"currency", nullptr}};
    cacheAppearance(settings, store);
    EXPECT_EQ(cached(), (Json{{"theme", "Claro"}, {"currency", nullptr}}));
}

TEST_F(AppearanceCacheTest, UnusableCacheChangesNothing) {
    // The branding is captured first so it can be compared after each unusable entry.
    const SettingsRef before = institutionBranding().value();
    applyCachedAppearance(store); // nothing stored
    // An array, non-JSON text, a bare number and empty text must each be ignored without a change;
    // streaming the text names the failing case.
    for (const char* text : {"[]", "não é JSON", "42", ""}) {
        memory.values.insert(QStringLiteral("appearance.cache.v1"), QString::fromUtf8(text));
        applyCachedAppearance(store);
        EXPECT_EQ(institutionBranding().value(), before) << text;
    }
    EXPECT_EQ(themeMode().value(), ThemeMode::System);
}

// radius is no appearance key. The known theme is applied, radius never enters the settings, and
// every other field stays at its default.
TEST_F(AppearanceCacheTest, UnknownCachedKeysAreIgnored) {
    memory.values.insert(QStringLiteral("appearance.cache.v1"),
                         QStringLiteral(R"({"theme": "Escuro", "radius": 8})"));
    applyCachedAppearance(store);
    EXPECT_EQ(themeMode().value(), ThemeMode::Dark);
    EXPECT_FALSE(currentInstitutionSettings().contains("radius"));
    Json expected = defaultSettings();
    expected["theme"] = "Escuro";
    EXPECT_EQ(currentInstitutionSettings(), expected);
}

TEST_F(AppearanceCacheTest, RefusedWriteKeepsThePreviousEntry) {
    cacheAppearance(Json{{"theme", "Claro"}}, store);
    // With failWrites the memory store refuses writes, so the second cacheAppearance must leave
    // the Claro entry in place.
    memory.failWrites = true;
    cacheAppearance(Json{{"theme", "Escuro"}}, store);
    EXPECT_EQ(cached(), (Json{{"theme", "Claro"}}));
}

// Both key helpers build on the prefix institution.demo.v1. read gives nullopt for an absent key,
// and write returns whether the store accepted the value.
TEST_F(AppearanceCacheTest, SettingsStoreKeysAndTexts) {
    EXPECT_EQ(settingsHistoryKey(QStringLiteral("org-1")),
              QStringLiteral("institution.demo.v1.org-1"));
    EXPECT_EQ(settingsCategoryKey(QStringLiteral("demo")),
              QStringLiteral("institution.demo.v1.demo.category"));
    EXPECT_FALSE(store.read(QStringLiteral("institution.demo.v1.demo.category")));
    EXPECT_TRUE(
        store.write(QStringLiteral("institution.demo.v1.demo.category"), QStringLiteral("credit")));
    EXPECT_EQ(store.read(QStringLiteral("institution.demo.v1.demo.category")),
              std::optional<QString>(QStringLiteral("credit")));
    memory.failWrites = true;
    EXPECT_FALSE(store.write(QStringLiteral("institution.demo.v1.demo"), QStringLiteral("{}")));
}

// With no store argument, cacheAppearance and applyCachedAppearance use the store given to
// setPreferencesStore. Resetting it to nullptr at the end keeps later tests off this instance.
TEST_F(AppearanceCacheTest, DefaultStoreIsThePreferencesStore) {
    auto shared = std::make_shared<MemoryKeyValueStore>();
    setPreferencesStore(shared);
    cacheAppearance(Json{{"language", "English"}});
    EXPECT_TRUE(shared->values.contains(QStringLiteral("appearance.cache.v1")));
    applyCachedAppearance();
    EXPECT_EQ(localeCode().value(), QStringLiteral("en"));
    setPreferencesStore(nullptr);
}

} // namespace
