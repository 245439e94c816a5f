/*
 * Builds the display texts and the colour of product lists: a status colour from the status label,
 * amount ranges in money format or in plain units, and a credit-type code derived from a typed
 * name.
 */
#include "features/products/domain/product_texts.h"

#include "theme/app_theme.h"
#include "core/domain/money.h"
#include "core/domain/text_folding.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the number, with at least one decimal: 50 gives "50.0",
// 1.235 "1.235".
QString unitsText(double value) {
    std::array<char, 64> buffer{};
    // to_chars writes the shortest round-trip form; exponent forms and "inf" get no ".0" added.
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) &&
        !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

} // namespace

QColor productStatusColor(const QString& statusLabel) {
    // "Activo" gives success, "Rascunho" gives warning, and any other label gives neutral.
    if (statusLabel == QLatin1String("Activo")) {
        return activeTokens().status.success;
    }
    if (statusLabel == QLatin1String("Rascunho")) {
        return activeTokens().status.warning;
    }
    return activeTokens().status.neutral;
}

QString productLimits(const CreditProduct& product) {
    return moneyAmount(product.minAmountCents()) + QStringLiteral("–") +
           moneyAmount(product.maxAmountCents()) + QLatin1Char(' ') + product.currency();
}

QString productLimitsInUnits(const CreditProduct& product) {
    return unitsText(product.min()) + QStringLiteral(" – ") + unitsText(product.max()) +
           QLatin1Char(' ') + product.currency();
}

QString creditTypeCode(const QString& name) {
    // Only lower-case ASCII letters and digits are kept. Each run of other characters becomes one
    // hyphen, never at either end: "  Micro  Loan! " gives "micro-loan".
    const QString folded = foldedText(name.trimmed()).toLower();
    QString code;
    bool gap = false;
    for (const QChar c : folded) {
        const bool kept = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (kept) {
            if (gap && !code.isEmpty()) {
                code += QLatin1Char('-');
            }
            code += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return code;
}
