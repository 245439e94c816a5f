#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_product.h"

#include <QList>
#include <QString>

#include <optional>

// The rules of the financing request editor that need no widget: the product's term unit and
// limits, the rate line, the client risk banner and the requests the editor sends.

// The allowed term in the product's own unit, bounds included.
struct TermRange {
    qint64 minimum = 0;
    qint64 maximum = 0;

    bool contains(qint64 term) const { return term >= minimum && term <= maximum; }
    bool operator==(const TermRange&) const = default;
};

// The term of a new request as the back end takes it: a product counted in days or weeks sends
// one month and the term in days; a product counted in months sends the term as months.
struct RequestTerm {
    qint64 months = 0;
    std::optional<qint64> termDays = std::nullopt;
    bool operator==(const RequestTerm&) const = default;
};

// How the risk banner is coloured.
enum class RiskTone {
    // "bad" and "blocked": the theme's error colours.
    severe,
    // "watch": amber.
    watch,
};

namespace FinancingRules {

// A product record's identifier: the text form of its "id", empty when absent.
QString productId(const Json& product);
// The drop-down text of a product: its "name" as text, "Produto" when absent.
QString productName(const Json& product);
// Named "crédito rápido" or "credito rapido" (trimmed, any letter case), or with a code that
// contains "rapido" or "rápido".
bool isQuickCredit(const Json& product);
// The index of the first quick-credit product, else 0; -1 for an empty list.
int defaultProductIndex(const QList<Json>& products);
// The index of the first product named `name` exactly, else 0; -1 for an empty list.
int productIndexByName(const QList<Json>& products, const QString& name);

// 7 for weeks, 1 for days, 0 for months (a product whose term is not counted in days).
qint64 unitDays(const CreditProduct& product);
// With unit days u > 0 the day limits rounded inwards to whole units, else the month limits.
TermRange termRange(const CreditProduct& product);
// "Prazo (semanas)".
QString termLabel(const CreditProduct& product);
// "2–8", joined by an en dash.
QString termHint(const CreditProduct& product);
// The typed term as a whole number, blanks around it allowed; nothing otherwise.
std::optional<qint64> readTerm(const QString& text);
// The message of a term that is not a whole number inside the range, else none.
std::optional<QString> termMessage(const CreditProduct& product, const QString& text);
// "Montante inválido." for a text that does not read as an amount, else none.
std::optional<QString> amountMessage(const QString& text);
// The rate line under amount and term: the product's rate, or the tier the typed term falls in.
QString appliedRate(const CreditProduct& product, const QString& termText);

// Whether a "/clients/<id>/risk" reply calls for the banner ("bad", "blocked" or "watch").
bool showsRiskBanner(const std::optional<Json>& risk);
RiskTone riskTone(const Json& risk);
// "<label> (<score>/100): <reason> · <reason>." and, for a blocked client, the sentence on the
// manager's exceptional decision.
QString riskBannerText(const Json& risk);

// The cents of the typed amount: a positive amount of at most ten integer digits and two
// decimals, else FormatError with the money reader's message.
qint64 amountCents(const QString& text);

RequestTerm requestTerm(qint64 term, qint64 unitDays);
// The reason of a re-stated request: amount, term and, when typed, the notes, one per line.
QString restatementReason(qint64 amountCents, qint64 term, const QString& unitLabel,
                          const QString& notes);
// The stage a re-stated request is sent back to: its own ("documentation" when it has none).
QString restatementStage(const CreditCase& creditCase);

} // namespace FinancingRules
