#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>

class InstitutionSettingsController;
class SettingsPrompter;

// Settings files: the export and the backup of the saved settings, the import of a settings file
// into the working copy, and the demonstration PDF of a document type.

enum class SettingsFileFormat { Json, Csv };

// CSV only for an export (never a backup) while the working copy asks for "CSV".
SettingsFileFormat settingsExportFormat(bool backup, const Json& workingCopy);
// "backup_institucionais.json", "definicoes_institucionais.json" or
// "definicoes_institucionais.csv".
QString settingsExportName(bool backup, SettingsFileFormat format);
// "Campo,Valor", then one line per entry that is neither a list nor a map: its label and its
// value's text, both quoted (through the CSV writer, so a text that starts like a spreadsheet
// formula gets a leading apostrophe). UTF-8, CR LF between lines, none after the last.
QByteArray settingsCsv(const Json& settings);
// The bytes of an export or backup of the controller's saved settings.
QByteArray settingsExportBytes(const InstitutionSettingsController& controller, bool backup);

inline constexpr qint64 kSettingsImportFileLimit = 16'000'000;
// The text of a settings file fit for import: at most 16,000,000 bytes, UTF-8, JSON, and
// accepted by the import check. Throws FormatError with the user's text; other failures (an
// unreadable file) as they come.
QString readSettingsImport(const QString& path);
// The same checks of a file's bytes, bar the size: UTF-8, JSON, accepted by the import check.
QString settingsImportText(const QByteArray& bytes);

// "previsualizacao_<type in lower case>.pdf"; blanks stay.
QString documentPreviewName(const QString& documentType);

// Exports (or backs up) the saved settings to a file the user picks, records the operation and
// reports the outcome. A cancelled save dialog shows nothing.
QCoro::Task<> exportSettings(QPointer<InstitutionSettingsController> controller,
                             std::shared_ptr<SettingsPrompter> prompter, bool backup = false);
// Asks for a settings file, checks it, asks to replace the working copy and imports it. Nothing
// reaches the back end: the user reviews and saves.
QCoro::Task<> importSettings(QPointer<InstitutionSettingsController> controller,
                             std::shared_ptr<SettingsPrompter> prompter);
// Saves the demonstration PDF of `documentType` over the working copy.
QCoro::Task<> exportDocument(QPointer<InstitutionSettingsController> controller,
                             std::shared_ptr<SettingsPrompter> prompter, QString documentType);
