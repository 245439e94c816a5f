/*
 * Holds the fixed descriptors of the seven credit stage modules and the labels of credit case
 * status codes. Each lives in a function-local static hash that is built once on first use and
 * returned by reference. Stage lookups go through stageMeta, which falls back to the financing
 * entry. Status lookups give a label and a timeline step, and unknown codes pass through as typed
 * or read step 0. isEligibleForStage decides, per module key, which status codes that module
 * lists, independently of both tables.
 */
#include "features/credit/domain/credit_stage.h"

#include <QHash>

namespace {

// Keyed by route key. Each value holds the title, description, create-button label, icon name,
// ARGB colour and the module's status filter words, in StageMeta field order.
const QHash<QString, StageMeta>& stageTable() {
    static const QHash<QString, StageMeta> table{
        {QStringLiteral("financing"),
         {QStringLiteral("Financiamento"),
          QStringLiteral("Pedidos, contratos e condições comerciais do crédito."),
          QStringLiteral("Novo financiamento"),
          QStringLiteral("DocumentAdd24Regular"),
          0xFF16836A,
          {QStringLiteral("Novo"), QStringLiteral("Em análise"), QStringLiteral("Aprovado"),
           QStringLiteral("Concluído")}}},
        {QStringLiteral("financial-analysis"),
         {QStringLiteral("Análise financeira"),
          QStringLiteral("Avalie capacidade de pagamento, risco e evidências do cliente."),
          QStringLiteral("Nova análise"),
          QStringLiteral("DataTrending24Regular"),
          0xFF2672EC,
          {QStringLiteral("Pendente"), QStringLiteral("Em revisão"),
           QStringLiteral("Parecer favorável"), QStringLiteral("Concluído")}}},
        {QStringLiteral("credit-approval"),
         {QStringLiteral("Aprovar crédito"),
          QStringLiteral("Decisões de comité com trilho de auditoria e parecer documentado."),
          QStringLiteral("Registar decisão"),
          QStringLiteral("Gavel24Regular"),
          0xFF0F7B6C,
          {QStringLiteral("Pendente"), QStringLiteral("Em comité"), QStringLiteral("Aprovado"),
           QStringLiteral("Rejeitado")}}},
        {QStringLiteral("credit-authorization"),
         {QStringLiteral("Autorizar crédito"),
          QStringLiteral("Submeta operações aprovadas para autorização final."),
          QStringLiteral("Nova autorização"),
          QStringLiteral("ShieldCheckmark24Regular"),
          0xFF6C4AB6,
          {QStringLiteral("Pendente"), QStringLiteral("Submetido"), QStringLiteral("Autorizado"),
           QStringLiteral("Devolvido")}}},
        {QStringLiteral("credit-disbursement"),
         {QStringLiteral("Desembolso"),
          QStringLiteral("Confirme conta, método, taxas e comprovativo antes de desembolsar."),
          QStringLiteral("Preparar desembolso"),
          QStringLiteral("Payment24Regular"),
          0xFF0078D4,
          {QStringLiteral("Pendente"), QStringLiteral("Preparado"), QStringLiteral("Desembolsado"),
           QStringLiteral("Bloqueado")}}},
        {QStringLiteral("credit-status"),
         {QStringLiteral("Estado do crédito"),
          QStringLiteral(
              "Acompanhe a carteira, prestações, garantias e histórico de cada contrato."),
          QStringLiteral("Abrir contrato"),
          QStringLiteral("DocumentBulletList24Regular"),
          0xFF0F6CBD,
          {QStringLiteral("Activo"), QStringLiteral("Em atraso"), QStringLiteral("Liquidado"),
           QStringLiteral("Em risco")}}},
        {QStringLiteral("credit-restructuring"),
         {QStringLiteral("Reestruturação de crédito"),
          QStringLiteral("Simule novas condições e registe acordos com rastreabilidade."),
          QStringLiteral("Nova reestruturação"),
          QStringLiteral("ArrowRepeatAll24Regular"),
          0xFFCA5010,
          {QStringLiteral("Pendente"), QStringLiteral("Em simulação"), QStringLiteral("Aprovado"),
           QStringLiteral("Concluído")}}},
    };
    return table;
}

// One row of the status table: the Portuguese label shown for a code and the index into
// creditTimelineSteps that the code stands at.
struct StatusEntry {
    QString label;
    int step;
};

const QHash<QString, StatusEntry>& statusTable() {
    // Steps index the five timeline steps, 0 to 4. "committee" stands at 2 ("Aprovação"), while
    // "approved", "disbursed" and the loan outcomes stand at 4 ("Desembolso"). "rejected" and
    // "overdue" read 0, the first step.
    static const QHash<QString, StatusEntry> table{
        {QStringLiteral("documentation"), {QStringLiteral("Documentação"), 0}},
        {QStringLiteral("analysis"), {QStringLiteral("Em análise"), 1}},
        {QStringLiteral("committee"), {QStringLiteral("Em comité"), 2}},
        {QStringLiteral("approved"), {QStringLiteral("Aprovado"), 4}},
        {QStringLiteral("rejected"), {QStringLiteral("Recusado"), 0}},
        {QStringLiteral("disbursed"), {QStringLiteral("Concluído"), 4}},
        {QStringLiteral("active"), {QStringLiteral("Vigente"), 4}},
        {QStringLiteral("paid"), {QStringLiteral("Liquidado"), 4}},
        {QStringLiteral("overdue"), {QStringLiteral("Malparado"), 0}},
        {QStringLiteral("settled"), {QStringLiteral("Encerrado"), 4}},
        {QStringLiteral("written_off"), {QStringLiteral("Abatido"), 4}},
    };
    return table;
}

} // namespace

const StageMeta& stageMeta(const QString& stageKey) {
    const auto& table = stageTable();
    const auto found = table.constFind(stageKey);
    // The fallback dereferences the "financing" lookup without a check, so that key must stay in
    // the table for unknown keys to resolve.
    return found != table.cend() ? *found : *table.constFind(QStringLiteral("financing"));
}

bool isLoanStage(const QString& stageKey) {
    return stageKey == QLatin1String("credit-status") ||
           stageKey == QLatin1String("credit-restructuring");
}

QString creditStatusLabel(const QString& status) {
    // Checked before the table so that an empty code reads "Pendente" rather than an empty label.
    if (status.isEmpty()) {
        return QStringLiteral("Pendente");
    }
    const auto found = statusTable().constFind(status);
    // An unknown code is shown as typed: "cancelled" has no entry and reads "cancelled".
    return found != statusTable().cend() ? found->label : status;
}

int creditStatusStep(const QString& status) {
    const auto found = statusTable().constFind(status);
    // Unknown and empty codes both read step 0, the same step as "rejected" and "overdue".
    return found != statusTable().cend() ? found->step : 0;
}

const QStringList& creditTimelineSteps() {
    static const QStringList steps{QStringLiteral("Pedido"), QStringLiteral("Análise"),
                                   QStringLiteral("Aprovação"), QStringLiteral("Autorização"),
                                   QStringLiteral("Desembolso")};
    return steps;
}

// Each request module accepts exactly one status. Authorization and disbursement share "approved",
// so an approved case is listed in both until its status changes. Example:
// ("credit-restructuring", "paid") gives false, while ("credit-status", "paid") gives true.
bool isEligibleForStage(const QString& stageKey, const QString& status) {
    if (stageKey == QLatin1String("financing")) {
        return status == QLatin1String("documentation");
    }
    if (stageKey == QLatin1String("financial-analysis")) {
        return status == QLatin1String("analysis");
    }
    if (stageKey == QLatin1String("credit-approval")) {
        return status == QLatin1String("committee");
    }
    if (stageKey == QLatin1String("credit-authorization") ||
        stageKey == QLatin1String("credit-disbursement")) {
        return status == QLatin1String("approved");
    }
    if (stageKey == QLatin1String("credit-status")) {
        // The status module excludes only these two codes, so an empty or unknown code is listed
        // there.
        return status != QLatin1String("cancelled") && status != QLatin1String("archived");
    }
    if (stageKey == QLatin1String("credit-restructuring")) {
        return status == QLatin1String("active") || status == QLatin1String("overdue");
    }
    return true;
}
