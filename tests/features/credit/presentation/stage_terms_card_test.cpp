/*
 * Tests the stage terms card, which shows a credit case's terms as label and value pairs with an
 * optional risk warning, inside a page painted with the theme's background. Every test drives the
 * card through setContent(stage, terms, message). With no terms, the card shows its title and one
 * sentence: the stage's own sentence, or the given message in its place. With terms, the number of
 * pairs depends on the stage and on whether clientRisk is present. The labels are reused across
 * reloads, the column count follows the card's width, and the last test saves screenshots in both
 * themes.
 */
#include "theme/app_theme.h"
#include "features/credit/presentation/stage_terms_card.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"
#include "support/screenshots.h"
#include "support/widget_waits.h"
#include "support/test_texts.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The figures agree with each other: 5.000.000 cents at 250 bps a month over 12 months gives
// 1.500.000 of interest and a 6.500.000 total, and 6.500.000 / 12 ≈ 541.667 is the first
// instalment. The clientRisk member carries the warning asserted below, and erasing it removes the
// warning.
const Json kTerms = Json::parse(R"({
    "clientName": "Ana Mucavele", "clientCode": "CL-0042", "productName": "Crédito PME Comércio",
    "amountCents": 5000000, "term": 12, "rateBps": 250, "ratePeriod": "monthly",
    "interestCents": 1500000, "totalCents": 6500000, "installmentCount": 12,
    "firstInstallmentCents": 541667, "firstDueDate": "2025-03-10", "kycState": "verified",
    "clientRisk": {"label": "Mau pagador", "score": 38, "riskClass": "bad",
                   "reasons": ["3 prestações em atraso", "Dívida noutra instituição"]},
    "analysis": {"opinion": "conditional", "paymentCapacityCents": 1200000}})");

// The card as the stage form holds it: inside a page of the theme's background.
struct Host {
    // The page is declared first, so it exists before the card; the card starts without a parent
    // and becomes the page's child when the layout adds it, so it is destroyed with the Host.
    QWidget page;
    StageTermsSummary* card = new StageTermsSummary();

    Host() {
        page.setObjectName(QStringLiteral("page"));
        // With autoFillBackground the page paints its palette's window colour, so grabs show the
        // card against the theme's background.
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(card);
        // The stretch takes the spare height, so the card keeps its natural height at the top of
        // the page.
        column->addStretch(1);
    }
};

} // namespace

TEST(StageTermsSummaryTest, WithoutTermsShowsTheTitleAndItsSentenceOnly) {
    Host host;
    // The assertions need a laid-out, exposed widget, and the ASSERT ends the test if the window
    // is never exposed.
    ASSERT_TRUE(showExposed(&host.page, QSize(720, 300)));
    host.card->setContent(QStringLiteral("credit-approval"), std::nullopt, std::nullopt);
    EXPECT_EQ(host.card->findChild<QLabel*>(QStringLiteral("stage-terms-title"))->text(),
              q("Condições do processo"));
    EXPECT_EQ(
        host.card->message(),
        q("Valores do pedido e do produto, calculados pelo sistema. Não são editáveis aqui."));
    EXPECT_EQ(host.card->warning(), std::nullopt);
    EXPECT_TRUE(host.card->pairs().isEmpty());

    // A card built with its content in the constructor behaves like setContent: a message given
    // with no terms replaces the stage's sentence.
    const StageTermsSummary loading(QStringLiteral("credit-approval"), std::nullopt,
                                    q("Seleccione um processo para ver as condições."));
    EXPECT_EQ(loading.message(), q("Seleccione um processo para ver as condições."));
    EXPECT_TRUE(loading.pairs().isEmpty());

    // The form's loading note replaces the sentence.
    host.card->setContent(QStringLiteral("credit-approval"), std::nullopt,
                          q("A carregar as condições do processo…"));
    EXPECT_EQ(host.card->message(), q("A carregar as condições do processo…"));
}

TEST(StageTermsSummaryTest, ShowsTheWarningAndTheFiguresAndFollowsANewLoadInPlace) {
    Host host;
    ASSERT_TRUE(showExposed(&host.page, QSize(760, 420)));
    host.card->setContent(QStringLiteral("credit-approval"), StageTerms(kTerms), std::nullopt);
    EXPECT_EQ(host.card->warning(),
              q("Mau pagador: 3 prestações em atraso · Dívida noutra instituição. Avalie garantias "
                "reforçadas antes de avançar."));
    const auto pairs = host.card->pairs();
    // The approval stage with clientRisk present gives 13 pairs. The first joins name and code,
    // and the last is the payment capacity: 1.200.000 cents shown as 12.000,00 MT.
    ASSERT_EQ(pairs.size(), 13);
    EXPECT_EQ(pairs.first(), (std::pair{q("Cliente"), q("Ana Mucavele · CL-0042")}));
    EXPECT_EQ(pairs.last(), (std::pair{q("Capacidade de pagamento"), q("12.000,00 MT")}));
    // At 760 px the figures sit in three columns.
    EXPECT_EQ(host.card->columns(), 3);
    // The third value label is kept so a later check can show that a reload with new terms reuses
    // the same QLabel.
    QLabel* capital = host.card->findChildren<QLabel*>(QStringLiteral("stage-terms-value")).at(2);

    // The same card in the analysis stage: the list ends with the client's history, and the
    // labels that stay are the same widgets.
    Json analysed = kTerms;
    analysed.erase("clientRisk");
    host.card->setContent(QStringLiteral("financial-analysis"), StageTerms(analysed), std::nullopt);
    EXPECT_EQ(host.card->warning(), std::nullopt);
    // The analysis stage without clientRisk gives 10 pairs; the last reads 'Sem histórico'.
    ASSERT_EQ(host.card->pairs().size(), 10);
    EXPECT_EQ(host.card->pairs().last(),
              (std::pair{q("Histórico do cliente"), q("Sem histórico")}));
    EXPECT_EQ(host.card->findChildren<QLabel*>(QStringLiteral("stage-terms-value")).at(2), capital);

    // Narrow: the columns wrap onto more rows, each of equal width.
    host.page.resize(360, 900);
    // The column count changes only after the resize is processed, so the check polls until it
    // reaches one.
    EXPECT_TRUE(waitUntil([&] { return host.card->columns() == 1; }));

    // A failed reload keeps nothing of the previous figures.
    host.card->setContent(QStringLiteral("financial-analysis"), std::nullopt,
                          q("Não foi possível carregar as condições: Sem resposta do servidor."));
    // Passing no terms clears both the pairs and the warning, even right after terms were shown.
    EXPECT_TRUE(host.card->pairs().isEmpty());
    EXPECT_EQ(host.card->warning(), std::nullopt);
}

TEST(StageTermsSummaryTest, Screenshots) {
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        Host host;
        ASSERT_TRUE(showExposed(&host.page, QSize(760, 460)));
        host.card->setContent(QStringLiteral("credit-approval"), StageTerms(kTerms), std::nullopt);
        // Events are pumped so the theme and layout settle before the grab.
        pumpEvents(30);
        const QString suffix = brightness == Brightness::Dark ? q("dark") : q("light");
        EXPECT_TRUE(host.page.grab().save(screenshotPath(q("stage_terms_%1.png").arg(suffix))));
    }
    // The theme applies to the whole application, so the light theme is restored for the tests
    // that follow.
    applyAppTheme(appTheme(Brightness::Light));
}
