/*
 * Reads the conditions of a credit process from one JSON object and turns its members into display
 * texts, each with a fallback when the member is missing. The constructor replaces anything but an
 * object with an empty one, so every accessor reads from an object. The label methods build on the
 * raw ones: clientRiskWarningText uses clientRiskClass and clientRiskReasons, and clientRiskLabel
 * uses clientRisk. summaryPairs gathers them all into the rows of the conditions card.
 */
#include "features/credit/domain/stage_terms.h"

#include "core/domain/formatters.h"
#include "core/domain/money.h"

namespace {

// A member present with a value (null counts as absent).
const Json* present(const Json& record, std::string_view key) {
    const Json& value = member(record, key);
    return value.is_null() ? nullptr : &value;
}

QString textOr(const Json& record, std::string_view key, const QString& fallback) {
    // Null and absent members both give the fallback, and present values go through textForm.
    const Json* value = present(record, key);
    return value ? textForm(*value) : fallback;
}

// The singular is used only for exactly one: 1 gives "1 dia", while 0 and 2 give "0 dias" and "2
// dias".
QString counted(qint64 count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') +
           (count == 1 ? QString::fromUtf8(one) : QString::fromUtf8(many));
}

QString moneyText(qint64 cents) {
    return Money(cents).toString();
}

} // namespace

// A null, array or scalar reply becomes an empty object, so every accessor shows its fallback
// instead of reading members of a non-object.
StageTerms::StageTerms(Json data) : m_data(data.is_object() ? std::move(data) : Json::object()) {}

QString StageTerms::client() const {
    return textOr(m_data, "clientName", QStringLiteral("—"));
}

// The fallback is empty, unlike client's "—", so summaryPairs can leave the code out of the client
// row.
QString StageTerms::clientCode() const {
    return textOr(m_data, "clientCode", QString());
}

QString StageTerms::product() const {
    return textOr(m_data, "productName", QStringLiteral("—"));
}

qint64 StageTerms::amountCents() const {
    return intOf(member(m_data, "amountCents"));
}

qint64 StageTerms::interestCents() const {
    return intOf(member(m_data, "interestCents"));
}

qint64 StageTerms::totalCents() const {
    return intOf(member(m_data, "totalCents"));
}

qint64 StageTerms::installmentCount() const {
    return intOf(member(m_data, "installmentCount"));
}

qint64 StageTerms::firstInstallmentCents() const {
    return intOf(member(m_data, "firstInstallmentCents"));
}

QString StageTerms::termLabel() const {
    const qint64 termDays = intOf(member(m_data, "termDays"));
    // A positive day count wins over the term and its unit. Zero or a negative count falls back to
    // them.
    if (termDays >= 1) {
        return counted(termDays, "dia", "dias");
    }
    const qint64 term = intOf(member(m_data, "term"));
    // An absent unit, or any unit other than days or weeks, is read as months, so term 6 with no
    // unit gives "6 meses".
    const QString unit = textOr(m_data, "termUnit", QStringLiteral("months"));
    if (unit == QLatin1String("days")) {
        return counted(term, "dia", "dias");
    }
    if (unit == QLatin1String("weeks")) {
        return counted(term, "semana", "semanas");
    }
    return counted(term, "mês", "meses");
}

QString StageTerms::rateLabel() const {
    const qint64 bps = intOf(member(m_data, "rateBps"));
    // The sign is split off first because C++ division and remainder keep the sign, so -5 bps
    // would otherwise give "0,-5". With the magnitude, 1250 gives "12,50" and -5 gives "-0,05".
    const qint64 magnitude = bps < 0 ? -bps : bps;
    const QString rate = (bps < 0 ? QStringLiteral("-") : QString()) +
                         QString::number(magnitude / 100) + QLatin1Char(',') +
                         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    // Any period other than "term" or "monthly", including none, is read as yearly.
    const QString period = textOr(m_data, "ratePeriod", QString());
    if (period == QLatin1String("term")) {
        return rate + QStringLiteral("% no período");
    }
    if (period == QLatin1String("monthly")) {
        return rate + QStringLiteral("% ao mês");
    }
    return rate + QStringLiteral("% ao ano");
}

std::optional<QString> StageTerms::firstDueDate() const {
    const Json& value = member(m_data, "firstDueDate");
    // Only a string counts as a date. A number or null gives none, and summaryPairs then omits the
    // due-date row.
    if (!value.is_string()) {
        return std::nullopt;
    }
    return qs(value.get<std::string>());
}

Json StageTerms::clientRisk() const {
    const Json& risk = member(m_data, "clientRisk");
    // A non-object risk gives an empty object, so the risk texts fall back to their defaults.
    return risk.is_object() ? risk : Json::object();
}

QString StageTerms::clientRiskClass() const {
    return textOr(clientRisk(), "riskClass", QStringLiteral("none"));
}

bool StageTerms::clientRiskWarning() const {
    const QString riskClass = clientRiskClass();
    // Only "bad" and "blocked" warn, so the default "none" never does.
    return riskClass == QLatin1String("bad") || riskClass == QLatin1String("blocked");
}

QStringList StageTerms::clientRiskReasons() const {
    const Json& reasons = member(member(m_data, "clientRisk"), "reasons");
    QStringList texts;
    // A missing or non-array list gives no reasons, and each element goes through textForm.
    if (reasons.is_array()) {
        for (const Json& reason : reasons) {
            texts.append(textForm(reason));
        }
    }
    return texts;
}

QString StageTerms::clientRiskLabel() const {
    const Json risk = clientRisk();
    QString label = textOr(risk, "label", QStringLiteral("Sem histórico"));
    // The score is appended only when present and not null; a score of 72 gives "<label>
    // (72/100)".
    if (const Json* score = present(risk, "score")) {
        label += QStringLiteral(" (%1/100)").arg(textForm(*score));
    }
    return label;
}

QString StageTerms::kycLabel() const {
    const QString state = textOr(m_data, "kycState", QString());
    if (state == QLatin1String("verified")) {
        return QStringLiteral("Verificada");
    }
    if (state == QLatin1String("expired")) {
        return QStringLiteral("Documento expirado");
    }
    // Any other state, including none, reads as under review.
    return QStringLiteral("Em revisão");
}

std::optional<Json> StageTerms::analysis() const {
    const Json& analysis = member(m_data, "analysis");
    if (!analysis.is_object()) {
        return std::nullopt;
    }
    return analysis;
}

QString StageTerms::opinionLabel() const {
    const QString opinion = textOr(member(m_data, "analysis"), "opinion", QString());
    // These are the same keys as the analysis opinion drop-down of the stage forms.
    if (opinion == QLatin1String("favourable")) {
        return QStringLiteral("Favorável");
    }
    if (opinion == QLatin1String("conditional")) {
        return QStringLiteral("Favorável com condições");
    }
    if (opinion == QLatin1String("unfavourable")) {
        return QStringLiteral("Desfavorável");
    }
    return QStringLiteral("Sem análise financeira");
}

std::optional<qint64> StageTerms::paymentCapacityCents() const {
    // present keeps a null capacity apart from a zero one: null gives none, while 0 gives a zero
    // amount.
    const Json* capacity = present(member(m_data, "analysis"), "paymentCapacityCents");
    if (!capacity) {
        return std::nullopt;
    }
    return intOf(*capacity);
}

std::optional<QString> StageTerms::clientRiskWarningText() const {
    if (!clientRiskWarning()) {
        return std::nullopt;
    }
    // Blocked clients and bad payers differ in title and advice. The reasons are joined with " · "
    // between the two.
    const bool blocked = clientRiskClass() == QLatin1String("blocked");
    const QString kind =
        blocked ? QStringLiteral("Cliente bloqueado") : QStringLiteral("Mau pagador");
    const QString advice =
        blocked ? QStringLiteral("Só avance com decisão excepcional do gestor na Central de risco.")
                : QStringLiteral("Avalie garantias reforçadas antes de avançar.");
    return kind + QStringLiteral(": ") + clientRiskReasons().join(QStringLiteral(" · ")) +
           QStringLiteral(". ") + advice;
}

QList<std::pair<QString, QString>> StageTerms::summaryPairs(const QString& stageKey) const {
    QStringList clientParts;
    // The client name is at least "—". An empty code is dropped, so the row never ends in a bare
    // separator.
    for (const QString& part : {client(), clientCode()}) {
        if (!part.isEmpty()) {
            clientParts.append(part);
        }
    }
    QList<std::pair<QString, QString>> pairs{
        {QStringLiteral("Cliente"), clientParts.join(QStringLiteral(" · "))},
        {QStringLiteral("Produto"), product()},
        {QStringLiteral("Capital"), moneyText(amountCents())},
        {QStringLiteral("Prazo"), termLabel()},
        {QStringLiteral("Taxa aplicada"), rateLabel()},
        {QStringLiteral("Juros"), moneyText(interestCents())},
        {QStringLiteral("Total a pagar"), moneyText(totalCents())},
        {QStringLiteral("Prestações"),
         QStringLiteral("%1 × %2").arg(installmentCount()).arg(moneyText(firstInstallmentCents()))},
    };
    if (const auto due = firstDueDate()) {
        // The due date is wrapped back into a Json string because readableDate takes Json.
        pairs.append({QStringLiteral("1.º vencimento"), readableDate(Json(ss(*due)))});
    }
    pairs.append({QStringLiteral("Histórico do cliente"), clientRiskLabel()});
    // Outside the financial analysis, the card adds identification, the analysis opinion and, when
    // recorded, the payment capacity.
    if (stageKey != QLatin1String("financial-analysis")) {
        pairs.append({QStringLiteral("Identificação"), kycLabel()});
        pairs.append({QStringLiteral("Parecer da análise"), opinionLabel()});
        if (const auto capacity = paymentCapacityCents()) {
            pairs.append({QStringLiteral("Capacidade de pagamento"), moneyText(*capacity)});
        }
    }
    return pairs;
}

QString stageTermsDefaultMessage() {
    return QStringLiteral(
        "Valores do pedido e do produto, calculados pelo sistema. Não são editáveis aqui.");
}
