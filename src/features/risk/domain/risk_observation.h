#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// One risk score row of "/risk-scores" as the risk centre reads it: its delay band, priority and
// suggested next step. A view over the row, which it does not copy.
class RiskObservation {
public:
    explicit RiskObservation(const Json& row) : m_row(&row) {}

    const Json& row() const { return *m_row; }

    // The member's text as a whole non-negative decimal number; none for anything else (12.0,
    // -3, "", a missing member).
    std::optional<qint64> number(std::string_view key) const;
    std::optional<qint64> daysPastDue() const { return number("days_past_due"); }
    std::optional<qint64> balanceCents() const { return number("balance_cents"); }

    QString band() const;
    bool restructured() const;
    bool isPriority() const;
    QString recommendedAction() const;
    // The codes a person reads for the client and the contract; empty when the row has none
    // (an identifier is not a code).
    QString clientCode() const;
    QString loanCode() const;
    // Over the client's name, identifier and code and the contract's identifier and code. The
    // query comes trimmed and lower-cased; the empty query matches every row.
    bool matches(const QString& query) const;

    // The band filter's and the distribution's order.
    static const QStringList& bands();
    static QString allBands() { return QStringLiteral("Todas"); }
    static QString noInformation() { return QStringLiteral("Sem informação"); }

private:
    const Json* m_row;
};
