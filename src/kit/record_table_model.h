#pragma once

#include "core/domain/json.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One column of a list of records: the member it shows, its title, how the record reads in it
// and, for a status column, the colour of its pill.
struct RecordColumn {
    QString key;
    QString header;
    // The cell's text; without one, the member's text form ("—" when absent or null).
    std::function<QString(const Json& record)> format;
    // The pill's colour, when the cell is shown as a status pill; nothing for a plain cell.
    std::function<std::optional<QColor>(const Json& record)> pill;
    bool dot = false; // a dot before the pill's label
    // A smaller second line under the cell's text (which then shows in bold).
    std::function<QString(const Json& record)> subtitle = {};
    // The cell's tool tip when it differs from its text (a shortened identifier shows it whole).
    std::function<QString(const Json& record)> toolTip = {};
};

// The rows of a list that only maps members to cells, one record per row, painted by DataTable.
// Setting rows keeps what stays: the same rows change nothing, changed records report their
// cells, and records added or removed (told apart by their "id" when they all carry one) are
// inserted or removed, so that selection, scrolling and hover stay where the user left them.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The whole search text of a row, on its first cell (FoldedFilterProxy::setSearchRole).
    static constexpr int SearchRole = Qt::UserRole + 0x5254;

    explicit RecordTableModel(QList<RecordColumn> columns, QObject* parent = nullptr);

    // What a search matches in a record, when more than its cells (members no column shows).
    void setSearchText(std::function<QString(const Json& record)> text) {
        m_search = std::move(text);
    }

    void setRows(QList<Json> rows);
    // Every cell may read differently though the records are the same (the formats read
    // something besides the records): the views repaint and the filter reads the rows again.
    void refreshCells();
    const QList<Json>& rows() const { return m_rows; }
    const Json& recordAt(int row) const { return m_rows.at(row); }
    const QList<RecordColumn>& columns() const { return m_columns; }
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void replaceInPlace(const QList<Json>& rows);
    void changed(int row);

    QList<RecordColumn> m_columns;
    std::vector<std::string> m_keys; // the columns' keys, read on every cell
    QList<Json> m_rows;
    std::function<QString(const Json& record)> m_search;
};
