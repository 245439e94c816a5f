/*
 * Builds and sizes the shared credit-form dialog and runs its save. buildFormDialog assembles the
 * titled panel, the scrolled body and the Cancelar and confirm buttons. finishFormDialog then
 * fixes the panel's width and returns the height the frame takes around the body. fitFormDialog
 * uses that height to cap the scroll area. saveWhileOpen runs the save as a detached coroutine
 * while the dialog stays open, disabling the given buttons until the save ends. The 18-pixel gaps
 * and panel margins set in the builder are counted again in finishFormDialog's sums, so both must
 * change together.
 */
#include "kit/form_dialog.h"

#include "theme/app_theme.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "kit/dialog_host.h"
#include "kit/dialog_panel.h"
#include "kit/equal_button_group.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"
#include "kit/transparent_scroll.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* formButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Turned off so that neither button becomes the dialog's default button when it takes focus.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The buttons are held by QPointer because the dialog and its buttons may be deleted while the
// save is awaited.
QCoro::Task<> runSave(QPointer<KitDialog> dialog, QList<QPointer<QPushButton>> buttons,
                      std::function<QCoro::Task<bool>()> save) {
    for (const QPointer<QPushButton>& button : buttons) {
        if (button) {
            button->setEnabled(false);
        }
    }
    bool done = false;
    try {
        done = co_await save();
    } catch (...) {
        // Whatever went wrong was not saved: the form stays, as after a refusal.
        logDetachedFailure(QStringLiteral("form save"), std::current_exception());
    }
    // The dialog closed during the save: nothing is left to re-enable or close.
    if (!dialog) {
        co_return;
    }
    for (const QPointer<QPushButton>& button : buttons) {
        if (button) {
            button->setEnabled(true);
        }
    }
    // On false the form stays open with its buttons enabled again, so the user can correct the
    // form or cancel.
    if (done) {
        dialog->done(QDialog::Accepted);
    }
}

} // namespace

FormDialogFrame buildFormDialog(KitDialog* dialog, const QString& title, const QString& titleName,
                                const QString& prefix, QWidget* body, const QString& confirmText) {
    FormDialogFrame form;
    form.frame =
        titledPanel(dialog, title, titleName, QMargins(24, 22, 24, 20), DialogTitleSize::form);
    DialogPanel* panel = form.frame.panel;
    QVBoxLayout* column = form.frame.column;
    // This gap and the one after the scroll area are the two 18s added in finishFormDialog.
    column->addSpacing(18);
    form.scroll = transparentScroll(body, panel);
    form.scroll->setObjectName(prefix + QStringLiteral("-scroll"));
    column->addWidget(form.scroll, 1);
    column->addSpacing(18);

    form.actions = new EqualButtonGroup(WrapAlignment::end, panel);
    form.actions->buttonLayout()->setSpacing(12);
    form.cancel = formButton(QStringLiteral("Cancelar"), prefix + QStringLiteral("-cancel"), panel);
    form.confirm = formButton(confirmText, prefix + QStringLiteral("-save"), panel);
    form.confirm->setProperty("kind", "filled");
    form.actions->addButton(form.cancel);
    form.actions->addButton(form.confirm);
    column->addWidget(form.actions);
    return form;
}

int finishFormDialog(KitDialog* dialog, const FormDialogFrame& form, int contentWidth) {
    const QMargins room = DialogPanel::shadowRoom();
    // Matches the scroll area's width of contentWidth + 4 + 12 from fitFormDialog, plus the 24 +
    // 24 side margins and the shadow room: a content width of 480 with no shadow room gives 568.
    form.frame.panel->setFixedWidth(contentWidth + 4 + 12 + 48 + room.left() + room.right());
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form.frame.panel);
    // Height outside the body: title row, both 18-pixel gaps, button row, the 22 + 20 top and
    // bottom margins (42) and the shadow room.
    return form.frame.title->heightForWidth(contentWidth) + 18 + 18 +
           form.actions->heightForWidth(contentWidth) + 42 + room.top() + room.bottom();
}

void fitFormDialog(KitDialog* dialog, QScrollArea* scroll, QWidget* body, int contentWidth,
                   int chrome) {
    body->ensurePolished();
    const int width = contentWidth + 4;
    // Leaves 92 % of the window's height less the chrome, but never under 160: a window 800 high
    // with 300 of chrome gives 736 − 300 = 436.
    const int available =
        std::max(160, static_cast<int>(dialog->mediaSize().height() * 0.92) - chrome);
    fitScrollToContent(scroll, width, available);
    // The 12 added here is the 12 counted in the panel width in finishFormDialog.
    scroll->setFixedWidth(width + 12);
    if (dialog->isVisible()) {
        // The centre is taken before resizing, so the move keeps the dialog centred on the same
        // point as it grows.
        const QPoint centre = dialog->geometry().center();
        dialog->adjustSize();
        dialog->move(centre - dialog->rect().center());
    }
}

QLabel* formCaption(const QString& text, const QString& name, QWidget* parent) {
    QLabel* label = kitLabel(text, 13, 500, activeTokens().scheme.onSurfaceVariant,
                             Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    // The colour was read once at creation, so it is set again on each theme change.
    followTheme(label, [label] { setLabelColor(label, activeTokens().scheme.onSurfaceVariant); });
    return label;
}

QLabel* formErrorLabel(const QString& name, QWidget* parent) {
    QLabel* label = kitLabel(QString(), 12, 500, activeTokens().status.danger,
                             Qt::AlignLeft | Qt::AlignTop, std::nullopt, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->hide();
    return label;
}

void saveWhileOpen(KitDialog* dialog, QList<QPushButton*> buttons,
                   std::function<QCoro::Task<bool>()> save) {
    // Guarded before detaching, because the coroutine outlives this call.
    QList<QPointer<QPushButton>> guarded(buttons.cbegin(), buttons.cend());
    detached(runSave(dialog, std::move(guarded), std::move(save)), QStringLiteral("form save"));
}

QCoro::Task<bool> showSaveRefusal(DialogContext context, QString message) {
    FeedbackOptions options;
    options.kind = FeedbackKind::error;
    options.title = QStringLiteral("Não foi possível guardar");
    co_await showFeedbackDialog(context, message, options);
    // False keeps the form open after the refusal.
    co_return false;
}
