#pragma once

#include <QList>
#include <QMetaObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The search filter of the lists: a row passes when every blank-separated word of the query,
// folded (`foldedText`), is found in the row's folded text, in any order; a blank query passes
// every row. A row's text is the display texts of the chosen columns (all columns unless told),
// or the text the source model gives under a search role of the row's first cell. Folded row
// texts are kept until the source model changes them, so a keystroke compares texts and folds
// nothing but the query. Flat models only: child rows are not kept. The base class's own filter
// (regular expression, key column) is not used. Sorting is the base class's, over the sort role's
// values, which are kept as the texts are: sorting 20,000 rows asks each row once.
class FoldedFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FoldedFilterProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The source columns whose display texts are searched; an empty list searches them all.
    void setSearchColumns(QList<int> columns);
    // The role of the first cell that holds a row's whole search text, instead of its columns.
    void setSearchRole(std::optional<int> role);

    void setQuery(const QString& query);
    QString query() const { return m_query; }

    // A further test a source row must pass besides the query (a status filter, say); none
    // passes every row. Call `refilterRows` when what the test reads has changed.
    void setRowTest(std::function<bool(int sourceRow)> test);
    void refilterRows() { filterChanged(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QString searchText(int sourceRow, const QModelIndex& sourceParent) const;
    QString foldedRow(int sourceRow) const;
    const QVariant& sortKey(const QModelIndex& sourceIndex) const;
    void forgetRows();
    void forgetRows(int first, int last);
    void rowsInsertedInSource(const QModelIndex& parent, int first, int last);
    void rowsRemovedFromSource(const QModelIndex& parent, int first, int last);
    void refilter();
    void filterChanged();
    bool changesScatteredRows() const;

    QString m_query;
    QStringList m_words;
    QList<int> m_columns;
    std::optional<int> m_role;
    std::function<bool(int sourceRow)> m_test;
    // What is kept of each source row once it was asked for: its folded text, and its value in
    // the sort column under the sort role.
    struct KeptRow {
        std::optional<QString> folded;
        std::optional<QVariant> sortKey;
    };
    mutable std::vector<KeptRow> m_rows;
    QList<QMetaObject::Connection> m_sourceConnections;
};
