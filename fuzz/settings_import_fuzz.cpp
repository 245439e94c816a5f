// Settings files offered for import, and settings maps as the back end and the device cache hand
// them over.
// Dictionary: json.dict

#include "core/domain/failures.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/settings_import_check.h"
#include "features/settings/presentation/settings_transfer.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    try {
        (void)settingsImportText(bytes);
    } catch (const FormatError&) {
    }
    const std::optional<Json> parsed = parseJson(bytes);
    if (!parsed) {
        return 0;
    }
    const Json& settings = parsed->contains("settings") ? member(*parsed, "settings") : *parsed;
    FUZZ_CHECK(copySettings(settings) == settings);
    const Json normal = normalizeSettings(settings);
    FUZZ_CHECK(normal.is_object());
    // A complete map stays as it is.
    FUZZ_CHECK(normalizeSettings(normal) == normal);
    (void)licenseLine(normal);
    (void)institutionMarkScale(normal, QStringLiteral("signatureScale"));
    applyInstitutionSettings(normal);
    applyInstitutionSettings(settings);
    return 0;
}
