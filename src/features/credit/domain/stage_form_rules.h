#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/guarantee_item.h"
#include "features/credit/domain/stage_fields.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The rules of the stage forms of the modules after financing that need no widget: which case a
// form works on, what it starts with, which inputs it shows and how they are checked, and what
// its save hands to the credit commands.
namespace StageFormRules {

// The conditions card is shown in analysis, approval, authorisation and disbursement.
bool showsTerms(const QString& stageKey);
// Only the financial analysis fills the client's figures.
bool loadsProfile(const QString& stageKey);

// The code a process label starts with: the text before the first " · ", trimmed.
QString processCode(const QString& label);

// The process shown when the form opens: without a case the first label (empty when there is
// none); with one the label of that very case, else the first label of its code, else the code
// itself (the case is not listed in this module).
QString initialProcess(const QStringList& processes, const std::optional<CreditCase>& creditCase);

// The case a process label stands for, which is the case the form shows and writes to: the case
// the form was opened for while the label is its own (or its bare code); else the listed case
// with that label, else the first listed case with its code; else the case given; else the
// screen's selected case.
std::optional<CreditCase> caseOf(const QList<CreditCase>& cases, const QString& processLabel,
                                 const std::optional<CreditCase>& given,
                                 const std::optional<CreditCase>& screenSelected);

// A drop-down's initial choice: the field's value, else its first option. The committee's
// decision starts with none, so that a decision is never recorded that nobody chose.
QString initialChoice(const StageField& field);

// The restructuring type of the form's choices: "reason", "hardship" when absent.
QString restructuringType(const Json& choices);

// Whether an input is shown: always outside the restructuring form; there "client",
// "contract" and "reason" always and the others when the type shows them.
bool visible(const QString& stageKey, const StageField& field, const QString& type);
// The caption of an input (the restructuring type may rename it).
QString labelOf(const QString& stageKey, const StageField& field, const QString& type);
// Whether an input may stay empty (the restructuring type may require it).
bool optionalOf(const QString& stageKey, const StageField& field, const QString& type);
// Whether the user types into it: not the figures the system fills, nor the restructured
// capital, nor the disbursed amount (both follow the contract).
bool editable(const QString& stageKey, const StageField& field);
// Money inputs are the ones whose own label is in meticais.
bool moneyInput(const StageField& field);

// The message under a text input on confirmation, or none when it passes.
std::optional<QString> textError(const QString& stageKey, const StageField& field,
                                 const QString& text, const QString& type, bool noIncome);

// The values a save hands over: every text input's key with its text trimmed, in form order;
// in the financial analysis "guarantees" becomes the items' summaries (one a line) and
// "guaranteeItems" the JSON text of their list.
Json submittedValues(const QString& stageKey, const QList<std::pair<QString, QString>>& texts,
                     const QList<GuaranteeItem>& items);

// "<module title> confirmada pelo servidor.".
QString savedMessage(const QString& stageKey);

// The sentences under the income figure.
QString profileLoadingMessage();
QString profileWithoutCaseMessage();
QString profileFailedMessage(const QString& failure);
QString profileLoadedMessage(const QString& client, bool noIncome);

// The sentences of the conditions card while it has no terms.
QString termsWithoutCaseMessage();
QString termsLoadingMessage();
QString termsFailedMessage(const QString& failure);

} // namespace StageFormRules
