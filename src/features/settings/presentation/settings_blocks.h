#pragma once

#include <functional>

#include "theme/icon_fonts.h"

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

#include "core/domain/json.h"

// Applies a settings map to the branding with the theme re-applied once for the whole change.
void applySettingsBranding(const Json& settings);

// The small building blocks every part of the settings screen is made of.

// The icon of a settings category (the settings icon for a category without one).
IconGlyph settingsCategoryIcon(const QString& key);
QLabel* settingsIconLabel(const IconGlyph& glyph, int size, const QColor& color);
// A label in a pixel size, weight and colour; the colour goes in the palette, so a theme change
// re-polishes no style sheet of its own.
QLabel* settingsTextLabel(const QString& text, double size, int weight, const QColor& color,
                          bool wrap = true);
// Sets such a label's colour; a text colour of the theme follows the theme when it changes.
void setSettingsTextColor(QLabel* label, const QColor& color);
// A card with 20 around its child.
QFrame* settingsSurface(QWidget* child);
// A full-width tinted box with an icon and the text, 12 below it.
QWidget* settingsNotice(const QString& text, bool error = false);

// A small primary-tinted label with an optional icon; its text and icon can change in place.
class SettingsBadge : public QFrame {
    Q_OBJECT
public:
    explicit SettingsBadge(const QString& text, const IconGlyph& icon = {},
                           QWidget* parent = nullptr);
    void setContent(const QString& text, const IconGlyph& icon);
    QString text() const;

private:
    void restyle();

    QLabel* m_icon;
    QLabel* m_text;
    IconGlyph m_glyph;
    bool m_iconSet = false;
};

// A card with a title, an optional action beside it and an optional description; subclasses put
// their content in body().
class SettingsPanelCard : public QFrame {
    Q_OBJECT
public:
    SettingsPanelCard(const QString& title, QWidget* action = nullptr,
                      const QString& description = {}, QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }

private:
    QVBoxLayout* m_body;
};
