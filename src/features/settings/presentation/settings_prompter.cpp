/*
 * The dialog-backed prompter behind the settings operations: both message methods return at once
 * when the screen is gone, otherwise they start the kit's feedback dialog as a detached task so
 * the caller never waits on it, the failure variant passing error-kind options. Confirm awaits the
 * kit's confirmation dialog with a fixed icon and passes its answer back.
 */
#include "features/settings/presentation/settings_prompter.h"

#include "theme/icon_fonts.h"
#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "kit/operation_feedback.h"

SettingsPrompter::~SettingsPrompter() = default;

void DialogSettingsPrompter::toast(const QString& message) {
    if (!m_context.mounted()) {
        return;
    }
    detached(showFeedbackDialog(m_context, message), QStringLiteral("Settings message"));
}

void DialogSettingsPrompter::toastFailure(const QString& message) {
    if (!m_context.mounted()) {
        return;
    }
    FeedbackOptions options;
    options.kind = FeedbackKind::error;
    detached(showFeedbackDialog(m_context, message, options), QStringLiteral("Settings message"));
}

QCoro::Task<bool> DialogSettingsPrompter::confirm(QString title, QString message,
                                                  QString confirmLabel) {
    ConfirmOptions options;
    options.icon = mdl2Icon(0xE713);
    co_return co_await showAppleConfirm(m_context, std::move(title), std::move(message),
                                        std::move(confirmLabel), options);
}
