#include "app/theme/app_theme.h"
#include "core/widgets/app_dropdown.h"
#include "core/widgets/result_dialog.h"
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
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kRequestId = QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");

QString riskPath(int client) {
    return QStringLiteral("/clients/") + testUuid(client) + QStringLiteral("/risk");
}

Json clients() {
    return Json::array(
        {{{"id", ss(testUuid(1))}, {"name", "Amélia Macuácua"}, {"code", "CL-1"}},
         {{"id", ss(testUuid(2))}, {"name", "Bento Sitoe"}},
         {{"id", ss(testUuid(3))}, {"name", "Amélia Macuácua"}, {"phone", "841234567"}}});
}

Json monthly() {
    return {{"id", "p-months"}, {"name", "Crédito pessoal"}, {"term_unit", "months"},
            {"min_months", 3},  {"max_months", 24},          {"annual_rate_bps", 1800}};
}

Json weekly() {
    return {{"id", "p-weeks"},
            {"name", "Crédito rápido"},
            {"term_unit", "weeks"},
            {"min_term_days", 10},
            {"max_term_days", 60},
            {"rate_tiers",
             Json::array({{{"upTo", 4}, {"rateBps", 800}}, {{"upTo", 8}, {"rateBps", 1250}}})}};
}

Json daily() {
    return {{"id", "p-days"},          {"name", "Crédito diário"}, {"term_unit", "days"},
            {"min_term_days", 7},      {"max_term_days", 45},      {"annual_rate_bps", 350},
            {"rate_period", "monthly"}};
}

Json blockedRisk() {
    return {{"riskClass", "blocked"},
            {"label", "Risco bloqueado"},
            {"score", 12},
            {"reasons", Json::array({"Atrasos recentes", "Dívida elevada"})}};
}

class FinancingEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        scriptStageReads(repository, clients(), Json::array({monthly(), weekly(), daily()}));
        repository.reply(riskPath(1), Json{{"riskClass", "good"}, {"label", "Bom"}});
        repository.reply(riskPath(2), Json{{"riskClass", "good"}, {"label", "Bom"}});
        repository.reply(riskPath(3), Json{{"riskClass", "good"}, {"label", "Bom"}});
        controller =
            std::make_unique<CreditStagesController>(repository, QStringLiteral("financing"));
        ASSERT_TRUE(runSync(controller->load()));
        ASSERT_TRUE(showExposed(&host, QSize(1000, 800)));
    }
    void TearDown() override { controller->dispose(); }

    QCoro::Task<> open(std::optional<CreditCase> creditCase = std::nullopt) {
        return openFinancingEditor(DialogContext(&host), controller.get(), &repository,
                                   std::move(creditCase));
    }
    FinancingEditor* editor() { return waitForVisible<FinancingEditor>(&host); }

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
    QList<FakeRepository::Call> writes() const {
        QList<FakeRepository::Call> found;
        for (const auto& call : repository.calls) {
            if (call.method != QLatin1String("GET")) {
                found.append(call);
            }
        }
        return found;
    }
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

    QWidget host;
    FakeRepository repository;
    std::unique_ptr<CreditStagesController> controller;
};

} // namespace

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
    auto* product = find<AppDropdownBox>(dialog, QStringLiteral("financing-product"));
    EXPECT_TRUE(product->isEnabled());
    EXPECT_EQ(product->currentData().toString(), QStringLiteral("p-weeks"));
    EXPECT_EQ(text(dialog, QStringLiteral("financing-term-caption")),
              QStringLiteral("Prazo (semanas)"));
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    EXPECT_EQ(term->placeholderText(), QStringLiteral("2–8"));
    const QString allTiers =
        QStringLiteral("Taxas por prazo: até 4 semanas: 8.00% · até 8 semanas: 12.50%");
    EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")), allTiers);
    EXPECT_TRUE(bannerShows(
        dialog,
        QStringLiteral("Risco bloqueado (12/100): Atrasos recentes · Dívida elevada. Novo "
                       "crédito só com decisão excepcional do gestor na Central de risco.")));

    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    EXPECT_EQ(amount->placeholderText(), QStringLiteral("12.500,00"));
    ASSERT_TRUE(clickToFocus(amount));
    ASSERT_TRUE(typeText(amount, QStringLiteral("12500")));
    EXPECT_EQ(amount->text(), QStringLiteral("12.500,00"));
    ASSERT_TRUE(clickToFocus(term));
    ASSERT_TRUE(typeText(term, QStringLiteral("9")));
    // Nothing is validated while typing; the rate line follows the term.
    EXPECT_EQ(error(dialog, QStringLiteral("financing-term")), QString());
    EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")), allTiers);

    click(dialog, QStringLiteral("financing-save"));
    EXPECT_EQ(error(dialog, QStringLiteral("financing-term")),
              QStringLiteral("Use um prazo entre 2 e 8 semanas."));
    EXPECT_EQ(error(dialog, QStringLiteral("financing-amount")), QString());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(writes().isEmpty());

    ASSERT_TRUE(replaceText(term, QStringLiteral("4")));
    EXPECT_EQ(text(dialog, QStringLiteral("financing-rate")),
              QStringLiteral("Taxa aplicada: 8.00% no período (escalão até 4 semanas)"));
    const int requestReads = repository.getCount(QStringLiteral("/requests?limit=100&offset=0"));
    click(dialog, QStringLiteral("financing-save"));

    EXPECT_EQ(outcome(), std::make_pair(QStringLiteral("Processo guardado"),
                                        QStringLiteral("Processo confirmado pelo servidor.")));
    runSync(std::move(task), 15s);
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0].method, QStringLiteral("POST"));
    EXPECT_EQ(writes()[0].path, QStringLiteral("/requests"));
    EXPECT_EQ(dumpJson(writes()[0].body),
              QByteArray(R"({"clientId":")") + testUuid(1).toUtf8() +
                  R"(","productId":"p-weeks","amountCents":1250000,"months":1,"termDays":28})");
    // The screen's data is read again after the save.
    EXPECT_EQ(repository.getCount(QStringLiteral("/requests?limit=100&offset=0")),
              requestReads + 1);
}

class FinancingEditorLook : public FinancingEditorTest,
                            public ::testing::WithParamInterface<Brightness> {};

TEST_P(FinancingEditorLook, ScreenshotWithBannerValuesAndAMessage) {
    const bool dark = GetParam() == Brightness::Dark;
    applyAppTheme(appTheme(GetParam()));
    repository.reply(riskPath(1), blockedRisk());
    auto task = open();
    FinancingEditor* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(bannerShows(dialog, FinancingRules::riskBannerText(blockedRisk())));
    auto* amount = find<QLineEdit>(dialog, QStringLiteral("financing-amount"));
    ASSERT_TRUE(clickToFocus(amount));
    ASSERT_TRUE(typeText(amount, QStringLiteral("85000")));
    auto* term = find<QLineEdit>(dialog, QStringLiteral("financing-term"));
    ASSERT_TRUE(clickToFocus(term));
    ASSERT_TRUE(typeText(term, QStringLiteral("12")));
    auto* notes = find<QPlainTextEdit>(dialog, QStringLiteral("financing-notes"));
    ASSERT_TRUE(clickToFocus(notes));
    ASSERT_TRUE(typeText(notes, QStringLiteral("Cliente com actividade comercial estável.")));
    click(dialog, QStringLiteral("financing-save"));
    pumpEvents(50);
    // Everything fits: the column needs no scrolling at this window size.
    auto* scroll = find<QScrollArea>(dialog, QStringLiteral("financing-scroll"));
    EXPECT_GE(scroll->height(), scroll->widget()->height());
    const QImage image = dialog->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(
        screenshotPath(QStringLiteral("financing_editor_%1.png").arg(dark ? "dark" : "light"))));
    click(dialog, QStringLiteral("financing-cancel"));
    runSync(std::move(task), 15s);
    EXPECT_TRUE(writes().isEmpty());
    applyAppTheme(appTheme(Brightness::Light));
}

INSTANTIATE_TEST_SUITE_P(Brightnesses, FinancingEditorLook,
                         ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const ::testing::TestParamInfo<Brightness>& info) {
                             return std::string(info.param == Brightness::Dark ? "Dark" : "Light");
                         });
