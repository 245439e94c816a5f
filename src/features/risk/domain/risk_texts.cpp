/*
 * Turns one risk score row, and an optional explanation for its client, into the texts of the risk
 * centre's table columns and analysis dialog, and computes the page slice of a filtered list. A
 * missing row value reads "Não informado" and a missing explanation value reads "—". Codes come
 * from RiskObservation, with the raw identifier as the fallback.
 */
#include "features/risk/domain/risk_texts.h"

#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "features/risk/domain/risk_observation.h"

#include <algorithm>

namespace {

const QString kNotGiven = QStringLiteral("Não informado");
const QString kDash = QStringLiteral("—");

} // namespace

QString riskRowValue(const Json& row, std::string_view key) {
    const Json& value = member(row, key);
    return value.is_null() ? kNotGiven : textForm(value);
}

namespace {

// A non-empty code always wins; only without one does the identifier, or "Não informado", show.
QString codeOr(const QString& code, const Json& row, std::string_view idKey) {
    return code.isEmpty() ? riskRowValue(row, idKey) : code;
}

} // namespace

QString riskClientReference(const Json& row) {
    return codeOr(RiskObservation(row).clientCode(), row, "client_id");
}

QString riskContract(const Json& row) {
    return codeOr(RiskObservation(row).loanCode(), row, "loan_id");
}

QString riskRowAmount(const Json& row) {
    const RiskObservation observation(row);
    // balanceCents is none for anything but a whole non-negative number, so a negative or
    // fractional balance also reads "Não informado".
    return observation.balanceCents() ? Money(*observation.balanceCents()).toString() : kNotGiven;
}

QString riskAlertSignal(const Json& row) {
    const RiskObservation observation(row);
    // The checks run in order, so a restructured row with no known delay shows "Reestruturado",
    // not "Dados incompletos". value_or(0) keeps unknown days out of the 31-day test.
    if (observation.restructured()) {
        return QStringLiteral("Reestruturado");
    }
    if (observation.daysPastDue().value_or(0) >= 31) {
        return QStringLiteral("Rever capacidade de pagamento");
    }
    if (!observation.daysPastDue()) {
        return QStringLiteral("Dados incompletos");
    }
    return kDash;
}

QList<QPair<QString, QString>> riskAnalysisFields(const Json& row,
                                                  const std::optional<Json>& explanation) {
    const RiskObservation observation(row);
    const Json& restructured = member(row, "restructured");
    // Null reads "Não informado", only a JSON true reads "Sim", and any other value, a string
    // included, reads "Não".
    const QString restructuredText =
        restructured.is_null()
            ? kNotGiven
            : (restructured.is_boolean() && restructured.get<bool>() ? QStringLiteral("Sim")
                                                                     : QStringLiteral("Não"));
    const Json& assessedAt = member(row, "assessed_at");
    const QString assessed =
        assessedAt.is_null() ? kNotGiven : readableDateOrText(assessedAt, true);
    QList<QPair<QString, QString>> fields{
        {QStringLiteral("Cliente"), riskRowValue(row, "client_name")},
        {QStringLiteral("Referência"), riskClientReference(row)},
        {QStringLiteral("Contrato"), riskContract(row)},
        {QStringLiteral("Capital em aberto"), riskRowAmount(row)},
        {QStringLiteral("Atraso"), observation.band()},
        {QStringLiteral("Classificação interna"), riskRowValue(row, "band")},
        {QStringLiteral("Pontuação fornecida"), riskRowValue(row, "score")},
        {QStringLiteral("Responsável"), riskRowValue(row, "officer_name")},
        {QStringLiteral("Última avaliação"), assessed},
        {QStringLiteral("Reestruturado"), restructuredText},
        {QStringLiteral("Próxima acção sugerida"), observation.recommendedAction()},
    };
    // Without an explanation the analysis shows only the eleven row fields.
    if (!explanation) {
        return fields;
    }
    const auto text = [](const Json& record, std::string_view key) {
        const Json& value = member(record, key);
        return value.is_null() ? kDash : textForm(value);
    };
    const Json& exposure = member(*explanation, "exposure");
    const Json& overdue = member(*explanation, "overdue");
    fields.append({QStringLiteral("Decisão efectiva"), text(*explanation, "effectiveDecision")});
    fields.append({QStringLiteral("Empréstimos activos"), text(exposure, "active_loans")});
    fields.append({QStringLiteral("Exposição total"),
                   Money(readCents(exposure, "exposure_cents")).toString()});
    fields.append({QStringLiteral("Prestações vencidas"), text(overdue, "overdue_installments")});
    fields.append({QStringLiteral("Montante vencido"),
                   Money(readCents(overdue, "overdue_cents")).toString()});
    return fields;
}

QString riskResultsText(qsizetype count) {
    return QStringLiteral("%1 resultados · ordenados por maior atraso").arg(count);
}

RiskPage riskPage(qsizetype rows, int requested, int size) {
    RiskPage page;
    // The page count rounds up: 23 rows of 10 give 3 pages. A request for page 5 is clamped to 2,
    // whose first row is 20 and whose count is min(10, 23 − 20) = 3. Zero rows give zero pages and
    // an empty page 0; size must be positive.
    page.pages = int((rows + size - 1) / size);
    page.shown = page.pages == 0 ? 0 : std::clamp(requested, 0, page.pages - 1);
    page.first = page.shown * size;
    page.count = int(std::min<qsizetype>(size, std::max<qsizetype>(0, rows - page.first)));
    return page;
}

QString RiskPage::text() const {
    // The page shown is counted from 1 here.
    return pages == 0 ? QStringLiteral("0 / 0")
                      : QStringLiteral("%1 / %2").arg(shown + 1).arg(pages);
}
