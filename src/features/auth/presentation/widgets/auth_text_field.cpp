/*
 * A captioned text field for the sign-in screens: caption, line edit, then a helper line and an
 * error line that are hidden until needed. An optional leading icon and visibility toggle are laid
 * over the input. An event filter on the input re-places them and the text margins whenever the
 * input resizes. `validate` applies `m_rule` and shows its refusal. A theme hook recolours the
 * labels and icons. Two helpers validate a list of fields and capitalise words as they are typed.
 */
#include "features/auth/presentation/widgets/auth_text_field.h"

#include "theme/app_theme.h"
#include "kit/icon_view.h"
#include "kit/kit_text.h"
#include "theme/theme_follow.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


} // namespace

AuthTextField::AuthTextField(const QString& key, const QString& caption, QWidget* parent)
    : QWidget(parent), m_key(key) {
    setAttribute(Qt::WA_TranslucentBackground);
    const ThemeTokens& t = activeTokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* label =
        kitLabel(caption, 13, 600, t.ink2, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    label->setObjectName(key + QStringLiteral("-label"));
    column->addWidget(label);
    m_input = new QLineEdit(this);
    m_input->setObjectName(key);
    // The caption's mnemonic then moves focus to the input.
    label->setBuddy(m_input);
    column->addWidget(m_input);
    m_helper =
        kitLabel(QString(), 12, 400, t.muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_helper->setObjectName(key + QStringLiteral("-helper"));
    m_helper->hide();
    column->addWidget(m_helper);
    m_error = kitLabel(QString(), 12, 500, activeTokens().status.danger,
                       Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, this);
    m_error->setObjectName(key + QStringLiteral("-error"));
    m_error->hide();
    column->addWidget(m_error);
    // Reruns on each theme change; the toggle's icon has its colour baked in, so it is redrawn
    // with the stored tips.
    followTheme(this, [this, label] {
        const ThemeTokens& tokens = activeTokens();
        setLabelColor(label, tokens.ink2);
        setLabelColor(m_helper, tokens.muted);
        if (m_leading != nullptr) {
            m_leading->setColor(tokens.muted);
        }
        showVisibility(!concealed(), m_showTip, m_hideTip);
    });
}

QString AuthTextField::text() const {
    return m_input->text();
}

void AuthTextField::setText(const QString& text) {
    m_input->setText(text);
}

void AuthTextField::setHint(const QString& hint) {
    m_input->setPlaceholderText(hint);
}

void AuthTextField::setHelper(const QString& helper) {
    m_helper->setText(helper);
    // The helper stays hidden while an error is showing; `validate` brings it back once the error
    // clears.
    m_helper->setVisible(!helper.isEmpty() && m_error->isHidden());
}

void AuthTextField::setLeadingIcon(const IconGlyph& glyph) {
    if (m_leading == nullptr) {
        // Created once as a child of the input; mouse events pass through to the input beneath.
        m_leading = new IconView(glyph, 18, activeTokens().muted, m_input);
        m_leading->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_input->installEventFilter(this);
    }
    m_leading->setGlyph(glyph);
    placeAdornments();
}

void AuthTextField::setConcealed(bool concealed) {
    // Concealment lives only in the echo mode, which `concealed()` reads back.
    m_input->setEchoMode(concealed ? QLineEdit::Password : QLineEdit::Normal);
}

bool AuthTextField::concealed() const {
    return m_input->echoMode() == QLineEdit::Password;
}

QAction* AuthTextField::addVisibilityToggle() {
    // Repeated calls return the same action; the caller connects it and calls `showVisibility`,
    // and the tips stay empty until then.
    if (m_toggle == nullptr) {
        m_toggle = new QAction(this);
        m_toggle->setObjectName(m_key + QStringLiteral("-toggle"));
        m_toggleButton = new QToolButton(m_input);
        m_toggleButton->setObjectName(m_key + QStringLiteral("-toggle-button"));
        m_toggleButton->setDefaultAction(m_toggle);
        m_toggleButton->setCursor(Qt::PointingHandCursor);
        m_toggleButton->setIconSize(QSize(18, 18));
        // NoFocus keeps focus in the input when the eye is clicked.
        m_toggleButton->setFocusPolicy(Qt::NoFocus);
        m_input->installEventFilter(this);
        showVisibility(!concealed(), m_showTip, m_hideTip);
        placeAdornments();
    }
    return m_toggle;
}

void AuthTextField::showVisibility(bool visible, const QString& showTip, const QString& hideTip) {
    m_showTip = showTip;
    m_hideTip = hideTip;
    if (m_toggle == nullptr) {
        return;
    }
    const QString name =
        visible ? QStringLiteral("EyeOff24Regular") : QStringLiteral("Eye24Regular");
    m_toggle->setIcon(iconOf(fluentIcon(name), activeTokens().ink2, 18));
    m_toggle->setToolTip(visible ? hideTip : showTip);
}

bool AuthTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_input && event->type() == QEvent::Resize) {
        placeAdornments();
    }
    return QWidget::eventFilter(watched, event);
}

void AuthTextField::placeAdornments() {
    const int height = m_input->height();
    int left = 0;
    int right = 0;
    if (m_leading != nullptr) {
        // The 18-pixel icon sits 12 from the left, centred: for an input 44 high it lands at y 13,
        // and the text starts 24 in.
        m_leading->setGeometry(12, (height - 18) / 2, 18, 18);
        left = 24;
    }
    if (m_toggleButton != nullptr) {
        const int side = 30;
        // The 30-pixel button sits 8 from the right edge: on a 300 × 44 input it goes to (262, 7),
        // and the text stops 30 from the right.
        m_toggleButton->setGeometry(m_input->width() - side - 8, (height - side) / 2, side, side);
        right = side;
    }
    m_input->setTextMargins(left, 0, right, 0);
}

void AuthTextField::focusSoon() {
    QLineEdit* input = m_input;
    // Deferred to the event loop so it runs after the field is shown; bound to the input, so it is
    // dropped if the input is destroyed first.
    QTimer::singleShot(0, input, [input] { input->setFocus(Qt::OtherFocusReason); });
}

bool AuthTextField::validate() {
    // Without a rule every text is accepted.
    const std::optional<QString> refusal = m_rule ? m_rule(m_input->text()) : std::nullopt;
    m_error->setText(refusal.value_or(QString()));
    m_error->setVisible(refusal.has_value());
    m_helper->setVisible(!refusal && !m_helper->text().isEmpty());
    m_input->setProperty("error", refusal.has_value());
    // The style sheet's error outline follows the property only after a re-polish.
    m_input->style()->unpolish(m_input);
    m_input->style()->polish(m_input);
    return !refusal;
}

QString AuthTextField::error() const {
    // Empty whenever the error line is hidden.
    return m_error->isHidden() ? QString() : m_error->text();
}

bool validateFields(const QList<AuthTextField*>& fields) {
    bool valid = true;
    for (AuthTextField* field : fields) {
        // Each field's `validate` runs before the `&&`, so every field shows its own error rather
        // than stopping at the first invalid one.
        valid = field->validate() && valid;
    }
    return valid;
}

void capitaliseWords(QLineEdit* input) {
    QObject::connect(input, &QLineEdit::textEdited, input, [input](const QString& text) {
        QString shaped = text;
        for (qsizetype i = 0; i < shaped.size(); ++i) {
            // A lowercase letter at the start or after whitespace is raised: "ana maria" becomes
            // "Ana Maria".
            if (shaped.at(i).isLower() && (i == 0 || shaped.at(i - 1).isSpace())) {
                shaped[i] = shaped.at(i).toUpper();
            }
        }
        if (shaped != text) {
            // `setText` moves the cursor to the end, so the cursor is restored; uppercasing keeps
            // the length here. `textEdited` is not emitted by `setText`, so this does not loop.
            const int cursor = input->cursorPosition();
            input->setText(shaped);
            input->setCursorPosition(cursor);
        }
    });
}
