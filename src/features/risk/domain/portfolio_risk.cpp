/*
 * Computes the portfolio-at-risk figures for one currency from the observation rows and an
 * optional dashboard summary. The constructor keeps pointers to the rows whose currency matches or
 * is blank in m_summed; those pointers refer into m_rows, which is therefore never changed
 * afterwards. When a summary is present, its outstanding and PAR figures replace the ones computed
 * from rows; otherwise balances and delays are summed from m_summed, and a dash is shown when any
 * of them is unknown. Filtering, the priority count and the band counts look at all rows, whatever
 * their currency.
 */
#include "features/risk/domain/portfolio_risk.h"

#include "core/domain/figures.h"
#include "core/domain/money.h"
#include "data/localization/app_locale.h"
#include "features/risk/domain/risk_observation.h"

#include <algorithm>

namespace {

const QString kDash = QStringLiteral("—");

// The metical goes by several names in settings and records.
QString currencyKey(const QString& code) {
    // " mtn " and "MT" both become "MZN"; other codes are only trimmed and upper-cased, and an
    // empty code stays empty, which inCurrency treats as matching.
    const QString upper = code.trimmed().toUpper();
    if (upper == QLatin1String("MT") || upper == QLatin1String("MTN")) {
        return QStringLiteral("MZN");
    }
    return upper;
}

qint64 wholeOf(const Json& entry, std::string_view key) {
    const Json& value = member(entry, key);
    // Unlike the risk rows' reading, the text must be a plain integer: a null counts as "0", while
    // "12.5" or " 7" give 0.
    const QString text = value.is_null() ? QStringLiteral("0") : textForm(value);
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? number : 0;
}

} // namespace

PortfolioRisk::PortfolioRisk(const QList<Json>& rows, std::optional<PortfolioSummary> summary,
                             QString currency)
    : m_rows(rows), m_summary(std::move(summary)), m_currency(currencyKey(currency)) {
    // Pointers into m_rows; every row with a matching or blank currency is summed.
    for (const Json& row : m_rows) {
        if (inCurrency(row, m_currency)) {
            m_summed.append(&row);
        }
    }
}

QString PortfolioRisk::institutionCurrency() {
    return currencyKey(currencyCode().value());
}

bool PortfolioRisk::inCurrency(const Json& record, const QString& currency) {
    const QString code = currencyKey(textForm(member(record, "currency")));
    // A record without a currency counts as being in any currency.
    return code.isEmpty() || code == currencyKey(currency);
}

std::optional<PortfolioSummary> PortfolioRisk::summaryFrom(const Json& dashboard,
                                                           const QString& currency) {
    const Json& currencies = member(dashboard, "currencies");
    // A missing "currencies" gives no summary; entries that are not objects are skipped and are
    // not counted as other currencies.
    if (!currencies.is_array()) {
        return std::nullopt;
    }
    PortfolioSummary summary;
    for (const Json& entry : currencies) {
        if (!entry.is_object()) {
            continue;
        }
        if (!inCurrency(entry, currency)) {
            ++summary.otherCurrencies;
            continue;
        }
        summary.outstanding = checkedAdd(summary.outstanding, wholeOf(entry, "outstandingCents"));
        summary.par30 = checkedAdd(summary.par30, wholeOf(entry, "par30Cents"));
        summary.par90 = checkedAdd(summary.par90, wholeOf(entry, "par90Cents"));
    }
    return summary;
}

QList<Json> PortfolioRisk::filtered(const QString& band, bool priorityOnly,
                                    const QString& query) const {
    // Unknown days past due are stored as -1, so after the descending sort those rows come last;
    // the sort is not stable, so rows with equal days have no fixed order among themselves.
    QList<std::pair<qint64, const Json*>> kept;
    for (const Json& row : m_rows) {
        const RiskObservation observation(row);
        if (band != RiskObservation::allBands() && observation.band() != band) {
            continue;
        }
        if (priorityOnly && !observation.isPriority()) {
            continue;
        }
        if (!observation.matches(query)) {
            continue;
        }
        kept.append({observation.daysPastDue().value_or(-1), &row});
    }
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<Json> result;
    result.reserve(kept.size());
    for (const auto& entry : kept) {
        result.append(*entry.second);
    }
    return result;
}

QString PortfolioRisk::percent(qint64 part, qint64 whole) {
    // In floating point: part × 100 may leave the 64-bit range.
    const double share = double(part) * 100.0 / double(whole);
    return QString::number(share, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QLatin1Char('%');
}

bool PortfolioRisk::balancesKnown() const {
    // An empty m_summed gives false, so with no rows in the currency the outstanding label is a
    // dash.
    return !m_summed.isEmpty() &&
           std::all_of(m_summed.begin(), m_summed.end(), [](const Json* row) {
               return RiskObservation(*row).balanceCents().has_value();
           });
}

std::optional<qint64> PortfolioRisk::total() const {
    // Unknown balances add 0 here; callers rely on balancesKnown when that matters.
    std::optional<qint64> sum = 0;
    for (const Json* row : m_summed) {
        sum = checkedAdd(sum, RiskObservation(*row).balanceCents().value_or(0));
    }
    return sum;
}

QString PortfolioRisk::outstandingLabel() const {
    // The summary takes precedence over the rows whenever one is present.
    if (m_summary) {
        return moneyFigure(m_summary->outstanding);
    }
    return balancesKnown() ? moneyFigure(total()) : kDash;
}

QString PortfolioRisk::summaryPar(const std::optional<qint64>& value) const {
    // Called only when m_summary is set. A zero outstanding reads "0,0%"; a missing outstanding or
    // a missing PAR value reads as a dash.
    const std::optional<qint64>& whole = m_summary->outstanding;
    if (whole == 0) {
        return QStringLiteral("0,0%");
    }
    return whole && value ? percent(*value, *whole) : kDash;
}

QString PortfolioRisk::parFromRows(int days) const {
    if (!balancesKnown()) {
        return kDash;
    }
    // Every summed row must know both its balance and its days past due, else the figure is a
    // dash.
    const bool delaysKnown = std::all_of(m_summed.begin(), m_summed.end(), [](const Json* row) {
        return RiskObservation(*row).daysPastDue().has_value();
    });
    const std::optional<qint64> whole = total();
    if (!delaysKnown || !whole || *whole == 0) {
        return kDash;
    }
    std::optional<qint64> atRisk = 0;
    for (const Json* row : m_summed) {
        const RiskObservation observation(*row);
        // The dereferences hold because both checks above passed. A row counts only when its days
        // exceed the threshold: at 30 days it is outside PAR30 and at 31 days it is inside;
        // balances of 800 at 40 days and 200 at 10 days give "80,0%".
        if (*observation.daysPastDue() > days) {
            atRisk = checkedAdd(atRisk, *observation.balanceCents());
        }
    }
    return atRisk ? percent(*atRisk, *whole) : kDash;
}

QString PortfolioRisk::par30() const {
    return m_summary ? summaryPar(m_summary->par30) : parFromRows(30);
}

QString PortfolioRisk::par90() const {
    return m_summary ? summaryPar(m_summary->par90) : parFromRows(90);
}

int PortfolioRisk::priorityCount() const {
    // Counted over all rows, whatever their currency.
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [](const Json& row) { return RiskObservation(row).isPriority(); }));
}

QList<int> PortfolioRisk::bandCounts() const {
    const QStringList& bands = RiskObservation::bands();
    QList<int> counts(bands.size(), 0);
    for (const Json& row : m_rows) {
        // A band missing from RiskObservation::bands() is not counted anywhere.
        const qsizetype at = bands.indexOf(RiskObservation(row).band());
        if (at >= 0) {
            ++counts[at];
        }
    }
    return counts;
}

QString PortfolioRisk::otherCurrenciesNote() const {
    // The summary's figures replace the rows' when there is one, so only its entries count then.
    const qsizetype others =
        m_summary ? m_summary->otherCurrencies : m_rows.size() - m_summed.size();
    // No other currencies gives an empty note.
    if (others == 0) {
        return {};
    }
    return QStringLiteral("Valores noutras moedas não somados (%1): os totais são em %2.")
        .arg(others)
        .arg(m_currency);
}
