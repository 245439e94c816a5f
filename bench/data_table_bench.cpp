/*
 * Measures the shared DataTable over a client list of 1,000 or 20,000 rows against a bare
 * QTableView with a QStandardItemModel of the same texts. clientRows builds the records and their
 * shown texts once per count and keeps them for every benchmark. The build benchmarks create the
 * model and table inside the timing, show them, paint, scroll one page, and destroy them untimed.
 * The sort benchmarks build once and time a sort by the first column followed by a paint.
 */
#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "core/domain/json.h"
#include "kit/data_table.h"
#include "kit/record_table_model.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <map>
#include <memory>

// The clients list at scale, side by side with a bare QTableView over a QStandardItemModel that
// holds the same texts: the shared table (record model, status pills, four painted row buttons)
// must stay within a small factor of the bare view.

namespace {

// The data columns; the bare model adds one empty column where the shared table has its actions.
constexpr int kColumns = 5;
const QSize kWindow(1280, 800);

// records[i] and texts[i] describe the same row.
struct ClientRows {
    QList<Json> records;
    QList<QStringList> texts; // the cells as the table shows them
};

QList<RecordColumn> clientColumns() {
    // Only the status column is coloured: red for Risco, green for any other value.
    RecordColumn status{QStringLiteral("status"), QStringLiteral("STATUS"), {},
                        [](const Json& r) -> std::optional<QColor> {
                            return readText(r, "status") == QStringLiteral("Risco")
                                       ? QColor(0xFFC62828)
                                       : QColor(0xFF2E7D32);
                        },
                        false, {}};
    return {{QStringLiteral("name"), QStringLiteral("NOME"), {}, {}, false, {}},
            {QStringLiteral("phone"), QStringLiteral("TELEFONE"), {}, {}, false, {}},
            {QStringLiteral("document"), QStringLiteral("DOCUMENTO"), {}, {}, false, {}},
            status,
            {QStringLiteral("registration_date"), QStringLiteral("DATA CADASTRO"), {}, {}, false, {}}};
}

const ClientRows& clientRows(int count) {
    // Kept for the whole process, so 20,000 rows are built once and shared by every benchmark.
    // std::map entries stay in place, so returned references stay valid as other counts are added.
    static std::map<int, ClientRows> made;
    auto found = made.find(count);
    if (found != made.end()) {
        return found->second;
    }
    static const char* const names[] = {"Solange Macuacua", "Hugo Sitoe", "Ana Cossa",
                                        "Rosa Nhaca",       "João Tembe", "Marta Sol"};
    ClientRows rows;
    const QList<RecordColumn> columns = clientColumns();
    for (int i = 0; i < count; ++i) {
        // Every seventh row (0, 7, 14…) is Risco, and the registration day runs from 10 to 27 as
        // 10 + i % 18.
        Json record{{"id", QStringLiteral("00000000-0000-4000-8000-%1")
                               .arg(i, 12, 10, QLatin1Char('0'))
                               .toStdString()},
                    {"name", std::string(names[i % 6]) + " " + std::to_string(i)},
                    {"phone", "+258 84 " + std::to_string(1000000 + i)},
                    {"document", "BI-" + std::to_string(110000000 + i)},
                    {"status", i % 7 == 0 ? "Risco" : "Regular"},
                    {"registration_date", "2024-03-" + std::to_string(10 + i % 18)}};
        QStringList texts;
        for (const RecordColumn& column : columns) {
            // Texts are taken through textForm for each column key, so the bare table shows the
            // same cells as the record model.
            texts.append(textForm(member(record, column.key.toStdString())));
        }
        rows.records.append(std::move(record));
        rows.texts.append(texts);
    }
    return made.emplace(count, std::move(rows)).first->second;
}

void ensureTheme() {
    // The light theme is applied once per process, before any widget or icon is built.
    static bool applied = false;
    if (!applied) {
        applyAppTheme(appTheme(Brightness::Light));
        applied = true;
    }
}

// The four commands of a client row, their icons drawn once, as the clients screen has them.
DataTable::RowActions clientActions() {
    // Icons are drawn here, once, and captured by value; the returned function ignores the row and
    // gives every row the same four actions.
    const ThemeTokens& t = activeTokens();
    const QIcon details = iconOf(fluentIcon(QStringLiteral("Eye24Regular")), t.primary, 18);
    const QIcon edit = iconOf(fluentIcon(QStringLiteral("Edit24Regular")), t.primary, 18);
    const QIcon kyc = iconOf(fluentIcon(QStringLiteral("ShieldCheckmark24Regular")), t.primary, 18);
    const QIcon remove = iconOf(fluentIcon(QStringLiteral("Delete24Regular")), t.scheme.error, 18);
    return [=](int) {
        return QList<DataTableAction>{
            {QStringLiteral("client-details"), QString(), QStringLiteral("Ver resumo"), details, {}},
            {QStringLiteral("client-edit"), QString(), QStringLiteral("Editar cliente"), edit, {}},
            {QStringLiteral("client-kyc"), QString(), QStringLiteral("Rever identificação"), kyc,
             {}},
            {QStringLiteral("client-remove"), QString(), QStringLiteral("Remover cliente"), remove,
             {}}};
    };
}

// The same texts in a standard item model, with an empty last column where ours has its actions.
void fillBare(QStandardItemModel& model, const ClientRows& rows) {
    for (const QStringList& texts : rows.texts) {
        QList<QStandardItem*> items;
        for (const QString& text : texts) {
            items.append(new QStandardItem(text));
        }
        // The empty sixth cell. appendRow gives the model ownership of every item in the row.
        items.append(new QStandardItem());
        model.appendRow(items);
    }
}

void paintNow(QTableView* view) {
    // repaint paints the viewport synchronously; processEvents then handles whatever was posted
    // meanwhile.
    view->viewport()->repaint();
    QCoreApplication::processEvents();
}

void scrollOnePage(QTableView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    // Moves one pageStep down; at the end of the range QScrollBar clamps the value at its maximum.
    bar->setValue(bar->value() + bar->pageStep());
    paintNow(view);
}

// The shared table: the records set on the model, the table shown and painted, then one page
// scrolled and painted.
void BM_DataTableClients(benchmark::State& state) {
    ensureTheme();
    const ClientRows& rows = clientRows(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made untimed; detach gives it its own data rather than sharing the cached
        // list.
        QList<Json> records = rows.records;
        records.detach(); // the rows of a reply are the screen's own
        state.ResumeTiming();
        // Model and table are created inside the timing, so their construction is part of the
        // figure.
        auto model = std::make_unique<RecordTableModel>(clientColumns());
        auto table = std::make_unique<DataTable>();
        table->setModel(model.get());
        table->setRowActions(clientActions(), QStringLiteral("ACÇÕES"), 4);
        table->setColumnWidths({260, 170, 170, 140, 170});
        table->setVisibleRowLimit(12);
        // Rows are set only after the columns, actions and widths are in place.
        model->setRows(std::move(records));
        // The height comes from the table's size hint, which follows the 12-row limit set above.
        table->resize(kWindow.width(), table->sizeHint().height());
        table->show();
        paintNow(table->view());
        scrollOnePage(table->view());
        state.PauseTiming();
        // Teardown is untimed, and the table goes before the model it points to.
        table.reset();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataTableClients)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The bare view over the same texts, at the same size.
void BM_BareTableClients(benchmark::State& state) {
    ensureTheme();
    const ClientRows& rows = clientRows(int(state.range(0)));
    for (auto _ : state) {
        auto model = std::make_unique<QStandardItemModel>(0, kColumns + 1);
        auto view = std::make_unique<QTableView>();
        view->setModel(model.get());
        fillBare(*model, rows);
        // Rows are 56 pixels, and the window is 44 + 12·56 + 20 = 736 high: twelve rows, like the
        // shared table's limit.
        view->verticalHeader()->setDefaultSectionSize(56);
        view->horizontalHeader()->setStretchLastSection(true);
        view->resize(kWindow.width(), 44 + 12 * 56 + 20);
        view->show();
        paintNow(view.get());
        scrollOnePage(view.get());
        state.PauseTiming();
        // The view goes before its model, outside the timing.
        view.reset();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareTableClients)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A sort of the shown rows by name, through the filter proxy the screens use, until painted.
void BM_DataTableSort(benchmark::State& state) {
    ensureTheme();
    const ClientRows& rows = clientRows(int(state.range(0)));
    // Everything is built and painted once before the loop; only the sort and the paint after it
    // are timed.
    RecordTableModel model(clientColumns());
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    DataTable table;
    table.setModel(&model, &filter);
    table.setRowActions(clientActions(), QStringLiteral("ACÇÕES"), 4);
    table.setVisibleRowLimit(12);
    model.setRows(rows.records);
    table.resize(kWindow.width(), table.sizeHint().height());
    table.show();
    paintNow(table.view());
    bool descending = false;
    for (auto _ : state) {
        // The order flips each iteration, descending first, so every sort reorders the rows.
        descending = !descending;
        filter.sort(0, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        paintNow(table.view());
    }
}
BENCHMARK(BM_DataTableSort)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_BareTableSort(benchmark::State& state) {
    ensureTheme();
    const ClientRows& rows = clientRows(int(state.range(0)));
    QStandardItemModel model(0, kColumns + 1);
    fillBare(model, rows);
    QSortFilterProxyModel filter;
    // The same proxy sort over the bare model, for comparison with BM_DataTableSort.
    filter.setSourceModel(&model);
    QTableView view;
    view.setModel(&filter);
    view.resize(kWindow.width(), 44 + 12 * 56 + 20);
    view.show();
    paintNow(&view);
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        filter.sort(0, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        paintNow(&view);
    }
}
BENCHMARK(BM_BareTableSort)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
