/*
 * Tests a table model that builds its cells from column specs over JSON records. It checks what
 * the model returns for cells, headers, pill colours, subtitles and search text, and which signals
 * a repeated setRows sends to views. The helpers build branch records with id, name and status,
 * and three columns. Only the status column has a text function and a colour function. Changes
 * keeps one spy per model signal so each step can count what it caused, while
 * QAbstractItemModelTester checks every notification against the model rules.
 */
#include "kit/record_table_model.h"

#include "kit/data_table.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

// Status defaults to "active", so a record shows "Activa" with a dark green pill unless a test
// passes another value.
Json branch(const char* id, const char* name, const char* status = "active") {
    return Json{{"id", id}, {"name", name}, {"status", status}};
}

// The name and code columns give no text or colour function, so the tests expect their cells to
// read the record member named by the column key; branch records have no code member.
QList<RecordColumn> branchColumns() {
    RecordColumn status{QStringLiteral("status"),
                        QStringLiteral("ESTADO"),
                        [](const Json& r) {
                            // Any status but "active" reads "Fechada", e.g. Beira with "closed"
                            // gives cell (1, 2) "Fechada".
                            return readText(r, "status") == "active" ? QStringLiteral("Activa")
                                                                     : QStringLiteral("Fechada");
                        },
                        [](const Json& r) -> std::optional<QColor> {
                            if (readText(r, "status") == "active") {
                                return QColor(Qt::darkGreen);
                            }
                            // With no colour, PillColorRole holds an invalid variant, as checked
                            // for row 1.
                            return std::nullopt;
                        },
                        false,
                        {}};
    return {{QStringLiteral("name"), QStringLiteral("AGÊNCIA"), {}, {}, false, {}},
            {QStringLiteral("code"), QStringLiteral("CÓDIGO"), {}, {}, false, {}},
            status};
}

// Counts what a model tells its views.
struct Changes {
    // Each spy connects when the object is built, so only signals sent after that point are
    // counted; the test builds it after the first setRows so the initial fill is not counted.
    explicit Changes(QAbstractItemModel* model)
        : resets(model, &QAbstractItemModel::modelReset),
          data(model, &QAbstractItemModel::dataChanged),
          inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved),
          layouts(model, &QAbstractItemModel::layoutChanged) {}
    void clear() {
        // Emptying every spy lets the next step be judged only by the signals it sends.
        for (QSignalSpy* spy : {&resets, &data, &inserted, &removed, &layouts}) {
            spy->clear();
        }
    }
    QSignalSpy resets, data, inserted, removed, layouts;
};

} // namespace

TEST(RecordTableModelTest, CellsHeadersAndPillsComeFromTheColumnSpecs) {
    RecordTableModel model(branchColumns());
    // Fatal mode stops the test at the first broken model rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRows({branch("a", "Maputo"), branch("b", "Beira", "closed")});
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("AGÊNCIA"));
    EXPECT_EQ(model.cell(0, 0), QStringLiteral("Maputo"));
    EXPECT_EQ(model.cell(0, 1), QStringLiteral("—")); // no such member
    EXPECT_EQ(model.cell(1, 2), QStringLiteral("Fechada"));
    EXPECT_EQ(model.index(0, 2).data(DataTable::PillColorRole).value<QColor>(),
              QColor(Qt::darkGreen));
    EXPECT_FALSE(model.index(1, 2).data(DataTable::PillColorRole).isValid());
    EXPECT_FALSE(model.index(0, 0).data(DataTable::PillColorRole).isValid());
}

TEST(RecordTableModelTest, SettingRowsAgainChangesOnlyWhatChanged) {
    RecordTableModel model(branchColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Every record has a distinct id, which the test expects the model to use to match records
    // across setRows calls.
    const QList<Json> rows{branch("a", "Maputo"), branch("b", "Beira"), branch("c", "Tete")};
    model.setRows(rows);
    Changes changes(&model);

    // The same rows: nothing at all.
    model.setRows(rows);
    // An equal list must send no reset, no data change and no layout change.
    EXPECT_EQ(changes.resets.count() + changes.data.count() + changes.layouts.count(), 0);

    // One record changed: its row's cells, nothing else.
    QList<Json> renamed = rows;
    renamed[1]["name"] = "Beira Centro";
    model.setRows(renamed);
    ASSERT_EQ(changes.data.count(), 1);
    // The first dataChanged argument is the top-left index; row 1 is Beira, the only renamed
    // record.
    EXPECT_EQ(changes.data.at(0).at(0).toModelIndex().row(), 1);
    EXPECT_EQ(model.cell(1, 0), QStringLiteral("Beira Centro"));

    // A record added at the top and one gone from the middle: one insert, one removal.
    changes.clear();
    // Here z is new at row 0 and b, at row 1 before the call, is gone; argument 1 of rowsInserted
    // and rowsRemoved is the first affected row.
    model.setRows({branch("z", "Xai-Xai"), branch("a", "Maputo"), branch("c", "Tete")});
    ASSERT_EQ(changes.inserted.count(), 1);
    EXPECT_EQ(changes.inserted.at(0).at(1).toInt(), 0);
    ASSERT_EQ(changes.removed.count(), 1);
    EXPECT_EQ(changes.removed.at(0).at(1).toInt(), 1);
    // a and c are unchanged, so their cells send no dataChanged.
    EXPECT_EQ(changes.data.count(), 0);
    EXPECT_EQ(model.cell(0, 0), QStringLiteral("Xai-Xai"));
    EXPECT_EQ(model.cell(2, 0), QStringLiteral("Tete"));

    // Reordered: a layout change that keeps a persistent index on its record.
    changes.clear();
    // Tete sits at row 2 before reordering; the persistent index must follow it to row 0 rather
    // than stay at row 2.
    const QPersistentModelIndex tete = model.index(2, 0);
    model.setRows({branch("c", "Tete"), branch("a", "Maputo"), branch("z", "Xai-Xai")});
    EXPECT_EQ(changes.layouts.count(), 1);
    EXPECT_EQ(tete.row(), 0);
    EXPECT_EQ(model.cell(2, 0), QStringLiteral("Xai-Xai"));

    // Records without identifiers are matched by position: still no reset.
    model.setRows({Json{{"name", "Sem id"}}});
    model.setRows({Json{{"name", "Sem id"}}, Json{{"name", "Outra"}}});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(changes.resets.count(), 0);
}

TEST(RecordTableModelTest, SubtitleAndSearchTextsComeFromTheRecord) {
    QList<RecordColumn> columns = branchColumns();
    // Only column 0 gets a subtitle, so "a" upper-cased gives "A" there and column 1 gives an
    // invalid variant.
    columns[0].subtitle = [](const Json& r) { return readText(r, "id").toUpper(); };
    RecordTableModel model(columns);
    model.setRows({branch("a", "Maputo")});
    EXPECT_EQ(model.index(0, 0).data(DataTable::SubtitleRole).toString(), QStringLiteral("A"));
    EXPECT_FALSE(model.index(0, 1).data(DataTable::SubtitleRole).isValid());
    // Before setSearchText is called, SearchRole holds an invalid variant.
    EXPECT_FALSE(model.index(0, 0).data(RecordTableModel::SearchRole).isValid());
    model.setSearchText([](const Json& r) { return readText(r, "name") + QStringLiteral(" sul"); });
    EXPECT_EQ(model.index(0, 0).data(RecordTableModel::SearchRole).toString(),
              QStringLiteral("Maputo sul"));
    // The search text is given only in column 0.
    EXPECT_FALSE(model.index(0, 1).data(RecordTableModel::SearchRole).isValid());
}
