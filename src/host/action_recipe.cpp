/*
 * Runs a user's write as one sequence of steps: a busy flag that refuses a second write, a waiting
 * dialog that turns any thrown failure into a message, an optional confirmation, and a closing
 * outcome dialog. shellWriteGuard joins the shell's flag and a screen's flag into one WriteGuard,
 * and holdingGuard runs steps under such a guard. runFormAction hands form() a submit callback
 * that may run several times. Each run goes through writeFromForm, behindWaiting and
 * writeThenReload. A shared `written` flag and a shared FormHold carry state from those runs back
 * to runFormAction, which reports success or releases the flag only after the form has closed.
 */
#include "host/action_recipe.h"

#include "data/application/failure_message.h"
#include "core/domain/failures.h"
#include "kit/progress_dialog.h"
#include "kit/record_form.h"

#include <QPointer>

#include <exception>

// Both lambdas capture copies of the host and screen, and host.mounted() is checked on every call.
// Once the shell is gone, only the screen's own functions still act.
WriteGuard shellWriteGuard(ScreenHostRef host, WriteGuard screen) {
    return WriteGuard{[host, screen] {
                          return (screen.busy && screen.busy()) || (host.mounted() && host->busy());
                      },
                      [host, screen](bool busy) {
                          if (screen.setBusy) {
                              screen.setBusy(busy);
                          }
                          if (host.mounted()) {
                              host->setBusy(busy);
                          }
                      }};
}

// A guard without a busy function never counts as busy. A held guard returns false without
// starting the steps.
QCoro::Task<bool> holdingGuard(WriteGuard guard, std::function<QCoro::Task<>()> steps) {
    if (guard.busy && guard.busy()) {
        co_return false;
    }
    // Clears the flag however the steps end.
    struct Holding {
        std::function<void(bool)> setBusy;
        // Runs when the coroutine frame ends, including when steps() throws. The flag is cleared
        // and the exception still reaches the caller.
        ~Holding() {
            if (setBusy) {
                setBusy(false);
            }
        }
    } holding{guard.setBusy};
    // The flag is set only after `holding` exists, so no path can leave it set.
    if (guard.setBusy) {
        guard.setBusy(true);
    }
    co_await steps();
    co_return true;
}

QCoro::Task<std::optional<QString>> behindWaiting(DialogContext context,
                                                  std::function<QCoro::Task<>()> operation) {
    // QPointer goes null if the dialog is deleted before the operation ends, so the later done()
    // is skipped rather than called on a dead object.
    QPointer<ProgressDialog> progress = new ProgressDialog(context);
    QCoro::Task<int> waiting = presentDialog(progress);
    std::optional<QString> failure;
    try {
        co_await operation();
    } catch (...) {
        // Every exception is caught here, so behindWaiting never throws from the operation; the
        // caller sees only the message.
        failure = feedbackMessage(std::current_exception());
    }
    if (progress) {
        progress->done(QDialog::Rejected);
    }
    // Awaited after done(), so the returned failure comes back only once the dialog's task has
    // finished.
    co_await waiting;
    co_return failure;
}

QCoro::Task<> showActionOutcome(DialogContext context, QString message, FeedbackKind kind,
                                QString title) {
    FeedbackOptions options;
    options.kind = kind;
    options.title = std::move(title);
    co_await showFeedbackDialog(std::move(context), std::move(message), options);
}

QCoro::Task<bool> writeFromForm(DialogContext context, std::optional<Confirmation> confirmation,
                                std::function<QCoro::Task<>()> write, std::shared_ptr<bool> written,
                                QString failureTitle) {
    // Every return is true except a failure shown over the form. A gone context or a declined
    // confirmation counts as true.
    if (!context.mounted()) {
        co_return true;
    }
    if (confirmation) {
        const bool confirmed =
            co_await showAppleConfirm(context, confirmation->title, confirmation->text,
                                      confirmation->confirmLabel, confirmation->options);
        if (!confirmed || !context.mounted()) {
            co_return true;
        }
    }
    const std::optional<QString> failure = co_await behindWaiting(context, std::move(write));
    if (!failure) {
        *written = true;
        co_return true;
    }
    // The waiting dialog may outlast the context. When the context is gone, the failure message is
    // dropped.
    if (!context.mounted()) {
        co_return true;
    }
    co_await showActionOutcome(context, *failure, FeedbackKind::error, failureTitle);
    co_return false;
}

namespace {

// An exception from write skips the reload and passes up to behindWaiting.
QCoro::Task<> writeThenReload(std::function<QCoro::Task<>(Json)> write,
                              std::function<QCoro::Task<>()> reload, Json values) {
    co_await write(std::move(values));
    if (reload) {
        co_await reload();
    }
}

// A form's flag, taken at the first submit.
struct FormHold {
    WriteGuard guard;
    // Marks that this form set the flag, so release() clears only a flag it set. Calling release()
    // twice does nothing more.
    bool held = false;

    void release() {
        if (held && guard.setBusy) {
            guard.setBusy(false);
        }
        held = false;
    }
};

// Only the first submit checks the guard. Its StateError becomes the message shown over the form.
// A resubmit after a failed write skips the check, so the form is not refused by its own flag.
QCoro::Task<> holdingForm(std::shared_ptr<FormHold> hold, std::function<QCoro::Task<>(Json)> write,
                          Json values) {
    if (!hold->held) {
        if (hold->guard.busy && hold->guard.busy()) {
            throw StateError(QStringLiteral("Aguarde que a operação em curso termine."));
        }
        hold->held = true;
        if (hold->guard.setBusy) {
            hold->guard.setBusy(true);
        }
    }
    co_await write(std::move(values));
}

} // namespace

QCoro::Task<bool> runFormAction(DialogContext context, Repository& repository, FormAction action) {
    // Given back however the form ends; copies kept by the closed form change nothing then.
    struct Releasing {
        std::shared_ptr<FormHold> hold;
        // Runs when runFormAction ends, after the outcome dialog, even if the closed form's
        // callbacks still hold the FormHold.
        ~Releasing() {
            if (hold) {
                hold->release();
            }
        }
    } releasing;
    if (action.guard) {
        releasing.hold = std::make_shared<FormHold>(FormHold{*action.guard});
        // The wrapper shares the hold, so every submit of this form takes and reuses the same
        // flag.
        action.write = [hold = releasing.hold, write = action.write](Json values) {
            return holdingForm(hold, write, std::move(values));
        };
    }
    // Shared because the submit callback may run several times. Only a write that does not throw
    // sets it. Example: a first submit fails and leaves it false, then a second succeeds and sets
    // it true.
    const auto written = std::make_shared<bool>(false);
    const std::optional<Json> values = co_await form(
        context, repository, action.title, action.fields,
        [context, confirmation = action.confirmation, write = action.write, reload = action.reload,
         failureTitle = action.failureTitle, written](const Json& values) {
            return writeFromForm(
                context, confirmation,
                [write, reload, values] { return writeThenReload(write, reload, values); }, written,
                failureTitle);
        });
    // False when the form was cancelled, no write succeeded, or the context is gone after the form
    // closed.
    if (!values || !*written || !context.mounted()) {
        co_return false;
    }
    // afterWrite replaces the success dialog and does not add to it.
    if (action.afterWrite) {
        co_await action.afterWrite();
        co_return true;
    }
    co_await showActionOutcome(context, action.successMessage, FeedbackKind::success,
                               action.successTitle);
    co_return true;
}
