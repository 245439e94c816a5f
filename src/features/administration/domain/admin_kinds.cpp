/*
 * Holds the administration screen's fixed data as function-local statics built on first use. These
 * are one AdminSpec per kind in display order, the code-to-label tables, and the option lists of
 * the forms. A lookup by kind searches the spec list. A lookup by key goes through adminKindOf, so
 * a key that no spec has lands on the accounting spec. Label lookups return the code itself when
 * their table lacks it. The option lists are QLists, so their order is kept as written.
 */
#include "features/administration/domain/admin_kinds.h"

#include "core/domain/record_display.h"

#include <QHash>

#include <algorithm>

namespace {

QString labelIn(const QHash<QString, QString>& table, const QString& code) {
    // An unknown code such as "archived" is shown as "archived", and an empty code gives an empty
    // label.
    return table.value(code, code);
}

} // namespace

const QList<AdminSpec>& adminSpecs() {
    // Each entry follows AdminSpec's member order: kind, key, title, description, back-end path,
    // icon, create label, columns, then row action label and icon. The second text of each column
    // is a cell key that adminCell understands, not a JSON member name. For example, "date" reads
    // "created_at", falling back to "updated_at".
    static const QList<AdminSpec> specs{
        {AdminKind::accounting,
         QStringLiteral("accounting"),
         QStringLiteral("Contabilidade"),
         QStringLiteral("Lançamentos contabilísticos gerados pelas operações financeiras."),
         QStringLiteral("journal"),
         QStringLiteral("Book24Regular"),
         QStringLiteral("Informação"),
         {{QStringLiteral("Referência"), QStringLiteral("reference")},
          {QStringLiteral("Data"), QStringLiteral("date")},
          {QStringLiteral("Origem"), QStringLiteral("source")},
          {QStringLiteral("Débito"), QStringLiteral("debit")},
          {QStringLiteral("Crédito"), QStringLiteral("credit")}},
         QStringLiteral("Ver lançamento"),
         QStringLiteral("Eye24Regular")},
        {AdminKind::sync,
         QStringLiteral("sync"),
         QStringLiteral("Sincronização"),
         QStringLiteral("Operações offline, estados de aplicação e conflitos de sincronização."),
         QStringLiteral("sync-operations"),
         QStringLiteral("ArrowSync24Regular"),
         QStringLiteral("Nova operação"),
         {{QStringLiteral("Data"), QStringLiteral("date")},
          {QStringLiteral("Operação"), QStringLiteral("description")},
          {QStringLiteral("Identificador"), QStringLiteral("reference")},
          {QStringLiteral("Estado"), QStringLiteral("status")},
          {QStringLiteral("Hash"), QStringLiteral("hash")}},
         QStringLiteral("Actualizar estado"),
         QStringLiteral("Edit24Regular")},
        {AdminKind::aml,
         QStringLiteral("aml"),
         QStringLiteral("Alertas AML"),
         QStringLiteral("Operações suspeitas de branqueamento de capitais ou financiamento do "
                        "terrorismo: registo, análise e decisão."),
         QStringLiteral("aml-alerts"),
         QStringLiteral("Shield24Regular"),
         QStringLiteral("Novo alerta"),
         {{QStringLiteral("Referência"), QStringLiteral("reference")},
          {QStringLiteral("Data"), QStringLiteral("date")},
          {QStringLiteral("Cliente"), QStringLiteral("client")},
          {QStringLiteral("Tipo e motivo"), QStringLiteral("description")},
          {QStringLiteral("Risco"), QStringLiteral("severity")},
          {QStringLiteral("Estado"), QStringLiteral("status")}},
         QStringLiteral("Actualizar alerta"),
         QStringLiteral("Edit24Regular")},
        {AdminKind::users,
         QStringLiteral("users"),
         QStringLiteral("Utilizadores"),
         QStringLiteral("Perfis, funções e estado de acesso à organização."),
         QStringLiteral("users"),
         QStringLiteral("People24Regular"),
         QStringLiteral("Convidar utilizador"),
         {{QStringLiteral("Utilizador"), QStringLiteral("user")},
          {QStringLiteral("Perfil"), QStringLiteral("role")},
          {QStringLiteral("Estado"), QStringLiteral("active")},
          {QStringLiteral("Criado em"), QStringLiteral("date")}},
         QStringLiteral("Editar utilizador"),
         QStringLiteral("Edit24Regular")},
        {AdminKind::backup,
         QStringLiteral("backup"),
         QStringLiteral("Cópias de segurança"),
         QStringLiteral("Cópias cifradas dos dados da instituição: diárias automáticas, manuais e "
                        "antes de cada restauro."),
         QStringLiteral("backup-archives"),
         QStringLiteral("ArrowDownload24Regular"),
         QStringLiteral("Fazer cópia agora"),
         {{QStringLiteral("Data"), QStringLiteral("date")},
          {QStringLiteral("Tipo"), QStringLiteral("kind")},
          {QStringLiteral("Registos"), QStringLiteral("rows")},
          {QStringLiteral("Tamanho"), QStringLiteral("size")},
          {QStringLiteral("Verificada"), QStringLiteral("verified")},
          {QStringLiteral("Estado"), QStringLiteral("status")}},
         QStringLiteral("Restaurar esta cópia"),
         QStringLiteral("ArrowClockwise24Regular")},
    };
    // The static is initialised once, on the first call, and the returned reference stays valid
    // for the rest of the program.
    return specs;
}

const AdminSpec& adminSpec(AdminKind kind) {
    const QList<AdminSpec>& specs = adminSpecs();
    // This is a linear search over the five entries. If a kind were missing, the first entry would
    // be returned, which is the accounting spec.
    const auto found = std::find_if(specs.cbegin(), specs.cend(),
                                    [kind](const AdminSpec& spec) { return spec.kind == kind; });
    // Every kind has its row in the table (the table test checks it).
    return found != specs.cend() ? *found : specs.first();
}

std::optional<AdminKind> adminKindOf(const QString& key) {
    for (const AdminSpec& spec : adminSpecs()) {
        // Keys are compared exactly and case-sensitively: "users" finds the users kind, but
        // "Users" finds none.
        if (spec.key == key) {
            return spec.kind;
        }
    }
    return std::nullopt;
}

const AdminSpec& adminSpec(const QString& key) {
    // "users" gives the users spec. "" or "ledger" give no kind, and so the spec of
    // kFallbackAdminKind, accounting.
    return adminSpec(adminKindOf(key).value_or(kFallbackAdminKind));
}

QString adminStatusLabel(const QString& code) {
    // One table serves every kind's status codes: sync (accepted, applied, rejected), alerts (open
    // through dismissed), users and backups. A code used by two kinds therefore shows the same
    // text in both.
    static const QHash<QString, QString> labels{
        {QStringLiteral("accepted"), QStringLiteral("Aceite")},
        {QStringLiteral("applied"), QStringLiteral("Aplicada")},
        {QStringLiteral("rejected"), QStringLiteral("Rejeitada")},
        {QStringLiteral("open"), QStringLiteral("Aberto")},
        {QStringLiteral("investigating"), QStringLiteral("Em investigação")},
        {QStringLiteral("resolved"), QStringLiteral("Resolvido")},
        {QStringLiteral("dismissed"), QStringLiteral("Arquivado")},
        {QStringLiteral("active"), QStringLiteral("Activo")},
        {QStringLiteral("pending"), QStringLiteral("Pendente")},
        {QStringLiteral("inactive"), QStringLiteral("Inactivo")},
        {QStringLiteral("available"), QStringLiteral("Disponível")},
        {QStringLiteral("restoring"), QStringLiteral("A restaurar")},
        {QStringLiteral("revoked"), QStringLiteral("Revogado")},
    };
    return labelIn(labels, code);
}

QString adminSeverityLabel(const QString& code) {
    // The table covers the three severity codes the alert form offers. Any other code is shown
    // unchanged.
    static const QHash<QString, QString> labels{
        {QStringLiteral("low"), QStringLiteral("Baixo")},
        {QStringLiteral("medium"), QStringLiteral("Médio")},
        {QStringLiteral("high"), QStringLiteral("Alto")},
    };
    return labelIn(labels, code);
}

QString adminRoleLabel(const QString& code) {
    // The label comes from the shared role table in record_display, the same one other screens
    // use.
    return roleCodeLabel(code);
}

// The order of this list is the order of the invitation form's choices.
const AdminOptions& invitationRoleOptions() {
    // Managers are not invited from here.
    static const AdminOptions options{
        {QStringLiteral("operator"), QStringLiteral("Operador")},
        {QStringLiteral("analyst"), QStringLiteral("Avalista")},
        {QStringLiteral("guarantor"), QStringLiteral("Fiador")},
    };
    return options;
}

const AdminOptions& editRoleOptions() {
    // The list is built once from a copy of the invitation roles with "manager" appended last. The
    // result is operator, analyst, guarantor, manager, and the invitation list itself is left
    // unchanged.
    static const AdminOptions options = [] {
        AdminOptions all = invitationRoleOptions();
        all.append({QStringLiteral("manager"), QStringLiteral("Gestor")});
        return all;
    }();
    return options;
}

const AdminOptions& accessStateOptions() {
    // The values are the strings "true" and "false", not booleans.
    static const AdminOptions options{
        {QStringLiteral("true"), QStringLiteral("Activo")},
        {QStringLiteral("false"), QStringLiteral("Inactivo")},
    };
    return options;
}

const AdminOptions& syncStatusOptions() {
    // These codes and texts match the sync entries of the status label table, and "accepted" is
    // also the status adminStatus assumes for a sync row without one.
    static const AdminOptions options{
        {QStringLiteral("accepted"), QStringLiteral("Aceite")},
        {QStringLiteral("applied"), QStringLiteral("Aplicada")},
        {QStringLiteral("rejected"), QStringLiteral("Rejeitada")},
    };
    return options;
}

const AdminOptions& amlStatusOptions() {
    // These texts carry a short explanation after " — ". Table cells use the shorter
    // adminStatusLabel text for the same codes.
    static const AdminOptions options{
        {QStringLiteral("open"), QStringLiteral("Aberto — por analisar")},
        {QStringLiteral("investigating"), QStringLiteral("Em investigação")},
        {QStringLiteral("resolved"), QStringLiteral("Resolvido — decisão tomada")},
        {QStringLiteral("dismissed"), QStringLiteral("Arquivado — suspeita não confirmada")},
    };
    return options;
}

const AdminOptions& amlRiskOptions() {
    // These are the same codes as adminSeverityLabel, with longer guidance texts for the form.
    static const AdminOptions options{
        {QStringLiteral("low"), QStringLiteral("Baixo — sinal isolado")},
        {QStringLiteral("medium"), QStringLiteral("Médio — vários sinais ou valor relevante")},
        {QStringLiteral("high"), QStringLiteral("Alto — forte suspeita, PEP ou sanções")},
    };
    return options;
}

const AdminOptions& amlWarningSignOptions() {
    // Each warning sign is both the value and the text. The chosen sentence itself is what becomes
    // the alert type that amlAlertReason puts before " — ".
    static const AdminOptions options = [] {
        const QStringList signs{
            QStringLiteral("Depósito ou pagamento em numerário elevado"),
            QStringLiteral("Pagamentos fraccionados para evitar limites"),
            QStringLiteral("Liquidação antecipada sem origem clara dos fundos"),
            QStringLiteral("Pagamento feito por terceiros sem relação aparente"),
            QStringLiteral("Documentos falsos, inconsistentes ou recusa em entregá-los"),
            QStringLiteral("Rendimentos incompatíveis com o montante pedido"),
            QStringLiteral("Pessoa politicamente exposta (PEP)"),
            QStringLiteral("Cliente ou contraparte em lista de sanções"),
            QStringLiteral("Outro comportamento suspeito"),
        };
        AdminOptions list;
        // Signs are appended in the written order, so the form lists them in that order.
        for (const QString& sign : signs) {
            list.append({sign, sign});
        }
        return list;
    }();
    return options;
}
