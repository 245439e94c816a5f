/*
 * A stateless formatter that returns the new edit with its text upper-cased and every other field,
 * such as the selection, unchanged.
 */
#include "kit/upper_case_formatter.h"

TextEditValue UpperCaseFormatter::formatEditUpdate(const TextEditValue&,
                                                   const TextEditValue& newValue) const {
    TextEditValue result = newValue;
    result.text = newValue.text.toUpper();
    return result;
}

const UpperCaseFormatter& UpperCaseFormatter::instance() {
    static const UpperCaseFormatter formatter;
    return formatter;
}
