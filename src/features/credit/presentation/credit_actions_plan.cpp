/*
 * Shows a loan's instalment plan in a dialog: showInstallmentPlan turns the Json instalments into
 * InstallmentRow values, wraps them in InstallmentPlanModel and shows that model in a DataTable
 * inside a PremiumDialog. The model is flat and read-only, with one row per instalment and the six
 * columns of planHeaders. cellText formats each cell, and the amount columns from the third on are
 * right-aligned in both cells and headers.
 */
#include "features/credit/presentation/credit_actions_plan.h"

#include "theme/icon_fonts.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "kit/data_table.h"
#include "kit/premium_dialog.h"

#include <QDate>
#include <QPushButton>
#include <QTableView>

#include <optional>

namespace {

// One static list serves both the column count and the header texts, so the two cannot disagree.
const QStringList& planHeaders() {
    static const QStringList headers{
        QStringLiteral("Nº"),    QStringLiteral("Vencimento"), QStringLiteral("Capital"),
        QStringLiteral("Juros"), QStringLiteral("Pago"),       QStringLiteral("Em dívida"),
    };
    return headers;
}

} // namespace

InstallmentPlanModel::InstallmentPlanModel(QList<InstallmentRow> rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)) {}

int InstallmentPlanModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InstallmentPlanModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(planHeaders().size());
}

QString InstallmentPlanModel::cellText(const InstallmentRow& row, int column) {
    switch (column) {
    case 0:
        return QString::number(row.number);
    case 1: {
        const QString due = row.dueDate.trimmed();
        if (due.isEmpty()) {
            return QStringLiteral("—");
        }
        // Only the first ten characters are parsed, so a timestamp with a time part still reads as
        // its date; text that is not an ISO date is shown as received.
        const QDate date = QDate::fromString(due.left(10), Qt::ISODate);
        return date.isValid() ? formatDate(date) : due;
    }
    case 2:
        return Money(row.principalCents).toString();
    case 3:
        return Money(row.interestCents).toString();
    case 4:
        return Money(row.paidCents).toString();
    case 5:
        return Money(row.remainingCents).toString();
    default:
        return QString();
    }
}

QVariant InstallmentPlanModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty value rather than reading out of range.
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return cellText(m_rows.at(index.row()), index.column());
    }
    // Columns 2 to 5 hold amounts and line up on the right.
    if (role == Qt::TextAlignmentRole && index.column() >= 2) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant InstallmentPlanModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < planHeaders().size()) {
        return planHeaders().at(section);
    }
    // Amounts line up on the right, under headers that do too.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 2) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Other roles and vertical headers fall back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

QCoro::Task<> showInstallmentPlan(DialogContext context, QList<Json> installments,
                                  QString subtitle) {
    if (!context.mounted()) {
        co_return;
    }
    auto* table = new DataTable();
    table->setObjectName(QStringLiteral("installment-plan-table"));
    // The model is parented to the table, so it is deleted with it.
    auto* model = new InstallmentPlanModel(InstallmentRow::fromRows(installments), table);
    table->setModel(model);
    table->setEmptyText(QStringLiteral("Este crédito não tem prestações registadas."));
    table->setColumnWidths({56, 120, 0, 0, 0, 0});
    table->setVisibleRowLimit(10);
    table->setRowHeight(44);
    auto* done = new QPushButton(QStringLiteral("Concluir"));
    done->setObjectName(QStringLiteral("installment-plan-done"));
    done->setProperty("kind", QStringLiteral("filled"));
    done->setCursor(Qt::PointingHandCursor);
    // A blank or whitespace-only subtitle is dropped; otherwise it is passed untrimmed.
    const std::optional<QString> shownSubtitle =
        subtitle.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(subtitle);
    auto* dialog = new PremiumDialog(context, QStringLiteral("Plano de prestações"), table, {done},
                                     shownSubtitle, mdl2Icon(0xE787), 900);
    dialog->setObjectName(QStringLiteral("installment-plan"));
    // The button closes the dialog with true; awaiting showPremiumDialog ends the task when the
    // dialog closes.
    QObject::connect(done, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(true); });
    co_await showPremiumDialog(dialog);
}
