#pragma once

#include "kit/feedback_kind.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// An outcome a sign-in screen reports in the feedback dialog.
struct SignInFeedback {
    FeedbackKind kind;
    QString title;
    QString message;
};

QCoro::Task<> showSignInFeedback(QWidget* page, SignInFeedback feedback);

// One operation of a sign-in screen. The screen shows its own busy state in place of the waiting
// dialog: `setBusy(true)`, the operation, then, only while `page` is still shown, `setBusy(false)`
// and the outcome: a failure as an error titled `failureTitle` with the failure's text, a success
// as `success` when one is given. No failure leaves this function.
QCoro::Task<> runSignInStep(QWidget* page, std::function<void(bool)> setBusy,
                            std::function<QCoro::Task<>()> operation, QString failureTitle,
                            std::optional<SignInFeedback> success = std::nullopt);
