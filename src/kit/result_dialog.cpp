/*
 * Shows an outcome dialog: an icon in the kind's colour, a title, a selectable message and a close
 * button inside a framed panel, sized from the window's dimensions. The constructor builds the
 * content, fits it in a scroll area no larger than maxPanelWidth by maxPanelHeight, and fixes the
 * dialog to that size plus the panel's shadow room. One QVariantAnimation drives both entrance and
 * exit: it runs from 0 to 1 on open, closeAnimated runs it back to 0, and the finished handler
 * then accepts the dialog.
 */
#include "kit/result_dialog.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/dialog_panel.h"
#include "kit/fade_scale_effect.h"
#include "kit/feedback_icon.h"
#include "kit/kit_text.h"
#include "kit/transparent_scroll.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// The ease-out cubic of the panel's entrance, on the controller value clamped to 0..1.
double easeOutCubic(double v) {
    // At c = 0.5 the result is 0.875, so most of the movement happens early in the run.
    const double c = std::clamp(v, 0.0, 1.0);
    return 1 - std::pow(1 - c, 3);
}

} // namespace

ResultDialog::ResultDialog(const DialogContext& context, FeedbackKind kind, QString title,
                           QString message)
    : KitDialog(context), m_kind(kind), m_title(std::move(title)), m_message(std::move(message)) {
    setObjectName(QStringLiteral("result-dialog"));
    m_panel = new DialogPanel(18, activeTokens().elevated, activeTokens().line, this);
    m_panel->setObjectName(QStringLiteral("feedback-dialog-panel"));

    auto* content = new QWidget();
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    // The top margin comes from topMargin: 18 on compact or short windows, 22 otherwise.
    column->setContentsMargins(20, topMargin(), 20, 16);
    column->setSpacing(0);
    column->addWidget(new FeedbackIcon(feedbackGlyph(kind), feedbackColor(kind), content), 0,
                      Qt::AlignHCenter);
    column->addSpacing(14);
    QLabel* titleLabel =
        kitLabel(m_title, 15, 700, activeTokens().ink, Qt::AlignCenter, -0.25, content);
    titleLabel->setObjectName(QStringLiteral("feedback-dialog-title"));
    column->addWidget(titleLabel);
    column->addSpacing(6);
    QLabel* messageLabel =
        kitLabel(m_message, 13, 400, activeTokens().muted, Qt::AlignCenter, std::nullopt, content);
    messageLabel->setObjectName(QStringLiteral("feedback-dialog-message"));
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(messageLabel);
    column->addSpacing(18);
    // The button's text colour comes from contrastOn so the label stays readable on the brand
    // colour.
    const QColor primary = brandPalette().value()->primary;
    auto* close = new QPushButton(QStringLiteral("Fechar"), content);
    close->setObjectName(QStringLiteral("feedback-dialog-close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                        "border-radius: 10px; padding: 0 12px; min-height: 34px; "
                                        "max-height: 34px; font-size: 14px; font-weight: 600; }")
                             .arg(cssColor(primary), cssColor(contrastOn(primary))));
    // The button plays the exit animation instead of closing at once; the dialog ends when that
    // finishes.
    connect(close, &QPushButton::clicked, this, &ResultDialog::closeAnimated);
    column->addWidget(close);

    QScrollArea* scroll = transparentScroll(content);
    m_panel->content()->addWidget(scroll);

    const QMargins room = DialogPanel::shadowRoom();
    const int panelWidth = maxPanelWidth();
    // The scroll area takes its height from the content, capped by maxPanelHeight; the dialog's
    // fixed height below reads that height back.
    fitScrollToContent(scroll, panelWidth, maxPanelHeight());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);
    // The shadow room is added on every side so the panel's shadow has space inside the dialog.
    setFixedSize(panelWidth + room.left() + room.right(),
                 scroll->height() + room.top() + room.bottom());

    m_fade = new FadeScaleEffect(m_panel, 1.08);
    // Starts fully transparent at scale 1.08, matching the animation's value 0, so nothing shows
    // before its first step.
    m_fade->setProgress(0, 1.08);
    m_panel->setGraphicsEffect(m_fade);
    m_controller = new QVariantAnimation(this);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    m_controller->setDuration(680);
    connect(m_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = easeOutCubic(v.toDouble());
        // Scale shrinks from 1.08 to 1.0 as t rises; at value 0.5 the eased t is 0.875 and the
        // scale 1.01.
        m_fade->setProgress(t, 1.08 - 0.08 * t);
    });
    // finished also fires when the entrance ends; only during the exit does it close the dialog.
    connect(m_controller, &QVariantAnimation::finished, this, [this] {
        if (m_closing) {
            done(QDialog::Accepted);
        }
    });
    m_controller->start();
}

bool ResultDialog::compact() const {
    return mediaSize().width() < 430;
}
bool ResultDialog::isShort() const {
    return mediaSize().height() < 650;
}

QMargins ResultDialog::insets() const {
    const int h = compact() ? 20 : 24;
    const int v = isShort() ? 14 : 28;
    return {h, v, h, v};
}

// For a 400 px window: compact, insets 20 each side, min(280, 360) gives 280; a 200 px window
// gives 160, and a 150 px one the floor of 120.
int ResultDialog::maxPanelWidth() const {
    const int widest = compact() ? 280 : 300;
    return std::max(120,
                    std::min(widest, mediaSize().width() - insets().left() - insets().right()));
}

int ResultDialog::maxPanelHeight() const {
    // A 600 px window is short, giving 572; a very low window still gets 120.
    return std::max(120, mediaSize().height() - (isShort() ? 28 : 56));
}

int ResultDialog::topMargin() const {
    return compact() || isShort() ? 18 : 22;
}

void ResultDialog::closeAnimated() {
    // A second click during the exit is ignored, so the reverse run isn't restarted.
    if (m_closing) {
        return;
    }
    m_closing = true;
    // Reverse from wherever the entrance stands, over 360 ms for a full run.
    const double from = m_controller->currentValue().toDouble();
    m_controller->stop();
    m_controller->setStartValue(from);
    m_controller->setEndValue(0.0);
    // The exit lasts in proportion to how far the entrance got: from 1.0 it takes 360 ms, from 0.5
    // it takes 180 ms; at least 1 ms, so from 0 it still runs and reaches finished.
    m_controller->setDuration(std::max(1, static_cast<int>(360 * from)));
    m_controller->start();
}

double ResultDialog::panelOpacity() const {
    return m_fade->opacity();
}

double ResultDialog::panelScale() const {
    return m_fade->scale();
}
