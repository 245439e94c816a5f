#pragma once

#include <QColor>

#include <functional>
#include <optional>

class QObject;
class QWidget;
struct ThemeTokens;

// Runs `apply` now and again whenever another theme comes into force, for as long as `owner`
// lives: colours a screen sets on its own labels, icons and frames follow light and dark and the
// brand colours.
void followTheme(QObject* owner, std::function<void()> apply);

// The kinds of text colour a theme has; each theme gives every kind its own colour.
enum class TextColorRole {
    Ink,
    Ink2,
    Muted,
    AccentText,
    Primary,
    OnSurface,
    OnSurfaceVariant,
    Error
};

// The kind `color` is in `tokens`, if it is one of their text colours.
std::optional<TextColorRole> textColorRole(const ThemeTokens& tokens, const QColor& color);
QColor textColor(const ThemeTokens& tokens, TextColorRole role);

using TextColorSetter = void (*)(QWidget* widget, const QColor& color);

// Gives `widget` the text colour `color` through `apply`. When `color` is one of the text colours
// of the theme in force, the widget keeps its kind and `apply` runs again with that kind's colour
// whenever another theme comes into force, so texts built in one theme stay legible in the next.
// A later call replaces the colour (and the kind) of an earlier one.
void followTextColor(QWidget* widget, const QColor& color, TextColorSetter apply);
