#pragma once

#include "data/api/pending_write.h"

#include <QCoro/QCoroTask>

#include <QFrame>
#include <QList>

class QPushButton;
class QVBoxLayout;
class Repository;

// Tells the user that an unconfirmed operation stored on this device could no longer be read:
// the back end may have applied it, so it must not simply be entered again. Each kept copy shows
// what could still be recognised of it (its reference) and can be dismissed, after a
// confirmation, which deletes the copy for good. Hidden while there is nothing to tell.
class UnreadablePendingNotice : public QFrame {
    Q_OBJECT
public:
    explicit UnreadablePendingNotice(Repository& repository, QWidget* parent = nullptr);

    // Reads the kept copies again; the entries change only when the copies did.
    QCoro::Task<> reload();
    // Asks first; deletes the copy `id` only when confirmed, then reloads.
    QCoro::Task<> dismiss(QString id);

    const QList<UnreadablePendingWrite>& entries() const { return m_entries; }

signals:
    void entriesChanged();

private:
    void showEntries(QList<UnreadablePendingWrite> entries);
    QWidget* entryWidget(const UnreadablePendingWrite& entry);
    void setBusy(bool busy);

    Repository* m_repository;
    QList<UnreadablePendingWrite> m_entries;
    QList<QWidget*> m_entryWidgets;
    QList<QPushButton*> m_dismissButtons;
    QVBoxLayout* m_list = nullptr;
    bool m_busy = false;
};
