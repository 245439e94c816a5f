/*
 * Builds the sign-in form that LoginPage places in its card: a logo header, title and subtitle,
 * the e-mail and password fields, the forgot-password link, the submit button, the guest and
 * first-user links, and a footer under a divider. It sets m_logoHeader, m_email, m_password,
 * m_forgot, m_submit, m_guest and m_firstUser. LoginPage's setBusy, applyLayout,
 * setPasswordVisible and submit use these members, so the constructor calls formContent before any
 * of them. Each control is wired to a LoginPage method, and coroutine methods are started through
 * detached with a label. A followTheme callback on the form recolours the labels and repaints the
 * divider.
 */
#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/widgets/brand_logo.h"
#include "core/async/detached.h"
#include "kit/kit_text.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/auth/presentation/widgets/busy_button.h"
#include "features/auth/presentation/widgets/pemrix_signature.h"
#include "theme/theme_follow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The thin line above the footer.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("login-divider"));
        // With its height fixed at 1, the vertical layout gives it a one-pixel line across the
        // form's width.
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Reads the current tokens each time it paints, so calling update() after a theme change
        // is enough to recolour it.
        QPainter(this).fillRect(rect(), withOpacity(activeTokens().scheme.outlineVariant, 0.7));
    }
};

// Builds a link-like button. The "kind" property set to "subtle" is a dynamic property that a
// style sheet can select on.
QPushButton* textButton(const QString& key, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(key);
    button->setProperty("kind", QStringLiteral("subtle"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QWidget* LoginPage::formContent(QWidget* parent) {
    auto* form = new QWidget(parent);
    form->setObjectName(QStringLiteral("login-form"));
    // Translucent, so the card behind the form shows through.
    form->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The institution's mark above the form when the brand panel is not shown.
    m_logoHeader = new QWidget(form);
    // Shown only in the narrow layout: applyLayout hides it when the brand panel is visible.
    m_logoHeader->setObjectName(QStringLiteral("login-logo-header"));
    auto* header = new QHBoxLayout(m_logoHeader);
    // The 22-pixel bottom margin separates the header from the title below it.
    header->setContentsMargins(0, 0, 0, 22);
    header->setSpacing(10);
    header->addWidget(new BrandLogo(30, m_logoHeader), 0, Qt::AlignVCenter);
    // The colour passed here is fixed when the label is built; the theme callback at the end
    // applies it again after each change.
    QLabel* product = kitLabel(QStringLiteral("Tolvenar"), 18, 700, activeTokens().ink,
                               Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, m_logoHeader);
    header->addWidget(product, 1, Qt::AlignVCenter);
    column->addWidget(m_logoHeader);

    QLabel* title = kitLabel(QStringLiteral("Bem-vindo de volta"), 26, 700, activeTokens().ink,
                             Qt::AlignLeft | Qt::AlignVCenter, -0.6, form);
    title->setObjectName(QStringLiteral("login-title"));
    column->addWidget(title);
    column->addSpacing(6);
    QLabel* subtitle =
        kitLabel(QStringLiteral("Entre no seu espaço de gestão de crédito."), 14, 400,
                 activeTokens().muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, form);
    subtitle->setObjectName(QStringLiteral("login-subtitle"));
    column->addWidget(subtitle);
    column->addSpacing(26);

    m_email = new AuthTextField(QStringLiteral("login-email"), QStringLiteral("Email profissional"),
                                form);
    m_email->setHint(QStringLiteral("nome@instituicao.co.mz"));
    m_email->setLeadingIcon(fluentIcon(QStringLiteral("Mail24Regular")));
    m_email->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // Only an '@' is required here; recoverPassword checks the trimmed e-mail against its own
    // stricter pattern.
    m_email->setRule([](const QString& text) -> std::optional<QString> {
        if (!text.contains(QLatin1Char('@'))) {
            return QStringLiteral("Indique um email válido.");
        }
        return std::nullopt;
    });
    column->addWidget(m_email);
    column->addSpacing(16);

    m_password =
        new AuthTextField(QStringLiteral("login-password"), QStringLiteral("Palavra-passe"), form);
    m_password->setLeadingIcon(fluentIcon(QStringLiteral("LockClosed24Regular")));
    m_password->setRule([](const QString& text) -> std::optional<QString> {
        // Spaces are a password too: only an empty field is refused.
        if (text.isEmpty()) {
            return QStringLiteral("Indique a sua palavra-passe.");
        }
        return std::nullopt;
    });
    // Goes through setPasswordVisible so that m_passwordVisible, the concealment and the toggle's
    // caption stay in step.
    connect(m_password->addVisibilityToggle(), &QAction::triggered, this,
            [this] { setPasswordVisible(!m_passwordVisible); });
    column->addWidget(m_password);
    // Enter in the e-mail field moves focus to the password field rather than submitting.
    connect(m_email->input(), &QLineEdit::returnPressed, this,
            [this] { m_password->input()->setFocus(Qt::TabFocusReason); });
    // Enter here does what the submit button does. submit returns early while busy or when a field
    // is invalid, so repeated presses start only one sign-in.
    connect(m_password->input(), &QLineEdit::returnPressed, this,
            [this] { detached(submit(), QStringLiteral("sign-in")); });
    column->addSpacing(4);

    m_forgot =
        textButton(QStringLiteral("login-forgot"), QStringLiteral("Esqueci a palavra-passe"), form);
    connect(m_forgot, &QPushButton::clicked, this,
            [this] { detached(recoverPassword(), QStringLiteral("password reset")); });
    column->addWidget(m_forgot, 0, Qt::AlignRight);
    column->addSpacing(12);

    m_submit = new BusyButton(QStringLiteral("login-submit"),
                              fluentIcon(QStringLiteral("ArrowEnterLeft24Regular")),
                              QStringLiteral("Entrar"), QStringLiteral("A validar…"), form);
    connect(m_submit, &QPushButton::clicked, this,
            [this] { detached(submit(), QStringLiteral("sign-in")); });
    column->addWidget(m_submit);
    column->addSpacing(14);

    m_guest =
        textButton(QStringLiteral("login-guest"), QStringLiteral("Explorar como visitante"), form);
    // enterGuest is optional in LoginOperations. Calling an empty std::function would throw, so it
    // is checked first. The call is synchronous, and setBusy disables this button while a step
    // runs.
    connect(m_guest, &QPushButton::clicked, this, [this] {
        if (m_operations.enterGuest) {
            m_operations.enterGuest();
        }
    });
    column->addWidget(m_guest, 0, Qt::AlignHCenter);
    m_firstUser = textButton(QStringLiteral("login-first-user"),
                             QStringLiteral("Criar primeiro utilizador"), form);
    // Opens the first-user dialog and then registers, through createFirstUser.
    connect(m_firstUser, &QPushButton::clicked, this,
            [this] { detached(createFirstUser(), QStringLiteral("first user")); });
    column->addWidget(m_firstUser, 0, Qt::AlignHCenter);
    column->addSpacing(18);

    auto* divider = new Divider(form);
    column->addWidget(divider);
    column->addSpacing(14);
    // Created without a parent and added with addLayout, which makes it a child of the column.
    auto* footer = new QHBoxLayout();
    footer->setSpacing(8);
    QLabel* tagline =
        kitLabel(QStringLiteral("Tolvenar · Gestão de crédito em Moçambique"), 11.5, 400,
                 activeTokens().muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, form);
    tagline->setObjectName(QStringLiteral("login-footer"));
    // With a stretch of 1, the tagline takes the spare width and pushes the signature to the right
    // edge.
    footer->addWidget(tagline, 1);
    auto* signature = new PemrixSignature(form);
    footer->addWidget(signature, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(footer);

    // Captures the label and divider pointers by value. Tying the callback to the form ends it
    // together with the form.
    followTheme(form, [=] {
        const ThemeTokens& t = activeTokens();
        setLabelColor(product, t.ink);
        setLabelColor(title, t.ink);
        setLabelColor(subtitle, t.muted);
        setLabelColor(tagline, t.muted);
        divider->update();
    });
    return form;
}
