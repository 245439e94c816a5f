/*
 * Builds the input lists of the credit stage forms from a few field builders, each adding one flag
 * to the one before it: text, then numeric, then read-only system amount. Forms whose inputs never
 * change are built once into function-local statics. Two of them are built through a lambda so
 * that one field can take an extra flag before the list is frozen. The disbursement and
 * restructuring forms are rebuilt on each call from the accounts, products and case passed in.
 * stageFields picks the list by stage key, and the caption and sentence helpers pick their texts
 * by the same keys.
 */
#include "features/credit/domain/stage_fields.h"

#include "core/domain/money.h"
#include "features/credit/domain/restructuring.h"

namespace {

// A process picker carries no label, since the form shows processPickerCaption for it. Its key is
// "process" in the decision stages and "contract" in the contract stages.
StageField processPicker(const QString& key) {
    StageField field;
    field.key = key;
    field.processPicker = true;
    return field;
}

StageField textField(const QString& key, const QString& label) {
    StageField field;
    field.key = key;
    field.label = label;
    return field;
}

StageField numericField(const QString& key, const QString& label) {
    StageField field = textField(key, label);
    field.numeric = true;
    return field;
}

// Read-only and numeric, because the system fills it. An empty value makes textError report that
// the client data is not loaded yet, rather than asking the user to fill the field.
StageField systemAmount(const QString& key, const QString& label) {
    StageField field = numericField(key, label);
    field.readOnly = true;
    return field;
}

// This is the only builder that marks a field optional. The restructuring type may still require
// such a field through optionalOf.
StageField notesField(const QString& key, const QString& label) {
    StageField field = textField(key, label);
    field.multiline = true;
    field.optional = true;
    return field;
}

// The value stays empty, so initialChoice later starts the drop-down on its first option key,
// except for "decision".
StageField dropDown(const QString& key, const QString& label, const StageOptions& options) {
    StageField field = textField(key, label);
    field.options = options;
    return field;
}

// Always keyed "client". `value` preselects a client, and an empty value selects none.
StageField clientPicker(const QString& value) {
    StageField field = textField(QStringLiteral("client"), QStringLiteral("Cliente"));
    field.clientPicker = true;
    field.value = value;
    return field;
}

const QList<StageField>& financialAnalysisFields() {
    // The static is built on the first call only, and C++ runs that first initialisation once even
    // across threads. Later calls return the same list.
    static const QList<StageField> fields = [] {
        StageField guarantees =
            textField(QStringLiteral("guarantees"), QStringLiteral("Garantias verificadas"));
        // The guarantee-list flag has no builder, so it is set here before the list is frozen.
        guarantees.guaranteeList = true;
        // The opinion's first option has an empty key, so initialChoice starts it unchosen.
        // Income, expenses and debt are read-only money inputs, which editable refuses, so their
        // text is never parsed as money.
        return QList<StageField>{
            processPicker(QStringLiteral("process")),
            systemAmount(QStringLiteral("income"),
                         QStringLiteral("Rendimento mensal líquido (MT)")),
            systemAmount(QStringLiteral("expenses"), QStringLiteral("Despesas mensais (MT)")),
            systemAmount(QStringLiteral("debt"),
                         QStringLiteral("Prestações de dívidas actuais (MT)")),
            textField(QStringLiteral("history"), QStringLiteral("Histórico de crédito")),
            guarantees,
            dropDown(QStringLiteral("opinion"), QStringLiteral("Parecer do avalista"),
                     {{QString(), QStringLiteral("Seleccione o parecer")},
                      {QStringLiteral("favourable"), QStringLiteral("Favorável")},
                      {QStringLiteral("conditional"), QStringLiteral("Favorável com condições")},
                      {QStringLiteral("unfavourable"), QStringLiteral("Desfavorável")}}),
            notesField(QStringLiteral("notes"), QStringLiteral("Justificação técnica")),
        };
    }();
    return fields;
}

const QList<StageField>& approvalFields() {
    // Unlike the analysis opinion, the decision has no empty placeholder option. Its empty start
    // comes only from initialChoice special-casing the "decision" key.
    static const QList<StageField> fields{
        processPicker(QStringLiteral("process")),
        dropDown(QStringLiteral("decision"), QStringLiteral("Decisão"),
                 {{QStringLiteral("approved"), QStringLiteral("Aprovar")},
                  {QStringLiteral("conditional"), QStringLiteral("Aprovar com condições")},
                  {QStringLiteral("rejected"), QStringLiteral("Rejeitar")}}),
        notesField(QStringLiteral("conditions"), QStringLiteral("Condições e deliberação")),
    };
    return fields;
}

const QList<StageField>& authorizationFields() {
    static const QList<StageField> fields = [] {
        // The picker flag is set after construction. With no options, the authorizer's initial
        // choice is its value, which is empty here.
        StageField authorizer =
            textField(QStringLiteral("authorizer"), QStringLiteral("Responsável pela autorização"));
        authorizer.authorizerPicker = true;
        return QList<StageField>{
            processPicker(QStringLiteral("process")),
            dropDown(QStringLiteral("approval"), QStringLiteral("Parecer de autorização"),
                     {{QStringLiteral("confirmed"), QStringLiteral("Autorizar")},
                      {QStringLiteral("returned"), QStringLiteral("Devolver para correcção")}}),
            authorizer,
            notesField(QStringLiteral("notes"), QStringLiteral("Observações formais")),
        };
    }();
    return fields;
}

const QList<StageField>& statusFields() {
    // The client picker starts with no client, while "view" and "period" start on their first
    // options, "overview" and "current".
    static const QList<StageField> fields{
        clientPicker(QString()),
        processPicker(QStringLiteral("contract")),
        dropDown(QStringLiteral("view"), QStringLiteral("Área do contrato"),
                 {{QStringLiteral("overview"), QStringLiteral("Resumo e condições")},
                  {QStringLiteral("schedule"), QStringLiteral("Plano de prestações")},
                  {QStringLiteral("payments"), QStringLiteral("Pagamentos e recibos")},
                  {QStringLiteral("risk"), QStringLiteral("Garantias e risco")}}),
        dropDown(QStringLiteral("period"), QStringLiteral("Período de consulta"),
                 {{QStringLiteral("current"), QStringLiteral("Ciclo actual")},
                  {QStringLiteral("all"), QStringLiteral("Todo o histórico")}}),
    };
    return fields;
}

// Rebuilt on each call because its options are the loaded accounts. The amount is a read-only
// system figure, and editable also refuses disbursement "amount".
QList<StageField> disbursementFields(const StageOptions& accounts) {
    return {
        processPicker(QStringLiteral("contract")),
        dropDown(QStringLiteral("account"), QStringLiteral("Conta de origem"), accounts),
        systemAmount(QStringLiteral("amount"), QStringLiteral("Montante a desembolsar (MT)")),
    };
}

QList<StageField> restructuringFields(const CreditCase* creditCase, const StageOptions& accounts,
                                      const QList<Json>& products) {
    // With a case, the contract and capital start from its code and amount. With a null case both
    // stay empty and the client picker starts with no client.
    StageField contract = processPicker(QStringLiteral("contract"));
    StageField capital =
        numericField(QStringLiteral("capital"), QStringLiteral("Saldo actual em dívida (MT)"));
    // Capital is optional here, and editable refuses it in restructuring, so it only shows the
    // case's balance. Its "(MT)" label still makes it a money input.
    capital.optional = true;
    StageField extraCapital =
        numericField(QStringLiteral("extraCapital"), QStringLiteral("Capital adicional (MT)"));
    extraCapital.optional = true;
    // The hints are placeholders only and the values stay empty. As optional fields, these inputs
    // may be left empty unless the restructuring type requires them.
    extraCapital.hint = QStringLiteral("0,00");
    StageField graceDays =
        numericField(QStringLiteral("graceDays"), QStringLiteral("Carência (dias)"));
    graceDays.optional = true;
    graceDays.hint = QStringLiteral("0");
    if (creditCase) {
        contract.value = creditCase->code;
        // moneyAmount turns the case's cents into the text the input shows.
        capital.value = moneyAmount(creditCase->amountCents);
    }
    // This order is the order the form shows. visible hides every input except client, contract
    // and reason when the restructuring type does not list it.
    return {
        clientPicker(creditCase ? creditCase->client : QString()),
        contract,
        dropDown(QStringLiteral("reason"), QStringLiteral("Tipo de reestruturação"),
                 restructuringTypeOptions()),
        capital,
        extraCapital,
        dropDown(QStringLiteral("account"), QStringLiteral("Conta de origem do capital adicional"),
                 accounts),
        dropDown(QStringLiteral("term"), QStringLiteral("Novo prazo (do tipo de crédito)"),
                 restructuringTermOptions(products)),
        graceDays,
        dropDown(QStringLiteral("frequency"), QStringLiteral("Frequência de pagamento"),
                 paymentFrequencyOptions()),
        notesField(QStringLiteral("justification"),
                   QStringLiteral("Justificação e acordo com o cliente")),
    };
}

} // namespace

// Compares the key against each stage in turn, and "financing" or any unknown key falls through to
// an empty list. The fixed forms are returned by value from their statics, and QList's implicit
// sharing keeps that copy cheap until it is modified. Only the restructuring form reads
// `creditCase` and `products`. `accounts` is read only by disbursement and restructuring.
QList<StageField> stageFields(const QString& stageKey, const CreditCase* creditCase,
                              const StageOptions& accounts, const QList<Json>& products) {
    if (stageKey == QLatin1String("financial-analysis")) {
        return financialAnalysisFields();
    }
    if (stageKey == QLatin1String("credit-approval")) {
        return approvalFields();
    }
    if (stageKey == QLatin1String("credit-authorization")) {
        return authorizationFields();
    }
    if (stageKey == QLatin1String("credit-disbursement")) {
        return disbursementFields(accounts);
    }
    if (stageKey == QLatin1String("credit-status")) {
        return statusFields();
    }
    if (stageKey == QLatin1String("credit-restructuring")) {
        return restructuringFields(creditCase, accounts, products);
    }
    return {};
}

// Only "credit-disbursement" has its own caption.
QString processPickerCaption(const QString& stageKey) {
    return stageKey == QLatin1String("credit-disbursement")
               ? QStringLiteral("Cliente apto / processo")
               : QStringLiteral("Processo / contrato");
}

// Unknown keys, including "financing", get the generic sentence.
QString stageFormIntroText(const QString& stageKey) {
    if (stageKey == QLatin1String("financial-analysis")) {
        return QStringLiteral("Registe evidências verificáveis para suportar o parecer de "
                              "capacidade de pagamento.");
    }
    if (stageKey == QLatin1String("credit-approval")) {
        return QStringLiteral("Documente a decisão do comité e as condições aprovadas ou o motivo "
                              "da rejeição.");
    }
    if (stageKey == QLatin1String("credit-authorization")) {
        return QStringLiteral("Confirme os controlos obrigatórios antes de libertar a operação "
                              "para desembolso.");
    }
    if (stageKey == QLatin1String("credit-disbursement")) {
        return QStringLiteral("Prepare a transferência para a conta correta e confirme o "
                              "comprovativo da operação.");
    }
    if (stageKey == QLatin1String("credit-status")) {
        return QStringLiteral("Abra o contrato para consultar condições, prestações, pagamentos e "
                              "eventos de risco.");
    }
    if (stageKey == QLatin1String("credit-restructuring")) {
        return QStringLiteral("Altere as condições de um contrato existente preservando o "
                              "histórico original.");
    }
    return QStringLiteral("Preencha os dados da etapa para avançar o processo.");
}

// "credit-authorization" and "credit-status" have no note of their own, so they share the last
// sentence with unknown keys.
QString stageFormInsightText(const QString& stageKey) {
    if (stageKey == QLatin1String("financial-analysis")) {
        return QStringLiteral("Indicadores: esforço financeiro, endividamento e cobertura da "
                              "prestação serão recalculados ao sincronizar.");
    }
    if (stageKey == QLatin1String("credit-approval")) {
        return QStringLiteral("A decisão ficará associada ao utilizador autenticado e ao "
                              "histórico de auditoria.");
    }
    if (stageKey == QLatin1String("credit-disbursement")) {
        return QStringLiteral("A operação só deve ser confirmada após validar saldo, conta de "
                              "destino e comprovativo.");
    }
    if (stageKey == QLatin1String("credit-restructuring")) {
        return QStringLiteral("A nova prestação será comparada com a prestação atual antes da "
                              "confirmação.");
    }
    return QStringLiteral("Os dados guardados ficam disponíveis para a próxima etapa do ciclo.");
}
