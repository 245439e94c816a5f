/*
 * Supplies the restructuring form's fixed vocabulary: types, frequencies, reason texts, help
 * sentences, shown fields, captions and mandatory keys. It also turns product rows into term
 * choices whose value packs "<days>:<rate>:<unit>:<count>", which RestructuringPlan::fromForm
 * later splits on ':' to read the days and rate. restructuringPeriods turns a term and frequency
 * into an instalment count, and restructuredSchedule then lays out that many instalments. Interest
 * comes from percentOf, which rounds in integer arithmetic.
 */
#include "features/credit/domain/restructuring.h"

#include "core/domain/formatters.h"
#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/instalment_dates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Clamps a 128-bit result into the qint64 range, so an out-of-range quotient gives the nearest
// limit rather than wrapping.
qint64 saturated(__int128 value) {
    constexpr auto high = std::numeric_limits<qint64>::max();
    constexpr auto low = std::numeric_limits<qint64>::min();
    return value > high ? high : (value < low ? low : qint64(value));
}

// `ratePercent` % of `cents`, rounded to the nearest cent, halves away from zero. The rate is
// taken in millionths of a percent and the product formed in integers, so that a true half cent
// (1.15 % of 3000 cents is 34.5) is never turned into 34.4999… by binary fractions.
qint64 percentOf(qint64 cents, double ratePercent) {
    // A NaN or infinite rate gives no interest at all.
    if (!std::isfinite(ratePercent)) {
        return 0;
    }
    // Worked case: 1.15 % becomes 1 150 000 millionths. For 3000 cents the product is 3 450 000
    // 000. Dividing by 100 000 000 gives 34 with rest 50 000 000. Twice the rest equals the
    // divisor, so the result rounds to 35.
    const double micro = ratePercent * 1e6;
    // Below 9e18 the rounded millionths fit a long long, and cents times that value (under about
    // 8.3e37) fits an __int128.
    if (std::fabs(micro) < 9e18) {
        constexpr __int128 divisor = 100 * 1000000;
        const __int128 product = __int128(cents) * std::llround(micro);
        // Division truncates toward zero and the rest takes the product's sign. Comparing the
        // rest's magnitude and stepping by the product's sign rounds halves away from zero both
        // ways: -34.5 gives -35.
        __int128 quotient = product / divisor;
        const __int128 rest = product % divisor;
        if (2 * (rest < 0 ? -rest : rest) >= divisor) {
            quotient += product < 0 ? -1 : 1;
        }
        return saturated(quotient);
    }
    // Only for rates too large for the integer path. It rounds in long double, where std::round
    // also sends halves away from zero, and clamps near the qint64 limits before converting.
    const long double value = std::round(static_cast<long double>(cents) * ratePercent / 100.0L);
    return value >= 9.2e18L
               ? std::numeric_limits<qint64>::max()
               : (value <= -9.2e18L ? std::numeric_limits<qint64>::min() : qint64(value));
}

// Fixed notation with two decimals: 2 becomes "2.00". This text goes both into the option value
// and into its label.
QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

// Any unit other than "days" or "weeks" is worded as months. Only a count of exactly 1 is
// singular, so 0 reads plural.
QString unitWord(const QString& unit, qint64 count) {
    const bool one = count == 1;
    if (unit == QLatin1String("days")) {
        return one ? QStringLiteral("dia") : QStringLiteral("dias");
    }
    if (unit == QLatin1String("weeks")) {
        return one ? QStringLiteral("semana") : QStringLiteral("semanas");
    }
    return one ? QStringLiteral("mês") : QStringLiteral("meses");
}

// Days per unit: 1, 7, or 30 for months and any unknown unit.
qint64 unitDays(const QString& unit) {
    if (unit == QLatin1String("days")) {
        return 1;
    }
    return unit == QLatin1String("weeks") ? 7 : 30;
}

} // namespace

// Built once on first call; the list order is the drop-down order. "settlement" and
// "consolidation" are absent here but still have reason texts below.
const StageOptions& restructuringTypeOptions() {
    static const StageOptions options{
        {QStringLiteral("hardship"), QStringLiteral("Dificuldade temporária")},
        {QStringLiteral("term"), QStringLiteral("Ajuste de prazo")},
        {QStringLiteral("topup"), QStringLiteral("Adicionar mais capital")},
        {QStringLiteral("renewal"), QStringLiteral("Renovação (capitalização)")},
        {QStringLiteral("grace"), QStringLiteral("Período de carência")},
        {QStringLiteral("waiver"), QStringLiteral("Perdão de juros e mora")},
    };
    return options;
}

const StageOptions& paymentFrequencyOptions() {
    static const StageOptions options{
        {QStringLiteral("monthly"), QStringLiteral("Mensal")},
        {QStringLiteral("biweekly"), QStringLiteral("Quinzenal")},
        {QStringLiteral("weekly"), QStringLiteral("Semanal")},
        {QStringLiteral("single"), QStringLiteral("Pagamento único")},
    };
    return options;
}

// "hardship" and every unlisted type fall through to the last text.
QString restructuringReason(const QString& type) {
    if (type == QLatin1String("term")) {
        return QStringLiteral("Ajuste de prazo");
    }
    if (type == QLatin1String("topup")) {
        return QStringLiteral("Reforço de capital");
    }
    if (type == QLatin1String("renewal")) {
        return QStringLiteral("Renovação (capitalização)");
    }
    if (type == QLatin1String("grace")) {
        return QStringLiteral("Período de carência");
    }
    if (type == QLatin1String("waiver")) {
        return QStringLiteral("Perdão de juros e mora");
    }
    if (type == QLatin1String("settlement")) {
        return QStringLiteral("Acordo de liquidação");
    }
    if (type == QLatin1String("consolidation")) {
        return QStringLiteral("Consolidação de créditos");
    }
    return QStringLiteral("Dificuldade temporária");
}

// "hardship" and unknown types share the closing explanation.
QString restructuringHelp(const QString& type) {
    if (type == QLatin1String("term")) {
        return QStringLiteral(
            "Muda apenas o prazo e a frequência das prestações. O capital em dívida mantém-se e a "
            "taxa passa a ser a do escalão do novo prazo.");
    }
    if (type == QLatin1String("topup")) {
        return QStringLiteral(
            "Entrega mais dinheiro ao cliente. Novo capital = capital em dívida + capital "
            "adicional; os juros são recalculados para o novo prazo e o adicional sai da conta "
            "escolhida.");
    }
    if (type == QLatin1String("renewal")) {
        return QStringLiteral(
            "O cliente pagou só uma parte (por exemplo, só os juros) e o resto passa a ser o novo "
            "capital do período seguinte: novo capital = capital em dívida + juros por pagar, com "
            "juros novos à taxa do novo prazo. Registe primeiro o pagamento em Reembolsos.");
    }
    if (type == QLatin1String("grace")) {
        return QStringLiteral("O cliente fica alguns dias sem pagar. Terminada a carência, paga o "
                              "capital em dívida no prazo escolhido.");
    }
    if (type == QLatin1String("waiver")) {
        return QStringLiteral(
            "Os juros e a mora deixam de ser cobrados. O cliente paga apenas o capital em dívida "
            "no prazo escolhido. Exige justificação.");
    }
    return QStringLiteral(
        "O cliente não consegue pagar como combinado. Pode alargar o prazo e, se necessário, dar "
        "alguns dias de carência. O capital em dívida mantém-se e os juros já vencidos continuam "
        "devidos na primeira prestação, sem gerar novos juros.");
}

// The fallback list serves "hardship" and any unknown type. "topup" is the only list without
// "frequency", and only "topup" asks for "extraCapital" and "account".
QStringList restructuringFieldsFor(const QString& type) {
    if (type == QLatin1String("term") || type == QLatin1String("waiver") ||
        type == QLatin1String("renewal")) {
        return {QStringLiteral("capital"), QStringLiteral("term"), QStringLiteral("frequency"),
                QStringLiteral("justification")};
    }
    if (type == QLatin1String("topup")) {
        return {QStringLiteral("capital"),   QStringLiteral("extraCapital"),
                QStringLiteral("account"),   QStringLiteral("term"),
                QStringLiteral("graceDays"), QStringLiteral("justification")};
    }
    if (type == QLatin1String("grace")) {
        return {QStringLiteral("capital"), QStringLiteral("graceDays"), QStringLiteral("term"),
                QStringLiteral("frequency"), QStringLiteral("justification")};
    }
    return {QStringLiteral("capital"), QStringLiteral("term"), QStringLiteral("graceDays"),
            QStringLiteral("frequency"), QStringLiteral("justification")};
}

// The first rule matching both type and key wins. A pair without a rule keeps the caller's
// caption.
QString restructuringFieldLabel(const QString& type, const QString& key, const QString& label) {
    struct Rule {
        const char* type;
        const char* key;
        const char* label;
    };
    static const Rule rules[] = {
        {"grace", "term", "Prazo para pagar depois da carência"},
        {"grace", "graceDays", "Dias sem pagar (carência)"},
        {"waiver", "term", "Prazo para pagar o capital"},
        {"waiver", "justification", "Motivo do perdão e quem o autorizou"},
        {"topup", "term", "Prazo do novo capital"},
        {"topup", "graceDays", "Dias até à primeira prestação (opcional)"},
        {"renewal", "term", "Prazo do novo período"},
        {"hardship", "graceDays", "Dias sem pagar (opcional)"},
    };
    for (const Rule& rule : rules) {
        if (type == QLatin1String(rule.type) && key == QLatin1String(rule.key)) {
            return QString::fromUtf8(rule.label);
        }
    }
    return label;
}

// Exactly three type and key pairs are mandatory. Any other combination, including unknown types,
// is optional here.
bool restructuringFieldRequired(const QString& type, const QString& key) {
    return (type == QLatin1String("grace") && key == QLatin1String("graceDays")) ||
           (type == QLatin1String("topup") && key == QLatin1String("extraCapital")) ||
           (type == QLatin1String("waiver") && key == QLatin1String("justification"));
}

// Basis points over 100 give percent: 2400 gives 24. Unless "rate_period" is "monthly", that is
// taken as yearly and divided by 12, giving 2. A missing rate gives 0.
double productMonthlyRate(const Json& product) {
    const double percent = decimalNumberOf(member(product, "annual_rate_bps")).value_or(0.0) / 100;
    return textForm(member(product, "rate_period")) == QLatin1String("monthly") ? percent
                                                                                : percent / 12;
}

StageOptions restructuringTermOptions(const QList<Json>& products) {
    StageOptions options;
    for (const Json& product : products) {
        // Without a "term_unit", terms are counted in months.
        const QString unit = readText(product, "term_unit", QStringLiteral("months"));
        const qint64 factor = unitDays(unit);
        const QString name = readText(product, "name", QStringLiteral("Produto"));
        const Json tierList = readList(product, "rate_tiers");
        // Pointers into `tierList`, which outlives them within this iteration. Entries that are
        // not objects are dropped, and a list of only such entries counts as no tiers.
        QList<const Json*> tiers;
        for (const Json& tier : tierList) {
            if (tier.is_object()) {
                tiers.append(&tier);
            }
        }
        // Without tiers, the term is "max_term_days". If that is missing or below 1, it is
        // "max_months" times 30, with one month (30 days) by default. A product whose months
        // overflow that product is left out.
        if (tiers.isEmpty()) {
            qint64 days = wholeNumberOf(member(product, "max_term_days")).value_or(0);
            if (days < 1) {
                const qint64 months = wholeNumberOf(member(product, "max_months")).value_or(1);
                if (__builtin_mul_overflow(months, qint64(30), &days)) {
                    continue;
                }
            }
            const QString rate = twoDecimals(productMonthlyRate(product));
            // Whole units in the term, kept between 1 and 10950. With 12 months the value is
            // "360:2.00:months:12" for a 2 % product. With 45 days in months the count is 1.
            const qint64 count = std::clamp(floorDiv(days, factor), qint64(1), qint64(10950));
            // One multi-argument arg() each: a "%1" inside a product name stays as it is.
            setStageOption(options,
                           QStringLiteral("%1:%2:%3:%4")
                               .arg(QString::number(days), rate, unit, QString::number(count)),
                           QStringLiteral("%1 · %2 %3 — %4% ao mês")
                               .arg(name, QString::number(count), unitWord(unit, count), rate));
            continue;
        }
        for (const Json* tier : tiers) {
            // A tier's "upTo" is counted in the product's unit: 8 weeks give 56 days. A tier below
            // 1, or one whose days overflow, is skipped.
            const qint64 upTo = wholeNumberOf(member(*tier, "upTo")).value_or(0);
            qint64 days = 0;
            if (upTo < 1 || __builtin_mul_overflow(upTo, factor, &days)) {
                continue;
            }
            // The tier rate is read as text, trimmed, and divided by 100. The label calls it a
            // rate for the whole period, not per month as for products without tiers. An
            // unreadable rate shows as "0.00".
            const QString rate = twoDecimals(
                decimalNumber(textForm(member(*tier, "rateBps")).trimmed()).value_or(0.0) / 100);
            setStageOption(options,
                           QStringLiteral("%1:%2:%3:%4")
                               .arg(QString::number(days), rate, unit, QString::number(upTo)),
                           QStringLiteral("%1 · até %2 %3 — %4% no período")
                               .arg(name, QString::number(upTo), unitWord(unit, upTo), rate));
        }
    }
    return options;
}

Json ScheduleRow::toJson() const {
    // Member by member: a braced initialiser would copy every value once more.
    Json json = Json::object();
    json["number"] = number;
    // Written through `dateOnly` as a date string.
    json["dueDate"] = ss(dateOnly(dueDate));
    json["principalCents"] = principalCents;
    json["interestCents"] = interestCents;
    return json;
}

// Worked case, 45 days: "weekly" gives 7, "biweekly" 4, and monthly or any unknown frequency 2. A
// term of 0 or less still gives 1 after the clamp.
int restructuringPeriods(qint64 termDays, const QString& frequency) {
    qint64 periods = 0;
    if (frequency == QLatin1String("single")) {
        periods = 1;
    } else if (frequency == QLatin1String("weekly")) {
        periods = ceilDiv(termDays, 7);
    } else if (frequency == QLatin1String("biweekly")) {
        periods = ceilDiv(termDays, 14);
    } else {
        periods = ceilDiv(termDays, 30);
    }
    return int(std::clamp(periods, qint64(1), qint64(360)));
}

QList<ScheduleRow> restructuredSchedule(const QString& frequency, qint64 graceDays, int periods,
                                        qint64 capitalCents, qint64 termDays, QDate start,
                                        double ratePercent) {
    // A periods value of 0 or less is treated as one instalment, so the division below never
    // divides by zero.
    const int n = std::max(periods, 1);
    // Worked case: 1000 cents over 3 gives share 333 and remainder 1, so the instalments are 334,
    // 333 and 333 and sum back to the capital.
    const qint64 share = floorDiv(capitalCents, n);
    const qint64 remainder = capitalCents - share * n;
    // Every due date counts from the day the grace ends, not from `start`.
    const QDate base = start.addDays(graceDays);
    const bool single = frequency == QLatin1String("single");
    const bool weekly = frequency == QLatin1String("weekly");
    const bool biweekly = frequency == QLatin1String("biweekly");

    QList<ScheduleRow> rows;
    rows.reserve(n);
    qint64 balance = capitalCents;
    for (int i = 1; i <= n; ++i) {
        ScheduleRow row;
        row.number = i;
        row.principalCents = i <= remainder ? share + 1 : share;
        // Interest is charged on the balance before this instalment's principal is taken off. With
        // 1000 cents at 2 % over 3, the interest is 20, then 13 (on 666) and 7 (on 333).
        row.interestCents = percentOf(balance, ratePercent);
        balance -= row.principalCents;
        if (single) {
            // The single date depends on `termDays`, not on the instalment number.
            row.dueDate = base.addDays(termDays);
        } else if (weekly) {
            // The first weekly instalment falls a full week after the grace ends, not on that day;
            // fortnightly ones likewise.
            row.dueDate = base.addDays(7 * qint64(i));
        } else if (biweekly) {
            row.dueDate = base.addDays(14 * qint64(i));
        } else {
            row.dueDate = monthlyDueDate(base, i);
        }
        rows.append(row);
    }
    return rows;
}
