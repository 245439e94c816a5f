#pragma once

#include <QMargins>
#include <QString>

class DialogPanel;
class QLabel;
class QVBoxLayout;
class QWidget;

// The top of the kit's own framed dialogs (record form, record picker, colour picker): the panel,
// the column inside it and the dialog's title at the head of that column. The caller fills the
// column below the title.
struct TitledPanel {
    DialogPanel* panel = nullptr;
    QVBoxLayout* column = nullptr;
    QLabel* title = nullptr;
};

// The record form's title is larger than the choosers' it opens.
enum class DialogTitleSize { chooser, form };

// `column` has the given margins and no spacing; `title` is named `titleKey`.
TitledPanel titledPanel(QWidget* dialog, const QString& title, const QString& titleKey,
                        QMargins margins, DialogTitleSize size);
