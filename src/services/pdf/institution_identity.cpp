/*
 * Keeps the process-wide branding settings behind a notifier and reads the institution's identity
 * from any settings map. The notifier is created on first use from the starting-map function, if
 * one was registered before then. The helpers pick names, decode Base64 image assets, format the
 * licence line and turn setting texts into numbers and clamped scales.
 */
#include "services/pdf/institution_identity.h"

#include <algorithm>
#include <cmath>

namespace {

// Stays null until setStartingInstitutionSettings is called; the notifier below reads it only
// once.
Json (*startingMap)() = nullptr;

} // namespace

void setStartingInstitutionSettings(Json (*startingSettings)()) {
    startingMap = startingSettings;
}

ValueNotifier<SettingsRef>& institutionBranding() {
    // Created on first call and never deleted. A starting function registered after this call has
    // no effect on the map.
    static auto* notifier = new ValueNotifier<SettingsRef>(
        std::make_shared<const Json>(startingMap ? startingMap() : Json::object()));
    return *notifier;
}

const Json& currentInstitutionSettings() {
    return *institutionBranding().value();
}

QString institutionDocumentName(const Json& settings) {
    for (const char* key : {"legalName", "tradeName"}) {
        const QString name = textForm(member(settings, key)).trimmed();
        // The placeholder legal name is skipped so that a real trade name is preferred over it.
        if (!name.isEmpty() && name != QStringLiteral("Minha Instituição, Lda.")) {
            return name;
        }
    }
    return institutionEmailSenderName(settings);
}

QString institutionDocumentName() {
    return institutionDocumentName(currentInstitutionSettings());
}

QString institutionEmailSenderName(const Json& settings) {
    for (const char* key : {"tradeName", "legalName"}) {
        const QString name = textForm(member(settings, key)).trimmed();
        if (!name.isEmpty()) {
            return name;
        }
    }
    return QStringLiteral("Tolvenar");
}

std::optional<QByteArray> institutionAsset(const Json& settings, const QString& name) {
    // Follows settings → "assets" → name → "data". Any step that is missing or of the wrong type
    // ends in a "data" that is not a string, and so in nothing.
    const Json& entry = member(member(settings, "assets"), ss(name));
    const Json& data = member(entry, "data");
    if (!data.is_string()) {
        return std::nullopt;
    }
    const std::string& text = data.get_ref<const std::string&>();
    // With AbortOnBase64DecodingErrors, any character that is not valid Base64 gives nothing
    // instead of partly decoded bytes.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(decoded.decoded);
}

QString settingTextForm(const Json& settings, const char* key) {
    const Json& value = member(settings, key);
    return value.is_null() ? QStringLiteral("null") : textForm(value);
}

QString licenseLine(const Json& settings) {
    const QString licence = textForm(member(settings, "license")).trimmed();
    const QString nuit = QStringLiteral("NUIT ") + settingTextForm(settings, "nuit");
    // The licence is left out when it is blank, "null" or "pendente" in any case; otherwise it is
    // joined after the NUIT with " | ".
    if (!licence.isEmpty() && licence != QLatin1String("null") &&
        licence.toUpper() != QLatin1String("PENDENTE")) {
        return nuit + QStringLiteral(" | ") + licence;
    }
    return nuit;
}

std::optional<double> settingNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

double institutionMarkScale(const Json& settings, const QString& key) {
    const double value = settingNumber(textForm(member(settings, ss(key)))).value_or(100.0);
    // Example: "300" gives 2.5, "40" gives 0.5, and a missing or non-numeric value reads as 100
    // and gives 1.0.
    return std::clamp(value / 100.0, 0.5, 2.5);
}
