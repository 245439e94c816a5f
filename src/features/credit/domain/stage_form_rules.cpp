/*
 * Stateless rules behind the stage forms, all pure functions of the stage key, a field, the typed
 * text and the restructuring type. A form resolves its case with initialProcess and caseOf, seeds
 * drop-downs with initialChoice and reads the type with restructuringType. It then asks visible,
 * labelOf, optionalOf and editable for each field. textError checks an input on confirmation
 * through optionalOf and editable, and submittedValues builds the saved object. Only the
 * restructuring form depends on the type; in other stages those answers come straight from the
 * field.
 */
#include "features/credit/domain/stage_form_rules.h"

#include "core/domain/money.h"
#include "features/credit/domain/credit_numbers.h"
#include "features/credit/domain/credit_stage.h"
#include "features/credit/domain/restructuring.h"

namespace StageFormRules {

namespace {

bool restructuring(const QString& stageKey) {
    return stageKey == QLatin1String("credit-restructuring");
}

// "reason" is the input restructuringType reads, so hiding it would leave no way to change the
// type.
bool alwaysShown(const QString& key) {
    return key == QLatin1String("client") || key == QLatin1String("contract") ||
           key == QLatin1String("reason");
}

} // namespace

bool showsTerms(const QString& stageKey) {
    return stageKey == QLatin1String("financial-analysis") ||
           stageKey == QLatin1String("credit-approval") ||
           stageKey == QLatin1String("credit-authorization") ||
           stageKey == QLatin1String("credit-disbursement");
}

bool loadsProfile(const QString& stageKey) {
    return stageKey == QLatin1String("financial-analysis");
}

QString processCode(const QString& label) {
    // For example, "CR-7 · client" gives "CR-7". A label without " · " is trimmed whole.
    const qsizetype cut = label.indexOf(QStringLiteral(" · "));
    return (cut < 0 ? label : label.left(cut)).trimmed();
}

QString initialProcess(const QStringList& processes, const std::optional<CreditCase>& creditCase) {
    // Without a case there is nothing to match, so the first label is the default.
    if (!creditCase) {
        return processes.isEmpty() ? QString() : processes.first();
    }
    // The case's own label first: a code that begins another code (CR-7, CR-77) must not pick
    // the other process.
    const QString own = creditCase->processLabel();
    if (processes.contains(own)) {
        return own;
    }
    for (const QString& label : processes) {
        if (processCode(label) == creditCase->code) {
            return label;
        }
    }
    // The bare code is returned even though no listed label matches, so the picker shows a value
    // outside its list. caseOf accepts that value as the given case's bare code.
    return creditCase->code;
}

std::optional<CreditCase> caseOf(const QList<CreditCase>& cases, const QString& processLabel,
                                 const std::optional<CreditCase>& given,
                                 const std::optional<CreditCase>& screenSelected) {
    // The given case is shown under its own label, or under its bare code when this module does
    // not list it.
    if (given && (processLabel == given->processLabel() || processLabel == given->code)) {
        return given;
    }
    // The code is derived once for the second pass. The exact-label pass runs first so that a case
    // listed under this very label beats another case with the same code.
    const QString code = processCode(processLabel);
    for (const CreditCase& creditCase : cases) {
        if (creditCase.processLabel() == processLabel) {
            return creditCase;
        }
    }
    for (const CreditCase& creditCase : cases) {
        if (creditCase.code == code) {
            return creditCase;
        }
    }
    // When nothing listed matches, a given case is kept even if the label is not its own. Only
    // without one does the screen's selection decide, and if both are empty the result is none.
    if (given) {
        return given;
    }
    return screenSelected;
}

QString initialChoice(const StageField& field) {
    // A preset value wins. Fields without options, such as text inputs and pickers, start from
    // their value whether it is empty or not.
    if (!field.value.isEmpty() || !field.options) {
        return field.value;
    }
    if (field.key == QLatin1String("decision") || field.options->isEmpty()) {
        return QString();
    }
    // Returns the first option's key. For the analysis opinion that key is the empty placeholder,
    // so that drop-down also starts unchosen.
    return field.options->first().first;
}

QString restructuringType(const Json& choices) {
    const Json& type = member(choices, "reason");
    // A null or absent "reason" counts as "hardship", and any other value is read through
    // textForm.
    return type.is_null() ? QStringLiteral("hardship") : textForm(type);
}

bool visible(const QString& stageKey, const StageField& field, const QString& type) {
    if (!restructuring(stageKey) || alwaysShown(field.key)) {
        return true;
    }
    return restructuringFieldsFor(type).contains(field.key);
}

QString labelOf(const QString& stageKey, const StageField& field, const QString& type) {
    return restructuring(stageKey) ? restructuringFieldLabel(type, field.key, field.label)
                                   : field.label;
}

bool optionalOf(const QString& stageKey, const StageField& field, const QString& type) {
    if (!field.optional) {
        return false;
    }
    // A field not marked optional is never optional. In restructuring, restructuringFieldRequired
    // can still make a marked field required.
    return !restructuring(stageKey) || !restructuringFieldRequired(type, field.key);
}

bool editable(const QString& stageKey, const StageField& field) {
    if (field.readOnly) {
        return false;
    }
    // The restructured capital follows the contract, so it stays fixed even though the field
    // itself is not read-only.
    if (restructuring(stageKey) && field.key == QLatin1String("capital")) {
        return false;
    }
    return !(stageKey == QLatin1String("credit-disbursement") &&
             field.key == QLatin1String("amount"));
}

bool moneyInput(const StageField& field) {
    // Checks the field's own label, not the one labelOf may give it in restructuring, so renaming
    // an input never changes whether its text is parsed as money.
    return field.label.contains(QStringLiteral("(MT)"));
}

std::optional<QString> textError(const QString& stageKey, const StageField& field,
                                 const QString& text, const QString& type, bool noIncome) {
    // Missing income in the analysis is reported first whenever noIncome is set, whatever the
    // text, so the form cannot pass until the client is updated.
    if (stageKey == QLatin1String("financial-analysis") && field.key == QLatin1String("income") &&
        noIncome) {
        return QStringLiteral("Registe o rendimento mensal no cadastro do cliente.");
    }
    if (!text.trimmed().isEmpty()) {
        // A typed amount is judged by the money reader the submission uses: never sent
        // negative or as garbage.
        if (moneyInput(field) && editable(stageKey, field) && !formAmountCents(text)) {
            return moneyParseMessage();
        }
        return std::nullopt;
    }
    if (optionalOf(stageKey, field, type)) {
        return std::nullopt;
    }
    // Reached only for empty required fields. Read-only fields cannot be typed into, so the
    // message points to the missing client data instead.
    if (field.readOnly) {
        return QStringLiteral("Dados do cliente ainda não carregados.");
    }
    return QStringLiteral("Preencha este campo.");
}

Json submittedValues(const QString& stageKey, const QList<std::pair<QString, QString>>& texts,
                     const QList<GuaranteeItem>& items) {
    Json values = Json::object();
    for (const auto& [key, text] : texts) {
        // Each entry writes its key, so a repeated key keeps the last text.
        values[ss(key)] = ss(text.trimmed());
    }
    if (stageKey == QLatin1String("financial-analysis")) {
        // These overwrite any "guarantees" text from the list with values built from the items.
        values["guarantees"] = ss(guaranteesSummary(items));
        values["guaranteeItems"] = ss(guaranteeItemsText(items));
    }
    return values;
}

QString savedMessage(const QString& stageKey) {
    // The title comes from stageMeta for the key.
    return stageMeta(stageKey).title + QStringLiteral(" confirmada pelo servidor.");
}

QString profileLoadingMessage() {
    return QStringLiteral("A carregar os dados do cliente…");
}

QString profileWithoutCaseMessage() {
    return QStringLiteral("Seleccione um pedido para carregar os dados do cliente.");
}

QString profileFailedMessage(const QString& failure) {
    return QStringLiteral("Não foi possível carregar os dados do cliente: ") + failure;
}

QString profileLoadedMessage(const QString& client, bool noIncome) {
    if (noIncome) {
        return client + QStringLiteral(" não tem rendimento mensal no cadastro. Actualize o "
                                       "cliente antes da análise.");
    }
    return QStringLiteral("Valores do cadastro de ") + client +
           QStringLiteral(" e dos seus créditos. Para corrigir, edite o cliente.");
}

QString termsWithoutCaseMessage() {
    return QStringLiteral("Seleccione um processo para ver as condições.");
}

QString termsLoadingMessage() {
    return QStringLiteral("A carregar as condições do processo…");
}

QString termsFailedMessage(const QString& failure) {
    return QStringLiteral("Não foi possível carregar as condições: ") + failure;
}

} // namespace StageFormRules
