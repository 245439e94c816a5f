/*
 * Saves screenshots of the products list, the product edit form, the credit-type form and the
 * simulator panel in light and dark themes. Four scripted products cover a tiered quick credit
 * with late interest, a draft, one with fees and an inactive one, plus three credit types. The
 * screen is opened once and only re-themed on the second pass. Each dialog is closed and waited
 * out before that pass, and the light theme is restored at the end.
 */
#include "theme/app_theme.h"
#include "kit/record_form.h"
#include "features/products/presentation/credit_product_form.h"
#include "features/products/presentation/simulator_panel.h"
#include "products_screen_support.h"
#include "support/screenshots.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Builds names such as products_screen_dark.png from the subject and the theme.
QString shotName(const char* what, Brightness brightness) {
    return QStringLiteral("products_%1_%2.png")
        .arg(QLatin1String(what),
             brightness == Brightness::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

} // namespace

// Pictures of the products screen, the product form and the simulator in both themes.
TEST_F(ProductsScreenTest, ScreenshotsInBothThemes) {
    const Json tiers = {{{"upTo", 30}, {"rateBps", 1000}}, {{"upTo", 60}, {"rateBps", 1800}}};
    serve(Json::array({productRow("p1", "Crédito Rápido", "active",
                                  {{"code", "CRED-RAPIDO"},
                                   {"term_unit", "days"},
                                   {"rate_tiers", tiers},
                                   {"product_type", "quick"},
                                   {"late_interest_enabled", true},
                                   {"late_interest_daily_bps", 50},
                                   {"late_penalty_cents", 50000},
                                   {"late_tolerance_days", 3}}),
                       productRow("p2", "Crédito Agrícola Campanha 2025", "draft",
                                  {{"product_type", "agro"}}),
                       productRow("p3", "Consumo", "active",
                                  {{"fees",
                                    {{{"name", "Taxa de abertura"}, {"percentage", 2}},
                                     {{"name", "Seguro"}, {"percentage", 1.5}}}}}),
                       productRow("p4", "Salário Plus", "inactive", {{"product_type", "salary"}})}),
          Json::array({{{"code", "agro"}, {"name", "Agrícola"}},
                       {{"code", "salary"}, {"name", "Salário"}},
                       {{"code", "quick"}, {"name", "Rápido"}}}));
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(appTheme(brightness));
        // The view outlives the first pass, so only that pass opens it; the second repaints the
        // same view under the new theme.
        if (view == nullptr) {
            open({1280, 720});
        }
        pumpEvents(30);
        EXPECT_TRUE(view->grab().save(screenshotPath(shotName("screen", brightness))));

        action(view->visibleNames().indexOf("Crédito Rápido"), "product-edit")->click();
        auto* form = waitForVisible<CreditProductForm>(host.window.get());
        ASSERT_NE(form, nullptr);
        pumpEvents(30);
        EXPECT_TRUE(form->grab().save(screenshotPath(shotName("form", brightness))));
        credit_dialogs::click(form, QStringLiteral("product-new-type"));
        RecordForm* typeForm = waitForVisible<RecordForm>(host.window.get());
        ASSERT_NE(typeForm, nullptr);
        pumpEvents(30);
        EXPECT_TRUE(typeForm->grab().save(screenshotPath(shotName("credit_type", brightness))));
        credit_dialogs::click(typeForm, QStringLiteral("record-form-cancel"));
        // Closing each form and waiting until none remains lets the next pass's waitForVisible
        // find a freshly opened one.
        ASSERT_TRUE(waitUntil([&] { return host.window->findChildren<RecordForm*>().isEmpty(); }));
        credit_dialogs::click(form, QStringLiteral("product-form-cancel"));
        ASSERT_TRUE(
            waitUntil([&] { return host.window->findChildren<CreditProductForm*>().isEmpty(); }));

        // A new window each pass hosts a simulator for p3, the product with fees; the layout makes
        // the panel the window's child, so both go at the end of the iteration.
        QWidget window;
        auto* panel = new SimulatorPanel(*client, QStringLiteral("p3"), &window);
        auto* frame = new QVBoxLayout(&window);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(panel);
        ASSERT_TRUE(showExposed(&window, {1200, 1000}));
        ASSERT_TRUE(waitUntil([&] { return !panel->loading(); }));
        panel->findChild<QLineEdit*>(QStringLiteral("simulator-amount"))->setText("25.000,00");
        panel->findChild<QLineEdit*>(QStringLiteral("simulator-term"))->setText("6");
        // The picture waits for the schedule's six rows to be laid out.
        auto* schedule = panel->findChild<QWidget*>(QStringLiteral("simulator-schedule"));
        ASSERT_TRUE(waitUntil([schedule] { return schedule->height() > 6 * 40; }));
        EXPECT_TRUE(panel->grab().save(screenshotPath(shotName("simulator", brightness))));
        // 820 wide is below the 900 from which form and summary sit side by side, so this picture
        // shows the stacked layout.
        window.resize(820, 1500);
        pumpEvents(30);
        EXPECT_TRUE(panel->grab().save(screenshotPath(shotName("simulator_narrow", brightness))));
    }
    // Restores the light theme so later tests do not inherit the dark one.
    applyAppTheme(appTheme(Brightness::Light));
}
