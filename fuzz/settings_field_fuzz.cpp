// The text of one setting against every field's rules, and the number and colour-list readings.

#include "features/settings/application/institution_branding.h"
#include "features/settings/domain/settings_schema.h"
#include "fuzz_input.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzzText(data, size);
    for (const SettingField* field : settingFields()) {
        (void)validateSetting(*field, text);
        (void)field->allows(text);
    }
    if (const auto number = settingNumber(text)) {
        FUZZ_CHECK(std::isfinite(*number));
    }
    return 0;
}
