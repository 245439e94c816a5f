/*
 * Backs the generic records table. setRecords replaces a route's rows, picks the columns through
 * recordColumns and works out every display text ahead of time. data and headerData then serve
 * those texts, plus one trailing actions column. That column has no display text: its menu values
 * and labels come from recordRowActions, worked out again on each request.
 */
#include "features/clients/application/records_table_model.h"

#include "core/domain/record_display.h"
#include "services/pdf/institution_identity.h"

RecordsTableModel::RecordsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsTableModel::setRecords(QString route, WorkspaceRole role, QList<Json> rows) {
    if (route == m_route && role == m_role && rows == m_rows) {
        return;
    }
    beginResetModel();
    m_route = std::move(route);
    m_role = role;
    m_rows = std::move(rows);
    // Invariant: m_cells mirrors m_rows, one list per row holding one text per column in m_columns
    // order. data() reads it with at() after checkIndex.
    m_columns = recordColumns(m_rows);
    m_cells.clear();
    m_cells.reserve(m_rows.size());
    for (const Json& row : m_rows) {
        QStringList cells;
        cells.reserve(m_columns.size());
        for (const QString& key : m_columns) {
            cells.append(recordDisplay(key, member(row, ss(key))));
        }
        m_cells.append(cells);
    }
    endResetModel();
}

QList<RecordAction> RecordsTableModel::actions(int row) const {
    return recordRowActions(m_route, m_role, m_rows.at(row));
}

int RecordsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordsTableModel::columnCount(const QModelIndex& parent) const {
    // One more than the data columns, for the actions column at index m_columns.size().
    return parent.isValid() ? 0 : int(m_columns.size()) + 1;
}

QVariant RecordsTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const int column = index.column();
    if (column == actionsColumn()) {
        if (role != ActionValuesRole && role != ActionLabelsRole) {
            return {};
        }
        QStringList values;
        for (const RecordAction& action : actions(index.row())) {
            values.append(role == ActionValuesRole ? action.value : action.label);
        }
        return values;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Display and tooltip both return the precomputed text of the cell.
        return m_cells.at(index.row()).at(column);
    case ColumnKeyRole:
        return m_columns.at(column);
    default:
        return {};
    }
}

QVariant RecordsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers, other roles and sections outside 0..actionsColumn() are left to the base
    // class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section > actionsColumn()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return section == actionsColumn() ? recordActionsHeader()
                                      : recordColumnLabel(m_columns.at(section));
}

QString recordReceiptText(const Json& row) {
    return receiptText(row, institutionDocumentName());
}
