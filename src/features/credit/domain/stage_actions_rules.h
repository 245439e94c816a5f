#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/credit_permissions.h"

#include <QList>
#include <QString>

#include <optional>

// What the stage screen offers to do with a case, and the fixed texts of those actions.

// One entry of a case's action menu; a divider has no value.
struct StageActionEntry {
    QString value;
    QString label;
    bool divider = false;

    bool operator==(const StageActionEntry&) const = default;
};

// The menu of a case for a role: advance, repay, cancel, reverse a closing (each when allowed),
// then the loan documents after a divider when the case has them (the repayment receipt only
// after a payment), then archive.
QList<StageActionEntry> stageProcessActions(const CreditPermissions& permissions,
                                            const CreditCase& creditCase);
// Whether `action` is an entry that the menu could offer the role for the case, or one of the
// detail panel's own actions ("back", "malparado", "revert").
bool isStageActionAllowed(const CreditPermissions& permissions, const CreditCase& creditCase,
                          const QString& action);

// Logical pixel heights of the menu's entries and dividers.
inline constexpr int kStageMenuEntryHeight = 34;
inline constexpr int kStageMenuDividerHeight = 16;

// The next stage of a request: documentation → analysis → committee → approved; none otherwise.
std::optional<QString> advanceTarget(const QString& status);
// The stage a request goes back to, with its label: analysis → documentation, committee →
// analysis; none otherwise.
struct StageStep {
    QString stage;
    QString label;
};
std::optional<StageStep> stepBackTarget(const QString& status);
// "Processo avançado pela operação <module title in lower case>."
QString advanceReason(const QString& moduleTitle);

// The resolutions not yet reversed (no "reversal_id", or a null one), in reply order.
QList<Json> openResolutions(const QList<Json>& resolutions);
// The warning before a credit is cancelled.
QString cancelConfirmationText(const CreditCase& creditCase);
// The question before a closing is reversed; `resolution` gives the balance restored.
QString reverseConfirmationText(const CreditCase& creditCase, const Json& resolution);

// The message under the archive reason, or none when the trimmed text has three characters or
// more.
std::optional<QString> archiveReasonMessage(const QString& text);
