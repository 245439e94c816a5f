// Telephone numbers as typed or as stored in records.

#include "core/domain/formatters.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzzText(data, size);
    const PhoneNumber phone(text);
    (void)phone.localNumber();
    (void)qHash(phone);
    const QString shown = phone.display();
    // What is shown reads as the same number and shows the same again.
    const PhoneNumber again(shown);
    FUZZ_CHECK(again.display() == shown);
    if (phone.isMozambicanMobile()) {
        FUZZ_CHECK(again.isMozambicanMobile());
        FUZZ_CHECK(again.localNumber() == phone.localNumber());
    }
    (void)formatPhone(Json(ss(text)));
    return 0;
}
