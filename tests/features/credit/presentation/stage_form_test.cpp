/*
 * Drives the credit stage forms (financial analysis, approval, authorisation, disbursement, status
 * and restructuring) through real keyboard, mouse and wheel input against a FakeRepository that
 * answers reads with canned JSON and records the calls made to it. Most tests load a
 * CreditStagesController for one stage key with module(), open the form as a coroutine task with
 * open(), fill it in, read the ResultDialog with outcome(), and then await the task with runSync
 * before comparing sent() with the exact requests expected. SetUp pins the clock and registers the
 * default replies; a test re-registers a path before module() to change what the next load reads.
 * sent() drains the recorded calls, so each comparison covers only what happened since the
 * previous one.
 */
#include "theme/app_theme.h"
#include "data/api/cached_reads.h"
#include "core/domain/clock.h"
#include "kit/app_dropdown.h"
#include "kit/result_dialog.h"
#include "features/credit/domain/restructuring_plan.h"
#include "features/credit/presentation/guarantee_list_editor.h"
#include "features/credit/presentation/record_selectors.h"
#include "features/credit/presentation/stage_form.h"
#include "features/credit/presentation/stage_terms_card.h"
#include "support/fake_repository.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/wheel.h"
#include "support/widget_waits.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

// The stage forms driven as a user does (typing through the focused widget, picking in the
// pickers, choosing with the keyboard), over a recording repository: what each confirmed form
// writes, exactly, and what a refused one shows without writing.
namespace {

// Fixed identifiers shared by the canned replies and by the expected paths and bodies; they are
// compared verbatim, so they matter only in matching each other.
constexpr const char* kRequestA = "5b2a7c1e-3d4f-4a6b-8c9d-0e1f2a3b4c5d";
constexpr const char* kRequestB = "6c3b8d2f-4e5a-4b7c-9d0e-1f2a3b4c5d6e";
constexpr const char* kRequestC = "7d4c9e3a-5f6b-4c8d-8e1f-2a3b4c5d6e7f";
constexpr const char* kFormLoan = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
constexpr const char* kFormClient = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
constexpr const char* kLoanClient = "8d0f7780-8536-41ef-855c-f18ad2fa1bf8";
constexpr const char* kFormAccount = "1d2c3b4a-5f6e-4d7c-8b9a-0f1e2d3c4b5a";
constexpr const char* kAuthorizer = "6e5d4c3b-2a1f-4e0d-9c8b-7a6f5e4d3c2b";

// Builds one /requests row; every row names kFormClient as its client, so whichever request is
// picked, the analysis reads the Ana Mucavele profile.
Json requestRow(const char* id, const char* code, const char* client, const char* stage,
                qint64 amountCents, qint64 version) {
    return Json{{"id", id},
                {"code", code},
                {"client_name", client},
                {"client_id", kFormClient},
                {"stage", stage},
                {"amount_cents", amountCents},
                {"months", 12},
                {"version", version}};
}

// The conditions the back end computes for a request.
Json termsOf(const char* client) {
    // Only the client name varies between requests, which lets a test tell from the card's
    // "Cliente" row whose terms it shows; rateBps 250 with ratePeriod monthly is expected to
    // appear as "2,50% ao mês", and kycState verified as "Verificada".
    return Json{{"clientName", client},
                {"clientCode", "CL-1"},
                {"productName", "Crédito PME"},
                {"amountCents", 5000000},
                {"term", 12},
                {"termUnit", "months"},
                {"rateBps", 250},
                {"ratePeriod", "monthly"},
                {"interestCents", 780000},
                {"totalCents", 5780000},
                {"installmentCount", 12},
                {"firstInstallmentCents", 481667},
                {"firstDueDate", "2025-02-21"},
                {"kycState", "verified"},
                {"clientRisk", Json{{"label", "Bom"}, {"score", 80}, {"riskClass", "good"}}}};
}

// Used both to register each request's terms reply and to check which terms read the repository is
// holding.
QString termsPath(const char* id) {
    return QStringLiteral("/requests/%1/terms").arg(q(id));
}

// Paid principal 100.000 and interest 6.000; outstanding principal 200.000 and unpaid interest
// 12.000 cents.
const Json kInstalments = Json::parse(R"([
    {"number": 1, "due_date": "2024-12-21", "principal_cents": 100000, "interest_cents": 6000,
     "paid_cents": 106000},
    {"number": 2, "due_date": "2025-01-21", "principal_cents": 100000, "interest_cents": 6000,
     "paid_cents": 0},
    {"number": 3, "due_date": "2025-02-21", "principal_cents": 100000, "interest_cents": 6000,
     "paid_cents": 0}])");

// A request as the repository recorded it.
Json call(const QString& method, const QString& path, Json body) {
    // Gives the expected requests the same shape that sent() builds from the recorded calls, so
    // whole arrays compare as one JSON value.
    return Json{{"method", ss(method)}, {"path", ss(path)}, {"body", std::move(body)}};
}

// Fixture that owns the host widget every dialog opens under, the recording repository and the
// current stage controller.
class StageFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pinned to 2025-01-21 10:30, the date the hardship schedule's first row carries and the
        // due date of the second canned instalment.
        Clock::pin(QDateTime(QDate(2025, 1, 21), QTime(10, 30)));
        setHasCachedReads(false);
        // Two requests in the analysis stage; their version fields (4 and 2) come back as
        // "version" in the bodies written for them.
        repository.reply(
            QStringLiteral("/requests"),
            Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "analysis", 5000000, 4),
                         requestRow(kRequestB, "CR-77", "Bento Sitoe", "analysis", 2500000, 2)}));
        // The only loan by default; balance_cents 200000 is what the restructuring's read-only
        // capital shows as "2.000,00".
        repository.reply(QStringLiteral("/loans"), Json::array({{{"id", kFormLoan},
                                                                 {"contract_number", "CT-77"},
                                                                 {"client_name", "Zita Langa"},
                                                                 {"client_id", kLoanClient},
                                                                 {"status", "active"},
                                                                 {"balance_cents", 200000},
                                                                 {"months", 3},
                                                                 {"version", 9}}}));
        // Ana's income and expenses in cents appear as "45.000,00" and "12.500,50"; the second
        // client has no income or expenses at all.
        repository.reply(QStringLiteral("/clients"),
                         Json::array({{{"id", kFormClient},
                                       {"name", "Ana Mucavele"},
                                       {"monthly_income_cents", 4500000},
                                       {"monthly_expenses_cents", 1250050}},
                                      {{"id", kLoanClient}, {"name", "Zita Langa"}}}));
        // The second user has no id, which is what the authorisation refuses when that user is
        // picked.
        repository.reply(
            QStringLiteral("/users"),
            Json::array({{{"id", kAuthorizer}, {"name", "Rui Chissano"}, {"role", "manager"}},
                         {{"name", "Sem Registo"}, {"role", "analyst"}}}));
        // A single account, which the disbursement and top-up forms are expected to preselect and
        // send as accountId.
        repository.reply(
            QStringLiteral("/payment-accounts"),
            Json::array({{{"id", kFormAccount}, {"name", "Tesouraria"}, {"currency", "MZN"}}}));
        // The only product; the restructuring forms are expected to default their term to the
        // option keyed "90:6.00:months:3".
        repository.reply(QStringLiteral("/products"), Json::array({{{"name", "Crédito PME"},
                                                                    {"term_unit", "months"},
                                                                    {"max_months", 3},
                                                                    {"annual_rate_bps", 600},
                                                                    {"rate_period", "monthly"}}}));
        // Becomes the analysis's credit history text "Risco baixo (20/100)".
        repository.reply(QStringLiteral("/clients/%1/risk").arg(q(kFormClient)),
                         Json{{"label", "Risco baixo"}, {"score", 20}});
        repository.reply(termsPath(kRequestA), termsOf("Ana Mucavele"));
        repository.reply(termsPath(kRequestB), termsOf("Bento Sitoe"));
        repository.reply(termsPath(kRequestC), termsOf("Carla Nhantumbo"));
        // The three canned instalments that restructurings read before writing.
        repository.reply(QStringLiteral("/loans/%1/installments").arg(q(kFormLoan)), kInstalments);
        // The host must be shown and exposed, since the helpers wait for dialogs to become visible
        // under it.
        ASSERT_TRUE(showExposed(&host, QSize(1100, 900)));
    }
    // Disposes the last controller and releases the pinned clock so neither leaks into the next
    // test.
    void TearDown() override {
        if (controller) {
            controller->dispose();
        }
        Clock::reset();
    }

    // The module's controller, loaded.
    void module(const QString& stageKey) {
        if (controller) {
            controller->dispose();
        }
        controller = std::make_unique<CreditStagesController>(repository, stageKey);
        ASSERT_TRUE(runSync(controller->load()));
    }
    // The module's listed case with that code.
    CreditCase listed(const char* code) const {
        for (const CreditCase& creditCase : controller->cases()) {
            if (creditCase.code == q(code)) {
                return creditCase;
            }
        }
        ADD_FAILURE() << "no case " << code;
        return {};
    }
    // Returns the form's task without awaiting it, so the test can drive the dialog while the task
    // runs; with no case the form opens as from the header button, with no row chosen.
    QCoro::Task<> open(std::optional<CreditCase> creditCase = std::nullopt) {
        return openStageForm(DialogContext(&host), controller.get(), &repository,
                             controller->stageKey(), std::move(creditCase));
    }
    // Waits until a StageForm under the host is visible and returns it, or null when none shows
    // up.
    StageForm* form() { return waitForVisible<StageForm>(&host); }

    // A missing object records a failure naming it and still returns null, so a wrong object name
    // shows up as a failed expectation.
    template <typename W> static W* find(QWidget* dialog, const QString& name) {
        W* widget = dialog->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Form inputs are named "stage-field-<key>"; record pickers add "-input" to the key for their
    // box.
    static QLineEdit* line(QWidget* dialog, const char* key) {
        return find<QLineEdit>(dialog, QStringLiteral("stage-field-") + q(key));
    }
    static AppDropdownBox* dropDown(QWidget* dialog, const char* key) {
        return find<AppDropdownBox>(dialog, QStringLiteral("stage-field-") + q(key));
    }
    // The message under an input, or nothing while it is hidden.
    static QString error(QWidget* dialog, const char* key) {
        auto* label = find<QLabel>(dialog, QStringLiteral("stage-field-") + q(key) +
                                               QStringLiteral("-error"));
        return label && label->isVisibleTo(dialog) ? label->text() : QString();
    }
    static QString labelText(QWidget* dialog, const QString& name) {
        auto* label = find<QLabel>(dialog, name);
        return label ? label->text() : QString();
    }
    // Each input sits in a box named "stage-box-<key>"; the restructuring test reads which boxes
    // the chosen type leaves visible.
    static bool shown(QWidget* dialog, const char* key) {
        auto* box = find<QWidget>(dialog, QStringLiteral("stage-box-") + q(key));
        return box && box->isVisibleTo(dialog);
    }
    static void click(QWidget* dialog, const QString& name) {
        QTest::mouseClick(find<QPushButton>(dialog, name), Qt::LeftButton);
    }
    static void save(QWidget* dialog) { click(dialog, QStringLiteral("stage-form-save")); }
    // After a refusal the form takes input again.
    static bool reopened(QWidget* dialog) {
        return waitUntil([&] {
            return find<QPushButton>(dialog, QStringLiteral("stage-form-save"))->isEnabled();
        });
    }
    // Chooses an option with the keyboard, as a user does on a closed drop-down.
    static void choose(AppDropdownBox* box, const QString& key) {
        box->setFocus(Qt::TabFocusReason);
        const int target = box->findData(key);
        ASSERT_GE(target, 0) << key.toStdString();
        for (int step = 0; step < 20 && box->currentIndex() != target; ++step) {
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(box->currentIndex(), target);
    }
    // Opens a record picker by its box and clicks the row showing `text`.
    void pick(QWidget* dialog, const char* key, const QString& text) {
        QTest::mouseClick(line(dialog, (std::string(key) + "-input").c_str()), Qt::LeftButton);
        SelectorPicker* picker = waitForVisible<SelectorPicker>(&host);
        ASSERT_NE(picker, nullptr);
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("selector-list"));
        const QList<QListWidgetItem*> rows = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << text.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(rows.first()).center());
        ASSERT_TRUE(waitUntil([this] { return host.findChildren<SelectorPicker*>().isEmpty(); }));
        // The choice is taken (and its loads started) when the box shows it.
        ASSERT_TRUE(waitUntil(
            [&] { return line(dialog, (std::string(key) + "-input").c_str())->text() == text; }));
    }
    // Focus is taken by clicking, so the text arrives through the focused widget as a user's
    // typing would.
    static void type(QWidget* field, const QString& text) {
        ASSERT_TRUE(clickToFocus(field));
        ASSERT_TRUE(typeText(field, text));
    }
    // Waits for the outcome dialog, reads title and message, closes it.
    std::pair<QString, QString> outcome() {
        ResultDialog* dialog = waitForVisible<ResultDialog>(&host);
        if (dialog == nullptr) {
            return {};
        }
        const std::pair<QString, QString> shown{
            labelText(dialog, QStringLiteral("feedback-dialog-title")),
            labelText(dialog, QStringLiteral("feedback-dialog-message"))};
        click(dialog, QStringLiteral("feedback-dialog-close"));
        return shown;
    }
    // The writes since the last call, and for the restructuring the instalment read before them.
    Json sent() {
        Json list = Json::array();
        for (const auto& c : repository.calls) {
            if (c.method != QLatin1String("GET") ||
                c.path.endsWith(QLatin1String("/installments"))) {
                list.push_back(call(c.method, c.path, c.body));
            }
        }
        repository.calls.clear();
        return list;
    }
    // The conditions card's value for a label.
    static QString termValue(QWidget* dialog, const QString& label) {
        for (const auto& [name, value] :
             find<StageTermsSummary>(dialog, QStringLiteral("stage-terms-summary"))->pairs()) {
            if (name == label) {
                return value;
            }
        }
        return {};
    }

    // Parent of every form, picker and result dialog, and the widget the helpers search.
    QWidget host;
    FakeRepository repository;
    std::unique_ptr<CreditStagesController> controller;
};

} // namespace

// One request taken through four stages in turn, each write carrying the version of the row the
// module listed at that moment.
TEST_F(StageFormTest, TakesACaseThroughAnalysisApprovalAuthorisationAndDisbursement) {
    const QString id = q(kRequestA);

    // Financial analysis from the row of CR-7, with two verified guarantees.
    module(QStringLiteral("financial-analysis"));
    // Opened from CR-7's row, so the process box starts on that case.
    auto task = open(listed("CR-7"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(labelText(dialog, QStringLiteral("stage-form-title")),
              QStringLiteral("Nova análise"));
    EXPECT_EQ(line(dialog, "process-input")->text(), QStringLiteral("CR-7 · Ana Mucavele"));
    // The profile figures arrive after the form opens, so the test waits for income before reading
    // the other fields.
    ASSERT_TRUE(waitUntil([&] { return line(dialog, "income")->text() == q("45.000,00"); }));
    EXPECT_EQ(line(dialog, "expenses")->text(), QStringLiteral("12.500,50"));
    // No loan in /loans belongs to kFormClient, and the expected obligations are 0,00.
    EXPECT_EQ(line(dialog, "debt")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(line(dialog, "history")->text(), QStringLiteral("Risco baixo (20/100)"));
    EXPECT_TRUE(line(dialog, "income")->isReadOnly());
    EXPECT_EQ(labelText(dialog, QStringLiteral("stage-field-income-note")),
              QStringLiteral("Valores do cadastro de Ana Mucavele e dos seus créditos. Para "
                             "corrigir, edite o cliente."));
    ASSERT_TRUE(waitUntil([&] { return termValue(dialog, q("Produto")) == q("Crédito PME"); }));
    EXPECT_EQ(termValue(dialog, q("Taxa aplicada")), QStringLiteral("2,50% ao mês"));
    // The opinion starts on its placeholder, so no opinion is ever sent unless chosen.
    EXPECT_EQ(dropDown(dialog, "opinion")->currentText(), QStringLiteral("Seleccione o parecer"));

    auto* guarantees = find<GuaranteeListEditor>(dialog, QStringLiteral("stage-field-guarantees"));
    GuaranteeCard* first = guarantees->cards().at(0);
    // The first card starts on the type expected as "Imóvel" in the written items.
    type(first->description, q("Casa T3 na Matola"));
    // Typed digits are read as whole units: "3500000" becomes valueCents 350000000, shown as
    // 3.500.000,00.
    type(first->value, q("3500000"));
    type(first->registration, q("CR 4412"));
    QTest::mouseClick(guarantees->addButton(), Qt::LeftButton);
    ASSERT_EQ(guarantees->cards().size(), 2);
    GuaranteeCard* second = guarantees->cards().at(1);
    second->type->setFocus(Qt::TabFocusReason);
    // One Down from the first type reaches "Viatura".
    QTest::keyClick(second->type, Qt::Key_Down);
    EXPECT_EQ(second->type->currentText(), QStringLiteral("Viatura"));
    type(second->description, q("Toyota Hilux 2018"));
    // "1500" is expected as valueCents 150000.
    type(second->value, q("1500"));
    type(second->owner, q("Empresa X"));
    choose(dropDown(dialog, "opinion"), QStringLiteral("favourable"));
    type(find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-notes")),
         q("Rendimento estável."));
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Registo guardado"),
                                        QStringLiteral("Análise financeira confirmada pelo "
                                                       "servidor.")));
    // Waits up to 15 seconds for the form's task to finish before the recorded calls are read.
    runSync(std::move(task), 15s);
    // The screen reloaded its module before the success was shown.
    EXPECT_EQ(repository.getCount(QStringLiteral("/requests?limit=100&offset=0")), 2);
    // The structured guarantees; the same cards are also sent flattened into the "guarantees" text
    // below.
    const Json items = Json::array({Json{{"type", "Imóvel"},
                                         {"description", "Casa T3 na Matola"},
                                         {"valueCents", 350000000},
                                         {"registration", "CR 4412"}},
                                    Json{{"type", "Viatura"},
                                         {"description", "Toyota Hilux 2018"},
                                         {"valueCents", 150000},
                                         {"owner", "Empresa X"}}});
    // The only write: the figures in cents, the flattened guarantees (one line per card, "·"
    // before a registration, "de" before an owner), and version 4 from CR-7's row.
    EXPECT_EQ(sent(),
              Json::array({call("POST", QStringLiteral("/requests/%1/financial-analysis").arg(id),
                                Json{{"incomeCents", 4500000},
                                     {"expensesCents", 1250050},
                                     {"obligationsCents", 0},
                                     {"opinion", "favourable"},
                                     {"creditHistory", "Risco baixo (20/100)"},
                                     {"guarantees", "Imóvel: Casa T3 na Matola · CR 4412\n"
                                                    "Viatura: Toyota Hilux 2018 · de "
                                                    "Empresa X"},
                                     {"guaranteeItems", items},
                                     {"notes", "Rendimento estável."},
                                     {"version", 4}})}));

    // The committee approves with conditions, from the header's button.
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "committee", 5000000, 5)}));
    // Re-registering /requests before module() makes the approval stage list CR-7 in committee at
    // version 5.
    module(QStringLiteral("credit-approval"));
    // Opened from the header with no row; the process box still starts on CR-7, the only committee
    // case.
    task = open();
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(line(dialog, "process-input")->text(), QStringLiteral("CR-7 · Ana Mucavele"));
    ASSERT_TRUE(
        waitUntil([&] { return termValue(dialog, q("Identificação")) == q("Verificada"); }));
    // Index -1: no decision is preselected.
    EXPECT_EQ(dropDown(dialog, "decision")->currentIndex(), -1);
    choose(dropDown(dialog, "decision"), QStringLiteral("conditional"));
    type(find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-conditions")),
         q("Seguro obrigatório."));
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Registo guardado"),
                                        QStringLiteral("Aprovar crédito confirmada pelo "
                                                       "servidor.")));
    runSync(std::move(task), 15s);
    // A conditional approval is sent as stage "approved" with the conditions text as its reason.
    EXPECT_EQ(sent(), Json::array({call("PATCH", QStringLiteral("/requests/%1/stage").arg(id),
                                        Json{{"stage", "approved"},
                                             {"reason", "Seguro obrigatório."},
                                             {"version", 5}})}));

    // The authoriser chosen travels by identifier.
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "approved", 5000000, 6)}));
    // The /requests reply now lists CR-7 as approved at version 6.
    module(QStringLiteral("credit-authorization"));
    task = open(listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    // The authoriser box starts on Rui Chissano, the user listed with an id, and the decision
    // starts on "Autorizar".
    EXPECT_EQ(line(dialog, "authorizer-input")->text(), QStringLiteral("Rui Chissano · manager"));
    EXPECT_EQ(dropDown(dialog, "approval")->currentText(), QStringLiteral("Autorizar"));
    type(find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-notes")), q("Conforme acta 12."));
    save(dialog);
    EXPECT_EQ(outcome().first, QStringLiteral("Registo guardado"));
    runSync(std::move(task), 15s);
    // The authoriser goes out as its id, never its name.
    EXPECT_EQ(sent(),
              Json::array({call("POST", QStringLiteral("/requests/%1/authorization").arg(id),
                                Json{{"decision", "authorized"},
                                     {"notes", "Conforme acta 12."},
                                     {"authorizerId", kAuthorizer},
                                     {"version", 6}})}));

    // The treasurer disburses the approved amount from the one payment account.
    module(QStringLiteral("credit-disbursement"));
    task = open(listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(find<QLabel>(dialog, QStringLiteral("stage-field-contract-caption"))->text(),
              QStringLiteral("Cliente apto / processo"));
    // The amount is the request's amount_cents 5000000, read-only.
    EXPECT_EQ(line(dialog, "amount")->text(), QStringLiteral("50.000,00"));
    EXPECT_TRUE(line(dialog, "amount")->isReadOnly());
    EXPECT_EQ(dropDown(dialog, "account")->currentText(), QStringLiteral("Tesouraria · MZN"));
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Registo guardado"),
                                        QStringLiteral("Desembolso confirmada pelo servidor.")));
    runSync(std::move(task), 15s);
    // The disbursement body carries only the preselected account, with no version.
    EXPECT_EQ(sent(), Json::array({call("POST", QStringLiteral("/requests/%1/disburse").arg(id),
                                        Json{{"accountId", kFormAccount}})}));
}

// The form opened for one row writes to the process the user then picked, whose conditions it
// showed; and of two quick picks only the last one's conditions are shown.
TEST_F(StageFormTest, WritesToThePickedProcessAndShowsOnlyTheLastPicksConditions) {
    // Three committee requests whose codes share prefixes; CR-77 is written at its own version 3.
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "committee", 5000000, 5),
                     requestRow(kRequestB, "CR-77", "Bento Sitoe", "committee", 2500000, 3),
                     requestRow(kRequestC, "CR-8", "Carla Nhantumbo", "committee", 900000, 8)}));
    module(QStringLiteral("credit-approval"));
    // Held reads stay pending until released, which lets the test order the replies to the form's
    // terms reads.
    repository.holdReads(true);
    auto task = open(listed("CR-7"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    // CR-7 is not taken for CR-77, which begins with it.
    EXPECT_EQ(line(dialog, "process-input")->text(), QStringLiteral("CR-7 · Ana Mucavele"));
    // Opening from CR-7 starts one terms read, for CR-7.
    ASSERT_TRUE(waitUntil([&] { return repository.heldCount() == 1; }));
    EXPECT_EQ(repository.heldPath(0), termsPath(kRequestA));
    EXPECT_EQ(labelText(dialog, QStringLiteral("stage-terms-message")),
              QStringLiteral("A carregar as condições do processo…"));

    pick(dialog, "process", q("CR-77 · Bento Sitoe"));
    pick(dialog, "process", q("CR-8 · Carla Nhantumbo"));
    // Each pick starts its own terms read: CR-7, CR-77 and CR-8 are held in that order.
    ASSERT_EQ(repository.heldCount(), 3);
    EXPECT_EQ(repository.heldPath(2), termsPath(kRequestC));
    // The last pick answers first; the older replies arrive after it and change nothing.
    repository.release(2);
    ASSERT_TRUE(
        waitUntil([&] { return termValue(dialog, q("Cliente")) == q("Carla Nhantumbo · CL-1"); }));
    repository.releaseAll();
    pumpEvents(50);
    EXPECT_EQ(termValue(dialog, q("Cliente")), QStringLiteral("Carla Nhantumbo · CL-1"));
    // The form's own terms model also holds CR-8, not only the card's text.
    EXPECT_EQ(dialog->terms()->client(), QStringLiteral("Carla Nhantumbo"));
    // Reads must answer again before the next pick, or its terms would never arrive.
    repository.holdReads(false);

    pick(dialog, "process", q("CR-77 · Bento Sitoe"));
    ASSERT_TRUE(
        waitUntil([&] { return termValue(dialog, q("Cliente")) == q("Bento Sitoe · CL-1"); }));
    choose(dropDown(dialog, "decision"), QStringLiteral("rejected"));
    save(dialog);
    EXPECT_EQ(outcome().first, QStringLiteral("Registo guardado"));
    runSync(std::move(task), 15s);
    // The write goes to CR-77, the last pick, not CR-7 whose row opened the form; a rejection with
    // no conditions carries no reason.
    EXPECT_EQ(sent(),
              Json::array({call("PATCH", QStringLiteral("/requests/%1/stage").arg(q(kRequestB)),
                                Json{{"stage", "rejected"}, {"version", 3}})}));
}

// Amounts go through the shared money reader. Keys typed into an amount keep only its digits, so
// "-5" shows 5,00; a figure the back end put into a read-only amount ("-5,00" from a negative
// profile) is refused on saving with the reader's message, and nothing is sent.
TEST_F(StageFormTest, ANegativeOrGarbageAmountIsNeverSent) {
    // Negative expenses of -500 cents reach the read-only expenses input as "-5,00".
    repository.reply(QStringLiteral("/clients"), Json::array({{{"id", kFormClient},
                                                               {"name", "Ana Mucavele"},
                                                               {"monthly_income_cents", 4500000},
                                                               {"monthly_expenses_cents", -500}}}));
    module(QStringLiteral("financial-analysis"));
    auto task = open(listed("CR-7"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return line(dialog, "expenses")->text() == q("-5,00"); }));
    auto* guarantees = find<GuaranteeListEditor>(dialog, QStringLiteral("stage-field-guarantees"));
    GuaranteeCard* card = guarantees->cards().at(0);
    type(card->description, q("Casa T3 na Matola"));
    // Each pair replaces the card's value: "-5" keeps 5, "abc" keeps nothing (0,00), "1e9" keeps 1
    // and 9 (19,00); the card ends at 19,00.
    for (const auto& [typed, shown] :
         {std::pair{"-5", "5,00"}, std::pair{"abc", "0,00"}, std::pair{"1e9", "19,00"}}) {
        ASSERT_TRUE(replaceText(card->value, q(typed), q(shown))) << typed;
    }
    choose(dropDown(dialog, "opinion"), QStringLiteral("favourable"));
    save(dialog);
    // The card's own value passes; the refusal comes from the read-only expenses figure.
    EXPECT_EQ(card->valueError->text(), QString());
    EXPECT_EQ(outcome(),
              std::make_pair(QStringLiteral("Não foi possível guardar"),
                             QStringLiteral("Use um montante positivo com até duas casas "
                                            "decimais, por exemplo 1.000,00.")));
    // The refused form stays open with what was typed; the user gives up.
    ASSERT_TRUE(dialog->isVisible());
    auto* cancel = find<QPushButton>(dialog, QStringLiteral("stage-form-cancel"));
    // Cancel is disabled while the save runs, so it is clicked only once it is enabled again.
    ASSERT_TRUE(waitUntil([&] { return cancel->isEnabled(); }));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    // Nothing at all was written, neither on the refusal nor on cancelling.
    EXPECT_EQ(sent(), Json::array());
}

// Every input is checked together on confirming, each showing its own message, and nothing is
// written until they all pass.
TEST_F(StageFormTest, ConfirmingChecksEveryInputAndSendsNothingUntilAllPass) {
    // A client without income, and no guarantee or opinion filled in.
    repository.reply(QStringLiteral("/clients"),
                     Json::array({{{"id", kFormClient}, {"name", "Ana Mucavele"}}}));
    module(QStringLiteral("financial-analysis"));
    auto task = open(listed("CR-7"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    // A client without monthly_income_cents shows income as 0,00 and explains it in the note.
    ASSERT_TRUE(waitUntil([&] { return line(dialog, "income")->text() == q("0,00"); }));
    EXPECT_EQ(labelText(dialog, QStringLiteral("stage-field-income-note")),
              QStringLiteral("Ana Mucavele não tem rendimento mensal no cadastro. Actualize o "
                             "cliente antes da análise."));
    // A single space replaces the history text; after trimming it counts as empty and draws
    // "Preencha este campo.".
    ASSERT_TRUE(replaceText(line(dialog, "history"), QStringLiteral(" ")));
    type(find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-notes")), q("x"));
    // Nothing is checked while typing.
    EXPECT_EQ(error(dialog, "history"), QString());
    save(dialog);
    EXPECT_EQ(error(dialog, "income"),
              QStringLiteral("Registe o rendimento mensal no cadastro do cliente."));
    // Expenses absent from the profile draw no message.
    EXPECT_EQ(error(dialog, "expenses"), QString());
    EXPECT_EQ(error(dialog, "history"), QStringLiteral("Preencha este campo."));
    EXPECT_EQ(error(dialog, "opinion"), QStringLiteral("Seleccione uma opção."));
    EXPECT_EQ(error(dialog, "notes"), QString());
    GuaranteeCard* card =
        find<GuaranteeListEditor>(dialog, QStringLiteral("stage-field-guarantees"))->cards().at(0);
    // The untouched first guarantee card is required: description and value both refuse.
    EXPECT_EQ(card->descriptionError->text(), QStringLiteral("Descreva a garantia."));
    EXPECT_EQ(card->valueError->text(), QStringLiteral("Indique o valor."));
    EXPECT_TRUE(dialog->isVisible());

    // A profile that fails leaves the figures empty: the read-only ones then say why.
    repository.fail(QStringLiteral("/loans"), QStringLiteral("Sem ligação ao servidor."));
    // Picking CR-77 reloads the profile; CR-77 also names kFormClient.
    pick(dialog, "process", q("CR-77 · Bento Sitoe"));
    ASSERT_TRUE(waitUntil([&] {
        return labelText(dialog, QStringLiteral("stage-field-income-note")) ==
               q("Não foi possível carregar os dados do cliente: Sem ligação ao servidor.");
    }));
    EXPECT_EQ(line(dialog, "income")->text(), QString());
    save(dialog);
    // The client without income is still the one on record.
    EXPECT_EQ(error(dialog, "income"),
              QStringLiteral("Registe o rendimento mensal no cadastro do cliente."));
    // An empty figure because of the failed load is refused as not yet loaded, not as zero.
    EXPECT_EQ(error(dialog, "expenses"), QStringLiteral("Dados do cliente ainda não carregados."));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    EXPECT_EQ(sent(), Json::array());

    // The committee's decision starts unchosen and is never assumed.
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "committee", 5000000, 5)}));
    // A committee request again, for the approval's checks.
    module(QStringLiteral("credit-approval"));
    task = open(listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dropDown(dialog, "decision")->currentIndex(), -1);
    save(dialog);
    EXPECT_EQ(error(dialog, "decision"), QStringLiteral("Seleccione uma opção."));
    // With no decision chosen, conditions draw no message.
    EXPECT_EQ(error(dialog, "conditions"), QString());
    EXPECT_TRUE(dialog->isVisible());
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);

    // An authoriser the back end knows by no identifier cannot be named in the authorisation.
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "approved", 5000000, 6)}));
    module(QStringLiteral("credit-authorization"));
    task = open(listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    // Picks the user without an id, refused on confirming instead of being sent by name.
    pick(dialog, "authorizer", q("Sem Registo · analyst"));
    save(dialog);
    EXPECT_EQ(error(dialog, "authorizer"), QStringLiteral("Este responsável não tem identificador "
                                                          "no servidor. Escolha outro "
                                                          "responsável."));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);

    // Without processes the picker is empty and fails.
    repository.reply(QStringLiteral("/requests"), Json::array());
    module(QStringLiteral("credit-approval"));
    task = open();
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(line(dialog, "process-input")->text(), QString());
    EXPECT_TRUE(waitUntil([&] {
        return labelText(dialog, QStringLiteral("stage-terms-message")) ==
               q("Seleccione um processo para ver as condições.");
    }));
    save(dialog);
    EXPECT_EQ(error(dialog, "process"), QStringLiteral("Seleccione uma opção."));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    // After the four refusals and cancels, nothing was written.
    EXPECT_EQ(sent(), Json::array());
}

// Covers three ends: a cancelled form with a read still pending, a screen deleted under an open
// form, and a write the back end refuses.
TEST_F(StageFormTest, AClosedFormOrAGoneScreenAppliesNothingAndSendsNothing) {
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "committee", 5000000, 5)}));
    module(QStringLiteral("credit-approval"));
    // Conditions that arrive after the form was cancelled find nothing to fill.
    repository.holdReads(true);
    auto task = open(listed("CR-7"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return repository.heldCount() == 1; }));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    repository.holdReads(false);
    // The held reply arrives after the cancel; the later steps expect no ResultDialog and no
    // writes from it.
    repository.releaseAll();
    pumpEvents(50);

    // The screen goes while the form is open: its confirmation sends nothing and shows nothing.
    auto* screen = new QWidget(&host);
    task = openStageForm(DialogContext(screen), controller.get(), &repository,
                         QStringLiteral("credit-approval"), listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    choose(dropDown(dialog, "decision"), QStringLiteral("approved"));
    // The screen is gone before the confirmation: the save that follows sends nothing and shows no
    // result.
    delete screen;
    save(dialog);
    runSync(std::move(task), 15s);
    EXPECT_TRUE(host.findChildren<ResultDialog*>().isEmpty());
    EXPECT_EQ(sent(), Json::array());

    // A refused write is reported with the server's message.
    repository.failWrite(QStringLiteral("/requests/%1/stage").arg(q(kRequestA)),
                         QStringLiteral("O processo foi alterado por outro utilizador."), 409);
    task = open(listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    choose(dropDown(dialog, "decision"), QStringLiteral("approved"));
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Não foi possível guardar"),
                                        QStringLiteral("O processo foi alterado por outro "
                                                       "utilizador.")));
    // After the refusal the same form takes input again.
    ASSERT_TRUE(reopened(form()));
    click(form(), QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    // The sending dialog must also be gone once the task ends.
    EXPECT_TRUE(waitUntil([&] {
        return host.findChildren<QDialog*>(QStringLiteral("stage-form-sending")).isEmpty();
    }));
    // The one refused PATCH, with version 5 and no reason.
    EXPECT_EQ(sent(),
              Json::array({call("PATCH", QStringLiteral("/requests/%1/stage").arg(q(kRequestA)),
                                Json{{"stage", "approved"}, {"version", 5}})}));
}

// A disbursement with no accounts opens no form at all, and the status stage, which has no remote
// write, refuses on saving.
TEST_F(StageFormTest, RefusesADisbursementWithoutAccountsAndReportsTheStatusModulesMissingWrite) {
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "approved", 5000000, 6)}));
    // An empty account list for this test only.
    repository.reply(QStringLiteral("/payment-accounts"), Json::array());
    module(QStringLiteral("credit-disbursement"));
    auto task = open(listed("CR-7"));
    // The outcome dialog comes up in place of the form.
    EXPECT_EQ(outcome(),
              std::make_pair(QStringLiteral("Conta de desembolso indisponível"),
                             QStringLiteral("O servidor não devolveu nenhuma conta de tesouraria "
                                            "válida. Configure uma conta de pagamento antes de "
                                            "efectuar o desembolso.")));
    runSync(std::move(task), 15s);
    // No StageForm was ever left under the host.
    EXPECT_TRUE(host.findChildren<StageForm*>().isEmpty());

    // The status stage lists loans, so the case is CT-77.
    module(QStringLiteral("credit-status"));
    task = open(listed("CT-77"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(line(dialog, "client-input")->text(), QStringLiteral("Zita Langa"));
    EXPECT_EQ(line(dialog, "contract-input")->text(), QStringLiteral("CT-77 · Zita Langa"));
    // The status form has no terms card.
    EXPECT_EQ(dialog->findChild<StageTermsSummary*>(), nullptr);
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Não foi possível guardar"),
                                        QStringLiteral("Esta etapa ainda não possui persistência "
                                                       "remota disponível.")));
    ASSERT_TRUE(reopened(form()));
    click(form(), QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    // The refusal wrote nothing.
    EXPECT_EQ(sent(), Json::array());
}

// One restructuring of every type on the loan CT-77: what the type shows and requires, and the
// request it makes.
TEST_F(StageFormTest, RestructuresALoanWithEveryType) {
    // Loads the restructuring module once and keeps CT-77's case for every type.
    const CreditCase loan = [this] {
        module(QStringLiteral("credit-restructuring"));
        return listed("CT-77");
    }();
    // The term option the form is expected to preselect for CT-77.
    const QString term = QStringLiteral("90:6.00:months:3");
    struct Typed {
        const char* key;
        const char* text;
    };
    // One restructuring type: what to type, which inputs it shows, which input a confirmation
    // before typing refuses, and the texts the expected plan is built from.
    struct Case {
        const char* type;
        QList<Typed> typed;
        // Shown besides client, contract and reason, in form order.
        QStringList shown;
        // The message of a confirmation before typing, under that key; none when it passes.
        const char* required;
        const char* requiredMessage;
        // Text inputs passed to RestructuringPlan::fromForm; left null for topup, whose request is
        // checked directly.
        Json texts;
    };
    // The optional inputs in form order, read against each case's visible list.
    const QStringList all{"capital",   "extraCapital", "account",      "term",
                          "graceDays", "frequency",    "justification"};
    // Of the six types, hardship, term and renewal pass with nothing typed; topup refuses an empty
    // extraCapital, grace an empty graceDays and waiver an empty justification.
    const QList<Case> cases{
        {"hardship",
         {},
         {"capital", "term", "graceDays", "frequency", "justification"},
         nullptr,
         nullptr,
         Json{{"capital", "2.000,00"},
              {"extraCapital", ""},
              {"graceDays", ""},
              {"justification", ""}}},
        {"term",
         {{"justification", "Prazo mais longo"}},
         {"capital", "term", "frequency", "justification"},
         nullptr,
         nullptr,
         Json{{"capital", "2.000,00"},
              {"extraCapital", ""},
              {"graceDays", ""},
              {"justification", "Prazo mais longo"}}},
        {"topup",
         {{"extraCapital", "1000"}, {"graceDays", "5"}},
         {"capital", "extraCapital", "account", "term", "graceDays", "justification"},
         "extraCapital",
         "Preencha este campo.",
         Json()},
        {"renewal",
         {},
         {"capital", "term", "frequency", "justification"},
         nullptr,
         nullptr,
         Json{{"capital", "2.000,00"},
              {"extraCapital", ""},
              {"graceDays", ""},
              {"justification", ""}}},
        {"grace",
         {{"graceDays", "10"}},
         {"capital", "term", "graceDays", "frequency", "justification"},
         "graceDays",
         "Preencha este campo.",
         Json{{"capital", "2.000,00"},
              {"extraCapital", ""},
              {"graceDays", "10"},
              {"justification", ""}}},
        {"waiver",
         {{"justification", "Perdão aprovado pelo gestor"}},
         {"capital", "term", "frequency", "justification"},
         "justification",
         "Preencha este campo.",
         Json{{"capital", "2.000,00"},
              {"extraCapital", ""},
              {"graceDays", ""},
              {"justification", "Perdão aprovado pelo gestor"}}},
    };
    // Each type opens a fresh form on CT-77, since the previous one closed after its successful
    // save.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto task = open(loan);
        StageForm* dialog = form();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(line(dialog, "client-input")->text(), QStringLiteral("Zita Langa"));
        EXPECT_EQ(line(dialog, "capital")->text(), QStringLiteral("2.000,00"));
        EXPECT_TRUE(line(dialog, "capital")->isReadOnly());
        EXPECT_EQ(dropDown(dialog, "term")->currentData().toString(), term);
        // The type is chosen before visibility is read, since the type decides which inputs show.
        choose(dropDown(dialog, "reason"), q(c.type));
        QStringList visible;
        for (const QString& key : all) {
            if (shown(dialog, key.toUtf8().constData())) {
                visible << key;
            }
        }
        EXPECT_EQ(visible, c.shown);
        // The help under the type comes from restructuringHelp for that type.
        EXPECT_EQ(labelText(dialog, QStringLiteral("stage-field-reason-help")),
                  restructuringHelp(q(c.type)));
        // A refusal under an input must leave the form open; the one instalment read expected
        // below also shows that this refusal read nothing.
        if (c.required) {
            save(dialog);
            EXPECT_EQ(error(dialog, c.required), q(c.requiredMessage));
            EXPECT_TRUE(dialog->isVisible());
        }
        for (const Typed& t : c.typed) {
            // Looked up as a plain QWidget so the same loop covers line inputs and the
            // justification's text area.
            QWidget* field = dialog->findChild<QWidget*>(QStringLiteral("stage-field-") + q(t.key));
            type(field, q(t.text));
        }
        save(dialog);
        EXPECT_EQ(outcome().first, QStringLiteral("Registo guardado"));
        runSync(std::move(task), 15s);

        const QString loanPath = QStringLiteral("/loans/%1").arg(q(kFormLoan));
        // A top-up is its own request: "1000" is sent as extraCapitalCents 100000 with term 3, the
        // account and 5 grace days, and no instalment read precedes it.
        if (QLatin1String(c.type) == QLatin1String("topup")) {
            EXPECT_EQ(sent(), Json::array({call("POST", loanPath + QStringLiteral("/topup"),
                                                Json{{"extraCapitalCents", 100000},
                                                     {"term", 3},
                                                     {"accountId", kFormAccount},
                                                     {"graceDays", 5},
                                                     {"reason", "Reforço de capital"}})}));
            continue;
        }
        // What the form chose and typed, built into the plan the commands send.
        const Json choices{{"client", "Zita Langa"}, {"contract", "CT-77"},
                           {"reason", c.type},       {"account", kFormAccount},
                           {"term", ss(term)},       {"frequency", "monthly"}};
        // The expected payload is built by RestructuringPlan from the same inputs, so this checks
        // what the form passes on; the plan's arithmetic is checked in the next test.
        const RestructuringPlan plan = RestructuringPlan::fromForm(
            loan, QList<Json>(kInstalments.begin(), kInstalments.end()), choices, c.texts);
        // The instalment read comes before the adjustment write.
        EXPECT_EQ(
            sent(),
            Json::array({call("GET", loanPath + QStringLiteral("/installments"), nullptr),
                         call("POST", QStringLiteral("/loan-adjustments"), plan.toPayload())}));
    }
}

// The hardship plan written out: today's row of what was paid, then three monthly instalments of
// the outstanding principal at 6 %, the first carrying the unpaid interest.
TEST_F(StageFormTest, SendsTheHardshipPlanOfTheLoanShown) {
    // Opens CT-77 with the default type, expected as hardship in the body below.
    module(QStringLiteral("credit-restructuring"));
    auto task = open(listed("CT-77"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    type(find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-justification")),
         q("Acordo de 21/01"));
    // The sending dialog stays up while the loan's instalments are read and the plan is sent.
    repository.holdReads(true);
    save(dialog);
    // Takes the last visible sending dialog found, and waits until the held instalment read is
    // pending under it.
    QDialog* sending = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sending = nullptr;
        for (auto* each : host.findChildren<QDialog*>(QStringLiteral("stage-form-sending"))) {
            sending = each->isVisible() ? each : sending;
        }
        return sending != nullptr && repository.heldCount() == 1;
    }));
    EXPECT_EQ(labelText(sending, QStringLiteral("stage-form-sending-text")),
              QStringLiteral("A enviar a requisição…"));
    // Escape does not close the sending dialog.
    QTest::keyClick(sending, Qt::Key_Escape);
    EXPECT_TRUE(sending->isVisible());
    // The form waits under it, its buttons off until the save is over.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(find<QPushButton>(dialog, QStringLiteral("stage-form-save"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(dialog, QStringLiteral("stage-form-cancel"))->isEnabled());
    repository.holdReads(false);
    // Releases the held instalment read so the plan can be built and sent.
    repository.release(0);
    EXPECT_EQ(outcome().first, QStringLiteral("Registo guardado"));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(waitUntil([&] {
        return host.findChildren<QDialog*>(QStringLiteral("stage-form-sending")).isEmpty();
    }));
    // Row 1 is today with what was paid (100000 principal, 6000 interest); the outstanding 200000
    // is split 66667 + 66667 + 66666; interest is 6 % of each month's remaining balance, the first
    // row adding the 12000 unpaid: 12000 + 12000 = 24000, then 6 % of 133333 ≈ 8000 and of 66666 ≈
    // 4000.
    const Json schedule = Json::array({Json{{"number", 1},
                                            {"dueDate", "2025-01-21"},
                                            {"principalCents", 100000},
                                            {"interestCents", 6000}},
                                       Json{{"number", 2},
                                            {"dueDate", "2025-02-21"},
                                            {"principalCents", 66667},
                                            {"interestCents", 24000}},
                                       Json{{"number", 3},
                                            {"dueDate", "2025-03-21"},
                                            {"principalCents", 66667},
                                            {"interestCents", 8000}},
                                       Json{{"number", 4},
                                            {"dueDate", "2025-04-21"},
                                            {"principalCents", 66666},
                                            {"interestCents", 4000}}});
    // Before: principal 300000 (three of 100000), outstanding 200000, unpaid interest 12000 (two
    // of 6000), balance 200000 + 12000 = 212000. The reason joins the type's label and the
    // justification with " — ".
    const Json body{{"loanId", kFormLoan},
                    {"reason", "Dificuldade temporária — Acordo de 21/01"},
                    {"previousSnapshot", Json{{"principalCents", 300000},
                                              {"outstandingPrincipalCents", 200000},
                                              {"unpaidInterestCents", 12000},
                                              {"balanceCents", 212000},
                                              {"months", 3},
                                              {"status", "active"}}},
                    {"newSnapshot", Json{{"principalCents", 300000},
                                         {"newCapitalCents", 200000},
                                         {"carriedInterestCents", 12000},
                                         {"months", 3},
                                         {"termDays", 90},
                                         {"monthlyRate", 6.0},
                                         {"paymentFrequency", "monthly"},
                                         {"graceDays", 0},
                                         {"adjustmentType", "hardship"},
                                         {"schedule", schedule}}}};
    const Json requests = sent();
    // Both the instalment read and the write are recorded; only the write is compared.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], call("POST", QStringLiteral("/loan-adjustments"), body))
        << requests[1].dump(2);
}

// A refusal, found on the device or by the back end, is shown over the form, which stays open
// with everything typed; once the user has mended it, the save goes through and the form closes.
TEST_F(StageFormTest, ARefusedSaveKeepsTheFormOpenWithEverythingTyped) {
    // The waiver's justification is refused before anything is written.
    module(QStringLiteral("credit-restructuring"));
    auto task = open(listed("CT-77"));
    // QPointer turns null if the form is deleted, so the later checks never touch a freed dialog.
    QPointer<StageForm> dialog = form();
    ASSERT_NE(dialog, nullptr);
    choose(dropDown(dialog, "reason"), QStringLiteral("waiver"));
    auto* justification = find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-justification"));
    // "ok" fills the justification, so this refusal is not an empty-input one.
    type(justification, q("ok"));
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Não foi possível guardar"),
                                        QStringLiteral("Indique o motivo do perdão de juros e "
                                                       "mora.")));
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(reopened(dialog));
    EXPECT_TRUE(host.findChildren<QDialog*>(QStringLiteral("stage-form-sending")).isEmpty());
    EXPECT_EQ(justification->toPlainText(), QStringLiteral("ok"));
    EXPECT_EQ(dropDown(dialog, "reason")->currentData().toString(), QStringLiteral("waiver"));
    EXPECT_EQ(line(dialog, "contract-input")->text(), QStringLiteral("CT-77 · Zita Langa"));
    // The refusal comes after the instalments are read and before any write.
    EXPECT_EQ(sent(),
              Json::array(
                  {call("GET", QStringLiteral("/loans/%1/installments").arg(q(kFormLoan)), nullptr)}));
    // The mended justification, with the type kept as waiver.
    ASSERT_TRUE(replaceText(justification, q("Perdão aprovado pelo gestor")));
    save(dialog);
    EXPECT_EQ(outcome().first, QStringLiteral("Registo guardado"));
    runSync(std::move(task), 15s);
    // After the successful save the form is deleted or hidden.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    const Json written = sent();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1]["path"], "/loan-adjustments");
    // The waiver's reason joins its label and the justification with " — ".
    EXPECT_EQ(written[1]["body"]["reason"], "Perdão de juros e mora — Perdão aprovado pelo gestor");

    // The back end refuses the analysis: the guarantee, the opinion and the notes stay.
    const QString analysis = QStringLiteral("/requests/%1/financial-analysis").arg(q(kRequestA));
    // The analysis write now fails with status 403 and this message.
    repository.failWrite(analysis, QStringLiteral("Sem permissão para registar a análise."), 403);
    module(QStringLiteral("financial-analysis"));
    // Drops the module load's reads, so the getCount check below sees only reads after the
    // refusal.
    repository.calls.clear();
    task = open(listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return line(dialog, "income")->text() == q("45.000,00"); }));
    GuaranteeCard* card =
        find<GuaranteeListEditor>(dialog, QStringLiteral("stage-field-guarantees"))->cards().at(0);
    type(card->description, q("Casa T3 na Matola"));
    type(card->value, q("3500000"));
    choose(dropDown(dialog, "opinion"), QStringLiteral("conditional"));
    auto* notes = find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-notes"));
    type(notes, q("Rendimento estável."));
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Não foi possível guardar"),
                                        QStringLiteral("Sem permissão para registar a análise.")));
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(reopened(dialog));
    EXPECT_EQ(card->description->text(), QStringLiteral("Casa T3 na Matola"));
    // The typed "3500000" is kept, shown formatted as 3.500.000,00.
    EXPECT_EQ(card->value->text(), QStringLiteral("3.500.000,00"));
    EXPECT_EQ(dropDown(dialog, "opinion")->currentData().toString(), QStringLiteral("conditional"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Rendimento estável."));
    // Nothing was applied: the module is not read again.
    EXPECT_EQ(repository.getCount(QStringLiteral("/requests?limit=100&offset=0")), 0);
    const Json refused = sent();
    ASSERT_EQ(refused.size(), 1u);
    // The refused write was still recorded.
    EXPECT_EQ(refused[0]["path"], ss(analysis));

    // The same path now succeeds with an empty object.
    repository.replyWrite(analysis, Json::object());
    save(dialog);
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Registo guardado"),
                                        QStringLiteral("Análise financeira confirmada pelo "
                                                       "servidor.")));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    // The same body again, as typed the first time.
    EXPECT_EQ(sent(), refused);
}

// The client beside the contract is that contract's client, from the first contract shown to
// every other one picked, whatever the order of the client list.
TEST_F(StageFormTest, TheClientShownIsTheChosenContractsClient) {
    // A second contract, CT-80, belonging to Ana Mucavele.
    const char* otherLoan = "4a3615f1-5a9a-42e4-8b1d-1416f93d4412";
    repository.reply(QStringLiteral("/loans"), Json::array({{{"id", kFormLoan},
                                                             {"contract_number", "CT-77"},
                                                             {"client_name", "Zita Langa"},
                                                             {"client_id", kLoanClient},
                                                             {"status", "active"},
                                                             {"balance_cents", 200000},
                                                             {"months", 3},
                                                             {"version", 9}},
                                                            {{"id", otherLoan},
                                                             {"contract_number", "CT-80"},
                                                             {"client_name", "Ana Mucavele"},
                                                             {"client_id", kFormClient},
                                                             {"status", "active"},
                                                             {"balance_cents", 150000},
                                                             {"months", 6},
                                                             {"version", 2}}}));
    // Both loan stages take the client from the contract.
    for (const char* stage : {"credit-restructuring", "credit-status"}) {
        SCOPED_TRACE(stage);
        module(q(stage));
        // The client list starts with Ana Mucavele; the first contract is Zita Langa's.
        ASSERT_EQ(controller->clients().first(), QStringLiteral("Ana Mucavele"));
        auto task = open();
        StageForm* dialog = form();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(line(dialog, "contract-input")->text(), QStringLiteral("CT-77 · Zita Langa"));
        EXPECT_EQ(line(dialog, "client-input")->text(), QStringLiteral("Zita Langa"));
        // Each contract pick replaces the client with that contract's client.
        pick(dialog, "contract", q("CT-80 · Ana Mucavele"));
        EXPECT_EQ(line(dialog, "client-input")->text(), QStringLiteral("Ana Mucavele"));
        pick(dialog, "contract", q("CT-77 · Zita Langa"));
        EXPECT_EQ(line(dialog, "client-input")->text(), QStringLiteral("Zita Langa"));
        click(dialog, QStringLiteral("stage-form-cancel"));
        runSync(std::move(task), 15s);

        // Opened from a contract's row: that contract's client.
        task = open(listed("CT-80"));
        dialog = form();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(line(dialog, "client-input")->text(), QStringLiteral("Ana Mucavele"));
        click(dialog, QStringLiteral("stage-form-cancel"));
        runSync(std::move(task), 15s);
    }
    // Only cancels here: nothing was written.
    EXPECT_EQ(sent(), Json::array());
}

// Switching type clears the inputs the new type hides, but keeps the justification and the account
// choice.
TEST_F(StageFormTest, ChangingTheRestructuringTypeEmptiesWhatItHidesButKeepsChoices) {
    module(QStringLiteral("credit-restructuring"));
    // From the header: the first contract, with its balance.
    auto task = open();
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(line(dialog, "contract-input")->text(), QStringLiteral("CT-77 · Zita Langa"));
    EXPECT_EQ(line(dialog, "capital")->text(), QStringLiteral("2.000,00"));
    // A top-up relabels the term as the term of the new capital.
    choose(dropDown(dialog, "reason"), QStringLiteral("topup"));
    EXPECT_EQ(labelText(dialog, QStringLiteral("stage-field-term-caption")),
              QStringLiteral("Prazo do novo capital"));
    type(line(dialog, "extraCapital"), q("250"));
    type(line(dialog, "graceDays"), q("7"));
    type(find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-justification")), q("Reforço"));
    choose(dropDown(dialog, "reason"), QStringLiteral("term"));
    // The top-up's extra capital and grace days are emptied when term is chosen.
    EXPECT_EQ(line(dialog, "extraCapital")->text(), QString());
    EXPECT_EQ(line(dialog, "graceDays")->text(), QString());
    EXPECT_EQ(
        find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-justification"))->toPlainText(),
        QStringLiteral("Reforço"));
    // The account choice survives in choices() even though the term type hides its input.
    EXPECT_EQ(textForm(dialog->choices()["account"]), q(kFormAccount));
    EXPECT_FALSE(shown(dialog, "account"));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    EXPECT_EQ(sent(), Json::array());
}

// The same fixture, run once per Brightness.
class StageFormLook : public StageFormTest, public ::testing::WithParamInterface<Brightness> {};

TEST_P(StageFormLook, ScreenshotsOfTheAnalysisWithTwoGuaranteesAndOfTheApproval) {
    const bool dark = GetParam() == Brightness::Dark;
    const char* suffix = dark ? "dark" : "light";
    // Applies the theme for this run; the last line puts back the light theme so later tests do
    // not inherit dark.
    applyAppTheme(appTheme(GetParam()));
    module(QStringLiteral("financial-analysis"));
    auto task = open(listed("CR-7"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitUntil([&] { return termValue(dialog, q("Produto")) == q("Crédito PME"); }));
    ASSERT_TRUE(waitUntil([&] { return line(dialog, "income")->text() == q("45.000,00"); }));
    auto* guarantees = find<GuaranteeListEditor>(dialog, QStringLiteral("stage-field-guarantees"));
    type(guarantees->cards().at(0)->description, q("Casa T3 na Matola"));
    type(guarantees->cards().at(0)->value, q("3500000"));
    QTest::mouseClick(guarantees->addButton(), Qt::LeftButton);
    type(guarantees->cards().at(1)->description, q("Toyota Hilux 2018"));
    // Lets the layout settle after the second card is added, before sizes are measured.
    pumpEvents(50);
    // The column is taller than the window allows: it scrolls, and the dialog stays inside.
    auto* scroll = find<QScrollArea>(dialog, QStringLiteral("stage-form-scroll"));
    // The dialog fits the host, the content is taller than the scroll area (so it scrolls), and no
    // wider than its viewport.
    EXPECT_LE(dialog->height(), host.height());
    EXPECT_GT(scroll->widget()->height(), scroll->height());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_TRUE(dialog->grab().save(
        screenshotPath(QStringLiteral("stage_form_analysis_%1.png").arg(suffix))));
    // The whole column, both guarantees included.
    EXPECT_TRUE(scroll->widget()->grab().save(
        screenshotPath(QStringLiteral("stage_form_analysis_column_%1.png").arg(suffix))));
    // Scrolls to the bottom for a third shot of the column's end.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    pumpEvents(20);
    EXPECT_TRUE(dialog->grab().save(
        screenshotPath(QStringLiteral("stage_form_analysis_end_%1.png").arg(suffix))));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);

    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "committee", 5000000, 5)}));
    module(QStringLiteral("credit-approval"));
    task = open(listed("CR-7"));
    dialog = form();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return termValue(dialog, q("Identificação")) == q("Verificada"); }));
    // Saving with no decision brings up the error messages that this screenshot shows.
    save(dialog);
    pumpEvents(50);
    scroll = find<QScrollArea>(dialog, QStringLiteral("stage-form-scroll"));
    // Nothing is cut at the right: the column fits beside the scroll bar.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_TRUE(dialog->grab().save(
        screenshotPath(QStringLiteral("stage_form_approval_%1.png").arg(suffix))));
    click(dialog, QStringLiteral("stage-form-cancel"));
    runSync(std::move(task), 15s);
    EXPECT_EQ(sent(), Json::array());
    applyAppTheme(appTheme(Brightness::Light));
}

// Names each instance Light or Dark.
INSTANTIATE_TEST_SUITE_P(Brightnesses, StageFormLook,
                         ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             return std::string(info.param == Brightness::Dark ? "Dark" : "Light");
                         });

// A wheel notch over an unfocused drop-down scrolls the form and leaves the choice and the focus
// where they were.
TEST_F(StageFormTest, AWheelNotchOverTheUnfocusedOpinionScrollsTheFormAndKeepsTheDecision) {
    // A window short enough for the authorisation form to scroll.
    host.resize(1100, 520);
    repository.reply(
        QStringLiteral("/requests"),
        Json::array({requestRow(kRequestA, "CR-7", "Ana Mucavele", "approved", 5000000, 6)}));
    module(QStringLiteral("credit-authorization"));
    QCoro::Task<> task = open(listed("CR-7"));
    StageForm* dialog = form();
    ASSERT_NE(dialog, nullptr);
    AppDropdownBox* opinion = dropDown(dialog, "approval");
    ASSERT_NE(opinion, nullptr);
    ASSERT_EQ(opinion->currentText(), QStringLiteral("Autorizar"));
    auto* notes = find<QPlainTextEdit>(dialog, QStringLiteral("stage-field-notes"));
    // Focus goes to the notes so that the opinion drop-down is unfocused.
    ASSERT_TRUE(clickToFocus(notes));
    QScrollBar* scroll =
        find<QScrollArea>(dialog, QStringLiteral("stage-form-scroll"))->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // Starts at the top so any scroll shows as a value above 0.
    scroll->setValue(0);

    // One notch over the opinion must not change it; the form scrolls instead.
    rollWheel(opinion, -1);
    EXPECT_EQ(opinion->currentText(), QStringLiteral("Autorizar"));
    EXPECT_GT(scroll->value(), 0);
    // The notes keep focus.
    EXPECT_EQ(QApplication::focusWidget(), notes);

    save(dialog);
    EXPECT_EQ(outcome().first, QStringLiteral("Registo guardado"));
    runSync(std::move(task), 15s);
    const Json writes = sent();
    ASSERT_EQ(writes.size(), 1u);
    // The decision sent is still "authorized".
    EXPECT_EQ(writes[0]["body"]["decision"], "authorized");
}
