// Typed amounts and the number texts of records.

#include "core/domain/failures.h"
#include "core/domain/money.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzzText(data, size);
    try {
        const Money amount = Money::parse(text);
        FUZZ_CHECK(amount.cents() >= 0);
        // An accepted amount reads back the same from the text it is shown with.
        FUZZ_CHECK(Money::parse(amount.amount()) == amount);
        FUZZ_CHECK(moneyInput(amount.amount()) == amount.cents());
    } catch (const FormatError&) {
    }
    (void)moneyValue(text);
    try {
        (void)money(Json(ss(text)));
    } catch (const FormatError&) {
    }
    try {
        (void)intValue(Json(ss(text)));
    } catch (const FormatError&) {
    }
    return 0;
}
