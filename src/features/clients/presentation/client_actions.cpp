/*
 * Runs the client screen's edit, identity review and CSV import flows, and provides the import
 * dialog. Each edit collects values in a form, turns them into a write through a ClientCommands
 * builder, and sends it with the host's mutate. The import reads pasted text, parses it with
 * clientImportRows, posts it and reports the reply. After every await the host is checked again
 * for being mounted, since the screen may have closed. The import also holds the host's busy mark
 * while its request runs.
 */
#include "features/clients/presentation/client_actions.h"

#include "theme/app_theme.h"
#include "data/application/failure_message.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/kit_text.h"
#include "kit/record_form.h"
#include "kit/titled_panel.h"
#include "features/clients/application/client_commands.h"
#include "features/clients/application/client_import.h"
#include "features/clients/application/client_records.h"
#include "features/clients/presentation/record_form_catalog.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

QList<Field> ClientActions::clientFields(const std::optional<Json>& row) const {
    return individualClientFields(row);
}

QCoro::Task<> ClientActions::edit(QString title, QList<Field> fields,
                                  std::function<WriteRequest(Json values)> request) {
    // The mounted check is repeated after the form because the await can outlast the screen. A
    // cancelled form gives no values and sends nothing.
    if (!m_host.mounted()) {
        co_return;
    }
    std::optional<Json> values =
        co_await form(DialogContext(m_host->context()), m_host->api(), title, fields);
    if (!values || !m_host.mounted()) {
        co_return;
    }
    WriteRequest write = request(std::move(*values));
    co_await m_host->mutate(std::move(write.method), std::move(write.path), std::move(write.body));
}

QCoro::Task<> ClientActions::editClient(Json row) {
    const std::optional<QString> id = clientRecordId(row);
    if (!id) {
        co_return;
    }
    QList<Field> fields = clientFields(row);
    // Only the client edit adds this field: a bool whose values "false" and "true" show as Activo
    // and Arquivado.
    Field archived;
    archived.key = QStringLiteral("archived");
    archived.label = QStringLiteral("Situação");
    archived.type = QStringLiteral("bool");
    archived.options = FieldOptions{{QStringLiteral("false"), QStringLiteral("Activo")},
                                    {QStringLiteral("true"), QStringLiteral("Arquivado")}};
    const Json& flag = member(row, "archived");
    // Only a boolean true starts as Arquivado. An absent, text or other value starts as Activo.
    archived.initial =
        flag.is_boolean() && flag.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    fields.append(archived);
    co_await edit(QStringLiteral("Editar cliente"), fields,
                  [id = *id, version = member(row, "version")](Json values) {
                      return ClientCommands::clientEdit(id, std::move(values), version);
                  });
}

QCoro::Task<> ClientActions::kyc(Json row) {
    const std::optional<QString> id = clientRecordId(row);
    if (!id) {
        co_return;
    }
    // The identity review sends no version, unlike the three edits.
    co_await edit(QStringLiteral("Rever identificação"), kycFields(), [id = *id](Json values) {
        return ClientCommands::identityReview(id, std::move(values));
    });
}

QCoro::Task<> ClientActions::editBusiness(Json row) {
    const std::optional<QString> id = clientRecordId(row);
    if (!id) {
        co_return;
    }
    co_await edit(QStringLiteral("Editar empresa"), businessFields(row),
                  [id = *id, version = member(row, "version")](Json values) {
                      return ClientCommands::businessEdit(id, std::move(values), version);
                  });
}

QCoro::Task<> ClientActions::editCoSigner(Json row) {
    const std::optional<QString> id = clientRecordId(row);
    if (!id) {
        co_return;
    }
    co_await edit(QStringLiteral("Editar co-assinante"), coSignerEditFields(row),
                  [id = *id, version = member(row, "version")](Json values) {
                      return ClientCommands::coSignerEdit(id, std::move(values), version);
                  });
}

QCoro::Task<> ClientActions::importClients() {
    // One write of the shell at a time: an import asked for while another runs is dropped, as
    // the shell drops any other write then.
    if (!m_host.mounted() || m_host->busy()) {
        co_return;
    }
    const std::optional<QString> text =
        co_await askClientImportText(DialogContext(m_host->context()));
    // Both checks run again: the dialog may have outlived the screen, and another write may have
    // started while it was open.
    if (!text || !m_host.mounted() || m_host->busy()) {
        co_return;
    }

    std::optional<QString> failure;
    QList<Json> clients;
    // The message is stored and shown after the handler, because C++ does not allow co_await
    // inside a catch block.
    try {
        clients = clientImportRows(*text);
    } catch (const std::exception& error) {
        failure = feedbackMessage(error);
    }
    if (failure) {
        co_await m_host->feedback(*failure, false, QStringLiteral("Importação não concluída"));
        co_return;
    }

    // From here on, every path reaches the end, where the busy mark is cleared if the host is
    // still mounted.
    m_host->setBusy(true);
    try {
        ClientCommands commands(m_host->api());
        const Json reply = co_await commands.import(clients);
        if (m_host.mounted()) {
            co_await m_host->feedback(clientImportSummary(reply, clients.size()), true,
                                      QStringLiteral("Importação concluída"));
        }
        if (m_host.mounted()) {
            // Reloads the list so the imported clients appear. The reload is skipped if the
            // summary dialog outlived the screen.
            co_await m_host->load();
        }
    } catch (const std::exception& error) {
        // A failure of the request, the summary dialog or the reload all end here and lead to the
        // same failure dialog.
        failure = feedbackMessage(error);
    }
    try {
        if (failure && m_host.mounted()) {
            co_await m_host->feedback(*failure, false, QStringLiteral("Importação não concluída"));
        }
    } catch (...) {
        // The busy mark is cleared below whatever became of the dialog.
    }
    if (m_host.mounted()) {
        m_host->setBusy(false);
    }
}

ClientImportDialog::ClientImportDialog(const DialogContext& context) : KitDialog(context) {
    setObjectName(QStringLiteral("client-import"));
    const ThemeTokens& t = activeTokens();
    const TitledPanel frame = titledPanel(this, QStringLiteral("Importar indivíduos por CSV"),
                                          QStringLiteral("client-import-title"),
                                          QMargins(24, 22, 24, 20), DialogTitleSize::form);
    QVBoxLayout* column = frame.column;
    column->addSpacing(16);
    QLabel* caption = kitLabel(QStringLiteral("Cole o CSV"), 13, 600, t.ink2);
    caption->setObjectName(QStringLiteral("client-import-caption"));
    column->addWidget(caption);
    column->addSpacing(6);
    m_text = new QPlainTextEdit();
    m_text->setObjectName(QStringLiteral("client-import-text"));
    m_text->setPlaceholderText(QStringLiteral("nome,telemovel,documento,actividade,localizacao"));
    // Tab moves focus to the buttons instead of inserting a tab into the CSV text.
    m_text->setTabChangesFocus(true);
    // Sized here with the font as it is before polishing, then again in showEvent once the theme's
    // font applies.
    fitText();
    m_text->setMinimumWidth(460);
    caption->setBuddy(m_text);
    column->addWidget(m_text);
    column->addSpacing(18);

    auto* buttons = new EqualButtonGroup(WrapAlignment::end);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"));
    cancel->setObjectName(QStringLiteral("client-import-cancel"));
    cancel->setProperty("kind", QStringLiteral("outlined"));
    cancel->setCursor(Qt::PointingHandCursor);
    auto* submit = new QPushButton(QStringLiteral("Importar"));
    submit->setObjectName(QStringLiteral("client-import-submit"));
    submit->setProperty("kind", QStringLiteral("filled"));
    submit->setCursor(Qt::PointingHandCursor);
    buttons->addButton(cancel);
    buttons->addButton(submit);
    column->addWidget(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(submit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame.panel);
    m_text->setFocus();
}

void ClientImportDialog::fitText() {
    // Twelve lines in the font the theme gives the box, plus its padding and frame.
    const int line = QFontMetrics(m_text->font()).lineSpacing();
    // For example, a line spacing of 17 gives 17 × 12 + 36 = 240 pixels.
    m_text->setFixedHeight(line * 12 + 36);
}

void ClientImportDialog::showEvent(QShowEvent* event) {
    // Polished now: the theme's font is known.
    fitText();
    KitDialog::showEvent(event);
}

QString ClientImportDialog::text() const {
    return m_text->toPlainText();
}

QCoro::Task<std::optional<QString>> askClientImportText(DialogContext context) {
    if (!context.mounted()) {
        co_return std::nullopt;
    }
    auto* dialog = new ClientImportDialog(context);
    // Read before the dialog goes: presentDialog deletes it once it has closed.
    auto text = std::make_shared<QString>();
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, text](int) { *text = dialog->text(); });
    const int result = co_await presentDialog(dialog);
    // Cancelling or any other close gives none, even when text was typed.
    if (result != QDialog::Accepted) {
        co_return std::nullopt;
    }
    co_return std::optional<QString>(*text);
}
