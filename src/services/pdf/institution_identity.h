#pragma once

#include "core/async/notifier.h"
#include "core/domain/json.h"

#include <QByteArray>

#include <memory>
#include <optional>

using SettingsRef = std::shared_ptr<const Json>;

// The settings map applied last, for the whole process: the side bar, the PDF documents and the
// previews read the institution's identity from it. It starts with the map of
// `setStartingInstitutionSettings` (the settings schema's defaults); its value is replaced whole,
// and a new map always notifies.
ValueNotifier<SettingsRef>& institutionBranding();
// Names the function that makes the starting map; the settings feature calls it as the library
// loads, before anything reads `institutionBranding`. Without it the map starts empty.
void setStartingInstitutionSettings(Json (*startingSettings)());
// The map `institutionBranding` holds now.
const Json& currentInstitutionSettings();

// The name documents print: the legal name, else the trade name (a default legal name does not
// count), else the sender name.
QString institutionDocumentName(const Json& settings);
QString institutionDocumentName();

// The trade name, else the legal name, else "Tolvenar".
QString institutionEmailSenderName(const Json& settings);

// The bytes of the image `name` of the settings' assets; nothing when the entry is missing, not
// an image record, or its data is not Base64.
std::optional<QByteArray> institutionAsset(const Json& settings, const QString& name);

// The text form of a setting as branding reads it: a missing or null value reads "null".
QString settingTextForm(const Json& settings, const char* key);

// The number a setting's text form holds (whole or decimal); nothing when it holds none.
std::optional<double> settingNumber(const QString& text);

// "NUIT <nuit> | <licence>", or "NUIT <nuit>" while the licence is blank or pending.
QString licenseLine(const Json& settings);

// The signature or stamp scale of `key` as a factor within 0.5 and 2.5 (1.0 when unreadable).
double institutionMarkScale(const Json& settings, const QString& key);
