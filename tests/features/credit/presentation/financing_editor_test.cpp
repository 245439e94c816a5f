/*
 * Drives the financing editor dialog through real mouse and key events against a FakeRepository,
 * checking what it shows, when it validates and what it sends. The fixture scripts the stage reads
 * (three clients, three products), gives every client a "good" risk reply, loads a
 * CreditStagesController and shows a host widget. Each test opens the editor as a coroutine task,
 * finds widgets by object name, closes the editor or its outcome dialog, then runs the task to
 * completion. It then inspects the non-GET calls the fake recorded. A parameterised suite saves
 * light and dark screenshots.
 */
#include "theme/app_theme.h"
#include "kit/app_dropdown.h"
#include "kit/result_dialog.h"
#include "features/credit/domain/financing_rules.h"
#include "features/credit/presentation/financing_editor.h"
#include "features/credit/presentation/record_selectors.h"
#include "features/credit/presentation/stage_reads.h"
#include "support/fake_repository.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Identifier of the existing case in the edit test; it reappears in the PATCH path
// /requests/<id>/stage.
const QString kRequestId = QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

// Path of one client's risk read, keyed by the same testUuid index the clients use, so tests can
// script or hold each client's reply apart.
QString riskPath(int client) {
    return QStringLiteral("/clients/") + testUuid(client) + QStringLiteral("/risk");
}

// Clients one and three share a name; only the first has a code, which is why it shows as "Amélia
// Macuácua · CL-1" while Bento Sitoe shows bare. The namesakes feed the test that picks a case's
// own client by id.
Json clients() {
    return Json::array(
        {{{"id", ss(testUuid(1))}, {"name", "Amélia Macuácua"}, {"code", "CL-1"}},
         {{"id", ss(testUuid(2))}, {"name", "Bento Sitoe"}},
         {{"id", ss(testUuid(3))}, {"name", "Amélia Macuácua"}, {"phone", "841234567"}}});
}

// Term counted in months, 3 to 24, with 1800 basis points shown as "Taxa do produto: 18.00%
// anual".
Json monthly() {
    return {{"id", "p-months"}, {"name", "Crédito pessoal"}, {"term_unit", "months"},
            {"min_months", 3},  {"max_months", 24},          {"annual_rate_bps", 1800}};
}

// Limits are in days but the editor shows weeks: 10 to 60 days appears as the hint "2–8". Each
// tier covers terms up to its upTo weeks, so 4 weeks takes 800 bps (8.00%) and 9 weeks matches no
// tier.
Json weekly() {
    return {{"id", "p-weeks"},
            {"name", "Crédito rápido"},
            {"term_unit", "weeks"},
            {"min_term_days", 10},
            {"max_term_days", 60},
            {"rate_tiers",
             Json::array({{{"upTo", 4}, {"rateBps", 800}}, {{"upTo", 8}, {"rateBps", 1250}}})}};
}

// Days 7 to 45; with rate_period "monthly" the 350 bps read as "3.50% mensal" rather than annual.
Json daily() {
    return {{"id", "p-days"},          {"name", "Crédito diário"}, {"term_unit", "days"},
            {"min_term_days", 7},      {"max_term_days", 45},      {"annual_rate_bps", 350},
            {"rate_period", "monthly"}};
}

// The banner joins label, score over 100 and the reasons with " · ", as the first test spells out.
Json blockedRisk() {
    return {{"riskClass", "blocked"},
            {"label", "Risco bloqueado"},
            {"score", 12},
            {"reasons", Json::array({"Atrasos recentes", "Dívida elevada"})}};
}

// Shared fixture: a host widget, the fake repository it records calls in, and a loaded controller.
class FinancingEditorTest : public ::testing::Test {
protected:
    // Reads are scripted before the controller exists so its load finds them. A later reply for
    // the same path takes over, which lets tests swap a client's good risk for another.
    void SetUp() override {
        scriptStageReads(repository, clients(), Json::array({monthly(), weekly(), daily()}));
        repository.reply(riskPath(1), Json{{"riskClass", "good"}, {"label", "Bom"}});
        repository.reply(riskPath(2), Json{{"riskClass", "good"}, {"label", "Bom"}});
        repository.reply(riskPath(3), Json{{"riskClass", "good"}, {"label", "Bom"}});
        controller =
            std::make_unique<CreditStagesController>(repository, QStringLiteral("financing"));
        // The editor checks the controller's loaded data before opening, so loading must finish
        // here.
        ASSERT_TRUE(runSync(controller->load()));
        // The screenshot test relies on this 1000×800 size when it checks that nothing needs
        // scrolling.
        ASSERT_TRUE(showExposed(&host, QSize(1000, 800)));
    }
    // The controller is disposed here, while the repository it was built on is still alive.
    void TearDown() override { controller->dispose(); }

    // The returned task belongs to the test, which later drives it to its end with runSync once
    // the editor or its outcome has been closed.
    QCoro::Task<> open(std::optional<CreditCase> creditCase = std::nullopt) {
        return openFinancingEditor(DialogContext(&host), controller.get(), &repository,
                                   std::move(creditCase));
    }
    // May give null when no editor shows up in time, which is why every test asserts on it.
    FinancingEditor* editor() { return waitForVisible<FinancingEditor>(&host); }

    // EXPECT_NE reports the missing object name without stopping the test; the pointer comes back
    // as found.
    template <typename W> static W* find(QWidget* dialog, const QString& name) {
        W* widget = dialog->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    static QString text(QWidget* dialog, const QString& name) {
        return find<QLabel>(dialog, name)->text();
    }
    // The message under a control, or nothing while it is hidden.
    static QString error(QWidget* dialog, const QString& name) {
        auto* label = find<QLabel>(dialog, name + QStringLiteral("-error"));
        return label->isVisibleTo(dialog) ? label->text() : QString();
    }
    static void click(QWidget* dialog, const QString& name) {
        QTest::mouseClick(find<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // Waits for the outcome dialog, reads title and message, closes it.
    std::pair<QString, QString> outcome() {
        ResultDialog* dialog = waitForVisible<ResultDialog>(&host);
        if (dialog == nullptr) {
            return {};
        }
        const std::pair<QString, QString> shown{
            text(dialog, QStringLiteral("feedback-dialog-title")),
            text(dialog, QStringLiteral("feedback-dialog-message"))};
        click(dialog, QStringLiteral("feedback-dialog-close"));
        return shown;
    }
    // Every non-GET call in the order made; reads are left out, so an empty list means nothing was
    // saved.
    QList<FakeRepository::Call> writes() const {
        QList<FakeRepository::Call> found;
        for (const auto& call : repository.calls) {
            if (call.method != QLatin1String("GET")) {
                found.append(call);
            }
        }
        return found;
    }
    // Polls until the banner is visible and holds the expected text. Both are needed because a
    // visible banner can still carry an earlier client's text for a moment.
    bool bannerShows(FinancingEditor* dialog, const QString& expected) {
        return waitUntil([&] {
            auto* banner = dialog->findChild<QWidget*>(QStringLiteral("financing-risk"));
            return banner->isVisibleTo(dialog) &&
                   text(dialog, QStringLiteral("financing-risk-text")) == expected;
        });
    }
    // Chooses the client of the picker's `row` through the client field.
    void chooseClient(FinancingEditor* dialog, int row) {
        QTest::mouseClick(find<QLineEdit>(dialog, QStringLiteral("financing-client-input")),
                          Qt::LeftButton);
        SelectorPicker* picker = waitForVisible<SelectorPicker>(&host);
        ASSERT_NE(picker, nullptr);
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("selector-list"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        ASSERT_TRUE(waitUntil([this] { return host.findChildren<SelectorPicker*>().isEmpty(); }));
    }

    // Members are destroyed in reverse order, so the controller goes before the repository it
    // holds and both before the host.
    QWidget host;
    FakeRepository repository;
    std::unique_ptr<CreditStagesController> controller;
};

} // namespace

// Client one is made blocked here, after SetUp, so the banner has something to show.
TEST_F(FinancingEditorTest, NewWeeklyRequestIsValidatedOnSaveAndSentWithItsTermInDays) {
    repository.reply(riskPath(1), blockedRisk());
    auto task = open();
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, QStringLiteral("financing-editor-title")),
              QStringLiteral("Novo financiamento"));
    // The first client, and the quick-credit product (counted in weeks) by default.
    EXPECT_EQ(find<QLineEdit>(dialog, QStringLiteral("financing-client-input"))->text(),
              QStringLiteral("Amélia Macuácua · CL-1"));
    // The default is the weekly product, although the monthly one comes first in the list.
    auto* product = find<AppDropdownBox>(dialog, QStringLiteral("financing-product"));
    EXPECT_TRUE(product->isEnabled());
    EXPECT_EQ(product->currentData().toString(), QStringLiteral("p-weeks"));
    EXPECT_EQ(text(dialog, QStringLiteral("financing-term-caption")),
              QStringLiteral("Prazo (semanas)"));
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    // The hint is the day limits turned into weeks: 10 days rounds up to 2, 60 days down to 8.
    EXPECT_EQ(term->placeholderText(), QStringLiteral("2–8"));
    const QString allTiers =
        QStringLiteral("Taxas por prazo: até 4 semanas: 8.00% · até 8 semanas: 12.50%");
    // With no term, no tier is chosen, so every tier is listed.
    EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")), allTiers);
    EXPECT_TRUE(bannerShows(
        dialog,
        QStringLiteral("Risco bloqueado (12/100): Atrasos recentes · Dívida elevada. Novo "
                       "crédito só com decisão excepcional do gestor na Central de risco.")));

    // A new request's body has nowhere to carry notes: none are asked for.
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("financing-notes")), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("financing-notes-caption")), nullptr);

    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    // The placeholder shows the local format: dot for thousands, comma for decimals.
    EXPECT_EQ(amount->placeholderText(), QStringLiteral("12.500,00"));
    ASSERT_TRUE(clickToFocus(amount));
    // Typing "12500" is formatted as it goes into "12.500,00".
    ASSERT_TRUE(typeText(amount, QStringLiteral("12500")));
    EXPECT_EQ(amount->text(), QStringLiteral("12.500,00"));
    ASSERT_TRUE(clickToFocus(term));
    // Nine weeks is past the last tier and past the 2–8 range.
    ASSERT_TRUE(typeText(term, QStringLiteral("9")));
    // Nothing is validated while typing; the rate line follows the term.
    EXPECT_EQ(error(dialog, QStringLiteral("financing-term")), QString());
    // No tier covers 9 weeks, so the line stays on the full list.
    EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")), allTiers);

    // Only the save shows the range error; the amount is fine, so it gets no message, and nothing
    // is written.
    click(dialog, QStringLiteral("financing-save"));
    EXPECT_EQ(error(dialog, QStringLiteral("financing-term")),
              QStringLiteral("Use um prazo entre 2 e 8 semanas."));
    EXPECT_EQ(error(dialog, QStringLiteral("financing-amount")), QString());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(writes().isEmpty());

    // Four weeks falls in the first tier because upTo is inclusive, so the line names the applied
    // rate.
    ASSERT_TRUE(replaceText(term, QStringLiteral("4")));
    EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")),
              QStringLiteral("Taxa aplicada: 8.00% no período (escalão até 4 semanas)"));
    // Taken before the save so the reload that follows it can be counted.
    const int requestReads = repository.getCount(QStringLiteral("/requests?limit=100&offset=0"));
    click(dialog, QStringLiteral("financing-save"));

    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Processo guardado"),
                                        QStringLiteral("Processo confirmado pelo servidor.")));
    runSync(std::move(task), 15s);
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].method, QStringLiteral("POST"));
    EXPECT_EQ(writes()[0].path, QStringLiteral("/requests"));
    // Amount 12.500,00 becomes 1250000 cents and 4 weeks becomes termDays 28 (4 × 7), sent next to
    // months.
    EXPECT_EQ(dumpJson(writes()[0].body),
              QByteArray(R"({"clientId":")") + testUuid(1).toUtf8() +
                  R"(","productId":"p-weeks","amountCents":1250000,"months":1,"termDays":28})");
    // The screen's data is read again after the save.
    EXPECT_EQ(repository.getCount(QStringLiteral("/requests?limit=100&offset=0")),
              requestReads + 1);
}

TEST_F(FinancingEditorTest, AnotherProductEmptiesTheTermAndChangesItsUnit) {
    // Starts on the weekly product, so a typed term exists before each product change.
    auto task = open();
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    ASSERT_TRUE(clickToFocus(term));
    ASSERT_TRUE(typeText(term, QStringLiteral("4")));
    auto* product = find<AppDropdownBox>(dialog, QStringLiteral("financing-product"));
    struct Step {
        Qt::Key key;
        const char* id;
        const char* caption;
        const char* hint;
        const char* rate;
    };
    // The list order is monthly, weekly, daily: Down from weekly reaches daily, then Up twice goes
    // back through weekly to monthly.
    const Step steps[] = {
        {Qt::Key_Down, "p-days", "Prazo (dias)", "7–45", "Taxa do produto: 3.50% mensal"},
        {Qt::Key_Up, "p-weeks", "Prazo (semanas)", "2–8",
         "Taxas por prazo: até 4 semanas: 8.00% · até 8 semanas: 12.50%"},
        {Qt::Key_Up, "p-months", "Prazo (meses)", "3–24", "Taxa do produto: 18.00% anual"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        // Keys go to the widget with focus, so the dropdown is focused before every step.
        product->setFocus();
        QTest::keyClick(product, step.key);
        EXPECT_EQ(dialog->productId(), QString::fromUtf8(step.id));
        // Each product change empties the term, so a number meant for one unit never carries over
        // to another.
        EXPECT_EQ(term->text(), QString());
        EXPECT_EQ(text(dialog, QStringLiteral("financing-term-caption")),
                  QString::fromUtf8(step.caption));
        EXPECT_EQ(term->placeholderText(), QString::fromUtf8(step.hint));
        EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")), QString::fromUtf8(step.rate));
    }
    // Row 1 is Bento Sitoe, the client without a code.
    chooseClient(dialog, 1);
    EXPECT_EQ(find<QLineEdit>(dialog, QStringLiteral("financing-client-input"))->text(),
              QStringLiteral("Bento Sitoe"));
    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    ASSERT_TRUE(clickToFocus(amount));
    ASSERT_TRUE(typeText(amount, QStringLiteral("5000")));
    ASSERT_TRUE(clickToFocus(term));
    // 24 is the monthly maximum. The body for a monthly product carries months only, with no
    // termDays, and 5.000,00 becomes 500000 cents.
    ASSERT_TRUE(typeText(term, QStringLiteral("24")));
    click(dialog, QStringLiteral("financing-save"));
    EXPECT_EQ(outcome().first, QStringLiteral("Processo guardado"));
    runSync(std::move(task), 15s);
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(dumpJson(writes()[0].body),
              QByteArray(R"({"clientId":")") + testUuid(2).toUtf8() +
                  R"(","productId":"p-months","amountCents":500000,"months":24})");
}

TEST_F(FinancingEditorTest, EmptyFieldsAreReportedOnlyWhenSaving) {
    // The only product has no id; the controller is loaded again so the editor sees it.
    scriptStageReads(repository, clients(), Json::array({{{"name", "Sem identificador"}}}));
    ASSERT_TRUE(runSync(controller->load()));
    auto task = open();
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    const QStringList fields = {
        QStringLiteral("financing-client"), QStringLiteral("financing-product"),
        QStringLiteral("financing-amount"), QStringLiteral("financing-term")};
    // No control shows an error before a save is tried, even with empty fields.
    for (const QString& field : fields) {
        EXPECT_EQ(error(dialog, field), QString()) << field.toStdString();
    }
    // A product without an identifier is shown as no choice.
    EXPECT_EQ(find<AppDropdownBox>(dialog, QStringLiteral("financing-product"))->currentIndex(),
              -1);
    click(dialog, QStringLiteral("financing-save"));
    // A client is already chosen, so only product, amount and term are refused.
    EXPECT_EQ(error(dialog, QStringLiteral("financing-client")), QString());
    EXPECT_EQ(error(dialog, QStringLiteral("financing-product")),
              QStringLiteral("Seleccione o produto de crédito."));
    EXPECT_EQ(error(dialog, QStringLiteral("financing-amount")),
              QStringLiteral("Montante inválido."));
    EXPECT_EQ(error(dialog, QStringLiteral("financing-term")), QStringLiteral("Prazo inválido."));
    EXPECT_TRUE(dialog->isVisible());
    // Cancelling ends the task without a write or an outcome dialog.
    click(dialog, QStringLiteral("financing-cancel"));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(host.findChildren<ResultDialog*>().isEmpty());
}

TEST_F(FinancingEditorTest, ARiskReplyForAClientNoLongerSelectedIsDropped) {
    const Json watch = {{"riskClass", "watch"},
                        {"label", "Em observação"},
                        {"score", 48},
                        {"reasons", Json::array({"Rendimento irregular"})}};
    repository.reply(riskPath(1), blockedRisk());
    repository.reply(riskPath(2), watch);
    // While held, reads wait until released one by one by index.
    repository.holdReads(true);
    auto task = open();
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    // The controller is already loaded, so the only read held after opening is client one's risk.
    ASSERT_TRUE(waitUntil([this] { return repository.heldCount() == 1; }));
    EXPECT_EQ(repository.heldPath(0), riskPath(1));
    chooseClient(dialog, 1);
    ASSERT_TRUE(waitUntil([this] { return repository.heldCount() == 2; }));
    EXPECT_EQ(repository.heldPath(1), riskPath(2));

    // Client two's reply is let through first; it matches the current client, so its banner shows.
    repository.release(1);
    const QString watchText = QStringLiteral("Em observação (48/100): Rendimento irregular.");
    ASSERT_TRUE(bannerShows(dialog, watchText));
    // The slow reply for the first client arrives last and changes nothing.
    repository.release(0);
    pumpEvents(1);
    EXPECT_EQ(text(dialog, QStringLiteral("financing-risk-text")), watchText);
    EXPECT_EQ(dialog->risk(), std::optional<Json>(watch));
    auto* banner = dialog->findChild<QWidget*>(QStringLiteral("financing-risk"));

    // A failed read shows no banner and no message; so does a class without a warning.
    repository.holdReads(false);
    // Held reads stop here; client three's risk read fails with status 0.
    repository.fail(riskPath(3), QStringLiteral("Sem ligação"), 0);
    // Row 2 is client three. The banner is hidden and the risk empty right away, with no waiting.
    chooseClient(dialog, 2);
    EXPECT_FALSE(banner->isVisibleTo(dialog));
    EXPECT_EQ(dialog->risk(), std::nullopt);
    // Back on row 1 the still-scripted watch reply shows its banner again.
    chooseClient(dialog, 1);
    ASSERT_TRUE(bannerShows(dialog, watchText));
    // Client one now reads as good: the risk is stored, yet the banner stays hidden because this
    // class carries no warning.
    repository.reply(riskPath(1), Json{{"riskClass", "good"}, {"label", "Bom"}, {"score", 90}});
    chooseClient(dialog, 0);
    ASSERT_TRUE(waitUntil([&] { return dialog->risk().has_value(); }));
    EXPECT_FALSE(banner->isVisibleTo(dialog));
    // Neither the failed read nor the good class produced an outcome dialog.
    EXPECT_TRUE(host.findChildren<ResultDialog*>().isEmpty());
    click(dialog, QStringLiteral("financing-cancel"));
    runSync(std::move(task), 15s);
}

TEST_F(FinancingEditorTest, AnExistingRequestIsRestatedAsAStageUpdate) {
    CreditCase creditCase;
    creditCase.id = kRequestId;
    // An empty status, with a version that must come back in the body.
    creditCase.status = QString();
    creditCase.version = 3;
    creditCase.client = QStringLiteral("Bento Sitoe");
    // No product is named like this, so the editor falls back to the first product and locks the
    // choice.
    creditCase.product = QStringLiteral("Produto retirado");
    // 150000 cents shows as "1.500,00".
    creditCase.amountCents = 150000;
    creditCase.months = 6;
    // The reason fills the notes box, which only edits of an existing case have.
    creditCase.reason = QStringLiteral("Primeira versão");
    auto task = open(creditCase);
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog, QStringLiteral("financing-editor-title")),
              QStringLiteral("Editar financiamento"));
    EXPECT_EQ(find<QLineEdit>(dialog, QStringLiteral("financing-client-input"))->text(),
              QStringLiteral("Bento Sitoe"));
    // The case's product names none of the products: the first one, which cannot be changed.
    auto* product = find<AppDropdownBox>(dialog, QStringLiteral("financing-product"));
    EXPECT_EQ(product->currentData().toString(), QStringLiteral("p-months"));
    EXPECT_FALSE(product->isEnabled());
    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    EXPECT_EQ(amount->text(), QStringLiteral("1.500,00"));
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    EXPECT_EQ(term->text(), QStringLiteral("6"));
    EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")),
              QStringLiteral("Taxa do produto: 18.00% anual"));
    auto* notes = find<QPlainTextEdit>(dialog, QStringLiteral("financing-notes"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Primeira versão"));
    // Surrounding spaces are trimmed before the text is sent.
    ASSERT_TRUE(replaceText(notes, QStringLiteral("  Revisto com o cliente  ")));
    // Another client changes nothing in what is sent.
    chooseClient(dialog, 0);
    click(dialog, QStringLiteral("financing-save"));
    EXPECT_EQ(outcome().first, QStringLiteral("Processo guardado"));
    runSync(std::move(task), 15s);
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].method, QStringLiteral("PATCH"));
    EXPECT_EQ(writes()[0].path,
              QStringLiteral("/requests/") + kRequestId + QStringLiteral("/stage"));
    // The body restates amount and term as text lines above the trimmed notes, moves the case to
    // the documentation stage, and returns version 3.
    EXPECT_EQ(dumpJson(writes()[0].body),
              QByteArray(R"({"stage":"documentation","reason":"Montante solicitado: 1.500,00 MT\n)"
                         R"(Prazo: 6 meses\nRevisto com o cliente","version":3})"));
}

TEST_F(FinancingEditorTest, EditingACaseStartsFromItsOwnClientAmongNamesakes) {
    // One case whose client name matches both clients one and three; its client_id names client
    // three.
    repository.reply(QStringLiteral("/requests"), Json::array({{{"id", ss(kRequestId)},
                                                                {"stage", "documentation"},
                                                                {"code", "PC-9"},
                                                                {"client_name", "Amélia Macuácua"},
                                                                {"client_id", ss(testUuid(3))},
                                                                {"amount_cents", 90000},
                                                                {"months", 3}}}));
    ASSERT_TRUE(runSync(controller->load()));
    ASSERT_EQ(controller->cases().size(), 1);
    // The setup resolves the client by the case's client_id, so the second namesake is chosen
    // rather than the first in the list.
    const auto setup = financingEditorSetup(*controller, controller->cases().first());
    ASSERT_TRUE(std::holds_alternative<FinancingEditorSetup>(setup));
    EXPECT_EQ(std::get<FinancingEditorSetup>(setup).clientId, testUuid(3));
}

TEST_F(FinancingEditorTest, TheEditorDoesNotOpenWithoutItsData) {
    // Each row gives a client list, a product list, whether to load, and the refusal the setup
    // must return.
    struct Row {
        const char* what;
        Json clients;
        Json products;
        bool load;
        FinancingRefusal refusal;
    };
    // The third value is only set for the still-loading refusal.
    const FinancingRefusal loading{
        QStringLiteral("Dados a carregar"),
        QStringLiteral("Os clientes e produtos de crédito ainda estão a ser carregados. Aguarde "
                       "alguns instantes e tente novamente."),
        true};
    const FinancingRefusal missing{
        QStringLiteral("Dados indisponíveis"),
        QStringLiteral("É necessário cadastrar um cliente e um produto de crédito activo.")};
    const FinancingRefusal noIds{QStringLiteral("Clientes indisponíveis"),
                                 QStringLiteral("Não foi possível obter os identificadores dos "
                                                "clientes. Actualize a tela e tente novamente.")};
    const Json someClients = clients();
    const Json someProducts = Json::array({monthly()});
    // Without a load, even valid data is refused as still loading. An empty client or product list
    // gives the same missing-data refusal. Ids that are not UUIDs give their own refusal.
    const Row rows[] = {
        {"still loading", someClients, someProducts, false, loading},
        {"no products", someClients, Json::array(), true, missing},
        {"no clients", Json::array(), someProducts, true, missing},
        {"no client with a UUID", Json::array({{{"id", "c-1"}, {"name", "Ana"}}}), someProducts,
         true, noIds},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row builds its own repository and controller, so rows never share scripted data.
        FakeRepository source;
        scriptStageReads(source, row.clients, row.products);
        CreditStagesController stage(source, QStringLiteral("financing"));
        if (row.load) {
            ASSERT_TRUE(runSync(stage.load()));
        }
        const auto setup = financingEditorSetup(stage, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<FinancingRefusal>(setup));
        EXPECT_EQ(std::get<FinancingRefusal>(setup), row.refusal);
        // The local controller is disposed before its repository leaves scope at the end of the
        // iteration.
        stage.dispose();
    }

    // Shown in place of the editor.
    scriptStageReads(repository, Json::array({{{"id", "c-1"}, {"name", "Ana"}}}),
                     Json::array({monthly()}));
    ASSERT_TRUE(runSync(controller->load()));
    auto task = open();
    // The refusal appears as an outcome dialog in place of the editor, and no editor is created.
    EXPECT_EQ(outcome(), std::make_pair(noIds.title, noIds.message));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(host.findChildren<FinancingEditor*>().isEmpty());
}

// A refusal, by the device's own check or by the back end, is shown over the editor, which stays
// open with everything typed; the mended request then goes through and the editor closes.
TEST_F(FinancingEditorTest, ARefusedSaveKeepsTheEditorOpenWithEverythingTyped) {
    // Every POST to /requests is refused with this message and status 422 until a later replyWrite
    // replaces it.
    repository.failWrite(QStringLiteral("/requests"), QStringLiteral("Limite de crédito excedido."),
                         422);
    // Counted before opening, so the final check proves a single reload, after the accepted save
    // only.
    const int reads = repository.getCount(QStringLiteral("/requests?limit=100&offset=0"));
    auto task = open();
    // QPointer turns null if the dialog is deleted, which the last checks allow for.
    QPointer<FinancingEditor> dialog = editor();
    ASSERT_NE(dialog, nullptr);
    chooseClient(dialog, 1);
    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    ASSERT_TRUE(clickToFocus(amount));
    // "0" becomes the amount zero, kept to compare after the refusal.
    ASSERT_TRUE(typeText(amount, QStringLiteral("0")));
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    ASSERT_TRUE(clickToFocus(term));
    ASSERT_TRUE(typeText(term, QStringLiteral("3")));
    const QString zero = amount->text();
    // "0,00" reads as an amount, so the form lets it through; the save refuses it.
    click(dialog, QStringLiteral("financing-save"));
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Não foi possível guardar"),
                                        QStringLiteral("Use um montante positivo com até duas "
                                                       "casas decimais, por exemplo 1.000,00.")));
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(dialog->isVisible());
    // The save button is re-enabled some time after a refusal, so the test waits for it before
    // clicking again.
    ASSERT_TRUE(waitUntil(
        [&] { return find<QPushButton>(dialog, QStringLiteral("financing-save"))->isEnabled(); }));
    EXPECT_EQ(amount->text(), zero);
    EXPECT_EQ(term->text(), QStringLiteral("3"));
    // The zero amount never reached the repository: the check on the device refused it.
    EXPECT_TRUE(writes().isEmpty());

    // 20000 turns into "20.000,00", which passes the device's own check, so this save reaches the
    // back end.
    ASSERT_TRUE(replaceText(amount, QStringLiteral("20000"), QStringLiteral("20.000,00")));
    click(dialog, QStringLiteral("financing-save"));
    // The back end's message is shown as given, under the same title as the device's refusal.
    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Não foi possível guardar"),
                                        QStringLiteral("Limite de crédito excedido.")));
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_TRUE(waitUntil(
        [&] { return find<QPushButton>(dialog, QStringLiteral("financing-save"))->isEnabled(); }));
    EXPECT_EQ(find<QLineEdit>(dialog, QStringLiteral("financing-client-input"))->text(),
              QStringLiteral("Bento Sitoe"));
    EXPECT_EQ(amount->text(), QStringLiteral("20.000,00"));
    EXPECT_EQ(term->text(), QStringLiteral("3"));
    EXPECT_EQ(writes().size(), 1);
    // No reload after a refusal.
    EXPECT_EQ(repository.getCount(QStringLiteral("/requests?limit=100&offset=0")), reads);

    // From here the same POST succeeds with an empty object.
    repository.replyWrite(QStringLiteral("/requests"), Json::object());
    click(dialog, QStringLiteral("financing-save"));
    EXPECT_EQ(outcome().first, QStringLiteral("Processo guardado"));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    ASSERT_EQ(writes().size(), 2);
    // Nothing changed between the refused and the accepted save, so both bodies match.
    EXPECT_EQ(writes()[1].body, writes()[0].body);
    EXPECT_EQ(repository.getCount(QStringLiteral("/requests?limit=100&offset=0")), reads + 1);
}

TEST_F(FinancingEditorTest, NothingIsSavedOnceTheScreenIsGone) {
    // The editor is opened for a child screen of the host, which is deleted before saving.
    auto* screen = new QWidget(&host);
    screen->show();
    auto task =
        openFinancingEditor(DialogContext(screen), controller.get(), &repository, std::nullopt);
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    ASSERT_TRUE(clickToFocus(amount));
    ASSERT_TRUE(typeText(amount, QStringLiteral("1000")));
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    ASSERT_TRUE(clickToFocus(term));
    ASSERT_TRUE(typeText(term, QStringLiteral("3")));
    // The amount and term typed above would pass, so the missing screen is the only reason nothing
    // is sent.
    delete screen;
    click(dialog, QStringLiteral("financing-save"));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(host.findChildren<ResultDialog*>().isEmpty());
}

TEST_F(FinancingEditorTest, ALongProductNameEndsInAnEllipsis) {
    Json longName = monthly();
    // Long enough to be elided in the dropdown at its width.
    longName["name"] = "Crédito para pequenos negócios do sector informal com garantia solidária "
                       "de grupo e reembolso mensal";
    scriptStageReads(repository, clients(), Json::array({longName}));
    ASSERT_TRUE(runSync(controller->load()));
    auto task = open();
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    auto* product = find<AppDropdownBox>(dialog, QStringLiteral("financing-product"));
    // Item 0 is cut to fit the box and ends in "…". The full name stays in the item's tooltip, and
    // the dialog does not grow to show it.
    EXPECT_TRUE(product->itemText(0).endsWith(QStringLiteral("…")));
    EXPECT_LT(QFontMetrics(product->font()).horizontalAdvance(product->itemText(0)),
              product->width());
    EXPECT_EQ(product->itemData(0, Qt::ToolTipRole).toString(), qs(longName["name"]));
    // The dialog keeps its width.
    EXPECT_LT(dialog->width(), 760);
    click(dialog, QStringLiteral("financing-cancel"));
    runSync(std::move(task), 15s);
}

// Runs the screenshot test once per Brightness value.
class FinancingEditorLook : public FinancingEditorTest,
                            public ::testing::WithParamInterface<Brightness> {};

TEST_P(FinancingEditorLook, ScreenshotWithBannerValuesAndAMessage) {
    const bool dark = GetParam() == Brightness::Dark;
    // The theme is applied before the dialog opens so every widget is drawn in it; the light theme
    // is put back at the end.
    applyAppTheme(appTheme(GetParam()));
    repository.reply(riskPath(1), blockedRisk());
    auto task = open();
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    // The expected text comes from FinancingRules, so the test follows the current wording.
    ASSERT_TRUE(bannerShows(dialog, FinancingRules::riskBannerText(blockedRisk())));
    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    ASSERT_TRUE(clickToFocus(amount));
    ASSERT_TRUE(typeText(amount, QStringLiteral("85000")));
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    ASSERT_TRUE(clickToFocus(term));
    // Twelve weeks is past the 2–8 range, so the save only adds the term error message to the
    // screenshot.
    ASSERT_TRUE(typeText(term, QStringLiteral("12")));
    click(dialog, QStringLiteral("financing-save"));
    // Lets layout and painting settle before sizes are measured and the dialog is grabbed.
    pumpEvents(50);
    // Everything fits: the column needs no scrolling at this window size.
    auto* scroll = find<QScrollArea>(dialog, QStringLiteral("financing-scroll"));
    // The viewport is at least as tall as the content, so no scrolling is needed.
    EXPECT_GE(scroll->height(), scroll->widget()->height());
    const QImage image = dialog->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(
        screenshotPath(QStringLiteral("financing_editor_%1.png").arg(dark ? "dark" : "light"))));
    // The client picker over it, with the selected client drawn as such.
    QTest::mouseClick(find<QLineEdit>(dialog, QStringLiteral("financing-client-input")),
                      Qt::LeftButton);
    SelectorPicker* picker = waitForVisible<SelectorPicker>(&host);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->grab().save(
        screenshotPath(QStringLiteral("client_picker_%1.png").arg(dark ? "dark" : "light"))));
    // The picker is closed with its close button rather than a row, so the chosen client stays the
    // same.
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("selector-close")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return host.findChildren<SelectorPicker*>().isEmpty(); }));
    click(dialog, QStringLiteral("financing-cancel"));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(writes().isEmpty());
    applyAppTheme(appTheme(Brightness::Light));
}

// The name generator gives each instance a "Light" or "Dark" suffix instead of an index.
INSTANTIATE_TEST_SUITE_P(Brightnesses, FinancingEditorLook,
                         ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             return std::string(info.param == Brightness::Dark ? "Dark" : "Light");
                         });
