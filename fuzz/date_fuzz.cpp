// Date and date-time texts of records.

#include "core/domain/formatters.h"
#include "fuzz_input.h"

// Parses arbitrary text as an ISO date-time and formats it only when valid, then passes the same
// text as a JSON string to readableDate with both flags; no output is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzzText(data, size);
    const QDateTime parsed = parseIsoDateTime(text);
    if (parsed.isValid()) {
        (void)formatDate(parsed);
        (void)formatReadableDateTime(parsed);
    }
    const Json value(ss(text));
    (void)readableDate(value, false);
    (void)readableDate(value, true);
    return 0;
}
