#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

#include <optional>

// The back end's portfolio figures of the institution's currency, in cents, from "/dashboard".
// Amounts in other currencies are never added to them: they are only counted.
struct PortfolioSummary {
    // Nothing when a sum leaves the 64-bit range (shown "—", never a wrapped amount).
    std::optional<qint64> outstanding = 0;
    std::optional<qint64> par30 = 0;
    std::optional<qint64> par90 = 0;
    // Entries of "currencies" in a currency other than the institution's.
    int otherCurrencies = 0;

    bool operator==(const PortfolioSummary&) const = default;
};

// The risk centre's indicators over the loaded risk score rows (all of them, before any filter)
// and the portfolio summary when one arrived. Only amounts of the institution's currency are
// summed; a row or summary entry that names another currency is counted apart.
class PortfolioRisk {
public:
    PortfolioRisk(const QList<Json>& rows, std::optional<PortfolioSummary> summary,
                  QString currency = institutionCurrency());

    // The summary of a "/dashboard" reply; none when its "currencies" is not a list.
    static std::optional<PortfolioSummary> summaryFrom(const Json& dashboard,
                                                       const QString& currency);
    // The institution's currency as a code ("MZN" for the metical, however the settings name it).
    static QString institutionCurrency();
    // Whether a row or entry is in the currency: one that names none is.
    static bool inCurrency(const Json& record, const QString& currency);

    // Rows of the band ("Todas": every band), priority ones only when asked, matching the query
    // (trimmed and lower-cased); by days past due, highest first, rows without days last.
    QList<Json> filtered(const QString& band, bool priorityOnly, const QString& query) const;

    QString outstandingLabel() const;
    QString par30() const;
    QString par90() const;
    int priorityCount() const;
    // The rows of each band of `RiskObservation::bands()`, in that order.
    QList<int> bandCounts() const;
    // Rows and summary entries left out of the sums because of their currency; empty when none.
    QString otherCurrenciesNote() const;

    // "25,0%": part × 100 / whole with one decimal and a comma.
    static QString percent(qint64 part, qint64 whole);

private:
    QString summaryPar(const std::optional<qint64>& value) const;
    QString parFromRows(int days) const;
    bool balancesKnown() const;
    // Nothing when the sum leaves the 64-bit range.
    std::optional<qint64> total() const;

    const QList<Json>& m_rows;
    std::optional<PortfolioSummary> m_summary;
    QString m_currency;
    // The rows in the institution's currency, which the figures sum.
    QList<const Json*> m_summed;
};
