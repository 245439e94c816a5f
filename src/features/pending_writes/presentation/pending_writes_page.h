#pragma once

#include "data/api/pending_write.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class UnreadablePendingNotice;

// The page "Pendências": the user's writes the back end has not confirmed, one card each with
// what it was, how critical, when it was sent and its reference, and two ways out: ask the back
// end again under the same idempotency key, or cancel it while it has not been carried out. It
// also tells of stored writes that could no longer be read. It paints from the shell's pending
// writes (which the shell polls) and stays built: cards are made anew only when the pending list changes; the busy flag only
// enables or disables their buttons.
//
// Names: "pending-intro", "pending-empty", "pending-card" (one per write) holding
// "pending-event", "pending-chip", "pending-date", "pending-reference", "pending-amount",
// "pending-retry" and "pending-cancel".
class PendingWritesPage : public QWidget {
    Q_OBJECT
public:
    explicit PendingWritesPage(ScreenHost& host, QWidget* parent = nullptr);
    ~PendingWritesPage() override;

    UnreadablePendingNotice* unreadableNotice() const { return m_unreadable; }
    const QList<PendingWrite>& shown() const { return m_shown; }

    void applyState();

    // "Consultar / reenviar": the back end is asked about the write and it is resent under the
    // same key when it never arrived; the outcome is shown, then the page reloads.
    QCoro::Task<> retry(PendingWrite write);
    // "Cancelar se ainda não executada": asks first, then asks the back end to cancel; a write
    // already carried out is reported as done.
    QCoro::Task<> cancelPending(PendingWrite write);

private:
    void showWrites(const QList<PendingWrite>& writes);
    QWidget* card(const PendingWrite& write);

    ScreenHostRef m_host;
    QVBoxLayout* m_cards = nullptr;
    QWidget* m_empty = nullptr;
    UnreadablePendingNotice* m_unreadable = nullptr;
    QList<PendingWrite> m_shown;
    QList<QWidget*> m_cardWidgets;
    QList<QPushButton*> m_buttons;
};
