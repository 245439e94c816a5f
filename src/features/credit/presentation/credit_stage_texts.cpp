/*
 * Helpers that derive display strings and colours from case data. loanLineText reads the payment
 * frequency and the rate from a raw JSON row, trying several key names in a fixed order. The
 * colour helpers map status labels to theme status colours and read the active theme. The
 * remaining functions format counts, months, money and the update time.
 */
#include "features/credit/presentation/credit_stage_texts.h"

#include "theme/app_theme.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "features/credit/domain/credit_numbers.h"

#include <string_view>

namespace {

// Codes not listed here are returned unchanged, so an unknown frequency still shows as written.
QString frequencyLabel(const QString& code) {
    if (code == QLatin1String("monthly")) {
        return QStringLiteral("Mensal");
    }
    if (code == QLatin1String("weekly")) {
        return QStringLiteral("Semanal");
    }
    if (code == QLatin1String("biweekly")) {
        return QStringLiteral("Quinzenal");
    }
    if (code == QLatin1String("quarterly")) {
        return QStringLiteral("Trimestral");
    }
    if (code == QLatin1String("single")) {
        return QStringLiteral("Pagamento único");
    }
    return code;
}

// A percentage with at most two decimals, a comma before them and no trailing zeros.
QString percentText(double percent) {
    // The number is written with two decimals, then trailing zeros and a bare point are removed.
    // For example, 2.50 becomes "2.5" and then "2,5%", and 3.00 becomes "3." then "3" and then
    // "3%".
    QString text = QString::number(percent, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QStringLiteral("%");
}

// The first key that yields a number wins, and basis-point keys are tried before percent keys. For
// example, annual_rate_bps 250 gives 250 / 100 = 2.5 and then "2,5%", even if "rate" is also
// present.
QString rateText(const Json& row) {
    for (const std::string_view key : {"annual_rate_bps", "interest_rate_bps", "rate_bps"}) {
        if (const auto bps = decimalNumberOf(member(row, key))) {
            return percentText(*bps / 100.0);
        }
    }
    for (const std::string_view key : {"interest_rate", "rate"}) {
        if (const auto percent = decimalNumberOf(member(row, key))) {
            return percentText(*percent);
        }
    }
    return {};
}

QString frequencyText(const Json& row) {
    for (const std::string_view key : {"payment_frequency", "frequency"}) {
        // A value that is blank after trimming does not count, so the search goes on to
        // "frequency".
        const QString code = textForm(member(row, key)).trimmed();
        if (!code.isEmpty()) {
            return frequencyLabel(code);
        }
    }
    return {};
}

} // namespace

QString loanLineText(const Json& row) {
    // Anything that is not a JSON object shows the dash before any key is read.
    if (!row.is_object()) {
        return QStringLiteral("—");
    }
    const QString frequency = frequencyText(row);
    const QString rate = rateText(row);
    if (frequency.isEmpty() && rate.isEmpty()) {
        return QStringLiteral("—");
    }
    // When one of the two parts is empty, concatenating them yields the other part alone, without
    // the separator.
    if (frequency.isEmpty() || rate.isEmpty()) {
        return frequency + rate;
    }
    return frequency + QStringLiteral(" · ") + rate;
}

QColor requestChipColor(const CreditCase& creditCase, const QColor& primary) {
    // Attention is checked first, so a case labelled "Concluído" that needs attention still gets
    // the warning colour.
    if (creditCase.attention) {
        return activeTokens().status.warning;
    }
    if (creditCase.label == QStringLiteral("Concluído")) {
        return activeTokens().status.success;
    }
    return primary;
}

// Exact labels are checked before substrings. Only after those do lowercase matches on "risco",
// "mal" or "atraso" give the warning colour. "Encerrado" uses fixed ARGB values chosen by `dark`
// instead of a theme token.
QColor loanBadgeColor(const QString& label, const QColor& primary, bool dark) {
    if (label == QStringLiteral("Vigente")) {
        return activeTokens().status.success;
    }
    if (label == QStringLiteral("Concluído") || label == QStringLiteral("Liquidado")) {
        return activeTokens().status.complete;
    }
    if (label == QStringLiteral("Encerrado")) {
        return QColor::fromRgba(dark ? 0xFF98989D : 0xFF6E6E73);
    }
    if (label == QStringLiteral("Recusado") || label == QStringLiteral("Abatido")) {
        return activeTokens().status.danger;
    }
    const QString lower = label.toLower();
    if (lower.contains(QStringLiteral("risco")) || lower.contains(QStringLiteral("mal")) ||
        lower.contains(QStringLiteral("atraso"))) {
        return activeTokens().status.warning;
    }
    return primary;
}

QString recordCountText(qsizetype count) {
    return QStringLiteral("%1 registos").arg(count);
}

QString monthsText(qint64 months) {
    return QStringLiteral("%1 meses").arg(months);
}

QString moneyText(qint64 cents) {
    return Money(cents).toString();
}

// An empty or whitespace-only update time shows the dash. Any other text goes to
// readableDateOrText as a JSON string.
QString updatedText(const CreditCase& creditCase) {
    if (creditCase.updated.trimmed().isEmpty()) {
        return QStringLiteral("—");
    }
    return readableDateOrText(Json(ss(creditCase.updated)), true);
}
