/*
 * Builds the field lists of the client record forms and picks the new-record form and its title by
 * route. The helpers in the unnamed namespace each take a Field by value, set one property and
 * return it, so a field reads as nested calls such as typed(textField(...), "date"). Form keys are
 * camel case while row members are snake case, so each field names both. A field given no row key,
 * or built without a row, starts empty unless its caller sets the initial value afterwards.
 */
#include "features/clients/presentation/record_form_catalog.h"

#include "kit/money_input_formatter.h"
#include "features/clients/application/client_records.h"

namespace {

// No row gives an empty string; with a row, the text form of its member `key`.
QString initialOf(const std::optional<Json>& row, const char* key) {
    return row ? textForm(member(*row, key)) : QString();
}

// Required is stored inverted, as optional. Without a rowKey the row is ignored, which the callers
// use when they set the initial value themselves or want the field blank.
Field textField(const char* key, const QString& label, bool required,
                const std::optional<Json>& row = std::nullopt, const char* rowKey = nullptr) {
    Field field;
    field.key = QString::fromUtf8(key);
    field.label = label;
    field.optional = !required;
    if (rowKey != nullptr) {
        field.initial = initialOf(row, rowKey);
    }
    return field;
}

Field typed(Field field, const char* type) {
    field.type = QString::fromUtf8(type);
    return field;
}

Field withOptions(Field field, FieldOptions options) {
    field.options = std::move(options);
    return field;
}

Field upperCased(Field field) {
    field.upperCase = true;
    return field;
}

// Built on the first call and shared by the individual and both co-signer forms; each entry pairs
// a stored value with its shown text, such as "female" with "Feminino".
const FieldOptions& genderOptions() {
    static const FieldOptions options{
        {QStringLiteral("male"), QStringLiteral("Masculino")},
        {QStringLiteral("female"), QStringLiteral("Feminino")},
        {QStringLiteral("other"), QStringLiteral("Outro")},
        {QStringLiteral("not_informed"), QStringLiteral("Prefere não informar")}};
    return options;
}

// A money field starts from whole cents written as money text; anything else starts empty.
QString moneyInitial(const std::optional<Json>& row, const char* key) {
    // No row, or a member that recordInteger does not read as an integer, leaves the field empty
    // rather than showing zero.
    if (!row) {
        return {};
    }
    const std::optional<qint64> cents = recordInteger(member(*row, key));
    return cents ? moneyFieldText(cents) : QString();
}

// The client choice of both co-signer forms: key "clientId" over the "clients" resource, starting
// from the given id and label; the new form passes an empty id and no label.
Field clientPicker(QString initial, std::optional<QString> label) {
    Field field;
    field.key = QStringLiteral("clientId");
    field.label = QStringLiteral("Cliente");
    field.resource = QStringLiteral("clients");
    field.initial = std::move(initial);
    field.initialLabel = std::move(label);
    return field;
}

} // namespace

// Every field reads the same optional row, so without a row all start empty except clientType,
// which has the single option "individual" and always starts on it.
QList<Field> individualClientFields(const std::optional<Json>& row) {
    Field type = withOptions(textField("clientType", QStringLiteral("Tipo de cliente"), true),
                             {{QStringLiteral("individual"), QStringLiteral("Indivíduo")}});
    type.initial = QStringLiteral("individual");
    Field location = textField("location", QStringLiteral("Localização"), false, row, "location");
    // When the row's location member is null, the location field starts from the row's address
    // instead, so a record with an address but no location still fills it.
    if (row && member(*row, "location").is_null()) {
        location.initial = initialOf(row, "address");
    }
    // Built without a row key because the initial value is the cents member turned into money text
    // by moneyInitial, not copied as plain text.
    Field income = typed(
        textField("monthlyIncomeCents", QStringLiteral("Rendimento mensal (MT)"), false), "money");
    income.initial = moneyInitial(row, "monthly_income_cents");
    Field expenses = typed(
        textField("monthlyExpensesCents", QStringLiteral("Despesas mensais (MT)"), false), "money");
    expenses.initial = moneyInitial(row, "monthly_expenses_cents");
    return {
        type,
        upperCased(textField("name", QStringLiteral("Nome completo"), true, row, "name")),
        textField("email", QStringLiteral("Email"), false, row, "email"),
        textField("phone", QStringLiteral("Telefone"), false, row, "phone"),
        textField("document", QStringLiteral("Número do documento"), false, row, "document"),
        typed(textField("documentIssuedAt", QStringLiteral("Data de emissão do documento"), false,
                        row, "document_issued_at"),
              "date"),
        textField("documentIssuedPlace", QStringLiteral("Local de emissão do documento"), false,
                  row, "document_issued_place"),
        textField("activity", QStringLiteral("Actividade profissional"), false, row, "activity"),
        location,
        typed(
            textField("birthDate", QStringLiteral("Data de nascimento"), false, row, "birth_date"),
            "date"),
        withOptions(textField("maritalStatus", QStringLiteral("Estado civil"), false, row,
                              "marital_status"),
                    {{QStringLiteral("Solteiro"), QStringLiteral("Solteiro")},
                     {QStringLiteral("Casado"), QStringLiteral("Casado")},
                     {QStringLiteral("Divorciado"), QStringLiteral("Divorciado")},
                     {QStringLiteral("Viúvo"), QStringLiteral("Viúvo")}}),
        withOptions(textField("gender", QStringLiteral("Género"), false, row, "gender"),
                    genderOptions()),
        textField("address", QStringLiteral("Endereço"), false, row, "address"),
        income,
        expenses,
        typed(textField("dependents", QStringLiteral("Dependentes"), false, row, "dependents"),
              "nonNegativeInt"),
    };
}

// Each field reads the row member of the same meaning in snake case; with withActive false the
// list stops before the status field, as recordFormFields uses it for a new business.
QList<Field> businessFields(const std::optional<Json>& row, bool withActive) {
    QList<Field> fields{
        textField("legalName", QStringLiteral("Denominação legal"), true, row, "legal_name"),
        textField("tradingName", QStringLiteral("Nome comercial"), true, row, "trading_name"),
        textField("registrationNumber", QStringLiteral("NUEL / Registo"), true, row,
                  "registration_number"),
        textField("taxNumber", QStringLiteral("NUIT"), true, row, "tax_number"),
        textField("entityType", QStringLiteral("Tipo de entidade"), false, row, "entity_type"),
        textField("licenseNumber", QStringLiteral("Número da licença"), false, row,
                  "license_number"),
        textField("phone", QStringLiteral("Telefone"), true, row, "phone"),
        textField("email", QStringLiteral("Email"), false, row, "email"),
        textField("address", QStringLiteral("Endereço"), true, row, "address"),
        textField("city", QStringLiteral("Cidade"), false, row, "city"),
        textField("activity", QStringLiteral("Actividade"), true, row, "activity"),
        textField("representative", QStringLiteral("Representante"), true, row, "representative"),
        textField("politicallyExposed", QStringLiteral("Politicamente exposta?"), false, row,
                  "politically_exposed"),
        textField("notify", QStringLiteral("Notificar?"), false, row, "notify"),
        textField("receiveNotifications", QStringLiteral("Receber notificações?"), false, row,
                  "receive_notifications"),
        textField("location", QStringLiteral("Localização GPS"), false, row, "location"),
    };
    if (withActive) {
        Field active =
            withOptions(typed(textField("active", QStringLiteral("Estado"), true), "bool"),
                        {{QStringLiteral("true"), QStringLiteral("Activa")},
                         {QStringLiteral("false"), QStringLiteral("Inactiva")}});
        // A missing row or a null "active" member starts the status on "true" (Activa); otherwise
        // it starts from the member's text form.
        const bool absent = !row || member(*row, "active").is_null();
        active.initial = absent ? QStringLiteral("true") : textForm(member(*row, "active"));
        fields.append(active);
    }
    return fields;
}

// Editing starts the picker from the row's client_id and shows client_name as its label, or
// "Cliente seleccionado" when that name is null; unlike the new form, the name is not upper-cased
// and there is no birth date.
QList<Field> coSignerEditFields(const Json& row) {
    const Json& name = member(row, "client_name");
    return {
        clientPicker(textForm(member(row, "client_id")),
                     name.is_null() ? QStringLiteral("Cliente seleccionado") : textForm(name)),
        textField("name", QStringLiteral("Nome"), true, row, "name"),
        textField("document", QStringLiteral("Documento"), true, row, "document"),
        textField("phone", QStringLiteral("Telefone"), true, row, "phone"),
        withOptions(textField("gender", QStringLiteral("Género"), true, row, "gender"),
                    genderOptions()),
        textField("relationship", QStringLiteral("Relação"), true, row, "relationship"),
    };
}

// The questions of the edit form with nothing filled in, plus an optional birth date; the picker
// starts with no id and no label.
QList<Field> newCoSignerFields() {
    return {
        clientPicker(QString(), std::nullopt),
        upperCased(textField("name", QStringLiteral("Nome completo"), true)),
        textField("document", QStringLiteral("Documento"), true),
        textField("phone", QStringLiteral("Telefone"), true),
        withOptions(textField("gender", QStringLiteral("Género"), true), genderOptions()),
        typed(textField("birthDate", QStringLiteral("Data de nascimento"), false), "date"),
        textField("relationship", QStringLiteral("Relação"), true),
    };
}

QList<Field> kycFields() {
    return {typed(textField("expiresAt", QStringLiteral("Validade do documento"), true), "date")};
}

// Any route other than "clients" and "businesses" gets the new co-signer form. For "clients" a
// non-empty builder wins, so the caller supplies its own individual form; an empty std::function
// falls back to the default individual fields.
QList<Field> recordFormFields(const QString& route, const ClientFieldsBuilder& clientFields) {
    if (route == QStringLiteral("clients")) {
        return clientFields ? clientFields() : individualClientFields();
    }
    if (route == QStringLiteral("businesses")) {
        // withActive false: a new business is created without a status field.
        return businessFields(std::nullopt, false);
    }
    return newCoSignerFields();
}

QString recordFormTitle(const QString& route) {
    if (route == QStringLiteral("clients")) {
        return QStringLiteral("Novo indivíduo");
    }
    if (route == QStringLiteral("businesses")) {
        return QStringLiteral("Nova empresa");
    }
    return QStringLiteral("Novo registo");
}
