#include "theme/design_tokens.h"
#include "kit/data_table.h"
#include "kit/status_pill.h"
#include "support/painted_actions.h"
#include "support/run_sync.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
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
    explicit Branches(QObject* parent) : QStandardItemModel(0, 2, parent) {
        setHorizontalHeaderLabels({QStringLiteral("código"), QStringLiteral("agência")});
    }
    void setRecords(int count) {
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
    QAbstractItemModelTester tester(&columns,
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    columns.setSourceModel(model);
    EXPECT_EQ(columns.columnCount(), 2);
    columns.setActionsColumn(true, QStringLiteral("Acções"));
    EXPECT_EQ(columns.columnCount(), 3);
    // Titles as the screens write them read in capitals, accents kept: one rule for every list.
    EXPECT_EQ(columns.headerData(0, Qt::Horizontal).toString(), QStringLiteral("CÓDIGO"));
    EXPECT_EQ(columns.headerData(2, Qt::Horizontal).toString(), QStringLiteral("ACÇÕES"));
    EXPECT_FALSE(columns.index(0, 2).data().isValid());
    model->setRecords((1));
    EXPECT_EQ(columns.rowCount(), 1);

    QSortFilterProxyModel filter;
    filter.setSourceModel(model);
    model->setRecords((12));
    columns.setSourceModel(&filter);
    filter.setFilterFixedString(QStringLiteral("Agência 1"));
    filter.setFilterKeyColumn(1);
    EXPECT_EQ(columns.rowCount(), 3); // 1, 10, 11
    EXPECT_EQ(columns.index(1, 0).data().toString(), QStringLiteral("A10"));
}

namespace {

// A shown table of branches with one command per row, "edit", recording what ran.
struct ShownTable {
    ShownTable() {
        model = new Branches(&owner);
        table.setModel(model);
        table.setRowActions([this](int row) {
            return QList<DataTableAction>{
                {QStringLiteral("row-edit"), QString(), QStringLiteral("Editar"), QIcon(),
                 [this, row] { ran << QStringLiteral("edit %1").arg(row); }}};
        });
        EXPECT_TRUE(showExposed(&table, QSize(700, 400)));
    }
    template <typename W> W* part(const char* name) const {
        return table.findChild<W*>(QLatin1String(name));
    }

    QObject owner;
    Branches* model = nullptr;
    DataTable table;
    QStringList ran;
};

} // namespace

TEST(DataTableTest, TheStateSetterShowsLoadingEmptyFailureAndKeepsRowsUnderANotice) {
    ShownTable shown;
    DataTable& table = shown.table;
    QSignalSpy retries(&table, &DataTable::retryRequested);
    auto* empty = shown.part<QLabel>("data-table-empty");
    auto* failure = shown.part<QWidget>("data-table-failure");
    auto* stale = shown.part<QWidget>("data-table-stale");
    auto* view = shown.part<QTableView>("data-table-view");

    // Loading without rows: the loading text; loaded without rows: the empty text.
    DataTableState loading;
    loading.loading = true;
    loading.loadingText = QStringLiteral("A carregar agências…");
    loading.emptyText = QStringLiteral("Sem agências.");
    table.setState(loading);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("A carregar agências…"));
    DataTableState loaded;
    loaded.emptyText = QStringLiteral("Sem agências.");
    table.setState(loaded);
    EXPECT_EQ(empty->text(), QStringLiteral("Sem agências."));

    // A failure without rows takes the table's place and offers a retry.
    table.setState({.failure = QStringLiteral("Sem ligação ao servidor.")});
    EXPECT_FALSE(empty->isVisible());
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(shown.part<QLabel>("data-table-failure-text")->text(),
              QStringLiteral("Sem ligação ao servidor."));
    auto* retry = shown.part<QPushButton>("data-table-retry");
    EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries.count(), 1);

    // Rows that arrive clear nothing by themselves: the failed refresh keeps its notice above
    // the rows, which stay shown, until the state changes.
    shown.model->setRecords(2);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(stale->isVisible());
    EXPECT_EQ(shown.part<QLabel>("data-table-stale-text")->text(),
              QStringLiteral("Sem ligação ao servidor."));
    QTest::mouseClick(shown.part<QPushButton>("data-table-stale-retry"), Qt::LeftButton);
    EXPECT_EQ(retries.count(), 2);
    // Loading again keeps the rows too.
    table.setState(loading);
    EXPECT_FALSE(stale->isVisible());
    EXPECT_TRUE(view->isVisible());
    table.setState({});
    EXPECT_TRUE(view->isVisible());
}

TEST(DataTableTest, PaintedButtonsRunTheirRowsCommandAndNoRowHasAWidget) {
    ShownTable shown;
    shown.model->setRecords(3);
    QTableView* view = shown.table.view();
    EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("ACÇÕES"));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view->indexWidget(view->model()->index(row, 2)), nullptr);
    }

    // A click at the painted button of the second row runs that row's command; beside the
    // button, in the same cell, nothing runs.
    const QRect button = shown.table.actionRect(1, QStringLiteral("row-edit"));
    ASSERT_FALSE(button.isEmpty());
    EXPECT_TRUE(view->visualRect(view->model()->index(1, 2)).contains(button));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(shown.ran, QStringList{QStringLiteral("edit 1")});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center() + QPoint(80, 0));
    EXPECT_EQ(shown.ran.size(), 1);

    // The press on a button neither selects nor opens the row.
    QSignalSpy opened(&shown.table, &DataTable::rowActivated);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(opened.count(), 0);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                       view->visualRect(view->model()->index(2, 0)).center());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 2);
}

TEST(DataTableTest, MoreCommandsThanFitOpenAMenuBuiltOnClickAndTheKeysOpenItToo) {
    ShownTable shown;
    shown.model->setRecords(2);
    int asked = 0;
    shown.table.setRowActions(
        [&](int row) {
            ++asked;
            QList<DataTableAction> actions;
            for (const char* name : {"a", "b", "c"}) {
                actions.append(
                    {QString::fromLatin1(name), QString::fromLatin1(name), QString(), QIcon(),
                     [&shown, row, name] {
                         shown.ran << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(row);
                     }});
            }
            return actions;
        },
        QStringLiteral("Acções"), 2);
    EXPECT_TRUE(shown.table.actionRect(0, QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(shown.table.findChildren<QMenu*>().isEmpty());

    QMenu* menu = openPaintedMenu(&shown.table, 1);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(2)->objectName(), QStringLiteral("c"));
    menu->actions().at(2)->trigger();
    EXPECT_EQ(shown.ran, QStringList{QStringLiteral("c 1")});
    menu->close();

    // Shift+F10 on the current row opens the same menu.
    QTableView* view = shown.table.view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* keyed = waitForVisible<QMenu>(&shown.table);
    ASSERT_NE(keyed, nullptr);
    keyed->actions().at(0)->trigger();
    EXPECT_EQ(shown.ran.back(), QStringLiteral("a 0"));
    // Only painted rows ask for their commands: a handful, not one widget set per row.
    EXPECT_GT(asked, 0);
}

TEST(DataTableTest, InsertsRemovalsAndSortsReachTheViewWithoutAReset) {
    ShownTable shown;
    shown.model->setRecords(3);
    QSortFilterProxyModel filter;
    filter.setSourceModel(shown.model);
    shown.table.setModel(shown.model, &filter);
    QAbstractItemModel* seen = shown.table.view()->model();
    QAbstractItemModelTester tester(seen, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(seen, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(seen, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(seen, &QAbstractItemModel::rowsRemoved);

    shown.model->appendRow(
        {new QStandardItem(QStringLiteral("Z9")), new QStandardItem(QStringLiteral("Agência Z"))});
    shown.model->insertRow(0, {new QStandardItem(QStringLiteral("B0")),
                               new QStandardItem(QStringLiteral("Agência B"))});
    shown.model->removeRow(2);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(removed.count(), 1);
    ASSERT_EQ(seen->rowCount(), 4);

    // A sort is a layout change: the selected row stays on its record.
    shown.table.view()->selectionModel()->setCurrentIndex(
        seen->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    filter.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(seen->index(0, 0).data().toString(), QStringLiteral("Z9"));
    EXPECT_EQ(shown.table.view()->currentIndex().data().toString(), QStringLiteral("B0"));
    // The actions column follows the rows: the painted button of the first row runs Z9's.
    QTest::mouseClick(shown.table.view()->viewport(), Qt::LeftButton, {},
                      shown.table.actionRect(0, QStringLiteral("row-edit")).center());
    EXPECT_EQ(shown.ran, QStringList{QStringLiteral("edit 3")});
    EXPECT_EQ(resets.count(), 0);
}

TEST(DataTableTest, APillRolePaintsThePillInItsColour) {
    QObject owner;
    auto* model = new Branches(&owner);
    model->setRecords(1);
    const QColor red = QColor::fromRgb(0xD0, 0x20, 0x20);
    model->item(0, 1)->setData(red, DataTable::PillColorRole);
    model->item(0, 0)->setText(QStringLiteral("Em atraso"));
    DataTable table;
    table.setModel(model);
    ASSERT_TRUE(showExposed(&table, QSize(600, 200)));
    QTableView* view = table.view();
    const QRect cell = view->visualRect(view->model()->index(0, 1));
    const QImage image = view->viewport()->grab(cell).toImage();
    const QColor background = image.pixelColor(image.width() - 20, image.height() / 2);
    // Inside the pill, left of its label: the colour at a tenth over the background.
    const QColor inside = image.pixelColor(4 + 5, image.height() / 2);
    const QColor expected = blend(background, red, 0.1);
    EXPECT_NEAR(inside.red(), expected.red(), 4);
    EXPECT_NEAR(inside.green(), expected.green(), 4);
    EXPECT_NEAR(inside.blue(), expected.blue(), 4);
    // Its label is drawn in the colour itself.
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x) {
        for (int y = 0; y < image.height() && !inked; ++y) {
            const QColor c = image.pixelColor(x, y);
            inked = c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    }
    EXPECT_TRUE(inked);
}

TEST(DataTableTest, ADisabledCommandIsPaintedButRunsNeitherFromItsButtonNorFromTheMenu) {
    ShownTable shown;
    shown.model->setRecords(2);
    shown.table.setRowActions([&shown](int row) {
        DataTableAction edit{QStringLiteral("row-edit"), QString(), QStringLiteral("Editar"),
                             QIcon(),
                             [&shown, row] { shown.ran << QStringLiteral("edit %1").arg(row); }};
        edit.enabled = row != 0;
        return QList<DataTableAction>{edit};
    });
    QTableView* view = shown.table.view();
    const QRect button = shown.table.actionRect(0, QStringLiteral("row-edit"));
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_TRUE(shown.ran.isEmpty());
    QMenu* menu = shown.table.openRowMenu(0, view->viewport()->mapToGlobal(button.center()));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_TRUE(shown.ran.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      shown.table.actionRect(1, QStringLiteral("row-edit")).center());
    EXPECT_EQ(shown.ran, QStringList{QStringLiteral("edit 1")});
}

TEST(DataTableTest, TheActionsColumnFitsTheRowWithTheMostCommands) {
    ShownTable shown;
    shown.model->setRecords(3);
    // Only the last row is offered a second command.
    shown.table.setRowActions(
        [](int row) {
            QList<DataTableAction> actions{
                {QStringLiteral("row-edit"), QString(), QStringLiteral("Editar"), QIcon(), [] {}}};
            if (row == 2) {
                actions.append({QStringLiteral("row-delete"), QString(), QStringLiteral("Apagar"),
                                QIcon(), [] {}});
            }
            return actions;
        },
        QStringLiteral("Acções"), 2);
    QTableView* view = shown.table.view();
    const int column = view->model()->columnCount() - 1;
    pumpEvents(10);
    const QRect button = shown.table.actionRect(2, QStringLiteral("row-delete"));
    ASSERT_FALSE(button.isEmpty());
    EXPECT_LE(button.right(), view->columnViewportPosition(column) + view->columnWidth(column));
    EXPECT_GT(shown.table.actionsWidth(),
              shown.table.actionRect(0, QStringLiteral("row-edit")).right() -
                  view->columnViewportPosition(column));
}

namespace {

// A shown table of `count` branches behind a filter, whose rows are offered one icon command,
// and the rows of `wide` a second one with a long text; counting how often it was asked.
struct FilteredTable {
    explicit FilteredTable(int count, QSet<QString> wideCodes = {}) : wide(std::move(wideCodes)) {
        model = new Branches(&owner);
        model->setRecords(count);
        filter.setSourceModel(model);
        filter.setFilterKeyColumn(0);
        table.setModel(model, &filter);
        table.setRowActions(
            [this](int row) {
                ++asked;
                QList<DataTableAction> actions{{QStringLiteral("row-edit"), QString(),
                                                QStringLiteral("Editar"), QIcon(), [] {}}};
                if (wide.contains(model->item(row, 0)->text())) {
                    actions.append({QStringLiteral("row-approve"),
                                    QStringLiteral("Aprovar o crédito pendente"), QString(),
                                    QIcon(), [] {}});
                }
                return actions;
            },
            QStringLiteral("Acções"), 2);
        EXPECT_TRUE(showExposed(&table, QSize(900, 500)));
        pumpEvents(10);
    }
    // Whether `name` of a view row is drawn whole inside its cell, as far as the column goes.
    bool wholeInColumn(int viewRow, const QString& name) const {
        QTableView* view = table.view();
        const int column = view->model()->columnCount() - 1;
        const QRect button = table.actionRect(viewRow, name);
        return !button.isEmpty() &&
               button.right() < view->columnViewportPosition(column) + view->columnWidth(column);
    }

    QObject owner;
    Branches* model = nullptr;
    QSortFilterProxyModel filter;
    DataTable table;
    QSet<QString> wide;
    int asked = 0;
};

} // namespace

// A keystroke in a search box over thousands of rows changes them in hundreds of ranges: the
// table asks for the commands of the rows it shows, not of every row once per range.
TEST(DataTableTest, AFilterOverManyRangesAsksOnlyTheShownRowsForTheirCommands) {
    FilteredTable shown(2000);
    const int visible = shown.table.view()->viewport()->height() / 56 + 2;
    // Every other branch stays: a thousand ranges removed, and as many inserted back.
    for (const QString& pattern : {QStringLiteral("[02468]$"), QString()}) {
        SCOPED_TRACE(pattern.toStdString());
        shown.asked = 0;
        shown.filter.setFilterRegularExpression(pattern);
        pumpEvents(10);
        shown.table.view()->viewport()->repaint();
        EXPECT_EQ(shown.table.view()->model()->rowCount(), pattern.isEmpty() ? 2000 : 1000);
        EXPECT_GT(shown.asked, 0);
        EXPECT_LE(shown.asked, 6 * visible);
    }
    // The state follows at once: no rows shows the empty text, rows again the view.
    shown.filter.setFilterFixedString(QStringLiteral("nenhuma"));
    EXPECT_TRUE(shown.table.findChild<QLabel*>(QStringLiteral("data-table-empty"))->isVisible());
    shown.filter.setFilterFixedString(QString());
    EXPECT_TRUE(shown.table.view()->isVisible());
}

// The actions column is measured over the rows in view; a row with more commands further down
// widens it once it is scrolled into view or inserted, so its buttons are never cut, and the
// column keeps that width while a filter hides the row again.
TEST(DataTableTest, TheActionsColumnWidensForAWiderRowScrolledIntoViewOrInserted) {
    FilteredTable shown(300, {QStringLiteral("A250")});
    QTableView* view = shown.table.view();
    const int narrow = shown.table.actionsWidth();
    ASSERT_GT(narrow, 0);
    EXPECT_TRUE(shown.wholeInColumn(0, QStringLiteral("row-edit")));

    view->scrollTo(view->model()->index(250, 0));
    ASSERT_TRUE(waitUntil([&] { return shown.wholeInColumn(250, QStringLiteral("row-approve")); }));
    const int wide = shown.table.actionsWidth();
    EXPECT_GT(wide, narrow);

    shown.filter.setFilterFixedString(QStringLiteral("A1"));
    pumpEvents(10);
    EXPECT_EQ(shown.table.actionsWidth(), wide);

    // New rows replace the old: the column is measured afresh, then widens for an inserted row
    // with the wider command.
    shown.filter.setFilterFixedString(QString());
    shown.model->setRecords(300);
    view->scrollToTop();
    ASSERT_TRUE(waitUntil([&] { return shown.table.actionsWidth() == narrow; }));
    shown.wide.insert(QStringLiteral("N0"));
    shown.model->insertRow(1, {new QStandardItem(QStringLiteral("N0")),
                               new QStandardItem(QStringLiteral("Agência nova"))});
    ASSERT_TRUE(waitUntil([&] { return shown.wholeInColumn(1, QStringLiteral("row-approve")); }));
    EXPECT_EQ(shown.table.actionsWidth(), wide);
}

namespace {

// The bands of dark ink, top to bottom, in a picture of text on a light ground: one per line.
int inkedLines(const QImage& image) {
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < image.width() && !inked; ++x) {
            inked = image.pixelColor(x, y).lightness() < 110;
        }
        if (inked && !inLine) {
            ++lines;
        }
        inLine = inked;
    }
    return lines;
}

} // namespace

TEST(DataTableTest, AColumnWithALineLimitWrapsOntoAtMostThatManyLines) {
    QObject owner;
    auto* model = new Branches(&owner);
    model->setRecords(1);
    model->item(0, 0)->setText(QStringLiteral(
        // No accents: a mark above a letter would count as a line of its own.
        "Energia electrica da agencia central, factura de Marco paga em numerario ao fornecedor"));
    DataTable table;
    table.setModel(model);
    table.setRowHeight(140); // room for four lines and more
    table.setColumnWidths({170, 80});
    ASSERT_TRUE(showExposed(&table, QSize(600, 300)));
    QTableView* view = table.view();
    const auto linesShown = [&] {
        pumpEvents(5);
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        return inkedLines(view->viewport()->grab(cell.adjusted(4, 4, -4, -4)).toImage());
    };
    // The view's own wrapping takes every line the row has room for.
    EXPECT_GT(linesShown(), 2);
    table.setColumnLineLimit(0, 2);
    EXPECT_EQ(table.columnLineLimit(0), 2);
    EXPECT_EQ(linesShown(), 2);
    table.setColumnLineLimit(0, 1);
    EXPECT_EQ(linesShown(), 1);
}

TEST(DataTableTest, ShortOfRoomTheColumnsGiveUpSpareRoomSoNamesStatusesAndCommandsShowWhole) {
    QObject owner;
    QStandardItemModel model(0, 4, &owner);
    model.setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Cliente"),
                                     QStringLiteral("Canal"), QStringLiteral("Situação")});
    const QStringList names{QStringLiteral("Felizarda Mabunda Nhantumbo"),
                            QStringLiteral("Hugo Sitoe")};
    for (const QString& name : names) {
        auto* status = new QStandardItem(QStringLiteral("Confirmado"));
        status->setData(QColor(Qt::darkGreen), DataTable::PillColorRole);
        status->setData(true, DataTable::PillDotRole);
        model.appendRow({new QStandardItem(QStringLiteral("02/11/2026")), new QStandardItem(name),
                         new QStandardItem(QStringLiteral("M-Pesa")), status});
    }
    DataTable table;
    table.setModel(&model);
    table.setCellInset(6);
    // Generous widths that a wide page affords, and a stretching name.
    table.setColumnWidths({200, 0, 200, 220});
    table.setRowActions([](int) {
        return QList<DataTableAction>{{QStringLiteral("row-reverse"), QString(),
                                       QStringLiteral("Estornar pagamento"), QIcon(), [] {}}};
    });
    ASSERT_TRUE(showExposed(&table, QSize(620, 300)));
    QTableView* view = table.view();
    pumpEvents(10);
    QHeaderView* header = view->horizontalHeader();
    const QFontMetrics metrics(view->font());
    EXPECT_GE(header->sectionSize(1), metrics.horizontalAdvance(names.first()) + 6);
    EXPECT_GE(header->sectionSize(3), 6 + statusPillSize(QStringLiteral("Confirmado"), true).width());
    EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("02/11/2026")) + 6);
    // The command is in view without scrolling sideways.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    const QRect button = table.actionRect(0, QStringLiteral("row-reverse"));
    EXPECT_TRUE(view->viewport()->rect().contains(button));

    // With room to spare the widths asked for stand.
    table.resize(1100, 300);
    pumpEvents(10);
    EXPECT_EQ(header->sectionSize(0), 200);
    EXPECT_EQ(header->sectionSize(3), 220);
}

TEST(DataTableTest, WhileLoadingWithoutRowsTheSpinnerCanTakeTheTablesPlace) {
    ShownTable shown;
    DataTableState loading;
    loading.loading = true;
    loading.spinner = true;
    loading.loadingText = QString();
    shown.table.setState(loading);
    auto* spinner = shown.part<QWidget>("data-table-spinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_FALSE(shown.part<QLabel>("data-table-empty")->isVisible());
    EXPECT_FALSE(shown.part<QLabel>("data-table-loading-text")->isVisible());
    loading.loadingText = QStringLiteral("A carregar agências…");
    shown.table.setState(loading);
    EXPECT_TRUE(shown.part<QLabel>("data-table-loading-text")->isVisible());
    // Rows, once there, take its place.
    shown.model->setRecords(1);
    EXPECT_FALSE(spinner->isVisible());
    shown.table.setState({});
    EXPECT_TRUE(shown.part<QTableView>("data-table-view")->isVisible());
}
