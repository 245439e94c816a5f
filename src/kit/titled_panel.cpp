/*
 * Builds the head of a framed dialog: a panel parented to the dialog, a margin-set column added to
 * the panel's content, and the title label at the top of that column. Form titles are 20 px with
 * -0.4 letter spacing, chooser titles 18 px with -0.3, both weight 600.
 */
#include "kit/titled_panel.h"

#include "theme/app_theme.h"
#include "kit/dialog_panel.h"
#include "kit/kit_text.h"

#include <QVBoxLayout>

TitledPanel titledPanel(QWidget* dialog, const QString& title, const QString& titleKey,
                        QMargins margins, DialogTitleSize size) {
    const ThemeTokens& t = activeTokens();
    TitledPanel made;
    made.panel = new DialogPanel(22, t.elevated, t.scheme.outlineVariant, dialog);
    made.column = new QVBoxLayout();
    made.column->setContentsMargins(margins);
    made.column->setSpacing(0);
    const bool form = size == DialogTitleSize::form;
    made.title = kitLabel(title, form ? 20 : 18, 600, t.ink, Qt::AlignLeft | Qt::AlignVCenter,
                          form ? -0.4 : -0.3, made.panel);
    made.title->setObjectName(titleKey);
    made.column->addWidget(made.title);
    made.panel->content()->addLayout(made.column);
    return made;
}
