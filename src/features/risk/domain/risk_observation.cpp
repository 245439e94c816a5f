/*
 * Reads one risk score row through a pointer to it: it parses whole-number members, sorts the days
 * past due into the delay bands, and derives priority, the suggested next step and the text a
 * search runs over. bands() is the one ordered list that band(), the band filter and the
 * distribution share, so the text band() returns always equals one of its entries.
 */
#include "features/risk/domain/risk_observation.h"

#include "core/domain/record_code.h"

namespace {

const QString& inTime() {
    static const QString band = QStringLiteral("Em dia");
    return band;
}

} // namespace

std::optional<qint64> RiskObservation::number(std::string_view key) const {
    const QString text = textForm(member(*m_row, key));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // isDigit also accepts digits of other scripts, whose code points lie above '9', so only ASCII
    // 0–9 pass. "12.0" fails on the point and "-3" on the sign.
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > '9') {
            return std::nullopt;
        }
    }
    // A string of digits can still overflow 64 bits; toLongLong then reports failure and the
    // member reads as none.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

const QStringList& RiskObservation::bands() {
    static const QStringList list{inTime(),
                                  QStringLiteral("1–30 dias"),
                                  QStringLiteral("31–60 dias"),
                                  QStringLiteral("61–90 dias"),
                                  QStringLiteral("Mais de 90 dias"),
                                  noInformation()};
    return list;
}

// Upper bounds are inclusive: 30 days is "1–30 dias", 31 is "31–60 dias", and 91 or more is "Mais
// de 90 dias".
QString RiskObservation::band() const {
    const std::optional<qint64> days = daysPastDue();
    if (!days) {
        return noInformation();
    }
    if (*days == 0) {
        return bands().at(0);
    }
    if (*days <= 30) {
        return bands().at(1);
    }
    if (*days <= 60) {
        return bands().at(2);
    }
    if (*days <= 90) {
        return bands().at(3);
    }
    return bands().at(4);
}

bool RiskObservation::restructured() const {
    const Json& value = member(*m_row, "restructured");
    // Only a JSON true counts; the string "true" or the number 1 reads as not restructured.
    return value.is_boolean() && value.get<bool>();
}

bool RiskObservation::isPriority() const {
    return daysPastDue().value_or(0) > 30 || restructured();
}

QString RiskObservation::recommendedAction() const {
    const std::optional<qint64> days = daysPastDue();
    if (!days) {
        return QStringLiteral("Completar dados de acompanhamento");
    }
    if (*days > 90) {
        return QStringLiteral("Rever estratégia de recuperação e garantias");
    }
    if (*days > 30) {
        return QStringLiteral("Reavaliar capacidade de pagamento e plano de cobrança");
    }
    if (*days > 0) {
        return QStringLiteral("Contactar cliente e confirmar regularização");
    }
    // Restructuring chooses the step only when the row is exactly on time; any known delay decides
    // first.
    return restructured() ? QStringLiteral("Acompanhar cumprimento do acordo")
                          : QStringLiteral("Manter acompanhamento periódico");
}

bool RiskObservation::matches(const QString& query) const {
    if (query.isEmpty()) {
        return true;
    }
    const QString text =
        QStringList{textForm(member(*m_row, "client_name")), textForm(member(*m_row, "client_id")),
                    textForm(member(*m_row, "loan_id")), clientCode(), loanCode()}
            .join(QLatin1Char(' '));
    // Only the row's text is lower-cased here, so the caller must pass the query already
    // lower-cased for it to match.
    return text.toLower().contains(query);
}

QString RiskObservation::clientCode() const {
    return recordCode(*m_row, {QStringLiteral("client_code")}, QString());
}

QString RiskObservation::loanCode() const {
    return recordCode(*m_row, {QStringLiteral("loan_code"), QStringLiteral("contract_number")},
                      QString());
}
