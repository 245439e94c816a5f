#pragma once

#include "core/domain/json.h"
#include "session/domain/workspace_role.h"
#include "features/clients/domain/record_row_actions.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

// The generic records of a route as a table: up to five telling columns chosen from what the
// rows hold, then the "ACÇÕES" column whose cells carry the row's menu entries. Cells hold the
// display texts of the values; the raw record of a row is at `record`.
class RecordsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        // The values of a row's menu entries (QStringList), on the actions column.
        ActionValuesRole = Qt::UserRole + 1,
        // Their labels, in the same order.
        ActionLabelsRole,
        // The record's key under the column (QString), on data columns.
        ColumnKeyRole,
    };

    explicit RecordsTableModel(QObject* parent = nullptr);

    // Shows the rows of `route` for a user of `role`. The same rows again change nothing, so a
    // repaint of the shell keeps the view's selection and scroll position.
    void setRecords(QString route, WorkspaceRole role, QList<Json> rows);

    const QString& route() const { return m_route; }
    const QStringList& columns() const { return m_columns; }
    // The column that holds the row menu: always the last.
    int actionsColumn() const { return int(m_columns.size()); }
    const Json& record(int row) const { return m_rows.at(row); }
    QList<RecordAction> actions(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString m_route;
    WorkspaceRole m_role = WorkspaceRole::none;
    QList<Json> m_rows;
    QStringList m_columns;
    // Display texts per row and column, worked out once per reset.
    QList<QStringList> m_cells;
};

// A RecordsTableModel without its actions column, for tables that draw their own column of row
// menu buttons.
class RecordsWithoutActionsColumn : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsColumn(int column, const QModelIndex&) const override {
        const auto* model = static_cast<const RecordsTableModel*>(sourceModel());
        return column != model->actionsColumn();
    }
};

// The text "Copiar recibo" puts on the clipboard, under the institution's document name.
QString recordReceiptText(const Json& row);
