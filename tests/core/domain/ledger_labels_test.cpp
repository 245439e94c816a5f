/*
 * Tests the ledger and audit label functions, which turn source codes, account numbers, audit
 * actions, audit ids and expense descriptions into display text. The language comes from the
 * shared, writable ledgerLabelLocale(). The fixture's english() switches it to "en" partway
 * through a test, and TearDown puts back "pt_MZ", so each test starts in Portuguese. Each table
 * holds both translations, so one loop per locale runs over the same inputs.
 */
#include "core/domain/ledger_labels.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

class LedgerLabels : public ::testing::Test {
protected:
    // The locale is global state, so without this reset an English test would leak into every test
    // that runs after it.
    void TearDown() override { ledgerLabelLocale() = QStringLiteral("pt_MZ"); }
    static void english() { ledgerLabelLocale() = QStringLiteral("en"); }
};

// Decodes the accented literals as UTF-8 so they compare equal to the QStrings the labels return.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST_F(LedgerLabels, SourceLabels) {
    // Source labels trim outer blanks but match case exactly, so "Payment" and the near miss
    // "loan.chargeX" get the generic other-movement label. An unlisted loan.charge.* code such as
    // insurance gets the general loan-charge label. Null, the text "null" and blank text all read
    // as the dash.
    const std::tuple<Json, const char*, const char*> cases[] = {
        {Json("payment"), "Pagamento de prestação", "Instalment payment"},
        {Json(" loan.charge.penalty "), "Multa por atraso", "Late penalty"},
        {Json("account.balance_adjustment"), "Ajuste manual do saldo", "Manual balance adjustment"},
        {Json("loan.resolution.reversal"), "Anulação de liquidação/abate",
         "Settlement/write-off reversed"},
        {Json("loan.charge.insurance"), "Encargo do crédito", "Loan charge"},
        {Json("Payment"), "Outro movimento", "Other movement"},
        {Json("loan.chargeX"), "Outro movimento", "Other movement"},
        {Json(), "—", "—"},
        {Json("null"), "—", "—"},
        {Json("  "), "—", "—"},
    };
    for (const auto& [value, portuguese, englishLabel] : cases) {
        EXPECT_EQ(ledgerSourceLabel(value), u(portuguese)) << value.dump();
    }
    english();
    for (const auto& [value, portuguese, englishLabel] : cases) {
        EXPECT_EQ(ledgerSourceLabel(value), u(englishLabel)) << value.dump();
    }
}

TEST_F(LedgerLabels, SourceKinds) {
    // Kinds are decided on the code text as given, without trimming, so " transfer.in" misses the
    // transfer rule and lands in income. Income is also what null gets. A reversal or waiver code
    // outranks a transfer one.
    const std::pair<Json, LedgerKind> cases[] = {
        {Json("payment.reversal"), LedgerKind::reversal},
        {Json("loan.charge.waiver"), LedgerKind::reversal},
        {Json("transfer.reversal"), LedgerKind::reversal}, // reversal wins over transfer
        {Json("transfer.in"), LedgerKind::transfer},
        {Json("transfer"), LedgerKind::transfer},
        {Json(" transfer.in"), LedgerKind::income}, // the text is not trimmed
        {Json("manual.balance_adjustment"), LedgerKind::adjustment},
        {Json("loan.write_off"), LedgerKind::outflow},
        {Json("disbursement"), LedgerKind::outflow},
        {Json("loan.topup"), LedgerKind::outflow},
        {Json("manual.withdrawal"), LedgerKind::outflow},
        {Json("payment"), LedgerKind::income},
        {Json(), LedgerKind::income},
    };
    for (const auto& [value, kind] : cases) {
        EXPECT_EQ(ledgerSourceKind(value), kind) << value.dump();
    }
    // toString spells a kind with its enum name as a prefix.
    EXPECT_EQ(toString(LedgerKind::income), QStringLiteral("LedgerKind.income"));
    EXPECT_EQ(toString(LedgerKind::adjustment), QStringLiteral("LedgerKind.adjustment"));
}

TEST_F(LedgerLabels, AccountLabels) {
    // Account labels accept a number or trimmed text and put a known account's name after its
    // number and a middle dot. An unknown number falls back to the account word followed by the
    // value's text, which is empty for null.
    EXPECT_EQ(ledgerAccountLabel(Json("4300")), u("4300 · Juros de mora e multas"));
    EXPECT_EQ(ledgerAccountLabel(Json(3000)), u("3000 · Capital próprio"));
    EXPECT_EQ(ledgerAccountLabel(Json(" 1000 ")), u("1000 · Caixa e bancos"));
    EXPECT_EQ(ledgerAccountLabel(Json("9999")), u("Conta 9999"));
    EXPECT_EQ(ledgerAccountLabel(Json()), u("Conta "));
    english();
    EXPECT_EQ(ledgerAccountLabel(Json("4300")), u("4300 · Late interest and penalties"));
    EXPECT_EQ(ledgerAccountLabel(Json("9999")), u("Account 9999"));
}

TEST_F(LedgerLabels, AuditActionsAndEntities) {
    // Both " client.create" and "loan.create" read as created while "Client.Create" does not, so
    // matching is case-sensitive and a leading blank does not stop it. Unknown and empty actions
    // get the generic operation label.
    const std::tuple<const char*, const char*, const char*> actions[] = {
        {"request.financing.saved", "Dados de financiamento guardados", "Financing details saved"},
        {"backup.restore", "Cópia de segurança restaurada", "Backup restored"},
        {"loan.create", "Criado", "Created"},
        {"cash.other.withdrawal", "Despesa registada", "Expense recorded"},
        {"client.archive", "Operação registada", "Operation recorded"},
        {"Client.Create", "Operação registada", "Operation recorded"}, // no case folding
        {" client.create", "Criado", "Created"},                       // nor trimming
        {"", "Operação registada", "Operation recorded"},
    };
    for (const auto& [action, portuguese, englishLabel] : actions) {
        EXPECT_EQ(auditActionLabel(u(action)), u(portuguese)) << action;
    }
    // Entity labels come from the same action text; an action outside the known ones, empty
    // included, is put under the system.
    const std::tuple<const char*, const char*, const char*> entities[] = {
        {"client.create", "Cliente", "Client"},
        {"role.permissions.changed", "Perfis e permissões", "Roles and permissions"},
        {"backup", "Cópia de segurança", "Backup"},
        {"invoice.create", "Sistema", "System"},
        {"", "Sistema", "System"},
    };
    for (const auto& [action, portuguese, englishLabel] : entities) {
        EXPECT_EQ(auditEntityLabel(u(action)), u(portuguese)) << action;
    }
    english();
    for (const auto& [action, portuguese, englishLabel] : actions) {
        EXPECT_EQ(auditActionLabel(u(action)), u(englishLabel)) << action;
    }
    for (const auto& [action, portuguese, englishLabel] : entities) {
        EXPECT_EQ(auditEntityLabel(u(action)), u(englishLabel)) << action;
    }
}

TEST_F(LedgerLabels, AuditCodes) {
    // Audit codes take a whole number, as a number or as trimmed text, and pad it to six digits
    // after AD, so 42 becomes AD000042 while 1234567 keeps all seven digits. Null, non-numeric
    // text, decimal text and even the float 4.0 give the dash.
    const std::pair<Json, const char*> cases[] = {
        {Json(42), "AD000042"},
        {Json(" 42 "), "AD000042"},
        {Json(1234567), "AD1234567"},
        {Json(0), "AD000000"},
        {Json(), "—"},
        {Json("abc"), "—"},
        {Json("4.2"), "—"},
        {Json(4.0), "—"},
    };
    for (const auto& [value, code] : cases) {
        EXPECT_EQ(auditCode(value), u(code)) << value.dump();
    }
}

TEST_F(LedgerLabels, ExpenseDescriptions) {
    // A description is split at its first em-dash separator after trimming. The part before counts
    // as the category only if it is one of the known categories, matched with exact case.
    // Otherwise, as with "água" or "Almoço", the whole text becomes the detail under the
    // other-expenses category.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Água — Factura de Março", "Água", "Factura de Março"},
        {"Água", "Água", ""},
        {"  Renda — Março — Abril  ", "Renda", "Março — Abril"},
        {"Almoço — equipa", "Outras despesas", "Almoço — equipa"},
        {"água — x", "Outras despesas", "água — x"},
        {"", "Outras despesas", ""},
    };
    for (const auto& [description, category, detail] : cases) {
        EXPECT_EQ(expenseParts(u(description)), (ExpenseParts{u(category), u(detail)}))
            << description;
    }
    // expenseDescription trims the detail and leaves out the separator when the detail is blank,
    // which is why a lone category parses back with an empty detail.
    EXPECT_EQ(expenseDescription(u("Energia"), u("  Factura  ")), u("Energia — Factura"));
    EXPECT_EQ(expenseDescription(u("Energia"), u("   ")), u("Energia"));
    // What is written reads back the same.
    const ExpenseParts parts = expenseParts(expenseDescription(u("Manutenção"), u("Gerador")));
    EXPECT_EQ(parts, (ExpenseParts{u("Manutenção"), u("Gerador")}));
    // The category count is pinned, so adding or dropping a category shows up here.
    EXPECT_EQ(expenseCategories().size(), 10);
}

TEST_F(LedgerLabels, EnglishTable) {
    // translateLedgerLabel leaves text alone outside English, maps known Portuguese labels in
    // English, and passes unknown ones through. "pt_PT" does not count as English.
    EXPECT_EQ(ledgerEnglishLabels().size(), 127);
    EXPECT_EQ(translateLedgerLabel(u("Comunicações e internet")), u("Comunicações e internet"));
    english();
    EXPECT_EQ(translateLedgerLabel(u("Comunicações e internet")), u("Phone and internet"));
    EXPECT_EQ(translateLedgerLabel(u("Despesa")), u("Expense"));
    EXPECT_EQ(translateLedgerLabel(u("Rótulo desconhecido")), u("Rótulo desconhecido"));
    ledgerLabelLocale() = QStringLiteral("pt_PT");
    EXPECT_EQ(translateLedgerLabel(u("Despesa")), u("Despesa"));
}
