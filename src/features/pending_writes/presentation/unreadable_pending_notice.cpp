/*
 * Shows one amber entry per stored pending write that the repository reports it can no longer
 * read. reload fetches the copies from the repository, and showEntries rebuilds the entry frames
 * only when the list differs from the one shown, emitting entriesChanged. dismiss confirms first,
 * asks the repository to delete the copy, reports a failure, and then reloads. m_busy is shared by
 * every dismiss button and reapplied to buttons built later. The frame stays hidden while the list
 * is empty.
 */
#include "features/pending_writes/presentation/unreadable_pending_notice.h"

#include "theme/app_theme.h"
#include "theme/theme_follow.h"
#include "data/api/repository.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Operação por confirmar ilegível");
const QString kExplanation = QStringLiteral(
    "Uma operação enviada sem confirmação ficou ilegível neste dispositivo e não pode ser "
    "reenviada nem cancelada daqui. O servidor pode já a ter executado: confirme-o antes de a "
    "registar de novo.");
const QString kNoReference = QStringLiteral("Referência: não recuperável");
const QString kDismiss = QStringLiteral("Dispensar aviso");
const QString kConfirmTitle = QStringLiteral("Dispensar o aviso?");
const QString kConfirmMessage = QStringLiteral(
    "A cópia ilegível guardada neste dispositivo será apagada e o aviso deixa de aparecer. Faça-o "
    "só depois de confirmar, junto do servidor ou do suporte, se a operação foi executada.");
const QString kConfirmAction = QStringLiteral("Apagar cópia");
const QString kFailureTitle = QStringLiteral("Cópia não apagada");

// Amber, as for a moderate pending write: a warning, not an error of the user's.

QString entriesStyle() {
    // Fixed colours, not read from the theme tokens, so the entry frames keep the same amber in
    // every theme. The style is set once, in the constructor.
    return QStringLiteral("QFrame#unreadable-pending-entry { background: rgba(194, 94, 0, 0.14);"
                          " border: 1px solid rgba(194, 94, 0, 0.36); border-radius: 12px; }");
}

} // namespace

UnreadablePendingNotice::UnreadablePendingNotice(Repository& repository, QWidget* parent)
    : QFrame(parent), m_repository(&repository) {
    setObjectName(QStringLiteral("unreadable-pending-notice"));
    setStyleSheet(entriesStyle());
    m_list = new QVBoxLayout(this);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    // Starts hidden; only a reload that finds copies shows it.
    setVisible(false);
}

QCoro::Task<> UnreadablePendingNotice::reload() {
    // The notice can be destroyed while the repository is still reading; the guard then drops the
    // result instead of touching a deleted widget.
    QPointer<UnreadablePendingNotice> self(this);
    QList<UnreadablePendingWrite> found = co_await m_repository->unreadablePending();
    if (self) {
        showEntries(std::move(found));
    }
}

void UnreadablePendingNotice::showEntries(QList<UnreadablePendingWrite> entries) {
    // An identical list returns early, so repeated reloads keep the widgets and emit nothing.
    if (entries == m_entries) {
        return;
    }
    m_entries = std::move(entries);
    for (QWidget* widget : std::as_const(m_entryWidgets)) {
        delete widget;
    }
    m_entryWidgets.clear();
    m_dismissButtons.clear();
    for (const UnreadablePendingWrite& entry : std::as_const(m_entries)) {
        QWidget* widget = entryWidget(entry);
        m_list->addWidget(widget);
        m_entryWidgets.append(widget);
    }
    // The new buttons take the current busy state, so a dismissal still in progress keeps them
    // disabled.
    setBusy(m_busy);
    setVisible(!m_entries.isEmpty());
    emit entriesChanged();
}

QWidget* UnreadablePendingNotice::entryWidget(const UnreadablePendingWrite& entry) {
    const ThemeTokens& t = activeTokens();
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("unreadable-pending-entry"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);

    QLabel* title = kitLabel(kTitle, 15, 700, activeTokens().status.warningStrong,
                             Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, frame);
    title->setObjectName(QStringLiteral("unreadable-pending-title"));
    column->addWidget(title);
    QLabel* text = kitLabel(kExplanation, 13, 400, t.ink, Qt::AlignLeft | Qt::AlignVCenter,
                            std::nullopt, frame);
    text->setObjectName(QStringLiteral("unreadable-pending-text"));
    text->setWordWrap(true);
    column->addWidget(text);

    // Example: with a key, the line reads "Referência: " plus the key. Without a key but with a
    // path, it is empty and hidden, and the operation line identifies the write. With neither, it
    // says the reference cannot be recovered.
    const QString reference = entry.key ? QStringLiteral("Referência: ") + *entry.key
                                        : (entry.path ? QString() : kNoReference);
    QLabel* referenceLabel =
        kitLabel(reference, 13, 600, t.ink, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, frame);
    referenceLabel->setObjectName(QStringLiteral("unreadable-pending-reference"));
    referenceLabel->setWordWrap(false);
    referenceLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    referenceLabel->setVisible(!reference.isEmpty());
    column->addWidget(referenceLabel);
    // Present only when the path is known; the method, when known, comes first followed by a
    // space, as in "Operação: POST /x".
    const QString operation =
        entry.path ? QStringLiteral("Operação: ") +
                         (entry.method ? *entry.method + QLatin1Char(' ') : QString()) + *entry.path
                   : QString();
    QLabel* operationLabel = kitLabel(operation, 13, 400, t.muted, Qt::AlignLeft | Qt::AlignVCenter,
                                      std::nullopt, frame);
    operationLabel->setObjectName(QStringLiteral("unreadable-pending-operation"));
    operationLabel->setWordWrap(false);
    operationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    operationLabel->setVisible(!operation.isEmpty());
    column->addWidget(operationLabel);

    auto* dismiss = new QPushButton(kDismiss, frame);
    dismiss->setObjectName(QStringLiteral("unreadable-pending-dismiss"));
    column->addWidget(dismiss, 0, Qt::AlignRight);
    m_dismissButtons.append(dismiss);
    // The id is copied, so the button still targets its copy after m_entries is replaced.
    const QString id = entry.id;
    connect(dismiss, &QPushButton::clicked, this, [this, id] {
        detached(this->dismiss(id), QStringLiteral("dismissing an unreadable pending write"));
    });

    // Tied to the entry frame, so it recolours these three labels in place for as long as that
    // frame exists.
    followTheme(frame, [text, referenceLabel, operationLabel] {
        const ThemeTokens& tokens = activeTokens();
        setLabelColor(text, tokens.ink);
        setLabelColor(referenceLabel, tokens.ink);
        setLabelColor(operationLabel, tokens.muted);
    });
    return frame;
}

void UnreadablePendingNotice::setBusy(bool busy) {
    // Stored so that buttons built by a later showEntries can pick up the same state.
    m_busy = busy;
    for (QPushButton* button : std::as_const(m_dismissButtons)) {
        button->setEnabled(!busy);
    }
}

QCoro::Task<> UnreadablePendingNotice::dismiss(QString id) {
    // Ignores a second dismissal while a confirmation or a deletion is already in progress.
    if (m_busy) {
        co_return;
    }
    QPointer<UnreadablePendingNotice> self(this);
    // Set before the dialog opens, so every dismiss button is disabled while the question is open.
    setBusy(true);
    ConfirmOptions options;
    options.cancelLabel = QStringLiteral("Voltar");
    options.destructive = true;
    const bool confirmed = co_await showAppleConfirm(DialogContext(this), kConfirmTitle,
                                                     kConfirmMessage, kConfirmAction, options);
    if (!self) {
        co_return;
    }
    // Declining only re-enables the buttons and leaves the copy in place.
    if (!confirmed) {
        setBusy(false);
        co_return;
    }
    std::optional<QString> failure;
    try {
        co_await m_repository->dismissUnreadable(id);
    } catch (...) {
        // The message is only kept here, since co_await cannot run inside a catch handler. catch
        // (...) means a non-standard exception is reported too.
        failure = feedbackMessage(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    // Cleared before the failure dialog, so the buttons are usable again even while the error is
    // on screen.
    setBusy(false);
    if (failure) {
        FeedbackOptions feedback;
        feedback.kind = FeedbackKind::error;
        feedback.title = kFailureTitle;
        co_await showFeedbackDialog(DialogContext(this), *failure, feedback);
        if (!self) {
            co_return;
        }
    }
    // Reached after a success and after a reported failure alike. Reading the copies again drops
    // the deleted copy from the list, or keeps a copy that failed to delete.
    co_await reload();
}
