/*
 * Builds the settings files the user saves, reads the ones they import, and runs both flows as
 * coroutines together with the PDF preview export. On export, the backup flag and the working
 * copy's "exportFormat" pick CSV or JSON, but the bytes always come from the saved settings. On
 * import, the file is held to 16,000,000 bytes, decoded as UTF-8, parsed as JSON and passed to the
 * controller's import check. Only after the user confirms does the text replace the working copy.
 * The coroutines hold the controller through a QPointer and check it, together with
 * prompter->mounted(), after each await, because the screen can close while a dialog is open.
 */
#include "features/settings/presentation/settings_transfer.h"

#include "core/csv/csv_writer.h"
#include "core/domain/failures.h"
#include "services/files/export_file.h"
#include "services/pdf/institution_document.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/presentation/settings_prompter.h"
#include "platform/file_dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Texts as they are, numbers and booleans in their JSON form, null as "null".
QString csvValue(const Json& value) {
    // For example, the number 5 becomes 5, true becomes true, and the text abc stays abc without
    // JSON quotes.
    if (value.is_string()) {
        return qs(value.get<std::string>());
    }
    return QString::fromUtf8(dumpJson(value));
}

QString exportFailureText() {
    return QStringLiteral("Não foi possível exportar. Verifique o destino e tente novamente.");
}

} // namespace

SettingsFileFormat settingsExportFormat(bool backup, const Json& workingCopy) {
    // Only the exact JSON text "CSV" picks CSV; any other value, or none, gives JSON.
    if (!backup && member(workingCopy, "exportFormat") == Json("CSV")) {
        return SettingsFileFormat::Csv;
    }
    return SettingsFileFormat::Json;
}

QString settingsExportName(bool backup, SettingsFileFormat format) {
    return QString::fromLatin1(backup ? "backup" : "definicoes") +
           QStringLiteral("_institucionais.") +
           QString::fromLatin1(format == SettingsFileFormat::Csv ? "csv" : "json");
}

QByteArray settingsCsv(const Json& settings) {
    // The writer quotes every field by default; the header row alone asks for quotes only where
    // needed.
    CsvWriter csv({.quoting = CsvQuoting::Always, .endLastLine = false});
    csv.addRow({QStringLiteral("Campo"), QStringLiteral("Valor")}, CsvQuoting::WhenNeeded);
    // Members come out in the object's iteration order, and nested values are skipped: the
    // "assets" map, for instance, never reaches the CSV.
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.value().is_array() || it.value().is_object()) {
            continue;
        }
        csv.addRow({settingsLabel(qs(it.key())), csvValue(it.value())});
    }
    return csv.bytes();
}

QByteArray settingsExportBytes(const InstitutionSettingsController& controller, bool backup) {
    // The format follows the working copy, but the content is the saved settings, so unsaved edits
    // are never exported.
    if (settingsExportFormat(backup, controller.workingCopy()) == SettingsFileFormat::Csv) {
        return settingsCsv(controller.saved());
    }
    return controller.exportJson().toUtf8();
}

QString readSettingsImport(const QString& path) {
    // The file info size refuses an oversized file before it is opened; reading at most one byte
    // past the limit below also catches a file that grew after this check.
    if (QFileInfo(path).size() > kSettingsImportFileLimit) {
        throw FormatError(QStringLiteral("O ficheiro excede 16 MB."));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StateError(QStringLiteral("Não foi possível abrir o ficheiro."));
    }
    const QByteArray bytes = file.read(kSettingsImportFileLimit + 1);
    // For example, 16,000,001 bytes read means the file is over the limit even if the first size
    // check passed.
    if (bytes.size() > kSettingsImportFileLimit) {
        throw FormatError(QStringLiteral("O ficheiro excede 16 MB."));
    }
    return settingsImportText(bytes);
}

QString settingsImportText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // Invalid UTF-8 sequences are flagged by the decoder rather than silently replaced.
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("O ficheiro não é texto UTF-8 válido."));
    }
    // The decoded text is parsed again, but what the function returns is that text, not the parsed
    // value.
    const std::optional<Json> decoded = parseJson(text.toUtf8());
    if (!decoded) {
        throw FormatError(QStringLiteral("O ficheiro não contém JSON válido."));
    }
    // The import check runs last, and the text is returned only if it returns normally.
    InstitutionSettingsController::validateImport(*decoded);
    return text;
}

QString documentPreviewName(const QString& documentType) {
    // For example, a type of "Recibo" gives "previsualizacao_recibo.pdf".
    return QStringLiteral("previsualizacao_") + documentType.toLower() + QStringLiteral(".pdf");
}

QCoro::Task<> exportSettings(QPointer<InstitutionSettingsController> controller,
                             std::shared_ptr<SettingsPrompter> prompter, bool backup) {
    // A null pointer here means the controller was destroyed before the task started.
    if (!controller) {
        co_return;
    }
    // Any exception is kept here and reported after the try block with one fixed text, whatever
    // its kind.
    std::exception_ptr failure;
    try {
        const QByteArray bytes = settingsExportBytes(*controller, backup);
        // The bytes are built first; if the screen has gone by then, no file is written.
        if (!prompter->mounted()) {
            co_return;
        }
        const QString name =
            settingsExportName(backup, settingsExportFormat(backup, controller->workingCopy()));
        // No result from the save step ends the task without a message.
        const std::optional<ExportedFile> written = co_await exportFile(bytes, name);
        if (!written) {
            co_return;
        }
        // The file exists now: its entry belongs in the history even when the screen has gone.
        if (controller) {
            controller->recordOperation(backup ? QStringLiteral("Backup local criado")
                                               : QStringLiteral("Definições exportadas"));
        }
        // The prompter is held by shared ownership, so the object stays alive across the await
        // even though the screen may not.
        prompter->toast(backup ? QStringLiteral("Backup das definições guardadas criado.")
                               : QStringLiteral("Definições guardadas exportadas."));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        prompter->toastFailure(exportFailureText());
    }
}

QCoro::Task<> importSettings(QPointer<InstitutionSettingsController> controller,
                             std::shared_ptr<SettingsPrompter> prompter) {
    // Holds the FormatError text when one is thrown; any other failure gets a generic text.
    std::optional<QString> message;
    try {
        const std::shared_ptr<FileDialogs> dialogs = fileDialogs();
        const QStringList filters{QStringLiteral("Configurações JSON (*.json)")};
        const std::optional<QString> path =
            co_await dialogs->openFile(QStringLiteral("Importar definições"), filters);
        if (!path || path->isEmpty()) {
            co_return;
        }
        // The size, encoding, JSON and import checks all run before the confirmation, so a refused
        // file never reaches the question.
        const QString text = readSettingsImport(*path);
        // Checked again after the file dialog's await, since the screen or controller may be gone.
        if (!prompter->mounted() || !controller) {
            co_return;
        }
        const bool confirmed = co_await prompter->confirm(
            QStringLiteral("Substituir o rascunho?"),
            QStringLiteral("As definições do ficheiro ") + QFileInfo(*path).fileName() +
                QStringLiteral(" substituirão o rascunho actual. Reveja e guarde para aplicar. O "
                               "histórico existente será conservado."),
            QStringLiteral("Importar para revisão"));
        // Checked a third time after the confirmation's await, for the same reason.
        if (!confirmed || !prompter->mounted() || !controller) {
            co_return;
        }
        controller->importJson(text);
        prompter->toast(QStringLiteral("Ficheiro validado e importado para o rascunho."));
    } catch (const FormatError& refused) {
        message = refused.message();
    } catch (...) {
        message = QStringLiteral("Não foi possível importar este ficheiro.");
    }
    if (message) {
        prompter->toastFailure(*message);
    }
}

QCoro::Task<> exportDocument(QPointer<InstitutionSettingsController> controller,
                             std::shared_ptr<SettingsPrompter> prompter, QString documentType) {
    if (!controller) {
        co_return;
    }
    bool failed = false;
    try {
        // The working copy is copied into a shared const value, so the preview uses the unsaved
        // draft, unlike the settings export.
        const auto settings = std::make_shared<const Json>(controller->workingCopy());
        const QByteArray bytes = InstitutionDocument::create(settings).preview(documentType);
        if (!prompter->mounted()) {
            co_return;
        }
        const std::optional<ExportedFile> written =
            co_await exportFile(bytes, documentPreviewName(documentType));
        if (!written) {
            co_return;
        }
        prompter->toast(QStringLiteral("Pré-visualização PDF exportada."));
    } catch (...) {
        failed = true;
    }
    // Every failure, whether from building the PDF or from writing it, gives the same text.
    if (failed) {
        prompter->toastFailure(QStringLiteral(
            "Não foi possível exportar o PDF. Verifique o destino e tente novamente."));
    }
}
