/*
 * Drives the side bar's update card and the manual update check. The card hides itself when it is
 * built and starts one detached check. When that check completes, the card records that it has
 * settled, shows itself only if there is an offer, and emits checked. A click, or Return, Enter or
 * Space, opens the offer through openAppUpdate, which repeats the https test before handing the
 * address to the system. checkForUpdates runs a fresh check and shows one of three dialogs, or
 * nothing once its context is unmounted.
 */
#include "features/updates/presentation/update_card.h"

#include "config/config.h"
#include "theme/app_theme.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"
#include "platform/url_opener.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The card's one check; the card may be gone when it completes.
QCoro::Task<> runCheck(QPointer<UpdateCard> card, std::shared_ptr<const UpdateChecker> checker,
                       std::function<void(UpdateCheckResult)> apply) {
    // The QPointer becomes null when the card is destroyed. So apply, which touches the card's
    // members, runs only while the card still exists.
    const UpdateCheckResult result = co_await checker->check();
    if (card) {
        apply(result);
    }
}

} // namespace

UpdateCard::UpdateCard(std::shared_ptr<const UpdateChecker> checker, QWidget* parent)
    : QFrame(parent), m_checker(std::move(checker)) {
    setObjectName(QStringLiteral("update-card"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // These tokens set only the initial sizes and colours; the followTheme callback below
    // reapplies the colours.
    const ThemeTokens& t = activeTokens();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    m_icon = new QLabel(this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    m_title =
        kitLabel(QStringLiteral("Nova versão disponível"), t.text.bodyMedium.size, 700,
                 t.scheme.onPrimaryContainer, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_title->setObjectName(QStringLiteral("update-card-title"));
    texts->addWidget(m_title);
    m_label = kitLabel(QString(), t.text.bodySmall.size, 400, t.scheme.onPrimaryContainer,
                       Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_label->setObjectName(QStringLiteral("update-card-label"));
    m_label->setWordWrap(true);
    texts->addWidget(m_label);
    row->addLayout(texts, 1);
    // Runs on theme changes and overrides the label colours given to kitLabel above with the
    // theme's accent and ink colours.
    followTheme(this, [this] {
        const ThemeTokens& tokens = activeTokens();
        // The primary colour's soft tint, which reads in both brightnesses.
        setStyleSheet(QStringLiteral("QFrame#update-card { background: %1; border-radius: 12px; }")
                          .arg(cssColor(tokens.soft)));
        m_icon->setPixmap(iconPixmap(fluentIcon(QStringLiteral("ArrowDownload24Regular")), 18,
                                     tokens.accentText, devicePixelRatioF()));
        setLabelColor(m_title, tokens.accentText);
        setLabelColor(m_label, tokens.ink2);
    });
    // Starting hidden means the card stays out of the layout unless present later receives an
    // offer.
    QFrame::hide();
    // The lambda captures this directly; runCheck calls it only while the QPointer still points at
    // the card. m_settled becomes true even when the catalogue could not be read.
    detached(runCheck(QPointer<UpdateCard>(this), m_checker,
                      [this](UpdateCheckResult result) {
                          m_settled = true;
                          present(result.update);
                          emit checked();
                      }),
             QStringLiteral("update card check"));
}

void UpdateCard::present(std::optional<AppUpdate> update) {
    // Without an update, the label and tooltip keep their previous text, but the card is hidden,
    // so that text is not seen.
    m_update = std::move(update);
    if (m_update) {
        m_label->setText(m_update->label() + QStringLiteral(" · descarregar e instalar"));
        setToolTip(plainToolTip(m_update->downloadUri.toString()));
    }
    setVisible(m_update.has_value());
}

void UpdateCard::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the card's rect, so pressing on the card and dragging off
    // before releasing opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_update) {
        openAppUpdate(*m_update);
    }
    QFrame::mouseReleaseEvent(event);
}

void UpdateCard::keyPressEvent(QKeyEvent* event) {
    // These keys act only while an offer exists, and then they are not passed to QFrame. Other
    // keys, and these keys with no offer, go to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
         event->key() == Qt::Key_Space) &&
        m_update) {
        openAppUpdate(*m_update);
        return;
    }
    QFrame::keyPressEvent(event);
}

bool openAppUpdate(const AppUpdate& update) {
    const QUrl& address = update.downloadUri;
    // Checked again here because AppUpdate is a plain aggregate whose address any caller can set.
    // A failing address returns false without opening anything.
    if (!address.isValid() || address.scheme() != QLatin1String("https") ||
        address.host().isEmpty()) {
        return false;
    }
    // The result is whatever the opener's openUrl reports.
    return urlOpener()->openUrl(address);
}

QCoro::Task<> checkForUpdates(DialogContext context, std::shared_ptr<const UpdateChecker> checker) {
    // A fresh check on each call, independent of what the card's own check found.
    const UpdateCheckResult result = co_await checker->check();
    // The check can outlast the dialog's owner; once the context is unmounted, no dialog is shown.
    if (!context.mounted()) {
        co_return;
    }
    if (!result.checked) {
        // An unread catalogue says nothing about being up to date.
        co_await showFeedbackDialog(
            context,
            QStringLiteral("Não foi possível verificar se existem actualizações. Verifique a "
                           "ligação à Internet e tente novamente."),
            FeedbackOptions{FeedbackKind::error, false,
                            QStringLiteral("Verificação não concluída")});
        co_return;
    }
    if (!result.update) {
        co_await showFeedbackDialog(
            context,
            QStringLiteral("Está a usar a versão mais recente (%1, build %2).")
                .arg(kRunningVersion)
                .arg(kRunningBuild),
            FeedbackOptions{FeedbackKind::success, true, QStringLiteral("Tolvenar actualizado")});
        co_return;
    }
    // Copied into the frame before the alert suspends the coroutine, so the offer is still at hand
    // when the alert returns.
    const AppUpdate update = *result.update;
    AppleAlert<bool> alert;
    alert.title = QStringLiteral("Nova versão disponível");
    alert.message = QStringLiteral("%1 está disponível em %2. Descarregue o instalador e "
                                   "execute-o; os seus dados ficam no servidor.")
                        .arg(update.label(), AppConfig::downloadPageUrl());
    alert.icon = fluentIcon(QStringLiteral("ArrowDownload24Regular"));
    alert.actions = {{QStringLiteral("Mais tarde"), false},
                     {QStringLiteral("Descarregar"), true, true}};
    const std::optional<bool> download = co_await showAppleAlert(context, alert);
    // Both no value and false leave the download unopened. Whether openAppUpdate opened anything
    // is not reported.
    if (download.value_or(false)) {
        openAppUpdate(update);
    }
}
