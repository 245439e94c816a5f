/*
 * Holds the process-wide notifier of applied settings and reads the institution's names and image
 * bytes from a settings map. The overloads without a map read the map the notifier holds now. The
 * document name falls back to the sender name, and the sender name falls back to a fixed text.
 */
#include "features/settings/application/institution_identity.h"

#include "features/settings/domain/settings_schema.h"

ValueNotifier<SettingsRef>& institutionBranding() {
    // Created on first use with the schema defaults and never deleted, so the returned reference
    // stays valid until the process ends.
    static auto* notifier =
        new ValueNotifier<SettingsRef>(std::make_shared<const Json>(defaultSettings()));
    return *notifier;
}

const Json& currentInstitutionSettings() {
    return *institutionBranding().value();
}

QString institutionDocumentName(const Json& settings) {
    for (const char* key : {"legalName", "tradeName"}) {
        const QString name = textForm(member(settings, key)).trimmed();
        // The legal name is tried first; it is skipped only when it equals the placeholder
        // exactly. The trade name is checked against the same text.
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
    const Json& entry = member(member(settings, "assets"), ss(name));
    const Json& data = member(entry, "data");
    // Missing levels give a non-string `data`, so a missing entry and a non-record entry both end
    // here.
    if (!data.is_string()) {
        return std::nullopt;
    }
    const std::string& text = data.get_ref<const std::string&>();
    // `AbortOnBase64DecodingErrors` makes any invalid character fail the decode instead of being
    // skipped.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(decoded.decoded);
}
