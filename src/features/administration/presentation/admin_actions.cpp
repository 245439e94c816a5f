/*
 * Runs the administration screen's actions on its records: creating, editing and removing records,
 * and importing, downloading, verifying, deleting and restoring backup copies. AdminActions
 * dispatches on the kind its callback reports, opens a form, a confirmation or a dialog, sends the
 * request through the records controller and then reads the list again through the reload
 * callback. The write guard joins the shell's guard with the object's busy flag; formWrite, write,
 * inviteUser, importBackup, deleteBackup and restoreBackup return at once when it reports busy.
 * The coroutines hold QPointers and a DialogContext and test them after each wait, because the
 * screen or the controller may be gone once a dialog closes.
 */
#include "features/administration/presentation/admin_actions.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "data/application/failure_message.h"
#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "services/files/export_file.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/premium_dialog.h"
#include "kit/snack_bar.h"
#include "features/administration/application/admin_records_controller.h"
#include "features/administration/application/admin_requests.h"
#include "features/administration/application/backup_commands.h"
#include "features/administration/domain/admin_action_rules.h"
#include "features/administration/domain/admin_kinds.h"
#include "features/administration/domain/admin_rows.h"
#include "features/administration/presentation/admin_details.h"
#include "features/administration/presentation/backup_restore_dialog.h"
#include "platform/file_dialogs.h"
#include "platform/url_opener.h"
#include "shell_model/application/user_requests.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// Texts shared by the outcome dialogs of every action.
const QString kFailureTitle = QStringLiteral("Operação não concluída");
const QString kConfirmed = QStringLiteral("A operação foi confirmada e a lista foi actualizada.");
const QString kNoInvitationLink =
    QStringLiteral("O servidor não devolveu um link válido para o WhatsApp.");

using Reload = std::function<QCoro::Task<>()>;
using TextTask = std::function<QCoro::Task<std::optional<QString>>()>;

// Builds a form field; options and initial value stay unset unless given, and callers set other
// members (resource, type, optional) on the returned copy.
Field field(QString key, QString label, std::optional<FieldOptions> options = std::nullopt,
            QString initial = {}) {
    Field f;
    f.key = std::move(key);
    f.label = std::move(label);
    f.options = std::move(options);
    f.initial = std::move(initial);
    return f;
}

// A backup row's cell as its table shows it.
QString backupCell(const Json& row, const char* key) {
    return adminCell(AdminKind::backup, row, QString::fromLatin1(key));
}

// The id as text; an empty result makes each row action below return without doing anything.
QString idOf(const Json& row) {
    return textForm(member(row, "id"));
}

// The text of a member, `fallback` when it is missing or null.
QString textOr(const Json& row, std::string_view key, const QString& fallback) {
    const Json& value = member(row, key);
    return value.is_null() ? fallback : textForm(value);
}

// An already finished task, used as the reload when the actions object or its reload callback is
// gone.
QCoro::Task<> nothing() {
    co_return;
}

// The request, then the list read again.
QCoro::Task<> sendThenReload(QPointer<AdminRecordsController> controller, Reload reload,
                             QString method, QString path, Json body) {
    // The controller may have been deleted while the form or dialog was open.
    if (!controller) {
        co_return;
    }
    // When the write throws, the reload is skipped and the failure goes to whoever awaits this
    // task.
    co_await controller->write(method, path, std::move(body));
    co_await reload();
}

// Callers pass the controller's repository, taken while they have checked the controller exists.
QCoro::Task<> runForm(DialogContext context, Repository* repository, FormAction action) {
    co_await runFormAction(context, *repository, std::move(action));
}

// A request without a form, behind the waiting dialog, then its outcome.
QCoro::Task<> sendAndReport(DialogContext context, QPointer<AdminRecordsController> controller,
                            Reload reload, QString method, QString path, Json body,
                            QString successTitle) {
    // Shared so writeFromForm can set it from inside and it can be read here afterwards; the
    // success outcome shows only when the write went through and the screen still exists.
    const auto written = std::make_shared<bool>(false);
    co_await writeFromForm(
        context, std::nullopt,
        [controller, reload, method, path, body] {
            return sendThenReload(controller, reload, method, path, body);
        },
        written, kFailureTitle);
    if (*written && context.mounted()) {
        co_await showActionOutcome(context, kConfirmed, FeedbackKind::success, successTitle);
    }
}

// A backup task, the list read again after it, and its outcome; nothing when the user stopped
// the task.
QCoro::Task<> runBackupTask(DialogContext context, Reload reload, QString title, TextTask task) {
    // Text and failure are kept apart so any dialog is shown after the try block, once the mounted
    // check has passed.
    std::optional<QString> text;
    std::optional<QString> failure;
    try {
        // A task answers with no text when the user stopped it, for example by cancelling the save
        // dialog; then the list is not read again and no outcome is shown.
        const std::optional<QString> done = co_await task();
        if (done) {
            co_await reload();
        }
        text = done;
    } catch (...) {
        // Any exception, from the task or from the reload, becomes the message of the error
        // outcome.
        failure = feedbackMessage(std::current_exception());
    }
    if (!context.mounted()) {
        co_return;
    }
    if (failure) {
        co_await showActionOutcome(context, *failure, FeedbackKind::error, kFailureTitle);
    } else if (text) {
        co_await showActionOutcome(context, *text, FeedbackKind::success, title);
    }
}

QCoro::Task<std::optional<QString>> importFile(Repository* repository, QString path) {
    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // Thrown inside the task, so runBackupTask shows it as the failure outcome.
            throw StateError(QStringLiteral("Não foi possível ler o ficheiro seleccionado."));
        }
        bytes = file.readAll();
    }
    BackupCommands commands = backupCommands(*repository);
    co_await commands.import(std::move(bytes));
    co_return std::optional<QString>(
        QStringLiteral("O ficheiro foi verificado e está disponível na lista para restauro."));
}

QCoro::Task<std::optional<QString>> downloadFile(Repository* repository, QString id,
                                                 QString suggestedName) {
    BackupCommands commands = backupCommands(*repository);
    const QByteArray bytes = co_await commands.file(id);
    const std::optional<ExportedFile> saved = co_await exportFile(bytes, suggestedName);
    // No saved file means the user cancelled, which runBackupTask treats as a stopped task.
    if (!saved) {
        co_return std::optional<QString>();
    }
    co_return std::optional<QString>(
        QStringLiteral("Guarde este ficheiro num local seguro (disco externo ou nuvem). Está "
                       "cifrado e só pode ser aberto por este sistema."));
}

QCoro::Task<std::optional<QString>> verifyCopy(Repository* repository, QString id) {
    BackupCommands commands = backupCommands(*repository);
    const Json reply = co_await commands.verify(id);
    // The verification's reply is turned into the success text by backupVerifiedMessage.
    co_return std::optional<QString>(backupVerifiedMessage(reply));
}

QCoro::Task<std::optional<QString>> removeCopy(Repository* repository, QString id) {
    BackupCommands commands = backupCommands(*repository);
    co_await commands.remove(id);
    co_return std::optional<QString>(QStringLiteral("A cópia de segurança foi apagada."));
}

QCoro::Task<std::optional<QString>> restoreCopy(Repository* repository, QString id) {
    BackupCommands commands = backupCommands(*repository);
    co_await commands.restore(id);
    co_return std::optional<QString>(
        QStringLiteral("Os dados foram restaurados. Foi guardada uma cópia do estado anterior."));
}

// The invitation, then the list read again (the invited person is listed as pending). The reply
// is kept for what follows once the form has closed.
QCoro::Task<> sendInvitation(QPointer<AdminRecordsController> controller, Reload reload,
                             Json values, std::shared_ptr<Json> reply) {
    if (!controller) {
        co_return;
    }
    WriteRequest request = admin_requests::invitation(std::move(values));
    const Json answer = co_await controller->write(std::move(request.method),
                                                   std::move(request.path), std::move(request.body));
    *reply = answer;
    co_await reload();
}

QPushButton* dialogButton(const QString& text, const QString& name, const QString& kind,
                          const QString& icon, const QColor& iconColor) {
    QPushButton* button = kitButton(text, name, kind);
    button->setIcon(iconOf(fluentIcon(icon), iconColor, 18));
    return button;
}

QCoro::Task<> showInvitation(DialogContext context, QString invitationUrl, bool opened, QUrl link) {
    const ThemeTokens& t = activeTokens();
    // Decides whether the raw link is shown, whether the open button is enabled, and that button's
    // icon colour.
    const bool openable = isOpenableMessagingLink(link);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* text =
        kitLabel(QStringLiteral("O utilizador poderá abrir o link recebido e concluir a criação do "
                                "acesso ao Tolvenar."),
                 14, 400, t.ink2, Qt::AlignLeft | Qt::AlignTop, std::nullopt, body);
    text->setObjectName(QStringLiteral("invitation-text"));
    column->addWidget(text);
    if (!openable) {
        // A link this program does not open is shown for the user to judge and copy.
        QLabel* shown = kitLabel(link.toString(), 13, 500, t.ink, Qt::AlignLeft | Qt::AlignTop,
                                 std::nullopt, body);
        shown->setObjectName(QStringLiteral("invitation-messaging-link"));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(shown);
    }

    QPushButton* copy =
        dialogButton(QStringLiteral("Copiar link"), QStringLiteral("invitation-copy"),
                     QStringLiteral("outlined"), QStringLiteral("Copy24Regular"), t.primary);
    QPushButton* open =
        dialogButton(QStringLiteral("Abrir WhatsApp"), QStringLiteral("invitation-open"),
                     QStringLiteral("filled"), QStringLiteral("Phone24Regular"),
                     openable ? t.onPrimary : t.muted);
    // A disabled button cannot be clicked; the handler below still checks the link again.
    open->setEnabled(openable);
    QPushButton* close =
        kitButton(QStringLiteral("Fechar"), QStringLiteral("invitation-close"), QString());
    auto* dialog = new PremiumDialog(
        context, QStringLiteral("Convite criado"), body, {copy, open, close},
        opened ? QStringLiteral("O WhatsApp foi aberto com a mensagem do convite.")
               : QStringLiteral("Abra o WhatsApp ou copie o link para enviar manualmente."),
        fluentIcon(QStringLiteral("Phone24Regular")), 760);
    dialog->setObjectName(QStringLiteral("invitation-dialog"));
    // Connections use the dialog as context, so they end with it; copying takes the invitation
    // address, not the messaging link, and the snack bar stays 4000 ms.
    QObject::connect(copy, &QPushButton::clicked, dialog, [context, invitationUrl] {
        QGuiApplication::clipboard()->setText(invitationUrl);
        showSnackBar(context, QStringLiteral("Link copiado."), 4000);
    });
    QObject::connect(open, &QPushButton::clicked, dialog, [link] {
        // Checked again at click time, so the opener only ever receives a link that passes the
        // test.
        if (isOpenableMessagingLink(link)) {
            urlOpener()->openUrl(link);
        }
    });
    QObject::connect(close, &QPushButton::clicked, dialog,
                     [dialog] { dialog->closeWith(QVariant()); });
    co_await showPremiumDialog(dialog);
}

// What follows an invitation the back end took: the messaging link opened, when it may be, and
// the invitation dialog; or the failure when the reply has no usable links.
QCoro::Task<> finishInvitation(DialogContext context, std::shared_ptr<Json> reply) {
    // No usable links ends here with the error outcome, and no messaging app is opened.
    const std::optional<InvitationLinks> links = invitationLinks(*reply);
    if (!links) {
        if (context.mounted()) {
            co_await showActionOutcome(context, kNoInvitationLink, FeedbackKind::error,
                                       kFailureTitle);
        }
        co_return;
    }
    // The check runs first, so a link that fails it never reaches the opener; `opened` is true
    // only when the opener also reports success, and that choice picks the dialog's subtitle.
    const bool opened =
        isOpenableMessagingLink(links->messaging) && urlOpener()->openUrl(links->messaging);
    // The messaging link is opened before this test, so it opens even if the screen has since
    // closed.
    if (!context.mounted()) {
        co_return;
    }
    co_await showInvitation(context, links->invitation, opened, links->messaging);
}

} // namespace

// Parented to the screen, so the actions object is destroyed with it.
AdminActions::AdminActions(QWidget* screen, ScreenHost& host, AdminRecordsController& controller,
                           std::function<AdminKind()> kind, std::function<QCoro::Task<>()> reload)
    : QObject(screen), m_screen(screen), m_host(host), m_controller(&controller),
      m_kind(std::move(kind)), m_reload(std::move(reload)) {}

void AdminActions::setBusy(bool busy) {
    // busyChanged fires only on a real change, not on repeated calls with the same value.
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    emit busyChanged(busy);
}

WriteGuard AdminActions::guard() {
    const QPointer<AdminActions> self(this);
    // The busy test reports busy once the object is gone, so a guard that outlives it refuses new
    // work, and its setter ignores calls after destruction.
    return shellWriteGuard(m_host, WriteGuard{[self] { return !self || self->m_busy; },
                                              [self](bool busy) {
                                                  if (self) {
                                                      self->setBusy(busy);
                                                  }
                                              }});
}

std::function<QCoro::Task<>()> AdminActions::reloader() {
    const QPointer<AdminActions> self(this);
    // The check runs when the reload is called, not when it is built, so a reload started after
    // the object died does nothing.
    return [self] { return self && self->m_reload ? self->m_reload() : nothing(); };
}

QCoro::Task<> AdminActions::formWrite(QString title, QList<Field> fields, RequestOf request,
                                      QString successTitle) {
    // This guard is only asked whether a write is under way; a fresh one is built for the form
    // below.
    if (!m_controller || guard().busy()) {
        co_return;
    }
    const QPointer<AdminRecordsController> controller = m_controller;
    const Reload reload = reloader();
    FormAction action{.title = std::move(title),
                      .fields = std::move(fields),
                      .write =
                          [controller, reload, request](Json values) {
                              // The request is built at submit time from the form's values,
                              // through the callback passed in.
                              const WriteRequest r = request(std::move(values));
                              return sendThenReload(controller, reload, r.method, r.path, r.body);
                          },
                      .failureTitle = kFailureTitle,
                      .successTitle = std::move(successTitle),
                      .successMessage = kConfirmed};
    action.guard = guard();
    co_await runForm(DialogContext(m_screen), &m_controller->repository(), std::move(action));
}

QCoro::Task<> AdminActions::write(WriteRequest request, QString successTitle,
                                  std::optional<Confirmation> confirmation) {
    if (!m_controller || guard().busy()) {
        co_return;
    }
    const QPointer<AdminActions> self(this);
    const DialogContext context(m_screen);
    if (confirmation) {
        const bool confirmed =
            co_await showAppleConfirm(context, confirmation->title, confirmation->text,
                                      confirmation->confirmLabel, confirmation->options);
        // The confirmation waited on the user, so the object, its controller and the screen are
        // checked again before sending.
        if (!confirmed || !self || !self->m_controller || !context.mounted()) {
            co_return;
        }
    }
    co_await holdingGuard(
        guard(), [context, controller = m_controller, reload = reloader(), request, successTitle] {
            return sendAndReport(context, controller, reload, request.method, request.path,
                                 request.body, successTitle);
        });
}

QCoro::Task<> AdminActions::backupTask(QString title, BackupTask task) {
    // No busy test here; importBackup, deleteBackup and restoreBackup test it before opening their
    // dialogs, downloadBackup and verifyBackup do not.
    co_await holdingGuard(guard(), [context = DialogContext(m_screen), reload = reloader(), title,
                                    task] { return runBackupTask(context, reload, title, task); });
}

QCoro::Task<> AdminActions::create() {
    // Without a kind callback the fallback kind decides.
    switch (m_kind ? m_kind() : kFallbackAdminKind) {
    case AdminKind::aml:
        co_await createAmlAlert();
        co_return;
    case AdminKind::users:
        co_await inviteUser();
        co_return;
    case AdminKind::sync:
        co_await createSyncOperation();
        co_return;
    case AdminKind::backup:
        co_await write(admin_requests::backupCreation(),
                       QStringLiteral("Cópia de segurança criada"));
        co_return;
    case AdminKind::accounting:
        // Accounting has no creation; it ends with an information message instead.
        break;
    }
    co_await showActionOutcome(
        DialogContext(m_screen),
        QStringLiteral("Os lançamentos contabilísticos são gerados automaticamente pelas operações "
                       "financeiras."),
        FeedbackKind::info, QStringLiteral("Contabilidade"));
}

QCoro::Task<> AdminActions::createAmlAlert() {
    Field client = field(QStringLiteral("clientId"), QStringLiteral("Cliente"));
    client.resource = QStringLiteral("clients");
    const Field sign = field(QStringLiteral("type"), QStringLiteral("Sinal de alerta"),
                             amlWarningSignOptions(), amlWarningSignOptions().first().first);
    const Field details = field(QStringLiteral("details"),
                                QStringLiteral("O que observou (valores, datas, contexto)"));
    const Field severity = field(QStringLiteral("severity"), QStringLiteral("Nível de risco"),
                                 amlRiskOptions(), QStringLiteral("medium"));
    co_await formWrite(
        QStringLiteral("Novo alerta AML"), {client, sign, details, severity},
        [](Json values) {
            // The reference is the local time of the submission.
            return admin_requests::amlAlert(values, Clock::now().toLocalTime());
        },
        QStringLiteral("Alerta AML registado"));
}

QCoro::Task<> AdminActions::createSyncOperation() {
    co_await formWrite(
        QStringLiteral("Nova operação de sincronização"),
        {field(QStringLiteral("clientOperationId"), QStringLiteral("Identificador da operação")),
         field(QStringLiteral("operation"), QStringLiteral("Operação")),
         field(QStringLiteral("payloadHash"), QStringLiteral("Hash do payload")),
         field(QStringLiteral("status"), QStringLiteral("Estado"), syncStatusOptions(),
               QStringLiteral("accepted"))},
        [](Json values) { return admin_requests::syncOperation(std::move(values)); },
        QStringLiteral("Operação registada"));
}

// Unlike formWrite, no generic success message is set: the invitation dialog shown by afterWrite
// takes its place.
QCoro::Task<> AdminActions::inviteUser() {
    if (!m_controller || guard().busy()) {
        co_return;
    }
    const QPointer<AdminRecordsController> controller = m_controller;
    const Reload reload = reloader();
    const DialogContext context(m_screen);
    // Filled by sendInvitation and read by finishInvitation, two tasks that run at different
    // moments.
    const auto reply = std::make_shared<Json>();
    FormAction action{.title = QStringLiteral("Convidar utilizador"),
                      .fields = {field(QStringLiteral("name"), QStringLiteral("Nome")),
                                 field(QStringLiteral("email"), QStringLiteral("Email")),
                                 field(QStringLiteral("phone"), QStringLiteral("WhatsApp")),
                                 field(QStringLiteral("role"), QStringLiteral("Perfil"),
                                       invitationRoleOptions(), QStringLiteral("operator"))},
                      .write =
                          [controller, reload, reply](Json values) {
                              return sendInvitation(controller, reload, std::move(values), reply);
                          },
                      .failureTitle = kFailureTitle,
                      .afterWrite = [context, reply] { return finishInvitation(context, reply); }};
    action.guard = guard();
    co_await runForm(context, &m_controller->repository(), std::move(action));
}

QCoro::Task<> AdminActions::rowAction(Json row) {
    const AdminKind kind = m_kind ? m_kind() : kFallbackAdminKind;
    switch (kind) {
    case AdminKind::aml:
        co_await updateAmlAlert(std::move(row));
        co_return;
    case AdminKind::users:
        co_await editUser(std::move(row));
        co_return;
    case AdminKind::sync:
        co_await updateSyncOperation(std::move(row));
        co_return;
    case AdminKind::backup:
        co_await restoreBackup(std::move(row));
        co_return;
    case AdminKind::accounting:
        break;
    }
    // Accounting rows, and any kind not matched above, open the details dialog instead of an edit
    // form.
    co_await showAdminDetails(DialogContext(m_screen), kind, std::move(row));
}

QCoro::Task<> AdminActions::updateAmlAlert(Json row) {
    const QString id = idOf(row);
    // A decided alert stays decided.
    if (id.isEmpty() || !adminAlertOpen(row)) {
        co_return;
    }
    // The alert's current status is preselected in the form.
    const QString status = adminStatus(AdminKind::aml, row);
    co_await formWrite(
        QStringLiteral("Actualizar alerta AML"),
        {field(QStringLiteral("status"), QStringLiteral("Estado"), amlStatusOptions(), status)},
        [id](Json values) { return admin_requests::amlAlertStatus(id, values); },
        QStringLiteral("Alerta actualizado"));
}

QCoro::Task<> AdminActions::editUser(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty()) {
        co_return;
    }
    Field active = field(QStringLiteral("active"), QStringLiteral("Estado"), accessStateOptions(),
                         textOr(row, "active", QStringLiteral("true")));
    // Set on the built field, since field() takes no type.
    active.type = QStringLiteral("bool");
    // The raw member goes to userUpdate, keeping its JSON type rather than its text form.
    const Json userId = member(row, "id");
    co_await formWrite(
        QStringLiteral("Editar utilizador"),
        {field(QStringLiteral("name"), QStringLiteral("Nome"), std::nullopt,
               textOr(row, "name", QString())),
         field(QStringLiteral("role"), QStringLiteral("Perfil"), editRoleOptions(),
               textOr(row, "role", QStringLiteral("operator"))),
         active},
        [userId](Json values) { return user_requests::userUpdate(userId, std::move(values)); },
        QStringLiteral("Utilizador actualizado"));
}

QCoro::Task<> AdminActions::updateSyncOperation(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty()) {
        co_return;
    }
    Field error = field(QStringLiteral("error"), QStringLiteral("Erro"), std::nullopt,
                        textOr(row, "error", QString()));
    // Optional, so the error may be left empty when saving.
    error.optional = true;
    co_await formWrite(
        QStringLiteral("Actualizar sincronização"),
        {field(QStringLiteral("status"), QStringLiteral("Estado"), syncStatusOptions(),
               textOr(row, "status", QStringLiteral("accepted"))),
         error},
        [id](Json values) { return admin_requests::syncOperationUpdate(id, values); },
        QStringLiteral("Sincronização actualizada"));
}

QCoro::Task<> AdminActions::removeUser(Json row) {
    const QString id = idOf(row);
    // A manager's account is never removed; the dialog's text states the same rule.
    if (textForm(member(row, "role")) == QLatin1String("manager") || id.isEmpty()) {
        co_return;
    }
    ConfirmOptions options;
    options.destructive = true;
    const Confirmation confirmation{
        QStringLiteral("Remover utilizador?"),
        QStringLiteral("A conta de %1 será eliminada definitivamente, incluindo o acesso ao "
                       "Tolvenar. Esta acção não está disponível para gestores.")
            .arg(textOr(row, "name", QStringLiteral("este utilizador"))),
        QStringLiteral("Remover utilizador"), options};
    // With a confirmation, write asks the user first and sends only on their agreement.
    co_await write(admin_requests::userRemoval(id), QStringLiteral("Utilizador removido"),
                   confirmation);
}

QCoro::Task<> AdminActions::importBackup() {
    if (!m_controller || guard().busy()) {
        co_return;
    }
    const QPointer<AdminActions> self(this);
    Repository* repository = &m_controller->repository();
    // Held in a shared pointer so the dialogs object lives across the wait.
    const std::shared_ptr<FileDialogs> dialogs = fileDialogs();
    const std::optional<QString> path =
        co_await dialogs->openFile(QStringLiteral("Importar ficheiro"), {backupFileFilter()});
    // A cancelled file choice or a screen closed meanwhile ends the action.
    if (!path || !self) {
        co_return;
    }
    co_await self->backupTask(QStringLiteral("Cópia importada"),
                              [repository, file = *path] { return importFile(repository, file); });
}

QCoro::Task<> AdminActions::downloadBackup(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty() || !m_controller) {
        co_return;
    }
    co_await backupTask(QStringLiteral("Cópia descarregada"),
                        [repository = &m_controller->repository(), id, name = backupFileName(row)] {
                            return downloadFile(repository, id, name);
                        });
}

QCoro::Task<> AdminActions::verifyBackup(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty() || !m_controller) {
        co_return;
    }
    co_await backupTask(
        QStringLiteral("Cópia verificada"),
        [repository = &m_controller->repository(), id] { return verifyCopy(repository, id); });
}

QCoro::Task<> AdminActions::deleteBackup(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty() || !m_controller || guard().busy()) {
        co_return;
    }
    const QPointer<AdminActions> self(this);
    Repository* repository = &m_controller->repository();
    ConfirmOptions options;
    options.destructive = true;
    const bool confirmed = co_await showAppleConfirm(
        DialogContext(m_screen), QStringLiteral("Apagar esta cópia?"),
        QStringLiteral("A cópia de %1 (%2, %3 registos) será apagada do armazenamento. Esta acção "
                       "não pode ser desfeita. Se a descarregou para este computador, esse "
                       "ficheiro mantém-se.")
            .arg(backupCell(row, "date"), backupCell(row, "kind"), backupCell(row, "rows")),
        QStringLiteral("Apagar cópia"), options);
    // The object is tested again after the confirmation, since the screen may have closed while it
    // waited.
    if (!confirmed || !self) {
        co_return;
    }
    co_await self->backupTask(QStringLiteral("Cópia apagada"),
                              [repository, id] { return removeCopy(repository, id); });
}

QCoro::Task<> AdminActions::restoreBackup(Json row) {
    const QString id = idOf(row);
    if (id.isEmpty() || !m_controller || guard().busy()) {
        co_return;
    }
    const QPointer<AdminActions> self(this);
    Repository* repository = &m_controller->repository();
    auto* dialog = new BackupRestoreDialog(DialogContext(m_screen), backupCell(row, "date"),
                                           backupCell(row, "rows"));
    const int answer = co_await presentDialog(dialog);
    // Only an accepted dialog restores; any other answer, or a closed screen, ends the action.
    if (answer != QDialog::Accepted || !self) {
        co_return;
    }
    co_await self->backupTask(QStringLiteral("Cópia restaurada"),
                              [repository, id] { return restoreCopy(repository, id); });
}
