/*
 * Tests DataTableColumns, a proxy that shows a source model's columns with capitalised headers and
 * can add an actions column, and DataTable, the widget that presents a model with empty, failure
 * and stale-failure notices plus per-row action buttons. Branches supplies a two-column model
 * whose rows can be replaced wholesale, and the tests locate inner widgets by their object names.
 * QAbstractItemModelTester checks the proxy against Qt's model rules while its source and columns
 * change underneath it.
 */
#include "core/widgets/data_table.h"
#include "support/run_sync.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// A two-column table of `count` branches, as any list screen's model would hold them.
class Branches : public QStandardItemModel {
public:
    // The model starts with two columns and no rows; setRecords fills it.
    explicit Branches(QObject* parent) : QStandardItemModel(0, 2, parent) {
        setHorizontalHeaderLabels({QStringLiteral("código"), QStringLiteral("agência")});
    }
    void setRecords(int count) {
        // Clearing to zero rows first makes each call replace the contents rather than append, so
        // setRecords(1) after setRecords(4) leaves one row.
        setRowCount(0);
        for (int i = 0; i < count; ++i) {
            appendRow({new QStandardItem(QStringLiteral("A%1").arg(i)),
                       new QStandardItem(QStringLiteral("Agência %1").arg(i))});
        }
    }
};

} // namespace

TEST(DataTableTest, ColumnsPassTheModelTesterWithAndWithoutActionsAndFilter) {
    QObject owner;
    auto* model = new Branches(&owner);
    model->setRecords((4));
    DataTableColumns columns;
    // Fatal mode aborts on the first broken model rule. The tester is attached before any source
    // is set, so every reset, column insert and row change that follows gets checked.
    QAbstractItemModelTester tester(&columns,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    columns.setSourceModel(model);
    EXPECT_EQ(columns.columnCount(), 2);
    // The actions column is added after the source's columns. Its cells hold no data (an invalid
    // variant); the table fills them with widgets instead.
    columns.setActionsColumn(true, QStringLiteral("Acções"));
    EXPECT_EQ(columns.columnCount(), 3);
    // The source header "código" is shown with an uppercase first letter.
    EXPECT_EQ(columns.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(columns.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Acções"));
    EXPECT_FALSE(columns.index(0, 2).data().isValid());
    model->setRecords((1));
    EXPECT_EQ(columns.rowCount(), 1);

    QSortFilterProxyModel filter;
    filter.setSourceModel(model);
    model->setRecords((12));
    // Filtering happens in the QSortFilterProxyModel beneath; the columns proxy only mirrors the
    // rows it passes through.
    columns.setSourceModel(&filter);
    filter.setFilterFixedString(QStringLiteral("Agência 1"));
    filter.setFilterKeyColumn(1);
    // The fixed string matches as a substring in column 1. Of "Agência 0" to "Agência 11" it keeps
    // 1, 10 and 11, so row 1 of the result is A10.
    EXPECT_EQ(columns.rowCount(), 3); // 1, 10, 11
    EXPECT_EQ(columns.index(1, 0).data().toString(), QStringLiteral("A10"));
}

TEST(DataTableTest, EmptyFailureRetryAndRowActions) {
    QObject owner;
    auto* model = new Branches(&owner);
    DataTable table;
    table.resize(700, 400);
    QStringList ran;
    table.setModel(model);
    table.setEmptyText(QStringLiteral("Sem agências."));
    // The callback builds each row's actions. The first field becomes the button's object name,
    // which is how the buttons are found below. row is captured by value, so each button records
    // its own row.
    table.setRowActions([&](int row) {
        return QList<DataTableAction>{{QStringLiteral("row-edit"), QString(),
                                       QStringLiteral("Editar"), QIcon(),
                                       [&ran, row] { ran << QStringLiteral("edit %1").arg(row); }}};
    });
    table.show();
    // Both the failure notice's retry button and the stale notice's retry button emit this signal,
    // so the count reaches 2 below.
    QSignalSpy retries(&table, &DataTable::retryRequested);

    // No rows: the empty text.
    auto* empty = table.findChild<QLabel*>(QStringLiteral("data-table-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Sem agências."));

    // A failure without rows takes the table's place and offers a retry.
    table.setFailure(QStringLiteral("Sem ligação ao servidor."));
    // The failure replaces the empty text rather than stacking under it.
    EXPECT_FALSE(empty->isVisible());
    auto* failure = table.findChild<QLabel*>(QStringLiteral("data-table-failure-text"));
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), QStringLiteral("Sem ligação ao servidor."));
    QTest::mouseClick(table.findChild<QPushButton*>(QStringLiteral("data-table-retry")),
                      Qt::LeftButton);
    EXPECT_EQ(retries.count(), 1);

    // Rows that arrive clear nothing by themselves: the failed refresh keeps its notice above
    // the rows until cleared.
    model->setRecords((2));
    auto* view = table.findChild<QTableView*>(QStringLiteral("data-table-view"));
    EXPECT_TRUE(view->isVisible());
    auto* stale = table.findChild<QWidget*>(QStringLiteral("data-table-stale"));
    // With rows present, the failure moves into a notice above the view that has its own retry
    // button.
    EXPECT_TRUE(stale->isVisible());
    QTest::mouseClick(table.findChild<QPushButton*>(QStringLiteral("data-table-stale-retry")),
                      Qt::LeftButton);
    EXPECT_EQ(retries.count(), 2);
    table.clearFailure();
    EXPECT_FALSE(stale->isVisible());
    EXPECT_TRUE(view->isVisible());

    // One button per row in the actions column, running its own row's command (the buttons of
    // earlier rows are gone once the event loop ran).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QToolButton*> buttons =
        view->findChildren<QToolButton*>(QStringLiteral("row-edit"));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Acções"));
    // indexWidget returns the widget placed in row 1's actions cell (column 2), and the button is
    // looked up inside it.
    QToolButton* second =
        qobject_cast<QToolButton*>(view->indexWidget(view->model()->index(1, 2))
                                       ->findChild<QToolButton*>(QStringLiteral("row-edit")));
    ASSERT_NE(second, nullptr);
    second->click();
    EXPECT_EQ(ran, QStringList{QStringLiteral("edit 1")});

    // More commands than fit go behind one menu button.
    table.setRowActions(
        [&](int row) {
            QList<DataTableAction> actions;
            for (const char* name : {"a", "b", "c"}) {
                actions.append(
                    {QString::fromLatin1(name), QString::fromLatin1(name), QString(), QIcon(),
                     [&ran, row, name] {
                         ran << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(row);
                     }});
            }
            return actions;
        },
        QStringLiteral("Acções"), 2);
    // The event loop runs so the table can rebuild the cell widgets for the new actions before
    // they are looked up.
    pumpEvents(5);
    auto* more = view->indexWidget(view->model()->index(0, 2))
                     ->findChild<QToolButton*>(QStringLiteral("data-table-more"));
    ASSERT_NE(more, nullptr);
    ASSERT_NE(more->menu(), nullptr);
    ASSERT_EQ(more->menu()->actions().size(), 3);
    // Triggering the third menu entry runs c's callback for row 0.
    more->menu()->actions()[2]->trigger();
    EXPECT_EQ(ran.back(), QStringLiteral("c 0"));
}
