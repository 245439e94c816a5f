#pragma once

#include "kit/data_table.h"
#include "theme/icon_fonts.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class FoldedFilterProxy;
class MetricTile;
class PageTitleRow;
class QAbstractItemModel;
class QLineEdit;
class QSortFilterProxyModel;
class QVBoxLayout;
class QWidget;
class ResourceController;

// The skeleton of a list screen, one way for all of them: a header (title, subtitle and the
// screen's buttons), a line of figure tiles, a search row (the search field with its icon, an
// optional caption above it and the screen's filter controls after it), then the kit table over
// a model (optionally through a filter proxy), whose state follows the screen's controller.
//
// A screen builds a ListScreenFrame on itself in its constructor and adds the parts it has, in
// order (the frame only builds: the widgets are the screen's, and it need not be kept):
//
//     ListScreenFrame frame(this);
//     frame.addHeader(icon, title, subtitle, std::nullopt, {refresh, create});
//     m_tiles = frame.addTiles(name, {{"x-tile-total", label, "Money24Regular"}, ...});
//     m_search = frame.addSearchRow({.name = ..., .placeholder = ..., .caption = ...,
//                                    .rowName = ..., .filters = {status, clear}});
//     m_table = frame.addTable(model, {.name = ..., .widths = {0, 120}}, proxy);
//     frame.column()->addStretch(1);
//
// (`frame.searchFilters(proxy)` when the search is the proxy's query alone) and on every change
// of its controller `m_table->setState(tableStateOf(controller, texts))`, with the screen's
// texts kept in one ListStateTexts. A part that stands inside a card of the screen's own is
// added with the card's column as `into`; the free functions below build the same parts for a
// screen that arranges them itself (listSearchField, labelledField, filterFlow, listTable).

// What a list screen says in its table's place while it has no rows to show, and how.
struct ListStateTexts {
    QString loading = QStringLiteral("A carregar…");
    QString empty = QStringLiteral("Sem registos.");
    // The failure line is the controller's error message, unless the screen names what failed
    // in a sentence of its own ("Não foi possível carregar …"): then that sentence.
    std::optional<QString> failure = std::nullopt;
    // The kit's spinner over the loading text, instead of the loading text alone.
    bool spinner = false;
    // False for a screen that says the failure once itself, in a notice of its own: the table
    // then holds no failure.
    bool failureInTable = true;
};

// The table's state for a controller's: loading only while the controller has nothing to show
// (a refresh keeps the rows), the failure while its last load failed (over the rows when there
// are any, with "Tentar novamente"), else the empty text.
DataTableState tableStateOf(const ResourceController& controller, const ListStateTexts& texts);

// One figure tile: its objectName, its label, its icon (a fluent icon's name; none without) and
// its colour (none: the theme's primary colour, following it).
struct ListTile {
    const char* name;
    QString label;
    const char* icon = nullptr;
    std::optional<QColor> color = std::nullopt;
};
// The figure tiles (220 wide) in a wrapping line; `tiles` receives them in order.
QWidget* listTiles(const QString& name, const QList<ListTile>& specs, QList<MetricTile*>& tiles);

// A search field with a search icon that follows the theme, `width` wide (0: as wide as its
// layout gives it). Its accessible name is the placeholder.
QLineEdit* listSearchField(const QString& name, const QString& placeholder, int width = 280);

// A field with its label above it in small type (the label is named after the field, with
// "-label", and is the field's accessible name).
QWidget* labelledField(const QString& label, QWidget* field);

// Controls in a wrapping line; by default their bottoms on one line (a labelled field stands
// taller than a button).
QWidget* filterFlow(const QString& name, const QList<QWidget*>& controls,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignBottom);

// The search row: the field, with `caption` above it when given, then the filter controls.
struct ListSearch {
    QString name = {}; // the field's objectName
    QString placeholder = {};
    int width = 280;
    QString caption = {}; // none when empty
    QString rowName = {}; // the row's objectName
    QList<QWidget*> filters = {};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignBottom;
};

// How the list's table looks: its objectName, its source columns' widths (0 stretches), its row
// height and how many rows it shows before it scrolls, the inset of its cells, and whether it is
// centred at most `maxWidth` wide (0: as wide as its column), and whether it draws its own card
// (the table's own default when not said).
struct ListTable {
    QString name = {};
    QList<int> widths = {};
    int rowHeight = 54;
    int visibleRows = 12;
    int cellInset = 7;
    int maxWidth = 0;
    std::optional<bool> framed = std::nullopt;
};
// A kit table over `model` (through `filter`, which has `model` as its source, when given).
DataTable* listTable(QAbstractItemModel* model, const ListTable& spec,
                     QSortFilterProxyModel* filter = nullptr);

class ListScreenFrame {
public:
    // Lays the screen out in a column without margins, its parts `spacing` apart.
    explicit ListScreenFrame(QWidget* screen, int spacing = 18);

    QVBoxLayout* column() const { return m_column; }
    QLineEdit* search() const { return m_search; }
    DataTable* table() const { return m_table; }

    // The title row; several actions stand side by side at its end, 10 apart.
    PageTitleRow* addHeader(IconGlyph icon, const QString& title, const QString& subtitle,
                            std::optional<QColor> color, const QList<QWidget*>& actions);
    QList<MetricTile*> addTiles(const QString& name, const QList<ListTile>& specs,
                                QVBoxLayout* into = nullptr);
    QLineEdit* addSearchRow(const ListSearch& search, QVBoxLayout* into = nullptr);
    // Centred when the table is given a `maxWidth`.
    DataTable* addTable(QAbstractItemModel* model, const ListTable& spec,
                        QSortFilterProxyModel* filter = nullptr, QVBoxLayout* into = nullptr);
    // The search field sets `filter`'s query (trimmed) as it is typed.
    void searchFilters(FoldedFilterProxy* filter);

private:
    QVBoxLayout* m_column = nullptr;
    QLineEdit* m_search = nullptr;
    DataTable* m_table = nullptr;
};
