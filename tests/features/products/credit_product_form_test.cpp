/*
 * Drives the credit product form the way a person would, by clicking, typing and choosing from
 * combos, and then checks both what the form shows and the JSON body the scripted backend
 * receives. The fixture serves a product list and the types, opens the products screen and finds
 * the form once it becomes visible. Widgets are located by object name, and the tier rows are
 * suffixed by index. The tests cover creating a product with its full body, editing one while
 * keeping stored terms, a refused save, local validation, and creating a credit type from inside
 * the form.
 */
#include "kit/snack_bar.h"
#include "features/products/presentation/credit_product_form.h"
#include "products_screen_support.h"
#include "support/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace credit_dialogs;

namespace {

// There are two types, and "old" is inactive, so the forms here offer only "Agrícola" while the
// controller still holds both.
const Json kFormTypes = Json::array({{{"code", "agro"}, {"name", "Agrícola"}},
                                 {{"code", "old"}, {"name", "Antigo"}, {"active", false}}});

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
// void. A missing widget is recorded with its object name, and the pointer is returned even when
// null.
template <typename W> W* part(QWidget* form, const char* name) {
    W* widget = form->findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Focuses the field by clicking and then types into it, so the form's own input handling runs. A
// failed ASSERT here returns only from this helper, and the calling test carries on.
void typeInto(QWidget* form, const char* name, const QString& text) {
    QWidget* field = form->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(field, nullptr) << name;
    ASSERT_TRUE(clickToFocus(field)) << name;
    ASSERT_TRUE(typeText(field, text)) << name;
}

class ProductFormTest : public ProductsScreenTest {
protected:
    // Waits until a CreditProductForm is visible under the host window, or gives null, which the
    // tests check before using it.
    CreditProductForm* form() { return waitForVisible<CreditProductForm>(host.window.get()); }

    // Fills a new product's form as a person would.
    void fillNewProduct(CreditProductForm* f) {
        typeInto(f, "product-name", QStringLiteral("Agro Campanha"));
        typeInto(f, "product-code", QStringLiteral("AGC"));
        typeInto(f, "product-description", QStringLiteral("Crédito para a campanha"));
        typeInto(f, "product-min-amount", QStringLiteral("1000"));
        typeInto(f, "product-max-amount", QStringLiteral("50000"));
        // The unit combo is set by its text rather than by clicks. Choosing "Dias" makes the
        // body's termUnit "days".
        auto* unit = part<QComboBox>(f, "product-term-unit");
        unit->setCurrentText(QStringLiteral("Dias"));
        typeInto(f, "product-tier-upto-0", QStringLiteral("30"));
        typeInto(f, "product-tier-rate-0", QStringLiteral("10"));
        // Adding a tier creates a second row whose fields carry the suffix -1.
        credit_dialogs::click(f, QStringLiteral("product-tier-add"));
        typeInto(f, "product-tier-upto-1", QStringLiteral("60"));
        // The comma decimal "12,5" becomes rateBps 1250 in the body.
        typeInto(f, "product-tier-rate-1", QStringLiteral("12,5"));
    }
};

} // namespace

TEST_F(ProductFormTest, ANewProductIsSentWithItsWholeBodyAndTheListReloads) {
    serve(Json::array({productRow("p1", "Agro", "active")}), kFormTypes);
    backend.answer("POST", "/products", ScriptedReply::json({{"id", "p9"}}));
    open();
    credit_dialogs::click(view, QStringLiteral("products-new"));
    CreditProductForm* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(labelText(f, QStringLiteral("product-form-title")), "Novo produto de crédito");
    // Inactive types are not offered.
    auto* type = part<QComboBox>(f, "product-type");
    ASSERT_EQ(type->count(), 1);
    EXPECT_EQ(type->currentText(), "Agrícola");
    fillNewProduct(f);
    // This is the worked example for 1.000,00 MT: the 30-day tier at 10% gives 100,00 of interest,
    // for a total of 1.100,00. The 60-day tier at 12.5% gives 125,00, for a total of 1.125,00.
    EXPECT_EQ(labelText(f, QStringLiteral("product-tier-example")),
              "Exemplo com 1.000,00 MT: devolve até 30 dias → paga 100,00 MT de juros (total "
              "1.100,00 MT); devolve até 60 dias → paga 125,00 MT de juros (total 1.125,00 MT).");
    // Products reads are counted before saving, so the later comparison proves the list is read
    // again after a successful save.
    const int reads = backend.count("GET", "/products");
    credit_dialogs::click(f, QStringLiteral("product-form-save"));
    EXPECT_EQ(outcome(host.window.get()),
              (Outcome{"Produto guardado", "O produto de crédito foi confirmado pelo servidor."}));
    const auto posts = backend.requestsTo("POST", "/products");
    ASSERT_EQ(posts.size(), 1);
    // Traced from the typed values: "1000" and "50000" become 100000 and 5000000 cents, and "10"
    // and "12,5" become 1000 and 1250 bps. annualRateBps matches the last tier's 1250. maxTermDays
    // 60 comes from the last tier's upTo, with maxMonths 2. productType is agro, the only type
    // offered. The fields the form never asked for carry their defaults.
    const Json expected = Json::parse(R"({
        "name": "Agro Campanha", "code": "AGC", "description": "Crédito para a campanha",
        "annualRateBps": 1250,
        "rateTiers": [{"upTo": 30, "rateBps": 1000}, {"upTo": 60, "rateBps": 1250}],
        "minAmountCents": 100000, "maxAmountCents": 5000000, "minMonths": 1, "maxMonths": 2,
        "termUnit": "days", "minTermDays": 1, "maxTermDays": 60, "currency": "MZN",
        "productType": "agro", "ratePeriod": "monthly", "interestMethod": "flat",
        "paymentFrequency": "monthly", "status": "active", "fees": [], "penalties": [],
        "gracePeriodDays": 0, "eligibilityRules": {}, "lateInterestEnabled": false,
        "lateInterestDailyBps": 0, "lateToleranceDays": 0, "latePenaltyCents": 0})");
    // Comparing dumps checks the order of the keys as well as their values.
    EXPECT_EQ(posts[0].json().dump(), Json(expected).dump());
    EXPECT_GT(backend.count("GET", "/products"), reads);
    // After a confirmed save the form is gone from the window.
    EXPECT_TRUE(host.window->findChildren<CreditProductForm*>().isEmpty());
}

TEST_F(ProductFormTest, AnEditSendsTheProductsOwnTermsBackWithTheTypedChanges) {
    // The stored row carries terms and late settings that an edit does not touch, so the test can
    // see them come back unchanged.
    const Json stored = productRow("p1", "Agro", "active",
                                   {{"rate_period", "monthly"},
                                    {"interest_method", "declining_balance"},
                                    {"payment_frequency", "weekly"},
                                    {"term_unit", "weeks"},
                                    {"min_term_days", 14},
                                    {"max_term_days", 56},
                                    {"rate_tiers", {{{"upTo", 8}, {"rateBps", 1500}}}},
                                    {"late_interest_enabled", true},
                                    {"late_interest_daily_bps", 50},
                                    {"late_tolerance_days", 3},
                                    {"late_penalty_cents", 50000},
                                    {"late_interest_cap_bps", 1250},
                                    {"fees", {{{"name", "Abertura"}, {"percentage", 2}}}}});
    serve(Json::array({stored}), kFormTypes);
    backend.answer("PATCH", "/products/p1", ScriptedReply::json({{"id", "p1"}}));
    open();
    action(0, "product-edit")->click();
    CreditProductForm* f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(labelText(f, QStringLiteral("product-form-title")), "Editar produto de crédito");
    // Stored values are traced to their display: 1500 bps shows as "15.00", a daily 50 bps as
    // "0.50", a penalty of 50000 cents as "500,00" with a comma, and a cap of 1250 bps as "12.50".
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-min-amount")), "5.000,00");
    EXPECT_EQ(part<QComboBox>(f, "product-term-unit")->currentText(), "Semanas");
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-tier-rate-0")), "15.00");
    EXPECT_TRUE(part<QCheckBox>(f, "product-late")->isChecked());
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-late-daily")), "0.50");
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-late-penalty")), "500,00");
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-late-cap")), "12.50");
    // A product of a type nobody knows shows the first offered type but keeps its own code.
    EXPECT_EQ(part<QComboBox>(f, "product-type")->currentText(), "Agrícola");

    ASSERT_TRUE(replaceText(part<QWidget>(f, "product-name"), QStringLiteral("Agro Plus")));
    credit_dialogs::click(f, QStringLiteral("product-form-save"));
    EXPECT_EQ(outcome(host.window.get()).title, "Produto guardado");
    const auto patches = backend.requestsTo("PATCH", "/products/p1");
    ASSERT_EQ(patches.size(), 1);
    const Json body = patches[0].json();
    EXPECT_EQ(body["name"], "Agro Plus");
    EXPECT_EQ(body["productType"], "individual");
    EXPECT_EQ(body["ratePeriod"], "monthly");
    EXPECT_EQ(body["interestMethod"], "declining_balance");
    EXPECT_EQ(body["paymentFrequency"], "weekly");
    EXPECT_EQ(body["termUnit"], "weeks");
    EXPECT_EQ(body["minTermDays"], 14);
    EXPECT_EQ(body["maxTermDays"], 56);
    EXPECT_EQ(body["rateTiers"], Json::parse(R"([{"upTo": 8, "rateBps": 1500}])"));
    // annualRateBps keeps the stored 2400 rather than taking the tier's 1500. A new product, by
    // contrast, comes out at its tier rate of 1250.
    EXPECT_EQ(body["annualRateBps"], 2400);
    EXPECT_EQ(body["fees"], stored["fees"]);
    EXPECT_EQ(body["lateInterestDailyBps"], 50);
    EXPECT_EQ(body["latePenaltyCents"], 50000);
    EXPECT_EQ(body["lateInterestCapBps"], 1250);
    // The stored version 3 is sent as it is, and active is true because the status is active.
    EXPECT_EQ(body["version"], 3);
    EXPECT_EQ(body["active"], true);
}

TEST_F(ProductFormTest, AFailedSaveKeepsTheFormOpenWithEverythingTypedAndSaysWhy) {
    serve(Json::array({productRow("p1", "Agro", "active")}), kFormTypes);
    backend.answer(
        "POST", "/products",
        ScriptedReply::json({{"message", "Já existe um produto com este código."}}, 422));
    open();
    credit_dialogs::click(view, QStringLiteral("products-new"));
    CreditProductForm* f = form();
    ASSERT_NE(f, nullptr);
    fillNewProduct(f);
    credit_dialogs::click(f, QStringLiteral("product-form-save"));
    // The outcome is looked for on the form itself, so the refusal appears over the form rather
    // than on the window beneath it.
    const Outcome refusal = outcome(f);
    EXPECT_EQ(refusal.title, "Produto não guardado");
    EXPECT_TRUE(refusal.message.contains("Já existe um produto com este código"))
        << refusal.message.toStdString();
    // The save button may still be disabled right after the reply, so the test waits for it to be
    // enabled before checking the kept values.
    ASSERT_TRUE(waitUntil([&] { return part<QWidget>(f, "product-form-save")->isEnabled(); }));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-name")), "Agro Campanha");
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-description")), "Crédito para a campanha");
    // The tier rate comes back exactly as typed, "12,5", and is not reformatted.
    EXPECT_EQ(fieldText(part<QWidget>(f, "product-tier-rate-1")), "12,5");
    credit_dialogs::click(f, QStringLiteral("product-form-cancel"));
}

TEST_F(ProductFormTest, RequiredFieldsAndChecksKeepTheFormOpen) {
    serve(Json::array(), kFormTypes);
    open();
    credit_dialogs::click(view, QStringLiteral("products-new"));
    CreditProductForm* f = form();
    ASSERT_NE(f, nullptr);
    // Saving an empty form marks the required name and first tier rate and sends nothing.
    credit_dialogs::click(f, QStringLiteral("product-form-save"));
    EXPECT_EQ(labelText(f, QStringLiteral("product-name-error")), "Obrigatório");
    EXPECT_EQ(labelText(f, QStringLiteral("product-tier-rate-0-error")), "Obrigatório");
    // The late fields are checked only while the switch is on.
    EXPECT_TRUE(part<QWidget>(f, "product-late-daily")->isHidden() ||
                !part<QWidget>(f, "product-late-daily")->isVisible());
    fillNewProduct(f);
    // The maximum of 500 falls below the minimum of 1000 typed by fillNewProduct, which triggers
    // the range check.
    ASSERT_TRUE(replaceText(part<QWidget>(f, "product-max-amount"), QStringLiteral("500"),
                            QStringLiteral("500,00")));
    credit_dialogs::click(f, QStringLiteral("product-form-save"));
    ASSERT_NE(SnackBar::current(), nullptr);
    // The range error appears in the snack bar, no POST is sent, and the form stays open.
    EXPECT_EQ(SnackBar::current()->message(), "O montante mínimo não pode superar o máximo.");
    EXPECT_EQ(backend.count("POST", "/products"), 0);
    EXPECT_TRUE(f->isVisible());
    credit_dialogs::click(f, QStringLiteral("product-form-cancel"));
    ASSERT_TRUE(
        waitUntil([&] { return host.window->findChildren<CreditProductForm*>().isEmpty(); }));
    EXPECT_EQ(backend.count("POST", "/products"), 0);
}

TEST_F(ProductFormTest, ANewCreditTypeIsCreatedFromTheFormAndSelected) {
    serve(Json::array(), kFormTypes);
    backend.answer("POST", "/credit-types",
                   ScriptedReply::json({{"code", "salario-plus"}, {"name", "Salário Plus"}}));
    open();
    credit_dialogs::click(view, QStringLiteral("products-new"));
    CreditProductForm* f = form();
    ASSERT_NE(f, nullptr);

    credit_dialogs::click(f, QStringLiteral("product-new-type"));
    RecordForm* typeForm = recordForm(host.window.get(), QStringLiteral("Novo tipo de crédito"));
    ASSERT_NE(typeForm, nullptr);
    EXPECT_EQ(part<QPushButton>(typeForm, "record-form-submit")->text(), "Criar tipo");
    EXPECT_NE(typeForm->findChild<QPlainTextEdit*>(QStringLiteral("field-description")), nullptr);
    // A one-letter name is rejected before any request is made.
    credit_dialogs::type(typeForm, QStringLiteral("typeName"), QStringLiteral("A"));
    submit(typeForm);
    ASSERT_TRUE(waitUntil([] { return SnackBar::current() != nullptr; }));
    EXPECT_EQ(SnackBar::current()->message(), "Use um nome com pelo menos duas letras ou dígitos.");
    EXPECT_EQ(backend.count("POST", "/credit-types"), 0);

    credit_dialogs::click(f, QStringLiteral("product-new-type"));
    typeForm = recordForm(host.window.get(), QStringLiteral("Novo tipo de crédito"));
    ASSERT_NE(typeForm, nullptr);
    credit_dialogs::type(typeForm, QStringLiteral("typeName"), QStringLiteral("Salário Plus"));
    submit(typeForm);
    // The code is derived from the name as the request shows: "Salário Plus" becomes
    // "salario-plus". The test waits until the form has selected the new type.
    ASSERT_TRUE(waitUntil([&] { return f->selectedTypeCode() == "salario-plus"; }));
    EXPECT_EQ(
        backend.requestsTo("POST", "/credit-types").at(0).json().dump(),
        Json({{"code", "salario-plus"}, {"name", "Salário Plus"}, {"description", ""}}).dump());
    auto* type = part<QComboBox>(f, "product-type");
    // The combo holds two entries, agro and the new type, because the inactive "old" is not
    // offered. The controller's list counts the two served types plus the created one, giving
    // three.
    EXPECT_EQ(type->count(), 2);
    EXPECT_EQ(type->currentText(), "Salário Plus");
    EXPECT_EQ(view->controller().creditTypes().size(), 3);
    credit_dialogs::click(f, QStringLiteral("product-form-cancel"));
}
