/*
 * Drives the settings file operations end to end. exportSettings writes the saved settings as JSON
 * or CSV, and always as JSON for a backup. importSettings validates a file, asks for confirmation
 * and fills only the working copy. exportDocument renders a one-page demonstration PDF from the
 * working copy. Each test scripts the dialog paths, runs the coroutine to completion with runSync,
 * then checks the written bytes, the prompter's toasts and questions, the audit, the revision and
 * the repository calls.
 */
#include "features/settings/presentation/settings_transfer.h"

#include "core/csv/csv_codec.h"
#include "features/settings/domain/settings_schema.h"
#include "settings_transfer_support.h"
#include "support/pdf_tools.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Saved settings with texts that need quoting and escaping, a real number and an image.
Json institution() {
    Json settings = defaultSettings();
    // The embedded quotes must be doubled in CSV and backslash-escaped in JSON, and the backslash
    // on the next line must be doubled in JSON.
    settings["tradeName"] = "Casa \"Boa\" Ltd";
    settings["legalName"] = "Associação Ção \\ Lda.";
    // A fractional value must come back as "0.25", and the integer must stay "4".
    settings["dailyInterest"] = 0.25;
    settings["interestRate"] = 4;
    settings["showDate"] = true;
    settings["assets"]["logo"] = imageRecord("logo.png", testLogo());
    return settings;
}

// Protected inheritance keeps the fixture's members reachable inside each TEST_F body.
class SettingsTransferTest : public ::testing::Test, protected SettingsFilesFixture {};

TEST_F(SettingsTransferTest, BackupThenImportRoundTripsTheSavedSettingsExactly) {
    loadSaved(institution());
    dialogs->savePath = path(QStringLiteral("copia.json"));
    // The third argument asks for a backup, which fixes both the suggested name and the JSON
    // format.
    runSync(exportSettings(controller.get(), prompter, true));

    EXPECT_EQ(dialogs->suggestedNames, QStringList{QStringLiteral("backup_institucionais.json")});
    const QByteArray written = readFile(*dialogs->savePath);
    // The file must match exportJson byte for byte and carry no UTF-8 byte-order mark.
    EXPECT_EQ(written, controller->exportJson().toUtf8());
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
    // This is the JSON escape of the quoted name, written with a single space after the colon.
    EXPECT_TRUE(written.contains("\"tradeName\": \"Casa \\\"Boa\\\" Ltd\""));
    EXPECT_TRUE(written.contains("Associação Ção \\\\ Lda."));
    EXPECT_EQ(prompter->toasts,
              QStringList{QStringLiteral("Backup das definições guardadas criado.")});
    // The backup leaves exactly one audit entry, filed under "Dados e integrações".
    ASSERT_EQ(controller->audit().size(), 1u);
    EXPECT_EQ(controller->audit()[0]["action"], "Backup local criado");
    EXPECT_EQ(controller->audit()[0]["module"], "Dados e integrações");

    // A fresh controller at the defaults takes the file into its working copy only.
    const Json exported = controller->saved();
    // A second loadSaved swaps in a controller at the defaults, and the file written above is then
    // imported into it.
    loadSaved(defaultSettings());
    prompter->toasts.clear();
    dialogs->openPath = *dialogs->savePath;
    runSync(importSettings(controller.get(), prompter));

    // This checks the filter passed to the most recent open dialog.
    EXPECT_EQ(dialogs->openFilters.last(),
              QStringList{QStringLiteral("Configurações JSON (*.json)")});
    ASSERT_EQ(prompter->questions.size(), 1);
    EXPECT_EQ(prompter->questions[0].title, QStringLiteral("Substituir o rascunho?"));
    EXPECT_EQ(prompter->questions[0].message,
              QStringLiteral("As definições do ficheiro copia.json substituirão o rascunho actual. "
                             "Reveja e guarde para aplicar. O histórico existente será "
                             "conservado."));
    EXPECT_EQ(prompter->questions[0].confirmLabel, QStringLiteral("Importar para revisão"));
    EXPECT_EQ(dumpJson(controller->workingCopy()), dumpJson(exported));
    // The number keeps its original form rather than being rewritten by the round trip.
    EXPECT_EQ(controller->workingCopy()["dailyInterest"].dump(), "0.25");
    EXPECT_EQ(dumpJson(controller->saved()), dumpJson(defaultSettings()));
    // The import counts as one working-copy revision but adds no audit entry and sends no request,
    // unlike the backup.
    EXPECT_EQ(controller->revision(), 1);
    EXPECT_TRUE(controller->audit().empty());
    EXPECT_TRUE(repository.calls.isEmpty()) << "an import sends nothing";
    EXPECT_EQ(prompter->toasts,
              QStringList{QStringLiteral("Ficheiro validado e importado para o rascunho.")});
}

TEST_F(SettingsTransferTest, CsvExportHasOneQuotedLinePerPlainEntry) {
    Json saved = institution();
    // A null member must be written as the text "null" (see the "Cabeçalho" line below).
    saved["documentHeader"] = nullptr;
    loadSaved(saved);
    // The working copy asks for CSV; the saved settings still say JSON.
    controller->set(QStringLiteral("exportFormat"), "CSV");
    controller->set(QStringLiteral("tradeName"), "Rascunho");
    dialogs->savePath = path(QStringLiteral("definicoes.csv"));
    runSync(exportSettings(controller.get(), prompter));

    EXPECT_EQ(dialogs->suggestedNames,
              QStringList{QStringLiteral("definicoes_institucionais.csv")});
    const QByteArray bytes = readFile(*dialogs->savePath);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines are separated by CRLF with no trailing break; once every CRLF is removed, no lone LF
    // may remain.
    EXPECT_FALSE(bytes.endsWith("\n"));
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("Campo,Valor"));
    EXPECT_FALSE(
        QString::fromUtf8(bytes).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')));
    // Both cells are quoted and inner quotes are doubled: "Casa "Boa" Ltd" becomes "Casa ""Boa""
    // Ltd".
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Nome comercial\",\"Casa \"\"Boa\"\" Ltd\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Incluir data de emissão\",\"true\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Juros de mora ao dia (%)\",\"0.25\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Taxa de juros por período (%)\",\"4\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Cabeçalho\",\"null\"")));
    EXPECT_TRUE(lines.contains(QStringLiteral("\"Formato de exportação\",\"JSON\"")));

    // Read back: the schema's fields in schema order, nothing of the lists or images.
    const QList<QStringList> rows = decodeCsv(QString::fromUtf8(bytes));
    // One header row plus one row per schema field, in schema order; lists and images contribute
    // no rows.
    ASSERT_EQ(rows.size(), qsizetype(settingFields().size()) + 1);
    for (std::size_t i = 0; i < settingFields().size(); ++i) {
        ASSERT_EQ(rows[qsizetype(i) + 1].size(), 2);
        EXPECT_EQ(rows[qsizetype(i) + 1][0], settingFields()[i]->labelText());
    }
    for (const QString& label : {QStringLiteral("Identidade visual"), QStringLiteral("Perfis"),
                                 QStringLiteral("Permissões"), QStringLiteral("Agências")}) {
        EXPECT_FALSE(QString::fromUtf8(bytes).contains(label)) << label.toStdString();
    }
    EXPECT_EQ(prompter->toasts, QStringList{QStringLiteral("Definições guardadas exportadas.")});
    EXPECT_EQ(controller->audit().back()["action"], "Definições exportadas");
}

// Values starting with =, @ or + gain a leading apostrophe inside the quotes. "+258 00 000 0000"
// from the defaults is prefixed, while "+258" and -0.5 are written unchanged.
TEST(SettingsCsv, TextsThatStartLikeFormulasOpenAsTextInASpreadsheet) {
    Json settings = defaultSettings();
    settings["tradeName"] = "=HYPERLINK(\"http://x\",\"Abrir\")";
    settings["legalName"] = "@SUM(A1)";
    settings["dailyInterest"] = -0.5;
    const QStringList lines =
        QString::fromUtf8(settingsCsv(settings)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("Campo,Valor"));
    for (const char* line : {
             "\"Nome comercial\",\"'=HYPERLINK(\"\"http://x\"\",\"\"Abrir\"\")\"",
             "\"Denominação legal\",\"'@SUM(A1)\"",
             "\"Telefone institucional\",\"'+258 00 000 0000\"",
             // Plain numbers keep their sign.
             "\"Indicativo telefónico\",\"+258\"",
             "\"Juros de mora ao dia (%)\",\"-0.5\"",
         }) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
}

TEST_F(SettingsTransferTest, BackupIsJsonWhateverTheExportFormat) {
    loadSaved(defaultSettings());
    controller->set(QStringLiteral("exportFormat"), "CSV");
    // With the backup flag the format is JSON even though the working copy asks for CSV; without
    // it, the working copy decides.
    EXPECT_EQ(settingsExportFormat(true, controller->workingCopy()), SettingsFileFormat::Json);
    EXPECT_EQ(settingsExportFormat(false, controller->workingCopy()), SettingsFileFormat::Csv);
    // Non-backup names start with "definicoes_"; the backup name starts with "backup_".
    EXPECT_EQ(settingsExportName(false, SettingsFileFormat::Json),
              QStringLiteral("definicoes_institucionais.json"));
    dialogs->savePath = path(QStringLiteral("b.json"));
    runSync(exportSettings(controller.get(), prompter, true));
    EXPECT_EQ(dialogs->suggestedNames.last(), QStringLiteral("backup_institucionais.json"));
    EXPECT_TRUE(parseJson(readFile(*dialogs->savePath)).has_value());
}

TEST_F(SettingsTransferTest, CancelledOrFailedExportsRecordNothing) {
    loadSaved(defaultSettings());
    // With no path the save dialog counts as cancelled: no toast and no audit entry.
    dialogs->savePath.reset();
    runSync(exportSettings(controller.get(), prompter));
    EXPECT_TRUE(prompter->toasts.isEmpty());
    EXPECT_TRUE(controller->audit().empty());

    // Writing into a folder that does not exist fails, which gives one failure toast and still no
    // audit entry.
    dialogs->savePath = path(QStringLiteral("missing-folder/definicoes.json"));
    runSync(exportSettings(controller.get(), prompter));
    EXPECT_EQ(prompter->toasts,
              QStringList{QStringLiteral(
                  "Não foi possível exportar. Verifique o destino e tente novamente.")});
    EXPECT_TRUE(controller->audit().empty());

    // A screen closed before the file was asked for stops there.
    prompter->toasts.clear();
    // With the screen closed, no save dialog is opened, so no name is suggested.
    prompter->shown = false;
    dialogs->suggestedNames.clear();
    runSync(exportSettings(controller.get(), prompter));
    EXPECT_TRUE(dialogs->suggestedNames.isEmpty());
}

TEST_F(SettingsTransferTest, ExportStillCountsWhenTheHistoryCannotBeStored) {
    loadSaved(defaultSettings());
    // When history writes fail, the file is still written and the success toast still shows; only
    // controller->error reports the partial failure.
    memory.failWrites = true;
    dialogs->savePath = path(QStringLiteral("d.json"));
    runSync(exportSettings(controller.get(), prompter));
    EXPECT_TRUE(QFile::exists(*dialogs->savePath));
    EXPECT_EQ(prompter->toasts, QStringList{QStringLiteral("Definições guardadas exportadas.")});
    EXPECT_EQ(controller->error(),
              QStringLiteral("A operação foi concluída, mas não foi possível guardar o histórico "
                             "local."));
}

TEST_F(SettingsTransferTest, RefusedImportFilesChangeNothing) {
    loadSaved(institution());
    // One byte more than 16,000,000.
    const QByteArray overSize(16'000'001, ' ');
    // Each case is refused with its own message. The wrong kinds covered are bytes that are not
    // UTF-8, text that is not JSON, a version given as the string "1", the unknown key "radius",
    // the string "true" where a flag is expected, an object where text is expected, and nesting
    // too deep to accept.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"grande.json", overSize, QStringLiteral("O ficheiro excede 16 MB.")},
        {"latin1.json",
         QByteArray("{\"version\": 1, \"settings\": {\"tradeName\": \"Associa\xE7\xE3o\"}}"),
         QStringLiteral("O ficheiro não é texto UTF-8 válido.")},
        {"texto.json", QByteArray("não é JSON"),
         QStringLiteral("O ficheiro não contém JSON válido.")},
        {"versao.json", QByteArray("{\"version\": \"1\", \"settings\": {}}"),
         QStringLiteral("Formato de configurações inválido (versão 1).")},
        {"campo.json", QByteArray("{\"version\": 1, \"settings\": {\"radius\": 8}}"),
         QStringLiteral("O ficheiro contém campos desconhecidos.")},
        {"data.json", QByteArray("{\"version\": 1, \"settings\": {\"showDate\": \"true\"}}"),
         QStringLiteral("Campo inválido: Incluir data de emissão.")},
        {"tipo.json",
         QByteArray("{\"version\": 1, \"settings\": {\"tradeName\": {\"a\": [1, 2]}}}"),
         QStringLiteral("Campo inválido: Nome comercial.")},
        // 100 KB nested 50,000 deep: refused as JSON before anything walks it.
        {"fundo.json",
         "{\"version\": 1, \"settings\": {\"tradeName\": " + QByteArray(50'000, '[') +
             QByteArray(50'000, ']') + "}}",
         QStringLiteral("O ficheiro não contém JSON válido.")},
    };
    // Every refusal must leave the working copy unchanged and the revision at 0. It also asks no
    // question, so validation happens before any confirmation.
    const std::string before = dumpJson(controller->workingCopy()).toStdString();
    for (const auto& c : cases) {
        prompter->toasts.clear();
        prompter->failures.clear();
        dialogs->openPath = writeFile(QString::fromUtf8(c.name), c.bytes);
        runSync(importSettings(controller.get(), prompter));
        EXPECT_EQ(prompter->toasts, QStringList{c.message}) << c.name;
        // Shown as a failure even where its words do not say so.
        EXPECT_EQ(prompter->failures, QStringList{c.message}) << c.name;
        EXPECT_TRUE(prompter->questions.isEmpty()) << c.name;
        EXPECT_EQ(dumpJson(controller->workingCopy()).toStdString(), before) << c.name;
        EXPECT_EQ(controller->revision(), 0) << c.name;
    }

    // A file that cannot be read at all.
    prompter->toasts.clear();
    // This path was never written, so the file cannot be read at all.
    dialogs->openPath = path(QStringLiteral("nao-existe.json"));
    runSync(importSettings(controller.get(), prompter));
    EXPECT_EQ(prompter->toasts,
              QStringList{QStringLiteral("Não foi possível importar este ficheiro.")});
}

TEST_F(SettingsTransferTest, ImportWaitsForTheConfirmationAndTheScreen) {
    loadSaved(institution());
    const std::string before = dumpJson(controller->workingCopy()).toStdString();
    dialogs->openPath =
        writeFile(QStringLiteral("vazio.json"), QByteArray("{\"version\": 1, \"settings\": {}}"));

    // Refused, cancelled and closed screens change nothing.
    prompter->answer = false;
    runSync(importSettings(controller.get(), prompter));
    EXPECT_EQ(prompter->questions.size(), 1);
    prompter->answer = true;
    // Answering yes while the screen closes during the wait still changes nothing.
    prompter->hideOnConfirm = true;
    runSync(importSettings(controller.get(), prompter));
    prompter->hideOnConfirm = false;
    prompter->shown = true;
    // A cancelled open dialog asks nothing, so only two questions were asked in total.
    dialogs->openPath.reset();
    runSync(importSettings(controller.get(), prompter));
    EXPECT_EQ(prompter->questions.size(), 2);
    EXPECT_EQ(dumpJson(controller->workingCopy()).toStdString(), before);
    EXPECT_EQ(controller->revision(), 0);
    EXPECT_TRUE(prompter->toasts.isEmpty());

    // An empty settings object brings the defaults into the working copy, not the saved map.
    dialogs->openPath = path(QStringLiteral("vazio.json"));
    runSync(importSettings(controller.get(), prompter));
    EXPECT_EQ(dumpJson(controller->workingCopy()), dumpJson(defaultSettings()));
    // The saved map still holds the loaded settings in normalised form, and the import audits
    // nothing.
    EXPECT_EQ(dumpJson(controller->saved()), dumpJson(normalizeSettings(institution())));
    EXPECT_TRUE(controller->audit().empty());
}

TEST_F(SettingsTransferTest, DemonstrationPdfIsBuiltOverTheWorkingCopy) {
    loadSaved(defaultSettings());
    // This draft-only name must appear in the PDF, which shows the PDF reads the working copy
    // rather than the saved settings.
    controller->set(QStringLiteral("legalName"), "Banco Rascunho de Teste, SA");
    dialogs->savePath = path(QStringLiteral("preview.pdf"));
    runSync(exportDocument(controller.get(), prompter, QStringLiteral("Mapa financeiro")));

    // The type is lowercased and its space is kept: "Mapa financeiro" becomes
    // "previsualizacao_mapa financeiro.pdf".
    EXPECT_EQ(dialogs->suggestedNames,
              QStringList{QStringLiteral("previsualizacao_mapa financeiro.pdf")});
    EXPECT_EQ(documentPreviewName(QStringLiteral("Contrato")),
              QStringLiteral("previsualizacao_contrato.pdf"));
    const QStringList pages = pdfPageTexts(readFile(*dialogs->savePath));
    ASSERT_EQ(pages.size(), 1);
    // Whitespace is collapsed so phrases split across text runs still match.
    const QString text = pages[0].simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("PRÉ-VISUALIZAÇÃO - DOCUMENTO DE DEMONSTRAÇÃO")));
    EXPECT_TRUE(text.contains(QStringLiteral("Banco Rascunho de Teste, SA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_EQ(prompter->toasts, QStringList{QStringLiteral("Pré-visualização PDF exportada.")});
    EXPECT_TRUE(prompter->failures.isEmpty());

    // A type without a template cannot be built; nothing is asked for.
    prompter->toasts.clear();
    dialogs->suggestedNames.clear();
    // "Carta para BM" has no template, so the failure toast comes before any save dialog opens.
    runSync(exportDocument(controller.get(), prompter, QStringLiteral("Carta para BM")));
    EXPECT_TRUE(dialogs->suggestedNames.isEmpty());
    EXPECT_EQ(prompter->toasts,
              QStringList{QStringLiteral(
                  "Não foi possível exportar o PDF. Verifique o destino e tente novamente.")});
    EXPECT_EQ(prompter->failures, prompter->toasts);

    // Cancelled: no message.
    prompter->toasts.clear();
    // Cancelling the save dialog shows no message.
    dialogs->savePath.reset();
    runSync(exportDocument(controller.get(), prompter, QStringLiteral("Recibo")));
    EXPECT_TRUE(prompter->toasts.isEmpty());
}

} // namespace
