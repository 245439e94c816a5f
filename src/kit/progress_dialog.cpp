/*
 * Builds the waiting dialog: a spinner and the fixed waiting text in one row inside a DialogPanel,
 * with smaller sizes, padding and spacing when the window is under 420 wide.
 */
#include "kit/progress_dialog.h"

#include "theme/app_theme.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "kit/dialog_panel.h"
#include "kit/kit_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QString ProgressDialog::waitingText() {
    return QStringLiteral("A aguardar confirmação segura do servidor…");
}

ProgressDialog::ProgressDialog(const DialogContext& context) : KitDialog(context) {
    setObjectName(QStringLiteral("progress-dialog"));
    const ThemeTokens& t = activeTokens();
    const bool compact = mediaSize().width() < 420;
    auto* panel = new DialogPanel(16, t.elevated, QColor(Qt::transparent), this);
    auto* row = new QHBoxLayout();
    const int inner = compact ? 18 : 22;
    row->setContentsMargins(inner, inner, inner, inner);
    row->setSpacing(compact ? 13 : 18);
    auto* spinnerBox = new QWidget(panel);
    spinnerBox->setFixedSize(compact ? 21 : 24, compact ? 21 : 24);
    // The indicator sits at the origin of a fixed-size box, so the row lays out the box rather
    // than the indicator itself.
    auto* spinner =
        new TolvenarProgressIndicator(compact ? 21 : 24, std::nullopt, std::nullopt, spinnerBox);
    spinner->move(0, 0);
    row->addWidget(spinnerBox, 0, Qt::AlignVCenter);
    QLabel* text = kitLabel(waitingText(), compact ? 13 : 14, 600, t.ink,
                            Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, panel);
    text->setObjectName(QStringLiteral("progress-dialog-text"));
    row->addWidget(text, 1);
    panel->content()->addLayout(row);
    // Text room plus padding: compact gives 280 + 36 = 316, otherwise 320 + 44 = 364, then the
    // shadow room is added on both sides.
    const int width = (compact ? 280 : 320) + 2 * inner;
    panel->setFixedWidth(width + DialogPanel::shadowRoom().left() +
                         DialogPanel::shadowRoom().right());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}
