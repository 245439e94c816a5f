#pragma once

#include "kit/dialog_host.h"
#include "kit/premium_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

// The body of the help centre: the four steps of an operation, then the frequently asked
// questions with their text filter and category chips. All ten tiles are made once and shown or
// hidden by the filter, so a tile keeps its unfolded state while the filter changes.
class HelpCentreBody : public QWidget {
    Q_OBJECT
public:
    explicit HelpCentreBody(QWidget* parent = nullptr);

    QLineEdit* filterField() const { return m_filter; }
    QAction* clearAction() const { return m_clear; }
    const QString& category() const { return m_category; }
    void selectCategory(const QString& category);
    // The positions of the questions listed now, in order.
    QList<int> listed() const;
    bool answerShown(int index) const;
    void setAnswerShown(int index, bool shown);
    // Empties the filter and lists every category.
    void showAll();

private:
    void refresh();

    QString m_category;
    QLineEdit* m_filter = nullptr;
    QAction* m_clear = nullptr;
    QList<QPushButton*> m_chips;
    QLabel* m_count = nullptr;
    QWidget* m_empty = nullptr;
    QList<QWidget*> m_tiles;
    QList<QWidget*> m_answers;
};

// "Centro de ajuda": a framed dialog that only its close button ("Fechar ajuda") closes; each
// opening starts on "Todos" with an empty filter and every question folded.
class HelpCentreDialog : public PremiumDialog {
    Q_OBJECT
public:
    explicit HelpCentreDialog(const DialogContext& context);

    HelpCentreBody* body() const { return m_body; }

private:
    HelpCentreDialog(const DialogContext& context, HelpCentreBody* body);

    HelpCentreBody* m_body;
};

// Shows the help centre; completes when it is closed.
QCoro::Task<> showHelpCenter(DialogContext context);
