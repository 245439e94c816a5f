/*
 * Reads loan rows from the back end into PortfolioLoan values and derives the portfolio screen's
 * figures, filter and search text from them. fromJson maps the back end's status onto one of three
 * display labels, and every later step compares against those labels, not the raw status.
 * portfolioFigures sums the optional cent figures through checkedAdd and counts the loans not
 * settled and the overdue ones. portfolioMatches applies the state filter before the search, and
 * the search compares against portfolioSearchText.
 */
#include "features/loan_book/domain/portfolio_loan.h"

#include "core/domain/figures.h"
#include "core/domain/money.h"
#include "core/domain/record_code.h"

PortfolioLoan PortfolioLoan::fromJson(const Json& row) {
    PortfolioLoan loan;
    loan.id = textForm(member(row, "id"));
    loan.code = recordCode(row);
    const Json& client = member(row, "client_name");
    // A null client name shows as "Cliente"; any other value goes through textForm.
    loan.clientName = client.is_null() ? QStringLiteral("Cliente") : textForm(client);
    const QString status = textForm(member(row, "status"));
    // "settled" and "paid" both become the settled label, "overdue" becomes the overdue one, and
    // any other status text counts as active.
    loan.stateLabel = status == QLatin1String("settled") || status == QLatin1String("paid")
                          ? settled()
                      : status == QLatin1String("overdue") ? overdue()
                                                           : active();
    loan.principalCents = figureIn(member(row, "principal_cents"));
    loan.balanceCents = figureIn(member(row, "balance_cents"));
    return loan;
}

QString PortfolioFigures::overdueRateText() const {
    return QString::number(overdueRate, 'f', 1) + QLatin1Char('%');
}

QString PortfolioFigures::activeCountText() const {
    // Pads with zeros to at least two digits: 2 becomes "02", 123 stays "123".
    return QStringLiteral("%1").arg(activeCount, 2, 10, QLatin1Char('0'));
}

PortfolioFigures portfolioFigures(const QList<PortfolioLoan>& loans) {
    PortfolioFigures figures;
    int overdue = 0;
    for (const PortfolioLoan& loan : loans) {
        figures.principalCents = checkedAdd(figures.principalCents, loan.principalCents);
        figures.balanceCents = checkedAdd(figures.balanceCents, loan.balanceCents);
        // Overdue loans are also counted as not settled, so the rate below stays between 0 and
        // 100.
        if (loan.stateLabel != PortfolioLoan::settled()) {
            ++figures.activeCount;
        }
        if (loan.stateLabel == PortfolioLoan::overdue()) {
            ++overdue;
        }
    }
    // E.g. 1 overdue among 3 not settled gives 33.33…, shown "33.3%"; with no such loans the rate
    // is 0 instead of a division by zero.
    figures.overdueRate = figures.activeCount > 0 ? overdue * 100.0 / figures.activeCount : 0.0;
    return figures;
}

bool portfolioMatches(const PortfolioLoan& loan, const QString& search, const QString& state) {
    // The state filter comes first: a loan of another state is rejected whatever the search says.
    if (state != PortfolioLoan::allStates() && state != loan.stateLabel) {
        return false;
    }
    // Only the search is lower-cased here; an empty search keeps every loan that passed the state
    // filter.
    return search.isEmpty() || portfolioSearchText(loan).contains(search.toLower());
}

QString portfolioSearchText(const PortfolioLoan& loan) {
    return (loan.clientName + QLatin1Char(' ') + loan.code).toLower();
}
