#pragma once

#include "data/api/repository.h"
#include "host/action_recipe.h"
#include "kit/dialog_host.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/application/loan_documents_source.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_permissions.h"
#include "features/credit/domain/stage_actions_rules.h"
#include "features/credit/presentation/loan_documents.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The archive question: a reason of at least three characters (trimmed), checked on "Arquivar".
// Controls: "archive-reason" (three lines, focused), "archive-reason-error", "archive-reason-note"
// (the case's code), "archive-cancel" and "archive-confirm".
class ArchiveReasonDialog : public KitDialog {
    Q_OBJECT
public:
    ArchiveReasonDialog(const DialogContext& context, const QString& code);

    // Archives with a reason that passed its check while the dialog stays open; true when
    // done, false after a refusal that it has shown (the dialog then keeps the reason typed).
    using Save = std::function<QCoro::Task<bool>(QString reason)>;
    void setSave(Save save) { m_save = std::move(save); }

    // The trimmed reason once accepted.
    QString reason() const;
    void submit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Save m_save;
    QPlainTextEdit* m_reason = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
};

// Adds a case's menu entries to `menu`: a separator for a divider, else an action named
// "stage-action-<value>" whose data is the value, calling `chosen` with it when triggered.
void fillStageActionsMenu(QMenu* menu, const QList<StageActionEntry>& entries,
                          std::function<void(const QString& value)> chosen);

// The actions of the stage screen on one case: advance, step back, repayment, cancellation,
// reversal of a closing, archive and the loan documents. Each asks what it needs, writes through
// the credit commands behind the waiting dialog, reloads the module after a confirmed write and
// reports the outcome. One action at a time: while one runs, another is dropped. An action the
// role may not take on the case, or an unknown one, does nothing.
//
// Owned by the stage screen (its parent); every dialog is shown over the screen, and an action
// stops silently once the screen has gone.
class StageActions : public QObject {
    Q_OBJECT
public:
    // `clearFilters` empties the screen's search field and the controller's filters; the
    // controller's alone when none is given.
    StageActions(QWidget* screen, CreditStagesController& controller, Repository& repository,
                 QString role, std::function<void()> clearFilters = {},
                 std::shared_ptr<DeviceLoanDocuments> device = pendingDeviceLoanDocuments());

    const CreditPermissions& permissions() const { return m_permissions; }
    // The row menu of a case for this role.
    QList<StageActionEntry> actions(const CreditCase& creditCase) const;
    bool running() const { return m_running; }
    // The shell's one-at-a-time write flag, held as well while an action runs: no action starts
    // while the shell writes, and the shell neither writes nor changes route during one.
    void setGuard(WriteGuard guard) { m_guard = std::move(guard); }
    LoanDocuments documents() const;

    // Runs a menu value, or the detail panel's "advance", "back", "malparado" or "revert".
    // Completes when its last dialog has closed.
    QCoro::Task<> run(QString action, CreditCase creditCase);
    // The archive dialog's trimmed reason; none when cancelled. With `save`, the reason goes to
    // it first, and the dialog gives it back only once `save` reports it done.
    QCoro::Task<std::optional<QString>> archiveReason(CreditCase creditCase,
                                                      ArchiveReasonDialog::Save save = {});

signals:
    void runningChanged(bool running);

private:
    QCoro::Task<> dispatch(QString action, CreditCase creditCase);
    QCoro::Task<> advance(CreditCase creditCase);
    QCoro::Task<> stepBack(CreditCase creditCase);
    QCoro::Task<> registerRepayment(CreditCase creditCase);
    QCoro::Task<> cancelCredit(CreditCase creditCase);
    QCoro::Task<> reverseResolution(CreditCase creditCase);
    QCoro::Task<> archive(CreditCase creditCase);
    // What follows a write: (when `clear`) the filters cleared, then the module reloaded; held
    // apart from the actions (a form's save may outlive them).
    std::function<QCoro::Task<>()> reload(bool clear) const;
    void setRunning(bool running);

    DialogContext m_context;
    QPointer<CreditStagesController> m_controller;
    Repository* m_repository;
    CreditPermissions m_permissions;
    std::function<void()> m_clearFilters;
    std::shared_ptr<DeviceLoanDocuments> m_device;
    WriteGuard m_guard;
    bool m_running = false;
};
