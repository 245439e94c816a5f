// Colour texts of the institution settings.

#include "theme/brand.h"
#include "features/settings/application/institution_branding.h"
#include "fuzz_input.h"

// Passes arbitrary text to each colour reader and requires usable results: parseBrandColor with a
// fallback must give a valid colour, optionalColor over the text as a JSON string must give a
// valid opaque colour when it gives one, and every parsed sidebar icon colour must be valid.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzzText(data, size);
    const QColor fallback = QColor::fromRgba(0xFF007AFF);
    FUZZ_CHECK(parseBrandColor(text, fallback).isValid());
    if (const auto colour = optionalColor(Json(ss(text)))) {
        FUZZ_CHECK(colour->isValid() && colour->alpha() == 255);
    }
    const QMap<QString, QColor> icons = parseSidebarIconColors(text);
    for (const QColor& colour : icons) {
        FUZZ_CHECK(colour.isValid());
    }
    return 0;
}
