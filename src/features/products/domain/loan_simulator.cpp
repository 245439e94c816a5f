/*
 * Computes on the device what a loan would cost under one product, with no state kept between
 * calls. SimulationProduct::fromJson reads a product row into fixed fields with defaults.
 * LoanSimulator::simulate then picks a path: no product or a zero amount gives an empty result; a
 * product with rate tiers goes through tiered(); any other product clamps the term to its month
 * bounds, turns it into payment periods and builds a flat or a declining-balance schedule. Every
 * row takes its due date from the product's payment frequency. Totals are summed from the rows,
 * and fees, as percentages of the amount, are added once on top.
 */
#include "features/products/domain/loan_simulator.h"

#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/instalment_dates.h"

#include <algorithm>
#include <cmath>

namespace {

// Upper bound on the payments of one plan; the schedules reserve and loop at most this many rows.
constexpr int kMaxPeriods = 10000;

// A typed term as a whole number, halves away from zero; bounded first, so that an absurd term
// cannot overflow (every use clamps it to far less anyway).
qint64 wholeTerm(double term) {
    // NaN and infinities have no whole value, so they read as 0.
    if (!std::isfinite(term)) {
        return 0;
    }
    // The clamp keeps llround inside qint64; 2.5 gives 3 and -2.5 gives -3.
    return std::llround(std::clamp(term, -1e9, 1e9));
}

// The percentage of the first fee whose lower-cased label holds one of `words`; 0 when none does.
double feePercent(const Json& fees, std::initializer_list<const char*> words) {
    if (!fees.is_array()) {
        return 0;
    }
    for (const Json& fee : fees) {
        if (!fee.is_object()) {
            continue;
        }
        const Json& name = member(fee, "name");
        // The label comes from "name", or from "type" only when "name" is null or absent. Matching
        // is by substring on the lower-cased label, so "Taxa de Abertura" matches "abertura".
        const QString label = textForm(name.is_null() ? member(fee, "type") : name).toLower();
        const bool matches = std::any_of(words.begin(), words.end(), [&](const char* word) {
            return label.contains(QString::fromUtf8(word));
        });
        if (!matches) {
            continue;
        }
        // The first key present, in this order, gives the percentage; an unreadable value there
        // gives 0.
        for (const char* key : {"percentage", "rate_percent", "rate"}) {
            const Json& value = member(fee, key);
            if (!value.is_null()) {
                return decimalNumberOf(value).value_or(0);
            }
        }
        // A matching fee with none of the keys ends the search at 0, and later fees are not tried.
        return 0;
    }
    return 0;
}

// Charged once on the amount, not per period: opening 2 and insurance 1 on 10,000 give 200 + 100 =
// 300.
double feesOf(const SimulationProduct& product, double amount) {
    return product.openingFeePercent * amount / 100 + product.insurancePercent * amount / 100;
}

// Payment is principal plus interest; balance is what remains after this payment.
SimulationInstallment row(int number, QDate due, double principal, double interest,
                          double balance) {
    return {number, due, principal + interest, principal, interest, balance};
}

} // namespace

SimulationProduct SimulationProduct::fromJson(const Json& row) {
    SimulationProduct product;
    product.id = readText(row, "id");
    product.name = readText(row, "name", QStringLiteral("Produto"));
    product.code = readText(row, "code");
    // A product is inactive only when "active" is the boolean false or "status" is "inactive";
    // with both missing it reads as active.
    const Json& active = member(row, "active");
    product.active = !(active.is_boolean() && !active.get<bool>()) &&
                     readText(row, "status", QStringLiteral("active")) != QLatin1String("inactive");
    // A missing rate reads as 0 bps, so the product simulates with no interest.
    product.annualRateBps = wholeNumberOf(member(row, "annual_rate_bps")).value_or(0);
    product.ratePeriod = readText(row, "rate_period", QStringLiteral("annual"));
    product.interestMethod = readText(row, "interest_method", QStringLiteral("declining_balance"));
    product.paymentFrequency = readText(row, "payment_frequency", QStringLiteral("monthly"));
    product.minMonths = wholeNumberOf(member(row, "min_months")).value_or(1);
    product.maxMonths = wholeNumberOf(member(row, "max_months")).value_or(1);
    // Term unit, day bounds and tiers are read through CreditProduct; the other fields come
    // straight from the row.
    const CreditProduct record(row);
    product.termUnit = record.termUnit();
    product.minTermDays = record.minTermDays();
    product.maxTermDays = record.maxTermDays();
    product.rateTiers = record.rateTiers();
    const Json& fees = member(row, "fees");
    product.openingFeePercent = feePercent(fees, {"abertura", "origination", "admin"});
    product.insurancePercent = feePercent(fees, {"seguro", "insurance"});
    return product;
}

// The basis points become a fraction, then are scaled to the payment period. With 1200 bps, an
// annual rate and monthly payments, this gives 0.12 / 12 = 0.01. With a monthly rate and weekly
// payments, it gives 0.12 × 12 / 52 ≈ 0.0277.
double SimulationProduct::periodRate() const {
    const double r = double(annualRateBps) / 10000.0;
    const QString& f = paymentFrequency;
    if (ratePeriod == QLatin1String("monthly")) {
        if (f == QLatin1String("weekly")) {
            return r * 12 / 52;
        }
        if (f == QLatin1String("biweekly")) {
            return r * 12 / 26;
        }
        if (f == QLatin1String("quarterly")) {
            return r * 3;
        }
        return r;
    }
    if (f == QLatin1String("weekly")) {
        return r / 52;
    }
    if (f == QLatin1String("biweekly")) {
        return r / 26;
    }
    if (f == QLatin1String("quarterly")) {
        return r / 4;
    }
    return r / 12;
}

// Weekly: 12 months give round(52) = 52 payments and 5 months give round(21.67) = 22. Quarterly: 4
// months give ceil(1.33) = 2. The clamp makes a zero or negative term one payment.
int SimulationProduct::periodsForMonths(qint64 months) const {
    const double m = double(months);
    double periods = m;
    if (paymentFrequency == QLatin1String("weekly")) {
        periods = std::round(m * 52 / 12);
    } else if (paymentFrequency == QLatin1String("biweekly")) {
        periods = std::round(m * 26 / 12);
    } else if (paymentFrequency == QLatin1String("quarterly")) {
        periods = std::ceil(m / 3);
    }
    return int(std::clamp(periods, 1.0, double(kMaxPeriods)));
}

QDate SimulationProduct::dueDate(const QDateTime& start, int index) const {
    // Only the date of the start is used; its time of day is dropped.
    const QDate from = start.date();
    if (paymentFrequency == QLatin1String("weekly")) {
        return from.addDays(7 * qint64(index));
    }
    if (paymentFrequency == QLatin1String("biweekly")) {
        return from.addDays(14 * qint64(index));
    }
    if (paymentFrequency == QLatin1String("quarterly")) {
        return monthlyDueDate(from, 3 * qint64(index));
    }
    return monthlyDueDate(from, index);
}

// In weeks, both bounds come from the day counts divided by seven; any unit other than days and
// weeks uses the month bounds.
qint64 SimulationProduct::minTerm() const {
    if (termUnit == QLatin1String("weeks")) {
        return ceilDiv(minTermDays, 7);
    }
    if (termUnit == QLatin1String("days")) {
        return minTermDays;
    }
    return minMonths;
}

qint64 SimulationProduct::maxTerm() const {
    if (termUnit == QLatin1String("weeks")) {
        return floorDiv(maxTermDays, 7);
    }
    if (termUnit == QLatin1String("days")) {
        return maxTermDays;
    }
    return maxMonths;
}

QString SimulationProduct::methodLabel() const {
    return interestMethod == QLatin1String("flat") ? QStringLiteral("Juro flat")
                                                   : QStringLiteral("Saldo decrescente");
}

QString SimulationProduct::unitWord() const {
    if (termUnit == QLatin1String("days")) {
        return QStringLiteral("dias");
    }
    if (termUnit == QLatin1String("weeks")) {
        return QStringLiteral("semanas");
    }
    return QStringLiteral("meses");
}

// No installments, and zero periods, interest and fees.
LoanSimulation LoanSimulation::empty(double amount) {
    LoanSimulation result;
    result.amount = amount;
    result.totalCost = amount;
    return result;
}

LoanSimulator::LoanSimulator(std::optional<SimulationProduct> product, double amount, double term,
                             QDateTime startDate)
    : m_product(std::move(product)), m_amount(amount), m_term(term),
      m_startDate(std::move(startDate)) {}

LoanSimulation LoanSimulator::simulate() const {
    // NaN and negative amounts read as 0, which then gives the empty result.
    const double amount = std::isnan(m_amount) ? 0.0 : std::max(0.0, m_amount);
    if (!m_product || amount == 0) {
        return LoanSimulation::empty(amount);
    }
    const SimulationProduct& product = *m_product;
    // The tiered path ignores minMonths and maxMonths; the tier table bounds the term instead.
    if (product.tiered()) {
        return tiered(product, amount);
    }
    // A product whose minimum exceeds its maximum simulates its minimum.
    const qint64 months = std::clamp(wholeTerm(m_term), product.minMonths,
                                     std::max(product.minMonths, product.maxMonths));
    // With bounds 6 to 24 months, a term of 36 clamps to 24, which gives 24 monthly payments.
    const int n = product.periodsForMonths(months);

    LoanSimulation result;
    result.amount = amount;
    result.installments = product.interestMethod == QLatin1String("flat")
                              ? flatSchedule(product, n, amount)
                              : decliningSchedule(product, n, amount);
    // The paid total is summed from the rows, not taken as installment × periods, because the last
    // row can differ from the others.
    double paid = 0;
    for (const SimulationInstallment& row : std::as_const(result.installments)) {
        paid += row.payment;
    }
    // The first row's payment is shown as the instalment.
    result.installment =
        result.installments.isEmpty() ? 0.0 : result.installments.constFirst().payment;
    // The clamp keeps floating-point drift from showing as negative interest.
    result.totalInterest = std::max(0.0, paid - amount);
    result.fees = feesOf(product, amount);
    result.totalCost = paid + result.fees;
    result.periods = n;
    return result;
}

// Flat interest is charged on the original amount every period. With 12,000 at 0.01 over 12
// periods, each row is 1,000 principal plus 120 interest, so 13,440 is paid in all. The last row
// takes whatever balance is left. In the periods == 0 guard, periodsForMonths never returns 0
// itself.
QList<SimulationInstallment> LoanSimulator::flatSchedule(const SimulationProduct& product,
                                                         int periods, double amount) const {
    QList<SimulationInstallment> rows;
    rows.reserve(periods);
    const double interest = product.periodRate() * amount;
    const double regular = periods == 0 ? 0.0 : amount / periods;
    double balance = amount;
    for (int i = 1; i <= periods; ++i) {
        const double principal = i == periods ? balance : regular;
        balance = std::max(0.0, balance - principal);
        rows.append(row(i, product.dueDate(m_startDate, i), principal, interest, balance));
    }
    return rows;
}

QList<SimulationInstallment> LoanSimulator::decliningSchedule(const SimulationProduct& product,
                                                              int periods, double amount) const {
    QList<SimulationInstallment> rows;
    rows.reserve(periods);
    const double r = product.periodRate();
    // The level payment is A·r / (1 − (1 + r)^−n), or equal principal when the rate is 0. With
    // 1,000 at 0.01 over 2 periods it is 507.51: row 1 is 10 interest and 497.51 principal; row 2
    // is 5.02 interest and 502.49 principal.
    const double level =
        r != 0 ? amount * r / (1 - std::pow(1 + r, -double(periods))) : amount / periods;
    double balance = amount;
    for (int i = 1; i <= periods; ++i) {
        const double interest = r * balance;
        const double principal =
            i == periods ? balance : std::clamp(level - interest, 0.0, std::max(0.0, balance));
        balance = std::max(0.0, balance - principal);
        rows.append(row(i, product.dueDate(m_startDate, i), principal, interest, balance));
    }
    return rows;
}

LoanSimulation LoanSimulator::tiered(const SimulationProduct& product, double amount) const {
    // The term is in the product's unit; below 1, or with no tier for it, the result is empty.
    const qint64 t = wholeTerm(m_term);
    const std::optional<RateTier> tier =
        t >= 1 ? rateTierFor(product.rateTiers, t) : std::optional<RateTier>();
    if (!tier) {
        return LoanSimulation::empty(amount);
    }
    const bool days = product.termUnit == QLatin1String("days");
    const bool weeks = product.termUnit == QLatin1String("weeks");
    // Day and week products make one payment at the end of the term; month products spread the
    // tier's interest evenly over periodsForMonths(t) payments.
    const int count = days || weeks ? 1 : product.periodsForMonths(t);

    LoanSimulation result;
    result.amount = amount;
    // The tier rate applies once to the whole amount: 1500 bps on 10,000 gives 1,500. Over 3
    // monthly payments, that is 500 interest and 3,333.33 principal per row.
    result.totalInterest = double(tier->rateBps) * amount / 10000;
    const double interest = result.totalInterest / count;
    const double regular = amount / count;
    double balance = amount;
    result.installments.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const double principal = i == count ? balance : regular;
        balance = std::max(0.0, balance - principal);
        const QDate due = days    ? m_startDate.date().addDays(t)
                          : weeks ? m_startDate.date().addDays(7 * t)
                                  : product.dueDate(m_startDate, i);
        result.installments.append(row(i, due, principal, interest, balance));
    }
    // The count is at least 1, so a first row exists.
    result.installment = result.installments.constFirst().payment;
    result.fees = feesOf(product, amount);
    result.totalCost = amount + result.totalInterest + result.fees;
    result.periods = count;
    return result;
}
