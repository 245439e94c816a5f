/*
 * Runs one operation of a sign-in screen while the page shows its own busy state, then reports the
 * outcome in the feedback dialog. `runSignInStep` awaits the operation and turns any exception
 * into text with `feedbackMessage`. It clears the busy state and shows the outcome only if the
 * page still exists; `showSignInFeedback` copies kind and title into the dialog's options.
 */
#include "features/auth/presentation/sign_in_step.h"

#include "data/application/failure_message.h"
#include "kit/operation_feedback.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<> showSignInFeedback(QWidget* page, SignInFeedback feedback) {
    FeedbackOptions options;
    options.kind = feedback.kind;
    options.title = feedback.title;
    co_await showFeedbackDialog(DialogContext(page), feedback.message, options);
}

QCoro::Task<> runSignInStep(QWidget* page, std::function<void(bool)> setBusy,
                            std::function<QCoro::Task<>()> operation, QString failureTitle,
                            std::optional<SignInFeedback> success) {
    // Becomes null if the page is destroyed during the await, so the step then ends without
    // touching it.
    QPointer<QWidget> shown(page);
    setBusy(true);
    std::optional<QString> failure;
    try {
        co_await operation();
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    if (!shown) {
        co_return;
    }
    setBusy(false);
    const std::optional<SignInFeedback> outcome =
        failure ? SignInFeedback{FeedbackKind::error, failureTitle, *failure} : success;
    if (outcome) {
        co_await showSignInFeedback(page, *outcome);
    }
}
