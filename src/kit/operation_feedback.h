#pragma once

#include "kit/dialog_host.h"
#include "kit/feedback_kind.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

struct FeedbackOptions {
    std::optional<FeedbackKind> kind;
    std::optional<bool> success;
    // None: the title of the kind shown (`feedbackTitle`), so a failure never reads
    // "Informação" beside the red cross.
    std::optional<QString> title;
};

// The title of an outcome dialog that was given none: "Operação confirmada", "Informação" or
// "Operação não confirmada".
QString feedbackTitle(FeedbackKind kind);

// Shows an outcome dialog and returns when it was closed; shows nothing when the context is
// gone.
QCoro::Task<> showFeedbackDialog(DialogContext context, QString message,
                                 FeedbackOptions options = {});

// Runs `operation` behind the waiting dialog, then reports success (the given title and message)
// or failure ("Operação não confirmada" with the failure's text). True on success.
QCoro::Task<bool> runWithFeedback(DialogContext context, std::function<QCoro::Task<>()> operation,
                                  QString successMessage, QString successTitle);
