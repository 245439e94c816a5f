/*
 * Filters a source model's rows by a query. The query is folded and split into words, and a row
 * passes when it passes the optional row test and its folded search text contains every word. For
 * top-level rows the folded text is kept in m_rows, filled on first need. The source's signals
 * drop or shift these entries so that they follow inserts, removals, data changes and resets.
 */
#include "core/widgets/folded_filter_proxy.h"

#include "core/domain/text_folding.h"

namespace {

// Splits on runs of whitespace; the loop runs one step past the end so that a trailing word is
// closed. "  ana  maria" gives ["ana", "maria"], and an empty or blank text gives no words.
QStringList wordsOf(const QString& text) {
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i].isSpace();
        if (blank && start >= 0) {
            words.append(text.sliced(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
    }
    return words;
}

} // namespace

FoldedFilterProxy::FoldedFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

void FoldedFilterProxy::setSourceModel(QAbstractItemModel* source) {
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections)) {
        disconnect(connection);
    }
    m_sourceConnections.clear();
    m_rows.clear();
    // Connected before the base class connects its own handlers: slots run in the order they
    // were connected, so the kept texts follow a change before the base class filters the rows
    // it touched.
    if (source) {
        // Resets, layout changes, row moves and column changes can alter the text of any row, so
        // they drop every kept text.
        const auto forgetAll = [this] { forgetRows(); };
        m_sourceConnections = {
            connect(source, &QAbstractItemModel::modelReset, this, forgetAll),
            connect(source, &QAbstractItemModel::layoutChanged, this, forgetAll),
            connect(source, &QAbstractItemModel::rowsMoved, this, forgetAll),
            connect(source, &QAbstractItemModel::columnsInserted, this, forgetAll),
            connect(source, &QAbstractItemModel::columnsRemoved, this, forgetAll),
            connect(source, &QAbstractItemModel::columnsMoved, this, forgetAll),
            connect(source, &QAbstractItemModel::rowsInserted, this,
                    &FoldedFilterProxy::rowsInsertedInSource),
            connect(source, &QAbstractItemModel::rowsRemoved, this,
                    &FoldedFilterProxy::rowsRemovedFromSource),
            connect(source, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                        // Only top-level rows are kept, so changes under a parent leave the kept
                        // texts alone.
                        if (!topLeft.parent().isValid()) {
                            forgetRows(topLeft.row(), bottomRight.row());
                        }
                    }),
        };
    }
    QSortFilterProxyModel::setSourceModel(source);
}

void FoldedFilterProxy::setSearchColumns(QList<int> columns) {
    m_columns = std::move(columns);
    forgetRows();
    refilter();
}

void FoldedFilterProxy::setSearchRole(std::optional<int> role) {
    m_role = role;
    forgetRows();
    refilter();
}

// Refiltering happens only when the folded words change, so an added space or a change that folds
// to the same words keeps the current rows.
void FoldedFilterProxy::setQuery(const QString& query) {
    m_query = query;
    QStringList words = wordsOf(foldedText(query));
    if (words == m_words) {
        return;
    }
    m_words = std::move(words);
    invalidateRowsFilter();
}

void FoldedFilterProxy::setRowTest(std::function<bool(int sourceRow)> test) {
    m_test = std::move(test);
    invalidateRowsFilter();
}

bool FoldedFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // The row test applies only to top-level rows; child rows go straight to the word match.
    if (m_test && !sourceParent.isValid() && !m_test(sourceRow)) {
        return false;
    }
    if (m_words.isEmpty()) {
        return true;
    }
    // Child rows are folded anew on each call, since only top-level rows are kept.
    const QString text = sourceParent.isValid() ? foldedText(searchText(sourceRow, sourceParent))
                                                : foldedRow(sourceRow);
    // Words match in any order and anywhere inside the text, so "ana" matches "Mariana".
    for (const QString& word : m_words) {
        if (!text.contains(word)) {
            return false;
        }
    }
    return true;
}

QString FoldedFilterProxy::searchText(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* source = sourceModel();
    // With a role set, only column 0 in that role is searched, and the search columns are ignored.
    if (m_role) {
        return source->index(sourceRow, 0, sourceParent).data(*m_role).toString();
    }
    QString text;
    const auto add = [&](int column) {
        if (!text.isEmpty()) {
            // A line break between cells, so that no word runs from one cell into the next.
            text += u'\n';
        }
        text += source->index(sourceRow, column, sourceParent).data().toString();
    };
    // With no search columns chosen, every column of the row is searched.
    if (m_columns.isEmpty()) {
        const int columns = source->columnCount(sourceParent);
        for (int column = 0; column < columns; ++column) {
            add(column);
        }
    } else {
        for (const int column : m_columns) {
            add(column);
        }
    }
    return text;
}

QString FoldedFilterProxy::foldedRow(int sourceRow) const {
    // The cache grows lazily to the source's row count. A row still beyond that size is folded
    // without being kept.
    if (std::size_t(sourceRow) >= m_rows.size()) {
        m_rows.resize(std::size_t(sourceModel()->rowCount()));
        if (std::size_t(sourceRow) >= m_rows.size()) {
            return foldedText(searchText(sourceRow, {}));
        }
    }
    // An empty entry means the row has not been folded yet or was invalidated.
    std::optional<QString>& kept = m_rows[std::size_t(sourceRow)];
    if (!kept) {
        kept = foldedText(searchText(sourceRow, {}));
    }
    return *kept;
}

void FoldedFilterProxy::forgetRows() {
    m_rows.clear();
}

void FoldedFilterProxy::forgetRows(int first, int last) {
    // The last row is clamped to the cache size, since rows past it were never kept.
    const std::size_t end = std::min(m_rows.size(), std::size_t(last) + 1);
    for (std::size_t row = std::size_t(first); row < end; ++row) {
        m_rows[row].reset();
    }
}

void FoldedFilterProxy::rowsInsertedInSource(const QModelIndex& parent, int first, int last) {
    // An empty cache has nothing to shift; it fills again on the next read.
    if (parent.isValid() || m_rows.empty()) {
        return;
    }
    // An insert past the end would leave a gap, so all kept texts are dropped. For example, a
    // cache of 5 with rows inserted at 7 is cleared.
    if (std::size_t(first) > m_rows.size()) {
        forgetRows();
        return;
    }
    // Empty slots open at the insert point so later rows keep their texts: inserting rows 2–3 into
    // a cache of 5 gives 7 entries, with the old row 2 now at 4.
    m_rows.insert(m_rows.begin() + first, std::size_t(last - first + 1), std::nullopt);
}

void FoldedFilterProxy::rowsRemovedFromSource(const QModelIndex& parent, int first, int last) {
    // Removals starting past the cache touch nothing, and the end is clamped to the cache size.
    if (parent.isValid() || std::size_t(first) >= m_rows.size()) {
        return;
    }
    const std::size_t end = std::min(m_rows.size(), std::size_t(last) + 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + std::ptrdiff_t(end));
}

void FoldedFilterProxy::refilter() {
    // With no words the filter never reads any text, so a change of columns or role cannot change
    // which rows pass.
    if (!m_words.isEmpty()) {
        invalidateRowsFilter();
    }
}
