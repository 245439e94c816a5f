/*
 * Runs the stage screen's actions on one case, and provides the dialog that asks for an archive
 * reason. fillStageActionsMenu turns the entries produced by the rules into menu actions, and each
 * action hands its value back when triggered. `run` drops a request while another runs, once the
 * screen has gone, or when the role may not take it. It then holds a combined write guard while
 * `dispatch` routes the value to one action coroutine. Each action gathers input through a form, a
 * confirmation or the archive dialog, writes through CreditCommands, and runs the callable built
 * by `reload`. That callable clears the filters, when asked to, and then reloads the controller.
 */
#include "features/credit/presentation/stage_actions.h"

#include "theme/app_theme.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/domain/money.h"
#include "core/domain/payment_channels.h"
#include "host/action_recipe.h"
#include "kit/apple_alert.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/form_dialog.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"
#include "kit/progress_dialog.h"
#include "kit/record_form.h"
#include "kit/titled_panel.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/domain/credit_stage.h"
#include "features/credit/domain/loan_documents_rules.h"
#include "features/credit/presentation/repayment_form.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <exception>

namespace {

// Content width of the archive panel. The constructor adds 48 for the two 24-pixel side margins of
// the titled panel, plus the panel's shadow room.
constexpr int kArchiveWidth = 420;

// A Field with only its key and label set; every other member keeps its default.
Field textField(QString key, QString label) {
    Field field;
    field.key = std::move(key);
    field.label = std::move(label);
    return field;
}

// A text field with a list of options; `initial` is the key of the option shown first.
Field choiceField(QString key, QString label, QString initial, FieldOptions options) {
    Field field = textField(std::move(key), std::move(label));
    field.initial = std::move(initial);
    field.options = std::move(options);
    return field;
}

// The form of cancelCredit. Its values, keyed "resolutionType" and "reason", go unchanged to
// CreditCommands::resolve, and the type starts at "write_off".
QList<Field> cancelFields() {
    return {choiceField(QStringLiteral("resolutionType"), QStringLiteral("Tipo de encerramento"),
                        QStringLiteral("write_off"),
                        {{QStringLiteral("write_off"), QStringLiteral("Cancelar e abater o saldo")},
                         {QStringLiteral("settlement"), QStringLiteral("Liquidar com acordo")}}),
            textField(QStringLiteral("reason"), QStringLiteral("Motivo"))};
}

// After a write: the filters cleared when asked (they belong to the screen: nothing to clear once
// it has gone), then the module reloaded.
QCoro::Task<> reloadModule(DialogContext context, QPointer<CreditStagesController> controller,
                           std::function<void()> clearFilters) {
    // `clearFilters` is empty when `reload(false)` built it, so a repayment, cancellation or
    // reversal leaves the search and filters as they were.
    if (clearFilters && context.mounted()) {
        clearFilters();
    }
    // The controller is held through a QPointer, so if it was destroyed while the write ran,
    // nothing is reloaded.
    if (controller) {
        co_await controller->load();
    }
}

// The reload starts only after the write completes. If the write throws, the exception leaves this
// coroutine before the reload, and the caller that awaited it reports the failure.
QCoro::Task<> writeThenReload(std::function<QCoro::Task<>()> write,
                              std::function<QCoro::Task<>()> reload) {
    co_await write();
    co_await reload();
}

} // namespace

// The lambda copies the entry's value, so each action reports its own value even after `entries`
// is gone. The connection's context object is `menu`, so the connection ends when the menu is
// destroyed.
void fillStageActionsMenu(QMenu* menu, const QList<StageActionEntry>& entries,
                          std::function<void(const QString& value)> chosen) {
    for (const StageActionEntry& entry : entries) {
        if (entry.divider) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.label);
        action->setObjectName(QStringLiteral("stage-action-") + entry.value);
        action->setData(entry.value);
        QObject::connect(action, &QAction::triggered, menu,
                         [chosen, value = entry.value] { chosen(value); });
    }
}

// Lays out, top to bottom: the title, the "Motivo" caption, the three-line reason editor, the
// error label, the case code as a note, and the Cancelar/Arquivar row. Both buttons have
// autoDefault off, so neither becomes the dialog's default button when it takes focus.
ArchiveReasonDialog::ArchiveReasonDialog(const DialogContext& context, const QString& code)
    : KitDialog(context) {
    setObjectName(QStringLiteral("archive-dialog"));
    const ThemeTokens& t = activeTokens();
    const TitledPanel frame =
        titledPanel(this, QStringLiteral("Arquivar processo?"), QStringLiteral("archive-title"),
                    QMargins(24, 22, 24, 20), DialogTitleSize::form);
    DialogPanel* panel = frame.panel;
    QVBoxLayout* column = frame.column;
    column->addSpacing(18);

    QLabel* caption = kitLabel(QStringLiteral("Motivo"), 13, 500, t.scheme.onSurfaceVariant,
                               Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
    caption->setObjectName(QStringLiteral("archive-reason-caption"));
    // The colour is set from the tokens at construction; followTheme applies it again whenever the
    // theme changes.
    followTheme(caption,
                [caption] { setLabelColor(caption, activeTokens().scheme.onSurfaceVariant); });
    column->addWidget(caption);
    column->addSpacing(6);

    m_reason = new QPlainTextEdit(panel);
    m_reason->setObjectName(QStringLiteral("archive-reason"));
    m_reason->setTabChangesFocus(true);
    // Three lines of text, inside the style's padding (8 above and below) and border.
    m_reason->ensurePolished();
    const QFontMetrics metrics(m_reason->font());
    const int margin = static_cast<int>(m_reason->document()->documentMargin());
    // For example, with a line spacing of 18 and a document margin of 4, the height is 54 + 2 × (8
    // + 1 + 4) = 80.
    m_reason->setFixedHeight(metrics.lineSpacing() * 3 + 2 * (8 + 1 + margin));
    // As the buddy of the caption, the editor receives focus through the caption's mnemonic.
    caption->setBuddy(m_reason);
    column->addWidget(m_reason);

    // The error label has no text until `submit` sets a message into it.
    m_error = formErrorLabel(QStringLiteral("archive-reason-error"), panel);
    column->addSpacing(6);
    column->addWidget(m_error);
    column->addSpacing(4);

    QLabel* note =
        kitLabel(code, 12, 400, t.muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
    note->setObjectName(QStringLiteral("archive-reason-note"));
    note->setWordWrap(true);
    followTheme(note, [note] { setLabelColor(note, activeTokens().muted); });
    column->addWidget(note);
    column->addSpacing(18);

    auto* actions = new EqualButtonGroup(WrapAlignment::end, panel);
    actions->buttonLayout()->setSpacing(12);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancel->setObjectName(QStringLiteral("archive-cancel"));
    cancel->setAutoDefault(false);
    cancel->setCursor(Qt::PointingHandCursor);
    auto* confirm = new QPushButton(QStringLiteral("Arquivar"), panel);
    confirm->setObjectName(QStringLiteral("archive-confirm"));
    confirm->setProperty("kind", "filled");
    confirm->setAutoDefault(false);
    confirm->setCursor(Qt::PointingHandCursor);
    actions->addButton(cancel);
    actions->addButton(confirm);
    column->addWidget(actions);
    m_cancel = cancel;
    m_confirm = confirm;
    // Cancel closes the dialog as Rejected without checking the reason, so `archiveReason` then
    // returns nothing.
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(confirm, &QPushButton::clicked, this, &ArchiveReasonDialog::submit);

    const QMargins room = DialogPanel::shadowRoom();
    // The width is 420 + 48 = 468, plus the left and right shadow room from
    // DialogPanel::shadowRoom().
    panel->setFixedWidth(kArchiveWidth + 48 + room.left() + room.right());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

// Leading and trailing whitespace is dropped from what is returned. The check in `submit` receives
// the untrimmed text.
QString ArchiveReasonDialog::reason() const {
    return m_reason->toPlainText().trimmed();
}

// Checks the reason with archiveReasonMessage and shows or clears the error. On a refusal it
// resizes the dialog to fit the message and stays open. Without a save it accepts at once. With
// one, it hands both buttons and the save of the trimmed reason to saveWhileOpen.
void ArchiveReasonDialog::submit() {
    const std::optional<QString> message = archiveReasonMessage(m_reason->toPlainText());
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    m_reason->setProperty("error", message.has_value());
    // Changing a dynamic property does not restyle a widget by itself. Unpolishing and polishing
    // again makes style-sheet rules keyed on "error" take effect now.
    m_reason->style()->unpolish(m_reason);
    m_reason->style()->polish(m_reason);
    if (message) {
        adjustSize();
        return;
    }
    if (!m_save) {
        done(QDialog::Accepted);
        return;
    }
    saveWhileOpen(this, {m_cancel, m_confirm},
                  [save = m_save, reason = reason()] { return save(reason); });
}

// Focus moves to the reason editor after the base class has shown the dialog.
void ArchiveReasonDialog::showEvent(QShowEvent* event) {
    KitDialog::showEvent(event);
    m_reason->setFocus(Qt::OtherFocusReason);
}

// Parented to the screen, so the actions are destroyed with it. A null `device` falls back to
// pendingDeviceLoanDocuments(). The default filter clearer captures the controller as a QPointer,
// so it does nothing once the controller is gone.
StageActions::StageActions(QWidget* screen, CreditStagesController& controller,
                           Repository& repository, QString role, std::function<void()> clearFilters,
                           std::shared_ptr<DeviceLoanDocuments> device)
    : QObject(screen), m_context(screen), m_controller(&controller),
      m_repository(&repository), m_permissions{std::move(role)},
      m_clearFilters(std::move(clearFilters)),
      m_device(device ? std::move(device) : pendingDeviceLoanDocuments()) {
    if (!m_clearFilters) {
        m_clearFilters = [controller = m_controller] {
            if (controller) {
                controller->clearFilters();
            }
        };
    }
}

// The menu entries come from stageProcessActions for this role and case; `run` checks the same
// permissions again with isStageActionAllowed.
QList<StageActionEntry> StageActions::actions(const CreditCase& creditCase) const {
    return stageProcessActions(m_permissions, creditCase);
}

// Each call builds a new LoanDocuments that shares this object's context, controller, repository
// and device.
LoanDocuments StageActions::documents() const {
    return LoanDocuments(m_context, m_controller, m_repository, m_device);
}

// Emits runningChanged only when the flag actually changes, so setting it to its current value
// again sends no signal.
void StageActions::setRunning(bool running) {
    if (m_running == running) {
        return;
    }
    m_running = running;
    emit runningChanged(running);
}

// Returns at once when an action is already running, when the screen has gone, or when the role
// may not take the action on this case.
QCoro::Task<> StageActions::run(QString action, CreditCase creditCase) {
    if (m_running || !m_context.mounted() ||
        !isStageActionAllowed(m_permissions, creditCase, action)) {
        co_return;
    }
    // One action at a time, and none while the shell writes; the flags clear however the action
    // ends, unless the actions are gone with the screen.
    const QPointer<StageActions> self(this);
    // A copy of the shell's guard as it is now: a later setGuard does not change the guard of an
    // action already running.
    const WriteGuard shell = m_guard;
    // `busy` asks only the shell, because this object's own flag was checked just above. Setting
    // the state updates both flags, and skips this object's flag once it has been destroyed.
    const WriteGuard guard{[shell] { return shell.busy && shell.busy(); },
                           [self, shell](bool running) {
                               if (self) {
                                   self->setRunning(running);
                               }
                               if (shell.setBusy) {
                                   shell.setBusy(running);
                               }
                           }};
    co_await holdingGuard(
        guard, [self, action, creditCase] { return self->dispatch(action, creditCase); });
}

// Routes one action value. "malparado" and "revert" only show an information dialog, because those
// changes belong to the credit management flow. Values for loan documents are tested before
// "archive" and "advance".
QCoro::Task<> StageActions::dispatch(QString action, CreditCase creditCase) {
    if (action == QLatin1String("malparado") || action == QLatin1String("revert")) {
        co_await showActionOutcome(
            m_context,
            QStringLiteral("Esta alteração deve ser realizada pelo fluxo de gestão do crédito."),
            FeedbackKind::info, QStringLiteral("Acção indisponível"));
    } else if (action == QLatin1String("back")) {
        co_await stepBack(std::move(creditCase));
    } else if (action == QLatin1String("repay")) {
        co_await registerRepayment(std::move(creditCase));
    } else if (action == QLatin1String("cancel")) {
        co_await cancelCredit(std::move(creditCase));
    } else if (action == QLatin1String("reverse")) {
        co_await reverseResolution(std::move(creditCase));
    } else if (const std::optional<LoanDocumentKind> document = loanDocumentKind(action)) {
        co_await documents().saveLoanDocument(creditCase, *document);
    } else if (action == QLatin1String("archive")) {
        co_await archive(std::move(creditCase));
    } else if (action == QLatin1String("advance")) {
        co_await advance(std::move(creditCase));
    }
    // Any other value is no action of this screen: nothing, rather than an advance by mistake.
}

// Returns a callable that captures copies of the context, the QPointer controller and, when
// `clear` is set, the filter clearer. This lets it run after this object has been destroyed, for
// example from a form's save. With `reload(false)` the clearer is empty and reloadModule only
// reloads.
std::function<QCoro::Task<>()> StageActions::reload(bool clear) const {
    return [context = m_context, controller = m_controller,
            clearFilters = clear ? m_clearFilters : std::function<void()>()] {
        return reloadModule(context, controller, clearFilters);
    };
}

// Does nothing when advanceTarget gives no next stage for the case's status, or when the
// controller is gone. The reason is built from the title of the current stage. The write and the
// reload run together behind the waiting dialog.
QCoro::Task<> StageActions::advance(CreditCase creditCase) {
    const std::optional<QString> target = advanceTarget(creditCase.status);
    if (!target || !m_controller) {
        co_return;
    }
    const QString reason = advanceReason(stageMeta(m_controller->stageKey()).title);
    const DialogContext context = m_context;
    Repository* repository = m_repository;
    const std::function<QCoro::Task<>()> write = [repository, creditCase, target = *target,
                                                  reason] {
        return CreditCommands(*repository).changeStage(creditCase, target, reason);
    };
    // behindWaiting yields a failure message or nothing. A failure in the write or in the reload
    // both end in the error dialog below.
    const std::optional<QString> failure = co_await behindWaiting(
        context, [write, reload = reload(true)] { return writeThenReload(write, reload); });
    if (failure) {
        co_await showActionOutcome(context, *failure, FeedbackKind::error,
                                   QStringLiteral("Não foi possível actualizar"));
        co_return;
    }
    co_await showActionOutcome(context, QStringLiteral("A próxima etapa já recebeu o processo."),
                               FeedbackKind::success, QStringLiteral("Processo avançado"));
}

// Does nothing when stepBackTarget gives no earlier stage. The single "reason" field becomes the
// reason of changeStage, and `reload(true)` clears the filters before reloading.
QCoro::Task<> StageActions::stepBack(CreditCase creditCase) {
    const std::optional<StageStep> target = stepBackTarget(creditCase.status);
    if (!target) {
        co_return;
    }
    Repository* repository = m_repository;
    co_await runFormAction(
        m_context, *repository,
        {.title = QStringLiteral("Voltar para ") + target->label,
         .fields = {textField(QStringLiteral("reason"), QStringLiteral("Motivo"))},
         .write =
             [repository, creditCase, stage = target->stage](const Json& values) {
                 return CreditCommands(*repository)
                     .changeStage(creditCase, stage, textForm(member(values, "reason")));
             },
         .reload = reload(true),
         .successTitle = QStringLiteral("Processo devolvido"),
         .successMessage = QStringLiteral("O processo voltou para %1.").arg(target->label)});
}

QCoro::Task<> StageActions::registerRepayment(CreditCase creditCase) {
    Repository* repository = m_repository;
    // The search text and filter stay: the user goes on working in the same list.
    co_await runFormAction(
        m_context, *repository,
        {.title = QStringLiteral("Registar reembolso"),
         .fields = repaymentFields(creditCase.amountCents),
         .write =
             [repository, creditCase](const Json& values) {
                 return CreditCommands(*repository).registerRepayment(creditCase, values);
             },
         .reload = reload(false),
         .successTitle = QStringLiteral("Reembolso registado"),
         .successMessage = QStringLiteral("O recebimento foi confirmado e o saldo actualizado.")});
}

// Confirms before the write, as a destructive action whose cancel button reads "Manter crédito".
// The form values go to CreditCommands::resolve, and the filters are kept.
QCoro::Task<> StageActions::cancelCredit(CreditCase creditCase) {
    Repository* repository = m_repository;
    // The fourth member is the options object, which starts at its defaults and is adjusted on the
    // next two lines.
    Confirmation confirmation{QStringLiteral("Cancelar este crédito?"),
                              cancelConfirmationText(creditCase),
                              QStringLiteral("Cancelar crédito"),
                              {}};
    confirmation.options.cancelLabel = QStringLiteral("Manter crédito");
    confirmation.options.destructive = true;
    co_await runFormAction(m_context, *repository,
                           {.title = QStringLiteral("Cancelar crédito"),
                            .fields = cancelFields(),
                            .confirmation = confirmation,
                            .write =
                                [repository, creditCase](const Json& values) {
                                    return CreditCommands(*repository).resolve(creditCase, values);
                                },
                            .reload = reload(false),
                            .successTitle = QStringLiteral("Crédito cancelado"),
                            .successMessage = QStringLiteral(
                                "O encerramento ficou registado e o saldo foi actualizado.")});
}

// Loads the case's resolutions before anything is shown. A failure is caught and turned into a
// message, so one error dialog reports it. After the await, it returns silently if this object or
// the screen has gone.
QCoro::Task<> StageActions::reverseResolution(CreditCase creditCase) {
    QPointer<StageActions> self(this);
    const DialogContext context = m_context;
    Repository* repository = m_repository;
    QList<Json> resolutions;
    std::optional<QString> failure;
    try {
        resolutions = co_await CreditCommands(*repository).resolutions(creditCase);
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    if (!self || !context.mounted()) {
        co_return;
    }
    if (failure) {
        co_await showActionOutcome(context, *failure, FeedbackKind::error,
                                   QStringLiteral("Encerramentos não carregados"));
        co_return;
    }
    // With no open resolution left, for example when every one has already been reversed, the user
    // gets an information dialog instead of a form.
    const QList<Json> open = openResolutions(resolutions);
    if (open.isEmpty()) {
        co_await showActionOutcome(
            context,
            QStringLiteral("Este crédito não tem encerramentos por reverter. Um "
                           "encerramento já revertido não pode ser revertido de "
                           "novo."),
            FeedbackKind::info, QStringLiteral("Nada a reverter"));
        co_return;
    }
    // When several resolutions are open, only the first in the order given by openResolutions is
    // offered for reversal. Its id is read as text and captured by the write.
    const Json resolution = open.first();
    const QString resolutionId = textForm(member(resolution, "id"));
    Confirmation confirmation{QStringLiteral("Reverter este encerramento?"),
                              reverseConfirmationText(creditCase, resolution),
                              QStringLiteral("Reverter"),
                              {}};
    confirmation.options.cancelLabel = QStringLiteral("Manter encerrado");
    co_await runFormAction(
        context, *repository,
        {.title = QStringLiteral("Reverter encerramento"),
         .fields = {textField(QStringLiteral("reason"), QStringLiteral("Motivo da reversão"))},
         .confirmation = confirmation,
         .write =
             [repository, creditCase, resolutionId](const Json& values) {
                 return CreditCommands(*repository)
                     .reverseResolution(creditCase, resolutionId, values);
             },
         .reload = reload(false),
         .successTitle = QStringLiteral("Encerramento revertido"),
         .successMessage =
             QStringLiteral("O crédito voltou a ficar vigente com o saldo anterior.")});
}

// Returns nothing if the screen has gone, if the dialog ends with any result other than Accepted,
// or if the dialog has been destroyed by the time it closes. In every other case it returns the
// trimmed reason.
QCoro::Task<std::optional<QString>> StageActions::archiveReason(CreditCase creditCase,
                                                                ArchiveReasonDialog::Save save) {
    if (!m_context.mounted()) {
        co_return std::nullopt;
    }
    // The dialog is held through a QPointer, because it may be destroyed while the coroutine waits
    // on presentDialog.
    QPointer<ArchiveReasonDialog> dialog(new ArchiveReasonDialog(m_context, creditCase.code));
    dialog->setSave(std::move(save));
    const int result = co_await presentDialog(dialog);
    if (result != QDialog::Accepted || !dialog) {
        co_return std::nullopt;
    }
    co_return dialog->reason();
}

// Asks for the reason with a save that archives and reloads while the dialog stays open. The
// success dialog appears only after the dialog closes, and only when the write flag is true and
// both this object and the screen still exist.
QCoro::Task<> StageActions::archive(CreditCase creditCase) {
    QPointer<StageActions> self(this);
    const DialogContext context = m_context;
    Repository* repository = m_repository;
    // The flag is shared, through a shared_ptr, between the save callable handed to writeFromForm
    // and this coroutine, which reads it after the dialog closes.
    const auto written = std::make_shared<bool>(false);
    const std::optional<QString> reason =
        co_await archiveReason(creditCase, [context, reload = reload(true), repository, creditCase,
                                            written](const QString& reason) {
            // Captures the reason passed to the save, which is the trimmed text taken by the
            // dialog's `submit`.
            const std::function<QCoro::Task<>()> write = [repository, creditCase, reason] {
                return CreditCommands(*repository).archive(creditCase, reason);
            };
            return writeFromForm(
                context, std::nullopt, [write, reload] { return writeThenReload(write, reload); },
                written, QStringLiteral("Não foi possível arquivar"));
        });
    // A cancelled dialog gives no reason. A closed dialog without a completed write leaves the
    // flag false. Either case ends here without a message.
    if (!reason || !*written || !self || !context.mounted()) {
        co_return;
    }
    co_await showActionOutcome(context,
                               QStringLiteral("O processo foi removido das filas operacionais."),
                               FeedbackKind::success, QStringLiteral("Processo arquivado"));
}
