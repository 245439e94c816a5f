/*
 * Implements the widget-free rules of the financing request editor as free functions over product
 * JSON rows, CreditProduct and CreditCase values. Product picking reads names and codes from raw
 * JSON. Term checks convert the product's unit through unitDays into one TermRange, which
 * termMessage, termHint and appliedRate share. The risk helpers read a client risk reply, and
 * amountCents, requestTerm and restatementReason shape what a save sends. No state is kept between
 * calls.
 */
#include "features/credit/domain/financing_rules.h"

#include "core/domain/failures.h"
#include "core/domain/money.h"
#include "core/domain/url_encoding.h"
#include "features/credit/domain/credit_numbers.h"

#include <QStringList>

namespace FinancingRules {

QString productId(const Json& product) {
    return textForm(member(product, "id"));
}

QString productName(const Json& product) {
    const Json& name = member(product, "name");
    // Any non-null name, a number included, is shown in its text form.
    return name.is_null() ? QStringLiteral("Produto") : textForm(name);
}

bool isQuickCredit(const Json& product) {
    const QString name = textForm(member(product, "name")).trimmed().toLower();
    // The name is compared whole after trimming and lower-casing, but the code only by
    // containment, so a code such as "credito_rapido_pme" also counts.
    if (name == QStringLiteral("crédito rápido") || name == QStringLiteral("credito rapido")) {
        return true;
    }
    const QString code = textForm(member(product, "code")).trimmed().toLower();
    return code.contains(QStringLiteral("rapido")) || code.contains(QStringLiteral("rápido"));
}

int defaultProductIndex(const QList<Json>& products) {
    for (int i = 0; i < products.size(); ++i) {
        if (isQuickCredit(products[i])) {
            return i;
        }
    }
    // Falling back to 0 keeps a product selected whenever the list has any.
    return products.isEmpty() ? -1 : 0;
}

int productIndexByName(const QList<Json>& products, const QString& name) {
    for (int i = 0; i < products.size(); ++i) {
        // An exact, case-sensitive match on the untrimmed text form of the name.
        if (textForm(member(products[i], "name")) == name) {
            return i;
        }
    }
    return products.isEmpty() ? -1 : 0;
}

qint64 unitDays(const CreditProduct& product) {
    const QString unit = product.termUnit();
    // Any unit other than weeks or days, months included, gives 0 and so a month-based range.
    if (unit == QLatin1String("weeks")) {
        return 7;
    }
    return unit == QLatin1String("days") ? 1 : 0;
}

TermRange termRange(const CreditProduct& product) {
    const qint64 unit = unitDays(product);
    if (unit > 0) {
        // Rounded inwards so that every whole unit chosen stays within the day limits. A weekly
        // product with 10 to 60 days gives ceil(10/7)=2 to floor(60/7)=8 weeks.
        return {ceilDiv(product.minTermDays(), unit), floorDiv(product.maxTermDays(), unit)};
    }
    return {product.minMonths(), product.maxMonths()};
}

QString termLabel(const CreditProduct& product) {
    return QStringLiteral("Prazo (") + product.termUnitLabel() + QLatin1Char(')');
}

QString termHint(const CreditProduct& product) {
    const TermRange range = termRange(product);
    return QString::number(range.minimum) + QStringLiteral("–") + QString::number(range.maximum);
}

std::optional<qint64> readTerm(const QString& text) {
    return wholeNumber(text.trimmed());
}

std::optional<QString> termMessage(const CreditProduct& product, const QString& text) {
    // An unreadable term and an out-of-range one get different messages. A term of 9 against a 2–8
    // week range reads "Use um prazo entre 2 e 8 semanas."
    const std::optional<qint64> term = readTerm(text);
    if (!term) {
        return QStringLiteral("Prazo inválido.");
    }
    const TermRange range = termRange(product);
    if (!range.contains(*term)) {
        return QStringLiteral("Use um prazo entre %1 e %2 %3.")
            .arg(range.minimum)
            .arg(range.maximum)
            .arg(product.termUnitLabel());
    }
    return std::nullopt;
}

std::optional<QString> amountMessage(const QString& text) {
    // The reader the save uses: a sign, letters or an exponent are refused here, not sent.
    if (!formAmountCents(text)) {
        return QStringLiteral("Montante inválido.");
    }
    return std::nullopt;
}

QString appliedRate(const CreditProduct& product, const QString& termText) {
    const QList<RateTier> tiers = product.rateTiers();
    // Three outcomes: no tiers gives the product's flat rate. Tiers with no readable term, or with
    // no tier matching the term, give the product's rate text under "Taxas por prazo". Otherwise
    // the line shows the matched tier's rate and its upper bound in the product's unit.
    if (tiers.isEmpty()) {
        return QStringLiteral("Taxa do produto: ") + product.rate();
    }
    const std::optional<qint64> term = readTerm(termText);
    const std::optional<RateTier> tier = term ? rateTierFor(tiers, *term) : std::nullopt;
    if (!tier) {
        return QStringLiteral("Taxas por prazo: ") + product.rate();
    }
    return QStringLiteral("Taxa aplicada: ") + tier->rateLabel() +
           QStringLiteral(" no período (escalão até ") + QString::number(tier->upTo) +
           QLatin1Char(' ') + product.termUnitLabel() + QLatin1Char(')');
}

bool showsRiskBanner(const std::optional<Json>& risk) {
    if (!risk) {
        return false;
    }
    const QString riskClass = textForm(member(*risk, "riskClass"));
    // Any other class, an absent one included, shows no banner.
    return riskClass == QLatin1String("bad") || riskClass == QLatin1String("blocked") ||
           riskClass == QLatin1String("watch");
}

RiskTone riskTone(const Json& risk) {
    const QString riskClass = textForm(member(risk, "riskClass"));
    // Every class other than "bad" and "blocked" reads as watch.
    return riskClass == QLatin1String("bad") || riskClass == QLatin1String("blocked")
               ? RiskTone::severe
               : RiskTone::watch;
}

QString riskBannerText(const Json& risk) {
    QString text = textForm(member(risk, "label"));
    const Json& score = member(risk, "score");
    // Example: label "Risco elevado", score 72 and reasons ["atrasos","dívida"] give "Risco
    // elevado (72/100): atrasos · dívida.". With no reasons the text ends in ": .".
    if (!score.is_null()) {
        text += QStringLiteral(" (") + textForm(score) + QStringLiteral("/100)");
    }
    text += QStringLiteral(": ");
    QStringList reasons;
    const Json& list = member(risk, "reasons");
    if (list.is_array()) {
        for (const Json& reason : list) {
            reasons.append(textForm(reason));
        }
    }
    text += reasons.join(QStringLiteral(" · ")) + QLatin1Char('.');
    if (textForm(member(risk, "riskClass")) == QLatin1String("blocked")) {
        text += QStringLiteral(
            " Novo crédito só com decisão excepcional do gestor na Central de risco.");
    }
    return text;
}

qint64 amountCents(const QString& text) {
    const qint64 cents = moneyInput(text);
    // The money reader takes "0,00"; a request for nothing is refused before it is sent.
    if (cents <= 0) {
        throw FormatError(moneyParseMessage());
    }
    return cents;
}

RequestTerm requestTerm(qint64 term, qint64 unitDays) {
    // Example: 4 on a weekly product (unitDays 7) gives months 1 and termDays 28. 6 on a month
    // product gives months 6 and no day count.
    if (unitDays > 0) {
        return {1, term * unitDays};
    }
    return {term, std::nullopt};
}

QString restatementReason(qint64 amountCents, qint64 term, const QString& unitLabel,
                          const QString& notes) {
    // Example: 150000 cents, term 6, "meses" and blank notes give two lines: the amount in Money's
    // text form, then "Prazo: 6 meses".
    QStringList lines{QStringLiteral("Montante solicitado: ") + Money(amountCents).toString(),
                      QStringLiteral("Prazo: ") + QString::number(term) + QLatin1Char(' ') +
                          unitLabel};
    const QString trimmed = notes.trimmed();
    if (!trimmed.isEmpty()) {
        lines.append(trimmed);
    }
    return lines.join(QLatin1Char('\n'));
}

QString restatementStage(const CreditCase& creditCase) {
    return creditCase.status.isEmpty() ? QStringLiteral("documentation") : creditCase.status;
}

} // namespace FinancingRules
