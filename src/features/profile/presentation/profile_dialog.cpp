/*
 * Builds and runs the profile dialog. runProfileDialog opens a ProfileDialog filled from the
 * session's profile and waits for it. When it is accepted, a guest's details go to the session
 * through a hook; otherwise the trimmed details are sent to the back end, the profile is re-read
 * through verify and the host is refreshed. The task reports each outcome through host feedback.
 * The dialog itself only validates with profileProblems and closes; it sends nothing.
 * ProfileActions holds the host and hooks only to start that task, which takes copies of both.
 */
#include "features/profile/presentation/profile_dialog.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/theme_follow.h"
#include "data/application/failure_message.h"
#include "core/domain/failures.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"
#include "session/application/account_commands.h"
#include "session/application/session_service.h"
#include "session/application/session_view_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kUpdatedTitle = QStringLiteral("Perfil actualizado");
const QString kNotUpdatedTitle = QStringLiteral("Perfil não actualizado");

void repolish(QWidget* widget) {
    // Style sheets do not re-read dynamic properties on their own; unpolish then polish makes a
    // changed "error" property restyle the field.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QPushButton* footerButton(const QString& text, const QString& name, bool filled) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // Push buttons in a dialog are auto-default, so Enter in a field would click one; turned off,
    // Enter does not save or cancel.
    button->setAutoDefault(false);
    if (filled) {
        button->setProperty("kind", QStringLiteral("filled"));
    }
    return button;
}

// A caption above a field and the field's refusal under it.
struct LabelledField {
    QLineEdit* input = nullptr;
    QLabel* error = nullptr;
};

// Each field is stacked as caption, 6 px, input, error label, 14 px, so the next caption sits 14
// px below this error.
LabelledField addField(QVBoxLayout* column, QWidget* parent, const QString& label,
                       const QString& name, const QString& value, Qt::InputMethodHints hints) {
    const ThemeTokens& t = activeTokens();
    QLabel* caption = kitLabel(label, t.text.labelLarge.size, 600, t.ink2,
                               Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, parent);
    column->addWidget(caption);
    column->addSpacing(6);
    auto* input = new QLineEdit(value, parent);
    input->setObjectName(name);
    input->setInputMethodHints(hints);
    caption->setBuddy(input);
    column->addWidget(input);
    QLabel* error = kitLabel(QString(), t.text.bodySmall.size, 500, t.scheme.error,
                             Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, parent);
    // For example, "profile-name" gets the error label "profile-name-error".
    error->setObjectName(name + QStringLiteral("-error"));
    // The error label stays hidden until submit finds a problem and sets its text.
    error->hide();
    column->addWidget(error);
    column->addSpacing(14);
    return {input, error};
}

// The three fields are returned through out-parameters, so the caller gets the inputs with the
// body. The body has no parent until the dialog takes it.
QWidget* profileBody(const Json& profile, const QString& organization, LabelledField& name,
                     LabelledField& email, LabelledField& phone) {
    const ThemeTokens& t = activeTokens();
    auto* body = new QWidget();
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* chips = new QWidget(body);
    chips->setObjectName(QStringLiteral("profile-chips"));
    auto* wrap = new WrapLayout(chips, 10, 10);
    wrap->setContentsMargins(0, 0, 0, 0);
    QWidget* role = ProfileActions::profileInfoChip(
        chips, fluentIcon(QStringLiteral("PersonAccounts24Regular")), QStringLiteral("Perfil"),
        profileRoleLabel(profile));
    role->setObjectName(QStringLiteral("profile-chip-role"));
    QWidget* org =
        ProfileActions::profileInfoChip(chips, fluentIcon(QStringLiteral("Building24Regular")),
                                        QStringLiteral("Organização"), organization);
    org->setObjectName(QStringLiteral("profile-chip-organization"));
    QWidget* state = ProfileActions::profileInfoChip(
        chips, fluentIcon(QStringLiteral("ShieldCheckmark24Regular")), QStringLiteral("Estado"),
        profileStateLabel(profile));
    state->setObjectName(QStringLiteral("profile-chip-state"));
    for (QWidget* chip : {role, org, state}) {
        wrap->addWidget(chip);
    }
    column->addWidget(chips);
    column->addSpacing(22);

    QLabel* heading = kitLabel(QStringLiteral("Informações pessoais"), t.text.titleMedium.size, 700,
                               t.ink, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, body);
    heading->setObjectName(QStringLiteral("profile-heading"));
    column->addWidget(heading);
    column->addSpacing(14);

    // Missing details open as empty inputs.
    const ProfileDetails details = profileDetails(profile);
    name = addField(column, body, QStringLiteral("Nome completo"), QStringLiteral("profile-name"),
                    details.name, Qt::ImhNone);
    email = addField(column, body, QStringLiteral("Email profissional"),
                     QStringLiteral("profile-email"), details.email,
                     Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    phone = addField(column, body, QStringLiteral("Telefone"), QStringLiteral("profile-phone"),
                     details.phone, Qt::ImhDialableCharactersOnly);

    auto* note = new QHBoxLayout();
    note->setSpacing(8);
    auto* lock = new QLabel(body);
    lock->setObjectName(QStringLiteral("profile-lock"));
    note->addWidget(lock, 0, Qt::AlignTop);
    QLabel* text = kitLabel(
        QStringLiteral("O perfil e a organização são geridos pelo administrador."),
        t.text.bodySmall.size, 400, t.muted, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, body);
    text->setObjectName(QStringLiteral("profile-note"));
    text->setWordWrap(true);
    note->addWidget(text, 1);
    column->addLayout(note);
    followTheme(lock, [lock, text] {
        const ThemeTokens& tokens = activeTokens();
        lock->setPixmap(iconPixmap(fluentIcon(QStringLiteral("LockClosed24Regular")), 16,
                                   tokens.muted, lock->devicePixelRatioF()));
        setLabelColor(text, tokens.muted);
    });
    return body;
}

} // namespace

// Parts carries the built widgets from the builder lambda to the second constructor, because
// PremiumDialog's constructor needs the body and buttons before this class's members exist.
struct ProfileDialog::Parts {
    QWidget* body = nullptr;
    LabelledField name;
    LabelledField email;
    LabelledField phone;
    QPushButton* cancel = nullptr;
    QPushButton* save = nullptr;
};

ProfileDialog::ProfileDialog(const DialogContext& context, const Json& profile,
                             const QString& organizationName)
    : ProfileDialog(context, organizationName, [&] {
          Parts parts;
          parts.body = profileBody(profile, profileOrganizationLabel(organizationName), parts.name,
                                   parts.email, parts.phone);
          parts.cancel =
              footerButton(QStringLiteral("Cancelar"), QStringLiteral("profile-cancel"), false);
          parts.save = footerButton(QStringLiteral("Guardar alterações"),
                                    QStringLiteral("profile-save"), true);
          return parts;
      }()) {}

// The organization text goes through profileOrganizationLabel for both chip and subtitle, so a
// blank name reads "Organização actual" in both.
ProfileDialog::ProfileDialog(const DialogContext& context, const QString& organizationName,
                             Parts parts)
    : PremiumDialog(context, QStringLiteral("Perfil de acesso"), parts.body,
                    {parts.cancel, parts.save},
                    QStringLiteral("Gerencie os seus dados de acesso ao ") +
                        profileOrganizationLabel(organizationName),
                    fluentIcon(QStringLiteral("Person24Regular")), 680),
      m_name(parts.name.input), m_email(parts.email.input), m_phone(parts.phone.input),
      m_nameError(parts.name.error), m_emailError(parts.email.error) {
    setObjectName(QStringLiteral("profile-dialog"));
    // The close button is found by object name; if none is found, only the tooltip is skipped.
    if (auto* close = findChild<QToolButton*>(QStringLiteral("premium-dialog-close"))) {
        close->setToolTip(QStringLiteral("Fechar"));
    }
    QPushButton* save = parts.save;
    connect(parts.cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(save, &QPushButton::clicked, this, &ProfileDialog::submit);
    followTheme(save, [save] {
        save->setIcon(iconOf(KitIcons::checkmark(), activeTokens().onPrimary, 16));
    });
}

ProfileDetails ProfileDialog::typed() const {
    return {m_name->text(), m_email->text(), m_phone->text()};
}

void ProfileDialog::submit() {
    const ProfileProblems problems = profileProblems(typed());
    // Each checked field is paired with its problem, so one loop sets text, visibility and the
    // error style; a field that was wrong before and is now fine is cleared and hidden.
    const std::pair<LabelledField, std::optional<QString>> checks[] = {
        {LabelledField{m_name, m_nameError}, problems.name},
        {LabelledField{m_email, m_emailError}, problems.email}};
    for (const auto& [field, problem] : checks) {
        field.error->setText(problem.value_or(QString()));
        field.error->setVisible(problem.has_value());
        field.input->setProperty("error", problem.has_value());
        repolish(field.input);
    }
    if (problems.any()) {
        (problems.name ? m_name : m_email)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing is sent from here; runProfileDialog reads typed() after the dialog closes.
    closeWith(QVariant::fromValue(true));
}

ProfileSessionHooks profileSessionHooks(AppSession& session) {
    AppSession* held = &session;
    ProfileSessionHooks hooks;
    // The hooks hold a raw pointer to the session, so the session must outlive every copy of them,
    // including those held by running dialog tasks.
    hooks.verify = [held]() -> QCoro::Task<> { return held->service().verify(); };
    hooks.updateGuestProfile = [held](const ProfileDetails& details) {
        held->service().updateGuestProfile(details.name, details.email, details.phone);
    };
    return hooks;
}

ProfileActions::ProfileActions(WorkspaceHost& host, ProfileSessionHooks hooks)
    : m_host(host), m_hooks(std::move(hooks)) {}

namespace {

// The whole of one opening, free of the ProfileActions object, which the caller may drop.
QCoro::Task<> runProfileDialog(WorkspaceHostRef host, ProfileSessionHooks hooks) {
    if (!host.mounted()) {
        co_return;
    }
    // A session without a profile opens on an empty object: empty fields, "Operador" and "Activo".
    const Json profile = host->session().profile().value_or(Json::object());
    auto* dialog =
        new ProfileDialog(DialogContext(host->context()), profile, host->profileOrganizationName());
    // The QPointer goes null if the dialog is destroyed while awaited, so typed() is never read
    // from a deleted dialog.
    QPointer<ProfileDialog> guard(dialog);
    const int result = co_await presentDialog(dialog);
    // The host may have unmounted during the dialog; checking it here keeps the request from being
    // sent.
    if (result != QDialog::Accepted || !guard || !host.mounted()) {
        co_return;
    }
    // typed() holds untrimmed text; profileUpdateBody trims it for the body.
    const ProfileDetails typed = guard->typed();
    const Json body = profileUpdateBody(typed);

    // Guest profiles never reach the back end. The session's copy changes through the hook, and
    // the feedback says the change holds only for this session.
    if (readBool(profile, "guest")) {
        if (!hooks.updateGuestProfile) {
            co_await host->feedback(QStringLiteral("Não foi possível actualizar o perfil."), false,
                                    kNotUpdatedTitle);
            co_return;
        }
        hooks.updateGuestProfile(
            ProfileDetails{typed.name.trimmed(), typed.email.trimmed(), typed.phone.trimmed()});
        co_await host->feedback(QStringLiteral("Perfil actualizado nesta sessão."), true,
                                kUpdatedTitle);
        co_return;
    }

    std::optional<QString> failure;
    try {
        AccountCommands commands(host->api());
        co_await commands.updateProfile(body);
    } catch (const ApiFailure& refused) {
        failure = refused.message();
    } catch (...) {
        failure = QStringLiteral("Não foi possível actualizar o perfil.");
    }
    if (failure) {
        // The host may have unmounted while the request was pending; the failure then goes
        // unreported.
        if (host.mounted()) {
            co_await host->feedback(*failure, false, kNotUpdatedTitle);
        }
        co_return;
    }

    // The back end holds the new details from here on: a failed re-read of the profile leaves
    // the screens behind, but the change itself is saved and must not be reported as lost.
    std::optional<QString> stale;
    // Without a verify hook there is no re-read, and success is reported directly.
    if (hooks.verify) {
        try {
            co_await hooks.verify();
        } catch (...) {
            // feedbackMessage turns the caught exception into text for the note below.
            stale = feedbackMessage(std::current_exception());
        }
    }
    if (!host.mounted()) {
        co_return;
    }
    // The session holds the re-read profile; the side bar and the account menu show it now.
    host->refresh();
    // A stale re-read is still reported as success (true) with the reason in %1, since the back
    // end kept the change.
    if (stale) {
        co_await host->feedback(
            QStringLiteral("Perfil actualizado com sucesso. Não foi possível actualizar os dados "
                           "apresentados no ecrã (%1); volte a abrir o perfil mais tarde.")
                .arg(*stale),
            true, kUpdatedTitle);
        co_return;
    }
    co_await host->feedback(QStringLiteral("Perfil actualizado com sucesso."), true, kUpdatedTitle);
}

} // namespace

QCoro::Task<> ProfileActions::showProfileDialog() {
    // The task gets its own copies of the host reference and hooks, so this object may be
    // destroyed while the dialog is open.
    return runProfileDialog(m_host, m_hooks);
}

// Builds one caption: value chip; profileBody uses it for the role, organization and state chips.
QWidget* ProfileActions::profileInfoChip(QWidget* parent, IconGlyph icon, const QString& label,
                                         const QString& value) {
    const ThemeTokens& t = activeTokens();
    auto* chip = new QFrame(parent);
    chip->setObjectName(QStringLiteral("profile-chip"));
    // The style rule below matches this property, because QLabel derives from QFrame and a bare
    // QFrame selector would also box the chip's labels.
    chip->setProperty("profileChip", true);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 8, 14, 8);
    row->setSpacing(8);
    auto* glyph = new QLabel(chip);
    row->addWidget(glyph);
    QLabel* caption = kitLabel(label + QStringLiteral(": "), t.text.bodySmall.size, 500, t.ink2,
                               Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, chip);
    caption->setObjectName(QStringLiteral("profile-chip-label"));
    row->addWidget(caption);
    QLabel* shown = kitLabel(value, t.text.bodySmall.size, 700, t.ink,
                             Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, chip);
    shown->setObjectName(QStringLiteral("profile-chip-value"));
    caption->setWordWrap(false);
    shown->setWordWrap(false);
    row->addWidget(shown);
    // This spacing replaces the 8 set above. With the 6 px spacer inserted after the glyph, the
    // glyph-to-caption gap is 2+6+2 = 10 px and the caption-to-value gap is 2 px.
    row->setSpacing(2);
    row->insertSpacing(1, 6);
    followTheme(chip, [chip, glyph, caption, shown, icon] {
        const ThemeTokens& tokens = activeTokens();
        chip->setStyleSheet(
            QStringLiteral("QFrame[profileChip=\"true\"] { background: %1; border: 1px solid "
                           "%2; border-radius: 12px; }")
                .arg(cssColor(tokens.scheme.surfaceContainerLow),
                     cssColor(withOpacity(tokens.scheme.outlineVariant, 0.7))));
        glyph->setPixmap(iconPixmap(icon, 16, tokens.primary, glyph->devicePixelRatioF()));
        setLabelColor(caption, tokens.ink2);
        setLabelColor(shown, tokens.ink);
    });
    return chip;
}
