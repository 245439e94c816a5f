/*
 * Drives the administration screen's actions end to end. A widget holding an
 * AdminRecordsController and an AdminActions sits in a fake shell window, and every request goes
 * to a loopback back end that answers list reads from scripts and every write with an empty
 * object. An action opens its form or confirmation, takes the busy flags on submit, sends one
 * request, reads the list again and then shows a result dialog. The tests inspect the recorded
 * requests for method, encoded path and body. Derived fixtures add a fake link opener for
 * invitations, and fake file dialogs with a TLS storage server for backups.
 */
#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "core/domain/clock.h"
#include "core/domain/formatters.h"
#include "data/localization/user_messages.h"
#include "kit/premium_dialog.h"
#include "kit/snack_bar.h"
#include "features/administration/application/admin_records_controller.h"
#include "features/administration/domain/admin_action_rules.h"
#include "features/administration/domain/admin_kinds.h"
#include "features/administration/presentation/admin_actions.h"
#include "features/administration/presentation/backup_restore_dialog.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_url_opener.h"
#include "support/fake_workspace_host.h"
#include "support/loopback_tls_server.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace credit_dialogs;

namespace {

// The result text the tests expect after a successful write that only confirms and reloads.
const QString kConfirmed = QStringLiteral("A operação foi confirmada e a lista foi actualizada.");
// The result title every refused or failed action shows.
const QString kNotDone = QStringLiteral("Operação não concluída");
// The id of the only client the /clients script lists, which the AML form's client picker resolves
// to.
constexpr const char* kAdminClient = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

// The controller is held through a QPointer, so a controller deleted along with its screen is
// skipped rather than used.
QCoro::Task<> reloadList(QPointer<AdminRecordsController> controller, QString path) {
    if (controller) {
        co_await controller->load(path);
    }
}

// List reads are answered inside a "data" envelope.
ScriptedReply data(Json rows) {
    return ScriptedReply::json(Json{{"data", std::move(rows)}});
}

// The screen's part in the actions: a widget over the shell's window with the records controller
// and the actions, over a loopback back end that takes every write.
class AdminActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setHasCachedReads(false);
        road.timeout = kAnsweredDeadline;
        road.start();
        // Every admin kind's list path answers an empty list, so the reload after any write
        // succeeds.
        for (const AdminSpec& spec : adminSpecs()) {
            road.backend.answer("GET", QLatin1Char('/') + spec.path, data(Json::array()));
        }
        road.backend.answer("GET", QStringLiteral("/clients"),
                            data(Json::array({{{"id", kAdminClient}, {"name", "Zita Cossa"}}})));
        // Unscripted reads get nothing from the fallback. Every other method gets an empty JSON
        // object, so writes succeed unless a test scripts a different answer.
        road.backend.setFallback(
            [](const RecordedRequest& request) -> std::optional<ScriptedReply> {
                if (request.method == "GET") {
                    return std::nullopt;
                }
                return ScriptedReply::json(Json::object());
            });
        host = std::make_unique<FakeWorkspaceHost>();
        host->active = road.repository.get();
        screen = new QWidget(window());
        controller = new AdminRecordsController(*road.repository, screen);
        // The kind callback reads the fixture's kind on each call, so a test switches kinds by
        // assigning it. Unknown keys fall back to kFallbackAdminKind, and the reload callback
        // reads that kind's list path.
        actions = new AdminActions(
            screen, *host, *controller,
            [this] { return adminKindOf(kind).value_or(kFallbackAdminKind); },
            [this] { return reloadList(controller, adminSpec(kind).path); });
        window()->resize(1100, 760);
        window()->show();
    }

    void TearDown() override {
        // Resetting the host deletes its window and, through Qt parenting, the screen and the
        // controller under it. Clock::reset then drops any pinned time.
        host.reset();
        Clock::reset();
        setHasCachedReads(false);
    }

    QWidget* window() const { return host->window.get(); }
    // Counts the reads of the current kind's list path; a rise after an action proves the list was
    // reloaded.
    int listReads() const {
        return road.backend.count("GET", QLatin1Char('/') + adminSpec(kind).path);
    }

    // Waits for the outcome of the action, checks that the list was read again before it showed,
    // closes it, and gives the one request sent to `method` `path`.
    Json sentThenOutcome(int readsBefore, const QByteArray& method, const QString& path,
                         const Outcome& expected) {
        // When no result dialog appears, an empty Json is returned so the caller's comparison
        // fails instead of reading a missing request.
        if (!waitForVisible<ResultDialog>(window())) {
            ADD_FAILURE() << "no result dialog";
            return {};
        }
        // The count is taken once the dialog is visible, so a rise means the reload finished
        // before the outcome was shown.
        EXPECT_GT(listReads(), readsBefore) << "the list was not read again first";
        EXPECT_EQ(outcome(window()), expected);
        const QList<RecordedRequest> sent = road.backend.requestsTo(method, path);
        EXPECT_EQ(sent.size(), 1) << method.toStdString() << ' ' << path.toStdString();
        // The body of the last matching request is returned for the caller to compare.
        return sent.isEmpty() ? Json() : sent.last().json();
    }

    // The requests other than reads.
    int writes() const {
        int count = 0;
        for (const RecordedRequest& request : road.backend.requests()) {
            count += request.method != "GET" ? 1 : 0;
        }
        return count;
    }

    // Runs the action to its end, then checks that both the actions' flag and the shell's flag
    // were given back.
    void finish(QCoro::Task<> running) {
        runSync(std::move(running));
        EXPECT_FALSE(actions->busy());
        EXPECT_FALSE(host->busy());
    }

    Road road;
    std::unique_ptr<FakeWorkspaceHost> host;
    QWidget* screen = nullptr;
    // A QPointer, so reloadList finds it null once the screen that owns it is deleted.
    QPointer<AdminRecordsController> controller;
    AdminActions* actions = nullptr;
    // The kind the actions act on; each test or derived fixture sets its own.
    QString kind = QStringLiteral("aml");
};

} // namespace

TEST_F(AdminActionsTest, ANewAmlAlertCarriesTheLocalReferenceAndTheTrimmedReason) {
    // The clock is pinned so the alert reference is fixed: the time 09:05:03 becomes the "-090503"
    // suffix after the date digits.
    Clock::pin(QDateTime(QDate(2025, 1, 7), QTime(9, 5, 3)));
    QList<bool> busyChanges;
    QObject::connect(actions, &AdminActions::busyChanged,
                     [&busyChanges](bool busy) { busyChanges.append(busy); });
    const int reads = listReads();
    QCoro::Task<> running = actions->create();
    RecordForm* form = recordForm(window(), QStringLiteral("Novo alerta AML"));
    ASSERT_NE(form, nullptr);
    // The form comes before the flag.
    EXPECT_FALSE(actions->busy());

    // The type choices come from amlWarningSignOptions. Type and severity start on the defaults
    // checked here before being changed.
    EXPECT_EQ(choices(form, QStringLiteral("type")), amlWarningSignOptions());
    EXPECT_EQ(dropdown(form, QStringLiteral("type"))->currentData().toString(),
              QStringLiteral("Depósito ou pagamento em numerário elevado"));
    EXPECT_EQ(dropdown(form, QStringLiteral("severity"))->currentData().toString(),
              QStringLiteral("medium"));
    // The client is picked by its shown name, and the request carries that client's id.
    pick(window(), form, QStringLiteral("clientId"), QStringLiteral("Zita Cossa"));
    choose(form, QStringLiteral("type"), QStringLiteral("Pessoa politicamente exposta (PEP)"));
    type(form, QStringLiteral("details"), QStringLiteral("  3 depositos de 90 mil  "));
    choose(form, QStringLiteral("severity"), QStringLiteral("high"));
    submit(form);
    const Json body = sentThenOutcome(reads, "POST", QStringLiteral("/aml-alerts"),
                                      {QStringLiteral("Alerta AML registado"), kConfirmed});
    // The reason joins the chosen type and the trimmed details with a dash, and the reference is
    // built from the pinned clock.
    EXPECT_EQ(body,
              (Json{{"clientId", kAdminClient},
                    {"severity", "high"},
                    {"reference", "AML20250107-090503"},
                    {"reason", "Pessoa politicamente exposta (PEP) — 3 depositos de 90 mil"}}));
    finish(std::move(running));
    // busyChanged fires exactly twice: true when the form is submitted and false when the action
    // ends.
    EXPECT_EQ(busyChanges, (QList<bool>{true, false}));
}

TEST_F(AdminActionsTest, NothingStartsWhileTheShellWrites) {
    // With the shell busy, every entry point must return at once: no dialog, no request, and the
    // actions' flag never set.
    host->setBusy(true);
    const Json row{{"id", "r-1"}, {"role", "operator"}};
    const QList<std::pair<const char*, std::function<QCoro::Task<>()>>> starts = {
        {"aml", [this] { return actions->create(); }},
        {"users", [this] { return actions->create(); }},
        {"backup", [this] { return actions->create(); }},
        {"sync", [this, row] { return actions->rowAction(row); }},
        {"backup", [this, row] { return actions->rowAction(row); }},
        {"users", [this, row] { return actions->removeUser(row); }},
        {"backup", [this] { return actions->importBackup(); }},
        {"backup", [this, row] { return actions->downloadBackup(row); }},
        {"backup", [this, row] { return actions->verifyBackup(row); }},
        {"backup", [this, row] { return actions->deleteBackup(row); }},
    };
    for (const auto& [name, start] : starts) {
        // The kind is set before each start, because the kind callback is read when the action
        // begins.
        kind = QString::fromUtf8(name);
        runSync(start());
        EXPECT_TRUE(window()->findChildren<QDialog*>().isEmpty()) << name;
    }
    EXPECT_TRUE(road.backend.requests().isEmpty());
    EXPECT_FALSE(actions->busy());
}

// The screen goes while its write is on the way: nothing is shown afterwards and the shell's
// flag is given back.
TEST_F(AdminActionsTest, AScreenThatWentShowsNothingAndFreesTheShell) {
    kind = QStringLiteral("backup");
    // The backup reply is delayed by a second so the screen can be deleted while the write is in
    // flight.
    road.backend.answer("POST", QStringLiteral("/backups"),
                        ScriptedReply::json(Json::object()).after(1000));
    QCoro::Task<> running = actions->create();
    // Waits until the back end has actually received the write.
    ASSERT_TRUE(waitUntil([this] { return road.backend.count("POST", "/backups") == 1; }));
    EXPECT_TRUE(host->busy());
    // Deleting the screen also deletes its children, the controller among them.
    delete screen;
    runSync(std::move(running));
    EXPECT_FALSE(host->busy());
    // The task still completes, frees the shell's flag, and shows no result dialog over the
    // window.
    EXPECT_TRUE(window()->findChildren<ResultDialog*>().isEmpty());
}

TEST_F(AdminActionsTest, ASyncOperationIsSentAsTyped) {
    kind = QStringLiteral("sync");
    const int reads = listReads();
    QCoro::Task<> running = actions->create();
    RecordForm* form = recordForm(window(), QStringLiteral("Nova operação de sincronização"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(choices(form, QStringLiteral("status")), syncStatusOptions());
    type(form, QStringLiteral("clientOperationId"), QStringLiteral("op-77"));
    type(form, QStringLiteral("operation"), QStringLiteral("payment.create"));
    type(form, QStringLiteral("payloadHash"), QStringLiteral("ab12"));
    submit(form);
    const Json body = sentThenOutcome(reads, "POST", QStringLiteral("/sync-operations"),
                                      {QStringLiteral("Operação registada"), kConfirmed});
    // The status was left untouched, so the body carries the form's default "accepted".
    EXPECT_EQ(body, (Json{{"clientOperationId", "op-77"},
                          {"operation", "payment.create"},
                          {"payloadHash", "ab12"},
                          {"status", "accepted"}}));
    finish(std::move(running));
}

// Each row action: its form starts from the row, and its request carries the row's id encoded.
TEST_F(AdminActionsTest, RowActionsSendTheirRequestForTheRow) {
    // One row action: the kind, the row it starts from, the expected form title, the edits made,
    // and the request and result title expected back.
    struct Case {
        const char* kind;
        Json row;
        QString form;
        std::function<void(RecordForm*)> fill;
        QByteArray method;
        QString path;
        Json body;
        QString title;
    };
    // Ids are percent-encoded into the path: "al/1 x" becomes "al%2F1%20x", so the slash and space
    // cannot split the segment.
    const QList<Case> cases = {
        {"aml", Json{{"id", "al/1 x"}, {"status", "investigating"}},
         QStringLiteral("Actualizar alerta AML"),
         [](RecordForm* form) {
             EXPECT_EQ(choices(form, QStringLiteral("status")), amlStatusOptions());
             EXPECT_EQ(dropdown(form, QStringLiteral("status"))->currentData().toString(),
                       QStringLiteral("investigating"));
             choose(form, QStringLiteral("status"), QStringLiteral("resolved"));
         },
         "PATCH", QStringLiteral("/aml-alerts/al%2F1%20x"), Json{{"status", "resolved"}},
         QStringLiteral("Alerta actualizado")},
        {"aml", Json{{"id", "al-2"}}, QStringLiteral("Actualizar alerta AML"),
         [](RecordForm* form) {
             // A row without a status opens the form on "open", and that value is sent.
             EXPECT_EQ(dropdown(form, QStringLiteral("status"))->currentData().toString(),
                       QStringLiteral("open"));
         },
         "PATCH", QStringLiteral("/aml-alerts/al-2"), Json{{"status", "open"}},
         QStringLiteral("Alerta actualizado")},
        // No "active": offered as "Activo" and sent as true.
        {"users", Json{{"id", "u-1"}, {"name", "Ana Mussa"}, {"role", "analyst"}},
         QStringLiteral("Editar utilizador"),
         [](RecordForm* form) {
             EXPECT_EQ(input(form, QStringLiteral("name"))->text(), QStringLiteral("Ana Mussa"));
             EXPECT_EQ(choices(form, QStringLiteral("role")), editRoleOptions());
             EXPECT_EQ(dropdown(form, QStringLiteral("role"))->currentData().toString(),
                       QStringLiteral("analyst"));
             // A row without "active" shows it as active, and the body sends true. Users are
             // updated by PUT /users with the id in the body as userId.
             EXPECT_EQ(dropdown(form, QStringLiteral("active"))->currentText(),
                       QStringLiteral("Activo"));
         },
         "PUT", QStringLiteral("/users"),
         Json{{"name", "Ana Mussa"}, {"role", "analyst"}, {"active", true}, {"userId", "u-1"}},
         QStringLiteral("Utilizador actualizado")},
        {"users", Json{{"id", "u-2"}, {"name", "Rui Sitoe"}, {"active", false}},
         QStringLiteral("Editar utilizador"),
         [](RecordForm* form) {
             // A row without a role defaults to "operator" before the test changes it.
             EXPECT_EQ(dropdown(form, QStringLiteral("role"))->currentData().toString(),
                       QStringLiteral("operator"));
             EXPECT_EQ(dropdown(form, QStringLiteral("active"))->currentText(),
                       QStringLiteral("Inactivo"));
             choose(form, QStringLiteral("role"), QStringLiteral("manager"));
         },
         "PUT", QStringLiteral("/users"),
         Json{{"name", "Rui Sitoe"}, {"role", "manager"}, {"active", false}, {"userId", "u-2"}},
         QStringLiteral("Utilizador actualizado")},
        // A cleared "Erro" leaves the error out.
        {"sync", Json{{"id", "op 1"}, {"status", "rejected"}, {"error", "timeout"}},
         QStringLiteral("Actualizar sincronização"),
         [](RecordForm* form) {
             // The error field is emptied through real input: focus it, select all, then
             // Backspace. The emptied field is then left out of the body.
             QLineEdit* error = input(form, QStringLiteral("error"));
             EXPECT_EQ(error->text(), QStringLiteral("timeout"));
             ASSERT_TRUE(clickToFocus(error));
             ASSERT_TRUE(selectAllText(error));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
             EXPECT_TRUE(error->text().isEmpty());
         },
         "PATCH", QStringLiteral("/sync-operations/op%201"), Json{{"status", "rejected"}},
         QStringLiteral("Sincronização actualizada")},
        {"sync", Json{{"id", "op-2"}}, QStringLiteral("Actualizar sincronização"),
         [](RecordForm* form) {
             EXPECT_EQ(dropdown(form, QStringLiteral("status"))->currentData().toString(),
                       QStringLiteral("accepted"));
             // The typed error is trimmed before it is sent.
             type(form, QStringLiteral("error"), QStringLiteral("  hash divergente "));
         },
         "PATCH", QStringLiteral("/sync-operations/op-2"),
         Json{{"status", "accepted"}, {"error", "hash divergente"}},
         QStringLiteral("Sincronização actualizada")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // Requests are cleared for each case, so the single-request check in sentThenOutcome
        // covers this case alone.
        road.backend.clearRequests();
        kind = QString::fromUtf8(c.kind);
        const int reads = listReads();
        QCoro::Task<> running = actions->rowAction(c.row);
        RecordForm* form = recordForm(window(), c.form);
        ASSERT_NE(form, nullptr);
        c.fill(form);
        submit(form);
        EXPECT_EQ(sentThenOutcome(reads, c.method, c.path, {c.title, kConfirmed}), c.body);
        finish(std::move(running));
    }
}

TEST_F(AdminActionsTest, ADecidedAlertIsNotUpdated) {
    // An alert with any of these statuses opens no form and sends nothing.
    for (const char* status : {"resolved", "dismissed", "archived"}) {
        SCOPED_TRACE(status);
        runSync(actions->rowAction(Json{{"id", "al-1"}, {"status", status}}));
        EXPECT_TRUE(window()->findChildren<RecordForm*>().isEmpty());
    }
    EXPECT_EQ(writes(), 0);
}

TEST_F(AdminActionsTest, AFailedWriteKeepsTheFormOpenAndSaysWhy) {
    kind = QStringLiteral("aml");
    // The back end answers 422 with its own message, and that message must appear in the failure
    // dialog.
    road.backend.answer("PATCH", QStringLiteral("/aml-alerts/al-1"),
                        ScriptedReply::json(Json{{"message", "Alerta bloqueado."}}, 422));
    QCoro::Task<> running = actions->rowAction(Json{{"id", "al-1"}});
    RecordForm* form = recordForm(window(), QStringLiteral("Actualizar alerta AML"));
    ASSERT_NE(form, nullptr);
    submit(form);
    const Outcome shown = outcome(window());
    EXPECT_EQ(shown.title, kNotDone);
    EXPECT_TRUE(shown.message.contains(QStringLiteral("Alerta bloqueado.")))
        << shown.message.toStdString();
    // The form stays open after the failure, so the test cancels it to end the action.
    click(form, QStringLiteral("record-form-cancel"));
    finish(std::move(running));
    // The failed write was sent once and not repeated.
    EXPECT_EQ(road.backend.count("PATCH", QStringLiteral("/aml-alerts/al-1")), 1);
}

// A row whose id is dots would reach the collection once the dot segment is dropped on the way
// out: the write is refused with a reason and nothing is sent.
TEST_F(AdminActionsTest, ARowIdOfDotsIsRefusedAndSendsNothing) {
    const std::pair<const char*, QString> rows[] = {
        {"aml", QStringLiteral("Actualizar alerta AML")},
        {"sync", QStringLiteral("Actualizar sincronização")},
    };
    for (const auto& [rowKind, title] : rows) {
        // Each of "." and ".." is refused when the form is submitted, with the invalid-identifier
        // message.
        for (const char* id : {".", ".."}) {
            SCOPED_TRACE(std::string(rowKind) + ' ' + id);
            kind = QString::fromUtf8(rowKind);
            QCoro::Task<> running = actions->rowAction(Json{{"id", id}});
            QPointer<RecordForm> form = recordForm(window(), title);
            ASSERT_NE(form, nullptr);
            submit(form);
            const Outcome shown = outcome(window());
            EXPECT_EQ(shown.title, kNotDone);
            EXPECT_TRUE(shown.message.contains(invalidIdentifierMessage()))
                << shown.message.toStdString();
            // The form is held by a QPointer, so a form that closed as after a success would show
            // here as null.
            ASSERT_TRUE(form) << "the form closed as after a write";
            click(form, QStringLiteral("record-form-cancel"));
            finish(std::move(running));
        }
    }
    const QStringList buttons{QStringLiteral("Cancelar"), QStringLiteral("Remover utilizador")};
    kind = QStringLiteral("users");
    // Removing a user whose id is a dot still asks first. The refusal comes after the confirm
    // button, index 1, is pressed.
    QCoro::Task<> running = actions->removeUser(Json{{"id", "."}, {"name", "Ana"}});
    answerAlert(window(), QStringLiteral("Remover utilizador?"),
                QStringLiteral("A conta de Ana será eliminada definitivamente, incluindo o acesso "
                               "ao Tolvenar. Esta acção não está disponível para gestores."),
                buttons, 1);
    EXPECT_EQ(outcome(window()).message, invalidIdentifierMessage());
    finish(std::move(running));
    // None of the refused ids above sent a write.
    EXPECT_EQ(writes(), 0);
}

// A key outside the five opens the journal, which has no write behind its row action: it shows
// the record's details.
TEST_F(AdminActionsTest, TheRowActionOfAnotherKindShowsTheDetails) {
    // "archive" is not one of the five writable kinds, so its row action only shows the record.
    kind = QStringLiteral("archive");
    QCoro::Task<> running = actions->rowAction(Json{{"reference", "J-1"}, {"name", "Lote"}});
    auto* dialog = waitForVisible<PremiumDialog>(window());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("admin-details"));
    click(dialog, QStringLiteral("admin-details-done"));
    finish(std::move(running));
    EXPECT_EQ(writes(), 0);
}

// The flag is taken on submit: a shell write started while the form was open refuses the
// submit over the form and keeps its own flag.
TEST_F(AdminActionsTest, ASubmitWhileTheShellWritesIsRefusedOverTheForm) {
    QCoro::Task<> running = actions->rowAction(Json{{"id", "al-1"}});
    RecordForm* form = recordForm(window(), QStringLiteral("Actualizar alerta AML"));
    ASSERT_NE(form, nullptr);
    // The shell becomes busy after the form opened, so the refusal happens at submit and not at
    // start.
    host->setBusy(true);
    submit(form);
    EXPECT_EQ(outcome(window()),
              (Outcome{kNotDone, QStringLiteral("Aguarde que a operação em curso termine.")}));
    click(form, QStringLiteral("record-form-cancel"));
    runSync(std::move(running));
    // The shell keeps the flag it set itself; the actions' own flag was never taken.
    EXPECT_TRUE(host->busy());
    EXPECT_FALSE(actions->busy());
    EXPECT_EQ(writes(), 0);
}

TEST_F(AdminActionsTest, BackupNowAndTheJournalsInformation) {
    kind = QStringLiteral("backup");
    const int reads = listReads();
    QCoro::Task<> running = actions->create();
    // Backing up now sends an empty object as its body.
    EXPECT_EQ(sentThenOutcome(reads, "POST", QStringLiteral("/backups"),
                              {QStringLiteral("Cópia de segurança criada"), kConfirmed}),
              Json::object());
    finish(std::move(running));

    road.backend.clearRequests();
    // The accounting kind's create shows an information outcome and sends no request.
    kind = QStringLiteral("accounting");
    running = actions->create();
    EXPECT_EQ(outcome(window()),
              (Outcome{QStringLiteral("Contabilidade"),
                       QStringLiteral("Os lançamentos contabilísticos são gerados automaticamente "
                                      "pelas operações financeiras.")}));
    finish(std::move(running));
    EXPECT_TRUE(road.backend.requests().isEmpty());
}

TEST_F(AdminActionsTest, RemovingAUserAsksFirstAndEncodesItsId) {
    kind = QStringLiteral("users");
    // An id with a space, a slash and "ç" is encoded into "u%201%2F%C3%A7", with "ç" as its two
    // UTF-8 bytes.
    const Json row{{"id", "u 1/ç"}, {"name", "Ana Mussa"}, {"role", "operator"}};
    const QString message = QStringLiteral(
        "A conta de Ana Mussa será eliminada definitivamente, incluindo o acesso ao Tolvenar. Esta "
        "acção não está disponível para gestores.");
    const QStringList buttons{QStringLiteral("Cancelar"), QStringLiteral("Remover utilizador")};

    QCoro::Task<> running = actions->removeUser(row);
    // Index 0 is "Cancelar": nothing is sent.
    answerAlert(window(), QStringLiteral("Remover utilizador?"), message, buttons, 0);
    finish(std::move(running));
    EXPECT_EQ(writes(), 0);

    const int reads = listReads();
    running = actions->removeUser(row);
    answerAlert(window(), QStringLiteral("Remover utilizador?"), message, buttons, 1);
    EXPECT_EQ(sentThenOutcome(reads, "DELETE", QStringLiteral("/users/u%201%2F%C3%A7"),
                              {QStringLiteral("Utilizador removido"), kConfirmed}),
              Json::object());
    finish(std::move(running));

    // Without a name the account is "este utilizador"; a manager is never removed.
    running = actions->removeUser(Json{{"id", "u-3"}});
    answerAlert(
        window(), QStringLiteral("Remover utilizador?"),
        QString(message).replace(QStringLiteral("Ana Mussa"), QStringLiteral("este utilizador")),
        buttons, 0);
    finish(std::move(running));
    // No alert is answered here: a manager's removal returns without asking or sending, so the
    // write count stays at the one delete.
    runSync(actions->removeUser(Json{{"id", "u-4"}, {"name", "Gestora"}, {"role", "manager"}}));
    EXPECT_EQ(writes(), 1);
}

// The invitation: sent, the list read again, the messaging link opened when it is an https
// address, and the invitation dialog.
class InvitationTest : public AdminActionsTest {
protected:
    void SetUp() override {
        AdminActionsTest::SetUp();
        kind = QStringLiteral("users");
        // The scoped opener records every link the actions open, instead of passing it to the
        // system.
        opener = std::make_shared<FakeUrlOpener>();
        installed = std::make_unique<ScopedUrlOpener>(opener);
    }
    void TearDown() override {
        installed.reset();
        AdminActionsTest::TearDown();
    }

    // Fills and submits the invitation form; the back end answers `reply`.
    QCoro::Task<> invite(const Json& reply) {
        road.backend.answer("POST", QStringLiteral("/organizations/members/invite"),
                            ScriptedReply::json(reply, 201));
        QCoro::Task<> running = actions->create();
        RecordForm* form = recordForm(window(), QStringLiteral("Convidar utilizador"));
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only return from
        // functions returning void, and this one returns a task.
        EXPECT_NE(form, nullptr);
        if (form) {
            EXPECT_EQ(choices(form, QStringLiteral("role")), invitationRoleOptions());
            type(form, QStringLiteral("name"), QStringLiteral("Ana Mussa"));
            type(form, QStringLiteral("email"), QStringLiteral("ana@tolvenar.test"));
            type(form, QStringLiteral("phone"), QStringLiteral("84 123 4567"));
            choose(form, QStringLiteral("role"), QStringLiteral("guarantor"));
            submit(form);
        }
        // The task is returned still running, waiting on the dialog that follows the reply.
        return running;
    }

    std::shared_ptr<FakeUrlOpener> opener;
    std::unique_ptr<ScopedUrlOpener> installed;
};

TEST_F(InvitationTest, TheMessagingLinkOpensAndTheAccessLinkIsCopied) {
    const int reads = listReads();
    QCoro::Task<> running =
        invite(Json{{"invitationUrl", "https://app.tolvenar.test/convite?t=1"},
                    {"whatsappUrl", "  https://wa.me/258841234567?text=Convite  "}});
    PremiumDialog* dialog = waitForVisible<PremiumDialog>(window());
    ASSERT_NE(dialog, nullptr);
    // The list was read again before the invitation dialog appeared.
    EXPECT_GT(listReads(), reads);
    const QList<RecordedRequest> sent =
        road.backend.requestsTo("POST", QStringLiteral("/organizations/members/invite"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(), (Json{{"name", "Ana Mussa"},
                                    {"email", "ana@tolvenar.test"},
                                    {"phone", "84 123 4567"},
                                    {"role", "guarantor"}}));
    ASSERT_EQ(opener->opened.size(), 1);
    // The messaging link is trimmed before it is opened.
    EXPECT_EQ(opener->opened[0], QUrl(QStringLiteral("https://wa.me/258841234567?text=Convite")));
    EXPECT_EQ(labelText(dialog, QStringLiteral("premium-dialog-title")),
              QStringLiteral("Convite criado"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("premium-dialog-subtitle")),
              QStringLiteral("O WhatsApp foi aberto com a mensagem do convite."));
    EXPECT_EQ(labelText(dialog, QStringLiteral("invitation-text")),
              QStringLiteral("O utilizador poderá abrir o link recebido e concluir a criação do "
                             "acesso ao Tolvenar."));
    // The actions stay busy while the invitation dialog is open.
    EXPECT_TRUE(actions->busy());

    // The clipboard is cleared first, so the text found afterwards can only have come from the
    // copy button.
    QGuiApplication::clipboard()->clear();
    click(dialog, QStringLiteral("invitation-copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("https://app.tolvenar.test/convite?t=1"));
    ASSERT_NE(SnackBar::current(), nullptr);
    EXPECT_EQ(SnackBar::current()->message(), QStringLiteral("Link copiado."));
    click(dialog, QStringLiteral("invitation-open"));
    // The open button opens the same messaging link a second time.
    EXPECT_EQ(opener->opened.size(), 2);
    click(dialog, QStringLiteral("invitation-close"));
    finish(std::move(running));
}

TEST_F(InvitationTest, ALinkThatIsNotHttpsIsShownNotOpened) {
    struct Case {
        const char* link;
        bool accepts;
    };
    // The links without https must not be opened even though the opener would accept them. The
    // https link is opened, but the opener refuses it, which gives the manual subtitle.
    for (const Case& c : {Case{"file:///etc/passwd", true}, Case{"whatsapp://send?phone=1", true},
                          Case{"https://wa.me/1", false}}) {
        SCOPED_TRACE(c.link);
        opener->opened.clear();
        opener->accepts = c.accepts;
        QCoro::Task<> running =
            invite(Json{{"invitationUrl", "https://app.tolvenar.test/c"}, {"whatsappUrl", c.link}});
        PremiumDialog* dialog = waitForVisible<PremiumDialog>(window());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(labelText(dialog, QStringLiteral("premium-dialog-subtitle")),
                  QStringLiteral("Abra o WhatsApp ou copie o link para enviar manualmente."));
        // Whether the link is https decides whether it was opened, whether the open button is
        // enabled, and whether the link is shown as text.
        const bool https = QUrl(QString::fromUtf8(c.link)).scheme() == QLatin1String("https");
        EXPECT_EQ(opener->opened.size(), https ? 1 : 0);
        auto* open = dialog->findChild<QPushButton*>(QStringLiteral("invitation-open"));
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->isEnabled(), https);
        if (!https) {
            EXPECT_EQ(labelText(dialog, QStringLiteral("invitation-messaging-link")),
                      QString::fromUtf8(c.link));
        }
        click(dialog, QStringLiteral("invitation-close"));
        finish(std::move(running));
    }
}

TEST_F(InvitationTest, AReplyWithoutUsableLinksFailsAfterTheListWasReadAgain) {
    // An empty invitation link, a missing messaging link, and a messaging link without a scheme.
    const Json replies[] = {
        Json{{"invitationUrl", ""}, {"whatsappUrl", "https://wa.me/1"}},
        Json{{"invitationUrl", "https://app.tolvenar.test/c"}},
        Json{{"invitationUrl", "https://app.tolvenar.test/c"}, {"whatsappUrl", "wa.me/1"}},
    };
    for (const Json& reply : replies) {
        SCOPED_TRACE(reply.dump());
        road.backend.clearRequests();
        QCoro::Task<> running = invite(reply);
        ASSERT_NE(waitForVisible<ResultDialog>(window()), nullptr);
        // After clearRequests, exactly one list read shows the list was reloaded before the
        // failure was reported.
        EXPECT_EQ(listReads(), 1);
        EXPECT_EQ(outcome(window()),
                  (Outcome{kNotDone, QStringLiteral("O servidor não devolveu um link válido para "
                                                    "o WhatsApp.")}));
        finish(std::move(running));
        // Nothing was opened for any of these replies.
        EXPECT_TRUE(opener->opened.isEmpty());
    }
}

TEST(InvitationLinks, BothLinksAreNeededAndTheMessagingLinkNeedsAScheme) {
    const auto links = invitationLinks(
        Json{{"invitationUrl", "https://a.test/c"}, {"whatsappUrl", " https://wa.me/1 "}});
    // Both links are trimmed; the messaging link is returned as a QUrl.
    ASSERT_TRUE(links.has_value());
    EXPECT_EQ(links->invitation, QStringLiteral("https://a.test/c"));
    EXPECT_EQ(links->messaging, QUrl(QStringLiteral("https://wa.me/1")));
    // A null invitation link or a blank messaging link gives no links at all.
    EXPECT_FALSE(invitationLinks(Json{{"invitationUrl", nullptr}, {"whatsappUrl", "https://x"}}));
    EXPECT_FALSE(invitationLinks(Json{{"invitationUrl", "x"}, {"whatsappUrl", "   "}}));
    EXPECT_TRUE(isOpenableMessagingLink(QUrl(QStringLiteral("https://wa.me/1"))));
    // Only https is openable. "https:x" has the scheme but no host part and is refused as well.
    for (const char* link :
         {"http://wa.me/1", "javascript:alert(1)", "whatsapp://send", "https:x"}) {
        EXPECT_FALSE(isOpenableMessagingLink(QUrl(QString::fromUtf8(link)))) << link;
    }
    // The reference is "AML", the date's digits, a dash, then the time as six digits: 23:00:09
    // gives 230009.
    EXPECT_EQ(amlAlertReference(QDateTime(QDate(2025, 12, 31), QTime(23, 0, 9))),
              QStringLiteral("AML20251231-230009"));
}

// The backup actions over the loopback back end, with the system's file dialogs answered by the
// test.
class BackupActionsTest : public AdminActionsTest {
protected:
    void SetUp() override {
        AdminActionsTest::SetUp();
        kind = QStringLiteral("backup");
        dialogs = std::make_shared<FakeFileDialogs>();
        installed = std::make_unique<ScopedFileDialogs>(dialogs);
    }
    void TearDown() override {
        installed.reset();
        AdminActionsTest::TearDown();
    }

    // The id "bk/1" is encoded as "bk%2F1" in every backup path. created_at, kind and row_count
    // feed the suggested file name and the dialogs' texts.
    const Json row{{"id", "bk/1"},
                   {"created_at", "2025-01-07T09:05:03Z"},
                   {"kind", "scheduled"},
                   {"row_count", 1200}};
    // Holds the files the tests write and save.
    QTemporaryDir folder;
    std::shared_ptr<FakeFileDialogs> dialogs;
    std::unique_ptr<ScopedFileDialogs> installed;
};

TEST_F(BackupActionsTest, AnImportedCopyIsUploadedThenRegisteredWithItsPath) {
    QTemporaryDir certificates;
    const std::optional<LoopbackCertificate> certificate = makeLoopbackCertificate(certificates);
    // Without a certificate there is no TLS storage server to upload to, so the test is skipped.
    if (!certificate) {
        GTEST_SKIP() << "no openssl";
    }
    const ScopedTrustedCertificate trusted(*certificate);
    LoopbackHttpServer storage;
    storage.useTls(certificate->serverSide());
    ASSERT_TRUE(storage.start());
    int storageStatus = 200;
    // The status is captured by reference, so changing it later changes what storage answers.
    storage.setHandler([&storageStatus](const RecordedRequest&) {
        return ScriptedReply::text("", storageStatus);
    });
    const QString file = folder.filePath(QStringLiteral("copia.tolbak"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The explicit length of 7 keeps the leading zero byte, which a C-string write would stop
        // at.
        out.write(QByteArray("\x00\xFF"
                             "copia",
                             7));
    }
    dialogs->openPath = file;
    // The upload address points at the loopback TLS storage server, and "path" is what the import
    // must register.
    road.backend.answer(
        "POST", QStringLiteral("/backups/upload-url"),
        ScriptedReply::json(Json{{"signedUrl", ss(storage.baseUrl() + "/bucket/c.tolbak?t=1")},
                                 {"path", "org-1/c.tolbak"}}));

    const int reads = listReads();
    QCoro::Task<> running = actions->importBackup();
    // After the file is uploaded, the import is registered with the returned path in its body.
    EXPECT_EQ(sentThenOutcome(reads, "POST", QStringLiteral("/backups/import"),
                              {QStringLiteral("Cópia importada"),
                               QStringLiteral("O ficheiro foi verificado e está disponível na "
                                              "lista para restauro.")}),
              (Json{{"path", "org-1/c.tolbak"}}));
    finish(std::move(running));
    EXPECT_EQ(dialogs->openFilters,
              (QList<QStringList>{{QStringLiteral("Cópias Tolvenar (*.tolbak)")}}));
    // Exactly one PUT reached storage, carrying the file's bytes unchanged.
    ASSERT_EQ(storage.requestCount(), 1);
    EXPECT_EQ(storage.requests()[0].method, "PUT");
    EXPECT_EQ(storage.requests()[0].body, QByteArray("\x00\xFF"
                                                     "copia",
                                                     7));

    // A refused upload ends the import: no registration follows.
    road.backend.clearRequests();
    // A 300 answer from storage counts as a refused upload, and its status appears in the message.
    storageStatus = 300;
    running = actions->importBackup();
    EXPECT_EQ(outcome(window()),
              (Outcome{kNotDone, QStringLiteral("Não foi possível enviar o ficheiro (300).")}));
    finish(std::move(running));
    // The second upload was attempted, but no import registration followed it.
    EXPECT_EQ(storage.requestCount(), 2);
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/backups/import")), 0);
}

TEST_F(BackupActionsTest, AnUploadAddressThatIsNotHttpsGetsNothing) {
    LoopbackHttpServer plain;
    ASSERT_TRUE(plain.start());
    plain.setHandler([](const RecordedRequest&) { return ScriptedReply::text("", 200); });
    const QString file = folder.filePath(QStringLiteral("c.tolbak"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("copia");
    }
    dialogs->openPath = file;
    road.backend.answer(
        "POST", QStringLiteral("/backups/upload-url"),
        ScriptedReply::json(Json{{"signedUrl", ss(plain.baseUrl() + "/c")}, {"path", "p"}}));
    QCoro::Task<> running = actions->importBackup();
    const Outcome shown = outcome(window());
    EXPECT_EQ(shown.title, kNotDone);
    // An upload address that is not https is refused before anything is sent, and the message
    // names https.
    EXPECT_TRUE(shown.message.contains(QStringLiteral("https"))) << shown.message.toStdString();
    finish(std::move(running));
    EXPECT_EQ(plain.requestCount(), 0);
    EXPECT_EQ(road.backend.count("POST", QStringLiteral("/backups/import")), 0);
}

TEST_F(BackupActionsTest, CancelledDialogsSendNothing) {
    // The import's file dialog.
    dialogs->openPath = std::nullopt;
    // The import's open dialog returns nothing, so nothing is sent.
    finish(actions->importBackup());
    // The download's save dialog, after the copy was read: no dialog, no reload.
    road.backend.answer("GET", QStringLiteral("/backups/bk%2F1/file"),
                        ScriptedReply::text("copia", 200, "application/octet-stream"));
    dialogs->savePath = std::nullopt;
    const int reads = listReads();
    finish(actions->downloadBackup(row));
    // The suggested file name comes from the row's creation date.
    EXPECT_EQ(dialogs->suggestedNames,
              QStringList{QStringLiteral("tolvenar-copia-2025-01-07.tolbak")});
    // A cancelled save does not reload the list.
    EXPECT_EQ(listReads(), reads);
    // The delete confirmation and the restore dialog.
    QCoro::Task<> running = actions->deleteBackup(row);
    // Index 0 cancels the delete. The text names the date, the kind as "Automática (diária)" and
    // the row count.
    answerAlert(window(), QStringLiteral("Apagar esta cópia?"),
                QStringLiteral("A cópia de %1 (Automática (diária), 1200 registos) será apagada do "
                               "armazenamento. Esta acção não pode ser desfeita. Se a descarregou "
                               "para este computador, esse ficheiro mantém-se.")
                    .arg(readableDate(Json("2025-01-07T09:05:03Z"), true)),
                {QStringLiteral("Cancelar"), QStringLiteral("Apagar cópia")}, 0);
    finish(std::move(running));
    running = actions->rowAction(row);
    auto* restore = waitForVisible<BackupRestoreDialog>(window());
    ASSERT_NE(restore, nullptr);
    click(restore, QStringLiteral("backup-restore-cancel"));
    finish(std::move(running));

    EXPECT_EQ(writes(), 0);
    // The open dialog was used once, by the import only.
    EXPECT_TRUE(dialogs->openCaptions.size() == 1);
}

TEST_F(BackupActionsTest, DownloadVerifyAndDeleteReport) {
    road.backend.answer("GET", QStringLiteral("/backups/bk%2F1/file"),
                        ScriptedReply::text(QByteArray("\x01\x02"
                                                       "copia",
                                                       7),
                                            200, "application/octet-stream"));
    road.backend.answer("POST", QStringLiteral("/backups/bk%2F1/verify"),
                        ScriptedReply::json(Json{{"rows", 1200}, {"tables", 18}}));
    const QString saved = folder.filePath(QStringLiteral("guardada.tolbak"));
    dialogs->savePath = saved;

    int reads = listReads();
    QCoro::Task<> running = actions->downloadBackup(row);
    ASSERT_NE(waitForVisible<ResultDialog>(window()), nullptr);
    // The downloaded copy reloads the list before its result is shown.
    EXPECT_GT(listReads(), reads);
    EXPECT_EQ(outcome(window()),
              (Outcome{QStringLiteral("Cópia descarregada"),
                       QStringLiteral("Guarde este ficheiro num local seguro (disco externo ou "
                                      "nuvem). Está cifrado e só pode ser aberto por este "
                                      "sistema.")}));
    finish(std::move(running));
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The saved file holds the received bytes unchanged; the explicit length keeps them all.
    EXPECT_EQ(written.readAll(), QByteArray("\x01\x02"
                                            "copia",
                                            7));

    reads = listReads();
    running = actions->verifyBackup(row);
    // The verify result text is built from the reply's row and table counts, 1200 and 18.
    EXPECT_EQ(sentThenOutcome(reads, "POST", QStringLiteral("/backups/bk%2F1/verify"),
                              {QStringLiteral("Cópia verificada"),
                               QStringLiteral("A cópia abre correctamente: 1200 registos em 18 "
                                              "tabelas.")}),
              Json::object());
    finish(std::move(running));

    reads = listReads();
    running = actions->deleteBackup(row);
    AppleAlertDialog* alert = waitForVisible<AppleAlertDialog>(window());
    ASSERT_NE(alert, nullptr);
    // The second alert action confirms the delete.
    click(alert, QStringLiteral("alert-action-1"));
    EXPECT_EQ(sentThenOutcome(reads, "DELETE", QStringLiteral("/backups/bk%2F1"),
                              {QStringLiteral("Cópia apagada"),
                               QStringLiteral("A cópia de segurança foi apagada.")}),
              Json::object());
    finish(std::move(running));

    // A failure says what failed; the flag is cleared all the same.
    road.backend.answer("POST", QStringLiteral("/backups/bk%2F1/verify"),
                        ScriptedReply::json(Json{{"message", "A cópia está corrompida."}}, 422));
    running = actions->verifyBackup(row);
    const Outcome failed = outcome(window());
    EXPECT_EQ(failed.title, kNotDone);
    // The failure shows the server's reason, and finish below checks that the flags were freed
    // anyway.
    EXPECT_TRUE(failed.message.contains(QStringLiteral("A cópia está corrompida.")))
        << failed.message.toStdString();
    finish(std::move(running));
}

TEST_F(BackupActionsTest, ARestoreIsSentOnlyAfterThePhrase) {
    const int reads = listReads();
    QCoro::Task<> running = actions->rowAction(row);
    auto* dialog = waitForVisible<BackupRestoreDialog>(window());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(labelText(dialog, QStringLiteral("backup-restore-title")),
              QStringLiteral("Restaurar esta cópia?"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("backup-restore-message")),
              QStringLiteral("Os dados actuais da instituição serão substituídos pelos da cópia de "
                             "%1 (1200 registos). Antes de restaurar, o sistema faz "
                             "automaticamente uma cópia do estado actual. Se algo falhar, nada é "
                             "alterado. O registo de auditoria é mantido.")
                  .arg(readableDate(Json("2025-01-07T09:05:03Z"), true)));
    EXPECT_EQ(labelText(dialog, QStringLiteral("backup-restore-field-label")),
              QStringLiteral("Escreva RESTAURAR para confirmar"));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("backup-restore-phrase"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("backup-restore-confirm"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(confirm, nullptr);
    // Confirm starts disabled and stays so for a lower-case phrase: the match is case-sensitive.
    EXPECT_FALSE(confirm->isEnabled());
    ASSERT_TRUE(clickToFocus(field));
    ASSERT_TRUE(typeText(field, QStringLiteral("restaurar")));
    EXPECT_FALSE(confirm->isEnabled());
    // Return does nothing until the phrase is right; it neither restores nor cancels.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Surrounding spaces are ignored, so the padded upper-case phrase enables confirm.
    ASSERT_TRUE(replaceText(field, QStringLiteral("  RESTAURAR ")));
    EXPECT_TRUE(confirm->isEnabled());
    EXPECT_EQ(writes(), 0);
    // Then Return in the field restores, as "Restaurar" does.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sentThenOutcome(reads, "POST", QStringLiteral("/backups/bk%2F1/restore"),
                              {QStringLiteral("Cópia restaurada"),
                               QStringLiteral("Os dados foram restaurados. Foi guardada uma cópia "
                                              "do estado anterior.")}),
              (Json{{"confirmation", "RESTAURAR"}}));
    finish(std::move(running));
}
