/*
 * Serves report rows to Qt views as a flat table: rows and column headers come from two lists that
 * setRows replaces together under a model reset. A cell is read by position when the row's own
 * column list equals the model's. Otherwise it is looked up by column name, so rows built for
 * other columns still line up. Column 0 alone answers the search role.
 */
#include "features/reports/presentation/report_table_model.h"

#include "kit/record_table_model.h"

ReportTableModel::ReportTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportTableModel::setRows(const QStringList& columns, const QList<ReportRow>& rows) {
    // Whole-list equality; an unchanged set skips the reset, so views keep their selection and
    // scroll position.
    if (columns == m_columns && rows == m_rows) {
        return;
    }
    beginResetModel();
    m_columns = columns;
    m_rows = rows;
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ReportTableModel::cell(int row, int column) const {
    const ReportRow& line = m_rows.at(row);
    // Fast path: the row shares the model's columns, so the cell is its position; value() gives an
    // empty string if the row has fewer cells.
    if (line.columns == m_columns) {
        return line.cells.value(column);
    }
    return line.value(m_columns.at(column)).value_or(QStringLiteral("—"));
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes past the current lists, which can outlive a reset.
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return cell(index.row(), index.column());
    }
    if (role == RecordTableModel::SearchRole && index.column() == 0) {
        // Joined with spaces across the row's own cells, so a search on column 0 matches text from
        // any column.
        return m_rows.at(index.row()).cells.join(u' ');
    }
    return {};
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size()) {
        return m_columns.at(section);
    }
    return {};
}
