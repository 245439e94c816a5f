/*
 * Turns Json record objects into what tables, detail panes and receipts show. fieldLabels gives
 * the Portuguese heading of a key, recordColumns chooses at most five visible columns for a table,
 * and recordDisplay formats one value by testing its key and type in a fixed order. The detail
 * functions combine these for every scalar member of a record, and receiptText builds a short
 * copyable text from amount, code and time of issue. All tables are function-local statics built
 * once on first use.
 */
#include "core/domain/record_display.h"

#include "core/domain/failures.h"
#include "core/domain/formatters.h"
#include "core/domain/money.h"
#include "core/domain/payment_channels.h"
#include "core/domain/record_code.h"
#include "core/domain/status_labels.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace {

// Shown in place of a null value, a UUID, a blank date and a receipt amount money refuses.
const QString kDash = QStringLiteral("—");

} // namespace

// Both snake_case and camelCase keys appear, and several keys share one heading; a key not listed
// is its own heading in recordColumnLabel.
const QHash<QString, QString>& fieldLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("id"), QStringLiteral("Referência")},
        {QStringLiteral("name"), QStringLiteral("Nome")},
        {QStringLiteral("phone"), QStringLiteral("Telefone")},
        {QStringLiteral("document"), QStringLiteral("Documento")},
        {QStringLiteral("activity"), QStringLiteral("Actividade")},
        {QStringLiteral("location"), QStringLiteral("Localização")},
        {QStringLiteral("client_name"), QStringLiteral("Cliente")},
        {QStringLiteral("client_id"), QStringLiteral("Referência do cliente")},
        {QStringLiteral("product_name"), QStringLiteral("Produto")},
        {QStringLiteral("product_id"), QStringLiteral("Referência do produto")},
        {QStringLiteral("amount_cents"), QStringLiteral("Montante")},
        {QStringLiteral("principal_cents"), QStringLiteral("Capital")},
        {QStringLiteral("balance_cents"), QStringLiteral("Saldo")},
        {QStringLiteral("paid_cents"), QStringLiteral("Pago")},
        {QStringLiteral("interest_cents"), QStringLiteral("Juros")},
        {QStringLiteral("remaining_cents"), QStringLiteral("Por pagar")},
        {QStringLiteral("opening_balance_cents"), QStringLiteral("Saldo inicial")},
        {QStringLiteral("max_amount_cents"), QStringLiteral("Limite de crédito")},
        {QStringLiteral("annual_rate_bps"), QStringLiteral("Taxa anual (pontos-base)")},
        {QStringLiteral("months"), QStringLiteral("Prazo (meses)")},
        {QStringLiteral("min_months"), QStringLiteral("Prazo mínimo")},
        {QStringLiteral("max_months"), QStringLiteral("Prazo máximo")},
        {QStringLiteral("stage"), QStringLiteral("Etapa")},
        {QStringLiteral("status"), QStringLiteral("Estado")},
        {QStringLiteral("role"), QStringLiteral("Perfil")},
        {QStringLiteral("active"), QStringLiteral("Activo")},
        {QStringLiteral("archived"), QStringLiteral("Arquivado")},
        {QStringLiteral("version"), QStringLiteral("Versão")},
        {QStringLiteral("kyc_expires_at"), QStringLiteral("Validade documental")},
        {QStringLiteral("kyc_reviewed_by"), QStringLiteral("Revisão documental por")},
        {QStringLiteral("kyc_reviewed_by_name"), QStringLiteral("Revisão documental por")},
        {QStringLiteral("kyc_state"), QStringLiteral("Estado documental")},
        {QStringLiteral("code"), QStringLiteral("Código")},
        {QStringLiteral("client_code"), QStringLiteral("Código do cliente")},
        {QStringLiteral("created_at"), QStringLiteral("Criado em")},
        {QStringLiteral("updated_at"), QStringLiteral("Actualizado em")},
        {QStringLiteral("loan_id"), QStringLiteral("Contrato")},
        {QStringLiteral("request_id"), QStringLiteral("Pedido")},
        {QStringLiteral("account_id"), QStringLiteral("Conta")},
        {QStringLiteral("payment_id"), QStringLiteral("Pagamento")},
        {QStringLiteral("actor_id"), QStringLiteral("Responsável")},
        {QStringLiteral("officer_id"), QStringLiteral("Responsável")},
        {QStringLiteral("method"), QStringLiteral("Canal")},
        {QStringLiteral("external_reference"), QStringLiteral("Referência externa")},
        {QStringLiteral("reason"), QStringLiteral("Motivo")},
        {QStringLiteral("source"), QStringLiteral("Origem")},
        {QStringLiteral("source_id"), QStringLiteral("Referência de origem")},
        {QStringLiteral("action"), QStringLiteral("Operação")},
        {QStringLiteral("entity_id"), QStringLiteral("Registo")},
        {QStringLiteral("details"), QStringLiteral("Detalhes")},
        {QStringLiteral("currency"), QStringLiteral("Moeda")},
        {QStringLiteral("number"), QStringLiteral("Prestação")},
        {QStringLiteral("due_date"), QStringLiteral("Vencimento")},
        {QStringLiteral("snapshot"), QStringLiteral("Condições do contrato")},
        {QStringLiteral("lines"), QStringLiteral("Lançamentos")},
        {QStringLiteral("account"), QStringLiteral("Conta contabilística")},
        {QStringLiteral("debit"), QStringLiteral("Débito")},
        {QStringLiteral("credit"), QStringLiteral("Crédito")},
        {QStringLiteral("client"), QStringLiteral("Cliente")},
        {QStringLiteral("product"), QStringLiteral("Produto")},
        {QStringLiteral("schedule"), QStringLiteral("Prestações")},
        {QStringLiteral("principalCents"), QStringLiteral("Capital")},
        {QStringLiteral("interestCents"), QStringLiteral("Juros")},
        {QStringLiteral("amountCents"), QStringLiteral("Montante")},
        {QStringLiteral("dueDate"), QStringLiteral("Vencimento")},
    };
    return labels;
}

namespace {

// The columns a table shows first, in this order, whenever any row has them.
const QStringList& preferredColumns() {
    static const QStringList keys{
        QStringLiteral("name"),          QStringLiteral("client_name"),
        QStringLiteral("legal_name"),    QStringLiteral("trading_name"),
        QStringLiteral("document"),      QStringLiteral("stage"),
        QStringLiteral("status"),        QStringLiteral("amount_cents"),
        QStringLiteral("balance_cents"), QStringLiteral("role"),
        QStringLiteral("created_at"),
    };
    return keys;
}

const QHash<QString, QString>& stageLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("documentation"), QStringLiteral("Documentação")},
        {QStringLiteral("analysis"), QStringLiteral("Análise")},
        {QStringLiteral("committee"), QStringLiteral("Comité")},
        {QStringLiteral("approved"), QStringLiteral("Aprovado")},
        {QStringLiteral("rejected"), QStringLiteral("Recusado")},
        {QStringLiteral("disbursed"), QStringLiteral("Desembolsado")},
    };
    return labels;
}

const QHash<QString, QString>& roleLabels() {
    static const QHash<QString, QString> labels{
        {QStringLiteral("operator"), QStringLiteral("Operador")},
        {QStringLiteral("analyst"), QStringLiteral("Avalista")},
        {QStringLiteral("guarantor"), QStringLiteral("Fiador")},
        {QStringLiteral("manager"), QStringLiteral("Gestor")},
    };
    return labels;
}

// Only these exact keys are formatted as phone numbers; letter case matters.
bool isPhoneKey(const QString& key) {
    return key == QLatin1String("phone") || key == QLatin1String("telephone") ||
           key == QLatin1String("contact") || key == QLatin1String("mobile");
}

// Money members are whole cents or the text of them; anything else is shown as it came.
QString moneyOrText(const Json& value) {
    try {
        return money(value);
    } catch (const FormatError&) {
        return textForm(value);
    }
}

// A code the table does not know is shown as it came.
QString labelOr(const QHash<QString, QString>& labels, const Json& value) {
    const QString code = textForm(value);
    return labels.value(code, code);
}

// 1250 -> "12.5%", 1200 -> "12.0%": the shortest decimal form, never without a decimal.
QString basisPointsText(const Json& value) {
    const double percent = double(intOf(value)) / 100.0;
    QString text = QString::number(percent, 'f', QLocale::FloatingPointShortest);
    // The shortest form drops the fraction of a whole percent, so 12 gets .0 added.
    if (!text.contains(QLatin1Char('.'))) {
        text += QStringLiteral(".0");
    }
    return text + QLatin1Char('%');
}

// Only null counts as absent; an empty text does not, so the date branch of recordDisplay checks
// for blanks itself.
bool isAbsent(const Json& value) {
    return value.is_null();
}

} // namespace

QString recordColumnLabel(const QString& key) {
    return fieldLabels().value(key, key);
}

bool hiddenRecordColumn(const QString& key) {
    static const QSet<QString> hidden{
        QStringLiteral("id"),
        QStringLiteral("organization_id"),
        QStringLiteral("organizationId"),
        QStringLiteral("version"),
        QStringLiteral("updated_at"),
    };
    // Besides the named keys, every key ending in _id is hidden, so client_id or loan_id never
    // becomes a column, though the detail view still uses its heading.
    return hidden.contains(key) || key.endsWith(QLatin1String("_id"));
}

QStringList recordColumns(const QList<Json>& rows) {
    QStringList met;
    QSet<QString> seen;
    // Keeps each visible key once, in the order rows and their items are met, and skips rows that
    // are not objects.
    for (const Json& row : rows) {
        if (!row.is_object()) {
            continue;
        }
        for (const auto& [name, value] : row.items()) {
            const QString key = qs(name);
            if (!hiddenRecordColumn(key) && !seen.contains(key)) {
                seen.insert(key);
                met.append(key);
            }
        }
    }
    QStringList columns;
    // Preferred keys come first in their own order, then at most two others in the order met, and
    // the list is cut to five. Example: keys name, status, amount_cents, created_at, phone and
    // notes, met in that order, give name, status, amount_cents, created_at and phone.
    for (const QString& key : preferredColumns()) {
        if (seen.contains(key)) {
            columns.append(key);
        }
    }
    int others = 0;
    for (const QString& key : met) {
        if (others == 2) {
            break;
        }
        if (!preferredColumns().contains(key)) {
            columns.append(key);
            ++others;
        }
    }
    return columns.mid(0, 5);
}

QString recordActionsHeader() {
    return QStringLiteral("ACÇÕES");
}

QString recordDisplay(const QString& key, const Json& value) {
    // Null and UUID values are settled first, so even a money or date key holding a UUID shows the
    // dash.
    if (isAbsent(value) || isUuid(value)) {
        return kDash;
    }
    // Any key ending in _cents or Cents is treated as money whatever its value's type; moneyOrText
    // falls back to the raw text.
    if (key.endsWith(QLatin1String("_cents")) || key.endsWith(QLatin1String("Cents"))) {
        return moneyOrText(value);
    }
    // debit and credit are money only when numeric, so a text there falls through to the later
    // checks.
    if ((key == QLatin1String("debit") || key == QLatin1String("credit")) && value.is_number()) {
        return moneyOrText(value);
    }
    if (isPhoneKey(key)) {
        return formatPhone(value);
    }
    if (key == QLatin1String("annual_rate_bps")) {
        return basisPointsText(value);
    }
    // Booleans are tested after the key-specific branches above, so only a boolean under another
    // key, such as active, becomes Sim or Não.
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("Sim") : QStringLiteral("Não");
    }
    if (key == QLatin1String("stage")) {
        return labelOr(stageLabels(), value);
    }
    if (key == QLatin1String("role")) {
        return labelOr(roleLabels(), value);
    }
    if (key == QLatin1String("method")) {
        return paymentChannelLabel(textForm(value));
    }
    if (key == QLatin1String("status")) {
        return statusLabel(value);
    }
    // Keys ending in _at or _date are dates. A text parseIsoDateTime cannot read is shown
    // untrimmed, as it came; a readable one is turned into local time before its date is taken,
    // which can move the day.
    if (key.endsWith(QLatin1String("_at")) || key.endsWith(QLatin1String("_date"))) {
        const QString text = textForm(value);
        // A blank date is as good as a missing one.
        if (text.trimmed().isEmpty() || text.trimmed() == QLatin1String("null")) {
            return kDash;
        }
        const QDateTime moment = parseIsoDateTime(text.trimmed());
        return moment.isValid() ? formatDate(moment.toLocalTime().date()) : text;
    }
    return textForm(value);
}

QString recordDetailSubtitle(const Json& record) {
    QString name;
    // Takes the first of the three name keys whose text is not blank once trimmed.
    for (const char* key : {"name", "legal_name", "trading_name"}) {
        name = readText(record, key).trimmed();
        if (!name.isEmpty()) {
            break;
        }
    }
    // Without a name the subtitle still has both parts, for example Registo · — when the record
    // has no code either.
    if (name.isEmpty()) {
        name = QStringLiteral("Registo");
    }
    return name + QStringLiteral(" · ") + recordCode(record);
}

bool recordIsBusiness(const Json& record) {
    // Any legal_name that is not null marks a business, an empty text included.
    return !member(record, "legal_name").is_null();
}

QList<QPair<QString, QString>> recordDetailFields(const Json& record) {
    QList<QPair<QString, QString>> fields;
    // A record that is not an object gives no fields.
    if (!record.is_object()) {
        return fields;
    }
    for (const auto& [name, value] : record.items()) {
        const QString key = qs(name);
        // Nested objects and arrays, the id member and every UUID value are left out. Other
        // members keep their order in items() and get a heading and display text each.
        if (value.is_object() || value.is_array() || key == QLatin1String("id") || isUuid(value)) {
            continue;
        }
        fields.append({recordColumnLabel(key), recordDisplay(key, value)});
    }
    return fields;
}

RecordDetails recordDetails(const Json& record, const QString& title) {
    return {title, recordDetailSubtitle(record), recordIsBusiness(record),
            recordDetailFields(record)};
}

QString receiptText(const Json& row, const QString& institutionName) {
    // A null amount shows 0,00 MT through money; only a value money refuses shows the dash.
    const Json& amount = member(row, "amount_cents");
    QString amountText;
    try {
        amountText = money(amount);
    } catch (const FormatError&) {
        amountText = kDash;
    }
    // The time of issue stays as the back end sent it; only a missing one is replaced, so the
    // copied text never says "null".
    QString issued = textForm(member(row, "created_at")).trimmed();
    // The test uses the trimmed text, but a time that is present is written untrimmed, as it came.
    if (issued.isEmpty() || issued == QLatin1String("null")) {
        issued = kDash;
    } else {
        issued = textForm(member(row, "created_at"));
    }
    // Three lines: institution and code, then amount, then time of issue.
    return institutionName + QStringLiteral(" — Recibo ") + recordCode(row) + QLatin1Char('\n') +
           QStringLiteral("Montante: ") + amountText + QLatin1Char('\n') +
           QStringLiteral("Emitido: ") + issued;
}

QString emptyRecordsText() {
    return QStringLiteral("Nenhum registo encontrado.");
}

QString roleCodeLabel(const QString& code) {
    // A code roleLabels does not know comes back unchanged.
    return roleLabels().value(code, code);
}
