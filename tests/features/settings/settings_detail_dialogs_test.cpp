/*
 * Exercises the settings detail dialogs by opening them over a shown host widget and reading their
 * labels and buttons by object name. Each show call returns a pending task, so every test follows
 * the same order: start the call, wait for the dialog to become visible, check and optionally
 * screenshot it, close it with a button, then finish the task with runSync. The fixture's host is
 * the parent every dialog search starts from. The last test checks how settingsLabel picks a
 * display name for a key.
 */
#include "features/settings/presentation/settings_detail_dialogs.h"

#include "kit/apple_alert.h"
#include "kit/premium_dialog.h"
#include "kit/result_dialog.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/settings_prompter.h"
#include "support/pdf_tools.h"
#include "support/run_sync.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Each TEST_F gets a fresh host, so dialogs left under one test's host are not seen by the next.
class SettingsDetailDialogsTest : public ::testing::Test {
protected:
    // The host is shown at a fixed size before any dialog opens, so dialogs parented to it have a
    // visible owner and the saved screenshots are taken against the same geometry on every run.
    void SetUp() override {
        host.resize(1000, 760);
        host.show();
    }

    // Yields null when no PremiumDialog shows up under the host in time, which is why every caller
    // asserts it before use.
    PremiumDialog* openDialog() { return waitForVisible<PremiumDialog>(&host); }

    // A missing label gives an empty string instead of a null dereference, so a renamed object
    // fails the comparison rather than crashing the test.
    static QString text(QWidget* dialog, const QString& name) {
        auto* label = dialog->findChild<QLabel*>(name);
        return label ? label->text() : QString();
    }

    // Order follows findChildren, so comparisons against a QStringList also check that the detail
    // rows appear in this order.
    static QStringList values(QWidget* root) {
        QStringList found;
        for (QLabel* label : root->findChildren<QLabel*>(QStringLiteral("detail-value"))) {
            found << label->text();
        }
        return found;
    }

    QWidget host;
};

TEST_F(SettingsDetailDialogsTest, MessageTestFillsTheSampleValues) {
    Json settings = defaultSettings();
    // The message body names the institution through legalName, so setting it here puts a known
    // value into the expected body below.
    settings["legalName"] = "Banco Exemplo, SA";
    const Json message = settings["messages"][0];
    // The returned task completes only once the dialog is closed; runSync at the end of the test
    // depends on the done button having been clicked first, otherwise it would wait the full 15
    // seconds.
    auto shown = showMessageTest(DialogContext(&host), message, settings);
    PremiumDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, QStringLiteral("premium-dialog-title")),
              QStringLiteral("Crédito aprovado"));
    EXPECT_EQ(text(dialog, QStringLiteral("premium-dialog-subtitle")),
              QStringLiteral("Pré-visualização · SMS · Nenhuma mensagem será enviada"));
    EXPECT_EQ(values(dialog),
              (QStringList{QStringLiteral("Helena Macuácua"), QStringLiteral("SMS")}));
    const QString body = text(dialog, QStringLiteral("message-test-body"));
    // The template's placeholders are filled with sample values: a client name, a reference and an
    // amount written with a period for thousands and a comma for decimals, plus the legal name set
    // above.
    EXPECT_EQ(body, QStringLiteral("Olá Helena Macuácua, Crédito aprovado. Referência "
                                   "CRE-2026-000304, valor 4.650,00 MZN. Contacte Banco Exemplo, "
                                   "SA para mais informações."));
    // Pumping events lets the dialog finish layout before grab, so the screenshot shows the
    // settled dialog.
    pumpEvents(30);
    EXPECT_TRUE(
        dialog->grab().save(screenshotDirectory() + QStringLiteral("/settings_message_test.png")));
    // Escape is expected not to dismiss this dialog; only the done button closes it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    pumpEvents(20);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("details-done")),
                      Qt::LeftButton);
    runSync(std::move(shown), 15s);
}

TEST_F(SettingsDetailDialogsTest, AuditDetailsOpenEachChangeOnDemand) {
    // Three changes: two with text values and one whose before and after are arrays, to cover how
    // non-text values are shown.
    const Json entry = Json{
        {"id", "1"},
        {"actor", "Ana Gestora"},
        {"action", "Actualização de definições"},
        {"module", "Definições institucionais"},
        {"at", "2026-09-20T09:42:05.123"},
        {"changes",
         Json::array({Json{{"field", "tradeName"}, {"before", "Antigo"}, {"after", "Novo nome"}},
                      Json{{"field", "assets"},
                           {"before", "Identidade anterior"},
                           {"after", "Identidade actualizada"}},
                      Json{{"field", "roles"},
                           {"before", Json::array({"Gestor"})},
                           {"after", Json::array({"Gestor", "Caixa"})}}})}};
    auto shown = showAuditDetails(DialogContext(&host), entry);
    PremiumDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, QStringLiteral("premium-dialog-title")),
              QStringLiteral("Detalhes da alteração"));
    EXPECT_EQ(text(dialog, QStringLiteral("premium-dialog-subtitle")),
              QStringLiteral("Definições institucionais"));
    // Each change gets a header button labelled with the field's display name rather than its key,
    // in the order of the changes array.
    const QList<QToolButton*> headers =
        dialog->findChildren<QToolButton*>(QStringLiteral("audit-change-header"));
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers[0]->text(), QStringLiteral("Nome comercial"));
    EXPECT_EQ(headers[1]->text(), QStringLiteral("Identidade visual"));
    EXPECT_EQ(headers[2]->text(), QStringLiteral("Perfis"));
    const QList<QWidget*> panes =
        dialog->findChildren<QWidget*>(QStringLiteral("audit-change-values"));
    ASSERT_EQ(panes.size(), 3);
    // Every value pane starts collapsed; a change is opened only when its header is clicked.
    for (QWidget* pane : panes) {
        EXPECT_FALSE(pane->isVisible());
    }
    // Clicking one header opens only its own pane, leaving the others hidden.
    QTest::mouseClick(headers[0], Qt::LeftButton);
    EXPECT_TRUE(panes[0]->isVisible());
    EXPECT_FALSE(panes[1]->isVisible());
    // Before and after are shown as JSON text, so string values keep their double quotes.
    EXPECT_EQ(values(panes[0]),
              (QStringList{QStringLiteral("\"Antigo\""), QStringLiteral("\"Novo nome\"")}));
    // Arrays are printed as indented JSON with two spaces; value(1) is the after text, and it can
    // be read from this still-collapsed pane because findChildren does not depend on visibility.
    EXPECT_EQ(values(panes[2]).value(1), QStringLiteral("[\n  \"Gestor\",\n  \"Caixa\"\n]"));
    pumpEvents(30);
    EXPECT_TRUE(
        dialog->grab().save(screenshotDirectory() + QStringLiteral("/settings_audit_details.png")));
    // A second click on the same header collapses its pane again.
    QTest::mouseClick(headers[0], Qt::LeftButton);
    EXPECT_FALSE(panes[0]->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("details-done")),
                      Qt::LeftButton);
    runSync(std::move(shown), 15s);

    // The summary fields come back as ordered label/value pairs: who acted, the timestamp as
    // stored, the operation, and a fixed mode value that does not come from the entry.
    EXPECT_EQ(auditDetailFields(entry),
              (QList<QPair<QString, QString>>{
                  {QStringLiteral("Responsável"), QStringLiteral("Ana Gestora")},
                  {QStringLiteral("Data / hora"), QStringLiteral("2026-09-20T09:42:05.123")},
                  {QStringLiteral("Operação"), QStringLiteral("Actualização de definições")},
                  {QStringLiteral("Modo"), QStringLiteral("Demonstração local")}}));

    // An operation entry without a module.
    Json bare = entry;
    // Without a module the subtitle falls back to a generic label, and an empty changes array
    // yields no headers at all.
    bare.erase("module");
    bare["changes"] = Json::array();
    auto other = showAuditDetails(DialogContext(&host), bare);
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, QStringLiteral("premium-dialog-subtitle")), QStringLiteral("Alteração"));
    EXPECT_TRUE(
        dialog->findChildren<QToolButton*>(QStringLiteral("audit-change-header")).isEmpty());
    // Closing through the title bar's close button also completes the pending task.
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("premium-dialog-close")),
                      Qt::LeftButton);
    runSync(std::move(other), 15s);
}

TEST_F(SettingsDetailDialogsTest, ScreenPrompterUsesTheKitDialogsWhileTheScreenIsShown) {
    auto* screen = new QWidget(&host);
    // The prompter is bound to the screen widget and reports itself mounted only while that widget
    // exists.
    DialogSettingsPrompter prompter(screen);
    EXPECT_TRUE(prompter.mounted());

    auto answer = prompter.confirm(QStringLiteral("Substituir o rascunho?"), QStringLiteral("…"),
                                   QStringLiteral("Importar para revisão"));
    // confirm opens an alert whose first action is the cancel button; the second carries the
    // confirm label, and clicking it resolves the task to true.
    AppleAlertDialog* alert = waitForVisible<AppleAlertDialog>(&host);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("alert-action-0"))->text(),
              QStringLiteral("Cancelar"));
    QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("alert-action-1")),
                      Qt::LeftButton);
    EXPECT_TRUE(runSync(std::move(answer), 15s));

    // A message does not wait for its dialog.
    prompter.toast(QStringLiteral("Definições guardadas exportadas."));
    // toast returns nothing to wait on, so the test finds the resulting dialog by waiting for it
    // under the host.
    ResultDialog* shown = waitForVisible<ResultDialog>(&host);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message(), QStringLiteral("Definições guardadas exportadas."));
    // A plain toast gets the generic information title whatever its message says.
    EXPECT_EQ(shown->title(), QStringLiteral("Informação"));
    // done closes the result dialog directly, and the event pump lets it go away before the next
    // one is looked for.
    shown->done(QDialog::Accepted);
    pumpEvents(20);
    // A failure takes the failure's title and mark, whatever its words.
    prompter.toastFailure(QStringLiteral("A imagem deve ter no máximo 2 MB."));
    ResultDialog* failed = waitForVisible<ResultDialog>(&host);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->kind(), FeedbackKind::error);
    EXPECT_EQ(failed->title(), QStringLiteral("Operação não confirmada"));
    failed->done(QDialog::Accepted);
    pumpEvents(20);

    // Deleting the screen unmounts the prompter; a toast after that shows no dialog.
    delete screen;
    EXPECT_FALSE(prompter.mounted());
    prompter.toast(QStringLiteral("Não mostrar."));
    pumpEvents(20);
    // Checks every result dialog still under the host, so an earlier toast left open cannot hide a
    // wrongly shown one.
    for (ResultDialog* dialog : host.findChildren<ResultDialog*>()) {
        EXPECT_NE(dialog->message(), QStringLiteral("Não mostrar."));
    }
}

// A key's label is looked up among schema fields first, then among record lists, and an unknown
// key such as radius comes back unchanged.
TEST(SettingsLabelsTest, SchemaFieldsThenRecordListsThenTheKey) {
    EXPECT_EQ(settingsLabel(QStringLiteral("showDate")), QStringLiteral("Incluir data de emissão"));
    EXPECT_EQ(settingsLabel(QStringLiteral("signers")), QStringLiteral("Signatários"));
    EXPECT_EQ(settingsLabel(QStringLiteral("workflow")), QStringLiteral("Fluxo de aprovação"));
    EXPECT_EQ(settingsLabel(QStringLiteral("radius")), QStringLiteral("radius"));
}

} // namespace
