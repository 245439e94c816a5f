#include "features/administration/presentation/backup_restore_dialog.h"

#include "app/theme/app_theme.h"
#include "app/theme/design_tokens.h"
#include "core/widgets/dialog_panel.h"
#include "core/widgets/kit_button.h"
#include "core/widgets/kit_text.h"
#include "core/widgets/transparent_scroll.h"
#include "features/administration/domain/admin_action_rules.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

BackupRestoreDialog::BackupRestoreDialog(const DialogContext& context, const QString& dateCell,
                                         const QString& rowsCell)
    : KitDialog(context, false) {
    setObjectName(QStringLiteral("backup-restore-dialog"));
    const ThemeTokens& t = activeTokens();
    const int width = std::min(460, std::max(280, mediaSize().width() - 40));

    auto* panel = new DialogPanel(20, t.elevated, t.scheme.outlineVariant, this);
    auto* content = new QWidget();
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(0);

    QLabel* title = kitLabel(QStringLiteral("Restaurar esta cópia?"), 18, 700, t.ink,
                             Qt::AlignLeft | Qt::AlignVCenter, -0.3, content);
    title->setObjectName(QStringLiteral("backup-restore-title"));
    column->addWidget(title);
    column->addSpacing(10);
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

    const QString fieldText = QStringLiteral("Escreva RESTAURAR para confirmar");
    QLabel* fieldLabel =
        kitLabel(fieldText, 12, 500, t.ink2, Qt::AlignLeft | Qt::AlignTop, std::nullopt, content);
    fieldLabel->setObjectName(QStringLiteral("backup-restore-field-label"));
    column->addWidget(fieldLabel);
    column->addSpacing(4);
    m_field = new QLineEdit(content);
    m_field->setObjectName(QStringLiteral("backup-restore-phrase"));
    m_field->setAccessibleName(fieldText);
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    fieldLabel->setBuddy(m_field);
    column->addWidget(m_field);
    column->addSpacing(18);

    auto* cancel = kitButton(QStringLiteral("Cancelar"), QStringLiteral("backup-restore-cancel"),
                             QStringLiteral("outlined"));
    m_confirm = kitButton(QStringLiteral("Restaurar"), QStringLiteral("backup-restore-confirm"),
                          QStringLiteral("filled"));
    const QColor danger = t.scheme.error;
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }"
                                            "QPushButton:disabled { background: %3; color: %4; }")
                                 .arg(cssColor(danger), cssColor(t.scheme.onError),
                                      cssColor(withOpacity(danger, 0.35)),
                                      cssColor(withOpacity(t.scheme.onError, 0.8))));
    // Return in the field restores once the phrase is right, and does nothing before.
    cancel->setAutoDefault(false);
    m_confirm->setDefault(true);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (restorePhraseMatches(m_field->text())) {
            done(QDialog::Accepted);
        }
    });
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    refresh();

    QScrollArea* scroll = transparentScroll(content);
    fitScrollToContent(scroll, width, std::max(160, mediaSize().height() - 48));
    panel->content()->addWidget(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

void BackupRestoreDialog::showEvent(QShowEvent* event) {
    KitDialog::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
}

void BackupRestoreDialog::refresh() {
    m_confirm->setEnabled(restorePhraseMatches(m_field->text()));
}
