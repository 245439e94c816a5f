#pragma once

#include "kit/data_table.h"
#include "features/credit/domain/credit_case.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rows of a stage module's list: the request list ("PROCESSO" ... "ESTADO") or the loan
// table of "credit-status" ("CLIENTE" ... "ESTADO"). A new list of the same cases leaves the
// model untouched, so the row buttons, scroll position and hover stay.
class CreditCaseTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { requests, loans };

    // The colour of the status cell's pill (QColor), which the table paints.
    static constexpr int ChipColorRole = DataTable::PillColorRole;
    // True when the status pill carries a dot before its label (the request chip).
    static constexpr int ChipDotRole = DataTable::PillDotRole;
    // True on the row of the selected case, which the table tints (DataTable::RowTintRole).
    static constexpr int SelectedRole = Qt::UserRole + 0x4355;

    explicit CreditCaseTableModel(Kind kind, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The cases to show in order, with the "LINHA" text of each (loans; ignored for requests).
    void setCases(const QList<CreditCase>& cases, const QStringList& lines = {});
    // Marks the row of the selected case: the case with its identifier, or, for a case without
    // one, the first row equal to it.
    void setSelected(const std::optional<CreditCase>& selected);
    const QList<CreditCase>& cases() const { return m_cases; }
    const CreditCase& caseAt(int row) const { return m_cases.at(row); }
    // The row shown as selected; -1 when none.
    int selectedRow() const { return m_selectedRow; }
    int statusColumn() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    int rowOf(const std::optional<CreditCase>& selected) const;
    QString text(const CreditCase& creditCase, int row, int column) const;

    Kind m_kind;
    QList<CreditCase> m_cases;
    QStringList m_lines;
    std::optional<CreditCase> m_selected;
    int m_selectedRow = -1;
};
