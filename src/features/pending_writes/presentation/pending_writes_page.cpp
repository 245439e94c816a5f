/*
 * Builds the pending-writes page as a fixed column: an intro, the notice about unreadable copies,
 * a frame shown only when there is nothing pending, and one card per write. applyState is the
 * single refresh path, run by both host notifiers and after theme changes. It rebuilds the cards
 * only when the shell's pending list differs from m_shown, and on every call it sets each card
 * button's enabled state from the shell's busy flag. retry and cancelPending take the busy flag,
 * call the back end, show the outcome, clear the flag and ask the host to load again. They never
 * touch the page after their first await.
 */
#include "features/pending_writes/presentation/pending_writes_page.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/theme_follow.h"
#include "data/api/repository.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "kit/kit_text.h"
#include "kit/status_pill.h"
#include "features/pending_writes/application/pending_write_display.h"
#include "features/pending_writes/presentation/unreadable_pending_notice.h"
#include "shell_model/application/workspace_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// The criticality chip: a status pill in red or amber. A label, so that its text reads as any
// other of the card's.
class CriticalityChip : public QLabel {
public:
    // The fixed size policy keeps the pill at its measured size beside the event label, which
    // takes all the stretch in the card's head row.
    CriticalityChip(const QString& text, bool critical) : QLabel(text), m_critical(critical) {
        setObjectName(QStringLiteral("pending-chip"));
        setFont(statusPillFont());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Read from the active tokens on every paint, so a repaint after a theme change picks up the
    // new red or amber without rebuilding the chip.
    QColor color() const {
        return m_critical ? activeTokens().scheme.error : activeTokens().status.warningStrong;
    }
    // Measured with the same font and flag that paintEvent passes, so the space the layout
    // reserves matches the pill that is drawn.
    QSize sizeHint() const override { return statusPillSize(text(), false, font()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Replaces QLabel's own text drawing: the label only holds the text and font, and the pill is
    // painted over the whole rect.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintStatusPill(painter, QRectF(rect()), text(), color(), false, font());
    }

private:
    bool m_critical;
};

// One rule styles both the cards and the empty frame by object name. The colours are baked into
// the string, so it must be set again whenever the theme changes.
QString cardStyle(const ThemeTokens& t) {
    return QStringLiteral("QFrame#pending-card, QFrame#pending-empty { background: %1; border: 1px "
                          "solid %2; border-radius: 14px; }")
        .arg(cssColor(t.surface), cssColor(t.line));
}

} // namespace

PendingWritesPage::PendingWritesPage(ScreenHost& host, QWidget* parent)
    : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("pending-page"));
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // The intro keeps the object name set below so the theme handler can find it and recolour it
    // later.
    QLabel* intro = kitLabel(
        QStringLiteral("Operações enviadas sem confirmação definitiva. O reenvio mantém a mesma "
                       "referência. Não registe outro pagamento para compensar uma resposta em "
                       "falta."),
        14, 400, t.ink2);
    intro->setObjectName(QStringLiteral("pending-intro"));
    intro->setWordWrap(true);
    column->addWidget(intro);

    // Created without a parent; adding it to the column reparents it to the page.
    m_unreadable = new UnreadablePendingNotice(host.api());
    column->addWidget(m_unreadable);

    // Shown only while the list is empty; showWrites toggles it.
    auto* empty = new QFrame();
    empty->setObjectName(QStringLiteral("pending-empty"));
    auto* emptyRow = new QVBoxLayout(empty);
    emptyRow->setContentsMargins(18, 18, 18, 18);
    QLabel* emptyText = kitLabel(QStringLiteral("Nenhuma operação por confirmar."), 14, 500, t.ink);
    emptyText->setObjectName(QStringLiteral("pending-empty-text"));
    emptyRow->addWidget(emptyText);
    m_empty = empty;
    column->addWidget(m_empty);

    // A nested layout that holds only the cards. The stretch added after it keeps the cards at the
    // top when there are few of them.
    m_cards = new QVBoxLayout();
    m_cards->setSpacing(12);
    column->addLayout(m_cards);
    column->addStretch(1);
    setStyleSheet(cardStyle(t));

    // The shell's busy flag, and its pending writes.
    connect(&host.changes(), &Notifier::changed, this, &PendingWritesPage::applyState);
    connect(&host.pendingChanges(), &Notifier::changed, this, &PendingWritesPage::applyState);
    // Text colours are fixed when each label is made, so a theme change recolours the fixed labels
    // in place and rebuilds every card from the list already shown.
    followTheme(this, [this] {
        const ThemeTokens& tokens = activeTokens();
        setStyleSheet(cardStyle(tokens));
        setLabelColor(findChild<QLabel*>(QStringLiteral("pending-intro")), tokens.ink2);
        setLabelColor(findChild<QLabel*>(QStringLiteral("pending-empty-text")), tokens.ink);
        // Texts carry the theme's colours: make the cards anew.
        const QList<PendingWrite> writes = m_shown;
        m_shown.clear();
        showWrites(writes);
        // The rebuilt buttons start enabled, so the busy flag has to be applied to them again.
        applyState();
    });
    // The first read of unreadable copies runs in the background; the notice stays hidden until it
    // finds some.
    detached(m_unreadable->reload(), QStringLiteral("unreadable pending writes"));
    applyState();
}

PendingWritesPage::~PendingWritesPage() = default;

void PendingWritesPage::applyState() {
    // Nothing is drawn while the host is not mounted. The first call that finds it mounted does
    // the work.
    if (!m_host.mounted()) {
        return;
    }
    const QList<PendingWrite>& pending = m_host->pendingWrites();
    // Compared by value: a poll that returns the same writes leaves the cards, and any text
    // selected in them, untouched.
    if (pending != m_shown) {
        showWrites(pending);
        // A write that left the list may have been set aside as unreadable meanwhile.
        detached(m_unreadable->reload(), QStringLiteral("unreadable pending writes"));
    }
    const bool busy = m_host->busy();
    // Runs on every call, including right after a rebuild, because new buttons are always created
    // enabled.
    for (QPushButton* button : std::as_const(m_buttons)) {
        button->setEnabled(!busy);
    }
}

void PendingWritesPage::showWrites(const QList<PendingWrite>& writes) {
    m_shown = writes;
    // Deleting a card frame removes it from m_cards and also deletes its buttons, so m_buttons is
    // cleared too rather than left holding deleted pointers.
    for (QWidget* widget : std::as_const(m_cardWidgets)) {
        delete widget;
    }
    m_cardWidgets.clear();
    m_buttons.clear();
    for (const PendingWrite& write : writes) {
        QWidget* widget = card(write);
        m_cards->addWidget(widget);
        m_cardWidgets.append(widget);
    }
    // The empty frame is visible only when there are zero writes, so it and the cards never show
    // together.
    m_empty->setVisible(writes.isEmpty());
}

// The frame has no parent until showWrites adds it to m_cards. Example: a write with an amount
// gets an event row, a date, a reference, the amount and two buttons. A write without an amount
// skips the amount line.
QWidget* PendingWritesPage::card(const PendingWrite& write) {
    const ThemeTokens& t = activeTokens();
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("pending-card"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(6);

    auto* head = new QHBoxLayout();
    head->setSpacing(10);
    QLabel* event = kitLabel(pendingEvent(write), 17, 700, t.ink);
    event->setObjectName(QStringLiteral("pending-event"));
    event->setWordWrap(true);
    head->addWidget(event, 1);
    // Text and colour come from the same write: an urgent write gets the error red, and any other
    // write gets the amber warning.
    head->addWidget(new CriticalityChip(pendingCriticality(write), isUrgentPending(write)), 0,
                    Qt::AlignTop);
    column->addLayout(head);

    QLabel* date =
        kitLabel(QStringLiteral("Enviado em: ") + pendingDateTime(write), 13, 400, t.ink2);
    date->setObjectName(QStringLiteral("pending-date"));
    column->addWidget(date);
    // The reference is selectable so the user can copy the key that a retry reuses.
    QLabel* reference = kitLabel(QStringLiteral("Referência: ") + write.key, 13, 400, t.ink2);
    reference->setObjectName(QStringLiteral("pending-reference"));
    reference->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(reference);
    // The amount line is added only when pendingAmount yields a value.
    if (const std::optional<QString> amount = pendingAmount(write)) {
        QLabel* money = kitLabel(*amount, 15, 600, t.ink);
        money->setObjectName(QStringLiteral("pending-amount"));
        column->addWidget(money);
    }
    column->addSpacing(8);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(10);
    auto* retryButton = new QPushButton(QStringLiteral("Consultar / reenviar"));
    retryButton->setObjectName(QStringLiteral("pending-retry"));
    retryButton->setProperty("kind", QStringLiteral("filled"));
    retryButton->setCursor(Qt::PointingHandCursor);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancelar se ainda não executada"));
    cancelButton->setObjectName(QStringLiteral("pending-cancel"));
    cancelButton->setProperty("kind", QStringLiteral("outlined"));
    cancelButton->setCursor(Qt::PointingHandCursor);
    actions->addWidget(retryButton);
    actions->addWidget(cancelButton);
    actions->addStretch(1);
    column->addLayout(actions);
    // Each lambda captures its own copy of the write, so a click acts on the write as it was when
    // the card was built. With the page as context, the connections end when the page is
    // destroyed.
    connect(retryButton, &QPushButton::clicked, this,
            [this, write] { detached(retry(write), QStringLiteral("pending retry")); });
    connect(cancelButton, &QPushButton::clicked, this,
            [this, write] { detached(cancelPending(write), QStringLiteral("pending cancel")); });
    // The buttons are recorded so that applyState can disable them all while the shell is busy.
    m_buttons << retryButton << cancelButton;
    return frame;
}

// Works through a local copy of the host handle and checks mounted() after each await, because the
// host can unmount while the request or the dialog is pending.
QCoro::Task<> PendingWritesPage::retry(PendingWrite write) {
    ScreenHostRef host = m_host;
    // Refused while busy, so a second click cannot send the same write twice at the same time.
    if (!host.mounted() || host->busy()) {
        co_return;
    }
    // applyState reads this flag to disable the retry and cancel buttons on every card.
    host->setBusy(true);
    std::optional<QString> failure;
    // The failure is only stored here, because C++ does not allow co_await inside a catch handler;
    // it is shown after the try block.
    try {
        co_await host->api().retry(write);
    } catch (const std::exception& error) {
        failure = feedbackMessage(error);
    }
    try {
        // The success text is shown only when the call did not throw. The else branch runs only
        // when mounted with a failure stored, so dereferencing it there is sound.
        if (host.mounted() && !failure) {
            co_await host->feedback(
                QStringLiteral(
                    "Resultado confirmado. Actualize a carteira para consultar o saldo."),
                true, QStringLiteral("Resultado confirmado"));
        } else if (host.mounted()) {
            co_await host->feedback(*failure, false, QStringLiteral("Operação não concluída"));
        }
    } catch (...) {
        // The busy flag is cleared below whatever became of the dialog.
    }
    // The busy flag is cleared before load, so the page reflects the reloaded pending list with
    // its buttons enabled.
    if (host.mounted()) {
        host->setBusy(false);
        co_await host->load();
    }
}

// Confirmation comes first. The mounted and busy checks are then repeated because either can
// change while the dialog is open.
QCoro::Task<> PendingWritesPage::cancelPending(PendingWrite write) {
    ScreenHostRef host = m_host;
    if (!host.mounted() || host->busy()) {
        co_return;
    }
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Voltar");
    options.destructive = true;
    const bool confirmed = co_await showAppleConfirm(
        DialogContext(host->context()), QStringLiteral("Cancelar operação pendente?"),
        QStringLiteral("O servidor só cancela se a operação ainda não tiver sido executada. Se já "
                       "foi concluída, será apresentado o resultado confirmado; não se trata de "
                       "um estorno."),
        QStringLiteral("Verificar e cancelar"), options);
    if (!confirmed || !host.mounted() || host->busy()) {
        co_return;
    }
    host->setBusy(true);
    std::optional<QString> status;
    std::optional<QString> failure;
    try {
        // A returned status means the back end answered. No status means a std::exception was
        // caught and failure holds its message.
        status = co_await host->api().cancel(write);
    } catch (const std::exception& error) {
        failure = feedbackMessage(error);
    }
    try {
        // Example: a status of "confirmed" means the write ran before the cancel arrived, so the
        // user is told it is done, not that it was cancelled.
        if (host.mounted() && status == QStringLiteral("confirmed")) {
            // Carried out before the cancel arrived: nothing was cancelled.
            co_await host->feedback(
                QStringLiteral("A operação já foi concluída. Consulte os dados actualizados."),
                true, QStringLiteral("Operação já concluída"));
        } else if (host.mounted() && status) {
            // Any other returned status is reported as a successful cancellation.
            co_await host->feedback(
                QStringLiteral("Cancelamento confirmado. A operação não será executada."), true,
                QStringLiteral("Operação cancelada"));
        } else if (host.mounted()) {
            co_await host->feedback(*failure, false, QStringLiteral("Cancelamento não concluído"));
        }
    } catch (...) {
        // The busy flag is cleared below whatever became of the dialog.
    }
    // As in retry, the busy flag is cleared only while mounted, then the host reloads.
    if (host.mounted()) {
        host->setBusy(false);
        co_await host->load();
    }
}
