#include "features/settings/presentation/institution_settings_view.h"

#include "app/theme/app_theme.h"
#include "app/theme/design_tokens.h"
#include "app/theme/fluent_design.h"
#include "app/theme/widgets/tolvenar_progress_indicator.h"
#include "core/async/detached.h"
#include "core/domain/money.h"
#include "core/widgets/apple_alert.h"
#include "core/widgets/operation_feedback.h"
#include "core/widgets/premium_dialog.h"
#include "core/widgets/wrap_layout.h"
#include "features/settings/application/institution_branding.h"
#include "features/settings/application/institution_document.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/application/settings_labels.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/settings_prompter.h"

#include <QAction>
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
#include <QVBoxLayout>

#include <cmath>

namespace {

const QStringList& generalCategoryKeys() {
    static const QStringList keys = {
        QStringLiteral("security"), QStringLiteral("appearance"), QStringLiteral("notifications"),
        QStringLiteral("data"), QStringLiteral("regional")};
    return keys;
}

const QStringList& criticalListKeys() {
    static const QStringList keys = {
        QStringLiteral("users"),     QStringLiteral("roles"),    QStringLiteral("permissions"),
        QStringLiteral("workflow"),  QStringLiteral("sequences"), QStringLiteral("accounts"),
        QStringLiteral("sessions"), QStringLiteral("integrations")};
    return keys;
}

IconGlyph categoryIcon(const QString& key) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("institution"), QStringLiteral("Building24Regular")},
        {QStringLiteral("identity"), QStringLiteral("DocumentText24Regular")},
        {QStringLiteral("users"), QStringLiteral("People24Regular")},
        {QStringLiteral("security"), QStringLiteral("Shield24Regular")},
        {QStringLiteral("credit"), QStringLiteral("Money24Regular")},
        {QStringLiteral("workflow"), QStringLiteral("Flow24Regular")},
        {QStringLiteral("numbering"), QStringLiteral("NumberSymbol24Regular")},
        {QStringLiteral("finance"), QStringLiteral("Wallet24Regular")},
        {QStringLiteral("appearance"), QStringLiteral("Color24Regular")},
        {QStringLiteral("notifications"), QStringLiteral("Alert24Regular")},
        {QStringLiteral("data"), QStringLiteral("Database24Regular")},
        {QStringLiteral("regional"), QStringLiteral("Globe24Regular")},
    };
    const IconGlyph glyph = fluentIcon(names.value(key));
    return glyph.isNull() ? fluentIcon(QStringLiteral("Settings24Regular")) : glyph;
}

QLabel* iconLabel(const IconGlyph& glyph, int size, const QColor& color) {
    auto* label = new QLabel();
    label->setPixmap(iconPixmap(glyph, size, color, qApp->devicePixelRatio()));
    label->setFixedSize(size, size);
    return label;
}

QLabel* textLabel(const QString& text, double size, int weight, const QColor& color,
                  bool wrap = true) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setWordWrap(wrap);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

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
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    layout->addWidget(bar, 0, Qt::AlignVCenter);
    return block;
}

} // namespace

// ---- pure helpers ----

bool InstitutionSettingsView::isCriticalKey(const QString& key) {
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
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget();
    inner->setObjectName(QStringLiteral("settings-scroll-content"));
    m_column = new QVBoxLayout(inner);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_scroll->setWidget(inner);
    outer->addWidget(m_scroll);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("settings-search"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar configurações"));
    m_search->addAction(iconOf(fluentIcon(QStringLiteral("Search24Regular")),
                               activeTokens().muted, 16),
                        QLineEdit::LeadingPosition);
    auto* clear = m_search->addAction(
        iconOf(fluentIcon(QStringLiteral("Dismiss24Regular")), activeTokens().muted, 16),
        QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("settings-search-clear"));
    clear->setToolTip(QStringLiteral("Limpar pesquisa"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        rebuild();
    });

    connect(&m_controller, &Notifier::changed, this, [this] { rebuild(); });
    rebuild();
}

InstitutionSettingsView::~InstitutionSettingsView() = default;

bool InstitutionSettingsView::mounted() const { return true; }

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

QString InstitutionSettingsView::category() const {
    const auto available = availableCategories();
    for (const SettingsCategory* category : available) {
        if (settingText(category->key) == m_controller.category()) {
            return m_controller.category();
        }
    }
    return available.empty() ? QString() : settingText(available.front()->key);
}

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
    const int available = std::max(0, m_scroll->viewport()->width() - 48);
    return wideLayout() ? available - 280 : available;
}

bool InstitutionSettingsView::wideLayout() const {
    return m_scroll->viewport()->width() - 48 >= 1000;
}

int InstitutionSettingsView::gridColumns() const {
    const int width = contentWidth() - 40;
    return width >= 850 ? 3 : width >= 500 ? 2 : 1;
}

void InstitutionSettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QString signature = QStringLiteral("%1-%2").arg(wideLayout()).arg(gridColumns());
    if (signature != m_layoutSignature) {
        rebuild();
    }
}

void InstitutionSettingsView::rebuild() {
    if (m_rebuilding) {
        return;
    }
    m_rebuilding = true;
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused)) {
        focused = nullptr;
    }
    m_layoutSignature = QStringLiteral("%1-%2").arg(wideLayout()).arg(gridColumns());
    m_usedEditors.clear();

    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("settings-page"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (m_controller.loading()) {
        layout->setSpacing(16);
        for (int height : {90, 65, 220, 180}) {
            layout->addWidget(loadingBlock(height));
        }
        layout->addStretch(1);
        m_search->setParent(this);
        m_search->hide();
    } else {
        layout->addWidget(buildHeader());
        layout->addWidget(buildStatusBar());
        auto* notices = new QVBoxLayout();
        notices->setSpacing(0);
        if (m_controller.error()) {
            notices->addWidget(notice(*m_controller.error(), true));
        }
        if (!m_canEdit) {
            notices->addWidget(notice(QStringLiteral(
                "Consulta disponível. Apenas gestores podem alterar definições institucionais.")));
        }
        if (notices->count() > 0) {
            layout->addLayout(notices);
        } else {
            delete notices;
        }
        const bool wide = wideLayout();
        QBoxLayout* body = wide ? static_cast<QBoxLayout*>(new QHBoxLayout())
                                : static_cast<QBoxLayout*>(new QVBoxLayout());
        body->setSpacing(20);
        QWidget* navigation = buildNavigation(wide);
        if (wide) {
            navigation->setFixedWidth(260);
            body->addWidget(navigation, 0, Qt::AlignTop);
        } else {
            body->addWidget(navigation);
        }
        body->addWidget(buildContent(), 1);
        layout->addLayout(body);
        layout->addStretch(1);
    }

    if (m_page) {
        QWidget* old = m_page;
        m_column->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_column->addWidget(page);
    m_page = page;
    m_editors = m_usedEditors;
    if (focused && focused->isVisibleTo(this)) {
        focused->setFocus();
    }
    m_rebuilding = false;
}

// ---- header, status bar, navigation ----

QWidget* InstitutionSettingsView::buildHeader() {
    const ThemeTokens& tokens = activeTokens();
    auto* header = new QWidget();
    header->setObjectName(QStringLiteral("settings-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* tile = new QFrame();
    tile->setFixedSize(48, 48);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                            .arg(cssColor(withOpacity(tokens.primary, 0.12))));
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(12, 12, 12, 12);
    tileLayout->addWidget(iconLabel(fluentIcon(QStringLiteral("Settings24Regular")), 24,
                                    tokens.primary));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = textLabel(m_generalMode ? QStringLiteral("Definições gerais")
                                          : QStringLiteral("Definições institucionais"),
                            24, 700, tokens.ink);
    title->setObjectName(QStringLiteral("settings-title"));
    texts->addWidget(title);
    auto* subtitle = textLabel(
        m_generalMode ? QStringLiteral("Preferências do sistema e do utilizador")
                      : QStringLiteral("Administração · ") +
                            jsonText(m_controller.workingCopy().value("tradeName", Json())),
        13, 400, tokens.muted);
    subtitle->setObjectName(QStringLiteral("settings-subtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    QWidget* mode = nullptr;
    if (!m_canEdit) {
        mode = badge(QStringLiteral("Modo de consulta"), fluentIcon(QStringLiteral("Eye24Regular")));
    } else {
        mode = badge(m_generalMode ? QStringLiteral("Preferências gerais activas")
                                   : QStringLiteral("Configuração institucional activa"),
                     fluentIcon(QStringLiteral("Checkmark24Regular")));
    }
    mode->setObjectName(QStringLiteral("settings-mode-badge"));
    row->addWidget(mode, 0, Qt::AlignVCenter);
    return header;
}

QWidget* InstitutionSettingsView::buildStatusBar() {
    auto* bar = new QWidget();
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const bool dirty = m_controller.dirty();
    QWidget* state =
        dirty ? badge(QString::number(m_controller.changedKeys().size()) +
                          QStringLiteral(" alterações não guardadas"),
                      fluentIcon(QStringLiteral("Edit24Regular")))
              : badge(QStringLiteral("Todas as alterações guardadas"),
                      fluentIcon(QStringLiteral("Checkmark24Regular")));
    state->setObjectName(QStringLiteral("settings-changes"));
    row->addWidget(state);
    row->addStretch(1);

    auto* review = new QPushButton(QStringLiteral("Rever alterações"));
    review->setObjectName(QStringLiteral("settings-review"));
    review->setProperty("kind", QStringLiteral("subtle"));
    review->setEnabled(dirty);
    connect(review, &QPushButton::clicked, this,
            [this] { detached(reviewChanges(), QStringLiteral("settings review")); });
    row->addWidget(review);

    auto* discard = new QPushButton(QStringLiteral("Descartar"));
    discard->setObjectName(QStringLiteral("settings-discard"));
    discard->setEnabled(dirty && !m_controller.saving());
    connect(discard, &QPushButton::clicked, this,
            [this] { detached(discardAsked(), QStringLiteral("settings discard")); });
    row->addWidget(discard);

    const bool saving = m_controller.saving();
    auto* save = new QPushButton(saving ? QStringLiteral("A guardar…")
                                        : QStringLiteral("Guardar alterações"));
    save->setObjectName(QStringLiteral("settings-save"));
    save->setProperty("kind", QStringLiteral("filled"));
    if (saving) {
        auto* spinnerRow = new QHBoxLayout(save);
        spinnerRow->setContentsMargins(12, 0, 0, 0);
        auto* box = new QWidget();
        box->setFixedSize(16, 16);
        auto* spinner = new TolvenarProgressIndicator(24, 2.0, activeTokens().onPrimary, box);
        spinner->setGeometry(-4, -4, 24, 24);
        spinnerRow->addWidget(box);
        spinnerRow->addStretch(1);
        save->setMinimumWidth(150);
    } else {
        save->setIcon(iconOf(fluentIcon(QStringLiteral("Save24Regular")),
                             activeTokens().onPrimary, 16));
    }
    save->setEnabled(dirty && !saving && m_canEdit);
    connect(save, &QPushButton::clicked, this,
            [this] { detached(this->save(), QStringLiteral("settings save")); });
    row->addWidget(save);
    return surface(bar);
}

QWidget* InstitutionSettingsView::buildNavigation(bool wide) {
    const ThemeTokens& tokens = activeTokens();
    auto* nav = new QWidget();
    auto* column = new QVBoxLayout(nav);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* caption = textLabel(QStringLiteral("CONFIGURAÇÕES"), 11, 600, tokens.muted);
    QFont font = caption->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    caption->setFont(font);
    column->addWidget(caption);
    m_search->show();
    column->addWidget(m_search);

    std::vector<const SettingsCategory*> shown;
    for (const SettingsCategory* category : availableCategories()) {
        if (categoryMatches(*category, m_search->text())) {
            shown.push_back(category);
        }
    }
    if (shown.empty()) {
        auto* none = textLabel(QStringLiteral("Nenhuma configuração encontrada."), 13, 400,
                               tokens.muted);
        none->setObjectName(QStringLiteral("settings-no-category"));
        column->addWidget(none);
    } else if (wide) {
        for (const SettingsCategory* category : shown) {
            column->addWidget(categoryTile(*category));
        }
    } else {
        auto* chips = new QWidget();
        auto* wrap = new WrapLayout(chips, 8, 8);
        for (const SettingsCategory* category : shown) {
            const QString key = settingText(category->key);
            auto* chip = new QPushButton(settingText(category->title));
            chip->setObjectName(QStringLiteral("settings-category-") + key);
            chip->setCheckable(true);
            chip->setChecked(key == this->category());
            if (chip->isChecked()) {
                chip->setStyleSheet(QStringLiteral("background: %1; color: %2; font-weight: 600;")
                                        .arg(cssColor(withOpacity(tokens.primary, 0.14)),
                                             cssColor(tokens.primary)));
            }
            connect(chip, &QPushButton::clicked, this,
                    [this, key] { m_controller.selectCategory(key); });
            wrap->addWidget(chip);
        }
        column->addWidget(chips);
    }
    if (wide) {
        auto* line = new QFrame();
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.line)));
        column->addWidget(line);
        column->addWidget(textLabel(QStringLiteral("Preferências de navegação guardadas "
                                                   "automaticamente."),
                                    12, 400, tokens.muted));
    }
    return surface(nav);
}

QWidget* InstitutionSettingsView::categoryTile(const SettingsCategory& category) {
    const ThemeTokens& tokens = activeTokens();
    const QString key = settingText(category.key);
    const bool selected = key == this->category();
    auto* tile = new QPushButton();
    tile->setObjectName(QStringLiteral("settings-category-") + key);
    tile->setProperty("kind", QStringLiteral("subtle"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setStyleSheet(
        selected ? QStringLiteral("QPushButton { background: %1; border-radius: 10px; text-align: "
                                  "left; }")
                       .arg(cssColor(withOpacity(tokens.primary, 0.12)))
                 : QStringLiteral("QPushButton { background: transparent; border-radius: 10px; }"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    const QColor color = selected ? tokens.primary : tokens.ink;
    row->addWidget(iconLabel(categoryIcon(key), 18, selected ? tokens.primary : tokens.muted));
    auto* title = textLabel(settingText(category.title), 13, selected ? 700 : 400, color, true);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title, 1);
    bool changed = false;
    const QStringList changedKeys = m_controller.changedKeys();
    for (const SettingsSection& section : category.sections) {
        for (const SettingField& field : section.fields) {
            changed = changed || changedKeys.contains(field.keyText());
        }
    }
    if (changed) {
        auto* dot = new QFrame();
        dot->setObjectName(QStringLiteral("settings-category-dot"));
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 4px;").arg(cssColor(tokens.primary)));
        row->addWidget(dot);
    }
    connect(tile, &QPushButton::clicked, this, [this, key] { m_controller.selectCategory(key); });
    return tile;
}

QWidget* InstitutionSettingsView::buildContent() {
    const ThemeTokens& tokens = activeTokens();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("settings-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const SettingsCategory* shown = current();
    if (shown == nullptr) {
        return content;
    }
    const QString key = settingText(shown->key);
    auto* intro = new QWidget();
    auto* introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(0, 0, 0, 0);
    introRow->setSpacing(14);
    introRow->addWidget(iconLabel(categoryIcon(key), 28, tokens.primary), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto* title = textLabel(settingText(shown->title), 19, 700, tokens.ink);
    title->setObjectName(QStringLiteral("settings-category-title"));
    texts->addWidget(title);
    texts->addWidget(textLabel(settingText(shown->description), 13, 400, tokens.muted));
    introRow->addLayout(texts, 1);
    column->addWidget(surface(intro));

    auto* form = new QWidget();
    form->setObjectName(QStringLiteral("settings-form"));
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);
    if (key == QLatin1String("appearance")) {
        formColumn->addWidget(appearancePreview());
    }
    for (const SettingsSection& section : shown->sections) {
        formColumn->addWidget(this->section(section));
    }
    for (QWidget* panel : specialPanels()) {
        formColumn->addWidget(panel);
    }
    // In consultation mode and while saving nothing in the form reacts.
    form->setEnabled(m_canEdit && !m_controller.saving());
    column->addWidget(form);
    return content;
}

// ---- building blocks ----

QWidget* InstitutionSettingsView::surface(QWidget* child) {
    // A styled card rather than a shadowed surface: the screen is rebuilt on every keystroke,
    // and blurring a dozen large shadows each time made typing lag.
    auto* card = new QFrame();
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(child);
    child->setAttribute(Qt::WA_TranslucentBackground);
    return card;
}

QWidget* InstitutionSettingsView::notice(const QString& text, bool error) {
    const ThemeTokens& tokens = activeTokens();
    const QColor color = error ? tokens.scheme.error : tokens.primary;
    auto* box = new QFrame();
    box->setObjectName(error ? QStringLiteral("settings-error-notice")
                             : QStringLiteral("settings-notice"));
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; "
                                      "border-radius: 12px; }")
                           .arg(box->objectName(), cssColor(withOpacity(color, 0.10)),
                                cssColor(withOpacity(color, 0.25))));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(iconLabel(fluentIcon(error ? QStringLiteral("Warning24Regular")
                                              : QStringLiteral("Info24Regular")),
                             18, color),
                   0, Qt::AlignTop);
    auto* label = textLabel(text, 13, 400, error ? color : tokens.ink);
    label->setObjectName(QStringLiteral("notice-text"));
    row->addWidget(label, 1);
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 12);
    column->addWidget(box);
    return holder;
}

QWidget* InstitutionSettingsView::badge(const QString& text, IconGlyph icon) {
    const ThemeTokens& tokens = activeTokens();
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("settings-badge"));
    box->setProperty("text", text);
    box->setStyleSheet(QStringLiteral("QFrame#settings-badge { background: %1; border-radius: "
                                      "9px; }")
                           .arg(cssColor(withOpacity(tokens.primary, 0.12))));
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(6);
    if (!icon.isNull()) {
        row->addWidget(iconLabel(icon, 14, tokens.primary));
    }
    auto* label = textLabel(text, 12, 600, tokens.primary, false);
    label->setObjectName(QStringLiteral("badge-text"));
    row->addWidget(label);
    return box;
}

QWidget* InstitutionSettingsView::panel(const QString& title, QWidget* child, QWidget* action,
                                        const QString& description) {
    const ThemeTokens& tokens = activeTokens();
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    auto* heading = textLabel(title, 16, 600, tokens.ink);
    heading->setObjectName(QStringLiteral("panel-title"));
    top->addWidget(heading, 1);
    if (action != nullptr) {
        top->addWidget(action, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);
    if (!description.isEmpty()) {
        column->addWidget(textLabel(description, 13, 400, tokens.muted));
    }
    if (child != nullptr) {
        column->addWidget(child);
    }
    QWidget* card = surface(body);
    card->setProperty("panelTitle", title);
    return card;
}

QWidget* InstitutionSettingsView::textCell(const QString& text, int width) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setToolTip(text);
    label->setFixedWidth(width);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QWidget* InstitutionSettingsView::table(const QStringList& columns,
                                        const QList<QList<QWidget*>>& rows,
                                        const QList<int>& widths) {
    const ThemeTokens& tokens = activeTokens();
    const bool striped = m_controller.workingCopy().value("stripedTables", Json(false)) == true;
    auto* grid = new QWidget();
    grid->setObjectName(QStringLiteral("settings-table"));
    auto* column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto makeRow = [&](const QList<QWidget*>& cells, const QColor& fill, int minHeight,
                             const QString& name) {
        auto* line = new QFrame();
        line->setObjectName(name);
        line->setMinimumHeight(minHeight);
        line->setMaximumHeight(std::max(minHeight, 76));
        if (fill.isValid()) {
            line->setStyleSheet(
                QStringLiteral("QFrame#%1 { background: %2; }").arg(name, cssColor(fill)));
        }
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(22);
        for (int i = 0; i < cells.size(); ++i) {
            if (i < widths.size() && widths[i] > 0 && cells[i]->maximumWidth() > widths[i]) {
                cells[i]->setFixedWidth(widths[i]);
            }
            row->addWidget(cells[i], 0, Qt::AlignVCenter);
        }
        row->addStretch(1);
        return line;
    };
    QList<QWidget*> headers;
    for (const QString& title : columns) {
        auto* label = textLabel(title, 13, 600, tokens.ink, false);
        headers.append(label);
    }
    column->addWidget(
        makeRow(headers, withOpacity(tokens.primary, 0.08), 44, QStringLiteral("table-header")));
    for (int i = 0; i < rows.size(); ++i) {
        const QColor fill = striped && i % 2 == 1 ? tokens.scheme.surfaceContainerLow : QColor();
        column->addWidget(makeRow(rows[i], fill, 56, QStringLiteral("table-row")));
    }
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(grid);
    scroll->setMinimumHeight(grid->sizeHint().height() + 14);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    return scroll;
}

void InstitutionSettingsView::applyBranding() {
    applyInstitutionSettings(m_controller.workingCopy());
}

void InstitutionSettingsView::raiseRevisionAndNotify() {
    m_controller.raiseRevision();
    m_controller.notifyChanged();
}

void InstitutionSettingsView::toast(const QString& message) {
    detached(showFeedbackDialog(DialogContext(this), message), QStringLiteral("settings toast"));
}

std::shared_ptr<SettingsPrompter> InstitutionSettingsView::prompter() {
    return std::make_shared<DialogSettingsPrompter>(this);
}

QCoro::Task<bool> InstitutionSettingsView::confirm(QString title, QString message,
                                                   QString confirmLabel) {
    ConfirmOptions options;
    options.icon = fluentIcon(QStringLiteral("Settings24Regular"));
    co_return co_await showAppleConfirm(DialogContext(this), title, message, confirmLabel,
                                        options);
}

// ---- save, discard, review, leave ----

QCoro::Task<bool> InstitutionSettingsView::save() {
    if (!m_canEdit || m_controller.saving()) {
        co_return false;
    }
    QPointer<InstitutionSettingsView> guard(this);
    QPointer<InstitutionSettingsController> controller(&m_controller);
    m_showErrors = true;
    rebuild();
    const Json errors = m_controller.validationErrors();
    if (!errors.empty()) {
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
        if (!confirmed || !guard || !controller) {
            co_return false;
        }
    }
    const bool saved = co_await controller->save();
    if (!controller) {
        co_return saved;
    }
    if (saved) {
        applyInstitutionSettings(controller->saved());
        if (!guard) {
            co_return true;
        }
        m_showErrors = false;
        rebuild();
        FeedbackOptions options;
        options.kind = FeedbackKind::success;
        options.title = QStringLiteral("Alterações guardadas");
        co_await showFeedbackDialog(DialogContext(this),
                                    QStringLiteral("Definições institucionais guardadas com "
                                                   "sucesso."),
                                    options);
    } else if (guard && controller->error()) {
        toast(*controller->error());
    }
    co_return saved;
}

QCoro::Task<> InstitutionSettingsView::discardAsked() {
    QPointer<InstitutionSettingsController> controller(&m_controller);
    const bool confirmed = co_await confirm(
        QStringLiteral("Descartar alterações?"),
        QStringLiteral("O rascunho será substituído pela última versão guardada."),
        QStringLiteral("Descartar"));
    if (confirmed && controller) {
        controller->discard();
        applyInstitutionSettings(controller->workingCopy());
    }
}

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
    if (!guard) {
        co_return false;
    }
    if (answer == QLatin1String("discard")) {
        m_controller.discard();
        applyInstitutionSettings(m_controller.workingCopy());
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
    body->setMinimumWidth(std::min(620, std::max(280, window()->width() - 140)));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const Json& saved = m_controller.saved();
    const Json& working = m_controller.workingCopy();
    for (const QString& key : m_controller.changedKeys()) {
        auto* item = new QWidget();
        item->setObjectName(QStringLiteral("review-") + key);
        auto* itemColumn = new QVBoxLayout(item);
        itemColumn->setContentsMargins(0, 0, 0, 0);
        itemColumn->setSpacing(4);
        itemColumn->addWidget(textLabel(settingsLabel(key), 14, 700, tokens.ink));
        const auto summary = [&](const Json& map, const QString& name) {
            const std::string k = ss(key);
            auto* text = textLabel(summaryValue(map.contains(k) ? map[k] : Json()), 13, 400,
                                   tokens.muted);
            text->setObjectName(name);
            text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3 + 4);
            return text;
        };
        itemColumn->addWidget(summary(saved, QStringLiteral("review-before")));
        itemColumn->addWidget(
            iconLabel(fluentIcon(QStringLiteral("ArrowDown24Regular")), 16, tokens.primary));
        itemColumn->addWidget(summary(working, QStringLiteral("review-after")));
        column->addWidget(item);
    }
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("review-close"));
    close->setProperty("kind", QStringLiteral("filled"));
    auto* dialog = new PremiumDialog(DialogContext(this), QStringLiteral("Rever alterações"), body,
                                     {close}, std::nullopt,
                                     fluentIcon(QStringLiteral("Edit24Regular")), 760);
    connect(close, &QPushButton::clicked, dialog, [dialog] { dialog->closeWith(QVariant()); });
    co_await showPremiumDialog(dialog);
}
