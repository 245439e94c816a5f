#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QString>

#include <optional>

// One loan of the portfolio screen.
struct PortfolioLoan {
    QString id;
    // The display code, never an internal identifier.
    QString code;
    QString clientName;
    // "Liquidado", "Em atraso" or "Activo".
    QString stateLabel;
    // Nothing when the back end sent a figure that cannot be read (shown "—").
    std::optional<qint64> principalCents = 0;
    std::optional<qint64> balanceCents = 0;

    static QString settled() { return QStringLiteral("Liquidado"); }
    static QString overdue() { return QStringLiteral("Em atraso"); }
    static QString active() { return QStringLiteral("Activo"); }
    // The status filter that keeps every loan.
    static QString allStates() { return QStringLiteral("Todos"); }

    static PortfolioLoan fromJson(const Json& row);

    bool operator==(const PortfolioLoan&) const = default;
};

// The four portfolio figures, over every loan loaded.
struct PortfolioFigures {
    // Nothing when a loan's figure is unreadable or the sum leaves the 64-bit range.
    std::optional<qint64> principalCents = 0;
    std::optional<qint64> balanceCents = 0;
    // Overdue loans per hundred loans not settled; 0 without such loans.
    double overdueRate = 0.0;
    int activeCount = 0;

    // "33.3%": one decimal and a point.
    QString overdueRateText() const;
    // At least two digits: "02".
    QString activeCountText() const;
};
PortfolioFigures portfolioFigures(const QList<PortfolioLoan>& loans);

// The status filter ("Todos" or a state label) and the search: the lower-cased "<client> <code>"
// contains the lower-cased search text as typed (not trimmed).
bool portfolioMatches(const PortfolioLoan& loan, const QString& search, const QString& state);
// What that search compares, made once per load: the lower-cased "<client> <code>".
QString portfolioSearchText(const PortfolioLoan& loan);
