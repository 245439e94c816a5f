#pragma once

#include "kit/text_input_formatter.h"

// Upper-cases every edit; the selection stays where it was.
class UpperCaseFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                   const TextEditValue& newValue) const override;

    static const UpperCaseFormatter& instance();
};
