// JSON text from the back end and the device, and the lenient readers over what it holds.
// Dictionary: json.dict

#include "core/domain/json.h"
#include "fuzz_input.h"

namespace {

void readEverything(const Json& value, int depth) {
    (void)textForm(value);
    (void)intOf(value);
    (void)doubleOf(value);
    (void)boolOf(value);
    if (depth == 0) {
        return;
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            (void)readText(value, key);
            (void)readInt(value, key);
            (void)readCents(value, key);
            (void)readDouble(value, key);
            (void)readBool(value, key);
            (void)readList(value, key);
            (void)readMap(value, key);
            readEverything(it.value(), depth - 1);
        }
    } else if (value.is_array()) {
        for (const Json& item : value) {
            readEverything(item, depth - 1);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> parsed = parseJson(fuzzBytes(data, size));
    if (!parsed) {
        return 0;
    }
    readEverything(*parsed, 16);
    (void)readText(*parsed, "id");
    (void)readList(*parsed, "data");
    // What was read is written back as text that reads the same.
    const std::optional<Json> again = parseJson(dumpJson(*parsed));
    FUZZ_CHECK(again && *again == *parsed);
    (void)dumpJson(*parsed, 2);
    return 0;
}
