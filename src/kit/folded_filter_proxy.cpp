#include "kit/folded_filter_proxy.h"

#include "core/domain/text_folding.h"

namespace {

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

FoldedFilterProxy::FoldedFilterProxy(QObject* parent) : QSortFilterProxyModel(parent) {
    connect(this, &QSortFilterProxyModel::sortRoleChanged, this, [this] {
        for (KeptRow& row : m_rows) {
            row.sortKey.reset();
        }
    });
}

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

void FoldedFilterProxy::setQuery(const QString& query) {
    m_query = query;
    QStringList words = wordsOf(foldedText(query));
    if (words == m_words) {
        return;
    }
    m_words = std::move(words);
    filterChanged();
}

void FoldedFilterProxy::setRowTest(std::function<bool(int sourceRow)> test) {
    m_test = std::move(test);
    filterChanged();
}

bool FoldedFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_test && !sourceParent.isValid() && !m_test(sourceRow)) {
        return false;
    }
    if (m_words.isEmpty()) {
        return true;
    }
    const QString text = sourceParent.isValid() ? foldedText(searchText(sourceRow, sourceParent))
                                                : foldedRow(sourceRow);
    for (const QString& word : m_words) {
        if (!text.contains(word)) {
            return false;
        }
    }
    return true;
}

QString FoldedFilterProxy::searchText(int sourceRow, const QModelIndex& sourceParent) const {
    const QAbstractItemModel* source = sourceModel();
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
    if (std::size_t(sourceRow) >= m_rows.size()) {
        m_rows.resize(std::size_t(sourceModel()->rowCount()));
        if (std::size_t(sourceRow) >= m_rows.size()) {
            return foldedText(searchText(sourceRow, {}));
        }
    }
    std::optional<QString>& kept = m_rows[std::size_t(sourceRow)].folded;
    if (!kept) {
        kept = foldedText(searchText(sourceRow, {}));
    }
    return *kept;
}

void FoldedFilterProxy::sort(int column, Qt::SortOrder order) {
    if (column != sortColumn()) {
        for (KeptRow& row : m_rows) {
            row.sortKey.reset();
        }
    }
    QSortFilterProxyModel::sort(column, order);
}

const QVariant& FoldedFilterProxy::sortKey(const QModelIndex& sourceIndex) const {
    const std::size_t row = std::size_t(sourceIndex.row());
    // Keys are kept for the sort column of a flat model only; any other cell is read as asked.
    if (sourceIndex.parent().isValid() || sourceIndex.column() != sortColumn()) {
        static thread_local QVariant read;
        read = sourceIndex.data(sortRole());
        return read;
    }
    if (row >= m_rows.size()) {
        m_rows.resize(std::size_t(sourceModel()->rowCount()));
    }
    std::optional<QVariant>& kept = m_rows[row].sortKey;
    if (!kept) {
        kept = sourceIndex.data(sortRole());
    }
    return *kept;
}

bool FoldedFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // As the base class compares: texts by the proxy's case rule (or the locale's), other values
    // by their own order.
    const QVariant l = sortKey(left);
    const QVariant& r = sortKey(right);
    if (l.userType() == QMetaType::QString && r.userType() == QMetaType::QString) {
        const QString& a = *static_cast<const QString*>(l.constData());
        const QString& b = *static_cast<const QString*>(r.constData());
        return isSortLocaleAware() ? a.localeAwareCompare(b) < 0
                                   : a.compare(b, sortCaseSensitivity()) < 0;
    }
    return QVariant::compare(l, r) == QPartialOrdering::Less;
}

void FoldedFilterProxy::forgetRows() {
    m_rows.clear();
}

void FoldedFilterProxy::forgetRows(int first, int last) {
    const std::size_t end = std::min(m_rows.size(), std::size_t(last) + 1);
    for (std::size_t row = std::size_t(first); row < end; ++row) {
        m_rows[row] = {};
    }
}

void FoldedFilterProxy::rowsInsertedInSource(const QModelIndex& parent, int first, int last) {
    if (parent.isValid() || m_rows.empty()) {
        return;
    }
    if (std::size_t(first) > m_rows.size()) {
        forgetRows();
        return;
    }
    m_rows.insert(m_rows.begin() + first, std::size_t(last - first + 1), KeptRow{});
}

void FoldedFilterProxy::rowsRemovedFromSource(const QModelIndex& parent, int first, int last) {
    if (parent.isValid() || std::size_t(first) >= m_rows.size()) {
        return;
    }
    const std::size_t end = std::min(m_rows.size(), std::size_t(last) + 1);
    m_rows.erase(m_rows.begin() + first, m_rows.begin() + std::ptrdiff_t(end));
}

void FoldedFilterProxy::refilter() {
    if (!m_words.isEmpty()) {
        filterChanged();
    }
}

// The base class tells the views of a filter change range by range, and a view pays for each
// range in proportion to its rows: a key that leaves every fourth row of 20,000 would cost
// thousands of passes. When the change is scattered over many ranges, one layout change tells it
// once (the rows kept stay selected and current, as with the ranges).
void FoldedFilterProxy::filterChanged() {
    if (changesScatteredRows()) {
        invalidate();
    } else {
        invalidateRowsFilter();
    }
}

bool FoldedFilterProxy::changesScatteredRows() const {
    // Below this many ranges the base class's own way is as quick, and keeps the rows in place.
    constexpr int kManyRanges = 32;
    const QAbstractItemModel* source = sourceModel();
    if (!source || source->columnCount() == 0 || source->rowCount() < kManyRanges * 2) {
        return false;
    }
    const int rows = source->rowCount();
    int ranges = 0;
    bool inRange = false;
    for (int row = 0; row < rows; ++row) {
        // The rows shown are those of the filter before this change: its mapping already
        // exists (were it not made yet, it is made now, with the new filter, and nothing
        // changes).
        const bool shown = mapFromSource(source->index(row, 0)).isValid();
        const bool changes = shown != filterAcceptsRow(row, {});
        if (changes && !inRange && ++ranges > kManyRanges) {
            return true;
        }
        inRange = changes;
    }
    return false;
}
