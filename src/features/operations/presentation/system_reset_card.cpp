/*
 * Builds the danger-zone card and its typed-confirmation dialog, then runs the reset flow. The
 * card's button starts a detached runReset, which calls showSystemReset. That shows ResetDialog,
 * sends OrganizationReset with the set's phrase and the same locale, and shows a success or
 * failure feedback dialog while the screen is still mounted. The card's texts are re-read from
 * resetCopyFor whenever the locale code changes, but an open dialog keeps the texts it was built
 * with.
 */
#include "features/operations/presentation/system_reset_card.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "core/async/detached.h"
#include "data/localization/app_locale.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"
#include "kit/responsive_header.h"
#include "features/operations/application/organization_reset.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Read from the active tokens on every call, so each paint and each newly built widget uses the
// current theme's danger colour.
QColor danger() {
    return activeTokens().status.danger;
}

// A rounded tile tinted with the danger colour holding the warning icon.
class DangerTile : public QWidget {
public:
    DangerTile(int size, int iconSize, QWidget* parent = nullptr)
        : QWidget(parent), m_iconSize(iconSize) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The corner radius scales with the tile: 0.28 × 56 gives about 15.7 px on the dialog
        // tile. The tint is stronger on a dark theme, 22% against 12% opacity.
        painter.fillPath(FluentTokens::shape(QRectF(rect()), width() * 0.28),
                         withOpacity(danger(), activeTokens().dark ? 0.22 : 0.12));
        // The icon is centred by an equal inset: (56 − 28) / 2 = 14 px for the dialog tile, (44 −
        // 22) / 2 = 11 px for the card's tile.
        const double inset = (width() - m_iconSize) / 2.0;
        painter.drawPixmap(QPointF(inset, inset), iconPixmap(KitIcons::warning(), m_iconSize,
                                                             danger(), devicePixelRatioF()));
    }

private:
    int m_iconSize;
};

// Both buttons share this sheet. The disabled state keeps the same hue at 35% background and 70%
// text opacity, so a disabled confirm still reads as the danger button.
QString buttonStyle(const QColor& background, const QColor& text, const QColor& border) {
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                          "border-radius: 10px; padding: 0 16px; min-height: 38px; "
                          "font-weight: 600; }"
                          "QPushButton:disabled { background: %4; color: %5; }")
        .arg(cssColor(background), cssColor(text), cssColor(border),
             cssColor(withOpacity(background, 0.35)), cssColor(withOpacity(text, 0.7)));
}

} // namespace

// The matcher captures the locale by value, so the phrase check uses the same text set the dialog
// shows, even if the app's locale changes while it is open.
ResetDialog::ResetDialog(const DialogContext& context, ResetCopy copy, QString locale)
    : PhraseConfirmDialog(
          context, [locale](const QString& typed) { return resetPhraseMatches(typed, locale); },
          440, QMargins(24, 24, 24, 20)),
      m_copy(std::move(copy)), m_locale(std::move(locale)) {
    setObjectName(QStringLiteral("reset-dialog"));
    const ThemeTokens& t = activeTokens();
    QWidget* content = this->content();
    QVBoxLayout* column = this->column();

    column->addWidget(new DangerTile(56, 28, content), 0, Qt::AlignHCenter);
    column->addSpacing(14);
    QLabel* title = kitLabel(m_copy.dialogTitle, 18, 700, t.ink, Qt::AlignCenter, -0.3, content);
    title->setObjectName(QStringLiteral("reset-dialog-title"));
    column->addWidget(title);
    column->addSpacing(6);
    QLabel* warning = kitLabel(m_copy.warning, 13, 500, danger(), Qt::AlignCenter, {}, content);
    warning->setObjectName(QStringLiteral("reset-warning"));
    column->addWidget(warning);
    column->addSpacing(16);

    auto* consequences = new QFrame(content);
    consequences->setObjectName(QStringLiteral("reset-consequences"));
    consequences->setStyleSheet(
        QStringLiteral("QFrame#reset-consequences { background: %1; border: 1px solid %2; "
                       "border-radius: 12px; }")
            .arg(cssColor(withOpacity(danger(), 0.05)), cssColor(withOpacity(danger(), 0.25))));
    auto* list = new QVBoxLayout(consequences);
    list->setContentsMargins(14, 12, 14, 12);
    list->setSpacing(8);
    // With the five consequence lines, rows 0 to 3 get the dismiss icon in the danger colour with
    // ink text. Row 4 gets a muted checkmark and muted text. A set with fewer lines just shows
    // fewer rows.
    for (int i = 0; i < m_copy.consequences.size(); ++i) {
        const bool loss = i < kResetLossCount;
        const QColor marker = loss ? danger() : t.muted;
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        auto* dot = new QLabel(consequences);
        dot->setObjectName(QStringLiteral("reset-marker-%1").arg(i));
        // Exposes whether the row is a loss as a dynamic property, readable by property lookup or
        // stylesheet selectors.
        dot->setProperty("loss", loss);
        dot->setPixmap(iconPixmap(loss ? KitIcons::dismiss() : KitIcons::checkmark(), 14, marker,
                                  devicePixelRatioF()));
        row->addWidget(dot, 0, Qt::AlignTop);
        QLabel* line = kitLabel(m_copy.consequences[i], 13, 400, loss ? t.ink : t.muted,
                                Qt::AlignLeft | Qt::AlignTop, {}, consequences);
        line->setObjectName(QStringLiteral("reset-consequence-%1").arg(i));
        row->addWidget(line, 1);
        list->addLayout(row);
    }
    column->addWidget(consequences);
    column->addSpacing(16);

    QLabel* instruction =
        kitLabel(m_copy.instruction, 13, 400, t.ink2, Qt::AlignLeft | Qt::AlignTop, {}, content);
    instruction->setObjectName(QStringLiteral("reset-instruction"));
    column->addWidget(instruction);
    column->addSpacing(6);
    QLabel* phrase =
        kitLabel(m_copy.phrase, 14, 600, t.ink, Qt::AlignLeft | Qt::AlignTop, {}, content);
    phrase->setObjectName(QStringLiteral("reset-phrase"));
    // The phrase can be selected by mouse or keyboard, so it can be copied into the field below.
    phrase->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(phrase);
    column->addSpacing(14);

    // ImhSensitiveData asks input methods not to store or predict what is typed.
    QLineEdit* field = addPhraseField(m_copy.fieldLabel, QStringLiteral("reset-field-label"),
                                      QStringLiteral("reset-phrase-field"), Qt::ImhSensitiveData);
    QAction* check =
        field->addAction(iconOf(KitIcons::checkmark(), activeTokens().status.success, 18),
                         QLineEdit::TrailingPosition);
    check->setObjectName(QStringLiteral("reset-phrase-check"));
    // The checkmark action is handed to the base dialog. Its display is then driven there by the
    // matcher passed to the constructor.
    setMatchMark(check);
    QLabel* error = kitLabel(m_copy.mismatch, 12, 400, t.scheme.error, Qt::AlignLeft | Qt::AlignTop,
                             {}, content);
    error->setObjectName(QStringLiteral("reset-phrase-error"));
    column->addSpacing(4);
    column->addWidget(error);
    setMismatchLabel(error);
    column->addSpacing(18);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    auto* cancel = new QPushButton(m_copy.cancel, content);
    cancel->setObjectName(QStringLiteral("reset-cancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(buttonStyle(Qt::transparent, t.ink, t.scheme.outlineVariant));
    auto* confirm = new QPushButton(m_copy.confirm, content);
    confirm->setObjectName(QStringLiteral("reset-confirm"));
    confirm->setCursor(Qt::PointingHandCursor);
    confirm->setStyleSheet(buttonStyle(danger(), Qt::white, danger()));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);

    // Only the confirm action produces true as the dialog's value. showSystemReset later requires
    // that value as well as an Accepted result.
    setButtons(cancel, confirm, [this] { closeWith(true); });
    finish();
}

QCoro::Task<bool> showSystemReset(DialogContext context, Repository* repository) {
    // The locale is read once here, so the dialog texts, the phrase check and the request body all
    // use the same code even if the setting changes during the flow.
    const QString locale = localeCode().value();
    const ResetCopy copy = resetCopyFor(locale);
    auto* dialog = new ResetDialog(context, copy, locale);
    // The dialog may be destroyed while it is awaited. The guard turns null then, and the check
    // below avoids calling value() on a deleted dialog.
    QPointer<ResetDialog> guard(dialog);
    const int code = co_await presentDialog(dialog);
    const bool confirmed = code == QDialog::Accepted && guard && guard->value().toBool();
    // Nothing is sent when the screen hosting the card has gone, even after a confirmed dialog.
    if (!confirmed || !context.mounted()) {
        co_return false;
    }

    std::exception_ptr failure;
    try {
        OrganizationReset reset(*repository);
        // Sends the set's canonical phrase, not what was typed. The typed text only had to match
        // after normalisation, so the request carries the exact phrase.
        co_await reset.call(copy.phrase, locale);
    } catch (...) {
        failure = std::current_exception();
    }
    // The reset succeeded, so true is returned even when the screen has gone and no success dialog
    // can be shown.
    if (!failure) {
        if (context.mounted()) {
            FeedbackOptions options;
            options.kind = FeedbackKind::success;
            options.title = copy.successTitle;
            co_await showFeedbackDialog(context, copy.successMessage, options);
        }
        co_return true;
    }
    if (context.mounted()) {
        FeedbackOptions options;
        options.kind = FeedbackKind::error;
        options.title = copy.failureTitle;
        // resetFailureMessage shows the set's unsupported line when the failure says the operation
        // is missing, otherwise the general text for the failure.
        co_await showFeedbackDialog(context, resetFailureMessage(failure, copy), options);
    }
    co_return false;
}

SystemResetCard::SystemResetCard(Repository& repository, std::function<void()> onReset,
                                 QWidget* parent)
    : QWidget(parent), m_repository(&repository), m_onReset(std::move(onReset)) {
    setObjectName(QStringLiteral("system-reset-card"));
    const ThemeTokens& t = activeTokens();
    // Created without a parent; it is handed to the header below along with the tile and button.
    auto* texts = new QWidget();
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(4);
    m_title = kitLabel(QString(), 16, 700, t.ink, Qt::AlignLeft | Qt::AlignVCenter, {}, texts);
    m_title->setObjectName(QStringLiteral("system-reset-title"));
    m_description = kitLabel(QString(), 13, 400, t.ink2, Qt::AlignLeft | Qt::AlignTop, {}, texts);
    m_description->setObjectName(QStringLiteral("system-reset-description"));
    textColumn->addWidget(m_title);
    textColumn->addWidget(m_description);

    m_button = new QPushButton();
    m_button->setObjectName(QStringLiteral("system-reset-button"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIcon(iconOf(mdl2Icon(0xE74D), danger(), 18));
    m_button->setStyleSheet(
        buttonStyle(withOpacity(danger(), 0.14), danger(), withOpacity(danger(), 0.14)));
    // runReset is static and gets a QPointer plus copies of the repository pointer and callback,
    // so the running coroutine reads no member of a card deleted in the meantime.
    connect(m_button, &QPushButton::clicked, this, [this] {
        detached(runReset(QPointer<SystemResetCard>(this), m_repository, m_onReset),
                 QStringLiteral("Organisation reset"));
    });

    auto* header = new ResponsiveHeader(new DangerTile(44, 22), texts, {m_button}, 560,
                                        Qt::AlignVCenter, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(header);

    // Fills the texts once now, then again on every locale change, so the card never shows stale
    // or empty labels.
    applyCopy();
    connect(&localeCode(), &Notifier::changed, this, &SystemResetCard::applyCopy);
}

void SystemResetCard::applyCopy() {
    const ResetCopy& copy = resetCopyFor(localeCode().value());
    m_title->setText(copy.title);
    m_description->setText(copy.description);
    m_button->setText(copy.button);
}

void SystemResetCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1 px outline on pixel centres, so antialiasing draws it
    // crisply inside the widget's bounds.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = FluentTokens::shape(area, 18);
    // The surface fill is opaque and goes first, so the 4% danger tint on top gives the same shade
    // on any background.
    painter.fillPath(shape, activeTokens().surface);
    painter.fillPath(shape, withOpacity(danger(), 0.04));
    painter.setPen(QPen(withOpacity(danger(), 0.35), 1));
    painter.drawPath(shape);
}

QCoro::Task<> SystemResetCard::runReset(QPointer<SystemResetCard> card, Repository* repository,
                                        std::function<void()> onReset) {
    const bool reset = co_await showSystemReset(DialogContext(card.data()), repository);
    // Called even when the card is gone by now, because the data was reset either way. A cancelled
    // or failed reset never calls it.
    if (reset && onReset) {
        onReset();
    }
}
