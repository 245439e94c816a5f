/*
 * Builds the account screens' form dialog: a rounded panel holding a scrollable body of title,
 * field column and a cancel/confirm pair. Callers add their fields to `fields()` and then call
 * `finish()`, which fixes the body's width and sizes the scroll area to fit the screen.
 */
#include "features/auth/presentation/widgets/auth_form_dialog.h"

#include "theme/app_theme.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/transparent_scroll.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Width is `contentWidth` capped at the media width less 120, but never below 260: a 420 request
// on a 1280-wide screen stays 420, and on a 300-wide one becomes 260.
AuthFormDialog::AuthFormDialog(const DialogContext& context, QWidget* title, int contentWidth,
                               const QString& cancelLabel, const QString& confirmLabel,
                               const QString& keyPrefix)
    : KitDialog(context),
      m_width(std::min(contentWidth, std::max(260, mediaSize().width() - 120))) {
    setObjectName(keyPrefix + QStringLiteral("-dialog"));
    const ThemeTokens& t = activeTokens();
    auto* panel = new DialogPanel(24, t.elevated, t.scheme.outlineVariant, this);

    m_body = new QWidget();
    m_body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(18);
    column->addWidget(title);
    m_fields = new QVBoxLayout();
    m_fields->setSpacing(14);
    column->addLayout(m_fields);

    auto* buttons = new EqualButtonGroup(WrapAlignment::end, m_body);
    m_cancel = new QPushButton(cancelLabel, buttons);
    m_cancel->setObjectName(keyPrefix + QStringLiteral("-cancel"));
    m_confirm = new QPushButton(confirmLabel, buttons);
    m_confirm->setObjectName(keyPrefix + QStringLiteral("-confirm"));
    m_confirm->setProperty("kind", QStringLiteral("filled"));
    // The confirm button is the default, so Return in a field confirms.
    m_confirm->setDefault(true);
    buttons->addButton(m_cancel);
    buttons->addButton(m_confirm);
    column->addWidget(buttons);

    QScrollArea* scroll = transparentScroll(m_body);
    panel->content()->addWidget(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

// Must run after the fields are added, since the height is measured from the filled body.
void AuthFormDialog::finish() {
    m_body->setFixedWidth(m_width);
    // The body sits in the scroll area's viewport, so its grandparent is the scroll area; if it
    // isn't, no sizing is done.
    auto* scroll = qobject_cast<QScrollArea*>(m_body->parentWidget()->parentWidget());
    if (scroll == nullptr) {
        return;
    }
    scroll->setFixedWidth(m_width);
    m_body->adjustSize();
    const int wanted =
        m_body->hasHeightForWidth() ? m_body->heightForWidth(m_width) : m_body->sizeHint().height();
    // Refusals add lines under the fields; the scroll area then scrolls within the window.
    scroll->setMinimumHeight(std::min(wanted, std::max(160, mediaSize().height() - 80)));
    scroll->setMaximumHeight(std::max(160, mediaSize().height() - 80));
}
