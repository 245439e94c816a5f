/*
 * Builds the compact alert dialog and its confirm shortcut. The dialog stacks an optional tinted
 * badge, a bold title, an optional message and one button per action inside a scroll area sized to
 * the window. Each button closes the dialog with its index plus one, and showAppleAlert maps that
 * code back to the action's value. showAppleConfirm fills an AppleAlert<bool> with a cancel action
 * and a confirm action and reduces the answer to a plain bool.
 */
#include "kit/apple_alert.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "kit/dialog_panel.h"
#include "kit/kit_text.h"
#include "kit/transparent_scroll.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A one-line caption cut with an ellipsis when the button is narrower than its text.
class CaptionButton : public QPushButton {
public:
    CaptionButton(QString caption, QWidget* parent)
        : QPushButton(caption, parent), m_caption(std::move(caption)) {}

protected:
    // The Ignored size policy leaves the width to the layout, so the caption is re-elided on every
    // resize. Polishing first makes fontMetrics use the 13 px style-sheet font, and the 24 taken
    // off matches the 12 px padding on each side.
    void resizeEvent(QResizeEvent* event) override {
        QPushButton::resizeEvent(event);
        ensurePolished();
        setText(fontMetrics().elidedText(m_caption, Qt::ElideRight, std::max(0, width() - 24)));
    }

private:
    QString m_caption;
};

// The 52 by 52 badge that holds the icon in the tint.
class AlertBadge : public QWidget {
public:
    AlertBadge(IconGlyph icon, QColor tint, bool dark, QWidget* parent)
        : QWidget(parent), m_icon(icon), m_tint(std::move(tint)), m_dark(dark) {
        setObjectName(QStringLiteral("alert-icon"));
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(FluentTokens::shape(QRectF(rect()), 14),
                         withOpacity(m_tint, m_dark ? 0.22 : 0.12));
        // 13 + 26 + 13 = 52 centres the icon. The tinted fill is stronger in dark themes, 0.22
        // against 0.12.
        painter.drawPixmap(QPointF(13, 13), iconPixmap(m_icon, 26, m_tint, devicePixelRatioF()));
    }

private:
    IconGlyph m_icon;
    QColor m_tint;
    bool m_dark;
};

} // namespace

AppleAlertDialog::AppleAlertDialog(const DialogContext& context, const QString& title,
                                   const QString& message, std::optional<IconGlyph> icon,
                                   std::optional<QColor> tint, const QList<ActionLook>& actions)
    : KitDialog(context, true) {
    setObjectName(QStringLiteral("apple-alert"));
    const ThemeTokens& t = activeTokens();
    const bool dark = t.dark;
    const QColor red = t.status.danger;
    const QColor accent = tint.value_or(t.primary);
    // A window 430 wide or more gives a 300 panel; a narrower one, for example 390, gives 280.
    m_panelWidth = mediaSize().width() >= 430 ? 300 : 280;

    auto* panel = new DialogPanel(18, t.elevated, t.line, this);
    panel->setObjectName(QStringLiteral("apple-alert-panel"));
    auto* content = new QWidget();
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 22, 20, 16);
    column->setSpacing(0);
    // An icon that is present but null counts as none, so neither the badge nor its gap appears.
    if (icon && !icon->isNull()) {
        column->addWidget(new AlertBadge(*icon, accent, dark, content), 0, Qt::AlignHCenter);
        column->addSpacing(14);
    }
    QLabel* titleLabel =
        kitLabel(title, 15, 700, t.scheme.onSurface, Qt::AlignCenter, -0.25, content);
    titleLabel->setObjectName(QStringLiteral("alert-title"));
    column->addWidget(titleLabel);
    if (!message.isEmpty()) {
        column->addSpacing(6);
        QLabel* messageLabel = kitLabel(message, 13, 400, t.scheme.onSurfaceVariant,
                                        Qt::AlignCenter, std::nullopt, content);
        messageLabel->setObjectName(QStringLiteral("alert-message"));
        column->addWidget(messageLabel);
    }
    column->addSpacing(18);

    QList<QPushButton*> buttons;
    for (int i = 0; i < actions.size(); ++i) {
        const ActionLook& look = actions[i];
        auto* button = new CaptionButton(look.label, content);
        button->setObjectName(QStringLiteral("alert-action-%1").arg(i));
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("primaryAction", look.primary);
        button->setProperty("destructive", look.destructive);
        // Primary actions are filled, in red when destructive. Other actions get a fixed
        // translucent fill, with red text when destructive.
        const QColor background = look.primary ? (look.destructive ? red : t.primary)
                                               : QColor::fromRgba(dark ? 0x2E787880 : 0x14787880);
        const QColor text =
            look.primary ? QColor(Qt::white) : (look.destructive ? red : t.scheme.onSurface);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                           "border-radius: 10px; padding: 0 12px; min-height: 34px; "
                           "max-height: 34px; font-size: 13px; font-weight: %3; }")
                .arg(cssColor(background), cssColor(text))
                .arg(look.primary ? 600 : 500));
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Adding one keeps result 0 free for a dialog closed any other way, so the third action
        // returns 3.
        connect(button, &QPushButton::clicked, this, [this, i] { done(i + 1); });
        buttons.append(button);
    }
    // Two actions share one row with equal stretch.
    if (buttons.size() == 2) {
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        row->addWidget(buttons[0], 1);
        row->addWidget(buttons[1], 1);
        column->addLayout(row);
    } else {
        // Any other number stands in a column, the last action on top.
        for (qsizetype i = buttons.size() - 1; i >= 0; --i) {
            // Three actions, for example, stack as 2, 1, 0 from the top, 8 apart.
            column->addWidget(buttons[i]);
            if (i > 0) {
                column->addSpacing(8);
            }
        }
    }

    QScrollArea* scroll = transparentScroll(content);
    // The scroll never asks for more than the window height less 48, nor less than 120: a 700-high
    // window allows 652.
    fitScrollToContent(scroll, m_panelWidth, std::max(120, mediaSize().height() - 48));
    panel->content()->addWidget(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
}

QCoro::Task<bool> showAppleConfirm(DialogContext context, QString title, QString message,
                                   QString confirmLabel, ConfirmOptions options) {
    AppleAlert<bool> alert;
    alert.title = std::move(title);
    alert.message = std::move(message);
    alert.icon = options.icon;
    // A destructive confirm without its own icon gets the warning icon. Any destructive confirm
    // gets the danger tint.
    if (!alert.icon && options.destructive) {
        alert.icon = KitIcons::warning();
    }
    if (options.destructive) {
        alert.tint = activeTokens().status.danger;
    }
    // Cancel answers false. Confirm answers true, is the primary action, and is destructive when
    // asked.
    alert.actions = {{options.cancelLabel, false, false, false},
                     {std::move(confirmLabel), true, true, options.destructive}};
    const std::optional<bool> answer =
        co_await showAppleAlert(std::move(context), std::move(alert));
    // A dialog closed without pressing either button answers false.
    co_return answer.value_or(false);
}
