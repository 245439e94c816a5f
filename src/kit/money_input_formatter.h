#pragma once

#include "kit/text_input_formatter.h"

#include <QString>

#include <optional>

// Keeps a money input in the shape 1.234,56 while the user types: the digits typed become the
// integer part, grouped by points, always followed by a comma and two decimals; at most ten
// integer digits. Its text is always one that Money::parse reads back.
class MoneyInputFormatter : public TextInputFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                   const TextEditValue& newValue) const override;

    static const MoneyInputFormatter& instance();
};

// The text of a money input for an amount: empty for none, else 1.234,56 ("-" before negatives).
QString moneyFieldText(std::optional<qint64> cents);
