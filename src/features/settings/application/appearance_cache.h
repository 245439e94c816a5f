#pragma once

#include "core/domain/json.h"

#include <QStringList>

class SettingsLocalStore;

// The device's copy of the appearance settings, applied at start before the first frame so that
// the first screen already has the institution's look. One entry for every user of the device.
inline constexpr char appearanceCacheKey[] = "appearance.cache.v1";

// The 36 settings the cache keeps, in cache order.
QStringList appearanceKeys();

// Writes the appearance keys that `settings` holds to the cache. Never fails: a store that
// refuses or fails leaves the previous entry.
void cacheAppearance(const Json& settings, SettingsLocalStore& store);
void cacheAppearance(const Json& settings);

// Applies the cached appearance over the defaults (`applyInstitutionSettings`). Never fails:
// without a readable cache the brand keeps its start values. The start-up calls it before the
// first frame.
void applyCachedAppearance(SettingsLocalStore& store);
void applyCachedAppearance();
