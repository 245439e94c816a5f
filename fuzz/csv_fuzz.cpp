// decodeCsv over any text: rows come back or FormatError is thrown, nothing else.

#include "core/csv/csv_codec.h"
#include "core/domain/failures.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const QList<QStringList> rows = decodeCsv(fuzzText(data, size));
        for (const QStringList& row : rows) {
            FUZZ_CHECK(!row.isEmpty());
        }
    } catch (const FormatError&) {
    }
    return 0;
}
