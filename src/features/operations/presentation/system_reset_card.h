#pragma once

#include "kit/dialog_host.h"
#include "kit/phrase_confirm_dialog.h"
#include "features/operations/domain/reset_copy.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class Repository;

// The confirmation of the organisation reset: the consequences, the phrase to type and a reset
// button that is enabled only while the typed text matches it. Only its two buttons close it;
// it answers true (closeWith) for the reset button.
class ResetDialog : public PhraseConfirmDialog {
    Q_OBJECT
public:
    ResetDialog(const DialogContext& context, ResetCopy copy, QString locale);

    const ResetCopy& copy() const { return m_copy; }
    const QString& locale() const { return m_locale; }

private:
    ResetCopy m_copy;
    QString m_locale;
};

// Asks for the typed confirmation in the texts of the current locale and, when confirmed while
// the screen is still shown, sends the reset and reports its outcome. True only when the reset
// request succeeded.
QCoro::Task<bool> showSystemReset(DialogContext context, Repository* repository);

// The danger-zone card of the organisation reset. Its texts follow the locale code at once. After
// a successful reset it calls `onReset` once and does not wait for what that starts; it calls it
// even when the card has gone meanwhile (the data was reset all the same), so the callback must
// not rely on the card's screen.
class SystemResetCard : public QWidget {
    Q_OBJECT
public:
    SystemResetCard(Repository& repository, std::function<void()> onReset,
                    QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyCopy();
    static QCoro::Task<> runReset(QPointer<SystemResetCard> card, Repository* repository,
                                  std::function<void()> onReset);

    Repository* m_repository;
    std::function<void()> m_onReset;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    QPushButton* m_button = nullptr;
};
