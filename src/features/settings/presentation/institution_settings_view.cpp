/*
 * Shows the institution settings over an InstitutionSettingsController. It presents either a
 * loading placeholder or a page made of a header, a status bar, notices, a category navigation and
 * the panel for the current category. A ControllerBinding calls `refresh()` on every controller
 * change, and `refresh()` copies the errors, changed keys and dirtiness from the controller before
 * refreshing each part. While hidden the view stops listening and marks itself stale, then catches
 * up when shown. Saving validates first, asks for confirmation when critical keys change, then
 * saves through the controller and reapplies branding. The coroutines use QPointer guards, since
 * the view or the controller can be destroyed while a dialog is open.
 */
#include "features/settings/presentation/institution_settings_view.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "core/async/detached.h"
#include "kit/apple_alert.h"
#include "kit/controller_binding.h"
#include "kit/operation_feedback.h"
#include "kit/premium_dialog.h"
#include "features/settings/application/institution_branding.h"
#include "services/pdf/institution_document.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/settings_blocks.h"
#include "features/settings/presentation/settings_panels.h"
#include "features/settings/presentation/settings_prompter.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The categories of general mode: `availableCategories` lists exactly these when `m_generalMode`
// is set, and every other category except "users" when it is not.
const QStringList& generalCategoryKeys() {
    static const QStringList keys = {QStringLiteral("security"), QStringLiteral("appearance"),
                                     QStringLiteral("notifications"), QStringLiteral("data"),
                                     QStringLiteral("regional")};
    return keys;
}

// Structured lists whose change always counts as critical, whatever the `critical` flag of the
// categories.
const QStringList& criticalListKeys() {
    static const QStringList keys = {QStringLiteral("users"),       QStringLiteral("roles"),
                                     QStringLiteral("permissions"), QStringLiteral("workflow"),
                                     QStringLiteral("sequences"),   QStringLiteral("accounts"),
                                     QStringLiteral("sessions"),    QStringLiteral("integrations")};
    return keys;
}

// A null value yields an empty string rather than passing through `textForm`.
QString jsonText(const Json& value) {
    if (value.is_null()) {
        return {};
    }
    return textForm(value);
}

// A placeholder block of the loading state: a grey box with a running bar in its middle.
QWidget* loadingBlock(int height) {
    auto* block = new QFrame();
    block->setProperty("card", true);
    block->setFixedHeight(height);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(24, 0, 24, 0);
    auto* bar = new QProgressBar();
    // A range of 0 to 0 makes QProgressBar run as a busy indicator rather than show progress.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    layout->addWidget(bar, 0, Qt::AlignVCenter);
    return block;
}

// The scroll column's margins on each side.
constexpr int kPageMargin = 24;

} // namespace

// ---- pure helpers ----

bool InstitutionSettingsView::isCriticalKey(const QString& key) {
    // A key is critical if it is one of the critical lists or any field of a category flagged
    // critical. Each call scans every field of the schema.
    if (criticalListKeys().contains(key)) {
        return true;
    }
    for (const SettingsCategory& category : settingsCategories()) {
        if (!category.critical) {
            continue;
        }
        for (const SettingsSection& section : category.sections) {
            for (const SettingField& field : section.fields) {
                if (field.keyText() == key) {
                    return true;
                }
            }
        }
    }
    return false;
}

QString InstitutionSettingsView::summaryValue(const Json& value) {
    // An array shows its record count followed by at most 180 characters of its JSON. For example
    // [{...},{...},{...}] becomes "3 registos · [{...". Objects get a fixed phrase, and scalars
    // get their text form.
    if (value.is_array()) {
        const QString text = qs(value.dump());
        return QString::number(value.size()) + QStringLiteral(" registos · ") + text.left(180);
    }
    if (value.is_object()) {
        return QStringLiteral("Configuração estruturada actualizada");
    }
    return jsonText(value);
}

bool InstitutionSettingsView::categoryMatches(const SettingsCategory& category,
                                              const QString& search) {
    // The match is a case-insensitive substring over the category title, description, section
    // titles and field labels joined by spaces. Because of the joining, a query can span the end
    // of one part and the start of the next.
    const QString query = search.trimmed().toLower();
    if (query.isEmpty()) {
        return true;
    }
    QStringList parts = {settingText(category.title), settingText(category.description)};
    for (const SettingsSection& section : category.sections) {
        parts.append(settingText(section.title));
        for (const SettingField& field : section.fields) {
            parts.append(field.labelText());
        }
    }
    return parts.join(QLatin1Char(' ')).toLower().contains(query);
}

// ---- construction ----

InstitutionSettingsView::InstitutionSettingsView(InstitutionSettingsController& controller,
                                                 bool canEdit, bool generalMode, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_canEdit(canEdit), m_generalMode(generalMode) {
    setObjectName(QStringLiteral("institution-settings"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Horizontal scrolling is off, so the view's width alone decides the layout.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget();
    inner->setObjectName(QStringLiteral("settings-scroll-content"));
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(0);
    m_scroll->setWidget(inner);
    outer->addWidget(m_scroll);

    m_loading = new QWidget();
    m_loading->setObjectName(QStringLiteral("settings-loading"));
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->setSpacing(16);
    // Four placeholder cards of these heights stand in for the page while the controller loads.
    for (int height : {90, 65, 220, 180}) {
        loadingColumn->addWidget(loadingBlock(height));
    }
    column->addWidget(m_loading);

    m_main = new QWidget();
    m_main->setObjectName(QStringLiteral("settings-page"));
    auto* page = new QVBoxLayout(m_main);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(16);
    m_header = new SettingsHeaderBar(*this);
    page->addWidget(m_header);
    // The status bar's review, discard and save actions each start a coroutine whose result is not
    // awaited here.
    m_status = new SettingsStatusBar(
        *this, [this] { detached(reviewChanges(), QStringLiteral("settings review")); },
        [this] { detached(discardAsked(), QStringLiteral("settings discard")); },
        [this] { detached(save(), QStringLiteral("settings save")); });
    page->addWidget(m_status);
    m_notices = new QVBoxLayout();
    m_notices->setSpacing(0);
    page->addLayout(m_notices);

    // The direction of this layout is switched by `applyLayout`: navigation above the content when
    // narrow, beside it when wide.
    m_body = new QBoxLayout(QBoxLayout::TopToBottom);
    m_body->setSpacing(20);
    m_navigation = new SettingsNavigation(*this);
    m_search = m_navigation->search();
    m_body->addWidget(m_navigation, 0, Qt::AlignTop);

    const ThemeTokens& tokens = activeTokens();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("settings-content"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(16);
    auto* intro = new QWidget();
    auto* introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(0, 0, 0, 0);
    introRow->setSpacing(14);
    m_introIcon = new QLabel();
    // The category's icon wears the brand colour.
    connect(&currentTheme(), &Notifier::changed, m_introIcon, [this] {
        if (const SettingsCategory* shown = current()) {
            m_introIcon->setPixmap(iconPixmap(settingsCategoryIcon(settingText(shown->key)), 28,
                                              activeTokens().primary, qApp->devicePixelRatio()));
        }
    });
    m_introIcon->setFixedSize(28, 28);
    introRow->addWidget(m_introIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    m_introTitle = settingsTextLabel(QString(), 19, 700, tokens.ink);
    m_introTitle->setObjectName(QStringLiteral("settings-category-title"));
    texts->addWidget(m_introTitle);
    m_introDescription = settingsTextLabel(QString(), 13, 400, tokens.muted);
    texts->addWidget(m_introDescription);
    introRow->addLayout(texts, 1);
    contentColumn->addWidget(settingsSurface(intro));
    m_form = new QWidget();
    m_form->setObjectName(QStringLiteral("settings-form"));
    m_formColumn = new QVBoxLayout(m_form);
    m_formColumn->setContentsMargins(0, 0, 0, 0);
    m_formColumn->setSpacing(16);
    contentColumn->addWidget(m_form);
    m_body->addWidget(content, 1);
    page->addLayout(m_body);
    column->addWidget(m_main);
    column->addStretch(1);

    // Typing in the search box only refilters the navigation; the shown category does not change.
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_navigation->refresh(); });

    // From here on every controller notification calls `refresh()`. The constructor then applies
    // the layout and refreshes once, so the first paint reflects the controller's current state.
    m_binding = std::make_unique<ControllerBinding>(this, [this] { refresh(); });
    m_binding->listenTo(m_controller);
    applyLayout();
    refresh();
}

InstitutionSettingsView::~InstitutionSettingsView() {
    // The controller belongs to the workspace: stop listening before the parts go.
    m_binding->dispose();
}

// For example "appearance" is listed only in general mode, while "users" is never listed in either
// mode.
std::vector<const SettingsCategory*> InstitutionSettingsView::availableCategories() const {
    std::vector<const SettingsCategory*> found;
    for (const SettingsCategory& category : settingsCategories()) {
        const QString key = settingText(category.key);
        if (key == QLatin1String("users")) {
            continue;
        }
        if (generalCategoryKeys().contains(key) == m_generalMode) {
            found.push_back(&category);
        }
    }
    return found;
}

// Returns the controller's selected category if this mode offers it, else the first available key,
// else an empty string. For example a controller left on "security" makes a non-general view fall
// back to its first category.
QString InstitutionSettingsView::category() const {
    const auto available = availableCategories();
    for (const SettingsCategory* category : available) {
        if (settingText(category->key) == m_controller.category()) {
            return m_controller.category();
        }
    }
    return available.empty() ? QString() : settingText(available.front()->key);
}

// Returns null only when this mode has no categories at all.
const SettingsCategory* InstitutionSettingsView::current() const {
    const QString key = category();
    for (const SettingsCategory* category : availableCategories()) {
        if (settingText(category->key) == key) {
            return category;
        }
    }
    return nullptr;
}

// ---- layout ----

int InstitutionSettingsView::contentWidth() const {
    // The screen's own width counts even before it is shown, so it opens in the layout of its
    // width; the viewport is narrower only by a vertical scroll bar.
    int available = width() - 2 * kPageMargin;
    if (m_scroll->verticalScrollBar()->isVisible()) {
        available -= m_scroll->verticalScrollBar()->width();
    }
    available = std::max(0, available);
    // At 1000 px or more the navigation sits beside the content, taking its fixed 260 px plus the
    // layout's 20 px spacing, which is the 280 subtracted here. For example a view 1348 px wide
    // without a scroll bar gives 1300 px available and 1020 px of content.
    return available >= 1000 ? available - 280 : available;
}

// Repeats `contentWidth`'s computation, so the 1000 px switch agrees with the width subtracted
// there.
bool InstitutionSettingsView::wideLayout() const {
    int available = width() - 2 * kPageMargin;
    if (m_scroll->verticalScrollBar()->isVisible()) {
        available -= m_scroll->verticalScrollBar()->width();
    }
    return available >= 1000;
}

// The grid uses three columns from 850 px and two from 500 px, measured after taking 40 px off the
// content width. For example 1020 px of content gives 980 px and 3 columns, and 800 px gives 760
// px and 2 columns.
int InstitutionSettingsView::gridColumns() const {
    const int width = contentWidth() - 40;
    return width >= 850 ? 3 : width >= 500 ? 2 : 1;
}

void InstitutionSettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void InstitutionSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Listening resumes when the view is shown. A full refresh runs only if a hide set `m_stale`,
    // and the layout is reapplied because the width may have changed while hidden.
    m_binding->setMounted(true);
    if (m_stale) {
        refresh();
    }
    applyLayout();
}

void InstitutionSettingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Out of view the screen does not follow the controller; it catches up when shown again.
    m_binding->setMounted(false);
    m_stale = true;
}

void InstitutionSettingsView::applyLayout() {
    const bool wide = wideLayout();
    const int columns = gridColumns();
    // `m_columns` is 0 only before the first call, which forces the direction and the navigation
    // width to be set even when `m_wide`'s starting value already matches.
    if (wide != m_wide || m_columns == 0) {
        m_wide = wide;
        m_body->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        if (wide) {
            // 260 px here is part of the 280 px that `contentWidth` subtracts. The two numbers
            // must change together.
            m_navigation->setFixedWidth(260);
            m_body->setAlignment(m_navigation, Qt::AlignTop);
        } else {
            // When narrow, the fixed width is released so the navigation spans the full width
            // above the content.
            m_navigation->setMinimumWidth(0);
            m_navigation->setMaximumWidth(QWIDGETSIZE_MAX);
            m_body->setAlignment(m_navigation, Qt::Alignment());
        }
        m_navigation->refresh();
    }
    // The category panel is laid out again only when the column count changes, not on every
    // resize.
    if (columns != m_columns) {
        m_columns = columns;
        if (m_categoryPanel != nullptr) {
            m_categoryPanel->relayout();
        }
    }
}

void InstitutionSettingsView::refresh() {
    // A refresh reached while one is running returns at once, so the parts' own refreshes cannot
    // recurse into this one.
    if (m_refreshing) {
        return;
    }
    m_refreshing = true;
    m_stale = false;
    const bool loading = m_controller.loading();
    m_loading->setVisible(loading);
    m_main->setVisible(!loading);
    if (!loading) {
        // Errors are shown only after a save attempt sets `m_showErrors`. Until then the map is
        // empty, so fields show none.
        m_errors = m_showErrors ? m_controller.validationErrors() : Json::object();
        m_changedKeys = m_controller.changedKeys();
        m_dirty = m_controller.dirty();
        m_header->refresh();
        m_status->refresh();
        refreshNotices();
        m_navigation->refresh();
        // `showCategory` may replace the panel, so it runs before the panel's own refresh.
        showCategory();
        if (m_categoryPanel != nullptr) {
            m_categoryPanel->refresh();
        }
        // In consultation mode and while saving nothing in the form reacts.
        const bool enabled = m_canEdit && !m_controller.saving();
        if (m_form->isEnabled() != enabled) {
            m_form->setEnabled(enabled);
        }
    }
    m_refreshing = false;
}

void InstitutionSettingsView::refreshNotices() {
    QStringList shown;
    if (m_controller.error()) {
        shown << QStringLiteral("error:") + *m_controller.error();
    }
    if (!m_canEdit) {
        shown << QStringLiteral("consultation");
    }
    // The shown notices are reduced to a signature string, and the widgets are rebuilt only when
    // it changes. For example with no error and edit rights the signature is empty, and repeated
    // refreshes leave the area untouched.
    const QString signature = shown.join(QLatin1Char('\n'));
    if (signature == m_noticesShown) {
        return;
    }
    m_noticesShown = signature;
    // Each item's widget and the layout item itself are deleted, leaving the notices layout empty.
    while (QLayoutItem* item = m_notices->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_controller.error()) {
        m_notices->addWidget(settingsNotice(*m_controller.error(), true));
    }
    if (!m_canEdit) {
        m_notices->addWidget(settingsNotice(QStringLiteral(
            "Consulta disponível. Apenas gestores podem alterar definições institucionais.")));
    }
}

void InstitutionSettingsView::showCategory() {
    const SettingsCategory* shown = current();
    const QString key = shown != nullptr ? settingText(shown->key) : QString();
    // No change is needed when the same category is already on screen, or when nothing is
    // available and nothing is shown.
    if (key == m_shownCategory && (m_categoryPanel != nullptr || shown == nullptr)) {
        return;
    }
    m_shownCategory = key;
    if (m_categoryPanel != nullptr) {
        // The old category's editors go at once, so nothing finds them any more.
        m_formColumn->removeWidget(m_categoryPanel);
        m_categoryPanel->hide();
        m_categoryPanel->setParent(nullptr);
        m_categoryPanel->deleteLater();
        m_categoryPanel = nullptr;
    }
    if (shown == nullptr) {
        return;
    }
    const ThemeTokens& tokens = activeTokens();
    m_introIcon->setPixmap(
        iconPixmap(settingsCategoryIcon(key), 28, tokens.primary, qApp->devicePixelRatio()));
    m_introTitle->setText(settingText(shown->title));
    m_introDescription->setText(settingText(shown->description));
    m_categoryPanel = new SettingsCategoryPanel(*this, *shown);
    m_formColumn->addWidget(m_categoryPanel);
}

// The text is taken from the errors copied at the last refresh, and is given only while errors are
// being shown.
std::optional<QString> InstitutionSettingsView::fieldError(const QString& key) const {
    if (!m_showErrors) {
        return std::nullopt;
    }
    const std::string k = ss(key);
    if (m_errors.contains(k)) {
        return textForm(m_errors[k]);
    }
    return std::nullopt;
}

// ---- commands of the panels ----

void InstitutionSettingsView::applyBranding() {
    applySettingsBranding(m_controller.workingCopy());
}

// A full refresh lets the category panel pick up the newly chosen preview document.
void InstitutionSettingsView::selectPreviewDocument(const QString& document) {
    m_previewDocument = document;
    refresh();
}

void InstitutionSettingsView::startEditRecord(const QString& listKey, std::optional<int> index,
                                              QStringList keys, QStringList labels) {
    detached(editRecord(listKey, index, std::move(keys), std::move(labels)),
             QStringLiteral("record editor"));
}

void InstitutionSettingsView::startPickAsset(const QString& kind) {
    detached(pickAssetAsked(kind), QStringLiteral("image upload"));
}

void InstitutionSettingsView::toast(const QString& message, std::optional<FeedbackKind> kind) {
    FeedbackOptions options;
    options.kind = kind;
    detached(showFeedbackDialog(DialogContext(this), message, options),
             QStringLiteral("settings toast"));
}

// Each call builds a new prompter over this view.
std::shared_ptr<SettingsPrompter> InstitutionSettingsView::prompter() {
    return std::make_shared<DialogSettingsPrompter>(this);
}

QCoro::Task<bool> InstitutionSettingsView::confirm(QString title, QString message,
                                                   QString confirmLabel) {
    ConfirmOptions options;
    options.icon = fluentIcon(QStringLiteral("Settings24Regular"));
    co_return co_await showAppleConfirm(DialogContext(this), title, message, confirmLabel, options);
}

// ---- save, discard, review, leave ----

QCoro::Task<bool> InstitutionSettingsView::save() {
    if (!m_canEdit || m_controller.saving()) {
        co_return false;
    }
    // The view and the controller may both be destroyed while the confirmation is open or the save
    // is awaited. These guards are checked after every co_await.
    QPointer<InstitutionSettingsView> guard(this);
    QPointer<InstitutionSettingsController> controller(&m_controller);
    // Errors are turned on and the view refreshed before validating, so every invalid field shows
    // its message.
    m_showErrors = true;
    refresh();
    const Json errors = m_controller.validationErrors();
    if (!errors.empty()) {
        // Looks for the first category in schema order holding a field that has an error, selects
        // it and names it in a toast. Only field keys are checked, so when only a structured list
        // has errors no category is selected, and the save is still refused.
        for (const SettingsCategory& category : settingsCategories()) {
            bool inError = false;
            for (const SettingsSection& section : category.sections) {
                for (const SettingField& field : section.fields) {
                    inError = inError || errors.contains(std::string(field.key));
                }
            }
            if (inError) {
                m_controller.selectCategory(settingText(category.key));
                toast(QStringLiteral("Reveja os campos assinalados em ") +
                      settingText(category.title) + QLatin1Char('.'));
                break;
            }
        }
        co_return false;
    }
    const QStringList changed = m_controller.changedKeys();
    bool critical = false;
    // One critical key among the changes is enough to ask for confirmation.
    for (const QString& key : changed) {
        critical = critical || isCriticalKey(key);
    }
    if (critical) {
        const bool confirmed = co_await confirm(
            QStringLiteral("Aplicar alterações críticas?"),
            QString::number(changed.size()) +
                QStringLiteral(" configurações institucionais serão actualizadas. As alterações "
                               "serão registadas no histórico com o utilizador responsável."),
            QStringLiteral("Confirmar e guardar"));
        // Cancelling the confirmation, or losing the view or the controller while it was open,
        // abandons the save.
        if (!confirmed || !guard || !controller) {
            co_return false;
        }
    }
    // The save goes through the guarded pointer, because `m_controller` is a reference that would
    // dangle if the controller were destroyed.
    const bool saved = co_await controller->save();
    if (!controller) {
        co_return saved;
    }
    if (saved) {
        // Branding follows the saved copy even if the view closed during the save. Only the steps
        // that touch the view need the guard.
        applySettingsBranding(controller->saved());
        if (!guard) {
            co_return true;
        }
        // After success the errors are turned off again, so fields start clean until the next save
        // attempt.
        m_showErrors = false;
        refresh();
        FeedbackOptions options;
        options.kind = FeedbackKind::success;
        options.title = QStringLiteral("Alterações guardadas");
        co_await showFeedbackDialog(DialogContext(this),
                                    QStringLiteral("Definições institucionais guardadas com "
                                                   "sucesso."),
                                    options);
    } else if (guard && controller->error()) {
        toast(*controller->error(), FeedbackKind::error);
    }
    co_return saved;
}

// Only the controller is guarded here, because after the confirmation nothing of the view is
// touched.
QCoro::Task<> InstitutionSettingsView::discardAsked() {
    QPointer<InstitutionSettingsController> controller(&m_controller);
    const bool confirmed =
        co_await confirm(QStringLiteral("Descartar alterações?"),
                         QStringLiteral("O rascunho será substituído pela última versão guardada."),
                         QStringLiteral("Descartar"));
    if (confirmed && controller) {
        controller->discard();
        applySettingsBranding(controller->workingCopy());
    }
}

// Resolves true when the caller may leave. A clean draft leaves at once. "discard" drops the
// draft, restores branding and leaves, and "save" leaves only if the save succeeds. "stay" or a
// dismissed alert keeps the user here.
QCoro::Task<bool> InstitutionSettingsView::requestLeave() {
    if (!m_controller.dirty()) {
        co_return true;
    }
    QPointer<InstitutionSettingsView> guard(this);
    AppleAlert<QString> alert;
    alert.title = QStringLiteral("Alterações não guardadas");
    alert.message = QStringLiteral("Guarde as alterações antes de sair ou descarte o rascunho. "
                                   "As definições aplicadas serão preservadas.");
    alert.icon = fluentIcon(QStringLiteral("NoteEdit24Regular"));
    alert.actions = {
        {QStringLiteral("Continuar a editar"), QStringLiteral("stay")},
        {QStringLiteral("Descartar"), QStringLiteral("discard"), false, true},
        {QStringLiteral("Guardar e sair"), QStringLiteral("save"), true, false},
    };
    const std::optional<QString> answer = co_await showAppleAlert(DialogContext(this), alert);
    // If the view was destroyed while the alert was open, leaving is refused and the controller is
    // not touched.
    if (!guard) {
        co_return false;
    }
    if (answer == QLatin1String("discard")) {
        m_controller.discard();
        applySettingsBranding(m_controller.workingCopy());
        co_return true;
    }
    if (answer == QLatin1String("save")) {
        co_return co_await save();
    }
    co_return false;
}

QCoro::Task<> InstitutionSettingsView::reviewChanges() {
    const ThemeTokens& tokens = activeTokens();
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("settings-review-body"));
    // The minimum width is the window width less 140, clamped between 280 and 620. For example a
    // 1000 px window gives 620 px, and a 380 px window gives 280 px.
    body->setMinimumWidth(std::min(620, std::max(280, window()->width() - 140)));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const Json& saved = m_controller.saved();
    const Json& working = m_controller.workingCopy();
    // One item per changed key, showing the saved value above the working value. A key absent from
    // either map is summarised from a null value, which shows as empty text.
    for (const QString& key : m_controller.changedKeys()) {
        auto* item = new QWidget();
        item->setObjectName(QStringLiteral("review-") + key);
        auto* itemColumn = new QVBoxLayout(item);
        itemColumn->setContentsMargins(0, 0, 0, 0);
        itemColumn->setSpacing(4);
        itemColumn->addWidget(settingsTextLabel(settingsLabel(key), 14, 700, tokens.ink));
        const auto summary = [&](const Json& map, const QString& name) {
            const std::string k = ss(key);
            auto* text = settingsTextLabel(summaryValue(map.contains(k) ? map[k] : Json()), 13, 400,
                                           tokens.muted);
            text->setObjectName(name);
            // Each summary is capped at three lines plus 4 px, so long record lists do not stretch
            // the dialog.
            text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3 + 4);
            return text;
        };
        itemColumn->addWidget(summary(saved, QStringLiteral("review-before")));
        itemColumn->addWidget(settingsIconLabel(fluentIcon(QStringLiteral("ArrowDown24Regular")),
                                                16, tokens.primary));
        itemColumn->addWidget(summary(working, QStringLiteral("review-after")));
        column->addWidget(item);
    }
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("review-close"));
    close->setProperty("kind", QStringLiteral("filled"));
    auto* dialog =
        new PremiumDialog(DialogContext(this), QStringLiteral("Rever alterações"), body, {close},
                          std::nullopt, fluentIcon(QStringLiteral("Edit24Regular")), 760);
    // Closing resolves the dialog with an empty QVariant. The review has no result to return.
    connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(QVariant()); });
    co_await showPremiumDialog(dialog);
}
