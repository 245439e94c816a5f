#pragma once

#include "core/domain/json.h"
#include "kit/apple_alert.h"
#include "kit/dialog_host.h"
#include "kit/feedback_kind.h"
#include "kit/form_field.h"
#include "kit/operation_feedback.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Repository;

// A write a user starts from a screen, in one recipe: form → confirmation → the write while the
// screen's one-at-a-time flag is held → reload → outcome.

// The one-at-a-time flag of a screen's writes: while it is set, a further write is dropped. Its
// functions outlive the screen safely (they do nothing once it has gone).
struct WriteGuard {
    std::function<bool()> busy;
    std::function<void(bool)> setBusy;
};

// The shell's one-at-a-time flag as a guard, with a screen's own flag held beside it when given:
// busy while either is set; both set and cleared together. Safe once the shell or the screen is
// gone.
WriteGuard shellWriteGuard(ScreenHostRef host, WriteGuard screen = {});

// Runs `steps` holding the guard, and clears it however they end; nothing when it is already
// held. True when the steps ran.
QCoro::Task<bool> holdingGuard(WriteGuard guard, std::function<QCoro::Task<>()> steps);

// The confirmation a form's values still need before they are written.
struct Confirmation {
    QString title;
    QString text;
    QString confirmLabel;
    ConfirmOptions options;
};

// The operation behind the waiting dialog, which blocks the screen until it ends; the failure's
// message, or none on success.
QCoro::Task<std::optional<QString>> behindWaiting(DialogContext context,
                                                  std::function<QCoro::Task<>()> operation);

// The write of a form's values, asked first when a confirmation is given, behind the waiting
// dialog while the form stays open. A refusal is shown over the form, which stays open with
// everything typed (false); a declined confirmation ends the form without writing. `written`
// tells the caller whether the success is to be reported once the form has closed.
QCoro::Task<bool> writeFromForm(DialogContext context, std::optional<Confirmation> confirmation,
                                std::function<QCoro::Task<>()> write, std::shared_ptr<bool> written,
                                QString failureTitle);

// The outcome dialog of an action.
QCoro::Task<> showActionOutcome(DialogContext context, QString message, FeedbackKind kind,
                                QString title);

// A form whose values one write takes.
struct FormAction {
    QString title{};
    QList<Field> fields{};
    std::optional<Confirmation> confirmation{};
    std::function<QCoro::Task<>(Json values)> write{};
    // After a confirmed write, still behind the waiting dialog.
    std::function<QCoro::Task<>()> reload{};
    QString failureTitle = feedbackTitle(FeedbackKind::error);
    QString successTitle{};
    QString successMessage{};
    // What follows a write once the form has closed, in place of the success dialog (an action
    // whose result is a dialog of its own).
    std::function<QCoro::Task<>()> afterWrite{};
    // The one-at-a-time flag of a form that is not shown under it: taken when the values are first
    // submitted (a submit while it is held elsewhere is refused over the form) and given back once
    // the form and its outcome have closed.
    std::optional<WriteGuard> guard{};
};

// The form; its confirmed values are written and the screen reloaded while it stays open (a
// refusal shows over it, keeping everything typed). Once it has closed after a write, the success
// is reported (or `afterWrite` runs). True when written; nothing happens once the context is gone.
QCoro::Task<bool> runFormAction(DialogContext context, Repository& repository, FormAction action);
