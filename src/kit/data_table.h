#pragma once

#include <QAbstractProxyModel>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class FailureNotice;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QLabel;
class QMenu;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;

// A cell's background and selection without its text, for delegates that draw the text
// themselves.
void paintCellBackground(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index);

// One command offered for a row: a button painted in the actions column and an entry of the row
// menu.
struct DataTableAction {
    QString name; // the entry's objectName; names the painted button too
    QString text; // button text; empty for an icon-only button
    QString toolTip;
    QIcon icon;
    std::function<void()> run;
    // A disabled command is painted muted and does nothing, in the row and in its menu.
    bool enabled = true;
};

// A command shown as an icon button in the colour given, which its tool tip names.
DataTableAction iconAction(QString name, QString toolTip, const QString& iconName,
                           const QColor& color, bool enabled, std::function<void()> run);

// The source model of a table seen with its column titles in capitals (by the rules of the
// locale, accents kept: "Acções" reads "ACÇÕES") and, when asked for, one more column at the end
// for the row actions. Screens give their titles as written; this is the one place that
// capitalises them. Flat tables only. Every change of the source passes through as
// the same change (rows inserted, removed or moved, data, layout), never as a reset.
class DataTableColumns : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit DataTableColumns(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    void setActionsColumn(bool shown, QString title);
    // The actions column's index; -1 without one.
    int actionsColumn() const { return m_actions ? sourceColumns() : -1; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex buddy(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

private:
    int sourceColumns() const;
    void sourceLayoutAboutToChange(const QList<QPersistentModelIndex>& parents,
                                   QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(const QList<QPersistentModelIndex>& parents,
                             QAbstractItemModel::LayoutChangeHint hint);

    bool m_actions = false;
    QString m_actionsTitle;
    QList<QMetaObject::Connection> m_connections;
    // Across a layout change of the source: this model's persistent indexes and the source rows
    // they stood on.
    QModelIndexList m_layoutIndexes;
    QList<QPersistentModelIndex> m_layoutSources;
};

// What a table shows besides its rows. Rows, when there are any, always stay shown: a failure
// then puts a notice with "Tentar novamente" above them; without rows the failure, the loading
// text or the empty text takes the table's place.
struct DataTableState {
    bool loading = false;
    // While loading without rows: the kit's spinner, with the loading text under it when that is
    // not empty, instead of the loading text alone.
    bool spinner = false;
    QString loadingText = QStringLiteral("A carregar…");
    QString emptyText = QStringLiteral("Sem registos.");
    std::optional<QString> failure;

    bool operator==(const DataTableState&) const = default;
};

// The one table of the application: a QTableView over any flat model (optionally through a
// QSortFilterProxyModel), with headers in capitals, an optional actions column whose buttons a
// callback gives per row (painted, not widgets, so that a table of thousands of rows stays as
// cheap as a bare view), the same commands as a row menu, status pills painted from two roles,
// and one state setter (loading, failure, empty text).
class DataTable : public QFrame {
    Q_OBJECT
public:
    // The commands of one row, by its row in the source model. Asked for when a row is painted
    // or clicked, so it should be cheap and must not keep the list.
    using RowActions = std::function<QList<DataTableAction>(int sourceRow)>;
    // A cell with a colour (QColor) in this role is painted as a status pill of that colour.
    static constexpr int PillColorRole = Qt::UserRole + 0x4454;
    // True when the cell's pill carries a dot before its label.
    static constexpr int PillDotRole = Qt::UserRole + 0x4455;
    // A colour (QColor) in this role on a row's first cell tints the whole row, actions too.
    static constexpr int RowTintRole = Qt::UserRole + 0x4456;
    // A cell with a text in this role shows its display text in bold over this smaller line.
    static constexpr int SubtitleRole = Qt::UserRole + 0x4457;

    explicit DataTable(QWidget* parent = nullptr);
    ~DataTable() override;

    // The model is not owned. `filter`, when given, sits between it and the view and must have
    // `model` as its source.
    void setModel(QAbstractItemModel* model, QSortFilterProxyModel* filter = nullptr);
    QAbstractItemModel* model() const { return m_source; }
    QTableView* view() const { return m_view; }

    // Buttons of the actions column (one button per command; a menu button for more than
    // `inlineLimit` commands) and the row's context menu.
    void setRowActions(RowActions actions, QString title = QStringLiteral("Acções"),
                       int inlineLimit = 2);
    // One command on every row that `shown` accepts: an eye in the theme's ink that opens the
    // row's details. It follows the theme.
    void setDetailsAction(QString name, QString toolTip, QString title,
                          std::function<bool(int row)> shown, std::function<void(int row)> run);
    void setState(const DataTableState& state);
    const DataTableState& state() const { return m_state; }
    std::optional<QString> failure() const { return m_state.failure; }
    // For a table that never loads: the text shown without rows.
    void setEmptyText(const QString& text);
    // Widths of the source columns, in order; a zero leaves a column to stretch. The actions
    // column keeps the width its buttons need. When the view is too narrow for them all, the
    // columns give up their spare room first: each keeps what its title and the texts of the rows
    // in view need (a stretching column up to a limit), so names and statuses still read whole;
    // only a view too narrow even for that scrolls sideways.
    void setColumnWidths(const QList<int>& widths);
    // A source column whose texts wrap onto at most `lines` lines, the last cut with an ellipsis;
    // 0 gives the column back to the view's own wrapping.
    void setColumnLineLimit(int column, int lines);
    int columnLineLimit(int column) const { return m_lineLimits.value(column, 0); }
    // The width the actions column needs for the buttons of the row that has the most, among the
    // rows in view (the first few dozen before the view is laid out) and every row painted since
    // the rows were last replaced; 0 without actions or rows. A row painted later that needs more
    // widens the column on the next pass, so no row's commands are ever cut, while a change of
    // rows never asks every row for its commands.
    int actionsWidth() const;
    // The table grows with its rows up to this many, then scrolls inside.
    void setVisibleRowLimit(int rows);
    void setRowHeight(int height);
    void setStriped(bool striped);
    // Whether the table draws its own card; off inside a card that frames it already.
    void setFramed(bool framed);
    // Extra space before the texts and pills of the cells, so that they start where their
    // column titles do.
    void setCellInset(int inset);
    int cellInset() const { return m_cellInset; }
    // The pixels of a plain cell's padding given back on either side while the columns are
    // short of room (0 while they fit with the theme's padding).
    int reclaimedPadding() const { return m_reclaimed; }

    // The source row under a view row, through the filter when there is one.
    int sourceRow(int viewRow) const;
    // The commands of a view row, and where their buttons are painted in the view's viewport
    // ("data-table-more" for the menu button). An empty rectangle when not shown.
    QList<DataTableAction> rowActions(int viewRow) const;
    QRect actionRect(int viewRow, const QString& name) const;
    int inlineLimit() const { return m_inlineLimit; }
    // Opens the menu of a view row's commands at a global position; the menu is built here, on
    // demand. Returns it (it deletes itself when closed), or null when the row has no commands.
    QMenu* openRowMenu(int viewRow, const QPoint& globalPos);

signals:
    void retryRequested();
    // A row opened by a double-click, or by Return or Enter on the current row; by its row in
    // the source model.
    void rowActivated(int sourceRow);

private:
    void updateState();
    void fitHeight();
    void fitColumns();
    // The columns' widths with `reclaimed` pixels of each cell's padding given back: the fixed
    // columns in `widths`, whether any column stretches; the room still lacking.
    int planWidths(int actions, int reclaimed, QHash<int, int>& widths, bool& stretching) const;
    // Row changes arrive one range at a time (a filter over thousands of rows sends hundreds):
    // the columns are fitted once for all of them, when the event loop next turns, or earlier
    // when something reads where the buttons stand.
    void scheduleFit();
    void flushFit() const;
    // The room a row's buttons take from the cell's left edge, and as much after them.
    int actionsWidthOf(int viewRow, const QFont& font) const;
    // The view rows whose texts and buttons are measured: those in view, or the first few dozen
    // before the view is laid out.
    std::pair<int, int> measuredRows() const;
    // The width a column's cells need to show their texts (on at most `lines` lines; with 0,
    // their longest words) and pills whole, over the rows measured and the widest seen before
    // (never below its title's).
    int contentWidth(int column, int lines) const;
    // A painted row's buttons needed `width`: the column widens on the next pass when that is
    // more than it has.
    void notePaintedActionsWidth(int width);
    void forgetActionsWidth();

    QAbstractItemModel* m_source = nullptr;
    QPointer<QSortFilterProxyModel> m_filter;
    DataTableColumns* m_columns = nullptr;
    QStackedWidget* m_pages = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_loadingText = nullptr;
    FailureNotice* m_failureBox = nullptr;
    FailureNotice* m_staleNotice = nullptr;
    RowActions m_actions;
    int m_inlineLimit = 2;
    int m_cellInset = 0;
    QList<int> m_widths;
    QHash<int, int> m_lineLimits;
    int m_rowLimit = 8;
    int m_rowHeight = 56;
    DataTableState m_state;
    bool m_fitting = false;
    bool m_fitPending = false;
    // The widest buttons seen since the rows or their commands were last replaced.
    mutable int m_actionsSeen = 0;
    // The widest cell texts seen per column and number of lines, as long.
    mutable QHash<int, int> m_contentSeen;
    mutable int m_reclaimed = 0;
};
