/*
 * Shows outcome dialogs and runs asynchronous operations behind a waiting dialog. runWithFeedback
 * presents the progress dialog, awaits the operation while catching any exception, and closes the
 * waiting dialog. It then shows either an error dialog with the failure's message or a success
 * dialog with the given texts. showFeedbackDialog chooses the kind and title for a single message.
 * Each step first checks that the dialog context is still mounted.
 */
#include "kit/operation_feedback.h"

#include "data/application/failure_message.h"
#include "kit/progress_dialog.h"
#include "kit/result_dialog.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <exception>

QString feedbackTitle(FeedbackKind kind) {
    switch (kind) {
    case FeedbackKind::success:
        return QStringLiteral("Operação confirmada");
    case FeedbackKind::info:
        return QStringLiteral("Informação");
    case FeedbackKind::error:
        // The error kind leaves the switch and gets the failure title below.
        break;
    }
    return QStringLiteral("Operação não confirmada");
}

QCoro::Task<> showFeedbackDialog(DialogContext context, QString message, FeedbackOptions options) {
    if (!context.mounted()) {
        co_return;
    }
    const FeedbackKind kind = feedbackKindFor(message, options.kind, options.success);
    const QString title = options.title.value_or(feedbackTitle(kind));
    co_await presentDialog(new ResultDialog(context, kind, title, message));
}

QCoro::Task<bool> runWithFeedback(DialogContext context, std::function<QCoro::Task<>()> operation,
                                  QString successMessage, QString successTitle) {
    if (!context.mounted()) {
        co_return false;
    }
    QPointer<ProgressDialog> progress = new ProgressDialog(context);
    // The waiting dialog's task is started here and awaited only after the dialog has been closed.
    QCoro::Task<int> waiting = presentDialog(progress);

    std::exception_ptr failure;
    try {
        co_await operation();
    } catch (...) {
        // Kept instead of rethrown, so that the waiting dialog is closed first and the failure is
        // shown as a dialog.
        failure = std::current_exception();
    }
    // The waiting dialog never outlives the operation, even when the screen has gone.
    if (progress) {
        progress->done(QDialog::Rejected);
    }
    co_await waiting;
    if (!context.mounted()) {
        // With the screen gone nothing is shown, but the result is still reported.
        co_return !failure;
    }
    if (failure) {
        co_await presentDialog(new ResultDialog(context, FeedbackKind::error,
                                                feedbackTitle(FeedbackKind::error),
                                                feedbackMessage(failure)));
        co_return false;
    }
    // A zero-length sleep lets the event loop run once between the waiting dialog's end and the
    // success dialog.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!context.mounted()) {
        co_return true;
    }
    co_await presentDialog(
        new ResultDialog(context, FeedbackKind::success, successTitle, successMessage));
    co_return true;
}
