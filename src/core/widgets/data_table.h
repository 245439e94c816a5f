#pragma once

#include <QAbstractProxyModel>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;

// One command offered for a row: a button in the actions column and an entry of the row menu.
struct DataTableAction {
    QString name; // the button's objectName
    QString text; // button text; empty for an icon-only button
    QString toolTip;
    QIcon icon;
    std::function<void()> run;
};

// The source model of a table seen with capitalised headers and, when asked for, one more column
// at the end for the row actions. Flat tables only.
class DataTableColumns : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit DataTableColumns(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    void setActionsColumn(bool shown, QString title);
    bool hasActionsColumn() const { return m_actions; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

private:
    int sourceColumns() const;

    bool m_actions = false;
    QString m_actionsTitle;
    QList<QMetaObject::Connection> m_connections;
};

// The one table of the application: a QTableView over any flat model (optionally through a
// QSortFilterProxyModel), with capitalised headers, an optional actions column whose buttons a
// callback gives per row, the same commands as a row menu, an empty-state text and a failure
// state. A failed refresh keeps the rows already shown and puts a notice above them; without rows
// the failure takes the table's place. Both offer "Tentar novamente", which emits retryRequested.
class DataTable : public QFrame {
    Q_OBJECT
public:
    // The commands of one row, by its row in the source model.
    using RowActions = std::function<QList<DataTableAction>(int sourceRow)>;
    // Cells with this role set to true are painted as a tinted pill.
    static constexpr int BadgeRole = Qt::UserRole + 0x4454;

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
    void setEmptyText(const QString& text);
    // Fixed widths of the source columns, in order; a zero leaves a column to stretch.
    void setColumnWidths(const QList<int>& widths);
    // The table grows with its rows up to this many, then scrolls inside.
    void setVisibleRowLimit(int rows);
    void setRowHeight(int height);
    void setStriped(bool striped);
    // Whether the table draws its own card; off inside a card that frames it already.
    void setFramed(bool framed);

    void setFailure(const QString& message);
    void clearFailure();
    std::optional<QString> failure() const { return m_failure; }

    // The source row under a view row, through the filter when there is one.
    int sourceRow(int viewRow) const;

signals:
    void retryRequested();
    // A row opened by a double-click, or by Return or Enter on the current row; by its row in
    // the source model.
    void rowActivated(int sourceRow);

private:
    void rowsChanged();
    void placeActionButtons();
    void showRowMenu(const QPoint& at);
    void updateState();
    void fitHeight();

    QAbstractItemModel* m_source = nullptr;
    QPointer<QSortFilterProxyModel> m_filter;
    DataTableColumns* m_columns = nullptr;
    QStackedWidget* m_pages = nullptr;
    QTableView* m_view = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_failureBox = nullptr;
    QLabel* m_failureText = nullptr;
    QWidget* m_staleNotice = nullptr;
    QLabel* m_staleText = nullptr;
    RowActions m_actions;
    int m_inlineLimit = 2;
    QList<int> m_widths;
    int m_rowLimit = 8;
    int m_rowHeight = 56;
    std::optional<QString> m_failure;
    QList<QMetaObject::Connection> m_modelConnections;
};
