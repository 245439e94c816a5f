/*
 * Widget tests for SimulatorPanel over the loopback road. Each test scripts the products read,
 * opens the panel in a window, and drives its child widgets by object name. It then checks the
 * labels, placeholders and schedule table that follow from LoanSimulator. The clock is pinned to
 * 31 January 2025 so start and due dates are fixed, and it is reset after each test.
 */
#include "core/domain/clock.h"
#include "core/domain/money.h"
#include "features/products/presentation/simulator_panel.h"
#include "products_road.h"
#include "support/qt_printers.h"
#include "support/reply_shapes.h"
#include "support/typing.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The last day of January, so monthly due dates show end-of-month clamping and day-based ones
// cross into February or March.
const QDateTime kNow(QDate(2025, 1, 31), QTime(9, 0));

class SimulatorPanelTest : public ::testing::Test, protected ProductsRoad {
protected:
    void SetUp() override {
        ASSERT_TRUE(startRoad());
        // Pinning makes kNow the panel's default start date, so the date field and due dates are
        // predictable; TearDown unpins it for other tests.
        Clock::pin(kNow);
    }
    void TearDown() override { Clock::reset(); }

    // Scripts the products reply, then builds the panel with no preselected product id and waits
    // for its read to end.
    SimulatorPanel* open(const Json& products, QSize size = {1200, 900}) {
        backend.answer("GET", "/products?limit=100&offset=0", ScriptedReply::json(products));
        panel = new SimulatorPanel(*client, QString(), &window);
        EXPECT_TRUE(showExposed(&window, size));
        panel->resize(size);
        panel->show();
        EXPECT_TRUE(waitUntil([&] { return !panel->loading(); }));
        pumpEvents(10);
        return panel;
    }
    // Finds a child by object name and type, reporting a missing one with its name.
    template <typename W = QLineEdit> W* part(const char* name) const {
        W* widget = panel->findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) const { return part<QLabel>(name)->text(); }

    QWidget window;
    SimulatorPanel* panel = nullptr;
};

// 1200 bps a year over 1 to 24 months, with the default monthly declining-balance terms, so the
// LoanSimulator figures for 1000 over 12 months apply.
Json consumer() {
    return {{"id", "c1"},      {"name", "Consumo"}, {"code", "CON"}, {"annual_rate_bps", 1200},
            {"min_months", 1}, {"max_months", 24}};
}

// A day-based product with two tiers, 10% up to 30 days and 18% up to 60.
Json tiered() {
    return {{"id", "t1"},
            {"name", "Rápido"},
            {"code", "CRED-RAPIDO"},
            {"term_unit", "days"},
            {"rate_tiers", {{{"upTo", 30}, {"rateBps", 1000}}, {{"upTo", 60}, {"rateBps", 1800}}}}};
}

} // namespace

// The financed amount follows every digit, and the amount is formatted as it is typed. The
// schedule and table stay the same widgets throughout, with focus still in the term field at the
// end.
TEST_F(SimulatorPanelTest, ThePlanFollowsEveryKeystrokeWithoutRebuildingAnything) {
    open(Json::array({consumer()}));
    QLineEdit* amount = part("simulator-amount");
    QLineEdit* term = part("simulator-term");
    QTableView* view = part<QTableView>("data-table-view");
    EXPECT_EQ(term->placeholderText(), "1–24 meses");
    EXPECT_EQ(part("simulator-rate")->text(), "12.00");
    EXPECT_EQ(part<QLabel>("simulator-rate-caption")->text(), "Taxa anual");
    EXPECT_EQ(part("simulator-frequency")->text(), "Mensal");
    EXPECT_EQ(part("simulator-method")->text(), "Saldo decrescente");
    EXPECT_EQ(part("simulator-date")->text(), "31/01/2025");

    ASSERT_TRUE(clickToFocus(amount));
    for (const QString& key :
         {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}) {
        ASSERT_TRUE(typeText(amount, key));
        // The label is compared with the value parsed back from the formatted field, whatever the
        // field shows after each key.
        const double typed = moneyValue(amount->text()).value_or(0);
        EXPECT_EQ(text("simulator-amount-financed"), simulationMoney(typed))
            << amount->text().toStdString();
        // An empty term simulates the product's shortest one.
        EXPECT_EQ(panel->schedule()->rowCount(), 1);
    }
    EXPECT_EQ(amount->text(), "1.000,00");

    ASSERT_TRUE(clickToFocus(term));
    // Typing 1 then 2 gives 12 months of 1000 at 1% a month: 88,85 a month and 66,19 of interest.
    // The first due dates are 28 February and 31 March, and column 5 of the last row shows a zero
    // balance.
    ASSERT_TRUE(typeText(term, QStringLiteral("1")));
    EXPECT_EQ(panel->schedule()->rowCount(), 1);
    ASSERT_TRUE(typeText(term, QStringLiteral("2")));
    EXPECT_EQ(panel->schedule()->rowCount(), 12);
    EXPECT_EQ(text("simulator-installment"), "88,85 MT");
    EXPECT_EQ(text("simulator-interest"), "66,19 MT");
    EXPECT_EQ(text("simulator-total"), "1.066,19 MT");
    EXPECT_EQ(text("simulator-periods"), "12 prestações previstas");
    EXPECT_EQ(view->model()->index(0, 1).data().toString(), "28/02/2025");
    EXPECT_EQ(view->model()->index(1, 1).data().toString(), "31/03/2025");
    EXPECT_EQ(view->model()->index(0, 2).data().toString(), "88,85 MT");
    EXPECT_EQ(view->model()->index(11, 5).data().toString(), "0,00 MT");
    // A term beyond the product's longest is simulated at its longest.
    ASSERT_TRUE(typeText(term, QStringLiteral("0")));
    // Appending a zero made the term 120, so the plan has the 24 rows of the maximum.
    EXPECT_EQ(panel->schedule()->rowCount(), 24);
    // The same widgets all along: the focus stayed in the term.
    EXPECT_EQ(part("simulator-amount"), amount);
    EXPECT_EQ(part<QTableView>("data-table-view"), view);
    EXPECT_EQ(QApplication::focusWidget(), term);

    // A million typed with points and a comma is read as a million.
    amount->setText(QStringLiteral("1.000.000,00"));
    EXPECT_EQ(text("simulator-amount-financed"), "1.000.000,00 MT");
}

// Only an inactive product is served, so the chooser is empty and the result is the empty
// simulation. The total equals the amount, the instalment is zero, and there are no rows and no
// term placeholder.
TEST_F(SimulatorPanelTest, WithoutActiveProductsTheResultIsEmpty) {
    open(Json::array({{{"id", "x"}, {"name", "Parado"}, {"status", "inactive"}}}));
    EXPECT_EQ(part<QComboBox>("simulator-product")->count(), 0);
    EXPECT_EQ(part<QLabel>("simulator-term-suffix")->text(), "meses");
    EXPECT_EQ(part("simulator-term")->placeholderText(), "");
    EXPECT_EQ(part<QLabel>("simulator-rate-caption")->text(), "Taxa anual");
    EXPECT_EQ(part("simulator-frequency")->text(), "—");
    EXPECT_EQ(part("simulator-method")->text(), "—");
    part("simulator-amount")->setText(QStringLiteral("500,00"));
    EXPECT_EQ(text("simulator-amount-financed"), "500,00 MT");
    EXPECT_EQ(text("simulator-total"), "500,00 MT");
    EXPECT_EQ(text("simulator-installment"), "0,00 MT");
    EXPECT_EQ(text("simulator-periods"), "0 prestações previstas");
    EXPECT_EQ(panel->schedule()->rowCount(), 0);
}

// No rate shows until the term names a tier, and the frequency is hidden. An empty term gives no
// rows, because a day term of zero matches no tier.
TEST_F(SimulatorPanelTest, TierChipsWriteTheTermAndShowTheirRate) {
    open(Json::array({consumer(), tiered()}));
    // The quick credit is chosen by default even when it is not first.
    EXPECT_EQ(panel->selectedProduct()->id, "t1");
    EXPECT_EQ(part<QLabel>("simulator-rate-caption")->text(), "Taxa no período");
    EXPECT_EQ(part("simulator-term")->placeholderText(), "1–60 dias");
    EXPECT_EQ(part("simulator-rate")->text(), "");
    EXPECT_FALSE(part<QWidget>("simulator-frequency")->isVisible());
    auto* chip = part<QPushButton>("simulator-tier-0");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->text(), "Até 30 dias · 10.00% de juros");
    EXPECT_FALSE(chip->isChecked());
    part("simulator-amount")->setText(QStringLiteral("1.000,00"));
    EXPECT_EQ(panel->schedule()->rowCount(), 0);

    // A chip writes its tier's upper term and checks only itself. 30 days from 31 January is 2
    // March, and 10% of 1000 gives a single payment of 1.100,00.
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(part("simulator-term")->text(), "30");
    EXPECT_TRUE(chip->isChecked());
    EXPECT_FALSE(part<QPushButton>("simulator-tier-1")->isChecked());
    EXPECT_EQ(part("simulator-rate")->text(), "10.00");
    ASSERT_EQ(panel->schedule()->rowCount(), 1);
    EXPECT_EQ(panel->schedule()->index(0, 1).data().toString(), "02/03/2025");
    EXPECT_EQ(text("simulator-total"), "1.100,00 MT");

    // 12,5 is simulated as 13 days, but names no tier for the chips and the rate.
    QLineEdit* term = part("simulator-term");
    ASSERT_TRUE(replaceText(term, QStringLiteral("12,5")));
    EXPECT_EQ(part("simulator-rate")->text(), "");
    EXPECT_FALSE(chip->isChecked());
    ASSERT_EQ(panel->schedule()->rowCount(), 1);
    // 13 days from 31 January is 13 February.
    EXPECT_EQ(panel->schedule()->index(0, 1).data().toString(), "13/02/2025");
}

// Activating another product clears the amount and the term, and the plan with them. The reset
// button brings back the default quick credit and clears the client name, but keeps a start date
// set by hand.
TEST_F(SimulatorPanelTest, ChoosingAnotherProductEmptiesAmountAndTermAndLimparRestoresTheDefault) {
    open(Json::array({consumer(), tiered()}));
    part("simulator-amount")->setText(QStringLiteral("2.000,00"));
    auto* product = part<QComboBox>("simulator-product");
    product->setCurrentIndex(product->findData(QStringLiteral("c1")));
    // setCurrentIndex alone does not emit QComboBox::activated, which fires on a user's choice, so
    // the test emits it to act as the user.
    emit product->activated(product->currentIndex());
    EXPECT_EQ(panel->selectedProduct()->id, "c1");
    EXPECT_EQ(part("simulator-amount")->text(), "");
    EXPECT_EQ(panel->schedule()->rowCount(), 0);
    part("simulator-client")->setText(QStringLiteral("Ana"));
    const QDateTime chosen(QDate(2025, 6, 10), QTime(0, 0));
    panel->setStartDate(chosen);

    part<QPushButton>("simulator-reset")->click();
    EXPECT_EQ(panel->selectedProduct()->id, "t1");
    EXPECT_EQ(part("simulator-client")->text(), "");
    EXPECT_EQ(panel->startDate(), chosen);
    EXPECT_EQ(part("simulator-date")->text(), "10/06/2025");
}

// The cards sit side by side at 1000 wide, with the form card 420 high, and stack at 800 wide,
// with the form ending above the summary.
TEST_F(SimulatorPanelTest, FormAndSummaryStandSideBySideFrom900Wide) {
    open(Json::array({consumer()}), {1000, 900});
    EXPECT_TRUE(panel->sideBySide());
    auto* form = part<QWidget>("simulator-form-card");
    auto* summary = part<QWidget>("simulator-summary-card");
    EXPECT_LT(form->geometry().right(), summary->geometry().left());
    EXPECT_EQ(form->height(), 420);
    panel->resize(800, 1400);
    pumpEvents(10);
    EXPECT_FALSE(panel->sideBySide());
    EXPECT_LT(form->geometry().bottom(), summary->geometry().top());
}

// A 403 reply shows the panel's own permission text rather than the server's message. Simulation
// still works without a product, totalling just the amount.
TEST_F(SimulatorPanelTest, AFailedReadShowsItsTextUnderTheProduct) {
    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json({{"message", "Sem acesso aos produtos."}}, 403));
    panel = new SimulatorPanel(*client, QString(), &window);
    ASSERT_TRUE(showExposed(&window, {1200, 900}));
    ASSERT_TRUE(waitUntil([&] { return !panel->loading(); }));
    EXPECT_EQ(part<QLabel>("simulator-product-error")->text(),
              "Não possui permissão para realizar esta operação.");
    part("simulator-amount")->setText(QStringLiteral("100,00"));
    EXPECT_EQ(text("simulator-total"), "100,00 MT");
}

// A products reply of the wrong shape is a failed read, shown with "Tentar novamente", never an
// empty list of products; the list itself and an object whose "data" is the list stay valid.
TEST_F(SimulatorPanelTest, AProductsReplyOfTheWrongShapeIsAFailedRead) {
    // Every reply that is not a list must fail, and every reply that holds the list must succeed.
    // The panel is deleted after each case so the next open builds a new one and part finds its
    // children.
    struct Case {
        Json reply;
        bool fails;
    };
    QList<Case> cases;
    for (const Json& reply : repliesThatAreNoList()) {
        cases.append({reply, true});
    }
    for (const Json& reply : repliesHoldingTheList(Json::array({consumer()}))) {
        cases.append({reply, false});
    }
    for (const Case& c : cases) {
        open(c.reply);
        auto* retry = part<QPushButton>("simulator-product-retry");
        ASSERT_NE(retry, nullptr);
        if (c.fails) {
            EXPECT_EQ(text("simulator-product-error"),
                      QStringLiteral("Resposta inválida do servidor."))
                << c.reply.dump();
            EXPECT_TRUE(retry->isVisible()) << c.reply.dump();
            EXPECT_EQ(retry->text(), QStringLiteral("Tentar novamente"));
            EXPECT_EQ(part<QComboBox>("simulator-product")->count(), 0);
        } else {
            EXPECT_FALSE(retry->isVisible()) << c.reply.dump();
            EXPECT_EQ(part<QComboBox>("simulator-product")->currentText(),
                      QStringLiteral("Consumo"));
        }
        delete panel;
        panel = nullptr;
    }

    // "Tentar novamente" reads the products again.
    open(Json("abc"));
    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json(Json::array({consumer()})));
    part<QPushButton>("simulator-product-retry")->click();
    // Waits until the retried read has ended and filled the chooser with the one product.
    ASSERT_TRUE(waitUntil(
        [&] { return !panel->loading() && part<QComboBox>("simulator-product")->count() == 1; }));
    EXPECT_FALSE(part<QWidget>("simulator-product-failure")->isVisible());
    EXPECT_EQ(part<QComboBox>("simulator-product")->currentText(), QStringLiteral("Consumo"));
}
