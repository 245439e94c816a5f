/*
 * Builds the settings screen's frame: a header with title, subtitle and mode badge, a status bar
 * with the unsaved-changes badge and review, discard and save buttons, the category navigation
 * with its search field, and a category panel that stacks the parts of one category. Each piece
 * holds a reference to the InstitutionSettingsView and reads its state only in refresh(), so the
 * screen must call refresh after its state changes. The navigation rebuilds its list only when the
 * matching categories or the layout width change, and updates selection and change dots in place.
 * The category panel keeps its SettingsPart children so refresh and relayout reach every one of
 * them.
 */
#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/icon_fonts.h"
#include "theme/theme_follow.h"
#include "theme/widgets/tolvenar_progress_indicator.h"
#include "kit/kit_text.h"
#include "kit/wrap_layout.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/domain/settings_schema.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/settings/presentation/settings_panels.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// General mode shows a fixed text; otherwise "Administração · " is followed by the working copy's
// tradeName, so a missing or null name leaves just "Administração · ".
QString subtitleOf(const InstitutionSettingsView& screen) {
    if (screen.generalMode()) {
        return QStringLiteral("Preferências do sistema e do utilizador");
    }
    const Json& working = screen.controller().workingCopy();
    const Json& name = working.value("tradeName", Json());
    return QStringLiteral("Administração · ") + (name.is_null() ? QString() : textForm(name));
}

} // namespace

// ---- header ----

SettingsHeaderBar::SettingsHeaderBar(InstitutionSettingsView& screen, QWidget* parent)
    : QWidget(parent), m_screen(screen) {
    // These tokens are read once, so the title, the subtitle and their colours come from the theme
    // active at construction; only the tile below reads the primary colour inside its callback.
    const ThemeTokens& tokens = activeTokens();
    setObjectName(QStringLiteral("settings-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* tile = new QFrame();
    tile->setObjectName(QStringLiteral("settings-header-tile"));
    tile->setFixedSize(48, 48);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(12, 12, 12, 12);
    auto* tileIcon = new QLabel();
    tileIcon->setFixedSize(24, 24);
    tileLayout->addWidget(tileIcon);
    // The tile's 12% tint and the icon colour both come from the primary token read inside this
    // callback, not from the tokens captured above.
    followTheme(tile, [tile, tileIcon] {
        const QColor primary = activeTokens().primary;
        tile->setStyleSheet(QStringLiteral("QFrame#settings-header-tile { background: %1; "
                                           "border-radius: 14px; }")
                                .arg(cssColor(withOpacity(primary, 0.12))));
        tileIcon->setPixmap(iconPixmap(fluentIcon(QStringLiteral("Settings24Regular")), 24, primary,
                                       qApp->devicePixelRatio()));
    });
    row->addWidget(tile);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title =
        settingsTextLabel(screen.generalMode() ? QStringLiteral("Definições gerais")
                                               : QStringLiteral("Definições institucionais"),
                          24, 700, tokens.ink);
    title->setObjectName(QStringLiteral("settings-title"));
    texts->addWidget(title);
    // Kept as a member because refresh replaces only this text; the line label draws a single line
    // and elides what does not fit.
    m_subtitle = new SettingsLineLabel(13, 400, tokens.muted);
    m_subtitle->setText(subtitleOf(screen));
    m_subtitle->setObjectName(QStringLiteral("settings-subtitle"));
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    // The badge is picked once: read-only mode when the user cannot edit, otherwise a text for
    // general or institutional mode; refresh never changes it.
    SettingsBadge* mode = nullptr;
    if (!screen.canEdit()) {
        mode = new SettingsBadge(QStringLiteral("Modo de consulta"),
                                 fluentIcon(QStringLiteral("Eye24Regular")));
    } else {
        mode = new SettingsBadge(screen.generalMode()
                                     ? QStringLiteral("Preferências gerais activas")
                                     : QStringLiteral("Configuração institucional activa"),
                                 fluentIcon(QStringLiteral("Checkmark24Regular")));
    }
    mode->setObjectName(QStringLiteral("settings-mode-badge"));
    row->addWidget(mode, 0, Qt::AlignVCenter);
}

// Only the subtitle can change after construction, because it reads the trade name from the
// controller's working copy.
void SettingsHeaderBar::refresh() {
    m_subtitle->setText(subtitleOf(m_screen));
}

SettingsLineLabel::SettingsLineLabel(double size, int weight, const QColor& color, QWidget* parent)
    : QWidget(parent) {
    // paintEvent draws with m_color rather than the palette, so this callback stores the shown
    // colour and schedules a repaint.
    followTextColor(this, color, [](QWidget* widget, const QColor& shown) {
        auto* label = static_cast<SettingsLineLabel*>(widget);
        label->m_color = shown;
        label->update();
    });
    QFont font = this->font();
    // The size is rounded to whole pixels: 13.5 gives 14, since lround rounds halves away from
    // zero.
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(QFont::Weight(weight));
    setFont(font);
    // Expanding width with a fixed height lets the label take the row's free space while staying
    // one line tall.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsLineLabel::setText(const QString& text) {
    // Same text returns early, so neither the tooltip is reset nor a repaint is requested.
    if (text == m_text) {
        return;
    }
    m_text = text;
    setToolTip(plainToolTip(text));
    update();
}

// Height is the font's line height plus 2; the width of 200 is only a preference, and the minimum
// of 40 lets the label shrink and elide.
QSize SettingsLineLabel::sizeHint() const {
    return {200, fontMetrics().height() + 2};
}

QSize SettingsLineLabel::minimumSizeHint() const {
    return {40, fontMetrics().height() + 2};
}

void SettingsLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_color);
    // The text is cut to the widget's width with a trailing ellipsis; the tooltip set in setText
    // still carries the full text.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

// ---- status bar ----

SettingsStatusBar::SettingsStatusBar(InstitutionSettingsView& screen, std::function<void()> review,
                                     std::function<void()> discard, std::function<void()> save,
                                     QWidget* parent)
    : QFrame(parent), m_screen(screen) {
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(10);
    m_changes = new SettingsBadge(QString());
    m_changes->setObjectName(QStringLiteral("settings-changes"));
    row->addWidget(m_changes);
    row->addStretch(1);

    m_review = new QPushButton(QStringLiteral("Rever alterações"));
    m_review->setObjectName(QStringLiteral("settings-review"));
    m_review->setProperty("kind", QStringLiteral("subtle"));
    // The lambdas hold copies of the callbacks, and using this as context drops the connections
    // when the bar is destroyed.
    connect(m_review, &QPushButton::clicked, this, [review] { review(); });
    row->addWidget(m_review);

    m_discard = new QPushButton(QStringLiteral("Descartar"));
    m_discard->setObjectName(QStringLiteral("settings-discard"));
    connect(m_discard, &QPushButton::clicked, this, [discard] { discard(); });
    row->addWidget(m_discard);

    m_save = new QPushButton();
    m_save->setObjectName(QStringLiteral("settings-save"));
    m_save->setProperty("kind", QStringLiteral("filled"));
    connect(m_save, &QPushButton::clicked, this, [save] { save(); });
    row->addWidget(m_save);
}

void SettingsStatusBar::refresh() {
    const InstitutionSettingsController& controller = m_screen.controller();
    const bool dirty = m_screen.dirty();
    const bool saving = controller.saving();
    // With unsaved changes the badge shows the number of changed keys, for example 3 keys give "3
    // alterações não guardadas".
    if (dirty) {
        m_changes->setContent(QString::number(m_screen.changedKeys().size()) +
                                  QStringLiteral(" alterações não guardadas"),
                              fluentIcon(QStringLiteral("Edit24Regular")));
    } else {
        m_changes->setContent(QStringLiteral("Todas as alterações guardadas"),
                              fluentIcon(QStringLiteral("Checkmark24Regular")));
    }
    // Review needs only changes; discard and save are also blocked while a save runs, and save
    // further needs edit rights.
    m_review->setEnabled(dirty);
    m_discard->setEnabled(dirty && !saving);
    m_save->setEnabled(dirty && !saving && m_screen.canEdit());
    // m_savingShown holds the saving state last shown, so the spinner and the button text are
    // rebuilt only when saving starts or stops, not on every refresh.
    if (m_savingShown == saving) {
        return;
    }
    m_savingShown = saving;
    // Any previous spinner is removed before either branch; deleting a null pointer does nothing.
    delete m_spinner;
    m_spinner = nullptr;
    if (saving) {
        m_save->setText(QStringLiteral("A guardar…"));
        m_save->setIcon(QIcon());
        // A 16×16 holder sits inside the save button at x 12, centred vertically: a 36-high button
        // gives (36 − 16) / 2 = 10.
        m_spinner = new QWidget(m_save);
        m_spinner->setFixedSize(16, 16);
        m_spinner->move(12, (m_save->height() - 16) / 2);
        auto* spinner = new TolvenarProgressIndicator(24, 2.0, activeTokens().onPrimary, m_spinner);
        // The 24×24 indicator is shifted by −4 on both axes so its centre matches the 16×16
        // holder's centre, and the holder clips it.
        spinner->setGeometry(-4, -4, 24, 24);
        m_spinner->show();
        // The minimum width keeps the button from shrinking when its text changes to the shorter
        // saving text.
        m_save->setMinimumWidth(150);
    } else {
        m_save->setText(QStringLiteral("Guardar alterações"));
        m_save->setIcon(
            iconOf(fluentIcon(QStringLiteral("Save24Regular")), activeTokens().onPrimary, 16));
    }
}

// ---- navigation ----

SettingsNavigation::SettingsNavigation(InstitutionSettingsView& screen, QWidget* parent)
    : QFrame(parent), m_screen(screen) {
    // The caption, the search icons and the footer line take their colours once here; only the
    // entries are restyled when the theme changes.
    const ThemeTokens& tokens = activeTokens();
    setProperty("card", true);
    setObjectName(QStringLiteral("settings-navigation"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    auto* caption = settingsTextLabel(QStringLiteral("CONFIGURAÇÕES"), 11, 600, tokens.muted);
    QFont font = caption->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    caption->setFont(font);
    column->addWidget(caption);

    m_search = new QLineEdit();
    m_search->setObjectName(QStringLiteral("settings-search"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar configurações"));
    m_search->addAction(iconOf(fluentIcon(QStringLiteral("Search24Regular")), tokens.muted, 16),
                        QLineEdit::LeadingPosition);
    // The clear action stays hidden until there is text; triggering it empties the field, whose
    // textChanged then hides it again.
    auto* clear = m_search->addAction(
        iconOf(fluentIcon(QStringLiteral("Dismiss24Regular")), tokens.muted, 16),
        QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("settings-search-clear"));
    clear->setToolTip(QStringLiteral("Limpar pesquisa"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, clear,
            [clear](const QString& text) { clear->setVisible(!text.isEmpty()); });
    column->addWidget(m_search);

    // The footer is shown only in the wide layout, which build decides.
    m_footer = new QWidget();
    auto* footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(10);
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("settings-navigation-line"));
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.line)));
    footer->addWidget(line);
    footer->addWidget(
        settingsTextLabel(QStringLiteral("Preferências de navegação guardadas automaticamente."),
                          12, 400, tokens.muted));
    column->addWidget(m_footer);
    // The selected entry wears the brand colour: a brand change styles the entries again.
    connect(&currentTheme(), &Notifier::changed, this, [this] {
        for (Entry& entry : m_entries) {
            entry.selected.reset();
        }
        refresh();
    });
}

void SettingsNavigation::refresh() {
    const bool wide = m_screen.wideLayout();
    std::vector<const SettingsCategory*> shown;
    // The signature joins the layout width with the matching category keys, for example
    // "wide|institution|identity", and stands for the list as built.
    QStringList signature = {wide ? QStringLiteral("wide") : QStringLiteral("narrow")};
    for (const SettingsCategory* category : m_screen.availableCategories()) {
        if (InstitutionSettingsView::categoryMatches(*category, m_search->text())) {
            shown.push_back(category);
            signature << settingText(category->key);
        }
    }
    const QString joined = signature.join(QLatin1Char('|'));
    // The list is rebuilt only when that signature differs or no list exists yet, so a search edit
    // that matches the same categories keeps the existing buttons.
    if (joined != m_shown || m_list == nullptr) {
        m_shown = joined;
        build(wide, shown);
    }
    // Selection and the changed-category dots follow in place.
    const QString selected = m_screen.category();
    const QStringList& changedKeys = m_screen.changedKeys();
    // Selection is reapplied to every entry; select itself returns at once when an entry's state
    // is unchanged.
    for (Entry& entry : m_entries) {
        select(entry, entry.key == selected);
        // Only wide tiles carry a dot; chips skip the changed-category check.
        if (entry.dot == nullptr) {
            continue;
        }
        // An entry is marked changed when any field of any section in its category has its key
        // among the screen's changed keys.
        bool changed = false;
        for (const SettingsCategory* category : shown) {
            if (settingText(category->key) != entry.key) {
                continue;
            }
            for (const SettingsSection& section : category->sections) {
                for (const SettingField& field : section.fields) {
                    changed = changed || changedKeys.contains(field.keyText());
                }
            }
        }
        // isVisibleTo the tile checks the dot's own visibility flag, which holds even while the
        // list is hidden, and setVisible runs only on a change.
        if (entry.dot->isVisibleTo(entry.button) != changed) {
            entry.dot->setVisible(changed);
        }
    }
}

void SettingsNavigation::build(bool wide, const std::vector<const SettingsCategory*>& shown) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The old list is taken out of the layout and hidden at once, but its deletion is deferred to
    // the event loop with deleteLater.
    if (m_list != nullptr) {
        column->removeWidget(m_list);
        m_list->hide();
        m_list->setParent(nullptr);
        m_list->deleteLater();
    }
    // Entries point into the old list's widgets, so they are cleared before the new list fills
    // them again.
    m_entries.clear();
    const ThemeTokens& tokens = activeTokens();
    // The click lambdas capture the controller pointer and the category key; a click selects that
    // category through the controller.
    InstitutionSettingsController* controller = &m_screen.controller();
    m_list = new QWidget();
    m_list->setObjectName(QStringLiteral("settings-category-list"));
    // Three forms: a message when no category matches, a vertical list of tiles with icon, title
    // and dot when wide, or checkable chips wrapped into rows when narrow.
    if (shown.empty()) {
        auto* box = new QVBoxLayout(m_list);
        box->setContentsMargins(0, 0, 0, 0);
        auto* none = settingsTextLabel(QStringLiteral("Nenhuma configuração encontrada."), 13, 400,
                                       tokens.muted);
        none->setObjectName(QStringLiteral("settings-no-category"));
        box->addWidget(none);
    } else if (wide) {
        auto* box = new QVBoxLayout(m_list);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(4);
        for (const SettingsCategory* category : shown) {
            const QString key = settingText(category->key);
            // Chip entries below are made with only a key and a button; select and refresh tell
            // them apart from tiles by their null title and dot.
            Entry entry{key, new QPushButton()};
            QPushButton* tile = entry.button;
            tile->setObjectName(QStringLiteral("settings-category-") + key);
            tile->setProperty("kind", QStringLiteral("subtle"));
            tile->setCursor(Qt::PointingHandCursor);
            tile->setMinimumHeight(40);
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(10, 6, 10, 6);
            row->setSpacing(10);
            entry.icon = new QLabel();
            entry.icon->setFixedSize(18, 18);
            row->addWidget(entry.icon);
            entry.title = settingsTextLabel(settingText(category->title), 13, 400, tokens.ink);
            // Mouse events pass through the title so a click on the text still reaches the tile.
            entry.title->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(entry.title, 1);
            auto* dot = new QFrame();
            dot->setObjectName(QStringLiteral("settings-category-dot"));
            dot->setFixedSize(8, 8);
            followTheme(dot, [dot] {
                dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                       .arg(cssColor(activeTokens().primary)));
            });
            // The dot starts hidden; refresh shows it once the category has changed fields.
            dot->hide();
            row->addWidget(dot);
            entry.dot = dot;
            connect(tile, &QPushButton::clicked, this,
                    [controller, key] { controller->selectCategory(key); });
            box->addWidget(tile);
            m_entries.append(entry);
        }
    } else {
        auto* wrap = new WrapLayout(m_list, 8, 8);
        for (const SettingsCategory* category : shown) {
            const QString key = settingText(category->key);
            auto* chip = new QPushButton(settingText(category->title));
            chip->setObjectName(QStringLiteral("settings-category-") + key);
            chip->setCheckable(true);
            connect(chip, &QPushButton::clicked, this,
                    [controller, key] { controller->selectCategory(key); });
            wrap->addWidget(chip);
            m_entries.append(Entry{key, chip});
        }
    }
    // The list goes right after the search field, which keeps it above the footer.
    column->insertWidget(column->indexOf(m_search) + 1, m_list);
    m_footer->setVisible(wide);
}

void SettingsNavigation::select(Entry& entry, bool selected) {
    // The stored selection is compared with the new one; an entry never styled yet (just built, or
    // reset after a theme change) never matches, so it is always styled the first time.
    if (entry.selected == selected) {
        return;
    }
    entry.selected = selected;
    const ThemeTokens& tokens = activeTokens();
    // Chips show selection as the checked state plus a 14% primary tint and primary text; an
    // unselected chip goes back to an empty stylesheet.
    if (entry.title == nullptr) {
        // A chip of the narrow layout.
        entry.button->setChecked(selected);
        entry.button->setStyleSheet(
            selected
                ? QStringLiteral("background: %1; color: %2; font-weight: 600;")
                      .arg(cssColor(withOpacity(tokens.primary, 0.14)), cssColor(tokens.primary))
                : QString());
        return;
    }
    // Tiles get a 12% primary tint when selected, the icon turns primary instead of muted, and the
    // title turns bold and primary instead of normal ink.
    entry.button->setStyleSheet(
        selected ? QStringLiteral("QPushButton { background: %1; border-radius: 10px; text-align: "
                                  "left; }")
                       .arg(cssColor(withOpacity(tokens.primary, 0.12)))
                 : QStringLiteral("QPushButton { background: transparent; border-radius: 10px; }"));
    entry.icon->setPixmap(iconPixmap(settingsCategoryIcon(entry.key), 18,
                                     selected ? tokens.primary : tokens.muted,
                                     qApp->devicePixelRatio()));
    QFont font = entry.title->font();
    font.setWeight(selected ? QFont::Bold : QFont::Normal);
    entry.title->setFont(font);
    setSettingsTextColor(entry.title, selected ? tokens.primary : tokens.ink);
}

// ---- category panel ----

SettingsCategoryPanel::SettingsCategoryPanel(InstitutionSettingsView& screen,
                                             const SettingsCategory& category, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settings-category-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const QString key = settingText(category.key);
    // The appearance preview comes first, above the section cards.
    if (key == QLatin1String("appearance")) {
        auto* preview = new SettingsAppearancePanel(screen);
        add(preview, preview);
    }
    // Every category gets one card per schema section, in schema order; the key-specific panels
    // below are appended after them.
    for (const SettingsSection& section : category.sections) {
        auto* card = new SettingsSectionCard(screen, section);
        add(card, card);
    }
    // Notices are added with no part, so refresh and relayout never reach them; the records helper
    // builds a table whose column titles pair in order with record keys, for example "Código" with
    // "code", with allowAdd as its last flag.
    const auto notice = [this](const QString& text) { add(settingsNotice(text), nullptr); };
    const auto records = [&](const QString& listKey, const QString& title,
                             const QStringList& columns, const QStringList& keys, bool allowAdd) {
        auto* panel = new SettingsRecordsPanel(screen, listKey, title, columns, keys, allowAdd);
        add(panel, panel);
    };
    if (key == QLatin1String("institution")) {
        records(QStringLiteral("branches"), QStringLiteral("Filiais e agências"),
                {QStringLiteral("Código"), QStringLiteral("Agência"), QStringLiteral("Endereço"),
                 QStringLiteral("Contacto"), QStringLiteral("Responsável"),
                 QStringLiteral("Estado")},
                {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("address"),
                 QStringLiteral("phone"), QStringLiteral("manager"), QStringLiteral("status")},
                true);
    } else if (key == QLatin1String("identity")) {
        auto* uploads = new SettingsUploadsPanel(screen);
        add(uploads, uploads);
        auto* document = new SettingsDocumentPanel(screen);
        add(document, document);
        records(QStringLiteral("signers"), QStringLiteral("Responsáveis por documento"),
                {QStringLiteral("Documento"), QStringLiteral("Nome"), QStringLiteral("Cargo")},
                {QStringLiteral("document"), QStringLiteral("name"), QStringLiteral("position")},
                false);
    } else if (key == QLatin1String("security")) {
        auto* audit = new SettingsAuditPanel(screen);
        add(audit, audit);
    } else if (key == QLatin1String("credit")) {
        notice(QStringLiteral(
            "Herança dos produtos: os parâmetros globais funcionam como base. A sobrescrita por "
            "produto fica limitada aos campos e limites autorizados; neste ambiente não altera "
            "contratos nem cálculos existentes."));
    } else if (key == QLatin1String("workflow")) {
        auto* workflow = new SettingsWorkflowPanel(screen);
        add(workflow, workflow);
    } else if (key == QLatin1String("numbering")) {
        auto* sequences = new SettingsSequencesPanel(screen);
        add(sequences, sequences);
        records(QStringLiteral("templates"), QStringLiteral("Templates de documentos"),
                {QStringLiteral("Documento"), QStringLiteral("Título"),
                 QStringLiteral("Texto complementar"), QStringLiteral("Activo")},
                {QStringLiteral("document"), QStringLiteral("title"), QStringLiteral("body"),
                 QStringLiteral("active")},
                false);
        notice(QStringLiteral(
            "Campos obrigatórios preservados: identificação das partes, capital, moeda, juros, "
            "prazo e plano de prestações. O texto complementar não substitui estes campos."));
        auto* document = new SettingsDocumentPanel(screen);
        add(document, document);
    } else if (key == QLatin1String("finance")) {
        records(QStringLiteral("accounts"), QStringLiteral("Contas de caixa e banco"),
                {QStringLiteral("Código"), QStringLiteral("Conta"), QStringLiteral("Tipo"),
                 QStringLiteral("Moeda"), QStringLiteral("Estado")},
                {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("type"),
                 QStringLiteral("currency"), QStringLiteral("status")},
                true);
    } else if (key == QLatin1String("notifications")) {
        auto* messages = new SettingsMessagesPanel(screen);
        add(messages, messages);
    } else if (key == QLatin1String("data")) {
        // The data panel is added without a part, so it is not refreshed or relaid out with the
        // others; the reset card appears only for users who can edit.
        add(new SettingsDataPanel(screen), nullptr);
        auto* audit = new SettingsAuditPanel(screen);
        add(audit, audit);
        if (screen.canEdit()) {
            add(settingsResetCard(screen), nullptr);
        }
    } else if (key == QLatin1String("regional")) {
        auto* regional = new SettingsRegionalPanel(screen);
        add(regional, regional);
    }
}

// Every widget joins the constructor's vertical layout in call order; only a non-null part is kept
// for forwarding refresh and relayout.
void SettingsCategoryPanel::add(QWidget* widget, SettingsPart* part) {
    layout()->addWidget(widget);
    if (part != nullptr) {
        m_parts.append(part);
    }
}

// Parts are refreshed in the order they were added.
void SettingsCategoryPanel::refresh() {
    for (SettingsPart* part : m_parts) {
        part->refresh();
    }
}

void SettingsCategoryPanel::relayout() {
    // Relayout is forwarded in the same order as refresh.
    for (SettingsPart* part : m_parts) {
        part->relayout();
    }
}
