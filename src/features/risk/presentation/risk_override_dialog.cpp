/*
 * Builds the form for an exceptional risk decision and checks it before closing. The decision
 * dropdown stores the value that decision() returns as each item's data. The justification box has
 * an error label that every edit hides again. The expiry field is read-only and can only be filled
 * through its trailing calendar action. Cancel closes rejected, and confirm goes through submit,
 * which closes accepted only when the trimmed justification reaches minimumReason. Callers then
 * read decision(), reason() and expiryDate().
 */
#include "features/risk/presentation/risk_override_dialog.h"

#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "core/domain/clock.h"
#include "core/domain/formatters.h"
#include "kit/app_dropdown.h"
#include "kit/date_picker_field.h"
#include "kit/form_dialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One width is passed to both finishFormDialog and fitFormDialog, so the frame and the fitted body
// agree on it.
constexpr int kContentWidth = 520;

} // namespace

RiskOverrideDialog::RiskOverrideDialog(const DialogContext& context) : KitDialog(context) {
    setObjectName(QStringLiteral("risk-override"));
    auto* body = new QWidget();
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(8);

    column->addWidget(formCaption(QStringLiteral("Decisão"),
                                  QStringLiteral("risk-override-decision-caption"), body));
    m_decision = new AppDropdownBox(body);
    m_decision->setObjectName(QStringLiteral("risk-override-decision"));
    m_decision->setAccessibleName(QStringLiteral("Decisão"));
    // The second argument is the item data that decision() returns, so "approve" or "reject"
    // reaches callers whatever the label says.
    m_decision->addItem(QStringLiteral("Aprovar excepcionalmente"), QStringLiteral("approve"));
    m_decision->addItem(QStringLiteral("Bloquear aprovação"), QStringLiteral("reject"));
    column->addWidget(m_decision);

    column->addSpacing(6);
    column->addWidget(formCaption(QStringLiteral("Justificação obrigatória"),
                                  QStringLiteral("risk-override-reason-caption"), body));
    m_reason = new QPlainTextEdit(body);
    m_reason->setObjectName(QStringLiteral("risk-override-reason"));
    m_reason->setAccessibleName(QStringLiteral("Justificação obrigatória"));
    // Tab leaves the box instead of typing a tab character into the justification.
    m_reason->setTabChangesFocus(true);
    const int line = m_reason->fontMetrics().lineSpacing();
    // Three text lines plus 24 pixels for the frame; for example, a line spacing of 17 gives a
    // fixed 75 pixels.
    m_reason->setFixedHeight(line * 3 + 24);
    column->addWidget(m_reason);
    m_reasonError = formErrorLabel(QStringLiteral("risk-override-reason-error"), body);
    column->addWidget(m_reasonError);
    // The error that submit shows lasts only until the next edit, so it disappears as soon as the
    // user starts correcting.
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] { m_reasonError->hide(); });

    column->addSpacing(6);
    column->addWidget(formCaption(QStringLiteral("Validade (opcional)"),
                                  QStringLiteral("risk-override-expiry-caption"), body));
    m_expiry = new QLineEdit(body);
    m_expiry->setObjectName(QStringLiteral("risk-override-expiry"));
    m_expiry->setAccessibleName(QStringLiteral("Validade (opcional)"));
    // Read-only, so the text comes only from the date picker.
    m_expiry->setReadOnly(true);
    m_expiry->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    QAction* pick = m_expiry->addAction(QIcon(), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("risk-override-expiry-pick"));
    pick->setToolTip(QStringLiteral("Escolher data"));
    // The calendar icon is set through followTheme in the active tokens' ink2 colour at 18 pixels,
    // rather than once with a fixed colour.
    followTheme(m_expiry, [pick] {
        pick->setIcon(
            iconOf(fluentIcon(QStringLiteral("Calendar24Regular")), activeTokens().ink2, 18));
    });
    connect(pick, &QAction::triggered, this, [this] {
        // The picker coroutine runs detached, starts at today's date and writes the chosen day
        // into m_expiry after this handler has already returned.
        detached(pickDateInto(DialogContext(this), m_expiry, Clock::now().date()),
                 QStringLiteral("risk override expiry"));
    });
    column->addWidget(m_expiry);

    const FormDialogFrame form = buildFormDialog(
        this, QStringLiteral("Decisão excepcional de risco"), QStringLiteral("risk-override-title"),
        QStringLiteral("risk-override"), body, QStringLiteral("Guardar decisão"));
    connect(form.cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(form.confirm, &QPushButton::clicked, this, &RiskOverrideDialog::submit);
    // The value finishFormDialog returns is handed on to fitFormDialog together with the same
    // content width.
    const int chrome = finishFormDialog(this, form, kContentWidth);
    fitFormDialog(this, form.scroll, body, kContentWidth, chrome);
}

QString RiskOverrideDialog::shortReasonMessage() {
    return QStringLiteral("Escreva uma justificação com pelo menos 3 caracteres.");
}

QString RiskOverrideDialog::decision() const {
    return m_decision->currentData().toString();
}

QString RiskOverrideDialog::reason() const {
    // Trimming means spaces alone count as nothing; for example, "  a " has size 1.
    return m_reason->toPlainText().trimmed();
}

QString RiskOverrideDialog::expiryDate() const {
    // Text that is empty or does not parse gives an empty string rather than a date.
    const std::optional<QDate> date = parseDisplayDate(m_expiry->text());
    return date ? dateOnly(*date) : QString();
}

void RiskOverrideDialog::submit() {
    // A short justification is refused here, where the user can still correct it.
    if (reason().size() < minimumReason) {
        // For example, "ab" has 2 characters, fewer than minimumReason 3, so the message appears,
        // the dialog stays open and focus returns to the box; "abc" passes.
        m_reasonError->setText(shortReasonMessage());
        m_reasonError->show();
        m_reason->setFocus();
        return;
    }
    done(QDialog::Accepted);
}
