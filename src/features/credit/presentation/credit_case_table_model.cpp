/*
 * Presents credit cases as a table of one of two kinds, request list or loan list, and the kind
 * decides the headers, the cell texts and the pill styling of the last column. setCases replaces
 * the rows with a model reset only when the cases or loan lines differ, and setSelected tracks one
 * case whose row is tinted; both keep m_selectedRow in step through rowOf. Display and tooltip
 * texts come from `text`, while colours are read from the active theme on each data call.
 */
#include "features/credit/presentation/credit_case_table_model.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "features/credit/presentation/credit_stage_texts.h"

#include <QFont>

namespace {

const QStringList& requestHeaders() {
    static const QStringList headers = {QStringLiteral("PROCESSO"),    QStringLiteral("CLIENTE"),
                                        QStringLiteral("MONTANTE"),    QStringLiteral("PRAZO"),
                                        QStringLiteral("RESPONSÁVEL"), QStringLiteral("ESTADO")};
    return headers;
}

const QStringList& loanHeaders() {
    static const QStringList headers = {
        QStringLiteral("CLIENTE"), QStringLiteral("CAPITAL"), QStringLiteral("PAGAS / PENDENTES"),
        QStringLiteral("LINHA"),   QStringLiteral("DATA"),    QStringLiteral("ESTADO")};
    return headers;
}

} // namespace

CreditCaseTableModel::CreditCaseTableModel(Kind kind, QObject* parent)
    : QAbstractTableModel(parent), m_kind(kind) {}

void CreditCaseTableModel::setCases(const QList<CreditCase>& cases, const QStringList& lines) {
    // A request list never keeps line texts, so passing lines to it cannot cause a reset.
    const QStringList shownLines = m_kind == Kind::loans ? lines : QStringList();
    if (cases == m_cases && shownLines == m_lines) {
        return;
    }
    beginResetModel();
    m_cases = cases;
    m_lines = shownLines;
    // The selected case may sit on another row, or on none, in the new list, so its row is found
    // again before the reset ends.
    m_selectedRow = rowOf(m_selected);
    endResetModel();
}

void CreditCaseTableModel::setSelected(const std::optional<CreditCase>& selected) {
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    const int before = m_selectedRow;
    m_selectedRow = rowOf(m_selected);
    // Both the old and the new row are repainted over their full width; -1 stands for no row and
    // is skipped, and no reset is needed.
    for (const int row : {before, m_selectedRow}) {
        if (row >= 0) {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
    }
}

int CreditCaseTableModel::rowOf(const std::optional<CreditCase>& selected) const {
    if (!selected) {
        return -1;
    }
    for (int row = 0; row < m_cases.size(); ++row) {
        const CreditCase& shown = m_cases.at(row);
        // Cases are told apart by their identifier, never by their display code: two
        // contracts may share a code (or both have none).
        if (selected->id.isEmpty() ? shown == *selected : shown.id == selected->id) {
            return row;
        }
    }
    return -1;
}

int CreditCaseTableModel::statusColumn() const {
    // Status is the last column: index 5 for both kinds, as each header list has six entries.
    return columnCount() - 1;
}

int CreditCaseTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_cases.size());
}

int CreditCaseTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return int(m_kind == Kind::loans ? loanHeaders().size() : requestHeaders().size());
}

QString CreditCaseTableModel::text(const CreditCase& creditCase, int row, int column) const {
    if (m_kind == Kind::requests) {
        switch (column) {
        case 0:
            return creditCase.code;
        case 1:
            return creditCase.client;
        case 2:
            return moneyText(creditCase.amountCents);
        case 3:
            return monthsText(creditCase.months);
        case 4:
            return creditCase.officer;
        default:
            return creditCase.label;
        }
    }
    switch (column) {
    case 0:
        return creditCase.client;
    case 1:
        return moneyText(creditCase.amountCents);
    case 2:
        // Settled over total instalments, e.g. 3 settled of 12 reads "3 / 12".
        return QStringLiteral("%1 / %2")
            .arg(creditCase.settledInstallments)
            .arg(creditCase.totalInstallments);
    case 3:
        // A loan row past the end of the line list shows "—".
        return m_lines.value(row, QStringLiteral("—"));
    case 4:
        return updatedText(creditCase);
    default:
        return creditCase.label;
    }
}

QVariant CreditCaseTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_cases.size()) {
        return {};
    }
    const CreditCase& creditCase = m_cases.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // The tooltip repeats the cell text, so a clipped value can still be read in full.
    case Qt::ToolTipRole:
        return text(creditCase, index.row(), index.column());
    case Qt::FontRole:
        if (index.column() == 0) {
            QFont font;
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    case SelectedRole:
        // Compared with the row cached by setCases and setSelected, so no search runs per paint.
        return index.row() == m_selectedRow;
    case DataTable::RowTintRole: {
        if (index.row() != m_selectedRow) {
            return {};
        }
        const ThemeTokens& tokens = activeTokens();
        // The primary colour at 22% opacity on a dark theme, 10% on a light one.
        return withOpacity(tokens.primary, tokens.dark ? 0.22 : 0.10);
    }
    case ChipDotRole:
        // Only request status pills carry a dot; loan badges do not.
        return index.column() == statusColumn() && m_kind == Kind::requests;
    case ChipColorRole: {
        if (index.column() != statusColumn()) {
            return {};
        }
        // Read at paint time, so the pills follow the theme without a reset.
        const ThemeTokens& tokens = activeTokens();
        return m_kind == Kind::requests
                   ? requestChipColor(creditCase, tokens.primary)
                   : loanBadgeColor(creditCase.label, tokens.primary, tokens.dark);
    }
    default:
        return {};
    }
}

QVariant CreditCaseTableModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    // Vertical headers and other roles are empty; an out-of-range section gives an empty string.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    const QStringList& headers = m_kind == Kind::loans ? loanHeaders() : requestHeaders();
    return headers.value(section);
}
