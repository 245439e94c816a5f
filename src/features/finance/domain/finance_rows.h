#pragma once

#include "core/domain/json.h"
#include "features/finance/domain/finance_areas.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// How the finance screen reads its records (accounts, payments, cash entries, loans, annotated
// instalments): the rows an area shows, the text of each cell, the search text and the tiles.

// The rows of an area before the search: "Receitas" keeps cash entries of a positive amount,
// "Despesas" those of a negative one (an entry of 0 is in neither), the others keep all. The
// kept rows are moved, not copied, out of a list nothing else shares.
QList<Json> financeAreaRows(FinanceArea area, QList<Json> rows);

// The names of the accounts by identifier, looked up once per row and column: a list of
// thousands of rows must not scan the accounts for each of them.
class FinanceAccountNames {
public:
    explicit FinanceAccountNames(const QList<Json>& accounts);
    // The name of the first account with the identifier; the identifier itself when none has
    // it, "—" when it is empty.
    QString nameOf(const QString& id) const;

private:
    QHash<QString, QString> m_names;
};
// "active" "Activo", "settled" and "paid" "Liquidado", …; the empty code "Confirmado"; any other
// code as it is.
QString financeStatusLabel(const QString& code);
// The payment channel's label; "—" for none.
QString financeMethodLabel(const QString& code);
// The description of a ledger movement by its source ("Pago por <cliente>", the expense's
// category and detail, …).
QString financeDetail(const Json& row);

// The text of one cell of an area's table under a column key.
QString financeCell(FinanceArea area, const Json& row, const QString& key,
                    const FinanceAccountNames& accounts);
// The texts of all the area's cells of a row, in column order.
QStringList financeCells(FinanceArea area, const Json& row, const FinanceAccountNames& accounts);
// What the search compares: every value of the row as text, in key order, then the texts of
// the area's cells (`financeCells`).
QString financeSearchText(const Json& row, const QStringList& cells);

// One tile of an area: its label and its value as shown (money with " MT", or a count).
struct FinanceMetric {
    QString label;
    QString value;
    bool operator==(const FinanceMetric&) const = default;
};
// The tiles of an area over its rows (before the search); amounts are sums of absolute values.
QList<FinanceMetric> financeMetrics(FinanceArea area, const QList<Json>& areaRows,
                                    const QList<Json>& accounts);
