/*
 * Builds the small widgets the settings screen is made of (icon and text labels, cards, notices, a
 * badge and a titled panel card) and keeps their colours in step with the theme. Colours are read
 * from activeTokens() when a widget is built, and followTheme or followTextColor callbacks apply
 * them again when the theme changes, so each theme-dependent look is set inside such a callback or
 * through setSettingsTextColor. The builders create widgets without a parent; the caller's layout
 * reparents them when it adds them.
 */
#include "features/settings/presentation/settings_blocks.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/theme_follow.h"
#include "features/settings/application/institution_branding.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

void applySettingsBranding(const Json& settings) {
    // The named local batch lives until the closing brace, so it spans the whole
    // applyInstitutionSettings call.
    const ThemeBatch batch;
    applyInstitutionSettings(settings);
}

IconGlyph settingsCategoryIcon(const QString& key) {
    // Built once on first call; a key not in the map yields an empty name.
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
    // When the looked-up glyph is null, whether from an unknown key or an unknown name, the
    // general settings icon is shown instead.
    return glyph.isNull() ? fluentIcon(QStringLiteral("Settings24Regular")) : glyph;
}

QLabel* settingsIconLabel(const IconGlyph& glyph, int size, const QColor& color) {
    auto* label = new QLabel();
    // Rendered at the application's device pixel ratio so the icon stays sharp on high-density
    // screens; the fixed size matches the requested icon size.
    label->setPixmap(iconPixmap(glyph, size, color, qApp->devicePixelRatio()));
    label->setFixedSize(size, size);
    return label;
}

QLabel* settingsTextLabel(const QString& text, double size, int weight, const QColor& color,
                          bool wrap) {
    auto* label = new QLabel(text);
    // Plain text, so a label showing settings values never interprets them as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    // The size is rounded to whole pixels, so 13.5 becomes 14 because lround rounds halves away
    // from zero.
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setWordWrap(wrap);
    setSettingsTextColor(label, color);
    return label;
}

void setSettingsTextColor(QLabel* label, const QColor& color) {
    // The callback receives the colour actually shown and writes it to the palette's WindowText
    // role, the role a QLabel draws its text in.
    followTextColor(label, color, [](QWidget* widget, const QColor& shown) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, shown);
        widget->setPalette(palette);
    });
}

QFrame* settingsSurface(QWidget* child) {
    auto* card = new QFrame();
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    if (child != nullptr) {
        layout->addWidget(child);
        // A translucent child does not paint over the card's background.
        child->setAttribute(Qt::WA_TranslucentBackground);
    }
    return card;
}

QWidget* settingsNotice(const QString& text, bool error) {
    auto* box = new QFrame();
    // The object name lets the style sheet below select exactly this frame through QFrame#name.
    box->setObjectName(error ? QStringLiteral("settings-error-notice")
                             : QStringLiteral("settings-notice"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* icon = new QLabel();
    icon->setFixedSize(18, 18);
    row->addWidget(icon, 0, Qt::AlignTop);
    // Ink is the colour until the theme callback below sets the final one.
    auto* label = settingsTextLabel(text, 13, 400, activeTokens().ink);
    label->setObjectName(QStringLiteral("notice-text"));
    row->addWidget(label, 1);
    followTheme(box, [box, icon, label, error] {
        const ThemeTokens& tokens = activeTokens();
        // Errors tint with the scheme's error colour and other notices with primary; the fill uses
        // 10% opacity of it and the border 25%.
        const QColor color = error ? tokens.scheme.error : tokens.primary;
        box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; "
                                          "border-radius: 12px; }")
                               .arg(box->objectName(), cssColor(withOpacity(color, 0.10)),
                                    cssColor(withOpacity(color, 0.25))));
        icon->setPixmap(iconPixmap(fluentIcon(error ? QStringLiteral("Warning24Regular")
                                                    : QStringLiteral("Info24Regular")),
                                   18, color, qApp->devicePixelRatio()));
        setSettingsTextColor(label, error ? color : tokens.ink);
    });
    // The holder exists only to add the 12 pixel gap below the box.
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 12);
    column->addWidget(box);
    return holder;
}

SettingsBadge::SettingsBadge(const QString& text, const IconGlyph& icon, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("settings-badge"));
    // Maximum width keeps the badge no wider than its icon and text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(6);
    m_icon = new QLabel();
    m_icon->setFixedSize(14, 14);
    row->addWidget(m_icon);
    m_text = settingsTextLabel(QString(), 12, 600, activeTokens().primary, false);
    m_text->setObjectName(QStringLiteral("badge-text"));
    row->addWidget(m_text);
    // setContent runs before followTheme, so the first paint already has text and icon.
    setContent(text, icon);
    followTheme(this, [this] { restyle(); });
}

void SettingsBadge::restyle() {
    const ThemeTokens& tokens = activeTokens();
    setStyleSheet(QStringLiteral("SettingsBadge { background: %1; border-radius: 9px; }")
                      .arg(cssColor(withOpacity(tokens.primary, 0.12))));
    setSettingsTextColor(m_text, tokens.primary);
    // A null glyph leaves the icon label hidden, so nothing is drawn for it.
    if (!m_glyph.isNull()) {
        m_icon->setPixmap(iconPixmap(m_glyph, 14, tokens.primary, qApp->devicePixelRatio()));
    }
}

void SettingsBadge::setContent(const QString& text, const IconGlyph& icon) {
    // Comparing first avoids relayout on refreshes that pass the same text; the text is also
    // mirrored in the text property.
    if (m_text->text() != text) {
        m_text->setText(text);
        setProperty("text", text);
    }
    // m_iconSet forces the first call through even when the glyph equals the default one, so a
    // badge built without an icon still hides its icon label.
    if (!m_iconSet || !(icon == m_glyph)) {
        m_iconSet = true;
        m_glyph = icon;
        m_icon->setVisible(!icon.isNull());
        if (!icon.isNull()) {
            m_icon->setPixmap(
                iconPixmap(icon, 14, activeTokens().primary, qApp->devicePixelRatio()));
        }
    }
}

QString SettingsBadge::text() const {
    return m_text->text();
}

SettingsPanelCard::SettingsPanelCard(const QString& title, QWidget* action,
                                     const QString& description, QWidget* parent)
    : QFrame(parent) {
    const ThemeTokens& tokens = activeTokens();
    setProperty("card", true);
    // The title is also kept as the panelTitle property.
    setProperty("panelTitle", title);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(12);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    auto* heading = settingsTextLabel(title, 16, 600, tokens.ink);
    heading->setObjectName(QStringLiteral("panel-title"));
    top->addWidget(heading, 1);
    // The heading takes stretch 1, which pushes the action to the right end of the row.
    if (action != nullptr) {
        top->addWidget(action, 0, Qt::AlignVCenter);
    }
    outer->addLayout(top);
    if (!description.isEmpty()) {
        outer->addWidget(settingsTextLabel(description, 13, 400, tokens.muted));
    }
    // The body has no margins of its own because the outer layout already provides 20 on each
    // side.
    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    outer->addLayout(m_body);
}
