/*
 * Checks RecordsTableModel, the item model behind the record tables, and the receipt text built
 * for a record. setRecords takes a route, a workspace role and rows: the route picks the data
 * columns, and the role and each row pick the actions in the final menu column, which is exposed
 * through custom roles. QAbstractItemModelTester watches the model through the whole first test
 * with fatal reporting, so every reset and query must keep the model's invariants.
 */
#include "services/pdf/institution_identity.h"
#include "features/clients/application/records_table_model.h"
#include "support/qt_printers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QList<Json> rowsOf(const Json& list) {
    return QList<Json>(list.begin(), list.end());
}

// The first loan has a balance and a due date. The second is closed with a zero balance and no due
// date, which gives the dash cell and the shorter menu.
const Json kLoans = Json::array({
    {{"id", "3f2b8c1e-9d4a-4b7e-8f21-6a5c0d9e1b23"},
     {"client_name", "Ana Mucavele"},
     {"status", "active"},
     {"balance_cents", 250000},
     {"due_date", "2025-03-01"}},
    {{"id", "l2"}, {"client_name", "Rui Cossa"}, {"status", "closed"}, {"balance_cents", 0}},
});

} // namespace

TEST(RecordsTableModel, ShowsTheChosenColumnsAndTheRowMenu) {
    RecordsTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 1); // only the menu column while empty
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "ACÇÕES");

    model.setRecords("loans", WorkspaceRole::operator_, rowsOf(kLoans));
    ASSERT_EQ(model.rowCount(), 2);
    // Loans have four data columns plus the menu column.
    ASSERT_EQ(model.columnCount(), 5);
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column) {
        headers.append(model.headerData(column, Qt::Horizontal).toString());
    }
    // Labels as written; the table shows them in capitals.
    EXPECT_EQ(headers, (QStringList{"Cliente", "Estado", "Saldo", "Vencimento", "ACÇÕES"}));
    // 250000 cents show as 2.500,00 MT, a date shows day first, a missing date shows a dash, and
    // the status "active" is translated.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "2.500,00 MT");
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "01/03/2025");
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), "—");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Activo");
    EXPECT_EQ(model.data(model.index(0, 0), RecordsTableModel::ColumnKeyRole).toString(),
              "client_name");
    // The menu cell gives its action values and labels through custom roles and returns nothing
    // for the display role.
    EXPECT_EQ(model.data(model.index(0, 4), RecordsTableModel::ActionValuesRole).toStringList(),
              (QStringList{"details", "schedule", "pay"}));
    // With a zero balance, the pay action is dropped.
    EXPECT_EQ(model.data(model.index(1, 4), RecordsTableModel::ActionLabelsRole).toStringList(),
              (QStringList{"Detalhes", "Plano de prestações"}));
    EXPECT_FALSE(model.data(model.index(0, 4)).isValid());
    EXPECT_EQ(readText(model.record(1), "id"), "l2");

    // The same records again keep the model as it is; new ones reset it.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The same route, role and rows cause no reset, while a change of role alone does, since the
    // menus depend on the role.
    model.setRecords("loans", WorkspaceRole::operator_, rowsOf(kLoans));
    EXPECT_EQ(resets.count(), 0);
    model.setRecords("loans", WorkspaceRole::manager, rowsOf(kLoans));
    EXPECT_EQ(resets.count(), 1);
    // A route with no listed columns keeps only the menu column; an empty list then leaves no
    // rows.
    model.setRecords("journal", WorkspaceRole::manager,
                     rowsOf(Json::array({{{"id", 1}, {"version", 3}}})));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    model.setRecords("journal", WorkspaceRole::manager, {});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(RecordsTableModel, TheReceiptCarriesTheInstitutionsDocumentName) {
    const QString text = recordReceiptText(Json{{"code", "RC-1"}, {"amount_cents", 100}});
    EXPECT_TRUE(text.startsWith(institutionDocumentName() + " — Recibo RC-1\n"))
        << text.toStdString();
    // A receipt without an issue date ends with a dash in that place.
    EXPECT_TRUE(text.endsWith("Emitido: —"));
}
