/*
 * Drives ClientActions, the flows that open a record form or the CSV import dialog and then write
 * through the workspace shell, against a fake shell and repository. Each action returns a QCoro
 * task: the test starts it, waits for the form or dialog, fills and submits it through named
 * controls, then runs the task to its end with runSync. The fake shell keeps single writes in
 * writes, result dialogs in feedbacks and list reloads in loads. The import instead reaches the
 * repository, seen in repository.calls. RecordingHost notes the busy flag at each result dialog,
 * so tests can check when busy is cleared.
 */
#include "features/clients/presentation/client_actions.h"

#include "theme/app_theme.h"
#include "client_test_support.h"
#include "kit/date_picker_field.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>

using namespace client_test;
using namespace std::chrono_literals;

namespace {

// A shell that notes whether its busy flag was set when each result dialog was shown.
class RecordingHost : public FakeWorkspaceHost {
public:
    // busy() is read before delegating, so each entry shows the shell's state at the moment the
    // dialog opens.
    QCoro::Task<> feedback(QString message, bool success, QString title) override {
        busyAtFeedback.append(busy());
        co_await FakeWorkspaceHost::feedback(message, success, title);
    }
    QList<bool> busyAtFeedback;
};

class ClientActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from the light theme before the window is shown, so forms and the saved
        // screenshot have one palette.
        applyAppTheme(appTheme(Brightness::Light));
        ASSERT_TRUE(showExposed(host.window.get(), QSize(1280, 860)));
    }

    QString formError(QWidget* form, const QString& key) {
        // Returns empty when the label is missing or not visible within the form, so an empty
        // result means no error shown.
        auto* label = form->findChild<QLabel*>(QStringLiteral("field-%1-error").arg(key));
        return label && label->isVisibleTo(form) ? label->text() : QString();
    }

    // Opens the import dialog, pastes `csv` and presses "Importar"; completes the import.
    void importText(ClientActions& actions, const QString& csv) {
        // The task is started first; it opens the dialog and waits for it, and waitForDialog then
        // finds that dialog among the top-level widgets.
        auto task = actions.importClients();
        auto* dialog = ui::waitForDialog<ClientImportDialog>(15000);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textBox()->placeholderText(),
                  QStringLiteral("nome,telemovel,documento,actividade,localizacao"));
        // With empty text the dialog is submitted as it is, which is how the empty-input case
        // reaches its message; the screenshot is only taken with content.
        if (!csv.isEmpty()) {
            ASSERT_TRUE(paste(dialog->textBox(), csv));
            ui::grabTo(dialog, QStringLiteral("client_import_dialog.png"));
        }
        ui::click(dialog, QStringLiteral("client-import-submit"));
        // The submit only resumes the coroutine; runSync drives it to completion, with a limit of
        // 30 seconds.
        runSync(std::move(task), 30s);
    }

    RecordingHost host;
};

// Five data rows: the fourth repeats the first and the fifth has only a name. All five are sent,
// and the reply carries the counts of what was imported, repeated or invalid.
const QString kFiveRows = QStringLiteral("nome,telemovel,documento,actividade,localizacao\n"
                                         "Ana Sitoe,841234567,110100000001A,Comércio,Maputo\n"
                                         "Bento Cossa,842345678,110100000002B,Agricultura,Matola\n"
                                         "Carla Nhaca,843456789,110100000003C,Costura,Beira\n"
                                         "Ana Sitoe,841234567,110100000001A,Comércio,Maputo\n"
                                         "Sem Telefone,,,,\n");

} // namespace

TEST_F(ClientActionsTest, EditingAnIndividualStartsFromTheRowAndPutsTheValuesWithItsVersion) {
    ClientActions actions(host);
    // The row has no location, an income in cents, an expense that is not a number, archived set
    // and a version.
    const Json row{{"id", "c-1"},
                   {"name", "Ana Maria"},
                   {"email", "ana@exemplo.co.mz"},
                   {"phone", "841234567"},
                   {"document", "110100123456A"},
                   {"document_issued_at", "2020-01-15"},
                   {"activity", "Comércio"},
                   {"address", "Av. Julius Nyerere 100"},
                   {"birth_date", "1990-05-17"},
                   {"marital_status", "Casado"},
                   {"gender", "female"},
                   {"monthly_income_cents", 1500000},
                   {"monthly_expenses_cents", "abc"},
                   {"dependents", 2},
                   {"archived", true},
                   {"version", 7}};
    auto task = actions.editClient(row);
    RecordForm* form = waitForForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("record-form-title"))->text(),
              QStringLiteral("Editar cliente"));
    EXPECT_EQ(input(form, QStringLiteral("name"))->text(), QStringLiteral("ANA MARIA"));
    // No location: the address stands in for it.
    EXPECT_EQ(input(form, QStringLiteral("location"))->text(),
              QStringLiteral("Av. Julius Nyerere 100"));
    // 1500000 cents show as 15.000,00 in the form and go back as 1500000 in the body.
    EXPECT_EQ(input(form, QStringLiteral("monthlyIncomeCents"))->text(),
              QStringLiteral("15.000,00"));
    // The expense "abc" gives an empty field, and the body below then has no monthlyExpensesCents.
    EXPECT_EQ(input(form, QStringLiteral("monthlyExpensesCents"))->text(), QString());
    EXPECT_EQ(chosen(form, QStringLiteral("archived")), QStringLiteral("true"));
    EXPECT_EQ(chosen(form, QStringLiteral("clientType")), QStringLiteral("individual"));

    ASSERT_TRUE(retype(form, QStringLiteral("name"), QStringLiteral("ana maria sitoe"),
                       QStringLiteral("ANA MARIA SITOE")));
    choose(form, QStringLiteral("archived"), QStringLiteral("false"));
    ui::click(form, QStringLiteral("record-form-submit"));
    runSync(std::move(task), 30s);

    // An edit is a single write through the shell, with PUT on the client's own path.
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].method, QStringLiteral("PUT"));
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/clients/c-1"));
    // Keys are sent in camelCase, the address fills both location and address, archived is sent as
    // false as chosen, and the row's version 7 goes with it.
    EXPECT_EQ(host.writes[0].body.dump(), Json({{"clientType", "individual"},
                                                {"name", "ANA MARIA SITOE"},
                                                {"email", "ana@exemplo.co.mz"},
                                                {"phone", "841234567"},
                                                {"document", "110100123456A"},
                                                {"documentIssuedAt", "2020-01-15"},
                                                {"activity", "Comércio"},
                                                {"location", "Av. Julius Nyerere 100"},
                                                {"birthDate", "1990-05-17"},
                                                {"maritalStatus", "Casado"},
                                                {"gender", "female"},
                                                {"address", "Av. Julius Nyerere 100"},
                                                {"monthlyIncomeCents", 1500000},
                                                {"dependents", 2},
                                                {"archived", false},
                                                {"version", 7}})
                                              .dump());
    ASSERT_EQ(host.feedbacks.size(), 1);
    // A confirmed write is reported with the generic success title.
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Operação confirmada"));
}

TEST_F(ClientActionsTest, EditingABusinessPatchesItsEncodedPathWithANullVersionWhenItHasNone) {
    ClientActions actions(host);
    // The id holds a slash and the row has no version.
    const Json row{{"id", "b/1"},
                   {"legal_name", "Acme Lda"},
                   {"trading_name", "Acme"},
                   {"registration_number", "100200300"},
                   {"tax_number", "400500600"},
                   {"entity_type", "Lda"},
                   {"phone", "841234567"},
                   {"address", "Rua 1"},
                   {"activity", "Comércio"},
                   {"representative", "João Mabunda"},
                   {"politically_exposed", true},
                   {"active", false}};
    auto task = actions.editBusiness(row);
    RecordForm* form = waitForForm();
    ASSERT_NE(form, nullptr);
    // The politically exposed flag is shown as the text "true" and is sent back as that string,
    // not as a boolean.
    EXPECT_EQ(input(form, QStringLiteral("politicallyExposed"))->text(), QStringLiteral("true"));
    EXPECT_EQ(chosen(form, QStringLiteral("active")), QStringLiteral("false"));
    ASSERT_TRUE(retype(form, QStringLiteral("city"), QStringLiteral("Maputo")));
    ui::click(form, QStringLiteral("record-form-submit"));
    runSync(std::move(task), 30s);

    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].method, QStringLiteral("PATCH"));
    // The slash in the id is percent-encoded, so the id stays a single path segment.
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/businesses/b%2F1"));
    // Legal, trading and representative names are upper-cased, the typed city is added, and the
    // missing version is sent as null.
    EXPECT_EQ(host.writes[0].body.dump(), Json({{"legalName", "ACME LDA"},
                                                {"tradingName", "ACME"},
                                                {"registrationNumber", "100200300"},
                                                {"taxNumber", "400500600"},
                                                {"entityType", "Lda"},
                                                {"phone", "841234567"},
                                                {"address", "Rua 1"},
                                                {"city", "Maputo"},
                                                {"activity", "Comércio"},
                                                {"representative", "JOÃO MABUNDA"},
                                                {"politicallyExposed", "true"},
                                                {"active", false},
                                                {"version", nullptr}})
                                              .dump());
}

TEST_F(ClientActionsTest, AGuarantorIsEditedThroughTheCoSignerPathWithItsNameAsTyped) {
    ClientActions actions(host);
    const Json row{{"id", "g-1"},
                   {"client_id", ss(kClientId)},
                   {"name", "Pedro"},
                   {"document", "DOC123"},
                   {"phone", "841234567"},
                   {"gender", "male"},
                   {"relationship", "Irmão"},
                   {"version", 2}};
    auto task = actions.editCoSigner(row);
    RecordForm* form = waitForForm();
    ASSERT_NE(form, nullptr);
    // The client field shows a fixed text instead of the id, while the body still carries the
    // client id from the row.
    EXPECT_EQ(input(form, QStringLiteral("clientId"))->text(),
              QStringLiteral("Cliente seleccionado"));
    ASSERT_TRUE(retype(form, QStringLiteral("name"), QStringLiteral("Pedro Paulo")));
    ui::click(form, QStringLiteral("record-form-submit"));
    runSync(std::move(task), 30s);

    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].method, QStringLiteral("PATCH"));
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/co-signers/g-1"));
    // A co-signer's name is sent exactly as typed, without upper-casing, and its version 2 is
    // kept.
    EXPECT_EQ(host.writes[0].body.dump(), Json({{"clientId", ss(kClientId)},
                                                {"name", "Pedro Paulo"},
                                                {"document", "DOC123"},
                                                {"phone", "841234567"},
                                                {"gender", "male"},
                                                {"relationship", "Irmão"},
                                                {"version", 2}})
                                              .dump());
}

TEST_F(ClientActionsTest, TheIdentificationReviewNeedsADateAndACancelledFormSendsNothing) {
    ClientActions actions(host);
    auto task = actions.kyc(Json{{"id", "c-1"}});
    RecordForm* form = waitForForm();
    ASSERT_NE(form, nullptr);
    // The form is submitted with no date to trigger the required-field check.
    ui::click(form, QStringLiteral("record-form-submit"));
    pumpEvents(20);
    // The required-field check keeps the form open and shows the error under the date field.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(formError(form, QStringLiteral("expiresAt")), QStringLiteral("Preencha este campo."));

    // Clicking the date field opens the DatePickerDialog, and its select button writes the chosen
    // date into the field as an ISO text.
    QTest::mouseClick(input(form, QStringLiteral("expiresAt")), Qt::LeftButton);
    auto* picker = ui::waitForDialog<DatePickerDialog>(15000);
    ASSERT_NE(picker, nullptr);
    picker->calendar()->setSelectedDate(QDate(2030, 12, 31));
    ui::click(picker, QStringLiteral("date-picker-select"));
    // The field changes only after the picker closes and its events run, so this polls.
    ASSERT_TRUE(waitUntil(
        [&] { return input(form, QStringLiteral("expiresAt"))->text() == "2030-12-31"; }));
    ui::click(form, QStringLiteral("record-form-submit"));
    runSync(std::move(task), 30s);
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].method, QStringLiteral("POST"));
    EXPECT_EQ(host.writes[0].path, QStringLiteral("/clients/c-1/kyc"));
    // The identification review posts only the chosen expiry date.
    EXPECT_EQ(host.writes[0].body.dump(), R"({"expiresAt":"2030-12-31"})");

    auto cancelled = actions.editClient(Json{{"id", "c-2"}, {"name", "Rui"}});
    form = waitForForm();
    ASSERT_NE(form, nullptr);
    // Cancelling ends the edit task without a write, so the count stays at the one write from the
    // review.
    ui::click(form, QStringLiteral("record-form-cancel"));
    runSync(std::move(cancelled), 30s);
    EXPECT_EQ(host.writes.size(), 1);
}

TEST_F(ClientActionsTest, AnImportOfFiveRowsSendsThemAllAndShowsTheBackEndsTotals) {
    // The scripted reply gives the totals that the success message must show.
    host.repository.replyWrite(
        QStringLiteral("/clients/import"),
        Json{{"total", 5}, {"imported", 3}, {"duplicates", 1}, {"invalid", 1}});
    ClientActions actions(host);
    // The count is noted before the import so the reload it triggers can be checked afterwards.
    const int loadsBefore = host.loads;
    importText(actions, kFiveRows);

    QList<FakeRepository::Call> posts;
    // GET calls, such as those from reloading the list, are skipped, so only the import's own
    // write remains.
    for (const auto& call : host.repository.calls) {
        if (call.method != QStringLiteral("GET")) {
            posts.append(call);
        }
    }
    ASSERT_EQ(posts.size(), 1);
    const auto& sent = posts.first();
    EXPECT_EQ(sent.method, QStringLiteral("POST"));
    EXPECT_EQ(sent.path, QStringLiteral("/clients/import"));
    ASSERT_EQ(sent.body["clients"].size(), 5u);
    // Each row is parsed as clientImportRows does: trimmed cells, upper-cased name and an added
    // clientType.
    EXPECT_EQ(sent.body["clients"][1].dump(), Json({{"name", "BENTO COSSA"},
                                                    {"phone", "842345678"},
                                                    {"document", "110100000002B"},
                                                    {"activity", "Agricultura"},
                                                    {"location", "Matola"},
                                                    {"clientType", "individual"}})
                                                  .dump());
    // A row with only a name is still sent, with empty cells, and is left for the back end to
    // judge.
    EXPECT_EQ(sent.body["clients"][4]["name"], "SEM TELEFONE");
    EXPECT_EQ(sent.body["clients"][4]["phone"], "");
    // Not a write of the shell's one-at-a-time path.
    EXPECT_TRUE(host.writes.isEmpty());

    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_TRUE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Importação concluída"));
    EXPECT_EQ(host.feedbacks[0].message,
              QStringLiteral("Total: 5\nImportados: 3\nDuplicados: 1\nInválidos/falhas: 1"));
    // The result is shown and the list reloaded while the shell is busy; then it is free.
    EXPECT_EQ(host.busyAtFeedback, QList<bool>{true});
    // Exactly one reload follows a successful import.
    EXPECT_EQ(host.loads, loadsBefore + 1);
    EXPECT_FALSE(host.busy());
}

TEST_F(ClientActionsTest, ImportChecksFailBeforeAnythingIsSent) {
    const struct {
        QString csv;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("CSV sem registos.")},
        {QStringLiteral("nome,telemovel,documento,actividade,localizacao\n"),
         QStringLiteral("CSV sem registos.")},
        {QStringLiteral("nome,telemóvel,documento,actividade,localizacao\na,b,c,d,e"),
         QStringLiteral("Coluna obrigatória: telemovel.")},
        {QStringLiteral("nome,telemovel,\"documento\nx"),
         QStringLiteral("Campo CSV com aspas não encerradas.")},
    };
    ClientActions actions(host);
    // One ClientActions serves every case, so each case must leave the shell free for the next.
    for (const auto& c : cases) {
        // Feedbacks are cleared so that each case checks only its own dialog.
        host.feedbacks.clear();
        const int loadsBefore = host.loads;
        importText(actions, c.csv);
        ASSERT_EQ(host.feedbacks.size(), 1) << c.message.toStdString();
        EXPECT_FALSE(host.feedbacks[0].success);
        EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Importação não concluída"));
        EXPECT_EQ(host.feedbacks[0].message, c.message);
        // A failed check causes no reload and leaves busy unset.
        EXPECT_EQ(host.loads, loadsBefore);
        EXPECT_FALSE(host.busy());
    }
    // No check ever reaches the repository, not even for a reload.
    EXPECT_TRUE(host.repository.calls.isEmpty());
}

TEST_F(ClientActionsTest, AFailedImportShowsTheFailureClearsBusyAndDoesNotReload) {
    // The scripted failure's message is what the result dialog must show.
    host.repository.failWrite(QStringLiteral("/clients/import"),
                              QStringLiteral("Sem ligação ao servidor."));
    ClientActions actions(host);
    const int loadsBefore = host.loads;
    importText(actions, kFiveRows);
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_FALSE(host.feedbacks[0].success);
    EXPECT_EQ(host.feedbacks[0].title, QStringLiteral("Importação não concluída"));
    EXPECT_EQ(host.feedbacks[0].message, QStringLiteral("Sem ligação ao servidor."));
    // The failure is reported while busy is still set, and busy is cleared afterwards; the list is
    // not reloaded.
    EXPECT_EQ(host.busyAtFeedback, QList<bool>{true});
    EXPECT_EQ(host.loads, loadsBefore);
    EXPECT_FALSE(host.busy());

    // A reply that is not an object fails the same way.
    host.feedbacks.clear();
    // The same actions object is used again with a reply that is an array instead of an object.
    host.repository.replyWrite(QStringLiteral("/clients/import"), Json::array());
    importText(actions, kFiveRows);
    ASSERT_EQ(host.feedbacks.size(), 1);
    EXPECT_EQ(host.feedbacks[0].message, QStringLiteral("Resposta inválida do servidor."));
}

TEST_F(ClientActionsTest, TheImportDoesNothingWhileAnotherWriteRuns) {
    ClientActions actions(host);
    host.setBusy(true);
    // With the shell busy, the import returns without opening its dialog.
    runSync(actions.importClients(), 30s);
    pumpEvents(20);
    EXPECT_FALSE(ui::anyVisibleDialog());

    // Another write starts while the paste dialog is open: pressing "Importar" sends nothing.
    host.setBusy(false);
    auto task = actions.importClients();
    auto* dialog = ui::waitForDialog<ClientImportDialog>(15000);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(paste(dialog->textBox(), kFiveRows));
    // Busy is set again while the dialog is open, so the submit press finds the shell busy.
    host.setBusy(true);
    ui::click(dialog, QStringLiteral("client-import-submit"));
    runSync(std::move(task), 30s);
    EXPECT_TRUE(host.repository.calls.isEmpty());
    EXPECT_TRUE(host.feedbacks.isEmpty());
    // Busy stays set, since this import never started a write and so does not clear a flag it did
    // not set.
    EXPECT_TRUE(host.busy());

    // "Cancelar" closes it with nothing sent.
    host.setBusy(false);
    auto cancelled = actions.importClients();
    dialog = ui::waitForDialog<ClientImportDialog>(15000);
    ASSERT_NE(dialog, nullptr);
    // Cancelling closes the dialog and ends the task with no call and no message.
    ui::click(dialog, QStringLiteral("client-import-cancel"));
    runSync(std::move(cancelled), 30s);
    EXPECT_TRUE(host.repository.calls.isEmpty());
    EXPECT_TRUE(host.feedbacks.isEmpty());
}

TEST_F(ClientActionsTest, NothingIsSentWhenTheShellClosesWhileTheFormIsOpen) {
    ClientActions actions(host);
    auto task = actions.editClient(Json{{"id", "c-1"}, {"name", "Rui Lopes"}});
    RecordForm* form = waitForForm();
    ASSERT_NE(form, nullptr);
    // The QPointer becomes null if the form is destroyed along with the window, so the click below
    // only runs on a live form.
    QPointer<RecordForm> guard(form);
    // Destroying the shell's window while the form is open ends the edit without sending anything.
    host.window.reset();
    if (guard) {
        ui::click(guard, QStringLiteral("record-form-submit"));
    }
    runSync(std::move(task), 30s);
    EXPECT_TRUE(host.writes.isEmpty());
}
