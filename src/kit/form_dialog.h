#pragma once

#include "kit/titled_panel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

class DialogContext;

class EqualButtonGroup;
class KitDialog;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The frame the credit forms share: a titled panel, the form's column scrolled between the title
// and the buttons, and "Cancelar" with the confirm button at the end. The scroll area and the
// buttons are named "<prefix>-scroll", "<prefix>-cancel" and "<prefix>-save".
struct FormDialogFrame {
    TitledPanel frame;
    QScrollArea* scroll = nullptr;
    EqualButtonGroup* actions = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* confirm = nullptr;
};

FormDialogFrame buildFormDialog(KitDialog* dialog, const QString& title, const QString& titleName,
                                const QString& prefix, QWidget* body, const QString& confirmText);

// Places the panel in the dialog at the content width once its title row is final; returns the
// height the dialog takes besides its scrolled body.
int finishFormDialog(KitDialog* dialog, const FormDialogFrame& form, int contentWidth);

// Fits the scrolled body to its content, up to 92 % of the window's height less `chrome`; an
// open dialog grows about its centre.
void fitFormDialog(KitDialog* dialog, QScrollArea* scroll, QWidget* body, int contentWidth,
                   int chrome);

// A form field's caption, in the theme's secondary text colour; long captions wrap.
QLabel* formCaption(const QString& text, const QString& name, QWidget* parent);
// A field's validation message in the error red, hidden until the form is checked.
QLabel* formErrorLabel(const QString& name, QWidget* parent);

// Runs the save of a form whose inputs all passed while the form stays open, its `buttons`
// disabled meanwhile. `save` reports whether the form is done: true closes it accepted; false
// (a refusal, which `save` has shown) leaves it open with everything typed, to correct or cancel.
void saveWhileOpen(KitDialog* dialog, QList<QPushButton*> buttons,
                   std::function<QCoro::Task<bool>()> save);

// Shows a refused save over the form that stays open; completes false, the save's answer for
// "not done".
QCoro::Task<bool> showSaveRefusal(DialogContext context, QString message);
