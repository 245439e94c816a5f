#pragma once

#include "core/domain/json.h"
#include "kit/dialog_host.h"
#include "features/credit/domain/loan_payments.h"

#include <QAbstractTableModel>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// A loan's instalment plan as a table: number, due date, principal, interest, paid, remaining.
class InstallmentPlanModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit InstallmentPlanModel(QList<InstallmentRow> rows, QObject* parent = nullptr);

    const QList<InstallmentRow>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a cell: the number, the due date as dd/MM/yyyy (as received when it is not a
    // date, "—" when missing), the amounts as money.
    static QString cellText(const InstallmentRow& row, int column);

private:
    QList<InstallmentRow> m_rows;
};

// The plan's dialog, titled "Plano de prestações" (`subtitle` under it, when given): the
// instalments in the shared table ("installment-plan-table"), closed by "Concluir"
// ("installment-plan-done"). Completes when it closes.
QCoro::Task<> showInstallmentPlan(DialogContext context, QList<Json> installments,
                                  QString subtitle);
