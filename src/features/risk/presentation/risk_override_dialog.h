#pragma once

#include "kit/dialog_host.h"

#include <QString>

class AppDropdownBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Decisão excepcional de risco": the decision, the mandatory justification and an optional
// expiry. "Guardar decisão" refuses a justification shorter than three characters with a message
// and stays open; it closes accepted only with one that may be sent.
class RiskOverrideDialog : public KitDialog {
    Q_OBJECT
public:
    explicit RiskOverrideDialog(const DialogContext& context);

    // "approve" or "reject".
    QString decision() const;
    // The justification, trimmed.
    QString reason() const;
    // The chosen day as YYYY-MM-DD; empty without a valid date.
    QString expiryDate() const;

    static constexpr int minimumReason = 3;
    static QString shortReasonMessage();

private:
    void submit();

    AppDropdownBox* m_decision = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    QLabel* m_reasonError = nullptr;
    QLineEdit* m_expiry = nullptr;
};
