/*
 * Keeps a device-local JSON copy of the appearance settings and applies it again at start.
 * `appearanceKeys` names the keys to keep, `cacheAppearance` copies just those keys out of a
 * settings map and writes their dump under `appearanceCacheKey`, and `applyCachedAppearance` reads
 * that entry back, lays its keys over the schema defaults and hands the result to
 * `applyInstitutionSettings`. Both functions catch exceptions and only log them, so no failure
 * reaches the caller. The overloads without a store use the shared preferences store.
 */
#include "features/settings/application/appearance_cache.h"

#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/infrastructure/preferences_settings_store.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(appearanceLog, "tolvenar.settings")
}

// Schema keys come first, in category, section and field order, then the fixed keys. A fixed key
// that is also an appearance field is listed twice, which only writes the same member twice in
// either function.
QStringList appearanceKeys() {
    QStringList keys;
    for (const SettingsCategory& category : settingsCategories()) {
        if (category.key != "appearance") {
            continue;
        }
        for (const SettingsSection& section : category.sections) {
            for (const SettingField& field : section.fields) {
                keys << field.keyText();
            }
        }
    }
    // These keys sit outside the "appearance" category, but the brand reads them when the cached
    // map is applied: names and bio, watermark, currency, language and the images under "assets".
    keys << QStringLiteral("tradeName") << QStringLiteral("legalName")
         << QStringLiteral("institutionBio") << QStringLiteral("watermarkPages")
         << QStringLiteral("watermarkOpacity") << QStringLiteral("watermarkSize")
         << QStringLiteral("currency") << QStringLiteral("language") << QStringLiteral("assets");
    return keys;
}

void cacheAppearance(const Json& settings, SettingsLocalStore& store) {
    try {
        Json cache = Json::object();
        for (const QString& key : appearanceKeys()) {
            // A key the map lacks is left out of the cache, so a later apply gives that key its
            // schema default.
            const auto it = settings.find(ss(key));
            if (it != settings.end()) {
                cache[ss(key)] = *it;
            }
        }
        // A false return from the store and a thrown exception are both only logged; the caller
        // goes on either way.
        if (!store.write(QString::fromLatin1(appearanceCacheKey),
                         QString::fromUtf8(dumpJson(cache)))) {
            qCInfo(appearanceLog) << "appearance cache not written";
        }
    } catch (const std::exception& error) {
        qCInfo(appearanceLog) << "appearance cache not written:" << error.what();
    }
}

void cacheAppearance(const Json& settings) {
    cacheAppearance(settings, PreferencesSettingsStore::shared());
}

void applyCachedAppearance(SettingsLocalStore& store) {
    try {
        const std::optional<QString> text = store.read(QString::fromLatin1(appearanceCacheKey));
        if (!text) {
            return;
        }
        // An entry that does not parse, or that parses to something other than an object, is
        // ignored without logging, and the current brand stays as it is.
        const std::optional<Json> cached = parseJson(text->toUtf8());
        if (!cached || !cached->is_object()) {
            return;
        }
        // Starting from the defaults means a key the cache lacks takes its schema value, because
        // `applyInstitutionSettings` replaces the whole applied map.
        Json settings = defaultSettings();
        for (const QString& key : appearanceKeys()) {
            const auto it = cached->find(ss(key));
            if (it != cached->end()) {
                settings[ss(key)] = *it;
            }
        }
        applyInstitutionSettings(settings);
    } catch (const std::exception& error) {
        qCInfo(appearanceLog) << "cached appearance not applied:" << error.what();
    }
}

void applyCachedAppearance() {
    applyCachedAppearance(PreferencesSettingsStore::shared());
}
