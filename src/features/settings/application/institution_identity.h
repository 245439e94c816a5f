#pragma once

#include "core/application/notifier.h"
#include "core/domain/json.h"

#include <QByteArray>

#include <memory>
#include <optional>

using SettingsRef = std::shared_ptr<const Json>;

// The settings map applied last, for the whole process: the side bar, the PDF documents and the
// previews read the institution's identity from it. It starts with the schema defaults; its value
// is replaced whole, and a new map always notifies.
ValueNotifier<SettingsRef>& institutionBranding();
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
