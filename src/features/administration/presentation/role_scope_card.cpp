/*
 * Builds and drives the card where a manager picks which menus and home indicators each scoped
 * role sees. The constructor creates every widget once. applyState then shows exactly one of the
 * failure notice, the spinner, the no-roles line or the editor, and syncs chips and buttons to
 * m_scopes, m_role, m_edited and m_busy. The first show starts load(), which fills m_scopes and
 * copies the chosen role's routes into m_edited; chip clicks change only m_edited. save() and
 * reset() run a write and then a reload under a guard combined with the shell's write flag, and
 * each coroutine holds a QPointer so it stops quietly if the card is destroyed mid-await.
 */
#include "features/administration/presentation/role_scope_card.h"

#include "theme/app_theme.h"
#include "theme/fluent_design.h"
#include "theme/icon_fonts.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "data/application/failure_message.h"
#include "core/async/detached.h"
#include "host/action_recipe.h"
#include "kit/apple_alert.h"
#include "kit/failure_notice.h"
#include "kit/icon_view.h"
#include "kit/kit_button.h"
#include "kit/kit_text.h"
#include "kit/operation_feedback.h"
#include "kit/wrap_layout.h"
#include "features/administration/domain/role_scope_groups.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A word-wrapped kit label with an object name, used for every text on the card that may run over
// several lines.
QLabel* wrapped(const QString& text, double size, int weight, const QColor& color,
                const QString& name) {
    QLabel* label = kitLabel(text, size, weight, color);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// A refused write, under the outcome dialog's default title.
QCoro::Task<> showFailure(QPointer<RoleScopeCard> card, QString message) {
    co_await showFeedbackDialog(
        DialogContext(card.data()), std::move(message),
        {.kind = FeedbackKind::error, .success = false, .title = std::nullopt});
}

// The save's steps while the card's flag is held: the write, the reload, then the outcome. A
// failed reload is the card's own error state, not a failure of the save.
QCoro::Task<> saveSteps(QPointer<RoleScopeCard> card, RoleScopeCommands commands,
                        WorkspaceRole role, QStringList routes) {
    // The message is kept outside the handler because co_await may not appear inside a catch
    // block. The failure dialog is therefore awaited after the try.
    std::optional<QString> failed;
    try {
        co_await commands.save(role, std::move(routes));
        // The card may be destroyed while the write is awaited; once that happens, nothing touches
        // it again.
        if (!card) {
            co_return;
        }
        co_await card->load();
        if (!card) {
            co_return;
        }
        co_await showFeedbackDialog(
            DialogContext(card.data()),
            QStringLiteral("O perfil ") + workspaceRoleLabel(role) +
                QStringLiteral(" passa a ver estes menus na próxima vez que abrir o Tolvenar."),
            {.kind = FeedbackKind::success,
             .success = true,
             .title = QStringLiteral("Escopo guardado")});
    } catch (const std::exception& failure) {
        failed = feedbackMessage(failure);
    }
    // Shown only while the card still exists. A failure that arrives after the card is gone is
    // dropped.
    if (failed && card) {
        co_await showFailure(card, *failed);
    }
}

// The reset's steps while the flag is held: the write and the reload; only a failure is shown.
QCoro::Task<> resetSteps(QPointer<RoleScopeCard> card, RoleScopeCommands commands,
                         WorkspaceRole role) {
    std::optional<QString> failed;
    try {
        co_await commands.reset(role);
        if (!card) {
            co_return;
        }
        co_await card->load();
    } catch (const std::exception& failure) {
        failed = feedbackMessage(failure);
    }
    if (failed && card) {
        co_await showFailure(card, *failed);
    }
}

} // namespace

RoleScopeCard::RoleScopeCard(ScreenHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("role-scope-card"));
    const ThemeTokens& t = activeTokens();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    outer->addWidget(new FluentSurface(content, 20));
    // Taller than its content, the card leaves the rest empty below.
    outer->addStretch(1);

    // Header: what the card decides, and what it never touches.
    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* icon = new IconView(fluentIcon(QStringLiteral("PeopleSettings24Regular")), 26);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(wrapped(QStringLiteral("Escopo dos perfis"), t.text.titleMedium.size, 600,
                              t.ink, QStringLiteral("role-scope-title")));
    titles->addWidget(wrapped(
        QStringLiteral("Escolha os menus e os indicadores do Início que cada perfil pode ver. "
                       "Início, Pedidos, Documentos e Pendências estão sempre no menu. "
                       "Administração, Financeiro e Contabilidade ficam reservados ao gestor."),
        t.text.bodySmall.size, 400, t.muted, QStringLiteral("role-scope-description")));
    header->addLayout(titles, 1);
    column->addLayout(header);

    // The failure notice, spinner, empty line and editor all sit in one column, and applyState
    // decides which of them is visible.
    m_failure = new FailureNotice(FailureNotice::Shape::stacked);
    m_failure->setObjectName(QStringLiteral("role-scope-failure"));
    m_failure->setPartNames(QStringLiteral("role-scope-failure-text"),
                            QStringLiteral("role-scope-retry"));
    m_failure->retryButton()->setProperty("kind", QStringLiteral("outlined"));
    column->addWidget(m_failure);

    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("role-scope-loading"));
    auto* loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 12, 0, 12);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new TolvenarProgressIndicator(24));
    loadingRow->addStretch(1);
    column->addWidget(m_loading);

    m_none = wrapped(QStringLiteral("Não há perfis com escopo configurável."),
                     t.text.bodyMedium.size, 500, t.muted, QStringLiteral("role-scope-none"));
    column->addWidget(m_none);

    // The editor: the role, whose scope it is, the chips by group and the two writes. Every
    // chip is made once; a role shows those its grantable set holds.
    m_editor = new QWidget();
    m_editor->setObjectName(QStringLiteral("role-scope-editor"));
    auto* editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(14);

    auto* roles = new QWidget();
    auto* roleRow = new QHBoxLayout(roles);
    roleRow->setContentsMargins(0, 0, 0, 0);
    roleRow->setSpacing(6);
    // Exclusive group whose ids equal indexes into scopedRoles(). Both applyState and the
    // idClicked handler rely on that mapping.
    m_roles = new QButtonGroup(this);
    m_roles->setExclusive(true);
    for (int i = 0; i < scopedRoles().size(); ++i) {
        const WorkspaceRole role = scopedRoles().at(i);
        QPushButton* choice = kitChip(workspaceRoleLabel(role),
                                      QStringLiteral("role-scope-role-") + workspaceRoleName(role));
        m_roles->addButton(choice, i);
        roleRow->addWidget(choice);
    }
    roleRow->addStretch(1);
    editor->addWidget(roles);

    m_line =
        wrapped(QString(), t.text.bodySmall.size, 500, t.ink2, QStringLiteral("role-scope-line"));
    editor->addWidget(m_line);

    // Blocks are appended to m_groups at the same index as roleScopeGroups(), so applyState can
    // hide a whole group by its index g.
    for (int g = 0; g < roleScopeGroups().size(); ++g) {
        const RoleScopeGroup& group = roleScopeGroups().at(g);
        auto* block = new QWidget();
        block->setObjectName(QStringLiteral("role-scope-group-%1").arg(g));
        auto* blockColumn = new QVBoxLayout(block);
        blockColumn->setContentsMargins(0, 0, 0, 0);
        blockColumn->setSpacing(8);
        blockColumn->addWidget(wrapped(group.title, t.text.titleSmall.size, 600, t.ink,
                                       QStringLiteral("role-scope-group-title-%1").arg(g)));
        auto* chips = new QWidget();
        auto* flow = new WrapLayout(chips, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const RoleScopeChip& entry : group.chips) {
            QPushButton* chip =
                kitChip(entry.label, QStringLiteral("role-scope-chip-") + entry.key);
            // The click passes the chip's new checked state as `on`. If toggle() refuses it, its
            // applyState call puts the chip back to match m_edited.
            connect(chip, &QPushButton::clicked, this,
                    [this, key = entry.key](bool on) { toggle(key, on); });
            flow->addWidget(chip);
            // m_chips maps each route key to its chip, and applyState looks chips up by key
            // through it.
            m_chips.insert(entry.key, chip);
        }
        blockColumn->addWidget(chips);
        editor->addWidget(block);
        m_groups.append(block);
    }

    auto* actions = new QHBoxLayout();
    actions->setSpacing(10);
    // Save and reset run detached: the click handler returns at once and the coroutine carries on
    // by itself.
    m_save = new FluentActionButton(
        QStringLiteral("Guardar escopo"),
        [this] { detached(save(), QStringLiteral("role scope save")); },
        fluentIcon(QStringLiteral("Save24Regular")), FluentActionKind::filled);
    m_save->setObjectName(QStringLiteral("role-scope-save"));
    m_reset = kitButton(QStringLiteral("Repor padrão"), QStringLiteral("role-scope-reset"),
                        QStringLiteral("outlined"));
    actions->addWidget(m_save);
    actions->addWidget(m_reset);
    actions->addStretch(1);
    editor->addLayout(actions);
    column->addWidget(m_editor);

    connect(m_failure, &FailureNotice::retryRequested, this,
            [this] { detached(load(), QStringLiteral("role scopes load")); });
    // value(id, m_role) falls back to the current role for an id outside the list, so such an id
    // just re-picks the same role.
    connect(m_roles, &QButtonGroup::idClicked, this,
            [this](int id) { pick(scopedRoles().value(id, m_role)); });
    connect(m_reset, &QPushButton::clicked, this,
            [this] { detached(reset(), QStringLiteral("role scope reset")); });

    // Starts with neither scopes nor an error, so only the spinner shows until the first load
    // finishes.
    applyState();
}

void RoleScopeCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_started limits the load to the first show. Later hide/show cycles keep the data already
    // loaded.
    if (!m_started) {
        m_started = true;
        detached(load(), QStringLiteral("role scopes load"));
    }
}

// Built from the host's API on first use and reused after that.
RoleScopeCommands& RoleScopeCard::commands() {
    if (!m_commands) {
        m_commands.emplace(m_host->api());
    }
    return *m_commands;
}

const RoleScope* RoleScopeCard::current() const {
    return m_scopes ? scopeOfRole(*m_scopes, m_role) : nullptr;
}

// Counts as unchanged when no scope is loaded for the role, which keeps save disabled in that
// case.
bool RoleScopeCard::changed() const {
    const RoleScope* scope = current();
    return scope != nullptr && routeSetChanged(m_edited, scope->routes);
}

QCoro::Task<> RoleScopeCard::load() {
    const QPointer<RoleScopeCard> self(this);
    // Clearing the error removes the failure notice. The spinner returns only if no scopes were
    // ever loaded, so a reload after an earlier success keeps the editor on screen.
    m_error.reset();
    applyState();
    // Awaits on a local copy of the commands rather than on the member.
    const RoleScopeCommands reader = commands();
    try {
        QList<RoleScope> scopes = co_await reader.list();
        if (!self) {
            co_return;
        }
        m_scopes = std::move(scopes);
        const RoleScope* scope = current();
        // Resets the edits to the loaded routes of the selected role, discarding any unsaved chip
        // changes.
        m_edited = scope ? scope->routes : QStringList();
    } catch (const std::exception& failure) {
        if (!self) {
            co_return;
        }
        m_error = feedbackMessage(failure);
        // Whether the operation was missing is kept beside the message so roleScopeFailureText can
        // word the two cases differently.
        m_errorMissing = operationMissing(failure);
    }
    applyState();
}

// Ignored while a write runs. Otherwise, switching role discards any unsaved edits made for the
// previous role.
void RoleScopeCard::pick(WorkspaceRole role) {
    if (m_busy) {
        return;
    }
    m_role = role;
    const RoleScope* scope = current();
    m_edited = scope ? scope->routes : QStringList();
    applyState();
}

void RoleScopeCard::toggle(const QString& key, bool on) {
    // While busy, or with no scope, the click is undone: applyState restores the chip's checked
    // state from m_edited.
    if (m_busy || !current()) {
        applyState();
        return;
    }
    m_edited = toggledRoute(m_edited, key, on);
    applyState();
}

QCoro::Task<> RoleScopeCard::save() {
    // Returns without writing while busy or when the edited set matches the saved routes.
    if (m_busy || !changed()) {
        co_return;
    }
    const QPointer<RoleScopeCard> self(this);
    const RoleScopeCommands writer = commands();
    // The role and routes are captured before the await, so the write uses the values as they were
    // at the click.
    const WorkspaceRole role = m_role;
    const QStringList routes = m_edited;
    co_await holdingGuard(
        guard(), [self, writer, role, routes] { return saveSteps(self, writer, role, routes); });
}

QCoro::Task<> RoleScopeCard::reset() {
    const RoleScope* scope = current();
    // Offered only for a custom scope; a role already on the default scope has nothing to reset.
    if (m_busy || scope == nullptr || !scope->custom) {
        co_return;
    }
    const QPointer<RoleScopeCard> self(this);
    const WorkspaceRole role = m_role;
    const bool confirmed = co_await showAppleConfirm(
        DialogContext(this), QStringLiteral("Repor escopo padrão?"),
        QStringLiteral("O perfil ") + workspaceRoleLabel(role) +
            QStringLiteral(" volta a ver os menus definidos pelo Tolvenar."),
        QStringLiteral("Repor"));
    // A cancelled dialog, or a card destroyed while the dialog was open, ends here with no write.
    if (!confirmed || !self) {
        co_return;
    }
    const RoleScopeCommands writer = commands();
    co_await holdingGuard(guard(), [self, writer, role] { return resetSteps(self, writer, role); });
}

WriteGuard RoleScopeCard::guard() {
    const QPointer<RoleScopeCard> self(this);
    // The first function reports whether the card is busy and counts a destroyed card as busy. The
    // second sets the flag only while the card still exists.
    const WriteGuard card{[self] { return !self || self->m_busy; },
                          [self](bool busy) {
                              if (self) {
                                  self->setBusy(busy);
                              }
                          }};
    // Held with the shell's flag, so no other write of the screen runs beside the card's.
    return shellWriteGuard(m_host, card);
}

void RoleScopeCard::setBusy(bool busy) {
    m_busy = busy;
    applyState();
}

void RoleScopeCard::applyState() {
    // Order of precedence: a failure hides everything else; then the spinner shows while no scopes
    // are loaded; then the empty line shows if the selected role has no scope; otherwise the
    // editor shows.
    const bool failed = m_error.has_value();
    const RoleScope* scope = current();
    m_failure->setVisible(failed);
    if (failed) {
        m_failure->setMessage(roleScopeFailureText(*m_error, m_errorMissing));
    }
    m_loading->setVisible(!failed && !m_scopes);
    m_none->setVisible(!failed && m_scopes && scope == nullptr);
    m_editor->setVisible(!failed && scope != nullptr);
    // With no scope the editor is hidden, so its controls are left as they were.
    if (scope == nullptr) {
        return;
    }

    for (int i = 0; i < scopedRoles().size(); ++i) {
        QAbstractButton* choice = m_roles->button(i);
        choice->setChecked(scopedRoles().at(i) == m_role);
        choice->setEnabled(!m_busy);
    }
    m_line->setText(scope->custom ? QStringLiteral("Escopo definido pelo gestor.")
                                  : QStringLiteral("A usar o escopo padrão do Tolvenar."));
    // A chip shows only if the role's grantable set holds its key. A group with no grantable chip
    // is hidden whole through its block in m_groups.
    for (int g = 0; g < roleScopeGroups().size(); ++g) {
        bool any = false;
        for (const RoleScopeChip& entry : roleScopeGroups().at(g).chips) {
            QAbstractButton* chip = m_chips.value(entry.key);
            const bool grantable = scope->grantable.contains(entry.key);
            any = any || grantable;
            chip->setVisible(grantable);
            chip->setChecked(m_edited.contains(entry.key));
            chip->setEnabled(!m_busy);
        }
        m_groups.at(g)->setVisible(any);
    }
    // Save needs an idle card and an edit that differs from the saved routes. Reset is shown only
    // for a custom scope and is disabled during any write.
    m_save->setEnabled(!m_busy && changed());
    m_reset->setVisible(scope->custom);
    m_reset->setEnabled(!m_busy);
}
