#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/stage_options.h"

#include <QList>
#include <QString>

#include <optional>

// One input of a stage form. The kind of input follows from the members, first match wins:
// client picker, process picker, guarantee list, authorizer picker, drop-down (`options`), text.
struct StageField {
    // Where the form keeps the value and hands it to the submission.
    QString key;
    // Caption; process pickers show their own (processPickerCaption) and leave this empty.
    QString label;
    QString value;
    // Placeholder of the empty input; empty for none.
    QString hint;
    std::optional<StageOptions> options;
    bool clientPicker = false;
    bool processPicker = false;
    bool authorizerPicker = false;
    bool numeric = false;
    // Three lines instead of one.
    bool multiline = false;
    // May stay empty (in the restructuring form unless the adjustment type requires it).
    bool optional = false;
    // Filled by the system; an empty value fails with "Dados do cliente ainda não carregados.".
    bool readOnly = false;
    bool guaranteeList = false;

    bool operator==(const StageField&) const = default;
};

// The inputs of a stage form, in order; none for "financing" and any key outside the stages.
// `creditCase` (may be null) is the case the form was opened for: the restructuring form starts
// from its client, code and amount. `accounts` are the loaded payment accounts (identifier to
// label) and `products` the loaded product rows, at the moment the form opens.
QList<StageField> stageFields(const QString& stageKey, const CreditCase* creditCase,
                              const StageOptions& accounts, const QList<Json>& products);

// "Cliente apto / processo" in credit-disbursement, "Processo / contrato" elsewhere.
QString processPickerCaption(const QString& stageKey);
// The sentence at the top of a stage form.
QString stageFormIntroText(const QString& stageKey);
// The note at the foot of a stage form.
QString stageFormInsightText(const QString& stageKey);
