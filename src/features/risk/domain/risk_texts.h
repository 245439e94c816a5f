#pragma once

#include "core/domain/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The texts of one risk score row in the risk centre's table and analysis.

// The member's text form; "Não informado" when missing.
QString riskRowValue(const Json& row, std::string_view key);
// The client's and the contract's code as a person reads them; the identifier where the row
// carries no code; "Não informado" without either.
QString riskClientReference(const Json& row);
QString riskContract(const Json& row);
// `money` of "balance_cents"; "Não informado" without a readable balance.
QString riskRowAmount(const Json& row);
// The alert column: restructured, overdue past 30 days, or no delay known.
QString riskAlertSignal(const Json& row);
// The label/value pairs of the risk analysis; the explanation adds its five entries.
QList<QPair<QString, QString>> riskAnalysisFields(const Json& row,
                                                  const std::optional<Json>& explanation);
// "<n> resultados · ordenados por maior atraso".
QString riskResultsText(qsizetype count);

// One page of a filtered list shown ten rows at a time.
struct RiskPage {
    int pages = 0;
    int shown = 0; // the page shown, from 0
    int first = 0; // index of its first row
    int count = 0; // rows on it
    QString text() const;
    bool hasPrevious() const { return shown >= 1; }
    bool hasNext() const { return shown + 1 < pages; }
};
RiskPage riskPage(qsizetype rows, int requested, int size = 10);
