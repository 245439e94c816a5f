/*
 * Shows a loan's instalments in a modal table dialog, reading them first when called through
 * showLoanInstallments. showLoanInstallments awaits the repository and turns any exception into a
 * feedback message. Then, if the screen still exists, it shows either the error dialog or the list
 * through showInstallmentList. The list's columns read each row's number, due date and remaining
 * cents straight from the reply's JSON.
 */
#include "features/loan_book/presentation/installment_list_dialog.h"

#include "theme/icon_fonts.h"
#include "data/application/failure_message.h"
#include "core/domain/figures.h"
#include "core/domain/money.h"
#include "kit/data_table.h"
#include "kit/operation_feedback.h"
#include "kit/premium_dialog.h"
#include "kit/record_table_model.h"
#include "features/credit/application/credit_commands.h"

#include <QPointer>
#include <QPushButton>

namespace {

// The number gets a "Prestação " prefix, the due date is shown as the text sent, and
// remaining_cents goes through moneyFigure.
QList<RecordColumn> columns() {
    RecordColumn number{QStringLiteral("number"), QStringLiteral("Prestação"), {}, {}};
    number.format = [](const Json& row) {
        return QStringLiteral("Prestação ") + textForm(member(row, "number"));
    };
    RecordColumn due{QStringLiteral("due_date"), QStringLiteral("Vencimento"), {}, {}};
    due.format = [](const Json& row) { return textForm(member(row, "due_date")); };
    RecordColumn remaining{QStringLiteral("remaining_cents"), QStringLiteral("Em dívida"), {}, {}};
    remaining.format = [](const Json& row) { return moneyFigure(member(row, "remaining_cents")); };
    return {number, due, remaining};
}

} // namespace

QCoro::Task<> showInstallmentList(DialogContext context, QString title, QList<Json> rows,
                                  int width) {
    // A context whose owner is gone shows nothing.
    if (!context.mounted()) {
        co_return;
    }
    auto* table = new DataTable();
    table->setObjectName(QStringLiteral("loan-installments-table"));
    // The model is parented to the table, so it is destroyed with it.
    auto* model = new RecordTableModel(columns(), table);
    model->setRows(std::move(rows));
    table->setModel(model);
    table->setEmptyText(QStringLiteral("Este crédito não tem prestações registadas."));
    table->setColumnWidths({0, 0, 160});
    table->setVisibleRowLimit(10);
    table->setRowHeight(44);
    table->setMinimumWidth(width);
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("loan-installments-close"));
    close->setProperty("kind", QStringLiteral("filled"));
    close->setCursor(Qt::PointingHandCursor);
    // The dialog is 80 pixels wider than the table's minimum width.
    auto* dialog = new PremiumDialog(context, title, table, {close}, std::nullopt, mdl2Icon(0xE787),
                                     width + 80);
    dialog->setObjectName(QStringLiteral("loan-installments"));
    // "Fechar" closes the dialog with true; nothing reads that result.
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(true); });
    co_await showPremiumDialog(dialog);
}

QCoro::Task<> showLoanInstallments(QWidget* screen, Repository* repository, QString loanId,
                                   QString title, int width, QString failureTitle) {
    const QPointer<QWidget> shown(screen);
    QList<Json> rows;
    std::optional<QString> failure;
    // Any exception from the read is caught and kept as its message, so the checks below run after
    // the await whatever the outcome.
    try {
        rows = co_await CreditCommands(*repository).installments(loanId);
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    // If the screen closed while the read was awaited, neither the error nor the list is shown.
    if (!shown) {
        co_return;
    }
    if (failure) {
        co_await showFeedbackDialog(
            DialogContext(shown), *failure,
            {.kind = FeedbackKind::error, .success = std::nullopt, .title = failureTitle});
        co_return;
    }
    co_await showInstallmentList(DialogContext(shown), title, rows, width);
}
