/*
 * Holds the one table of the ten finance areas and the lookups over it. Each entry gives an area
 * its route key, side-bar name, title, description, header icon, table columns and optional
 * primary button. Areas that read the same records share a column builder, varied only in the
 * headers that differ: payments, cash entries, due instalments and accounts. `financeSpec` finds
 * an area's entry and `financeAreaOf` finds the area of a key, both by a linear walk of the table.
 */
#include "features/finance/domain/finance_areas.h"

#include <algorithm>

namespace {

using Columns = QList<std::pair<QString, QString>>;

// Shared by "Estornos" and "Reembolsos", which list the same payment records; each pair is header
// then cell key.
Columns paymentColumns() {
    return {{QStringLiteral("Data"), QStringLiteral("date")},
            {QStringLiteral("Pagamento"), QStringLiteral("code")},
            {QStringLiteral("Crédito"), QStringLiteral("loan")},
            {QStringLiteral("Cliente"), QStringLiteral("client")},
            {QStringLiteral("Conta"), QStringLiteral("account")},
            {QStringLiteral("Canal"), QStringLiteral("method")},
            {QStringLiteral("Valor"), QStringLiteral("amount")},
            {QStringLiteral("Situação"), QStringLiteral("reversed")}};
}

// Only the detail header differs: "Descrição" for "Receitas", "Categoria e descrição" for
// "Despesas".
Columns cashColumns(const QString& detail) {
    return {{QStringLiteral("Data"), QStringLiteral("date")},
            {QStringLiteral("Tipo"), QStringLiteral("kind")},
            {detail, QStringLiteral("detail")},
            {QStringLiteral("Referência"), QStringLiteral("reference")},
            {QStringLiteral("Conta"), QStringLiteral("account")},
            {QStringLiteral("Valor"), QStringLiteral("amount")}};
}

// The amount header differs: "Em dívida" for "Vencidos", "A pagar" for "A vencer"; the first
// column is the "due" cell.
Columns dueColumns(const QString& remaining) {
    return {{QStringLiteral("Situação"), QStringLiteral("due")},
            {QStringLiteral("Cliente"), QStringLiteral("client")},
            {QStringLiteral("Crédito"), QStringLiteral("loan")},
            {QStringLiteral("Prestação"), QStringLiteral("installment")},
            {QStringLiteral("Vencimento"), QStringLiteral("dueDate")},
            {remaining, QStringLiteral("remaining")}};
}

// "Saldos" passes "Conta" and "Saldo", "Ativos" passes "Ativo" and "Valor".
Columns accountColumns(const QString& account, const QString& balance) {
    return {{account, QStringLiteral("account")},
            {QStringLiteral("Moeda"), QStringLiteral("currency")},
            {balance, QStringLiteral("balance")},
            {QStringLiteral("Estado"), QStringLiteral("status")}};
}

} // namespace

// Built once on first call. "Ganhos" has no columns and no button; "Desembolsos" writes its
// columns inline because no other area shares them. Four areas have a primary button: "Saldos",
// "Receitas", "Despesas" and "Reembolsos".
const QList<FinanceSpec>& financeSpecs() {
    static const QList<FinanceSpec> specs{
        {FinanceArea::earnings,
         QStringLiteral("finance-earnings"),
         QStringLiteral("Ganhos"),
         QStringLiteral("Ganhos"),
         QStringLiteral("Quanto a instituição ganhou de facto: juros e encargos recebidos menos "
                        "despesas."),
         QStringLiteral("Money24Regular"),
         {},
         std::nullopt},
        {FinanceArea::balances, QStringLiteral("finance-balances"), QStringLiteral("Saldos"),
         QStringLiteral("Saldos"),
         QStringLiteral("Contas financeiras e disponibilidades actualizadas."),
         QStringLiteral("Wallet24Regular"),
         accountColumns(QStringLiteral("Conta"), QStringLiteral("Saldo")),
         QStringLiteral("Nova conta")},
        {FinanceArea::reversals, QStringLiteral("finance-reversals"), QStringLiteral("Estornos"),
         QStringLiteral("Estornos"),
         QStringLiteral("Anule um pagamento registado por engano. O valor volta à dívida do "
                        "cliente e sai da conta."),
         QStringLiteral("ArrowSync24Regular"), paymentColumns(), std::nullopt},
        {FinanceArea::income, QStringLiteral("finance-income"), QStringLiteral("Receitas"),
         QStringLiteral("Receitas"),
         QStringLiteral("Todo o dinheiro que entrou nas contas: pagamentos de clientes, saldos "
                        "iniciais e outras entradas."),
         QStringLiteral("Money24Regular"), cashColumns(QStringLiteral("Descrição")),
         QStringLiteral("Nova receita")},
        {FinanceArea::expenses, QStringLiteral("finance-expenses"), QStringLiteral("Despesas"),
         QStringLiteral("Despesas"),
         QStringLiteral("Todo o dinheiro que saiu das contas: desembolsos, despesas da "
                        "instituição e estornos."),
         QStringLiteral("ArrowCircleUp24Regular"),
         cashColumns(QStringLiteral("Categoria e descrição")), QStringLiteral("Nova despesa")},
        {FinanceArea::disbursements,
         QStringLiteral("finance-disbursements"),
         QStringLiteral("Desembolsos"),
         QStringLiteral("Desembolsos"),
         QStringLiteral("Créditos entregues aos clientes e quanto ainda falta receber."),
         QStringLiteral("Payment24Regular"),
         {{QStringLiteral("Data"), QStringLiteral("date")},
          {QStringLiteral("Crédito"), QStringLiteral("loan")},
          {QStringLiteral("Cliente"), QStringLiteral("client")},
          {QStringLiteral("Capital entregue"), QStringLiteral("principal")},
          {QStringLiteral("Em dívida"), QStringLiteral("balance")},
          {QStringLiteral("Estado"), QStringLiteral("status")}},
         std::nullopt},
        {FinanceArea::refunds, QStringLiteral("finance-refunds"), QStringLiteral("Reembolsos"),
         QStringLiteral("Reembolsos"),
         QStringLiteral("Pagamentos recebidos para liquidação de créditos."),
         QStringLiteral("ReceiptMoney24Regular"), paymentColumns(),
         QStringLiteral("Registar pagamento")},
        {FinanceArea::overdue, QStringLiteral("finance-overdue"), QStringLiteral("Vencidos"),
         QStringLiteral("Créditos vencidos"),
         QStringLiteral("Prestações com a data de pagamento ultrapassada. Contacte o cliente e "
                        "registe a cobrança."),
         QStringLiteral("Warning24Regular"), dueColumns(QStringLiteral("Em dívida")), std::nullopt},
        {FinanceArea::upcoming, QStringLiteral("finance-upcoming"), QStringLiteral("A vencer"),
         QStringLiteral("Créditos a vencer"),
         QStringLiteral("Prestações que vencem nos próximos 30 dias. Lembre o cliente antes do "
                        "vencimento."),
         QStringLiteral("CalendarLtr24Regular"), dueColumns(QStringLiteral("A pagar")),
         std::nullopt},
        {FinanceArea::assets, QStringLiteral("finance-assets"), QStringLiteral("Ativos"),
         QStringLiteral("Ativos financeiros"),
         QStringLiteral("Disponibilidades financeiras mantidas nas contas activas."),
         QStringLiteral("BuildingBank24Regular"),
         accountColumns(QStringLiteral("Ativo"), QStringLiteral("Valor")), std::nullopt},
    };
    // The list's order is the order `financeSpecs` promises its callers.
    return specs;
}

const FinanceSpec& financeSpec(FinanceArea area) {
    const QList<FinanceSpec>& specs = financeSpecs();
    // If no entry matched, entry 1 is "Saldos", the same area as `kFallbackFinanceArea`.
    const auto found = std::find_if(specs.cbegin(), specs.cend(),
                                    [area](const FinanceSpec& spec) { return spec.area == area; });
    // Every area has its row in the table (the table test checks it).
    return found != specs.cend() ? *found : specs.at(1);
}

// Exact, case-sensitive match on the key: "finance-overdue" gives the overdue area, while a label
// such as "Vencidos" gives none.
std::optional<FinanceArea> financeAreaOf(const QString& key) {
    for (const FinanceSpec& spec : financeSpecs()) {
        if (spec.key == key) {
            return spec.area;
        }
    }
    return std::nullopt;
}
