/*
 * Tests for LoanDocuments, which gets a loan's PDF documents, saves them to a path chosen in a
 * file dialog and reports the result in a dialog. The fixture starts a Road of scripted back-end
 * replies behind a repository, loads one active loan into a CreditStagesController and shows a
 * host screen. It also installs file dialogs that return a set path and record each suggested
 * name. Documents made by the back end come from /loans/{id}/documents/{kind}. The contract and
 * the debt confession are built through a DeviceLoanDocuments object, replaced here by one that
 * records its arguments. Each test reads the outcome dialog before running the pending task to its
 * end with runSync.
 */
#include "features/credit/presentation/loan_documents.h"

#include "data/api/cached_reads.h"
#include "data/api/road_support.h"
#include "features/credit/presentation/stage_actions.h"
#include "features/credit/presentation/stage_actions_support.h"
#include "support/fake_file_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace credit_dialogs;

namespace {

// Fixed identifiers that join the loan row to its client row through client_id.
const char* kLoan = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
const char* kClient = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// The one loan the back end lists. Its client name becomes the lower-case, underscore-joined end
// of each suggested file name.
Json loanRow() {
    return Json{{"id", kLoan},
                {"status", "active"},
                {"contract_number", "CT-9"},
                {"client_name", "Zita Cossa"},
                {"client_id", kClient},
                {"balance_cents", 1234567},
                {"payments_count", 1}};
}

// The client row the debt confession must receive whole, found through the loan's client_id.
Json clientRow() {
    return Json{{"id", kClient}, {"name", "Zita Cossa"}, {"phone", "841234567"}};
}

// The device documents of a later build: records what they were given.
class RecordingDeviceDocuments : public DeviceLoanDocuments {
public:
    // Records the repository and loan it was given and returns fixed bytes, so a test can check
    // the saved file is exactly this output.
    QCoro::Task<QByteArray> buildCreditContractPdf(Repository* repository,
                                                   QString loanId) override {
        contractRepository = repository;
        contractLoans.append(loanId);
        co_return QByteArray("%PDF contrato");
    }
    // Each call appends one entry to each of the three lists, so entries with the same index
    // belong to one call.
    QCoro::Task<QByteArray> debtConfession(Json client, QList<Json> installments,
                                           Json loan) override {
        clients.append(client);
        loans.append(loan);
        plans.append(installments);
        co_return QByteArray("%PDF confissao");
    }

    Repository* contractRepository = nullptr;
    QStringList contractLoans;
    QList<Json> clients;
    QList<Json> loans;
    QList<QList<Json>> plans;
};

class LoanDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cached reads are turned off so every read reaches the scripted back end. The setting is
        // global, so TearDown turns it off again.
        setHasCachedReads(false);
        road.timeout = kAnsweredDeadline;
        road.start();
        // List replies are wrapped in a data object.
        const auto rows = [](Json list) { return ScriptedReply::json(Json{{"data", list}}); };
        // Replies for the five lists the controller reads on load. Users, accounts and products
        // come back empty.
        road.backend.answer("GET", QStringLiteral("/loans"), rows(Json::array({loanRow()})));
        road.backend.answer("GET", QStringLiteral("/clients"), rows(Json::array({clientRow()})));
        road.backend.answer("GET", QStringLiteral("/users"), rows(Json::array()));
        road.backend.answer("GET", QStringLiteral("/payment-accounts"), rows(Json::array()));
        road.backend.answer("GET", QStringLiteral("/products"), rows(Json::array()));
        controller = std::make_unique<CreditStagesController>(*road.repository,
                                                              QStringLiteral("credit-status"));
        // Loading must produce exactly one case, the active loan, which loan() then returns.
        ASSERT_TRUE(runSync(controller->load()));
        ASSERT_EQ(controller->cases().size(), 1);
        // Held by a pointer so a test can destroy the screen while a task is still pending.
        screen = std::make_unique<QWidget>();
        ASSERT_TRUE(showExposed(screen.get(), QSize(1000, 760)));
        ASSERT_TRUE(folder.isValid());
        // Forgets the load's requests so the counts in the tests see only requests the test itself
        // caused.
        road.backend.clearRequests();
    }
    void TearDown() override {
        // Releases the controller's work before the fixture members are destroyed.
        controller->dispose();
        setHasCachedReads(false);
    }

    CreditCase loan() const { return controller->cases().first(); }
    // Builds a fresh LoanDocuments over the screen, the controller, the Road's repository and the
    // recording device documents.
    LoanDocuments documents() {
        return LoanDocuments(DialogContext(screen.get()), controller.get(), road.repository.get(),
                             device);
    }
    // Sets the path the next save dialog will return, and hands it back so the saved file can be
    // read.
    QString savePath(const QString& name) {
        dialogs->savePath = folder.filePath(name);
        return *dialogs->savePath;
    }
    // A file that cannot be opened reads as a marker that none of the expected PDF contents equal.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    QWidget* host() { return screen.get(); }

    Road road;
    std::unique_ptr<CreditStagesController> controller;
    std::unique_ptr<QWidget> screen;
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    // Installs the recording dialogs for the fixture's lifetime; it is declared after dialogs so
    // it is built from a pointer that already exists.
    ScopedFileDialogs scopedDialogs{dialogs};
    std::shared_ptr<RecordingDeviceDocuments> device = std::make_shared<RecordingDeviceDocuments>();
    QTemporaryDir folder;
};

} // namespace

TEST_F(LoanDocumentsTest, TheBackEndsDocumentsAreSavedFromTheMenuUnderTheirFileNames) {
    auto* actions = new StageActions(host(), *controller, *road.repository,
                                     QStringLiteral("operator"), {}, device);
    // Each back-end document kind with the label used in its outcome title and the file name the
    // dialog must suggest.
    const QList<std::tuple<QString, QString, QString>> kinds{
        {"disbursement-receipt", "Recibo de desembolso", "recibo_desembolso_zita_cossa.pdf"},
        {"repayment-receipt", "Recibo de reembolso", "recibo_reembolso_zita_cossa.pdf"},
        {"guarantee", "Contrato de garantia", "contrato_garantia_zita_cossa.pdf"},
        {"credit-statement", "Estado do crédito", "estado_credito_zita_cossa.pdf"},
    };
    for (const auto& [kind, label, fileName] : kinds) {
        const QString target =
            QStringLiteral("/loans/%1/documents/%2").arg(QLatin1String(kLoan), kind);
        // The reply's body names its kind, so each saved file can be matched to the request that
        // filled it.
        road.backend.answer(
            "GET", target,
            ScriptedReply::text("%PDF-1.4 " + kind.toUtf8(), 200, "application/pdf"));
        const QString path = savePath(kind + QStringLiteral(".pdf"));
        // Goes through StageActions::run, as the stage menu does, rather than calling
        // LoanDocuments directly.
        auto task = actions->run(kind, loan());
        // The success title is the kind's label followed by "guardado".
        EXPECT_EQ(outcome(host()),
                  (Outcome{label + QStringLiteral(" guardado"),
                           QStringLiteral("O documento de Zita Cossa foi guardado com sucesso.")}));
        runSync(std::move(task));
        EXPECT_EQ(dialogs->suggestedNames.last(), fileName);
        EXPECT_EQ(contents(path), "%PDF-1.4 " + kind.toUtf8());
        // Each document is fetched exactly once per save.
        EXPECT_EQ(road.backend.count("GET", target), 1);
    }
}

TEST_F(LoanDocumentsTest, ACancelledSaveShowsNothing) {
    road.backend.answer("GET",
                        QStringLiteral("/loans/%1/documents/guarantee").arg(QLatin1String(kLoan)),
                        ScriptedReply::text("%PDF garantia", 200, "application/pdf"));
    // With no path the save dialog counts as cancelled.
    dialogs->savePath.reset();
    runSync(documents().save(loan(), QStringLiteral("guarantee")));
    // The name is still suggested, so the dialog was opened before the cancel.
    EXPECT_EQ(dialogs->suggestedNames,
              QStringList{QStringLiteral("contrato_garantia_zita_cossa.pdf")});
    // Gives a late result dialog time to appear before checking that there is none.
    pumpEvents(20);
    EXPECT_TRUE(host()->findChildren<ResultDialog*>().isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(LoanDocumentsTest, FailuresAreReportedUnderTheDocumentsLabel) {
    road.backend.answer(
        "GET", QStringLiteral("/loans/%1/documents/credit-statement").arg(QLatin1String(kLoan)),
        ScriptedReply::json(Json{{"message", "Documento indisponível."}}, 404));
    savePath(QStringLiteral("estado.pdf"));
    auto task = documents().save(loan(), QStringLiteral("credit-statement"));
    // The data road's message for a document the back end refused.
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Estado do crédito não gerado"),
                       QStringLiteral("Não foi possível gerar o documento (404).")}));
    runSync(std::move(task));

    // A folder that cannot be written.
    dialogs->savePath = folder.filePath(QStringLiteral("missing/sub/contrato.pdf"));
    task = documents().save(loan(), QStringLiteral("contract"));
    const Outcome unsaved = outcome(host());
    EXPECT_EQ(unsaved.title, QStringLiteral("Contrato de crédito não gerado"));
    // The failure message names the file that could not be written.
    EXPECT_TRUE(unsaved.message.contains(QStringLiteral("contrato.pdf")))
        << unsaved.message.toStdString();
    runSync(std::move(task));
    EXPECT_TRUE(
        dialogs->suggestedNames.contains(QStringLiteral("contrato_credito_zita_cossa.pdf")));
}

TEST_F(LoanDocumentsTest, TheDeviceDocumentsOfThisBuildSayTheyAreNotProducedYet) {
    // Built without device documents, so contracts and debt confessions are reported as not yet
    // produced.
    LoanDocuments pending(DialogContext(host()), controller.get(), road.repository.get());
    savePath(QStringLiteral("x.pdf"));
    auto task = pending.save(loan(), QStringLiteral("contract"));
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Contrato de crédito não gerado"),
                       QStringLiteral("O contrato de crédito ainda não é produzido nesta versão da "
                                      "aplicação.")}));
    runSync(std::move(task));

    // The instalments reply is scripted so the debt confession's path finds an answer if it asks.
    road.backend.answer("GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoan)),
                        ScriptedReply::json(Json::array()));
    task = pending.saveDebtConfession(loan());
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Confissão de dívida não gerada"),
                       QStringLiteral("A confissão de dívida ainda não é produzida nesta versão da "
                                      "aplicação.")}));
    runSync(std::move(task));
    // Neither document opens a save dialog.
    EXPECT_TRUE(dialogs->suggestedNames.isEmpty());
    // The contract is not asked of the back end instead.
    EXPECT_EQ(road.backend.count(
                  "GET", QStringLiteral("/loans/%1/documents/contract").arg(QLatin1String(kLoan))),
              0);
}

TEST_F(LoanDocumentsTest, TheContractIsBuiltOnTheDeviceOverTheScreensRepository) {
    const QString path = savePath(QStringLiteral("contrato.pdf"));
    auto task = documents().save(loan(), QStringLiteral("contract"));
    EXPECT_EQ(outcome(host()).title, QStringLiteral("Contrato de crédito guardado"));
    runSync(std::move(task));
    EXPECT_EQ(device->contractLoans, QStringList{QLatin1String(kLoan)});
    // The contract is built over the same repository the screen uses.
    EXPECT_EQ(device->contractRepository, road.repository.get());
    EXPECT_EQ(contents(path), QByteArray("%PDF contrato"));
}

TEST_F(LoanDocumentsTest, TheDebtConfessionReadsTheInstalmentsAndTheModulesRows) {
    // The plan holds a bare string between two instalment objects.
    const Json plan =
        Json::array({{{"number", 1}, {"due_date", "2025-01-31"}, {"principal_cents", 1000}},
                     "not a row",
                     {{"number", 2}, {"due_date", "2025-02-28"}, {"principal_cents", 1000}}});
    road.backend.answer("GET", QStringLiteral("/loans/%1/installments").arg(QLatin1String(kLoan)),
                        ScriptedReply::json(plan));
    const QString path = savePath(QStringLiteral("confissao.pdf"));
    auto task = documents().saveDebtConfession(loan());
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Confissão de dívida guardada"),
                       QStringLiteral("O documento de Zita Cossa foi guardado com sucesso.")}));
    runSync(std::move(task));
    EXPECT_EQ(dialogs->suggestedNames.last(), QStringLiteral("confissao_divida_zita_cossa.pdf"));
    EXPECT_EQ(contents(path), QByteArray("%PDF confissao"));
    ASSERT_EQ(device->plans.size(), 1);
    // Only the two objects reach the device, in their order, and the string is dropped.
    EXPECT_EQ(device->plans[0], (QList<Json>{plan[0], plan[2]}));
    // The client and loan passed on are the full rows the lists gave for this loan.
    EXPECT_EQ(device->clients[0], clientRow());
    EXPECT_EQ(device->loans[0]["contract_number"], "CT-9");

    // A loan the module does not list: only what the case itself says.
    CreditCase stranger = loan();
    // An id that the loans list does not contain.
    stranger.id = QStringLiteral("00000000-0000-4000-8000-000000000099");
    stranger.client = QStringLiteral("Rui Mabota");
    road.backend.answer("GET", QStringLiteral("/loans/%1/installments").arg(stranger.id),
                        ScriptedReply::json(Json::array()));
    // debtConfessionPdf returns the built bytes directly, without going through a save.
    const QByteArray bytes = runSync(documents().debtConfessionPdf(stranger));
    EXPECT_EQ(bytes, QByteArray("%PDF confissao"));
    // For a loan not in the lists, the device receives a loan of just the id and a client of just
    // the case's client name.
    EXPECT_EQ(device->loans.last(), (Json{{"id", ss(stranger.id)}}));
    EXPECT_EQ(device->clients.last(), (Json{{"name", "Rui Mabota"}}));
    EXPECT_TRUE(device->plans.last().isEmpty());
}

TEST_F(LoanDocumentsTest, GenerateReportNeedsOneCase) {
    CreditCase other = loan();
    other.id = QStringLiteral("00000000-0000-4000-8000-000000000098");
    other.client = QStringLiteral("Rui Mabota");
    // Two cases with none selected: the person is asked to choose one and nothing is saved.
    auto task = documents().generateCreditReport({loan(), other});
    EXPECT_EQ(outcome(host()),
              (Outcome{QStringLiteral("Seleccione um crédito"),
                       QStringLiteral("Abra o crédito pretendido ou use o botão de relatório na "
                                      "linha do cliente.")}));
    runSync(std::move(task));
    EXPECT_TRUE(dialogs->suggestedNames.isEmpty());

    road.backend.answer(
        "GET", QStringLiteral("/loans/%1/documents/credit-statement").arg(QLatin1String(kLoan)),
        ScriptedReply::text("%PDF estado", 200, "application/pdf"));
    const QString path = savePath(QStringLiteral("relatorio.pdf"));
    // With a single case, the report is the credit-statement document fetched from the back end.
    task = documents().generateCreditReport({loan()});
    EXPECT_EQ(outcome(host()).title, QStringLiteral("Relatório de crédito guardado"));
    runSync(std::move(task));
    EXPECT_EQ(dialogs->suggestedNames.last(), QStringLiteral("relatorio_credito_zita_cossa.pdf"));
    EXPECT_EQ(contents(path), QByteArray("%PDF estado"));

    // The selected case among several visible.
    controller->select(loan());
    task = documents().generateCreditReport({other, loan()});
    EXPECT_EQ(outcome(host()).title, QStringLiteral("Relatório de crédito guardado"));
    runSync(std::move(task));
    // The count of 2 covers the single-case report and this one, both for the selected loan.
    EXPECT_EQ(road.backend.count(
                  "GET",
                  QStringLiteral("/loans/%1/documents/credit-statement").arg(QLatin1String(kLoan))),
              2);
}

TEST_F(LoanDocumentsTest, NothingIsSavedOrShownOnceTheScreenHasGone) {
    road.backend.answer("GET",
                        QStringLiteral("/loans/%1/documents/guarantee").arg(QLatin1String(kLoan)),
                        ScriptedReply::text("%PDF garantia", 200, "application/pdf"));
    savePath(QStringLiteral("g.pdf"));
    auto task = documents().save(loan(), QStringLiteral("guarantee"));
    // The screen is destroyed while the task is pending.
    screen.reset();
    runSync(std::move(task));
    // Afterwards no dialog was asked for and no file was written.
    EXPECT_TRUE(dialogs->suggestedNames.isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}
