/*
 * Implements the shell's organisation, theme and user-access actions as coroutines that reach the
 * shell through a WorkspaceHostRef. After each await they check `host.mounted()` and return
 * quietly once the shell is gone. An organisation name comes from the profile, or else from
 * OrganizationDirectory. It is handed to the caller's `onResolved` setter and written into the
 * institution settings controller, whose saved settings then rebrand the program. Selecting an
 * organisation chains the chooser dialog, the back-end select, the caller's verify and name steps,
 * and a reload on the dashboard. Failures there and in the theme save become a feedback dialog
 * rather than an escaping exception.
 */
#include "shell/presentation/organization_edits.h"

#include "data/application/failure_message.h"
#include "kit/premium_dialog.h"
#include "kit/record_form.h"
#include "session/domain/user_profile.h"
#include "features/settings/application/institution_branding.h"
#include "services/pdf/institution_identity.h"
#include "features/settings/application/settings_controller.h"
#include "shell_model/application/organization_directory.h"
#include "shell_model/application/user_requests.h"
#include "shell_model/application/workspace_controller.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Title of the feedback dialog shown when an organisation change fails.
const QString kNotDone = QStringLiteral("Operação não concluída");

// A missing profile reads as an empty JSON object, so the UserProfile accessors see empty values
// and callers need no null check.
Json profileOf(WorkspaceHost& host) {
    return host.session().profile().value_or(Json::object());
}

} // namespace

QString profileOrganizationName(const Json& profile, const QString& resolvedName) {
    const UserProfile user(profile);
    if (!user.organizationName().isEmpty()) {
        return user.organizationName();
    }
    // A whitespace-only resolved name counts as absent, and a real one comes back trimmed: "
    // Norte " gives "Norte".
    if (!resolvedName.trimmed().isEmpty()) {
        return resolvedName.trimmed();
    }
    return QStringLiteral("Organização actual");
}

QCoro::Task<QString> resolveOrganizationName(WorkspaceHostRef host,
                                             QPointer<InstitutionSettingsController> settings,
                                             std::function<void(QString)> onResolved) {
    // The coroutine may start after the shell is gone, so `host` is checked before it is
    // dereferenced.
    if (!host.mounted()) {
        co_return QString();
    }
    const Json profile = profileOf(*host);
    const UserProfile user(profile);
    // A name already in the profile is final: it is reported but not looked up, and the settings
    // are left as they are.
    if (!user.organizationName().isEmpty()) {
        if (onResolved) {
            onResolved(user.organizationName());
        }
        co_return user.organizationName();
    }
    // Guests and profiles without an organisation id get no lookup; for callers an empty result
    // means no name.
    if (user.organizationId().isEmpty() || user.isGuest()) {
        co_return QString();
    }
    QString name;
    try {
        name = co_await OrganizationDirectory(host->api()).nameOf(user.organizationId());
    } catch (...) {
        // The shell keeps working with the settings' placeholder names.
        co_return QString();
    }
    // The shell may be torn down during the lookup. An empty name is treated like a failed lookup
    // and changes nothing.
    if (!host.mounted() || name.isEmpty()) {
        co_return QString();
    }
    if (onResolved) {
        onResolved(name);
    }
    // `settings` is a QPointer, so a destroyed controller reads as null; `disposed()` covers a
    // controller that is still alive but finished.
    if (settings && !settings->disposed()) {
        settings->applyOrganizationName(name);
        // Rebranding happens here only from a loaded, error-free snapshot. While the settings are
        // still loading, initializeInstitutionSettings brands once the load ends.
        if (!settings->loading() && !settings->error()) {
            applyInstitutionSettings(settings->saved());
        }
    }
    co_return name;
}

QCoro::Task<> initializeInstitutionSettings(WorkspaceHostRef host,
                                            std::shared_ptr<InstitutionSettingsController> settings,
                                            std::function<void(QString)> onResolved) {
    // Both coroutines start before either is awaited, so the load and the lookup overlap. Awaiting
    // `load` first only orders how their results are used.
    QCoro::Task<> load = settings->load();
    QCoro::Task<QString> resolve =
        resolveOrganizationName(host, QPointer(settings.get()), std::move(onResolved));
    co_await std::move(load);
    const QString name = co_await std::move(resolve);
    // On a failed load the function returns without rebranding, leaving the current branding;
    // `onResolved` may already have received the name.
    if (!host.mounted() || settings->disposed() || settings->error()) {
        co_return;
    }
    // This also writes a name taken straight from the profile, which resolveOrganizationName never
    // puts into the settings.
    if (!name.trimmed().isEmpty()) {
        settings->applyOrganizationName(name.trimmed());
    }
    applyInstitutionSettings(settings->saved());
}

QCoro::Task<std::optional<QString>>
chooseOrganization(DialogContext context, QList<Json> organizations, QString currentId) {
    if (!context.mounted()) {
        co_return std::nullopt;
    }
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("organization-close"));
    close->setAutoDefault(false);
    auto* dialog =
        new PremiumDialog(context, QStringLiteral("Mudar organização"), body, {close}, std::nullopt,
                          fluentIcon(QStringLiteral("Building24Regular")), 520);
    dialog->setObjectName(QStringLiteral("organization-dialog"));
    // Each option captures its own id by value and closes the dialog with it.
    for (const Json& organization : organizations) {
        const QString id = textForm(member(organization, "id"));
        QString label = readText(organization, "name");
        // An empty `currentId` marks no option, even one whose id is empty.
        if (!currentId.isEmpty() && id == currentId) {
            label += QStringLiteral(" · actual");
        }
        auto* option = new QPushButton(label, body);
        option->setObjectName(QStringLiteral("organization-option"));
        option->setAutoDefault(false);
        option->setCursor(Qt::PointingHandCursor);
        QObject::connect(option, &QPushButton::clicked, dialog,
                         [dialog, id] { dialog->closeWith(id); });
        column->addWidget(option);
    }
    // "Fechar" closes with an invalid QVariant, which maps to `std::nullopt` just as dismissing
    // the dialog does.
    QObject::connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith({}); });
    const QVariant chosen = co_await showPremiumDialog(dialog);
    if (!chosen.isValid()) {
        co_return std::nullopt;
    }
    co_return chosen.toString();
}

QCoro::Task<> selectOrganization(WorkspaceHostRef host, std::function<QCoro::Task<>()> verify,
                                 std::function<QCoro::Task<>()> resolveName) {
    // The exception is held and reported after the handler because `co_await` is not allowed
    // inside a catch block.
    std::exception_ptr failure;
    try {
        const QList<Json> organizations = co_await OrganizationDirectory(host->api()).mine();
        // An empty list shows neither a dialog nor a message.
        if (!host.mounted() || organizations.isEmpty()) {
            co_return;
        }
        // The current organisation is recognised under either spelling of the profile's id.
        const Json profile = profileOf(*host);
        const std::optional<QString> chosen = co_await chooseOrganization(
            DialogContext(host->context()), organizations, UserProfile(profile).organizationId());
        if (!chosen || !host.mounted()) {
            co_return;
        }
        // If the back-end select throws, the verify, name and reload steps are skipped and the
        // failure is reported.
        co_await OrganizationDirectory(host->api()).select(*chosen);
        if (verify) {
            co_await verify();
        }
        if (!host.mounted()) {
            co_return;
        }
        if (resolveName) {
            co_await resolveName();
        }
        if (!host.mounted()) {
            co_return;
        }
        WorkspaceController& controller = host->controller();
        // The screen is renewed and the route set to "dashboard" before the refresh and the
        // awaited load.
        host->renewScreen();
        controller.setRoute(QStringLiteral("dashboard"));
        host->refresh();
        co_await host->load();
    } catch (...) {
        failure = std::current_exception();
    }
    // Feedback is shown only while the shell still exists.
    if (failure && host.mounted()) {
        co_await host->feedback(feedbackMessage(failure), false, kNotDone);
    }
}

// The label is both the text shown to the user and the value stored under "theme", which
// changeTheme compares after saving.
QString themeModeLabel(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Dark:
        return QStringLiteral("Escuro");
    case ThemeMode::Light:
        return QStringLiteral("Claro");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("Sistema");
}

QCoro::Task<> changeTheme(WorkspaceHostRef host, ThemeMode mode,
                          std::function<void(ThemeMode)> onThemeChanged,
                          QPointer<InstitutionSettingsController> settings) {
    // The theme applies locally before any save, so a failed save never undoes it.
    if (onThemeChanged) {
        onThemeChanged(mode);
    }
    const QString label = themeModeLabel(mode);
    Json branding = currentInstitutionSettings();
    // The branding is replaced by a new immutable shared copy rather than edited in place.
    branding["theme"] = ss(label);
    institutionBranding().setValue(std::make_shared<const Json>(std::move(branding)));
    // Without a live controller the theme stays local-only, and no message is shown.
    if (!settings || settings->disposed()) {
        co_return;
    }
    QString failure;
    try {
        co_await settings->saveTheme(label);
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    if (!settings || settings->disposed() || !host.mounted()) {
        co_return;
    }
    // Settings in error send nothing: the choice is then just as unsaved as after a refusal.
    if (failure.isEmpty() && member(settings->saved(), "theme") == Json(ss(label))) {
        co_return;
    }
    // A save that returned without throwing but left the settings in error supplies that error as
    // the reason.
    if (failure.isEmpty() && settings->error()) {
        failure = *settings->error();
    }
    QString message = QStringLiteral("O tema «%1» foi aplicado neste dispositivo, mas não foi "
                                     "guardado nas definições da instituição.")
                          .arg(label);
    if (!failure.isEmpty()) {
        message += QLatin1Char(' ') + failure;
    }
    co_await host->feedback(message, false, QStringLiteral("Tema não guardado"));
}

QCoro::Task<> editUser(WorkspaceHostRef host, Json record) {
    if (!host.mounted()) {
        co_return;
    }
    QList<Field> fields;
    Field name;
    name.key = QStringLiteral("name");
    name.label = QStringLiteral("Nome");
    name.initial = readText(record, "name");
    fields.append(name);
    Field role;
    role.key = QStringLiteral("role");
    role.label = QStringLiteral("Perfil");
    role.initial = readText(record, "role");
    // The role keys are the stored values, and the Portuguese texts are their display labels.
    role.options = FieldOptions{{QStringLiteral("operator"), QStringLiteral("Operador")},
                                {QStringLiteral("analyst"), QStringLiteral("Avalista")},
                                {QStringLiteral("guarantor"), QStringLiteral("Fiador")},
                                {QStringLiteral("manager"), QStringLiteral("Gestor")}};
    fields.append(role);
    Field active;
    active.key = QStringLiteral("active");
    active.label = QStringLiteral("Acesso");
    active.type = QStringLiteral("bool");
    active.initial = textForm(member(record, "active"));
    active.options = FieldOptions{{QStringLiteral("true"), QStringLiteral("Activo")},
                                  {QStringLiteral("false"), QStringLiteral("Desactivado")}};
    fields.append(active);

    const std::optional<Json> values = co_await form(DialogContext(host->context()), host->api(),
                                                     QStringLiteral("Gerir acesso"), fields);
    // A cancelled form sends nothing.
    if (!values || !host.mounted()) {
        co_return;
    }
    // The record's "id" is passed as the raw JSON member to build the update request.
    WriteRequest update = user_requests::userUpdate(member(record, "id"), *values);
    co_await host->mutate(update.method, update.path, std::move(update.body));
}
