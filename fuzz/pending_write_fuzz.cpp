// The device's list of unconfirmed writes, read the way the repository reads it back.
// Dictionary: json.dict

#include "data/api/pending_write.h"
#include "core/domain/failures.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> list = parseJson(fuzzBytes(data, size));
    if (!list) {
        return 0;
    }
    const Json items = list->is_array() ? *list : Json::array({*list});
    for (const Json& item : items) {
        try {
            const PendingWrite write = PendingWrite::fromJson(item);
            (void)write.createdInstant();
            // A write that was read is stored and read back unchanged.
            const PendingWrite again = PendingWrite::fromJson(write.toJson());
            FUZZ_CHECK(again == write);
            FUZZ_CHECK(again.sameRequest(write.method, write.path, write.body));
        } catch (const FormatError&) {
        }
    }
    return 0;
}
