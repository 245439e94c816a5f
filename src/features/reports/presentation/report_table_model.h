#pragma once

#include "features/reports/domain/report_rows.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The preview of a report: one line per row, one column per report column, "—" where a row lacks
// the column. The first cell carries the row's whole text for the search (RecordTableModel's
// search role), so the search reads every column.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(QObject* parent = nullptr);

    // Replaces the rows; the same rows and columns change nothing (the view keeps its place).
    void setRows(const QStringList& columns, const QList<ReportRow>& rows);
    const QList<ReportRow>& rows() const { return m_rows; }
    const QStringList& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString cell(int row, int column) const;

    QStringList m_columns;
    QList<ReportRow> m_rows;
};
