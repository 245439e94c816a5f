/*
 * Keeps a list of JSON records behind a table of fixed columns and reports each change with the
 * narrowest model signals it can. setRows matches records by their "id" when both the old and new
 * lists have distinct ones: it removes the runs that left, reorders the survivors in one layout
 * change, then inserts the new runs and refreshes rows whose content changed. Without usable ids
 * it falls back to replaceInPlace, which compares by position. data answers display, tooltip,
 * pill, subtitle and search roles from each column's optional callbacks.
 */
#include "kit/record_table_model.h"

#include "kit/data_table.h"

#include <QHash>
#include <QSet>

namespace {

// The identifiers of the records, when every one carries a distinct "id"; else nothing.
std::optional<QStringList> identifiers(const QList<Json>& rows) {
    QStringList ids;
    ids.reserve(rows.size());
    QSet<QString> seen;
    for (const Json& row : rows) {
        const Json& id = member(row, "id");
        if (id.is_null()) {
            return std::nullopt;
        }
        const QString text = textForm(id);
        if (seen.contains(text)) {
            return std::nullopt;
        }
        seen.insert(text);
        ids.append(text);
    }
    return ids;
}

} // namespace

// Column keys are converted to std::string once here, so cell can look members up without
// converting on every call.
RecordTableModel::RecordTableModel(QList<RecordColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {
    for (const RecordColumn& column : std::as_const(m_columns)) {
        m_keys.push_back(column.key.toStdString());
    }
}

void RecordTableModel::changed(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void RecordTableModel::replaceInPlace(const QList<Json>& rows) {
    // Row by row: the rows both lists have are updated, the rest inserted or removed at the end.
    const int common = int(std::min(rows.size(), m_rows.size()));
    for (int row = 0; row < common; ++row) {
        if (m_rows[row] != rows[row]) {
            m_rows[row] = rows[row];
            changed(row);
        }
    }
    if (rows.size() > m_rows.size()) {
        // For example, with 3 old rows and 5 new ones, rows 0 to 2 are updated where they differ
        // and rows 3 and 4 arrive in one insert.
        beginInsertRows({}, common, int(rows.size()) - 1);
        m_rows.append(rows.mid(common));
        endInsertRows();
    } else if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, common, int(m_rows.size()) - 1);
        m_rows.resize(common);
        endRemoveRows();
    }
}

void RecordTableModel::setRows(QList<Json> rows) {
    if (rows == m_rows) {
        return;
    }
    // Starting empty, everything goes in as one insert; an empty new list cannot reach here,
    // because the equality check above has already returned, so the range is never reversed.
    if (m_rows.isEmpty()) {
        beginInsertRows({}, 0, int(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
        return;
    }
    const std::optional<QStringList> before = identifiers(m_rows);
    const std::optional<QStringList> after = identifiers(rows);
    // A null or repeated id on either side makes matching by record impossible, so rows are
    // compared by position instead.
    if (!before || !after) {
        replaceInPlace(rows);
        return;
    }
    // Records that left, removed from the end so that the rows before them keep their places.
    const QSet<QString> kept(after->begin(), after->end());
    QStringList ids = *before;
    // Walks backwards and widens each departing row to the whole run of departing rows before it,
    // so each run is one removal. With ids [a,b,c,d] and b and c gone, the walk reaches c at row
    // 2, first drops to 1, rows 1 to 2 go, and the loop resumes at row 0.
    for (int row = int(ids.size()) - 1; row >= 0; --row) {
        if (kept.contains(ids.at(row))) {
            continue;
        }
        int first = row;
        while (first > 0 && !kept.contains(ids.at(first - 1))) {
            --first;
        }
        beginRemoveRows({}, first, row);
        m_rows.remove(first, row - first + 1);
        ids.remove(first, row - first + 1);
        endRemoveRows();
        row = first;
    }
    // The records that stay must keep their order for inserts alone to reach the new list.
    const QSet<QString> present(ids.begin(), ids.end());
    QStringList staying;
    for (const QString& id : *after) {
        if (present.contains(id)) {
            staying.append(id);
        }
    }
    if (staying != ids) {
        // Reordered: one layout change puts the staying records in their new order (keeping the
        // selection on its record); the new ones are inserted below.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QHash<QString, int> oldRow;
        QHash<QString, int> newRow;
        for (int row = 0; row < ids.size(); ++row) {
            oldRow.insert(ids.at(row), row);
        }
        for (int row = 0; row < staying.size(); ++row) {
            newRow.insert(staying.at(row), row);
        }
        QList<Json> reordered;
        reordered.reserve(staying.size());
        for (const QString& id : std::as_const(staying)) {
            reordered.append(m_rows.at(oldRow.value(id)));
        }
        // Persistent indices, such as the selection, are moved to their record's new row. This
        // relies on ids still holding the old order, which is why ids is only reassigned
        // afterwards.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& index : from) {
            to.append(this->index(newRow.value(ids.value(index.row())), index.column()));
        }
        m_rows = std::move(reordered);
        ids = staying;
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    // Once the survivors are in order, any position whose id differs from the new list holds a new
    // record. With ids [a,c] and a new list [a,b,c], row 0 matches, b goes in at row 1 alone
    // because c is present, and row 2 then matches c.
    for (int row = 0; row < after->size(); ++row) {
        if (row < ids.size() && ids.at(row) == after->at(row)) {
            if (m_rows[row] != rows[row]) {
                m_rows[row] = rows[row];
                changed(row);
            }
            continue;
        }
        // A run of new records goes in as one insert.
        int last = row;
        while (last + 1 < after->size() && !present.contains(after->at(last + 1))) {
            ++last;
        }
        beginInsertRows({}, row, last);
        // Placeholders are inserted first and then filled by moving from the by-value rows,
        // consuming only the new records' entries; matched positions are still read intact at the
        // comparison above.
        m_rows.insert(row, last - row + 1, Json());
        ids.insert(row, last - row + 1, QString());
        for (int i = row; i <= last; ++i) {
            m_rows[i] = std::move(rows[i]);
            ids[i] = after->at(i);
        }
        endInsertRows();
        row = last;
    }
}

// Marks every cell as changed so that views read all their values again; it sends nothing when
// there are no rows or no columns.
void RecordTableModel::refreshCells() {
    if (!m_rows.isEmpty() && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
    }
}

QString RecordTableModel::cell(int row, int column) const {
    const RecordColumn& spec = m_columns.at(column);
    const Json& record = m_rows.at(row);
    // A column's format callback takes precedence over its key; a null member shows as "—".
    if (spec.format) {
        return spec.format(record);
    }
    const Json& value = member(record, m_keys.at(column));
    return value.is_null() ? QStringLiteral("—") : textForm(value);
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    // Invalid indices and indices with a parent get no data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const RecordColumn& spec = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::ToolTipRole:
        if (spec.toolTip) {
            return spec.toolTip(m_rows.at(index.row()));
        }
        // Without a tooltip callback, the tooltip repeats the cell's display text.
        return cell(index.row(), index.column());
    case DataTable::PillColorRole:
        if (spec.pill) {
            if (const std::optional<QColor> color = spec.pill(m_rows.at(index.row()))) {
                return *color;
            }
        }
        return {};
    case DataTable::PillDotRole:
        return spec.pill && spec.dot;
    case DataTable::SubtitleRole:
        if (spec.subtitle) {
            return spec.subtitle(m_rows.at(index.row()));
        }
        return {};
    case SearchRole:
        // Search text is given only on column 0, so each row yields it once.
        if (m_search && index.column() == 0) {
            return m_search(m_rows.at(index.row()));
        }
        return {};
    default:
        return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size()) {
        return {};
    }
    return m_columns.at(section).header;
}
