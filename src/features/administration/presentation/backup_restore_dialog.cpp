/*
 * Builds the typed restore confirmation on top of PhraseConfirmDialog. The base receives
 * restorePhraseMatches as its test of the typed phrase, together with a width of 460 and the
 * margins. The constructor then adds the title, a message naming the copy's date and row count,
 * the phrase field and the two buttons, and calls finish() last.
 */
#include "features/administration/presentation/backup_restore_dialog.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "features/administration/domain/admin_action_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BackupRestoreDialog::BackupRestoreDialog(const DialogContext& context, const QString& dateCell,
                                         const QString& rowsCell)
    : PhraseConfirmDialog(context, restorePhraseMatches, 460, QMargins(24, 22, 24, 20)) {
    setObjectName(QStringLiteral("backup-restore-dialog"));
    const ThemeTokens& t = activeTokens();
    QWidget* content = this->content();
    QVBoxLayout* column = this->column();

    QLabel* title = kitLabel(QStringLiteral("Restaurar esta cópia?"), 18, 700, t.ink,
                             Qt::AlignLeft | Qt::AlignVCenter, -0.3, content);
    title->setObjectName(QStringLiteral("backup-restore-title"));
    column->addWidget(title);
    column->addSpacing(10);
    // dateCell fills %1 and rowsCell fills %2 in a single multi-argument arg() call. A date text
    // that itself contains "%2" is therefore not substituted a second time.
    QLabel* message = kitLabel(
        QStringLiteral("Os dados actuais da instituição serão substituídos pelos da cópia de %1 "
                       "(%2 registos). Antes de restaurar, o sistema faz automaticamente uma "
                       "cópia do estado actual. Se algo falhar, nada é alterado. O registo de "
                       "auditoria é mantido.")
            .arg(dateCell, rowsCell),
        13, 400, t.ink2, Qt::AlignLeft | Qt::AlignTop, std::nullopt, content);
    message->setObjectName(QStringLiteral("backup-restore-message"));
    column->addWidget(message);
    column->addSpacing(16);

    addPhraseField(QStringLiteral("Escreva RESTAURAR para confirmar"),
                   QStringLiteral("backup-restore-field-label"),
                   QStringLiteral("backup-restore-phrase"));
    column->addSpacing(18);

    auto* cancel = kitButton(QStringLiteral("Cancelar"), QStringLiteral("backup-restore-cancel"),
                             QStringLiteral("outlined"));
    auto* confirm = kitButton(QStringLiteral("Restaurar"), QStringLiteral("backup-restore-confirm"),
                              QStringLiteral("filled"));
    const QColor danger = t.scheme.error;
    // The confirm button is painted in the scheme's error colour. When disabled it shows that
    // colour at 35% opacity and its text at 80%, so it reads as inactive until the phrase matches.
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }"
                                          "QPushButton:disabled { background: %3; color: %4; }")
                               .arg(cssColor(danger), cssColor(t.scheme.onError),
                                    cssColor(withOpacity(danger, 0.35)),
                                    cssColor(withOpacity(t.scheme.onError, 0.8))));
    // Return in the field restores once the phrase is right, and does nothing before.
    cancel->setAutoDefault(false);
    confirm->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    // The base receives both buttons and the accept action. done(QDialog::Accepted) is what makes
    // the dialog report acceptance to whoever opened it.
    setButtons(cancel, confirm, [this] { done(QDialog::Accepted); });
    finish();
}
