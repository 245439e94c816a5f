/*
 * Drives the settings screen's data actions through its named widgets: backup, CSV export, JSON
 * import, the system reset card, asset uploads, the message test, audit details and PDF preview
 * export. SlowFileDialogs takes the place of the file pickers through the ScopedFileDialogs guard;
 * it records suggested names and filters and can delay an open the way a person choosing a file
 * would. Files are written and read in a temporary folder. closeToast waits for the outcome dialog
 * and closes it. Back-end replies are scripted on the repository, and writes() lists what was
 * sent, which lets tests show that an action only touched the draft.
 */
#include "data/localization/app_locale.h"
#include "kit/premium_dialog.h"
#include "kit/result_dialog.h"
#include "features/operations/domain/reset_copy.h"
#include "features/operations/presentation/system_reset_card.h"
#include "features/settings/application/settings_labels.h"
#include "settings_screen_support.h"
#include "settings_test_images.h"
#include "support/painted_actions.h"
#include "support/fake_file_dialogs.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Save and open dialogs of the test; the open dialog can be made to take its time, as a person
// choosing a file would.
class SlowFileDialogs : public FakeFileDialogs {
public:
    // The delay keeps the caller's coroutine suspended, so the screen's busy state can be observed
    // before the base class returns the configured path.
    QCoro::Task<std::optional<QString>> openFile(QString caption,
                                                 QStringList nameFilters) override {
        if (openDelayMs > 0) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(openDelayMs));
        }
        co_return co_await FakeFileDialogs::openFile(caption, nameFilters);
    }

    // Zero or less skips the wait.
    int openDelayMs = 0;
};

} // namespace

class SettingsScreenDataTest : public SettingsScreenTest {
protected:
    // guard takes dialogs, which is declared before it and so is already built; declaring guard
    // first would hand it an empty pointer.
    SettingsScreenDataTest() : guard(dialogs) {}

    // Gives the full path for the fake open dialog to return; failures to open or write are not
    // checked.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    static QByteArray readFile(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Closes the shown outcome message and gives its text.
    QString closeToast() {
        // A missing dialog yields a sentinel text rather than null, so the comparisons that follow
        // fail with readable output.
        auto* toast = waitForDialog<ResultDialog>();
        if (toast == nullptr) {
            return QStringLiteral("<no message>");
        }
        const QString message = toast->message();
        // The QPointer becomes null if the dialog is deleted on close, so the loop stops without
        // touching a freed widget.
        QPointer<ResultDialog> closing(toast);
        press(toast, QStringLiteral("feedback-dialog-close"));
        QElapsedTimer clock;
        clock.start();
        // Waits up to 10 seconds for the dialog to go, so the next test step does not find it
        // still open.
        while (closing && closing->isVisible() && clock.elapsed() < 10000) {
            pumpEvents(10);
        }
        return message;
    }

    std::shared_ptr<SlowFileDialogs> dialogs = std::make_shared<SlowFileDialogs>();
    ScopedFileDialogs guard;
    QTemporaryDir folder;
};

// Backup and export must write the saved settings, not the draft; CSV is chosen as the export
// format, and a name with quotes exercises CSV escaping.
TEST_F(SettingsScreenDataTest, BackupAndExportWriteTheSavedSettings) {
    Json settings = defaultSettings();
    settings["exportFormat"] = "CSV";
    settings["tradeName"] = "Casa \"Boa\" Lda";
    open(true, true, settings);
    controller->selectCategory(QStringLiteral("data"));
    // The draft is not what a file carries.
    controller->set(QStringLiteral("tradeName"), "Rascunho");

    dialogs->savePath = folder.filePath(QStringLiteral("copia.json"));
    press(view.get(), QStringLiteral("data-backup"));
    EXPECT_EQ(closeToast(), QStringLiteral("Backup das definições guardadas criado."));
    const Json backup = parseJson(readFile(*dialogs->savePath)).value_or(Json());
    EXPECT_EQ(backup["mode"], "configuration");
    // The backup holds the saved name, not the "Rascunho" typed into the draft.
    EXPECT_EQ(backup["settings"]["tradeName"], "Casa \"Boa\" Lda");

    dialogs->savePath = folder.filePath(QStringLiteral("definicoes.csv"));
    press(view.get(), QStringLiteral("data-export"));
    EXPECT_EQ(closeToast(), QStringLiteral("Definições guardadas exportadas."));
    // CSV doubles embedded quotes and ends rows with CRLF, so Casa "Boa" Lda becomes "Casa ""Boa""
    // Lda".
    EXPECT_TRUE(QString::fromUtf8(readFile(*dialogs->savePath))
                    .contains(QStringLiteral("\"Nome comercial\",\"Casa \"\"Boa\"\" Lda\"\r\n")));

    EXPECT_EQ(dialogs->suggestedNames,
              (QStringList{QStringLiteral("backup_institucionais.json"),
                           QStringLiteral("definicoes_institucionais.csv")}));
    const Json audit = controller->audit();
    ASSERT_GE(audit.size(), 2u);
    // Backup and export each add one audit entry, in the order they ran.
    EXPECT_EQ(audit[audit.size() - 2]["action"], "Backup local criado");
    EXPECT_EQ(audit.back()["action"], "Definições exportadas");
    // A cancelled save dialog writes nothing and says nothing.
    dialogs->savePath.reset();
    press(view.get(), QStringLiteral("data-export"));
    pumpEvents(100);
    EXPECT_EQ(waitForDialog<ResultDialog>(100), nullptr);
    EXPECT_TRUE(writes().isEmpty());
}

// A malformed file is refused and leaves the draft as saved. A valid file asks for confirmation,
// then replaces only the draft.
TEST_F(SettingsScreenDataTest, ImportReplacesTheDraftAfterConfirmationAndReportsBadFiles) {
    open(true, true);
    controller->selectCategory(QStringLiteral("data"));
    const Json saved = controller->saved();

    dialogs->openPath = writeFile(QStringLiteral("estragado.json"), "{ isto não é JSON");
    press(view.get(), QStringLiteral("data-import"));
    const QString refusal = closeToast();
    EXPECT_NE(refusal, QStringLiteral("<no message>"));
    EXPECT_NE(refusal, QStringLiteral("Ficheiro validado e importado para o rascunho."));
    EXPECT_EQ(controller->workingCopy(), saved);

    // An accepted file carries version, mode "configuration" and a full settings map.
    Json file = {{"version", 1}, {"mode", "configuration"}, {"settings", defaultSettings()}};
    file["settings"]["tradeName"] = "Crédito Novo";
    dialogs->openPath =
        writeFile(QStringLiteral("definicoes.json"), QByteArray::fromStdString(file.dump(2)));
    press(view.get(), QStringLiteral("data-import"));
    auto* alert = waitForDialog<AppleAlertDialog>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("alert-title"))->text(),
              QStringLiteral("Substituir o rascunho?"));
    EXPECT_TRUE(alert->findChild<QLabel*>(QStringLiteral("alert-message"))
                    ->text()
                    .contains(QStringLiteral("definicoes.json")));
    // The second action confirms the replacement, as the draft change that follows shows.
    press(alert, QStringLiteral("alert-action-1"));
    EXPECT_EQ(closeToast(), QStringLiteral("Ficheiro validado e importado para o rascunho."));
    EXPECT_EQ(controller->workingCopy()["tradeName"], "Crédito Novo");
    // Import touches only the draft: saved stays the same, the screen counts as dirty, and nothing
    // reaches the back end.
    EXPECT_EQ(controller->saved(), saved);
    EXPECT_TRUE(controller->dirty());
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(dialogs->openFilters.back(),
              QStringList{QStringLiteral("Configurações JSON (*.json)")});
}

// The reset card appears only in the data category when the screen is opened with the first flag
// set, and it sits below the audit panel.
TEST_F(SettingsScreenDataTest, ResetCardOnlyForEditorsAndItsSuccessReloadsTheSettings) {
    // The locale is fixed so the success toast can be compared with the pt_MZ reset copy.
    localeCode().setValue(QStringLiteral("pt_MZ"));
    open(false, true);
    controller->selectCategory(QStringLiteral("data"));
    EXPECT_NE(find(QStringLiteral("audit-panel")), nullptr);
    EXPECT_EQ(find(QStringLiteral("system-reset-card")), nullptr);
    view.reset();

    open(true, true);
    controller->selectCategory(QStringLiteral("security"));
    EXPECT_EQ(find(QStringLiteral("system-reset-card")), nullptr);
    controller->selectCategory(QStringLiteral("data"));
    ASSERT_NE(find(QStringLiteral("system-reset-card")), nullptr);
    // Events are pumped so layout settles before the two widgets' vertical positions are compared.
    pumpEvents(20);
    EXPECT_GT(find(QStringLiteral("system-reset-card"))->mapTo(view.get(), QPoint()).y(),
              find(QStringLiteral("audit-panel"))->mapTo(view.get(), QPoint()).y());

    // After the reset the back end holds fresh settings; the screen shows them.
    Json fresh = defaultSettings();
    fresh["tradeName"] = "Depois do reinício";
    // The reply is scripted before the reset, so the reload that follows a successful reset
    // receives these fresh rows.
    repository.reply(QStringLiteral("/organization-settings"), backendRows(fresh));
    press(view.get(), QStringLiteral("system-reset-button"));
    auto* dialog = waitForDialog<ResetDialog>();
    ASSERT_NE(dialog, nullptr);
    // The confirm step needs the exact phrase from the dialog's own copy.
    dialog->findChild<QLineEdit*>(QStringLiteral("reset-phrase-field"))
        ->setText(dialog->copy().phrase);
    press(dialog, QStringLiteral("reset-confirm"));
    EXPECT_EQ(closeToast(), resetCopyFor(QStringLiteral("pt_MZ")).successMessage);
    QElapsedTimer clock;
    clock.start();
    // The reload arrives asynchronously, so the test polls up to 10 seconds for the saved name to
    // change.
    while (controller->saved().value("tradeName", Json()) != "Depois do reinício" &&
           clock.elapsed() < 10000) {
        pumpEvents(10);
    }
    EXPECT_EQ(controller->saved()["tradeName"], "Depois do reinício");
    EXPECT_EQ(controller->workingCopy()["tradeName"], "Depois do reinício");
}

// Picking a logo fills assets.logo in the draft and the brand visuals, and locks the other pick
// buttons while the file is chosen; removing the logo takes it out of both.
TEST_F(SettingsScreenDataTest, UploadsChangeTheDraftAndTheBrandingAndLockWhileReading) {
    open();
    controller->selectCategory(QStringLiteral("identity"));
    ASSERT_NE(find(QStringLiteral("uploads-panel")), nullptr);
    EXPECT_EQ(find(QStringLiteral("upload-remove-logo")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("upload-name-logo"))->property("fullText").toString(),
              QStringLiteral("PNG ou JPG · até 2 MB"));

    dialogs->openPath = writeFile(QStringLiteral("marca.png"), testLogo());
    // The 150 ms delay keeps the pick in progress long enough to check the lock.
    dialogs->openDelayMs = 150;
    press(view.get(), QStringLiteral("upload-pick-logo"));
    // While the file is being chosen no other upload starts.
    EXPECT_TRUE(view->uploading());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("upload-pick-stamp"))->isEnabled());
    QElapsedTimer clock;
    clock.start();
    while (view->uploading() && clock.elapsed() < 10000) {
        pumpEvents(10);
    }
    EXPECT_FALSE(view->uploading());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("upload-pick-stamp"))->isEnabled());

    const Json& logo = controller->workingCopy()["assets"]["logo"];
    EXPECT_EQ(logo["name"], "marca.png");
    EXPECT_TRUE(controller->changedKeys().contains(QStringLiteral("assets")));
    ASSERT_TRUE(brandVisuals().value()->logo.has_value());
    // The brand logo only has to end with the stored data, so it may carry a prefix before it.
    EXPECT_TRUE(brandVisuals().value()->logo->endsWith(qs(logo["data"])));
    EXPECT_EQ(find<QLabel>(QStringLiteral("upload-name-logo"))->property("fullText").toString(),
              QStringLiteral("marca.png"));
    EXPECT_FALSE(find<QLabel>(QStringLiteral("upload-preview-logo"))->pixmap().isNull());
    // Uploads change the draft only; nothing is written until a save.
    EXPECT_TRUE(writes().isEmpty());

    auto* remove = find<QAbstractButton>(QStringLiteral("upload-remove-logo"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Remover Logotipo principal"));
    QTest::mouseClick(remove, Qt::LeftButton);
    pumpEvents(20);
    EXPECT_FALSE(controller->workingCopy()["assets"].contains("logo"));
    EXPECT_FALSE(brandVisuals().value()->logo.has_value());
    EXPECT_EQ(find(QStringLiteral("upload-remove-logo")), nullptr);
}

// The message test shows the first template fully rendered, the audit row's changes action opens a
// details dialog, and the PDF preview export writes a real PDF.
TEST_F(SettingsScreenDataTest, MessageTestAuditDetailsAndDocumentExportOpenFromTheScreen) {
    open(true, true);
    controller->selectCategory(QStringLiteral("notifications"));
    ASSERT_NE(find(QStringLiteral("message-card")), nullptr);
    // The card is expanded first so its test button is reachable.
    press(find(QStringLiteral("message-card")), QStringLiteral("message-toggle"));
    press(find(QStringLiteral("message-card")), QStringLiteral("message-test"));
    auto* test = waitForDialog<PremiumDialog>();
    ASSERT_NE(test, nullptr);
    const QString body = test->findChild<QLabel*>(QStringLiteral("message-test-body"))->text();
    EXPECT_FALSE(body.contains(QLatin1Char('{')));
    // The shown body must equal renderSettingsMessage applied to the draft, with no placeholder
    // left unfilled.
    EXPECT_EQ(body, renderSettingsMessage(qs(controller->workingCopy()["messages"][0]["body"]),
                                          controller->workingCopy()));
    press(test, QStringLiteral("details-done"));
    pumpEvents(50);

    // Recording an operation adds an audit row for row 0 to offer its changes action, which is
    // painted rather than a widget.
    controller->recordOperation(QStringLiteral("Definições exportadas"));
    controller->selectCategory(QStringLiteral("data"));
    const auto changes = findPaintedAction(view.get(), 0, QStringLiteral("audit-changes"));
    ASSERT_NE(changes, nullptr);
    changes->click();
    auto* details = waitForDialog<PremiumDialog>();
    ASSERT_NE(details, nullptr);
    EXPECT_NE(details->findChild<QLabel*>(QStringLiteral("audit-changes-heading")), nullptr);
    press(details, QStringLiteral("details-done"));
    pumpEvents(50);

    // A fresh screen with default settings is opened for the document export in the identity
    // category.
    view.reset();
    open();
    controller->selectCategory(QStringLiteral("identity"));
    dialogs->savePath = folder.filePath(QStringLiteral("contrato.pdf"));
    press(view.get(), QStringLiteral("document-export"));
    EXPECT_EQ(closeToast(), QStringLiteral("Pré-visualização PDF exportada."));
    EXPECT_EQ(dialogs->suggestedNames.back(), QStringLiteral("previsualizacao_contrato.pdf"));
    // The file must start with the PDF signature, not only exist.
    EXPECT_TRUE(readFile(*dialogs->savePath).startsWith("%PDF"));
}
