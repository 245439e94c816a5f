/*
 * Exercises the credit products screen end to end: search, status filter and sort over the table
 * proxy, the row actions chosen by status, activation and deactivation including a version
 * conflict, a failed first read with its retry, type names that reach the cells separately from
 * the products, and the navigation from simulate into the simulator route. Each test scripts the
 * backend with serve or per-request answers, opens the view, acts through widgets found by object
 * name, and then reads the proxy cells, the host's selection and the recorded requests.
 */
#include "kit/folded_filter_proxy.h"
#include "host/route_registry.h"
#include "features/products/presentation/simulator_panel.h"
#include "products_screen_support.h"
#include "support/qt_printers.h"
#include "support/run_sync.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

using namespace credit_dialogs;

namespace {

// The two known types have codes that differ from their names, so a search can tell whether it
// matched a code or a name.
const Json kTypes = Json::array(
    {{{"code", "salary"}, {"name", "Salário"}}, {{"code", "agro"}, {"name", "Agrícola"}}});

} // namespace

TEST_F(ProductsScreenTest, SearchStatusFilterAndOrdinalNameOrder) {
    serve(
        Json::array({productRow("1", "Crédito Agrícola", "draft", {{"product_type", "agro"}}),
                     productRow("2", "Crédito Agrícola", "active", {{"product_type", "agro"}}),
                     productRow("3", "banana", "active", {{"product_type", "salary"}}),
                     productRow("4", "Zebra", "inactive", {{"product_type", "unknown-code"}}),
                     productRow("5", "Árvore", "active", {{"description", "Compra de sementes"}})}),
        kTypes);
    open();
    // This is ordinal order: the uppercase "C" and "Z" come before the lowercase "b", and the
    // non-ASCII "Á" sorts after all of them.
    EXPECT_EQ(view->visibleNames(),
              (QStringList{"Crédito Agrícola", "Crédito Agrícola", "Zebra", "banana", "Árvore"}));
    // A product of no known type shows its raw code.
    EXPECT_EQ(view->filter()->index(rowOf("Zebra"), 1).data().toString(), "unknown-code");

    auto* search = view->findChild<QLineEdit*>(QStringLiteral("products-search"));
    auto* status = view->findChild<QComboBox*>(QStringLiteral("products-status"));
    // With Rascunhos selected, the unaccented "credito" still matches "Crédito", but only the
    // draft row passes the status filter.
    status->setCurrentIndex(status->findText(QStringLiteral("Rascunhos")));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("credito")));
    ASSERT_EQ(view->visibleNames(), QStringList{"Crédito Agrícola"});
    EXPECT_EQ(view->productAt(0).statusValue(), "draft");

    const struct {
        const char* query;
        QStringList names;
    } searches[] = {
        {"salario", {"banana"}},     // the type's name, not its code
        {"salary", {}},              // the raw code of a known type is not searched
        {"sementes", {"Árvore"}},    // the description
        {"unknown-code", {"Zebra"}}, // the code of a type nobody knows
        {"ZEB", {"Zebra"}},          // the product's code
    };
    // Index 0 lets products of every status through, since the cases below find active and
    // inactive rows alike.
    status->setCurrentIndex(0);
    for (const auto& c : searches) {
        ASSERT_TRUE(replaceText(search, QString::fromUtf8(c.query)));
        EXPECT_EQ(view->visibleNames(), c.names) << c.query;
    }
    search->clear();
    // Clicking sort reverses the ordinal order, so "Árvore" comes first and the two "Crédito
    // Agrícola" rows come last.
    credit_dialogs::click(view, QStringLiteral("products-sort"));
    EXPECT_EQ(view->visibleNames(),
              (QStringList{"Árvore", "banana", "Zebra", "Crédito Agrícola", "Crédito Agrícola"}));
}

TEST_F(ProductsScreenTest, RowCommandsFollowTheStatus) {
    serve(Json::array({productRow("1", "Activo", "active"), productRow("2", "Draft", "draft"),
                       productRow("3", "Arquivado", "archived"),
                       productRow("4", "Parado", "inactive")}));
    open();
    const struct {
        const char* name;
        const char* pill;
        bool editable;
        const char* toggle;
    } rows[] = {
        {"Activo", "Activo", true, "Desactivar produto"},
        {"Draft", "Rascunho", false, "Activar produto"},
        {"Arquivado", "Activo", false, "Activar produto"},
        {"Parado", "Inactivo", false, "Activar produto"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const int row = rowOf(QString::fromUtf8(r.name));
        ASSERT_GE(row, 0);
        EXPECT_EQ(view->filter()->index(row, 2).data().toString(), QString::fromUtf8(r.pill));
        EXPECT_TRUE(action(row, "product-view")->isEnabled());
        EXPECT_EQ(action(row, "product-edit")->isEnabled(), r.editable);
        EXPECT_EQ(action(row, "product-simulate")->isEnabled(), r.editable);
        EXPECT_EQ(action(row, "product-toggle")->toolTip(), QString::fromUtf8(r.toggle));
    }
    // The draft row's pill also carries its colour in PillColorRole.
    EXPECT_EQ(
        view->filter()->index(rowOf("Draft"), 2).data(DataTable::PillColorRole).value<QColor>(),
        QColor::fromRgba(0xFFFF9500));
}

TEST_F(ProductsScreenTest, ADeactivationThatMeetsAConflictRereadsAndWritesAgainWithTheNewVersion) {
    serve(Json::array({productRow("p1", "Agro", "active")}));
    open();
    // Queued replies are used in order: the first PATCH gets the 409 and the second gets the
    // success. Contrast answer, used further down, which repeats the same reply for every request.
    backend.queue("PATCH", "/products/p1",
                  ScriptedReply::json({{"message", "Versão desactualizada."}}, 409));
    backend.queue("PATCH", "/products/p1", ScriptedReply::json({{"id", "p1"}}));
    // The re-read finds the product changed elsewhere: version 7 and a new name.
    serve(Json::array({productRow("p1", "Agro Plus", "active", {{"version", 7}})}));

    action(0, "product-toggle")->click();
    answerAlert(
        host.window.get(), QStringLiteral("Desactivar produto de crédito?"),
        QStringLiteral("O produto “Agro” deixará de estar disponível para novas operações."),
        {QStringLiteral("Cancelar"), QStringLiteral("Desactivar")}, 1);
    EXPECT_EQ(
        outcome(host.window.get()),
        (Outcome{"Produto desactivado", "O produto de crédito foi desactivado com sucesso."}));

    const auto patches = backend.requestsTo("PATCH", "/products/p1");
    ASSERT_EQ(patches.size(), 2);
    // The first write uses the loaded version 3. The retry is built from the re-read record, with
    // version 7 and "Agro Plus", and the status change is applied on top of it.
    EXPECT_EQ(patches[0].json()["version"], 3);
    EXPECT_EQ(patches[1].json()["version"], 7);
    EXPECT_EQ(patches[1].json()["name"], "Agro Plus");
    EXPECT_EQ(patches[1].json()["status"], "inactive");
    EXPECT_EQ(patches[1].json()["active"], false);
    // The row is patched in place: no reload, the version one above the written one.
    EXPECT_EQ(backend.count("GET", "/credit-types"), 1);
    const CreditProduct product = view->controller().products().at(0);
    EXPECT_EQ(product.statusValue(), "inactive");
    EXPECT_EQ(product.version(), 8);
    EXPECT_EQ(view->filter()->index(0, 2).data().toString(), "Inactivo");
    EXPECT_EQ(action(0, "product-toggle")->toolTip(), "Activar produto");
}

TEST_F(ProductsScreenTest, ASecondConflictReportsTheStatusUnchanged) {
    serve(Json::array({productRow("p1", "Agro", "draft")}));
    open();
    // Every PATCH gets the 409, so the screen tries twice and then stops, as the request count
    // below shows.
    backend.answer("PATCH", "/products/p1",
                   ScriptedReply::json({{"message", "Versão desactualizada."}}, 409));
    action(0, "product-toggle")->click();
    answerAlert(host.window.get(), QStringLiteral("Activar produto de crédito?"),
                QStringLiteral("O produto “Agro” voltará a estar disponível."),
                {QStringLiteral("Cancelar"), QStringLiteral("Activar")}, 1);
    const Outcome shown = outcome(host.window.get());
    EXPECT_EQ(shown.title, "Estado não actualizado");
    // The conflict's text for the user.
    EXPECT_TRUE(shown.message.contains("alterado por outra operação"))
        << shown.message.toStdString();
    EXPECT_EQ(backend.count("PATCH", "/products/p1"), 2);
    // The status stays draft, and the toggle is enabled again so the user can try once more.
    EXPECT_EQ(view->controller().products().at(0).statusValue(), "draft");
    EXPECT_TRUE(action(0, "product-toggle")->isEnabled());
}

TEST_F(ProductsScreenTest, AReplyWithItsVersionSetsIt) {
    serve(Json::array({productRow("p1", "Agro", "inactive")}));
    open();
    backend.answer("PATCH", "/products/p1",
                   ScriptedReply::json({{"data", {{"id", "p1"}, {"version", 8}}}}));
    action(0, "product-toggle")->click();
    answerAlert(host.window.get(), QStringLiteral("Activar produto de crédito?"),
                QStringLiteral("O produto “Agro” voltará a estar disponível."),
                {QStringLiteral("Cancelar"), QStringLiteral("Activar")}, 1);
    EXPECT_EQ(outcome(host.window.get()).title, "Produto activado");
    EXPECT_EQ(backend.requestsTo("PATCH", "/products/p1").at(0).json()["status"], "active");
    EXPECT_EQ(view->controller().products().at(0).version(), 8);
}

TEST_F(ProductsScreenTest, AFailedFirstReadShowsTheRetryAndTheRetryLoads) {
    // The products read is refused with a 400 while the types read succeeds, so the table holds a
    // failure and shows its retry button.
    backend.answer("GET", "/products?limit=100&offset=0",
                   ScriptedReply::json({{"message", "Pedido recusado."}}, 400));
    backend.answer("GET", "/credit-types", ScriptedReply::json(Json::array()));
    open();
    EXPECT_TRUE(view->table()->failure().has_value());
    auto* retry = view->table()->findChild<QAbstractButton*>(QStringLiteral("data-table-retry"));
    ASSERT_NE(retry, nullptr);
    // The good list is served before the click, so the retry reads it.
    serve(Json::array({productRow("p1", "Agro", "active")}));
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->visibleNames() == QStringList{"Agro"}; }));
    EXPECT_FALSE(view->table()->failure().has_value());
}

// The type names reach the cells apart from the products: a reload that renames a type over the
// same products shows and searches the new name.
TEST_F(ProductsScreenTest, ATypeRenamedOverTheSameProductsShowsAndSearchesTheNewName) {
    const Json products =
        Json::array({productRow("1", "banana", "active", {{"product_type", "salary"}}),
                     productRow("2", "Árvore", "active", {{"product_type", "agro"}})});
    serve(products, kTypes);
    open();
    auto* search = view->findChild<QLineEdit*>(QStringLiteral("products-search"));
    ASSERT_TRUE(clickToFocus(search));
    ASSERT_TRUE(typeText(search, QStringLiteral("salario")));
    ASSERT_EQ(view->visibleNames(), QStringList{"banana"});

    serve(products, Json::array({{{"code", "salary"}, {"name", "Consignado"}},
                                 {{"code", "agro"}, {"name", "Agrícola"}}}));
    // Loading on the controller directly replaces the types, and pumping events lets the view
    // catch up.
    ASSERT_TRUE(runSync(view->controller().load()));
    pumpEvents(5);
    // The old query "salario" no longer matches anything, which shows that the filter is
    // recomputed against the renamed type.
    EXPECT_TRUE(view->visibleNames().isEmpty());
    ASSERT_TRUE(replaceText(search, QStringLiteral("consignado")));
    ASSERT_EQ(view->visibleNames(), QStringList{"banana"});
    EXPECT_EQ(view->filter()->index(0, 1).data().toString(), "Consignado");
    EXPECT_EQ(view->typeLabel(QStringLiteral("salary")), "Consignado");
}

TEST_F(ProductsScreenTest, SimularOpensTheSimulatorRouteOnThatProduct) {
    serve(Json::array({productRow("p1", "Crédito Rápido", "active"),
                       productRow("p2", "Agro", "active", {{"annual_rate_bps", 1200}})}));
    // The view is built through the route registry, as the shell builds it, so simulate goes
    // through the host rather than through a dialog.
    const RouteSpec* products = routeRegistry().find(QStringLiteral("products"));
    ASSERT_NE(products, nullptr);
    ScreenInstance built = products->create(
        ScreenBuild{host, QStringLiteral("products"), products->argument, host.window.get()});
    view = qobject_cast<CreditProductsView*>(built.widget);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(showExposed(host.window.get(), {1280, 800}));
    view->resize(1280, 800);
    view->show();
    // Loading is asynchronous, so the test waits for both rows before clicking.
    ASSERT_TRUE(waitUntil([&] { return view->visibleNames().size() == 2; }));

    action(rowOf("Agro"), "product-simulate")->click();
    // The host records the route "simulator" together with the product id p2 as its argument.
    ASSERT_TRUE(waitUntil([&] { return host.selected == QStringList{"simulator"}; }));
    EXPECT_EQ(host.selectedArguments, QStringList{"p2"});
    EXPECT_EQ(host.window->findChildren<QDialog*>().size(), 0);

    // The shell hands the selection's argument to the screen it builds.
    const RouteSpec* simulator = routeRegistry().find(QStringLiteral("simulator"));
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator->data, RouteData::own);
    ScreenInstance panel = simulator->create(ScreenBuild{
        host, QStringLiteral("simulator"), host.selectedArguments.front(), host.window.get()});
    auto* simulatorPanel = qobject_cast<SimulatorPanel*>(panel.widget);
    ASSERT_NE(simulatorPanel, nullptr);
    // The panel loads its products first, so the selection is read only after loading ends.
    ASSERT_TRUE(waitUntil([&] { return !simulatorPanel->loading(); }));
    EXPECT_EQ(simulatorPanel->selectedProduct()->id, "p2");
    // The route's argument setter moves it to another product; a plain opening takes the default.
    ASSERT_TRUE(panel.setArgument);
    // The setter reports success and moves the selection to p1.
    EXPECT_TRUE(panel.setArgument(QStringLiteral("p1")));
    EXPECT_EQ(simulatorPanel->selectedProduct()->id, "p1");
    ScreenInstance plain = simulator->create(
        ScreenBuild{host, QStringLiteral("simulator"), simulator->argument, host.window.get()});
    auto* plainPanel = qobject_cast<SimulatorPanel*>(plain.widget);
    ASSERT_TRUE(waitUntil([&] { return !plainPanel->loading(); }));
    EXPECT_EQ(plainPanel->selectedProduct()->id, "p1"); // the quick credit
}

TEST_F(ProductsScreenTest, TheDetailsShowTheProductAndTheirSimularOpensTheSimulator) {
    serve(Json::array({productRow("p1", "Agro", "draft",
                                  {{"product_type", "agro"},
                                   {"late_interest_enabled", true},
                                   {"late_interest_daily_bps", 50},
                                   {"late_penalty_cents", 50000},
                                   {"late_tolerance_days", 3}})}),
          Json::array({{{"code", "agro"}, {"name", "Agrícola"}}}));
    open();
    QString asked;
    // The simulate callback is replaced so that the click in the details records the id instead of
    // navigating.
    view->setSimulate([&asked](const QString& id) { asked = id; });
    action(0, "product-view")->click();
    auto* dialog = waitForVisible<QDialog>(host.window.get());
    ASSERT_NE(dialog, nullptr);
    QStringList texts;
    // Every label text in the dialog is collected, and each expected string must match one of them
    // exactly.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    // The late line is traced from the row: a daily 50 bps shows as "0.50%/dia", a penalty of
    // 50000 cents as "500,00 MT", and a tolerance of 3 as "após 3 dia(s)".
    for (const char* shown :
         {"Agro", "Produto de crédito · AGR", "Agrícola", "MZN", "5000.0 – 50000.0 MZN",
          "24.00% anual", "1–12 meses", "Mensal", "0.50%/dia + multa 500,00 MT após 3 dia(s)"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
    }
    // A draft is simulated from its details too, in the simulator itself.
    credit_dialogs::click(dialog, QStringLiteral("product-details-simulate"));
    ASSERT_TRUE(waitUntil([&] { return asked == "p1"; }));
}
