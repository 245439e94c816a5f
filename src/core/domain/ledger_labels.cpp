/*
 * Turns ledger and audit codes from the back end into display labels. Each table row pairs a code
 * with a Portuguese label and its English label. The per-kind tables map code to Portuguese and
 * are built once, on first use. One shared table maps every Portuguese label to its English one.
 * Each labeller first picks the Portuguese label, or a fixed fallback label when the code is
 * unknown, and then passes it through translateLedgerLabel. That function swaps in English only
 * while ledgerLabelLocale starts with "en". The locale is read at every call, so changing it
 * affects labels made afterwards, not ones already made.
 */
#include "core/domain/ledger_labels.h"

#include <initializer_list>

namespace {

// One row: the code, its Portuguese label, and the English form of that Portuguese label.
struct Entry {
    const char* key;
    const char* portuguese;
    const char* english;
};

// Texts of the entries are UTF-8 literals.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Source codes of ledger movements. A loan.charge.* code missing from this table still gets the
// generic loan-charge label in ledgerSourceLabel.
const Entry kSources[] = {
    {"payment", "Pagamento de prestação", "Instalment payment"},
    {"disbursement", "Desembolso de crédito", "Loan disbursement"},
    {"loan.topup", "Reforço de capital", "Capital top-up"},
    {"payment.reversal", "Estorno de pagamento", "Payment reversal"},
    {"opening", "Saldo inicial da conta", "Account opening balance"},
    {"transfer", "Transferência entre contas", "Transfer between accounts"},
    {"transfer.in", "Transferência recebida", "Transfer received"},
    {"transfer.out", "Transferência enviada", "Transfer sent"},
    {"manual.deposit", "Entrada manual", "Manual income"},
    {"manual.withdrawal", "Despesa", "Expense"},
    {"manual.balance_adjustment", "Ajuste manual do saldo", "Manual balance adjustment"},
    {"account.balance_adjustment", "Ajuste manual do saldo", "Manual balance adjustment"},
    {"loan.charge.fee", "Comissão cobrada", "Fee charged"},
    {"loan.charge.penalty", "Multa por atraso", "Late penalty"},
    {"loan.charge.late_interest", "Juros de mora", "Late interest"},
    {"loan.charge.waiver", "Perdão de encargos", "Charges waived"},
    {"loan.charge.adjustment", "Acerto de encargos", "Charges adjustment"},
    {"loan.settlement", "Liquidação por acordo", "Settlement agreement"},
    {"loan.write_off", "Abate de crédito incobrável", "Loan write-off"},
    {"loan.resolution.reversal", "Anulação de liquidação/abate", "Settlement/write-off reversed"},
};

// Chart-of-accounts codes. ledgerAccountLabel shows a row as, for example, "1000 · Caixa e
// bancos".
const Entry kAccounts[] = {
    {"1000", "Caixa e bancos", "Cash and banks"},
    {"1200", "Carteira de crédito a clientes", "Loan portfolio"},
    {"2100", "Valores a devolver a clientes", "Amounts owed to clients"},
    {"3000", "Capital próprio", "Equity"},
    {"4000", "Juros recebidos", "Interest income"},
    {"4100", "Comissões", "Fees"},
    {"4300", "Juros de mora e multas", "Late interest and penalties"},
    {"5100", "Perdas com créditos", "Credit losses"},
};

// Full audit action names. These are checked before any suffix, so a listed action keeps its own
// wording.
const Entry kActions[] = {
    {"account.create", "Conta criada", "Account created"},
    {"account.delete", "Conta apagada", "Account deleted"},
    {"account.transfer", "Transferência entre contas", "Transfer between accounts"},
    {"account.update", "Conta actualizada", "Account updated"},
    {"aml.create", "Alerta AML registado", "AML alert recorded"},
    {"aml.status", "Estado do alerta AML alterado", "AML alert status changed"},
    {"approval.policy.upsert", "Regra de aprovação actualizada", "Approval rule updated"},
    {"branch.create", "Agência criada", "Branch created"},
    {"cash.create", "Movimento de tesouraria registado", "Treasury movement recorded"},
    {"cash.deposit", "Entrada registada", "Income recorded"},
    {"cash.withdrawal", "Despesa registada", "Expense recorded"},
    {"client.create", "Cliente registado", "Client registered"},
    {"client.kyc", "Documentação do cliente revista", "Client documents reviewed"},
    {"client.reference.create", "Referência do cliente adicionada", "Client reference added"},
    {"client.update", "Cliente actualizado", "Client updated"},
    {"collateral.inspection", "Inspecção de garantia", "Collateral inspection"},
    {"collateral.status", "Estado da garantia alterado", "Collateral status changed"},
    {"collateral.valuation", "Avaliação de garantia", "Collateral valuation"},
    {"collection.action", "Acção de cobrança registada", "Collection action recorded"},
    {"loan.adjust", "Crédito reestruturado", "Loan restructured"},
    {"loan.charge", "Encargo lançado no crédito", "Charge posted to loan"},
    {"loan.charge.allocate", "Encargo imputado à prestação", "Charge allocated to instalment"},
    {"loan.disburse", "Crédito desembolsado", "Loan disbursed"},
    {"loan.resolution", "Crédito liquidado ou abatido", "Loan settled or written off"},
    {"loan.resolution.reverse", "Liquidação ou abate anulado", "Settlement or write-off reversed"},
    {"loan.topup", "Reforço de capital concedido", "Capital top-up granted"},
    {"operation.cancel", "Operação cancelada", "Operation cancelled"},
    {"organization.bootstrap", "Instituição configurada", "Institution set up"},
    {"outbox.retry", "Reenvio de notificação", "Notification resent"},
    {"payment.create", "Pagamento registado", "Payment recorded"},
    {"payment.reverse", "Pagamento estornado", "Payment reversed"},
    {"product.create", "Produto de crédito criado", "Credit product created"},
    {"product.update", "Produto de crédito actualizado", "Credit product updated"},
    {"profile.update", "Perfil actualizado", "Profile updated"},
    {"profile.self_update", "Dados pessoais actualizados", "Personal details updated"},
    {"reconciliation.auto_match", "Reconciliação automática", "Automatic reconciliation"},
    {"reconciliation.review", "Reconciliação revista", "Reconciliation reviewed"},
    {"request.approval.pending", "Pedido aguarda aprovação", "Request awaiting approval"},
    {"request.archived", "Pedido arquivado", "Request archived"},
    {"request.create", "Pedido de crédito criado", "Credit request created"},
    {"request.disburse", "Pedido desembolsado", "Request disbursed"},
    {"request.financial_analysis.saved", "Análise financeira guardada", "Financial analysis saved"},
    {"request.financing.saved", "Dados de financiamento guardados", "Financing details saved"},
    {"request.stage", "Etapa do pedido alterada", "Request stage changed"},
    {"risk.model.create", "Modelo de risco criado", "Risk model created"},
    {"risk.override", "Decisão excepcional de risco", "Risk override"},
    {"role.permissions.changed", "Permissões alteradas", "Permissions changed"},
    {"task.create", "Tarefa criada", "Task created"},
    {"task.update", "Tarefa actualizada", "Task updated"},
    {"team.create", "Equipa criada", "Team created"},
    {"team.member.add", "Membro adicionado à equipa", "Team member added"},
    {"organization.reset", "Instituição reposta", "Institution reset"},
    {"backup.restore", "Cópia de segurança restaurada", "Backup restored"},
};

// Matched against the last dot-separated part of an action that kActions does not hold, so
// "client.reference.delete" reads as "Apagado".
const Entry kActionSuffixes[] = {
    {"create", "Criado", "Created"},
    {"update", "Actualizado", "Updated"},
    {"delete", "Apagado", "Deleted"},
    {"withdrawal", "Despesa registada", "Expense recorded"},
    {"deposit", "Entrada registada", "Income recorded"},
    {"reverse", "Anulado", "Reversed"},
    {"cancel", "Cancelado", "Cancelled"},
    {"corrected", "Corrigido", "Corrected"},
    {"disburse", "Desembolsado", "Disbursed"},
    {"status", "Estado alterado", "Status changed"},
    {"saved", "Guardado", "Saved"},
    {"archived", "Arquivado", "Archived"},
};

// Matched against the first dot-separated part of an audit action to name what it acted on.
const Entry kEntities[] = {
    {"client", "Cliente", "Client"},
    {"payment", "Pagamento", "Payment"},
    {"cash", "Tesouraria", "Treasury"},
    {"loan", "Crédito", "Loan"},
    {"account", "Conta financeira", "Financial account"},
    {"operation", "Operação", "Operation"},
    {"user", "Utilizador", "User"},
    {"profile", "Perfil de utilizador", "User profile"},
    {"request", "Pedido de crédito", "Credit request"},
    {"product", "Produto de crédito", "Credit product"},
    {"aml", "Alerta AML", "AML alert"},
    {"approval", "Regras de aprovação", "Approval rules"},
    {"branch", "Agência", "Branch"},
    {"collateral", "Garantia", "Collateral"},
    {"collection", "Cobrança", "Collection"},
    {"organization", "Instituição", "Institution"},
    {"outbox", "Envio de notificações", "Notification delivery"},
    {"reconciliation", "Reconciliação", "Reconciliation"},
    {"risk", "Risco", "Risk"},
    {"role", "Perfis e permissões", "Roles and permissions"},
    {"task", "Tarefa", "Task"},
    {"team", "Equipa", "Team"},
    {"backup", "Cópia de segurança", "Backup"},
};

// Category (stored untranslated), then its English label.
const Entry kExpenseCategories[] = {
    {"Energia", "Energia", "Electricity"},
    {"Água", "Água", "Water"},
    {"Salários", "Salários", "Salaries"},
    {"Renda", "Renda", "Rent"},
    {"Comunicações e internet", "Comunicações e internet", "Phone and internet"},
    {"Transporte e combustível", "Transporte e combustível", "Transport and fuel"},
    {"Material de escritório", "Material de escritório", "Office supplies"},
    {"Manutenção", "Manutenção", "Maintenance"},
    {"Impostos e taxas", "Impostos e taxas", "Taxes and duties"},
    {"Outras despesas", "Outras despesas", "Other expenses"},
};

// The fallback labels are kept in Portuguese so they pass through translateLedgerLabel like table
// labels. kOtherExpenses gets its English from the "Outras despesas" category row.
const char* const kLoanCharge = "Encargo do crédito";
const char* const kOtherMovement = "Outro movimento";
const char* const kAccount = "Conta";
const char* const kOperationRecorded = "Operação registada";
const char* const kSystem = "Sistema";
const char* const kOtherExpenses = "Outras despesas";

// The fallback labels that no table row holds, with their English labels.
const Entry kFallbacks[] = {
    {"", kLoanCharge, "Loan charge"}, {"", kOtherMovement, "Other movement"},
    {"", kAccount, "Account"},        {"", kOperationRecorded, "Operation recorded"},
    {"", kSystem, "System"},
};

using Table = QHash<QString, QString>;

// Builds a code-to-Portuguese lookup. insert replaces an existing key, so a repeated key keeps its
// last row.
template <size_t N> Table portugueseByKey(const Entry (&entries)[N]) {
    Table table;
    table.reserve(qsizetype(N));
    for (const Entry& entry : entries) {
        table.insert(text(entry.key), text(entry.portuguese));
    }
    return table;
}

const Table& sources() {
    // A function-local static, so the table is built once, on the first call, with initialization
    // that C++ makes thread-safe.
    static const Table table = portugueseByKey(kSources);
    return table;
}

const Table& accounts() {
    static const Table table = portugueseByKey(kAccounts);
    return table;
}

const Table& actions() {
    static const Table table = portugueseByKey(kActions);
    return table;
}

const Table& actionSuffixes() {
    static const Table table = portugueseByKey(kActionSuffixes);
    return table;
}

const Table& entities() {
    static const Table table = portugueseByKey(kEntities);
    return table;
}

bool english() {
    // "en", "en_GB" and "en-US" select English. The default "pt_MZ" does not, and the comparison
    // is case-sensitive.
    return ledgerLabelLocale().startsWith(QLatin1String("en"));
}

} // namespace

// Returned by non-const reference, so callers change the locale by assigning through it. The
// default keeps the Portuguese labels.
QString& ledgerLabelLocale() {
    static QString locale = QStringLiteral("pt_MZ");
    return locale;
}

const QHash<QString, QString>& ledgerEnglishLabels() {
    // Keyed by Portuguese text, so rows that share a Portuguese label share one English entry. For
    // example, "Ajuste manual do saldo" appears twice and "Despesa registada" appears in both
    // actions and suffixes. On a clash, the row added later wins.
    static const Table table = [] {
        Table map;
        auto add = [&map](const auto& entries) {
            for (const Entry& entry : entries) {
                map.insert(text(entry.portuguese), text(entry.english));
            }
        };
        add(kSources);
        add(kAccounts);
        add(kActions);
        add(kActionSuffixes);
        add(kEntities);
        add(kExpenseCategories);
        add(kFallbacks);
        return map;
    }();
    return table;
}

QString translateLedgerLabel(const QString& label) {
    if (!english()) {
        return label;
    }
    // A label with no entry, such as a category typed outside the list, is returned unchanged.
    return ledgerEnglishLabels().value(label, label);
}

QString toString(LedgerKind kind) {
    switch (kind) {
    case LedgerKind::income:
        return QStringLiteral("LedgerKind.income");
    case LedgerKind::outflow:
        return QStringLiteral("LedgerKind.outflow");
    case LedgerKind::reversal:
        return QStringLiteral("LedgerKind.reversal");
    case LedgerKind::transfer:
        return QStringLiteral("LedgerKind.transfer");
    case LedgerKind::adjustment:
        return QStringLiteral("LedgerKind.adjustment");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString ledgerSourceLabel(const QString& source) {
    const QString key = source.trimmed();
    // Blank text, or the literal text "null", is shown as "—".
    if (key.isEmpty() || key == QLatin1String("null")) {
        return QStringLiteral("—");
    }
    const auto it = sources().constFind(key);
    if (it != sources().constEnd()) {
        return translateLedgerLabel(*it);
    }
    // An unknown code gets a generic label. "loan.charge.other" gives "Encargo do crédito", and
    // "xyz" gives "Outro movimento".
    return translateLedgerLabel(
        text(key.startsWith(QLatin1String("loan.charge.")) ? kLoanCharge : kOtherMovement));
}

QString ledgerSourceLabel(const Json& source) {
    return ledgerSourceLabel(textForm(source));
}

LedgerKind ledgerSourceKind(const QString& source) {
    // The order of the checks decides the kind. "payment.reversal" and "loan.charge.waiver" are
    // reversals before any later test. "transfer.in" is a transfer. "loan.charge.adjustment" is an
    // adjustment. The text is compared as given, without trimming.
    if (source.contains(QLatin1String("reversal")) || source.endsWith(QLatin1String("waiver"))) {
        return LedgerKind::reversal;
    }
    if (source.startsWith(QLatin1String("transfer"))) {
        return LedgerKind::transfer;
    }
    if (source.contains(QLatin1String("adjustment"))) {
        return LedgerKind::adjustment;
    }
    for (const char* outflow :
         {"disbursement", "loan.topup", "manual.withdrawal", "loan.write_off"}) {
        if (source == QLatin1String(outflow)) {
            return LedgerKind::outflow;
        }
    }
    // Everything else, including codes that are not known, counts as income.
    return LedgerKind::income;
}

LedgerKind ledgerSourceKind(const Json& source) {
    return ledgerSourceKind(textForm(source));
}

QString ledgerAccountLabel(const QString& code) {
    const QString key = code.trimmed();
    const auto it = accounts().constFind(key);
    if (it != accounts().constEnd()) {
        // "1200" gives "1200 · Carteira de crédito a clientes", with the code kept untranslated in
        // front.
        return key + QStringLiteral(" · ") + translateLedgerLabel(*it);
    }
    // An unknown code such as "9999" gives "Conta 9999", or "Account 9999" in English.
    return translateLedgerLabel(text(kAccount)) + QLatin1Char(' ') + key;
}

QString ledgerAccountLabel(const Json& code) {
    return ledgerAccountLabel(textForm(code));
}

QString auditActionLabel(const QString& action) {
    if (const auto it = actions().constFind(action); it != actions().constEnd()) {
        return translateLedgerLabel(*it);
    }
    // An action without dots yields itself here, so "create" alone reads as "Criado" and "foo"
    // falls through to "Operação registada".
    const QString last = action.section(QLatin1Char('.'), -1);
    if (const auto it = actionSuffixes().constFind(last); it != actionSuffixes().constEnd()) {
        return translateLedgerLabel(*it);
    }
    return translateLedgerLabel(text(kOperationRecorded));
}

QString auditEntityLabel(const QString& action) {
    // "client.kyc" gives "Cliente", and "payroll.run" gives "Sistema".
    const QString first = action.section(QLatin1Char('.'), 0, 0);
    return translateLedgerLabel(entities().value(first, text(kSystem)));
}

QString auditCode(const QString& value) {
    const QString trimmed = value.trimmed();
    bool ok = false;
    // Accepts only a base-10 whole number. "abc", "" and a JSON float such as 42.0, whose text is
    // "42.0", all give "—".
    trimmed.toLongLong(&ok, 10);
    if (!ok) {
        return QStringLiteral("—");
    }
    // Pads to six digits without cutting longer ones: "42" gives "AD000042", and "1234567" gives
    // "AD1234567".
    return QStringLiteral("AD") + trimmed.rightJustified(6, QLatin1Char('0'));
}

QString auditCode(const Json& value) {
    return auditCode(textForm(value));
}

const QStringList& expenseCategories() {
    // The stored Portuguese names in table order. These names are what descriptions hold, so they
    // are never translated here.
    static const QStringList categories = [] {
        QStringList list;
        for (const Entry& entry : kExpenseCategories) {
            list.append(text(entry.key));
        }
        return list;
    }();
    return categories;
}

ExpenseParts expenseParts(const QString& description) {
    static const QString separator = QStringLiteral(" — ");
    // Only the first " — " splits, with spaces on both sides. "Renda — Março" gives Renda and
    // Março, and "Renda" alone gives Renda with an empty detail.
    const QString trimmed = description.trimmed();
    const qsizetype at = trimmed.indexOf(separator);
    const QString head = at < 0 ? trimmed : trimmed.left(at);
    if (expenseCategories().contains(head)) {
        return {head, at < 0 ? QString() : trimmed.mid(at + separator.size())};
    }
    // A head that is not a listed category, such as "Almoço — x" or "Renda—Março" written without
    // spaces, keeps the whole text as detail under "Outras despesas".
    return {text(kOtherExpenses), trimmed};
}

// Builds text that expenseParts splits back. ("Renda", " Março ") gives "Renda — Março". A blank
// detail gives the category alone, and the category itself is not trimmed.
QString expenseDescription(const QString& category, const QString& detail) {
    const QString trimmed = detail.trimmed();
    if (trimmed.isEmpty()) {
        return category;
    }
    return category + QStringLiteral(" — ") + trimmed;
}
